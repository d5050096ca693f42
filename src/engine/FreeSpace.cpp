#include "FreeSpace.h"

#include "ShredFile.h"
#include "common/ErrorReport.h"
#include "common/RegistryAPI.h"
#include "common/UtilityCommon.h"
#include "platform/Drives.h"
#include "platform/Errors.h"
#include "platform/Files.h"
#include "platform/Yield.h"

#include <algorithm>
#include <cerrno>
#include <limits>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace engine {

namespace {

// The blanks only claim the blocks, and the first pass overwrites them moments later while they are still in the
// page cache. They go out in pieces below the size at which the file layer starts writeback at once, so that a
// free byte is not written to the disk twice.
constexpr int64_t kFillChunkBytes = int64_t{64} << 10;

enum class Outcome
{
    Done,
    Cancelled,
    Failed
};

// The filesystem (or the user's share of it) has no room left: the expected end of filling, not an error.
bool IsFull(int err)
{
    return err == ENOSPC || err == EDQUOT;
}

std::string TempFileName(const std::string& folder, int64_t number)
{
    return folder + "/" + std::to_string(number) + ".tmp";
}

void WriteMarker(const std::string& drive)
{
    app::SetKeyValue(app::HKEY_LOCAL_MACHINE, app::kProductKey, kFreeSpaceMarker, drive, app::REG_SZ);
}

// Removes one temporary file by its name (a link as itself). The removals are made durable together, by
// RemoveWorkFolder: a run deletes hundreds of them, and a sync of the folder after each would cost more than the
// passes themselves. Nonzero on success, errno kept on failure.
int UnlinkTempFile(const std::string& path)
{
    return ::unlink(path.c_str()) == 0 ? 1 : 0;
}

// Deletes temporary files `first` to `last`; a file that cannot be deleted is an error, since its space would stay
// taken. One that is already gone is fine.
void DeleteTempFiles(const std::string& folder, int64_t first, int64_t last)
{
    for (int64_t k = first; k <= last; ++k) {
        const std::string name = TempFileName(folder, k);
        if (!UnlinkTempFile(name) && errno != ENOENT)
            platform::ThrowErrno("Delete file", name);
    }
}

// Puts the removals of the folder's files on the disk, then removes the folder (which syncs its parent).
int RemoveWorkFolder(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) {
        (void)::fsync(fd);
        ::close(fd);
    }
    return platform::RemoveDirectoryA(folder);
}

// The clean-up of a run that did not succeed: every error ignored.
void CleanUp(const std::string& folder, int64_t count)
{
    try {
        if (!folder.empty()) {
            for (int64_t k = 1; k <= count; ++k)
                (void)UnlinkTempFile(TempFileName(folder, k));
            (void)RemoveWorkFolder(folder);
        }
    } catch (...) {
    }
    try {
        WriteMarker("");
    } catch (...) {
    }
}

class Run
{
public:
    Run(const std::string& drive, const std::string& record, FreeSpaceProgress& progress, bool trim)
        : mDrive(drive), mRecord(record), mProgress(progress), mTrim(trim)
    {}

    int16_t Execute(const std::string& bufferSize)
    {
        try {
            mProgress.Begin();
            platform::DoEvents();
            WriteMarker(mDrive);
            const int64_t buffer = std::max(app::TextToInteger(bufferSize, std::numeric_limits<int64_t>::min(),
                                                               std::numeric_limits<int64_t>::max()),
                                            kMinFreeBuffer);
            mFolder = platform::FreeSpaceWorkFolder(mDrive.empty() ? '\0' : mDrive[0]);
            // A folder left from an earlier run (or anyone else's) ends the run here: nothing in it is ours.
            if (mFolder.empty() || !platform::CreateDirectoryA(mFolder)) {
                mFolderIsOurs = false;
                return Finish(Outcome::Failed);
            }
            return Finish(Fill(buffer));
        } catch (...) {
            return Finish(Outcome::Failed);
        }
    }

private:
    // The cycles: full-size files while a whole buffer fits, then the last piece.
    Outcome Fill(int64_t buffer)
    {
        for (;;) {
            if (mProgress.CancelRequested())
                return Outcome::Cancelled;
            ++mCount;
            const std::string name = TempFileName(mFolder, mCount);
            const uint64_t reported = app::GetDiskFreeBytes(mDrive);
            const int64_t freeBytes =
                static_cast<int64_t>(std::min<uint64_t>(reported, std::numeric_limits<int64_t>::max()));
            ShowShredded();
            mProgress.ShowBytesRemaining(reported);
            platform::DoEvents();

            if (freeBytes > buffer - 3) {
                int64_t written = 0;
                if (!CreateEmptyFile(name, buffer, written))
                    return Outcome::Failed;
                // The filesystem took less than it reported free (its own blocks for the file, or space that no
                // file can take): this file is the last piece, and the filling ends with it.
                if (written < buffer)
                    return LastPiece(name, written);
                errno = 0;
                if (ShredFile(name, mRecord, true) != SHRED_DONE) {
                    // A copy-on-write filesystem writes every pass to new blocks, so a pass can find the drive
                    // full where the fill did not: this file too is the last piece.
                    if (IsFull(errno))
                        return LastPiece(name, written);
                    return Outcome::Failed;
                }
                mShredded += static_cast<double>(written);
                ShowShredded();
                continue;
            }
            if (freeBytes > 0) {
                int64_t written = 0;
                if (!CreateEmptyFile(name, freeBytes, written))
                    return Outcome::Failed;
                return LastPiece(name, written);
            }
            DeleteTempFiles(mFolder, 1, mCount - 1);
            return Outcome::Done;
        }
    }

    // The earlier files go first, so that the last one is shredded with room to spare; then it is deleted too.
    Outcome LastPiece(const std::string& name, int64_t written)
    {
        DeleteTempFiles(mFolder, 1, mCount - 1);
        if (platform::LStatA(name).kind == platform::FileKind::Missing)
            return Outcome::Done; // not even an empty file fitted
        if (ShredFile(name, mRecord, true) != SHRED_DONE)
            return Outcome::Failed;
        mShredded += static_cast<double>(written);
        ShowShredded();
        DeleteTempFiles(mFolder, mCount, mCount);
        return Outcome::Done;
    }

    void ShowShredded()
    {
        mProgress.ShowBytesShredded(mShredded);
        platform::DoEvents();
    }

    int16_t Finish(Outcome outcome)
    {
        if (outcome == Outcome::Done) {
            try {
                if (!RemoveWorkFolder(mFolder))
                    platform::ThrowErrno("Remove folder", mFolder);
                WriteMarker("");
                Trim();
                EndProgress();
                return FREE_SPACE_DONE;
            } catch (...) {
                outcome = Outcome::Failed;
            }
        }
        EndProgress();
        CleanUp(mFolderIsOurs ? mFolder : std::string(), mCount);
        // A folder that was there before the run is removed when it is empty, so the next attempt can go ahead.
        if (!mFolderIsOurs && !mFolder.empty())
            (void)platform::RemoveDirectoryA(mFolder);
        return outcome == Outcome::Cancelled ? FREE_SPACE_CANCELLED : FREE_SPACE_FAILED;
    }

    // Trimming is the last step of a run that shredded the free space; whatever it answers, the run has succeeded.
    void Trim()
    {
        if (!mTrim)
            return;
        try {
            mProgress.BeginTrim();
            platform::DoEvents();
            mProgress.ShowTrimOutcome(platform::TrimFreeSpace(platform::DriveRootFolder(mDrive[0])));
            platform::DoEvents();
        } catch (...) {
        }
    }

    void EndProgress()
    {
        if (mEnded)
            return;
        mEnded = true;
        try {
            mProgress.End();
        } catch (...) {
        }
    }

    const std::string& mDrive;
    const std::string& mRecord;
    FreeSpaceProgress& mProgress;
    const bool mTrim;
    std::string mFolder;
    bool mFolderIsOurs = true;
    bool mEnded = false;
    int64_t mCount = 0;
    double mShredded = 0;
};

} // namespace

int16_t ShredFreeSpace(const std::string& drive, const std::string& record, const std::string& bufferSize,
                       FreeSpaceProgress& progress, bool trim)
{
    Run run(drive, record, progress, trim);
    return run.Execute(bufferSize);
}

int16_t ShredFreeSpace(const std::string& drive, const std::string& record, const std::string& bufferSize)
{
    FreeSpaceProgress silent;
    return ShredFreeSpace(drive, record, bufferSize, silent);
}

void CleanUpFreeSpaceFiles()
{
    try {
        app::RegValue marker;
        if (!app::QueryValue(app::HKEY_LOCAL_MACHINE, app::kProductKey, kFreeSpaceMarker, marker))
            return;
        const std::string drive = app::RegValueText(marker);
        if (drive.empty())
            return;
        const std::string folder = platform::FreeSpaceWorkFolder(drive[0]);
        if (folder.empty() || platform::LStatA(folder).kind != platform::FileKind::Directory)
            return;
        // The names are read first: the folder changes under the listing as its files go.
        std::vector<std::string> names;
        {
            platform::FolderListing listing(folder);
            std::string name;
            while (listing.Next(name)) {
                if (name.size() > 4 && name.compare(name.size() - 4, 4, ".tmp") == 0)
                    names.push_back(name);
            }
        }
        for (const std::string& name : names) {
            const std::string path = folder + "/" + name;
            const platform::FileKind kind = platform::LStatA(path).kind;
            // Files only, as the pattern means: a link goes as itself, a folder of that name stays.
            if (kind == platform::FileKind::Regular || kind == platform::FileKind::Symlink)
                (void)UnlinkTempFile(path);
        }
        (void)RemoveWorkFolder(folder);
    } catch (...) {
    }
}

bool CreateEmptyFile(const std::string& path, int64_t size, int64_t& written)
{
    written = 0;
    try {
        if (size < 2)
            throw platform::RuntimeError(platform::ERR_INVALID_CALL, "Invalid procedure call or argument");
        platform::FileHandle handle = platform::CreateNewFileA(path);
        if (!handle.valid()) {
            if (IsFull(handle.lastError))
                return true;
            throw platform::ErrnoError(handle.lastError, "Create file", path);
        }
        std::vector<char> blanks(static_cast<size_t>(std::min<int64_t>(size, kFillChunkBytes)), ' ');
        int64_t left = size - 2;
        bool ok = true;
        while (ok && left > 0) {
            const size_t chunk = static_cast<size_t>(std::min<int64_t>(left, static_cast<int64_t>(blanks.size())));
            ok = platform::WriteFile(handle, blanks.data(), chunk) != 0;
            left -= static_cast<int64_t>(chunk);
        }
        if (ok)
            ok = platform::WriteFile(handle, "\r\n", 2) != 0;
        written = handle.position;
        const int err = handle.lastError;
        if (!ok && !IsFull(err)) {
            (void)platform::CloseHandle(handle);
            throw platform::ErrnoError(err, "Write file", path);
        }
        if (!platform::CloseHandle(handle) && ok && !IsFull(handle.lastError))
            throw platform::ErrnoError(handle.lastError, "Close file", path);
        return true;
    } catch (...) {
        app::ReportCurrentError("Utilities", "CreateEmptyFile " + path);
        return false;
    }
}

bool CreateEmptyFile(const std::string& path, int64_t size)
{
    int64_t written = 0;
    return CreateEmptyFile(path, size, written);
}

} // namespace engine
