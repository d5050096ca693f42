#include "ShredRun.h"

#include "Passes.h"
#include "Results.h"
#include "ShredFile.h"
#include "ShredTree.h"
#include "Template.h"
#include "platform/Errors.h"
#include "platform/Files.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <functional>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

#include <sys/stat.h>

namespace engine {

namespace {

// The folder part and the last name of a path that names a plain entry ("a/b" is "a" and "b", "b" is "." and "b");
// false for a path ending in a slash, or whose last name is "." or "..".
bool SplitEntryPath(std::string_view path, std::string_view& folder, std::string_view& name)
{
    const size_t slash = path.rfind('/');
    name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    folder = slash == std::string_view::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    return !name.empty() && name != "." && name != "..";
}

// Whether the folder path, followed as the user named it (as opening it would), still leads to the folder `identity`.
bool StillLeadsTo(const std::string& path, const platform::FileIdentity& identity)
{
    struct stat st = {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_dev == identity.device &&
           st.st_ino == identity.inode;
}

std::string Reason(int err, const std::string& operation, const std::string& path)
{
    return platform::ErrnoError(err, operation, path).description();
}

} // namespace

// A walk down one tree of the run, by folder handles; what it finds is told through the run, as the run's object
// `object`.
class TreeWalk
{
public:
    TreeWalk(ShredRun& run, RunState& state) : mRun(run), mState(state) {}

    size_t object = 0;

    // The entry `name` of `parent`, just looked up as `info`. Within a folder walked (`group`), a file or an emptied
    // subfolder that waits to be removed with the folder's other entries has its path added to `waiting`.
    bool Object(const platform::FolderHandle& parent, const std::string& name, const platform::FileInfo& info,
                FolderOfShreddedFiles* group = nullptr, std::vector<std::string>* waiting = nullptr)
    {
        if (info.kind == platform::FileKind::Directory)
            return Folder(parent, name, platform::IdentityOf(info), group, waiting);
        return File(parent, name, info, group, waiting);
    }

    // Everything inside an open folder. The names are read first: the folder changes as its entries go. Its files
    // are overwritten one by one, its subfolders emptied, and then all of them renamed and removed together; each is
    // told once it is gone. `stays`: the folder is kept afterwards. A folder that cannot be listed is told, with the
    // reason, and nothing in it is touched; `listed` is then false. The files held by the group of the folder above
    // (`outer`) are put on the disk first: one group at a time holds files open, however deep the walk goes.
    bool Contents(const platform::FolderHandle& folder, bool stays = false, bool* listed = nullptr,
                  FolderOfShreddedFiles* outer = nullptr)
    {
        std::vector<std::string> names;
        int err = 0;
        if (!folder.Names(names, err)) {
            Tell(folder.path(), true, FOLDER_ERROR, Reason(err, "List the folder", folder.path()));
            if (listed != nullptr)
                *listed = false;
            return false;
        }
        if (outer != nullptr)
            outer->PutHeldOnDisk();
        FolderOfShreddedFiles files(folder, mRun.RenameCount(), stays, mState);
        std::vector<std::string> waiting;
        bool all = true;
        for (const std::string& name : names)
            all = Object(folder, name, folder.Stat(name), &files, &waiting) && all;
        const std::vector<bool> removed = files.RemoveAll();
        for (size_t k = 0; k < waiting.size(); ++k) {
            const bool subfolder = mWaitingFolders.erase(waiting[k]) > 0;
            if (subfolder)
                Tell(waiting[k], true, removed[k] ? FOLDER_REMOVED : FOLDER_ERROR);
            else
                Tell(waiting[k], false, removed[k] ? SHRED_DONE : SHRED_FAILED);
            all = all && removed[k];
        }
        return all;
    }

    void Tell(const std::string& path, bool folder, int16_t result, std::string reason = {})
    {
        mRun.Tell(object, path, folder, result, std::move(reason));
    }

private:
    bool File(const platform::FolderHandle& parent, const std::string& name, const platform::FileInfo& info,
              FolderOfShreddedFiles* group, std::vector<std::string>* waiting)
    {
        const int16_t result = mRun.ShredEntry({parent, name, info}, {}, group);
        if (result == SHRED_WAITS) {
            waiting->push_back(parent.PathOf(name));
            return true;
        }
        Tell(parent.PathOf(name), false, result);
        return result == SHRED_DONE;
    }

    bool Folder(const platform::FolderHandle& parent, const std::string& name, const platform::FileIdentity& seen,
                FolderOfShreddedFiles* group, std::vector<std::string>* waiting)
    {
        const std::string path = parent.PathOf(name);
        const platform::FolderHandle folder = parent.OpenFolder(name, seen);
        if (!folder.valid()) {
            // Swapped for a link or for another folder since it was looked at: nothing in it is ours.
            Tell(path, true, FOLDER_ERROR, Reason(folder.error(), "Open the folder", path));
            return false;
        }
        bool listed = true;
        const bool all = Contents(folder, false, &listed, group);
        // A folder that could not be listed was told already, and keeps its name: what it holds is unknown.
        if (mRun.Keeps() || !listed)
            return all;
        if (group != nullptr) {
            const int16_t result = group->AddEmptiedFolder(name, seen);
            if (result == FOLDER_REMOVED) {
                mWaitingFolders.insert(path);
                waiting->push_back(path);
            } else {
                Tell(path, true, result);
            }
            return all && result == FOLDER_REMOVED;
        }
        const int16_t result = RemoveFolderIn(parent, name, seen, mRun.RenameCount(), &mState);
        Tell(path, true, result);
        return all && result == FOLDER_REMOVED;
    }

    ShredRun& mRun;
    RunState& mState;
    std::set<std::string> mWaitingFolders; // the paths of emptied subfolders waiting to be removed
};

// The files of one folder that follow each other in the run, and the folder's handle, kept for the objects after
// them while they name the same folder.
struct ShredRun::Group
{
    std::string folderPath;        // the folder part of the objects' paths
    platform::FileIdentity opened; // the folder the handle holds
    platform::FolderHandle handle;
    std::unique_ptr<FolderOfShreddedFiles> files;        // while files wait
    std::vector<std::pair<size_t, std::string>> waiting; // the objects waiting, with their paths, in their order
    // The waiting files by their names, for a name given twice: places in `waiting`, counted from 1 (0: free), in an
    // open table of twice kMostWaiting slots, made once for the group (one allocation, where a node a name would
    // scatter small blocks among the list's rows).
    std::vector<uint32_t> slots;
    bool openedUp = false; // given owner read and write (ListedFile::openUpFolder)

    static constexpr size_t kSlots = size_t{1} << 11; // a power of two, at least 2 * kMostWaiting
    static_assert(kSlots >= 2 * kMostWaiting);

    // Whether the path `path` ends in the name `name`.
    static bool Names(const std::string& path, const std::string& name)
    {
        if (path.size() == name.size())
            return path == name;
        return path.size() > name.size() && path[path.size() - name.size() - 1] == '/' &&
               path.compare(path.size() - name.size(), name.size(), name) == 0;
    }
    // The slot of `name`: the one that holds it, or the free one where it would go.
    size_t SlotOf(const std::string& name)
    {
        if (slots.empty())
            slots.assign(kSlots, 0);
        size_t k = std::hash<std::string>{}(name) & (kSlots - 1);
        while (slots[k] != 0 && !Names(waiting[slots[k] - 1].second, name))
            k = (k + 1) & (kSlots - 1);
        return k;
    }
    bool Waits(const std::string& name) { return !waiting.empty() && slots[SlotOf(name)] != 0; }
    void AddWaiting(size_t object, const std::string& path, const std::string& name)
    {
        const size_t slot = SlotOf(name);
        waiting.emplace_back(object, path);
        slots[slot] = static_cast<uint32_t>(waiting.size());
    }
};

ShredRun::ShredRun(const std::string& record, bool keep, OutcomeTeller told, RunState* state)
    : mRecord(record), mKeep(keep), mTold(std::move(told)), mParsed(ParseTemplate(record, mFields)),
      mOwnState(state != nullptr ? nullptr : std::make_unique<RunState>()),
      mState(state != nullptr ? *state : *mOwnState), mWalk(std::make_unique<TreeWalk>(*this, mState))
{}

ShredRun::~ShredRun()
{
    try {
        Settle();
    } catch (...) {
    }
}

int16_t ShredRun::RenameCount() const
{
    return mParsed ? mFields.renameCount : 0;
}

void ShredRun::Tell(size_t object, std::string path, bool folder, int16_t result, std::string reason)
{
    mAll = mAll && (folder ? result == FOLDER_REMOVED : result == SHRED_DONE);
    if (mTold)
        mTold(TreeOutcome{std::move(path), folder, result, std::move(reason), object});
}

int16_t ShredRun::ShredEntry(const SeenEntry& entry, const platform::FileIdentity& listed, FolderOfShreddedFiles* group)
{
    // A record that does not parse refuses each file as ShredFileIn does, with its report.
    if (!mParsed)
        return ShredFileIn(entry.folder, entry.name, mRecord, mKeep, listed.Known() ? listed : IdentityOf(entry.seen),
                           &mState);
    return ShredSeenFileIn(entry, listed, mFields, mKeep, &mState, mKeep ? nullptr : group);
}

ShredRun::Group* ShredRun::GroupFor(const std::string& path, const platform::FileIdentity& listedFolder,
                                    std::string& name, int16_t& result)
{
    std::string_view folderPath, last;
    result = kNoEntry;
    if (!SplitEntryPath(path, folderPath, last))
        return nullptr;
    name.assign(last);
    // The folder held is taken again only while the path leads to it: a folder listed for the file is checked to be
    // there still under the path, as opening it would check.
    const bool same =
        mGroup != nullptr && mGroup->folderPath == folderPath &&
        (!listedFolder.Known() || (listedFolder == mGroup->opened && StillLeadsTo(mGroup->folderPath, mGroup->opened)));
    if (same) {
        // A name given twice goes once the first went; a group has room for so many.
        if (mGroup->Waits(name) || mGroup->waiting.size() >= kMostWaiting)
            Close();
        if (mGroup != nullptr && mGroup->folderPath == folderPath)
            return mGroup.get();
    }
    Settle();
    auto group = std::make_unique<Group>();
    result = OpenFolderOf(path, listedFolder, group->handle, name);
    if (result != SHRED_DONE)
        return nullptr;
    group->folderPath.assign(folderPath);
    group->opened = group->handle.Identity();
    mGroup = std::move(group);
    return mGroup.get();
}

void ShredRun::Shred(size_t object, const std::string& path, Group& group, const std::string& name,
                     const platform::FileInfo& info, const platform::FileIdentity& listed)
{
    if (group.files == nullptr && !mKeep)
        group.files = std::make_unique<FolderOfShreddedFiles>(group.handle, RenameCount(), true, mState);
    const int16_t result = ShredEntry({group.handle, name, info}, listed, group.files.get());
    if (result != SHRED_WAITS) {
        Tell(object, path, false, result);
        return;
    }
    group.AddWaiting(object, path, name);
    if (group.waiting.size() >= kMostWaiting)
        Close();
}

void ShredRun::File(size_t object, const ListedFile& file)
{
    if (!file.after.empty()) {
        const bool there = platform::LStatA(file.after).kind != platform::FileKind::Missing;
        // While the group holds names, the object waited for may be one of them: the file is worked once they went.
        if (there && !mWorkingDeferred && mGroup != nullptr && !mGroup->waiting.empty()) {
            mDeferred.push_back(Deferred{object, file});
            return;
        }
        if (there) {
            Tell(object, file.path, false, SHRED_FAILED);
            return;
        }
        // The object's removal is on the disk before this file's is: a crash never leaves it without its info.
        mState.SyncAll();
    }
    std::string name;
    int16_t result = SHRED_FAILED;
    Group* group = GroupFor(file.path, file.listed.folder, name, result);
    if (group == nullptr) {
        // Not a plain entry of a folder (or its folder would not open, which `result` tells).
        if (result == kNoEntry)
            result = ShredFile(file.path, mRecord, mKeep, file.listed, &mState);
        Tell(object, file.path, false, result);
        return;
    }
    if (file.openUpFolder && file.listed.folder.Known() && !group->openedUp) {
        (void)group->handle.AllowOwnerWrite();
        group->openedUp = true;
    }
    Shred(object, file.path, *group, name, group->handle.Stat(name), file.listed.object);
}

void ShredRun::EmptiedFolder(size_t object, const std::string& path, const platform::ListedIdentity& listed)
{
    // Its files went first.
    Settle();
    Tell(object, path, true, RemoveFolder(path, listed, RenameCount(), &mState));
}

void ShredRun::Tree(size_t object, const std::string& path)
{
    std::string name;
    int16_t result = SHRED_FAILED;
    Group* group = GroupFor(path, {}, name, result);
    if (group == nullptr) {
        Single(object, path);
        return;
    }
    const platform::FileInfo info = group->handle.Stat(name);
    if (mKeep || info.kind == platform::FileKind::Directory) {
        // The files before it go first; a kept file is told at once.
        Close();
        if (mGroup.get() != group) {
            // The files worked once the names went took the run to another folder.
            Single(object, path);
            return;
        }
        mWalk->object = object;
        (void)mWalk->Object(group->handle, name, info);
        return;
    }
    Shred(object, path, *group, name, info, {});
}

void ShredRun::Single(size_t object, const std::string& path)
{
    Settle();
    mWalk->object = object;
    std::string name;
    const platform::FolderHandle parent = platform::FolderHandle::OpenParentOf(path, name);
    if (name.empty() && parent.error() == EBUSY) {
        // The root folder, which no folder holds: its contents are shredded, the root itself stays.
        const platform::FolderHandle root = platform::FolderHandle::OpenChosen(path);
        if (!root.valid()) {
            mWalk->Tell(path, true, FOLDER_ERROR, Reason(root.error(), "Open the folder", path));
            return;
        }
        (void)mWalk->Contents(root, true);
        return;
    }
    if (!parent.valid()) {
        // The path's own result, as ShredFile gives it for a folder on the way that is missing or refused.
        mWalk->Tell(path, false, ShredFile(path, mRecord, mKeep, {}, &mState));
        return;
    }
    (void)mWalk->Object(parent, name, parent.Stat(name));
}

void ShredRun::Close()
{
    if (mGroup == nullptr || mGroup->files == nullptr)
        return;
    const std::unique_ptr<FolderOfShreddedFiles> files = std::move(mGroup->files);
    std::vector<std::pair<size_t, std::string>> waiting = std::exchange(mGroup->waiting, {});
    std::fill(mGroup->slots.begin(), mGroup->slots.end(), 0);
    const std::vector<bool> removed = files->RemoveAll();
    for (size_t k = 0; k < waiting.size(); ++k)
        Tell(waiting[k].first, std::move(waiting[k].second), false, removed[k] ? SHRED_DONE : SHRED_FAILED);
    if (mWorkingDeferred || mDeferred.empty())
        return;
    mWorkingDeferred = true;
    const std::vector<Deferred> deferred = std::exchange(mDeferred, {});
    for (const Deferred& next : deferred)
        File(next.object, next.file);
    mWorkingDeferred = false;
}

void ShredRun::Settle()
{
    // The files worked after the names went may form a group again.
    while (mGroup != nullptr && mGroup->files != nullptr)
        Close();
    mGroup.reset();
}

void ShredRun::SyncAll()
{
    Settle();
    mState.SyncAll();
}

bool ShredTree(const std::string& path, const std::string& record, bool keep, const OutcomeTeller& told, RunState* run)
{
    ShredRun shred(record, keep, told, run);
    shred.Single(0, path);
    shred.Settle();
    return shred.All();
}

bool ShredTrees(const std::vector<std::string>& paths, const std::string& record, bool keep, const OutcomeTeller& told,
                RunState* run)
{
    ShredRun shred(record, keep, told, run);
    for (size_t k = 0; k < paths.size(); ++k)
        shred.Tree(k, paths[k]);
    shred.Settle();
    return shred.All();
}

} // namespace engine
