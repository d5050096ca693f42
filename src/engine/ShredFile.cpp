#include "ShredFile.h"

#include "RandomSource.h"
#include "Template.h"
#include "common/ErrorReport.h"
#include "platform/Errors.h"
#include "platform/Files.h"
#include "platform/Win32.h"
#include "platform/Yield.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>

namespace engine {

namespace {

using Clock = std::chrono::steady_clock;

// Long passes of one big file still let the window repaint this often.
constexpr auto kYieldInterval = std::chrono::milliseconds(100);

class PassWriter
{
public:
    explicit PassWriter(int64_t length) : mLength(length)
    {
        mBuffer.resize(static_cast<size_t>(std::min<int64_t>(length, static_cast<int64_t>(kPassChunkBytes))));
        mLastYield = Clock::now();
    }

    // Writes the whole length from byte 0, in chunks from bounded buffers. A random pass has the next chunk made
    // while the current one is written.
    bool Write(platform::FileHandle& handle, bool random, unsigned char value)
    {
        if (!random) {
            std::fill(mBuffer.begin(), mBuffer.end(), value);
        } else {
            RandomSource::Shared().Reseed();
            mNext.resize(mBuffer.size());
        }
        if (platform::SetFilePointer(handle, 0) != 0)
            return false;
        int64_t left = mLength;
        if (random && left > 0)
            RandomSource::Shared().Fill(mBuffer.data(), Chunk(left));
        while (left > 0) {
            const size_t chunk = Chunk(left);
            const size_t following = Chunk(left - static_cast<int64_t>(chunk));
            bool written = false;
            {
                std::optional<RandomSource::PendingFill> ahead;
                if (random && following > 0)
                    ahead.emplace(RandomSource::Shared(), mNext.data(), following);
                written = platform::WriteFile(handle, mBuffer.data(), chunk) != 0;
            } // the next chunk is complete here, even after a failed write
            if (!written)
                return false;
            if (random)
                mBuffer.swap(mNext);
            left -= static_cast<int64_t>(chunk);
            if (Clock::now() - mLastYield >= kYieldInterval) {
                platform::DoEvents();
                mLastYield = Clock::now();
            }
        }
        return true;
    }

private:
    size_t Chunk(int64_t left) const
    {
        return static_cast<size_t>(std::clamp<int64_t>(left, 0, static_cast<int64_t>(mBuffer.size())));
    }

    int64_t mLength;
    std::vector<unsigned char> mBuffer; // the chunk being written
    std::vector<unsigned char> mNext;   // random passes only: the chunk after it, made meanwhile
    Clock::time_point mLastYield;
};

// The byte a pass entry writes; false for an entry outside 0..255.
bool PassValue(const std::string& entry, unsigned char& value)
{
    const int16_t number = NumericValue(entry);
    if (number < 0 || number > 255)
        return false;
    value = static_cast<unsigned char>(number);
    return true;
}

int16_t OverwritePasses(int16_t passCount, bool truncate, const std::string& path,
                        const std::vector<std::string>& passes, bool keep, const platform::FileInfo& seen)
{
    if (!platform::SetFileAttributesA(path, platform::FILE_ATTRIBUTE_NORMAL))
        return SHRED_FAILED;
    PassWriter writer(seen.length);
    for (int32_t k = 1; k <= passCount; ++k) {
        if (k % 7 == 0)
            platform::DoEvents();
        platform::FileHandle handle = platform::CreateFileA(path, seen);
        if (!handle.valid())
            return SHRED_FAILED;
        if (static_cast<size_t>(k) > passes.size())
            return SHRED_FAILED;
        const std::string& entry = passes[static_cast<size_t>(k - 1)];
        const bool random = entry == "????";
        unsigned char value = 0;
        if (!random && !PassValue(entry, value))
            return SHRED_FAILED;
        if (!writer.Write(handle, random, value))
            return SHRED_FAILED;
        if (k == passCount && !keep && truncate) {
            // The last pass goes to the disk before the cut: a filesystem may drop the dirty pages of a cut file
            // unwritten, and the old contents would then stay on the disk.
            if (!platform::FlushFileBuffers(handle))
                return SHRED_FAILED;
            if (platform::SetFilePointer(handle, 0) != 0 || !platform::SetEndOfFile(handle))
                return SHRED_FAILED;
        }
        if (!platform::FlushFileBuffers(handle))
            return SHRED_FAILED;
        if (!platform::CloseHandle(handle))
            return SHRED_FAILED;
    }
    if (!keep && !platform::DeleteFileA(path))
        return SHRED_FAILED;
    return SHRED_DONE;
}

void ReportListingError(int err, const std::string& path)
{
    const platform::RuntimeError error = platform::ErrnoError(err, "List folder", path);
    app::ReportError(error.number(), error.description(), "Utilities", "DirContainsData");
}

} // namespace

int16_t OverwriteFile(int16_t passCount, bool truncate, const std::string& path, const std::vector<std::string>& passes,
                      bool keep)
{
    const platform::FileInfo seen = platform::LStatA(path);
    switch (seen.kind) {
    case platform::FileKind::Missing:
        return SHRED_NOT_FOUND;
    case platform::FileKind::Refused:
        return SHRED_FILE_OPEN;
    case platform::FileKind::Symlink:
        // A link is removed as itself; what it points to is never written.
        return keep || platform::DeleteFileA(path) ? SHRED_DONE : SHRED_FAILED;
    case platform::FileKind::Regular:
        break;
    default:
        return SHRED_FAILED; // folders, FIFOs, sockets and devices are never overwritten
    }
    try {
        return OverwritePasses(passCount, truncate, path, passes, keep, seen);
    } catch (...) {
        // A pass value that does not fit, no memory for the buffer: the file stays as it is, without a report.
        return SHRED_FAILED;
    }
}

int16_t ShredFile(const std::string& path, const std::string& record, bool keep)
{
    try {
        TemplateFields fields;
        if (!ParseTemplate(record, fields))
            return SHRED_FAILED;
        const int16_t result = OverwriteFile(fields.passCount, fields.truncate, path, fields.passes, keep);
        if (result == SHRED_DONE || result == SHRED_FILE_OPEN || result == SHRED_NOT_FOUND)
            return result;
        return SHRED_FAILED;
    } catch (...) {
        app::ReportCurrentError("Application", "ShredFile", path);
        return SHRED_FAILED;
    }
}

std::string RandomBytes(int32_t count)
{
    if (count <= 0)
        return std::string();
    std::string bytes(static_cast<size_t>(count), '\0');
    RandomSource& source = RandomSource::Shared();
    source.Reseed();
    source.Fill(bytes.data(), bytes.size());
    return bytes;
}

bool DirContainsData(const std::string& path)
{
    platform::FolderListing listing(path);
    if (!listing.valid()) {
        if (listing.error() == ENOENT || listing.error() == ENOTDIR || listing.error() == ELOOP)
            return false;
        ReportListingError(listing.error(), path);
        return false;
    }
    std::string name;
    while (listing.Next(name)) {
        if (name != "." && name != "..")
            return true;
    }
    if (listing.error() != 0)
        ReportListingError(listing.error(), path);
    return false;
}

int16_t RemoveFolder(const std::string& path)
{
    try {
        if (DirContainsData(path))
            return FOLDER_NOT_EMPTY;
        return platform::RemoveDirectoryA(path) ? FOLDER_REMOVED : FOLDER_ERROR;
    } catch (...) {
        return FOLDER_ERROR;
    }
}

} // namespace engine
