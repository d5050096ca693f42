#include "ShredFile.h"

#include "EntryNames.h"
#include "OverwriteLimitWatch.h"
#include "Progress.h"
#include "RandomSource.h"
#include "ReadBack.h"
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
#include <functional>
#include <memory>
#include <optional>

#include <fcntl.h>
#include <unistd.h>

namespace engine {

namespace {

// Long passes of one big file still let the window repaint this often.
constexpr auto kYieldInterval = std::chrono::milliseconds(100);

class PassWriter
{
public:
    explicit PassWriter(int64_t length) : mLength(length)
    {
        mBuffer.resize(static_cast<size_t>(std::min<int64_t>(length, static_cast<int64_t>(kPassChunkBytes))));
        mLastYield = platform::YieldClockNow();
    }

    // Writes the whole length from byte 0, in chunks from bounded buffers. A random pass writes the stream `stream`
    // (byte i of the file is byte i of the stream) and has the next chunk made while the current one is written.
    bool Write(platform::FileHandle& handle, const PassStream* stream, unsigned char value)
    {
        const bool random = stream != nullptr;
        if (!random)
            std::fill(mBuffer.begin(), mBuffer.end(), value);
        else
            mNext.resize(mBuffer.size());
        if (platform::SetFilePointer(handle, 0) != 0)
            return false;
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

private:
    size_t Chunk(int64_t left) const
    {
        return static_cast<size_t>(std::clamp<int64_t>(left, 0, static_cast<int64_t>(mBuffer.size())));
    }

    int64_t mLength;
    std::vector<unsigned char> mBuffer; // the chunk being written
    std::vector<unsigned char> mNext;   // random passes only: the chunk after it, made meanwhile
    platform::YieldClock::time_point mLastYield;
};

// The folders whose removals wait to be put on the disk, each by a handle of its own, the longest waiting first.
// A folder that stays may also wait to have the space its removed names left covered (CoverFreedNames) before
// that sync.
class FolderSyncs
{
public:
    ~FolderSyncs() { SyncAll(); }

    void Add(const platform::FolderHandle& folder) { (void)Find(folder); }

    // The folder, which stays, waits to have the space of a removed name of `length` characters covered.
    void Cover(const platform::FolderHandle& folder, size_t length)
    {
        Waiting* waiting = Find(folder);
        if (waiting != nullptr && folder.KeepsRemovedNames())
            waiting->coverLengths.push_back(length);
    }

    // After the filesystem `device` was put on the disk as a whole, before the folder `going` is removed: its
    // folders wait no longer, but for those whose freed space is still to be covered.
    void Synced(dev_t device, const platform::FileIdentity& going = {})
    {
        std::erase_if(mWaiting, [&](const Waiting& waiting) {
            return waiting.identity.device == device && (waiting.coverLengths.empty() || waiting.identity == going);
        });
    }

    // Covers what waits to be covered, then syncs each filesystem that holds waiting folders once, which puts the
    // folder blocks themselves where they live: a journal commit alone may leave the removed names in the block
    // on the disk.
    void SyncAll()
    {
        for (Waiting& waiting : mWaiting) {
            CoverFreedNames(waiting.folder, waiting.coverLengths);
            waiting.coverLengths.clear();
        }
        while (!mWaiting.empty()) {
            mWaiting.front().folder.SyncFilesystem();
            Synced(mWaiting.front().identity.device);
        }
    }

private:
    // Enough for a tree of any sensible depth; beyond it the longest waiting is synced early.
    static constexpr size_t kMostWaiting = 64;

    struct Waiting
    {
        platform::FileIdentity identity;
        platform::FolderHandle folder;
        std::vector<size_t> coverLengths;
    };

    // The folder's place in the list, added when missing; null when no handle of its own could be had (it is then
    // synced at once).
    Waiting* Find(const platform::FolderHandle& folder)
    {
        const platform::FileIdentity identity = platform::IdentityOf(folder.Stat());
        for (Waiting& waiting : mWaiting) {
            if (waiting.identity == identity)
                return &waiting;
        }
        platform::FolderHandle own = folder.Duplicate();
        if (!own.valid()) {
            folder.Sync();
            return nullptr;
        }
        if (mWaiting.size() >= kMostWaiting)
            SyncFirst();
        mWaiting.push_back(Waiting{identity, std::move(own), {}});
        return &mWaiting.back();
    }

    void SyncFirst()
    {
        Waiting& first = mWaiting.front();
        CoverFreedNames(first.folder, first.coverLengths);
        first.folder.Sync();
        mWaiting.erase(mWaiting.begin());
    }

    std::vector<Waiting> mWaiting;
};

std::unique_ptr<FolderSyncs> gDeferred;

// Deletes a shredded entry; its removal reaches the disk now, or with its folder's deferred sync.
int DeleteShredded(const platform::FolderHandle& folder, const std::string& name)
{
    if (gDeferred == nullptr)
        return folder.Delete(name);
    if (!folder.Delete(name, false))
        return 0;
    gDeferred->Add(folder);
    return 1;
}

// The entries of one folder that a walk gathers while it shreds the folder's files (FolderOfShreddedFiles).
struct Gathering
{
    const platform::FolderHandle* folder = nullptr;
    ShreddedEntries* entries = nullptr;
};
Gathering gGathering;

// Renames the shredded entry `name` as often as the template says and removes it; or, while a walk gathers the
// entries of this very folder, leaves that to the walk.
bool RemoveShredded(const platform::FolderHandle& folder, const std::string& name, int16_t renameCount)
{
    if (gGathering.folder == &folder) {
        gGathering.entries->Add(name);
        return true;
    }
    // Alone. With one rename at most, the old name's space is covered once, when the folder's removals are put on
    // the disk; more renames would each copy the old name again, so it is covered with the first of them.
    const bool coverLater = gDeferred != nullptr && renameCount <= 1;
    ShreddedEntries entries(folder, renameCount, !coverLater);
    entries.Add(name);
    const bool removed = entries.RemoveAll(DeleteShredded).front();
    if (coverLater)
        gDeferred->Cover(folder, name.size());
    return removed;
}

// The byte a pass entry writes; false for an entry outside 0..255.
bool PassValue(const std::string& entry, unsigned char& value)
{
    const int16_t number = NumericValue(entry);
    if (number < 0 || number > 255)
        return false;
    value = static_cast<unsigned char>(number);
    return true;
}

// The filesystem (or the user's share of it) has no room left.
bool IsFull(int err)
{
    return err == ENOSPC || err == EDQUOT;
}

} // namespace

std::string ObscureName(const platform::FolderHandle& folder, const std::string& name, int16_t count)
{
    std::string current = name;
    if (name.empty())
        return current;
    for (int16_t k = 0; k < count; ++k) {
        if (!RenameToRandom(folder, current, ObscuredLength(name.size(), count, k), true))
            break;
    }
    return current;
}

namespace {

std::function<void(const std::string&)> gReadBackHook;

// The other names share the file's blocks: the passes would destroy what they hold, and deleting this name would
// leave the contents on the disk anyway.
void ReportHardLinked(const platform::FolderHandle& folder, const std::string& name)
{
    const std::string path = folder.PathOf(name);
    app::ReportError(platform::ERR_PATH_ACCESS, "'" + path + "' " + kHardLinkReason, "Application", "ShredFile", path);
}

// The last pass, already on the disk, read back: a mismatch is reported with its reason and fails the file, which
// stays as it is.
bool ReadBack(const platform::FolderHandle& folder, const std::string& name, const platform::FileInfo& seen,
              const PassStream* stream, unsigned char value)
{
    const std::string path = folder.PathOf(name);
    if (gReadBackHook)
        gReadBackHook(path);
    std::string reason;
    if (ReadsBackAsWritten(folder, name, seen, stream, value, reason))
        return true;
    app::ReportError(platform::ERR_DEVICE_IO, "'" + path + "' did not read back as its last pass wrote it: " + reason,
                     "Application", "ShredFile", path);
    return false;
}

// The passes over the entry `name` of `folder`, which is the regular file `seen`.
int16_t OverwritePasses(int16_t passCount, bool truncate, const platform::FolderHandle& folder, const std::string& name,
                        const std::vector<std::string>& passes, bool keep, int16_t renameCount,
                        const platform::FileInfo& seen)
{
    if (!folder.AllowOwnerWrite(name, platform::IdentityOf(seen)))
        return SHRED_FAILED;
    PassWriter writer(seen.length);
    if (FileProgressWatch::Watching())
        FileProgressWatch::Begin(folder.PathOf(name), seen.length, std::max<int16_t>(passCount, 0));
    for (int32_t k = 1; k <= passCount; ++k) {
        if (k % 7 == 0)
            platform::DoEvents();
        // Every pass opens the file again: a file swapped in or given another name since is left as it is.
        platform::FileHandle handle = folder.OpenFile(name, seen);
        if (!handle.valid()) {
            if (handle.lastError == EMLINK)
                ReportHardLinked(folder, name);
            return SHRED_FAILED;
        }
        if (k == 1)
            OverwriteLimitWatch::Note(handle.fd(), seen.device);
        if (static_cast<size_t>(k) > passes.size())
            return SHRED_FAILED;
        const std::string& entry = passes[static_cast<size_t>(k - 1)];
        const bool random = entry == "????";
        unsigned char value = 0;
        if (!random && !PassValue(entry, value))
            return SHRED_FAILED;
        std::optional<PassStream> stream;
        if (random)
            stream = RandomSource::Shared().NewPassStream();
        if (!writer.Write(handle, stream ? &*stream : nullptr, value))
            return IsFull(handle.lastError) ? SHRED_DISK_FULL : SHRED_FAILED;
        // One flush a pass: the pass is on the disk before the next begins, and before it is read back. The last
        // pass goes there before the cut too, since a filesystem may drop the dirty pages of a cut file unwritten,
        // and the old contents would then stay on the disk. The cut itself is not flushed: the file is deleted
        // right after it, which makes its length moot.
        if (!platform::FlushFileBuffers(handle))
            return IsFull(handle.lastError) ? SHRED_DISK_FULL : SHRED_FAILED;
        if (VerifyLastPass && k == passCount && !ReadBack(folder, name, seen, stream ? &*stream : nullptr, value))
            return SHRED_FAILED;
        if (k == passCount && !keep && truncate) {
            if (platform::SetFilePointer(handle, 0) != 0 || !platform::SetEndOfFile(handle))
                return SHRED_FAILED;
        }
        if (!platform::CloseHandle(handle))
            return SHRED_FAILED;
    }
    FileProgressWatch::Done();
    if (!keep && !RemoveShredded(folder, name, renameCount))
        return SHRED_FAILED;
    return SHRED_DONE;
}

void ReportPathTooLong(const std::string& path)
{
    const platform::RuntimeError error = platform::ErrnoError(ENAMETOOLONG, "Shred file", path);
    app::ReportError(error.number(), error.description(), "Application", "ShredFile", path);
}

// Overwrites (and, without `keep`, deletes) the entry `name` of an open folder. Refuses, untouched: anything but a
// regular file or a link, an entry that is not the one `listed`, and a file with other names.
int16_t OverwriteIn(int16_t passCount, bool truncate, const platform::FolderHandle& folder, const std::string& name,
                    const std::vector<std::string>& passes, bool keep, int16_t renameCount,
                    const platform::FileIdentity& listed)
{
    const platform::FileInfo seen = folder.Stat(name);
    switch (seen.kind) {
    case platform::FileKind::Missing:
        return SHRED_NOT_FOUND;
    case platform::FileKind::Refused:
        if (seen.error == ENAMETOOLONG) {
            ReportPathTooLong(folder.PathOf(name));
            return SHRED_FAILED;
        }
        return SHRED_FILE_OPEN;
    default:
        break;
    }
    if (!listed.Admits(seen))
        return SHRED_FAILED; // something else has taken the name since it was listed
    switch (seen.kind) {
    case platform::FileKind::Symlink:
        // A link is removed as itself; what it points to is never written.
        return keep || RemoveShredded(folder, name, renameCount) ? SHRED_DONE : SHRED_FAILED;
    case platform::FileKind::Regular:
        break;
    default:
        return SHRED_FAILED; // folders, FIFOs, sockets and devices are never overwritten
    }
    if (seen.links > 1) {
        ReportHardLinked(folder, name);
        return SHRED_FAILED;
    }
    try {
        return OverwritePasses(passCount, truncate, folder, name, passes, keep, renameCount, seen);
    } catch (...) {
        // A pass value that does not fit, no memory for the buffer: the file stays as it is, without a report.
        return SHRED_FAILED;
    }
}

// Opens the folder that holds `path`: a result code for the path when that fails, SHRED_DONE when it is open.
int16_t OpenFolderOf(const std::string& path, const platform::FileIdentity& listedFolder,
                     platform::FolderHandle& folder, std::string& name)
{
    folder = platform::FolderHandle::OpenParentOf(path, name, listedFolder);
    if (folder.valid())
        return SHRED_DONE;
    switch (folder.error()) {
    case ENOENT:
    case ENOTDIR:
        return SHRED_NOT_FOUND;
    case EACCES:
    case EPERM:
        return SHRED_FILE_OPEN;
    case ENAMETOOLONG:
        ReportPathTooLong(path);
        return SHRED_FAILED;
    default:
        return SHRED_FAILED; // a folder swapped since it was listed, among others
    }
}

// The folder handle kept from the last file of a run named by its path, with the text of that folder's path and
// the identity it had when it was listed.
struct KeptFolder
{
    std::string path;
    platform::FileIdentity identity;
    platform::FolderHandle folder;
};
std::optional<KeptFolder> gKeptStorage;
std::optional<KeptFolder>* gKeptFolder = nullptr; // &gKeptStorage while a KeepFolderBetweenFiles lives

// The folder part and the last name of a plain path ("/a/b/c" is "/a/b" and "c"); false for anything else (a path
// ending in a slash, a last name "." or "..", a bare name), which is opened the usual way.
bool SplitPlainPath(const std::string& path, std::string& folder, std::string& name)
{
    const size_t cut = path.rfind('/');
    if (cut == std::string::npos || cut == 0 || cut + 1 >= path.size())
        return false;
    name = path.substr(cut + 1);
    folder = path.substr(0, cut);
    return name != "." && name != "..";
}

int16_t OverwritePath(int16_t passCount, bool truncate, const std::string& path, const std::vector<std::string>& passes,
                      bool keep, int16_t renameCount, const platform::ListedIdentity& listed)
{
    std::string folderPath, name;
    const bool reusable = gKeptFolder != nullptr && listed.folder.Known() && SplitPlainPath(path, folderPath, name);
    if (reusable && gKeptFolder->has_value() && (*gKeptFolder)->path == folderPath &&
        (*gKeptFolder)->identity == listed.folder)
        return OverwriteIn(passCount, truncate, (*gKeptFolder)->folder, name, passes, keep, renameCount, listed.object);
    platform::FolderHandle folder;
    const int16_t opened = OpenFolderOf(path, listed.folder, folder, name);
    if (opened != SHRED_DONE)
        return opened;
    const int16_t result = OverwriteIn(passCount, truncate, folder, name, passes, keep, renameCount, listed.object);
    // Opened and found to be the folder listed: the next file of the same folder is reached through it too.
    if (reusable)
        gKeptFolder->emplace(KeptFolder{folderPath, listed.folder, std::move(folder)});
    return result;
}

void ReportListingError(int err, const std::string& path)
{
    const platform::RuntimeError error = platform::ErrnoError(err, "List folder", path);
    app::ReportError(error.number(), error.description(), "Utilities", "DirContainsData");
}

// ShredFile's work, wherever the file is reached from.
template <typename Overwrite>
int16_t ShredWith(const std::string& record, const std::string& path, Overwrite overwrite, bool tellFull = false)
{
    try {
        TemplateFields fields;
        if (!ParseTemplate(record, fields))
            return SHRED_FAILED;
        const int16_t result = overwrite(fields);
        if (result == SHRED_DONE || result == SHRED_FILE_OPEN || result == SHRED_NOT_FOUND ||
            (tellFull && result == SHRED_DISK_FULL))
            return result;
        return SHRED_FAILED;
    } catch (...) {
        app::ReportCurrentError("Application", "ShredFile", path);
        return SHRED_FAILED;
    }
}

} // namespace

int16_t OverwriteFile(int16_t passCount, bool truncate, const std::string& path, const std::vector<std::string>& passes,
                      bool keep, int16_t renameCount)
{
    try {
        return OverwritePath(passCount, truncate, path, passes, keep, renameCount, {});
    } catch (...) {
        return SHRED_FAILED;
    }
}

int16_t ShredFile(const std::string& path, const std::string& record, bool keep)
{
    return ShredFile(path, record, keep, {});
}

int16_t ShredFile(const std::string& path, const std::string& record, bool keep, const platform::ListedIdentity& listed)
{
    return ShredWith(record, path, [&](const TemplateFields& fields) {
        return OverwritePath(fields.passCount, fields.truncate, path, fields.passes, keep, fields.renameCount, listed);
    });
}

int16_t ShredFileIn(const platform::FolderHandle& folder, const std::string& name, const std::string& record, bool keep,
                    const platform::FileIdentity& listed)
{
    return ShredWith(
        record, folder.PathOf(name),
        [&](const TemplateFields& fields) {
            return OverwriteIn(fields.passCount, fields.truncate, folder, name, fields.passes, keep, fields.renameCount,
                               listed);
        },
        true);
}

KeepFolderBetweenFiles::KeepFolderBetweenFiles()
{
    if (gKeptFolder == nullptr) {
        gKeptFolder = &gKeptStorage;
        mOwner = true;
    }
}

KeepFolderBetweenFiles::~KeepFolderBetweenFiles()
{
    if (mOwner) {
        gKeptStorage.reset();
        gKeptFolder = nullptr;
    }
}

FolderOfShreddedFiles::FolderOfShreddedFiles(const platform::FolderHandle& folder, int16_t renameCount, bool stays)
    : mEntries(std::make_unique<ShreddedEntries>(folder, renameCount, stays)), mOuter(gGathering.folder),
      mOuterEntries(gGathering.entries)
{
    gGathering = Gathering{&folder, mEntries.get()};
}

FolderOfShreddedFiles::~FolderOfShreddedFiles()
{
    gGathering = Gathering{mOuter, mOuterEntries};
}

size_t FolderOfShreddedFiles::Waiting() const
{
    return mEntries->size();
}

std::vector<bool> FolderOfShreddedFiles::RemoveAll()
{
    gGathering = Gathering{mOuter, mOuterEntries};
    return mEntries->RemoveAll(DeleteShredded);
}

DeferredFolderSyncs::DeferredFolderSyncs()
{
    if (gDeferred == nullptr) {
        gDeferred = std::make_unique<FolderSyncs>();
        mOwner = true;
    }
}

DeferredFolderSyncs::~DeferredFolderSyncs()
{
    if (mOwner)
        gDeferred.reset();
}

void DeferredFolderSyncs::SyncAll()
{
    if (gDeferred != nullptr)
        gDeferred->SyncAll();
}

namespace {

// The first pass of a new file, from nothing: as far as `size`, or as far as the filesystem has room.
int16_t FirstPass(const platform::FolderHandle& folder, const std::string& name, const TemplateFields& fields,
                  int64_t size, int64_t& written, bool flush)
{
    const std::string path = folder.PathOf(name);
    platform::FileHandle handle = folder.CreateFile(name, true);
    if (!handle.valid()) {
        if (IsFull(handle.lastError))
            return SHRED_DISK_FULL;
        const platform::RuntimeError error = platform::ErrnoError(handle.lastError, "Create file", path);
        app::ReportError(error.number(), error.description(), "Utilities", "CreateEmptyFile " + path);
        return SHRED_FAILED;
    }
    const std::string& entry = fields.passes.front();
    const bool random = entry == "????";
    unsigned char value = 0;
    if (!random && !PassValue(entry, value))
        return SHRED_FAILED;
    const bool verify = VerifyLastPass && fields.passCount == 1;
    std::optional<PassStream> stream;
    if (random)
        stream = RandomSource::Shared().NewPassStream();
    PassWriter writer(size);
    const bool complete = writer.Write(handle, stream ? &*stream : nullptr, value);
    written = handle.position;
    if (!complete && !IsFull(handle.lastError))
        return SHRED_FAILED;
    // What the pass got onto the filesystem goes to the disk, also when it ran out of room; a pass to be read back
    // is read from there.
    if ((flush || verify || fields.passCount > 1) && !platform::FlushFileBuffers(handle))
        return IsFull(handle.lastError) ? SHRED_DISK_FULL : SHRED_FAILED;
    if (complete && verify) {
        const platform::FileInfo seen = folder.Stat(name);
        if (!ReadBack(folder, name, seen, stream ? &*stream : nullptr, value))
            return SHRED_FAILED;
    }
    if (!platform::CloseHandle(handle))
        return SHRED_FAILED;
    return complete ? SHRED_DONE : SHRED_DISK_FULL;
}

} // namespace

int16_t FillFileIn(const platform::FolderHandle& folder, const std::string& name, const std::string& record,
                   int64_t size, int64_t& written, bool flushLastPass)
{
    written = 0;
    try {
        TemplateFields fields;
        if (!ParseTemplate(record, fields))
            return SHRED_FAILED;
        if (fields.passCount <= 0 || fields.passes.empty())
            return SHRED_FAILED;
        const int16_t first = FirstPass(folder, name, fields, size, written, flushLastPass);
        if (first != SHRED_DONE || fields.passCount == 1)
            return first;
        const platform::FileInfo seen = folder.Stat(name);
        if (seen.kind != platform::FileKind::Regular)
            return SHRED_FAILED;
        const std::vector<std::string> later(fields.passes.begin() + 1, fields.passes.end());
        return OverwritePasses(static_cast<int16_t>(fields.passCount - 1), false, folder, name, later, true, 0, seen);
    } catch (...) {
        app::ReportCurrentError("Application", "ShredFile", folder.PathOf(name));
        return SHRED_FAILED;
    }
}

void SetReadBackHook(std::function<void(const std::string& path)> hook)
{
    gReadBackHook = std::move(hook);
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

bool DirContainsData(const platform::FolderHandle& folder)
{
    int err = 0;
    if (folder.HoldsAnything(err))
        return true;
    if (err != 0)
        ReportListingError(err, folder.path());
    return false;
}

bool DirContainsData(const std::string& path)
{
    const platform::FolderHandle folder = platform::FolderHandle::OpenChosen(path);
    if (!folder.valid()) {
        if (folder.error() == ENOENT || folder.error() == ENOTDIR || folder.error() == ELOOP)
            return false;
        ReportListingError(folder.error(), path);
        return false;
    }
    return DirContainsData(folder);
}

int16_t RemoveFolderIn(const platform::FolderHandle& parent, const std::string& name,
                       const platform::FileIdentity& listed, int16_t renameCount)
{
    try {
        const platform::FileInfo info = parent.Stat(name);
        // Missing, a link (never entered), a file, or another folder in the place of the one listed.
        if (info.kind != platform::FileKind::Directory || !listed.Admits(info))
            return FOLDER_ERROR;
        const platform::FolderHandle folder = parent.OpenFolder(name, platform::IdentityOf(info));
        if (!folder.valid())
            return FOLDER_ERROR;
        if (DirContainsData(folder))
            return FOLDER_NOT_EMPTY;
        // The removals of its entries reach the folder's block on the disk before the folder's own removal frees
        // it: a freed block is never written again, and would keep the names it held when it was last written.
        folder.SyncFilesystem();
        if (gDeferred != nullptr)
            gDeferred->Synced(info.device, platform::IdentityOf(info));
        if (!parent.RemoveFolder(ObscureName(parent, name, renameCount)))
            return FOLDER_ERROR;
        // The name it had may stay in the block of the folder above, which stays.
        if (gDeferred != nullptr)
            gDeferred->Cover(parent, name.size());
        else if (CoverFreedNames(parent, {name.size()}))
            parent.Sync();
        return FOLDER_REMOVED;
    } catch (...) {
        return FOLDER_ERROR;
    }
}

int16_t RemoveFolder(const std::string& path, const platform::ListedIdentity& listed, int16_t renameCount)
{
    try {
        std::string name;
        const platform::FolderHandle parent = platform::FolderHandle::OpenParentOf(path, name, listed.folder);
        if (!parent.valid())
            return FOLDER_ERROR;
        return RemoveFolderIn(parent, name, listed.object, renameCount);
    } catch (...) {
        return FOLDER_ERROR;
    }
}

} // namespace engine
