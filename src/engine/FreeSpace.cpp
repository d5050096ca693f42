#include "FreeSpace.h"

#include "FillFile.h"
#include "OverwriteLimitWatch.h"
#include "Passes.h"
#include "Reasons.h"
#include "ShredFile.h"
#include "Template.h"
#include "common/ErrorReport.h"
#include "common/RegistryAPI.h"
#include "common/UtilityCommon.h"
#include "platform/Drives.h"
#include "platform/Errors.h"
#include "platform/Files.h"
#include "platform/Storage.h"
#include "platform/Yield.h"

#include <algorithm>
#include <cerrno>
#include <limits>
#include <vector>

#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace engine {

namespace {

// CreateEmptyFile writes its blanks in chunks large enough for the file layer to start writing them back at once.
constexpr int64_t kFillChunkBytes = int64_t{1} << 20;

enum class Outcome
{
    Done,
    NotFilled, // the filling ended before the drive was full; its files went as a done run's do
    Cancelled,
    Failed
};

std::string TempFileName(int64_t number)
{
    return std::to_string(number) + ".tmp";
}

void WriteMarker(const std::string& drive)
{
    app::SetKeyValue(app::HKEY_LOCAL_MACHINE, app::kProductKey, kFreeSpaceMarker, drive, app::REG_SZ);
}

// Deletes temporary files `first` to `last` of the work folder; a file that cannot be deleted is an error, since
// its space would stay taken. One that is already gone is fine. The removals are made durable together, when the
// folder is removed: a run deletes hundreds of them, and a sync after each would cost more than the passes.
void DeleteTempFiles(const platform::FolderHandle& work, int64_t first, int64_t last)
{
    // What the passes wrote is on the disk before any name goes: a file deleted with its pass still in the page
    // cache would leave the old contents where they were.
    if (first <= last && platform::SyncFilesystem(work.fd()) != 0)
        platform::ThrowErrno("Sync the filesystem", work.path());
    for (int64_t k = first; k <= last; ++k) {
        const std::string name = TempFileName(k);
        if (!work.Delete(name, false) && errno != ENOENT)
            platform::ThrowErrno("Delete file", work.PathOf(name));
    }
}

// The program's own files in a work folder: "*.tmp" files, a link of that name as itself (a folder of that name is
// not one of them). Removes them by the folder's handle, then the folder once it is empty. True when nothing of
// the program's is left; otherwise `reason` tells what stopped it. The folder itself must be a real folder.
bool RemoveLeftovers(const std::string& folder, std::string& reason)
{
    std::string folderName;
    const platform::FolderHandle parent = platform::FolderHandle::OpenParentOf(folder, folderName);
    if (!parent.valid()) {
        reason = platform::ErrnoError(parent.error(), "Open the folder", platform::ParentFolder(folder)).description();
        return false;
    }
    const platform::FileInfo info = parent.Stat(folderName);
    if (info.kind == platform::FileKind::Missing)
        return true;
    const platform::FolderHandle work = parent.OpenFolder(folderName, platform::IdentityOf(info));
    if (!work.valid()) {
        reason = platform::ErrnoError(work.error(), "Open the folder", folder).description();
        return false;
    }
    if (work.Stat().owner != ::geteuid()) {
        reason = "The folder '" + folder + "' belongs to another user; it is left as it is";
        return false;
    }
    std::vector<std::string> names;
    int err = 0;
    if (!work.Names(names, err)) {
        reason = platform::ErrnoError(err, "List the folder", folder).description();
        return false;
    }
    bool ok = true;
    for (const std::string& name : names) {
        if (name.size() <= 4 || name.compare(name.size() - 4, 4, ".tmp") != 0)
            continue;
        const platform::FileKind kind = work.Stat(name).kind;
        if (kind != platform::FileKind::Regular && kind != platform::FileKind::Symlink)
            continue;
        if (!work.Delete(name, false) && errno != ENOENT) {
            reason = platform::ErrnoError(errno, "Delete file", work.PathOf(name)).description();
            ok = false;
        }
    }
    work.Sync();
    if (!ok)
        return false;
    if (!parent.RemoveFolder(folderName) && errno != ENOENT) {
        if (errno == ENOTEMPTY || errno == EEXIST)
            reason = "The folder '" + folder +
                     "' holds files that are not temporary files of free-space shredding; "
                     "they are left as they are";
        else
            reason = platform::ErrnoError(errno, "Remove folder", folder).description();
        return false;
    }
    return true;
}

// CreateEmptyFile for the entry `name` of an open folder.
bool CreateEmptyFileIn(const platform::FolderHandle& folder, const std::string& name, int64_t size, int64_t& written)
{
    written = 0;
    const std::string path = folder.PathOf(name);
    try {
        if (size < 2)
            throw platform::RuntimeError(platform::ERR_INVALID_CALL, "Invalid procedure call or argument");
        platform::FileHandle handle = folder.CreateFile(name);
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

void ReportRunError(int16_t number, const std::string& description, const std::string& drive)
{
    app::ReportError(number, description, "Application", "ShredFreeSpace", drive);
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
            if (mFolder.empty()) {
                mReason = "drive " + mDrive.substr(0, 1) + ": has no filesystem";
                return Finish(Outcome::Failed);
            }
            // What a run that was killed left goes first; when it cannot, the marker stays for the next start.
            std::string reason;
            if (!RemoveLeftovers(mFolder, reason)) {
                mReason = "the temporary files of an earlier free-space shredding could not be removed: " + reason;
                ReportRunError(platform::ERR_PATH_ACCESS,
                               "The temporary files of an earlier free-space shredding could not be removed: " + reason,
                               mDrive);
                mKeepMarker = true;
                return Finish(Outcome::Failed);
            }
            if (!MakeWorkFolder())
                return Finish(Outcome::Failed);
            return Finish(Fill(buffer));
        } catch (const platform::RuntimeError& error) {
            Fail(error.description());
            return Finish(Outcome::Failed);
        } catch (...) {
            Fail("an unexpected error");
            return Finish(Outcome::Failed);
        }
    }

private:
    // Creates the work folder and holds it by its handle: the temporary files are made, shredded and deleted
    // there, wherever the path may lead by then. A failure is reported in words.
    bool MakeWorkFolder()
    {
        mParent = platform::FolderHandle::OpenParentOf(mFolder, mFolderName);
        int err = mParent.valid() ? 0 : mParent.error();
        if (err == 0 && !mParent.CreateFolder(mFolderName))
            err = errno;
        if (err != 0) {
            mFolderIsOurs = false;
            if (IsFull(err)) {
                mReason = "the drive has no free space at all: the folder '" + mFolder +
                          "' for its temporary files cannot be made";
                ReportRunError(platform::ERR_DISK_FULL,
                               "Drive " + mDrive.substr(0, 1) + ": has no free space at all: the folder '" + mFolder +
                                   "' for its temporary files cannot be made",
                               mDrive);
            } else {
                const platform::RuntimeError error = platform::ErrnoError(err, "Create folder", mFolder);
                mReason = error.description();
                ReportRunError(error.number(), mReason, mDrive);
            }
            return false;
        }
        // What is opened under the name (never a link) is known by its handle alone: it must be a folder of the
        // user's own that holds nothing, as the one just made does. Another in its place is left as it is.
        mWork = mParent.OpenFolder(mFolderName);
        if (!mWork.valid())
            platform::ThrowErrno("Open the folder", mFolder);
        const platform::FileInfo work = mWork.Stat();
        int listError = 0;
        if (work.owner != ::geteuid() || mWork.HoldsAnything(listError) || listError != 0) {
            mWork = platform::FolderHandle();
            mFolderIsOurs = false;
            mReason = "the folder '" + mFolder + "' for the temporary files was replaced by another as it was made";
            ReportRunError(platform::ERR_PATH_ACCESS,
                           "The folder '" + mFolder +
                               "' for the temporary files was replaced by another as it was "
                               "made; it is left as it is",
                           mDrive);
            return false;
        }
        mWorkIdentity = platform::IdentityOf(work);
        return true;
    }

    // Puts the removals of the work folder's files on the disk, then removes the folder, when its name still
    // names it.
    int RemoveWorkFolder()
    {
        mWork.Sync();
        if (!mWorkIdentity.Admits(mParent.Stat(mFolderName))) {
            errno = ESTALE;
            return 0;
        }
        return mParent.RemoveFolder(mFolderName);
    }

    // The free bytes of the filesystem that holds the work folder.
    uint64_t FreeBytes() const
    {
        uint64_t available = 0;
        uint64_t total = 0;
        uint64_t totalFree = 0;
        return platform::GetDiskFreeSpaceOf(mWork.fd(), available, total, totalFree) ? available : 0;
    }

    // The clean-up of a run that did not succeed: every error ignored.
    void CleanUp()
    {
        try {
            if (mFolderIsOurs && mWork.valid()) {
                (void)platform::SyncFilesystem(mWork.fd());
                for (int64_t k = 1; k <= mCount; ++k)
                    (void)mWork.Delete(TempFileName(k), false);
                (void)RemoveWorkFolder();
            }
        } catch (...) {
        }
        try {
            if (!mKeepMarker)
                WriteMarker("");
        } catch (...) {
        }
    }

    // A temporary file of `size` bytes, or shorter when the filesystem fills up first (SHRED_DISK_FULL), holding
    // every pass of the template; a template without passes writes blanks, past the page cache and to the last
    // block as the passes do. The last (or only) pass of a one-pass template, and the blanks, reach the disk with
    // the filesystem's sync before any temporary file is deleted: one sync for the run instead of one for each of
    // its hundreds of files, each with a journal commit of its own.
    int16_t MakePiece(const std::string& name, int64_t size, int64_t& written)
    {
        int error = 0;
        const int16_t result = FillFileIn(mWork, name, mRecord, size, written, {false, &mBuffers, &error});
        if (result == SHRED_DISK_FULL) {
            // A file that was made and then ran out of room found the blocks used up, or the user's share of them.
            // One that could not be made at all may have found the inodes used up instead (NoRoomLeft).
            if (error == EDQUOT)
                mQuotaUsedUp = true;
            else if (mWork.Stat(name).kind != platform::FileKind::Missing)
                mBlocksRanOut = true;
            mLastFullError = error;
        } else if (result != SHRED_DONE) {
            Fail(error != 0 ? platform::ErrnoError(error, "Write file", mWork.PathOf(name)).description()
                            : "the temporary file '" + mWork.PathOf(name) + "' could not be made or shredded");
        }
        return result;
    }

    // Why the filling ends at a new file that took nothing: Done when the drive is full; NotFilled, with the reason,
    // when something else ran out first.
    Outcome NoRoomLeft()
    {
        if (mQuotaUsedUp) {
            mReason = "the user's disk quota is used up";
            return Outcome::NotFilled;
        }
        struct statvfs fs = {};
        if (!mBlocksRanOut && mLastFullError == ENOSPC && ::fstatvfs(mWork.fd(), &fs) == 0 && fs.f_files > 0 &&
            fs.f_ffree == 0) {
            mReason = "the filesystem has no inode left for another file";
            return Outcome::NotFilled;
        }
        return Outcome::Done;
    }

    void Fail(const std::string& reason)
    {
        if (mReason.empty())
            mReason = reason;
    }

    // The cycles: full-size files while a whole buffer fits, then the last piece. A piece that the filesystem cuts
    // short (it had less room than it reported, or a later pass needed new blocks) does not end the filling: new
    // files take what room is left, each down to its last block, until not even one block fits in a new file.
    Outcome Fill(int64_t buffer)
    {
        TemplateFields fields;
        if (!ParseTemplate(mRecord, fields)) {
            Fail("the template does not parse");
            return Outcome::Failed;
        }
        // The blocks of files removed a moment before the run may not be free for new files yet: they are let go
        // first (xfs left twenty such small files whole without it).
        platform::ReleaseFreedBlocks(mWork.fd());
        for (;;) {
            if (mProgress.CancelRequested())
                return Outcome::Cancelled;
            ++mCount;
            const std::string name = TempFileName(mCount);
            const uint64_t reported = FreeBytes();
            const int64_t freeBytes =
                static_cast<int64_t>(std::min<uint64_t>(reported, std::numeric_limits<int64_t>::max()));
            if (mCount == 1)
                mFreeAtStart = reported;
            ShowShredded();
            mProgress.ShowBytesRemaining(reported);
            platform::DoEvents();

            if (mFirstShort > 0) {
                // What the report says no longer counts: a new file tries a whole piece.
                int64_t written = 0;
                const int16_t result = MakePiece(name, freeBytes > 0 ? std::min(freeBytes, buffer) : buffer, written);
                if (result != SHRED_DONE && result != SHRED_DISK_FULL)
                    return Outcome::Failed;
                if (written == 0) {
                    const Outcome end = NoRoomLeft();
                    const Outcome last = LastPieces(fields.passCount);
                    return last == Outcome::Done ? end : last;
                }
                continue;
            }
            if (freeBytes > 0) {
                // The passes make the file: its first pass writes the free bytes and the later ones overwrite them.
                const bool whole = freeBytes > buffer - 3;
                int64_t written = 0;
                const int16_t result = MakePiece(name, whole ? buffer : freeBytes, written);
                if (result == SHRED_DISK_FULL) {
                    mFirstShort = mCount; // less room than reported, or a pass to new blocks
                    continue;
                }
                if (result != SHRED_DONE)
                    return Outcome::Failed;
                if (whole) {
                    mShredded += static_cast<double>(written);
                    ShowShredded();
                    continue;
                }
                DeleteTempFiles(mWork, 1, mCount - 1);
                mShredded += static_cast<double>(written);
                ShowShredded();
                DeleteTempFiles(mWork, mCount, mCount);
                return Outcome::Done;
            }
            DeleteTempFiles(mWork, 1, mCount - 1);
            return Outcome::Done;
        }
    }

    // The pieces from the first one that the filesystem cut short on. Their first pass went as far as the room did;
    // with more passes to come, the earlier files go first, so that these are shredded again, with all their passes,
    // with room to spare. Then they are deleted too.
    Outcome LastPieces(int16_t passCount)
    {
        if (passCount > 1)
            DeleteTempFiles(mWork, 1, mFirstShort - 1);
        for (int64_t k = mFirstShort; k <= mCount; ++k) {
            const std::string name = TempFileName(k);
            const platform::FileInfo info = mWork.Stat(name);
            if (info.kind == platform::FileKind::Missing || info.length == 0)
                continue; // not even an empty file fitted, or not one byte
            if (passCount > 1 && ShredFileIn(mWork, name, mRecord, true) != SHRED_DONE) {
                Fail("the temporary file '" + mWork.PathOf(name) + "' could not be shredded again");
                return Outcome::Failed;
            }
            mShredded += static_cast<double>(info.length);
            ShowShredded();
        }
        DeleteTempFiles(mWork, passCount > 1 ? mFirstShort : 1, mCount);
        return Outcome::Done;
    }

    void ShowShredded()
    {
        mProgress.ShowBytesShredded(mShredded);
        platform::DoEvents();
    }

    int16_t Finish(Outcome outcome)
    {
        if (outcome == Outcome::Done || outcome == Outcome::NotFilled) {
            try {
                if (!RemoveWorkFolder())
                    platform::ThrowErrno("Remove folder", mFolder);
                WriteMarker("");
                // The trim reaches what the filling could not, also after a filling that ended short; the outcome
                // stays what the filling made of it.
                Trim();
                const int16_t result = outcome == Outcome::Done ? FREE_SPACE_DONE : FREE_SPACE_NOT_FILLED;
                if (result == FREE_SPACE_DONE)
                    mReason.clear();
                TellOutcome(result);
                EndProgress();
                return result;
            } catch (const platform::RuntimeError& error) {
                Fail(error.description());
                outcome = Outcome::Failed;
            } catch (...) {
                Fail("an unexpected error");
                outcome = Outcome::Failed;
            }
        }
        if (outcome == Outcome::Cancelled)
            mReason = "the run was cancelled";
        const int16_t result = outcome == Outcome::Cancelled ? FREE_SPACE_CANCELLED : FREE_SPACE_FAILED;
        TellOutcome(result);
        EndProgress();
        CleanUp();
        return result;
    }

    void TellOutcome(int16_t result)
    {
        if (mEnded)
            return;
        FreeSpaceOutcome outcome;
        outcome.result = result;
        outcome.shredded = mShredded;
        outcome.freeAtStart = mFreeAtStart;
        outcome.reason = mReason.empty() && result != FREE_SPACE_DONE ? "an unexpected error" : mReason;
        try {
            mProgress.ShowOutcome(outcome);
        } catch (...) {
        }
    }

    // Trimming is the last step of a run whose filling ran to its end (to a full drive, or short of it); whatever it
    // answers, the outcome is what the filling made of it. xfs keeps some free blocks back from new files, so a run
    // there reaches every block only when trimmed; the run's watch, if one lives, is told otherwise.
    void Trim()
    {
        bool trimmed = false;
        if (mTrim) {
            try {
                mProgress.BeginTrim();
                platform::DoEvents();
                // Asked of the folder that held the work folder, which is still there: some filesystems (vfat, exfat)
                // answer nothing of a folder that was removed.
                const platform::TrimOutcome outcome = platform::TrimFreeSpace(mParent.fd());
                trimmed = outcome.result == platform::TrimOutcome::Trimmed;
                mProgress.ShowTrimOutcome(outcome);
                platform::DoEvents();
            } catch (...) {
            }
        }
        if (!trimmed && mWork.KeepsFreeBlocksBack())
            OverwriteLimitWatch::Note(platform::OverwriteLimit::KeptFreeBlocks);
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
    std::string mFolderName;
    platform::FolderHandle mParent; // the folder that holds the work folder
    platform::FolderHandle mWork;
    RunBuffers mBuffers; // the passes' buffers, kept from one file to the next
    platform::FileIdentity mWorkIdentity;
    bool mFolderIsOurs = true;
    bool mKeepMarker = false;
    bool mEnded = false;
    int64_t mCount = 0;
    int64_t mFirstShort = 0; // the first piece the filesystem cut short; 0 while none was
    double mShredded = 0;
    uint64_t mFreeAtStart = 0;
    bool mBlocksRanOut = false; // a piece was made and then found no block
    bool mQuotaUsedUp = false;  // a piece found the user's disk quota used up
    int mLastFullError = 0;     // the errno of the last piece that found no room
    std::string mReason;        // why the run did not shred the free space; the first cause told
};

} // namespace

int16_t ShredFreeSpace(const std::string& drive, const std::string& record, const std::string& bufferSize,
                       FreeSpaceProgress& progress, bool trim)
{
    // The filling's own files end on a full drive, as they should: nothing about them is a reason for anyone
    // listening.
    const ReasonWatch unheard({});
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
        if (folder.empty())
            return;
        std::string reason;
        (void)RemoveLeftovers(folder, reason);
    } catch (...) {
    }
}

bool CreateEmptyFile(const std::string& path, int64_t size, int64_t& written)
{
    written = 0;
    std::string name;
    const platform::FolderHandle folder = platform::FolderHandle::OpenParentOf(path, name);
    if (!folder.valid()) {
        app::ReportError(platform::ErrnoError(folder.error(), "Create file", path).number(),
                         platform::ErrnoError(folder.error(), "Create file", path).description(), "Utilities",
                         "CreateEmptyFile " + path);
        return false;
    }
    return CreateEmptyFileIn(folder, name, size, written);
}

std::string FreeSpaceOutcomeText(const FreeSpaceOutcome& outcome)
{
    const std::string bytes = std::to_string(static_cast<uint64_t>(std::max(outcome.shredded, 0.0)));
    if (outcome.result == FREE_SPACE_DONE)
        return "Free space shredded: " + bytes + " bytes written.";
    // A run that ended before its first cycle has no free bytes to tell of.
    if (outcome.shredded <= 0 && outcome.freeAtStart == 0)
        return "Free space not shredded: " + outcome.reason + ".";
    return "Free space not shredded: " + outcome.reason + " (" + bytes + " of " + std::to_string(outcome.freeAtStart) +
           " free bytes written).";
}

bool CreateEmptyFile(const std::string& path, int64_t size)
{
    int64_t written = 0;
    return CreateEmptyFile(path, size, written);
}

} // namespace engine
