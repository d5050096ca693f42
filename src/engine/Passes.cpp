#include "Passes.h"

#include "AlignedBuffer.h"
#include "OverwriteLimitWatch.h"
#include "Progress.h"
#include "RandomSource.h"
#include "ReadBack.h"
#include "Reasons.h"
#include "Results.h"
#include "RunState.h"
#include "Template.h"
#include "common/ErrorReport.h"
#include "platform/Errors.h"
#include "platform/Files.h"
#include "platform/Yield.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include <sys/statvfs.h>

namespace engine {

namespace {

// Long passes of one big file still let the window repaint this often.
constexpr auto kYieldInterval = std::chrono::milliseconds(100);

class PassWriter
{
public:
    // Writes from the run's pass buffers, kept for the next file: the free-space shredder makes hundreds of files of
    // one size in a row, and fresh buffers would cost their pages, and their filling, every time.
    PassWriter(int64_t length, RunBuffers& buffers) : mLength(length), mSpare(buffers.pass)
    {
        mBuffer.swap(mSpare[0]);
        mNext.swap(mSpare[1]);
        mBuffer.resize(static_cast<size_t>(std::min<int64_t>(length, static_cast<int64_t>(kPassChunkBytes))));
        mLastYield = platform::YieldClockNow();
    }
    ~PassWriter()
    {
        mBuffer.swap(mSpare[0]);
        mNext.swap(mSpare[1]);
    }
    PassWriter(const PassWriter&) = delete;
    PassWriter& operator=(const PassWriter&) = delete;

    // Writes the whole length from byte 0, in chunks from bounded buffers. A random pass writes the stream `stream`
    // (byte i of the file is byte i of the stream) and has the next chunk made while the current one is written.
    bool Write(platform::FileHandle& handle, const PassStream* stream, unsigned char value)
    {
        const bool random = stream != nullptr;
        if (!random && mBuffer.filled != value) {
            std::fill(mBuffer.begin(), mBuffer.end(), value);
            mBuffer.filled = value;
        } else if (random) {
            mBuffer.filled = -1;
            mNext.resize(mBuffer.size());
            mNext.filled = -1;
        }
        if (platform::SetFilePointer(handle, 0) != 0)
            return false;
        // Only a chunk longer than one block is ever cut for it: a file as short as that needs not ask.
        mDirect = mLength > static_cast<int64_t>(kDirectAlignment) && platform::BypassesCache(handle);
        RandomSource& source = RandomSource::Shared();
        int64_t left = mLength;
        if (random && left > 0)
            source.FillAt(*stream, 0, mBuffer.data(), Chunk(left));
        while (left > 0) {
            const size_t chunk = Chunk(left);
            const size_t following = Chunk(left - static_cast<int64_t>(chunk));
            bool written = false;
            {
                std::optional<RandomSource::PendingFill> ahead;
                if (random && following > 0)
                    ahead.emplace(source, *stream, static_cast<uint64_t>(mLength - left) + chunk, mNext.data(),
                                  following);
                written = platform::WriteFile(handle, mBuffer.data(), chunk) != 0;
            } // the next chunk is complete here, even after a failed write
            if (!written)
                return false;
            if (random)
                mBuffer.swap(mNext);
            left -= static_cast<int64_t>(chunk);
            FileProgressWatch::Advance(static_cast<int64_t>(chunk));
            if (platform::YieldClockNow() - mLastYield >= kYieldInterval) {
                FileProgressWatch::Show();
                platform::DoEvents();
                mLastYield = platform::YieldClockNow();
            }
        }
        return true;
    }

    // Goes on after a write found the filesystem full, from where that write stopped: what was written is put on the
    // disk first (a filesystem may hold back room for data it has not written out yet), then ever smaller writes,
    // halved down to one block of `block` bytes, take what room is left, each after another flush (a filesystem that
    // journals its data holds room back for it even where the file is opened past the page cache). True once the
    // whole length is written; false when not even one block fits any more, or after another failure (the handle's
    // error tells which).
    bool GoOn(platform::FileHandle& handle, const PassStream* stream, unsigned char value, int64_t block)
    {
        int64_t size = std::max<int64_t>(block, static_cast<int64_t>(mBuffer.size()) / 2 / block * block);
        bool flush = true;
        while (handle.position < mLength) {
            if (flush && !platform::FlushFileBuffers(handle) && !IsFull(handle.lastError))
                return false;
            flush = false;
            const int64_t at = handle.position;
            const size_t piece =
                static_cast<size_t>(std::min({size, mLength - at, static_cast<int64_t>(mBuffer.size())}));
            if (stream != nullptr)
                RandomSource::Shared().FillAt(*stream, static_cast<uint64_t>(at), mBuffer.data(), piece);
            else if (mBuffer.filled != value)
                std::fill(mBuffer.begin(), mBuffer.begin() + static_cast<std::ptrdiff_t>(piece), value);
            const bool written = platform::WriteFile(handle, mBuffer.data(), piece) != 0;
            FileProgressWatch::Advance(handle.position - at);
            if (written)
                continue;
            if (!IsFull(handle.lastError) || size <= block)
                return false;
            size = std::max<int64_t>(block, size / 2 / block * block);
            flush = true;
        }
        return true;
    }

private:
    // The next chunk with `left` bytes to go. Past the page cache, a last chunk that is not a whole number of
    // blocks goes in two writes, the blocks first: the rest is written through the cache (platform::WriteFile).
    size_t Chunk(int64_t left) const
    {
        size_t chunk = static_cast<size_t>(std::clamp<int64_t>(left, 0, static_cast<int64_t>(mBuffer.size())));
        if (mDirect && chunk > kDirectAlignment && chunk % kDirectAlignment != 0)
            chunk = chunk / kDirectAlignment * kDirectAlignment;
        return chunk;
    }

    int64_t mLength;
    AlignedBuffer (&mSpare)[2];
    AlignedBuffer mBuffer; // the chunk being written
    AlignedBuffer mNext;   // random passes only: the chunk after it, made meanwhile
    bool mDirect = false;  // the file is written past the page cache
    platform::YieldClock::time_point mLastYield;
};

std::function<void(const std::string&)> gReadBackHook;

} // namespace

bool IsFull(int err)
{
    return err == ENOSPC || err == EDQUOT;
}

bool DecodePass(const std::string& entry, PassBytes& bytes)
{
    if (entry == "????") {
        bytes.stream = RandomSource::Shared().NewPassStream();
        return true;
    }
    const int16_t number = NumericValue(entry);
    if (number < 0 || number > 255)
        return false;
    bytes.value = static_cast<unsigned char>(number);
    return true;
}

bool WritePassToTheLastBlock(platform::FileHandle& handle, int64_t length, const PassBytes& bytes, RunBuffers& buffers)
{
    const PassStream* const stream = bytes.Stream();
    const unsigned char value = bytes.value;
    PassWriter writer(length, buffers);
    if (writer.Write(handle, stream, value))
        return true;
    if (!IsFull(handle.lastError))
        return false;
    struct statvfs fs = {};
    const int64_t block =
        ::fstatvfs(handle.fd(), &fs) == 0 && fs.f_bsize > 0 ? static_cast<int64_t>(fs.f_bsize) : int64_t{4096};
    return writer.GoOn(handle, stream, value, block);
}

void SetReadBackHook(std::function<void(const std::string& path)> hook)
{
    gReadBackHook = std::move(hook);
}

void ReportLeft(const platform::FolderHandle& folder, const std::string& name, const char* reason)
{
    const std::string path = folder.PathOf(name);
    app::ReportError(platform::ERR_PATH_ACCESS, "'" + path + "' " + reason, "Application", "ShredFile", path);
}

void ReportHardLinked(const platform::FolderHandle& folder, const std::string& name)
{
    ReportLeft(folder, name, kHardLinkReason);
}

namespace {

void ReportNotReadBack(const platform::FolderHandle& folder, const std::string& name, const std::string& reason)
{
    const std::string path = folder.PathOf(name);
    app::ReportError(platform::ERR_DEVICE_IO, "'" + path + "' did not read back as its last pass wrote it: " + reason,
                     "Application", "ShredFile", path);
}

} // namespace

bool ReadBack(const platform::FolderHandle& folder, const std::string& name, const platform::FileInfo& seen,
              const PassBytes& bytes, RunBuffers& buffers)
{
    if (gReadBackHook)
        gReadBackHook(folder.PathOf(name));
    ReadBackItem item{&name, seen, bytes.Stream(), bytes.value, {}};
    if (ReadsBackAsWritten(folder, item, buffers))
        return true;
    ReportNotReadBack(folder, name, item.reason);
    return false;
}

namespace {

bool OutOfDescriptors(int err)
{
    return err == EMFILE || err == ENFILE;
}

// Why the file could not be opened to write a pass: a file swapped in under its name, or what the system said.
void TellNotOpened(const platform::FolderHandle& folder, const std::string& name, int err)
{
    if (err == ESTALE)
        ReasonWatch::Tell(folder.PathOf(name), "it was replaced by something else while it was being shredded");
    else
        TellFailure(folder.PathOf(name), "it could not be opened for writing", err);
}

} // namespace

int16_t OverwritePasses(const SeenEntry& entry, const TemplateFields& fields, bool keep, RunBuffers& buffers,
                        HeldLastPasses* held)
{
    const platform::FolderHandle& folder = entry.folder;
    const std::string& name = entry.name;
    const platform::FileInfo& seen = entry.seen;
    const int16_t passCount = fields.passCount;
    const std::vector<std::string>& passes = fields.passes;
    const bool truncate = fields.truncate;
    const auto failed = [&](const char* what, int err) {
        TellFailure(folder.PathOf(name), what, err);
        return SHRED_FAILED;
    };
    const auto writeFailed = [&](const char* what, int err) {
        TellFailure(folder.PathOf(name), what, err);
        return IsFull(err) ? SHRED_DISK_FULL : SHRED_FAILED;
    };
    constexpr uint32_t kOwnerReadWrite = 0600;
    if ((seen.mode & kOwnerReadWrite) != kOwnerReadWrite && !folder.AllowOwnerWrite(name, platform::IdentityOf(seen)))
        return failed("its permissions could not be changed to let it be written", errno);
    PassWriter writer(seen.length, buffers);
    if (FileProgressWatch::Watching())
        FileProgressWatch::Begin(folder.PathOf(name), seen.length, std::max<int16_t>(passCount, 0));
    for (int32_t k = 1; k <= passCount; ++k) {
        if (k % 7 == 0)
            platform::DoEvents();
        // Every pass opens the file again: a file swapped in or given another name since is left as it is.
        platform::FileHandle handle = folder.OpenFile(name, seen);
        // Out of descriptors while files of the folder are held open for their sync: they are finished now, and
        // their descriptors taken for this one.
        if (!handle.valid() && OutOfDescriptors(handle.lastError) && held != nullptr && held->MakeRoom())
            handle = folder.OpenFile(name, seen);
        if (!handle.valid()) {
            if (handle.lastError == EMLINK)
                ReportHardLinked(folder, name);
            else
                TellNotOpened(folder, name, handle.lastError);
            return SHRED_FAILED;
        }
        if (k == 1)
            OverwriteLimitWatch::Note(handle.fd(), seen.device);
        if (static_cast<size_t>(k) > passes.size())
            return failed("the template holds fewer passes than it counts", 0);
        PassBytes bytes;
        if (!DecodePass(passes[static_cast<size_t>(k - 1)], bytes))
            return failed("a pass of the template writes no byte value from 0 to 255", 0);
        if (!writer.Write(handle, bytes.Stream(), bytes.value))
            return writeFailed("it could not be written", handle.lastError);
        if (k == passCount && held != nullptr) {
            held->Hold(name, std::move(handle), seen, std::move(bytes), truncate);
            break;
        }
        // One flush a pass: the pass is on the disk before the next begins, and before it is read back. The last
        // pass goes there before the cut too, since a filesystem may drop the dirty pages of a cut file unwritten,
        // and the old contents would then stay on the disk. The cut itself is not flushed: the file is deleted
        // right after it, which makes its length moot.
        if (!platform::FlushFileBuffers(handle))
            return writeFailed("its pass could not be put on the disk", handle.lastError);
        if (VerifyLastPass && k == passCount && !ReadBack(folder, name, seen, bytes, buffers))
            return SHRED_FAILED;
        if (k == passCount && !keep && truncate) {
            if (platform::SetFilePointer(handle, 0) != 0 || !platform::SetEndOfFile(handle))
                return failed("it could not be cut to nothing", handle.lastError);
        }
        if (!platform::CloseHandle(handle))
            return failed("it could not be closed after its pass", handle.lastError);
    }
    FileProgressWatch::Done();
    return SHRED_DONE;
}

HeldLastPasses::HeldLastPasses(const platform::FolderHandle& folder, RunBuffers& buffers)
    : mFolder(folder), mBuffers(buffers)
{}

size_t HeldLastPasses::BatchNow() const
{
    // Reading back together opens each file again, from a few threads at once.
    const size_t kept = kDescriptorReserve + (VerifyLastPass ? kReadTogetherThreads : 0);
    const size_t free = DescriptorsFree();
    return std::clamp<size_t>(free > kept ? free - kept : 0, 1, mMostHeld);
}

bool HeldLastPasses::MakeRoom()
{
    if (mFiles.empty())
        return false;
    mMostHeld = std::max<size_t>(1, mFiles.size() / 2);
    bool synced = false;
    std::vector<std::string> failed = Settle(synced);
    mFailedEarly.insert(mFailedEarly.end(), failed.begin(), failed.end());
    return true;
}

void HeldLastPasses::Hold(const std::string& name, platform::FileHandle handle, const platform::FileInfo& seen,
                          PassBytes bytes, bool cut)
{
    mFiles.push_back(File{name, std::move(handle), seen, std::move(bytes), cut});
}

std::vector<std::string> HeldLastPasses::Settle(bool& synced)
{
    synced = false;
    std::vector<std::string> failed = std::exchange(mFailedEarly, {});
    if (mFiles.empty())
        return failed;
    // Where the sync fails, each file is flushed by itself instead.
    synced = mFolder.SyncFilesystem();
    std::vector<bool> onDisk(mFiles.size());
    for (size_t k = 0; k < mFiles.size(); ++k) {
        onDisk[k] = synced || platform::FlushFileBuffers(mFiles[k].handle);
        if (!onDisk[k])
            TellFailure(mFolder.PathOf(mFiles[k].name), "its last pass could not be put on the disk",
                        mFiles[k].handle.lastError);
    }
    if (VerifyLastPass)
        ReadBackAll(onDisk);
    for (size_t k = 0; k < mFiles.size(); ++k) {
        File& file = mFiles[k];
        bool ok = onDisk[k];
        if (ok && file.cut) {
            ok = platform::SetFilePointer(file.handle, 0) == 0 && platform::SetEndOfFile(file.handle);
            if (!ok)
                TellFailure(mFolder.PathOf(file.name), "it could not be cut to nothing", file.handle.lastError);
        }
        if (!platform::CloseHandle(file.handle) && ok) {
            TellFailure(mFolder.PathOf(file.name), "it could not be closed after its pass", file.handle.lastError);
            ok = false;
        }
        if (!ok)
            failed.push_back(file.name);
    }
    mFiles.clear();
    mBatch = BatchNow();
    return failed;
}

void HeldLastPasses::ReadBackAll(std::vector<bool>& ok)
{
    std::vector<ReadBackItem> small;
    std::vector<size_t> which;
    for (size_t k = 0; k < mFiles.size(); ++k) {
        const File& file = mFiles[k];
        if (!ok[k])
            continue;
        if (file.seen.length > kReadTogetherBytes) {
            try {
                ok[k] = ReadBack(mFolder, file.name, file.seen, file.bytes, mBuffers);
            } catch (...) {
                ok[k] = false; // no memory to read it back with: the file stays as it is
            }
            continue;
        }
        if (gReadBackHook)
            gReadBackHook(mFolder.PathOf(file.name));
        small.push_back(ReadBackItem{&file.name, file.seen, file.bytes.Stream(), file.bytes.value, {}});
        which.push_back(k);
    }
    ReadBackTogether(mFolder, small, mBuffers);
    for (size_t j = 0; j < small.size(); ++j) {
        if (small[j].reason.empty())
            continue;
        ReportNotReadBack(mFolder, *small[j].name, small[j].reason);
        ok[which[j]] = false;
    }
}

} // namespace engine
