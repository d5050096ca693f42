#include "ShredFile.h"

#include "EntryNames.h"
#include "Passes.h"
#include "RandomSource.h"
#include "Reasons.h"
#include "RunState.h"
#include "Template.h"
#include "common/ErrorReport.h"
#include "platform/Errors.h"
#include "platform/Files.h"

#include <cerrno>
#include <optional>

namespace engine {

namespace {

// Deletes a shredded entry, now named `last` (`added` names it for the reason of a failure); its removal reaches the
// disk now, or with its folder's sync in the run.
int DeleteShredded(const platform::FolderHandle& folder, const std::string& last, const std::string& added,
                   RunState* run)
{
    if (!folder.Delete(last, run == nullptr)) {
        TellFailure(folder.PathOf(added), "it could not be removed", errno);
        return 0;
    }
    if (run != nullptr)
        run->DeferSync(folder);
    return 1;
}

void ReportListingError(int err, const std::string& path)
{
    const platform::RuntimeError error = platform::ErrnoError(err, "List folder", path);
    app::ReportError(error.number(), error.description(), "Utilities", "DirContainsData");
}

// Whether the subfolder `name` may go: FOLDER_REMOVED when it is the real, empty folder `listed` (`info` then tells
// what it is, and `folder` holds it open), FOLDER_NOT_EMPTY when it still holds something, FOLDER_ERROR when it is
// missing, a link (never entered), a file, another folder in the place of the one listed, or a folder that cannot be
// listed (reported): what cannot be seen to be empty is never renamed or removed.
int16_t EmptiedFolder(const platform::FolderHandle& parent, const std::string& name,
                      const platform::FileIdentity& listed, platform::FileInfo& info, platform::FolderHandle& folder)
{
    info = parent.Stat(name);
    if (info.kind != platform::FileKind::Directory || !listed.Admits(info)) {
        ReasonWatch::Tell(parent.PathOf(name), info.kind == platform::FileKind::Missing ? "it no longer exists"
                                               : info.kind == platform::FileKind::Directory
                                                   ? "it was replaced by another folder since it was listed"
                                                   : "it is no longer a folder");
        return FOLDER_ERROR;
    }
    folder = parent.OpenFolder(name, platform::IdentityOf(info));
    if (!folder.valid()) {
        TellFailure(parent.PathOf(name), "it could not be opened", folder.error());
        return FOLDER_ERROR;
    }
    int err = 0;
    if (folder.HoldsAnything(err))
        return FOLDER_NOT_EMPTY;
    if (err != 0) {
        ReportListingError(err, folder.path());
        return FOLDER_ERROR;
    }
    return FOLDER_REMOVED;
}

// Renames and removes the waiting entries with `remove`; whether each was removed. One whose name names something
// else by now is reported and left.
std::vector<bool> RemoveEntries(ShreddedEntries& entries, const ShreddedEntries::Removal& remove)
{
    const std::vector<EntryFate> fates = entries.RemoveAll(remove);
    std::vector<bool> removed(fates.size());
    for (size_t k = 0; k < fates.size(); ++k) {
        removed[k] = fates[k] == EntryFate::Removed;
        if (fates[k] == EntryFate::Replaced)
            ReportLeft(entries.folder(), entries.AddedName(k), kReplacedReason);
    }
    return removed;
}

// Renames the shredded entry, the object seen, as often as the template says and removes it: SHRED_DONE or
// SHRED_FAILED. With a `group` of its folder's files, it joins the group instead (SHRED_WAITS).
int16_t RemoveShredded(const SeenEntry& entry, int16_t renameCount, RunState* run, FolderOfShreddedFiles* group)
{
    const platform::FolderHandle& folder = entry.folder;
    const std::string& name = entry.name;
    if (group != nullptr) {
        group->Add(name, entry.seen);
        return SHRED_WAITS;
    }
    // Alone. With one rename at most, the old name's space is covered once, when the run puts the folder's removals
    // on the disk; more renames would each copy the old name into the journal again, so it is covered with the
    // first of them.
    const bool coverLater = run != nullptr && renameCount <= 1;
    ShreddedEntries entries(folder, renameCount, !coverLater);
    entries.Add(name, entry.seen);
    const auto remove = [run](const platform::FolderHandle& in, const std::string& last, const std::string& added,
                              bool) { return DeleteShredded(in, last, added, run); };
    const bool removed = RemoveEntries(entries, remove).front();
    if (coverLater)
        run->DeferSyncAndCover(folder, name.size());
    return removed ? SHRED_DONE : SHRED_FAILED;
}

} // namespace

std::string ObscureName(const platform::FolderHandle& folder, const std::string& name, int16_t count)
{
    std::string current = name;
    if (name.empty())
        return current;
    for (int16_t k = 0; k < count; ++k) {
        if (!RenameToRandom(folder, current, ObscuredLength(name.size(), count, k), true))
            break; // the entry keeps the name it has
    }
    return current;
}

FolderOfShreddedFiles::FolderOfShreddedFiles(const platform::FolderHandle& folder, int16_t renameCount, bool stays,
                                             RunState& run)
    : mEntries(std::make_unique<ShreddedEntries>(folder, renameCount, stays)),
      mHeld(std::make_unique<HeldLastPasses>(folder, run.Buffers())), mRun(run)
{}

FolderOfShreddedFiles::~FolderOfShreddedFiles()
{
    if (!mDone)
        (void)RemoveAll();
}

void FolderOfShreddedFiles::Add(const std::string& name, const platform::FileInfo& seen)
{
    mEntries->Add(name, seen);
}

HeldLastPasses& FolderOfShreddedFiles::LastPasses()
{
    if (mHeld->Full())
        (void)Settle();
    return *mHeld;
}

bool FolderOfShreddedFiles::Settle()
{
    bool synced = false;
    for (const std::string& name : mHeld->Settle(synced))
        mEntries->Drop(name);
    return synced;
}

std::vector<bool> FolderOfShreddedFiles::RemoveAll()
{
    mDone = true;
    const platform::FolderHandle& folder = mEntries->folder();
    // The subfolders' entries' removals reach their blocks on the disk before the blocks are freed, all with one
    // sync; the one that put the files' last passes there did it when it came after them.
    bool synced = Settle();
    if (mEntries->HoldsSubfolders() && !synced) {
        folder.SyncFilesystem();
        synced = true;
    }
    if (synced)
        mRun.FilesystemSynced(folder.Stat().device, {});
    RunState* run = &mRun;
    return RemoveEntries(*mEntries, [run](const platform::FolderHandle& in, const std::string& last,
                                          const std::string& added, bool subfolder) {
        if (!subfolder)
            return DeleteShredded(in, last, added, run);
        if (!in.RemoveFolder(last, false)) {
            TellFailure(in.PathOf(added), "it could not be removed", errno);
            return 0;
        }
        run->DeferSync(in);
        return 1;
    });
}

int16_t FolderOfShreddedFiles::AddEmptiedFolder(const std::string& name, const platform::FileIdentity& listed)
{
    platform::FileInfo info;
    platform::FolderHandle folder;
    const int16_t state = EmptiedFolder(mEntries->folder(), name, listed, info, folder);
    if (state == FOLDER_REMOVED)
        mEntries->Add(name, info, true);
    return state;
}

namespace {

void ReportPathTooLong(const std::string& path)
{
    const platform::RuntimeError error = platform::ErrnoError(ENAMETOOLONG, "Shred file", path);
    app::ReportError(error.number(), error.description(), "Application", "ShredFile", path);
}

// Overwrites (and, without `keep`, deletes) the entry `name` of an open folder, just looked up as `seen`. Refuses,
// untouched: anything but a regular file or a link, an entry that is not the one `listed`, and a file with other
// names.
int16_t OverwriteSeen(const SeenEntry& entry, const TemplateFields& fields, bool keep,
                      const platform::FileIdentity& listed, RunState* run, FolderOfShreddedFiles* group)
{
    const platform::FolderHandle& folder = entry.folder;
    const std::string& name = entry.name;
    const platform::FileInfo& seen = entry.seen;
    const int16_t renameCount = fields.renameCount;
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
    if (!listed.Admits(seen)) {
        ReasonWatch::Tell(folder.PathOf(name), "it was replaced by something else since it was listed");
        return SHRED_FAILED;
    }
    // In a group, the entry goes with the folder's others, and a file's last pass reaches the disk with theirs.
    FolderOfShreddedFiles* const gathered = keep ? nullptr : group;
    switch (seen.kind) {
    case platform::FileKind::Symlink:
        // A link is removed as itself; what it points to is never written.
        return keep ? SHRED_DONE : RemoveShredded(entry, renameCount, run, gathered);
    case platform::FileKind::Regular:
        break;
    default:
        // Folders, FIFOs, sockets and devices are never overwritten.
        ReasonWatch::Tell(folder.PathOf(name), "it is not a regular file, and only regular files are overwritten");
        return SHRED_FAILED;
    }
    if (seen.links > 1) {
        ReportHardLinked(folder, name);
        return SHRED_FAILED;
    }
    try {
        // A file shredded alone writes from buffers of its own.
        std::optional<RunBuffers> own;
        RunBuffers& buffers = run != nullptr ? run->Buffers() : own.emplace();
        const int16_t result =
            OverwritePasses(entry, fields, keep, buffers, gathered != nullptr ? &gathered->LastPasses() : nullptr);
        if (result != SHRED_DONE || keep)
            return result;
        return RemoveShredded(entry, renameCount, run, gathered);
    } catch (...) {
        // A pass value that does not fit, no memory for the buffer: the file stays as it is, without a report.
        ReasonWatch::Tell(folder.PathOf(name), "there was no memory to write its passes with");
        return SHRED_FAILED;
    }
}

// OverwriteSeen for the entry as it is now.
int16_t OverwriteIn(const platform::FolderHandle& folder, const std::string& name, const TemplateFields& fields,
                    bool keep, const platform::FileIdentity& listed, RunState* run)
{
    const platform::FileInfo seen = folder.Stat(name);
    return OverwriteSeen({folder, name, seen}, fields, keep, listed, run, nullptr);
}

} // namespace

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
        // A folder swapped since it was listed, among others.
        TellFailure(path, "the folder that holds it could not be opened", folder.error());
        return SHRED_FAILED;
    }
}

namespace {

int16_t OverwritePath(const std::string& path, const TemplateFields& fields, bool keep,
                      const platform::ListedIdentity& listed, RunState* run)
{
    platform::FolderHandle folder;
    std::string name;
    const int16_t opened = OpenFolderOf(path, listed.folder, folder, name);
    if (opened != SHRED_DONE)
        return opened;
    return OverwriteIn(folder, name, fields, keep, listed.object, run);
}

// ShredFile's work on a parsed template, wherever the file is reached from; `path` names the file for a report.
template <typename Overwrite, typename Path>
int16_t ShredParsed(const TemplateFields& fields, Path path, Overwrite overwrite, bool tellFull = false)
{
    try {
        const int16_t result = overwrite(fields);
        if (result == SHRED_DONE || result == SHRED_WAITS || result == SHRED_FILE_OPEN || result == SHRED_NOT_FOUND ||
            (tellFull && result == SHRED_DISK_FULL))
            return result;
        return SHRED_FAILED;
    } catch (...) {
        app::ReportCurrentError("Application", "ShredFile", path());
        return SHRED_FAILED;
    }
}

// The same from the record.
template <typename Overwrite, typename Path>
int16_t ShredWith(const std::string& record, Path path, Overwrite overwrite, bool tellFull = false)
{
    TemplateFields fields;
    if (!ParseTemplate(record, fields)) // which reports its own errors
        return SHRED_FAILED;
    return ShredParsed(fields, path, overwrite, tellFull);
}

} // namespace

int16_t ShredFile(const std::string& path, const std::string& record, bool keep)
{
    return ShredFile(path, record, keep, {});
}

int16_t ShredFile(const std::string& path, const std::string& record, bool keep, const platform::ListedIdentity& listed,
                  RunState* run)
{
    return ShredWith(
        record, [&] { return path; },
        [&](const TemplateFields& fields) { return OverwritePath(path, fields, keep, listed, run); });
}

int16_t ShredFileIn(const platform::FolderHandle& folder, const std::string& name, const std::string& record, bool keep,
                    const platform::FileIdentity& listed, RunState* run)
{
    return ShredWith(
        record, [&] { return folder.PathOf(name); },
        [&](const TemplateFields& fields) { return OverwriteIn(folder, name, fields, keep, listed, run); }, true);
}

int16_t ShredSeenFileIn(const SeenEntry& entry, const platform::FileIdentity& listed, const TemplateFields& fields,
                        bool keep, RunState* run, FolderOfShreddedFiles* group)
{
    return ShredParsed(
        fields, [&] { return entry.folder.PathOf(entry.name); },
        [&](const TemplateFields& parsed) { return OverwriteSeen(entry, parsed, keep, listed, run, group); }, true);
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
                       const platform::FileIdentity& listed, int16_t renameCount, RunState* run)
{
    try {
        platform::FileInfo info;
        platform::FolderHandle folder;
        const int16_t state = EmptiedFolder(parent, name, listed, info, folder);
        if (state != FOLDER_REMOVED)
            return state;
        // The removals of its entries reach the folder's block on the disk before the folder's own removal frees
        // it: a freed block is never written again, and would keep the names it held when it was last written (a
        // sync of the folder alone puts them into the journal only).
        folder.SyncFilesystem();
        if (run != nullptr)
            run->FilesystemSynced(info.device, platform::IdentityOf(info));
        // Renamed and removed only while its name still names this very folder.
        ShreddedEntries entry(parent, renameCount, false);
        entry.Add(name, info, true);
        const auto remove = [](const platform::FolderHandle& in, const std::string& last, const std::string& added,
                               bool) {
            if (in.RemoveFolder(last))
                return 1;
            TellFailure(in.PathOf(added), "it could not be removed", errno);
            return 0;
        };
        if (!RemoveEntries(entry, remove).front())
            return FOLDER_ERROR;
        // The name it had may stay in the block of the folder above, which may stay.
        if (run != nullptr)
            run->DeferSyncAndCover(parent, name.size());
        else if (CoverFreedNames(parent, {name.size()}))
            parent.Sync();
        return FOLDER_REMOVED;
    } catch (...) {
        return FOLDER_ERROR;
    }
}

int16_t RemoveFolder(const std::string& path, const platform::ListedIdentity& listed, int16_t renameCount,
                     RunState* run)
{
    try {
        std::string name;
        const platform::FolderHandle parent = platform::FolderHandle::OpenParentOf(path, name, listed.folder);
        if (!parent.valid()) {
            TellFailure(path,
                        parent.error() == ENOENT || parent.error() == ENOTDIR
                            ? "it no longer exists"
                            : "the folder that holds it could not be opened",
                        parent.error() == ENOENT || parent.error() == ENOTDIR ? 0 : parent.error());
            return FOLDER_ERROR;
        }
        return RemoveFolderIn(parent, name, listed.object, renameCount, run);
    } catch (...) {
        return FOLDER_ERROR;
    }
}

} // namespace engine
