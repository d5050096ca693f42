#include "ShredTree.h"

#include "ShredFile.h"
#include "Template.h"
#include "platform/Errors.h"
#include "platform/Files.h"

#include <cerrno>
#include <set>
#include <utility>
#include <vector>

namespace engine {

namespace {

class TreeWalk
{
public:
    TreeWalk(const std::string& record, bool keep, const std::function<void(const TreeOutcome&)>& told, RunState* run)
        : mRecord(record), mKeep(keep), mTold(told), mRenameCount(RenameCountOf(record)), mRun(run)
    {}

    bool Object(const platform::FolderHandle& parent, const std::string& name,
                FolderOfShreddedFiles* gathering = nullptr)
    {
        const platform::FileInfo info = parent.Stat(name);
        if (info.kind == platform::FileKind::Directory)
            return Folder(parent, name, platform::IdentityOf(info), gathering);
        return File(parent, name, platform::IdentityOf(info), gathering);
    }

    // Everything inside an open folder. The names are read first: the folder changes as its entries go. Its files
    // are overwritten one by one, its subfolders emptied, and then all of them renamed and removed together; each is
    // told once it is gone. `stays`: the folder is kept afterwards.
    bool Contents(const platform::FolderHandle& folder, bool stays = false)
    {
        std::vector<std::string> names;
        int err = 0;
        if (!folder.Names(names, err)) {
            Tell(folder.path(), true, FOLDER_ERROR, Reason(err, "List the folder", folder.path()));
            return false;
        }
        FolderOfShreddedFiles files(folder, mRenameCount, stays, *mRun);
        std::vector<std::string> waiting;
        bool all = true;
        for (const std::string& name : names) {
            const size_t before = files.Waiting();
            all = Object(folder, name, &files) && all;
            if (files.Waiting() > before)
                waiting.push_back(folder.PathOf(name));
        }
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

    // Files named one after another in the open folder `parent`, each by its own path: shredded, then renamed and
    // removed together and told, as the files of a folder walked are. False when any was not shredded.
    bool Files(const platform::FolderHandle& parent, const std::vector<std::pair<std::string, std::string>>& files)
    {
        FolderOfShreddedFiles gathering(parent, mRenameCount, true, *mRun);
        std::vector<std::string> waiting;
        bool all = true;
        for (const auto& [path, name] : files) {
            const size_t before = gathering.Waiting();
            const int16_t result = ShredFileIn(parent, name, mRecord, mKeep, {}, mRun);
            all = all && result == SHRED_DONE;
            if (gathering.Waiting() > before)
                waiting.push_back(path);
            else
                Tell(path, false, result);
        }
        const std::vector<bool> removed = gathering.RemoveAll();
        for (size_t k = 0; k < waiting.size(); ++k) {
            Tell(waiting[k], false, removed[k] ? SHRED_DONE : SHRED_FAILED);
            all = all && removed[k];
        }
        return all;
    }

    void Tell(const std::string& path, bool folder, int16_t result, std::string reason = {})
    {
        if (mTold)
            mTold(TreeOutcome{path, folder, result, std::move(reason)});
    }

    static std::string Reason(int err, const std::string& operation, const std::string& path)
    {
        return platform::ErrnoError(err, operation, path).description();
    }

private:
    // A file that waits to be removed with the others of its folder is told by Contents.
    bool File(const platform::FolderHandle& parent, const std::string& name, const platform::FileIdentity& seen,
              const FolderOfShreddedFiles* gathering)
    {
        const size_t before = gathering != nullptr ? gathering->Waiting() : 0;
        const int16_t result = ShredFileIn(parent, name, mRecord, mKeep, seen, mRun);
        if (gathering == nullptr || gathering->Waiting() == before)
            Tell(parent.PathOf(name), false, result);
        return result == SHRED_DONE;
    }

    // Within a folder walked (`gathering`), an emptied subfolder waits to be removed with the folder's other entries,
    // and is told by Contents.
    bool Folder(const platform::FolderHandle& parent, const std::string& name, const platform::FileIdentity& seen,
                FolderOfShreddedFiles* gathering)
    {
        const std::string path = parent.PathOf(name);
        const platform::FolderHandle folder = parent.OpenFolder(name, seen);
        if (!folder.valid()) {
            // Swapped for a link or for another folder since it was looked at: nothing in it is ours.
            Tell(path, true, FOLDER_ERROR, Reason(folder.error(), "Open the folder", path));
            return false;
        }
        const bool all = Contents(folder);
        if (mKeep)
            return all;
        if (gathering != nullptr) {
            const int16_t result = gathering->AddEmptiedFolder(name, seen);
            if (result == FOLDER_REMOVED)
                mWaitingFolders.insert(path);
            else
                Tell(path, true, result);
            return all && result == FOLDER_REMOVED;
        }
        const int16_t result = RemoveFolderIn(parent, name, seen, mRenameCount, mRun);
        Tell(path, true, result);
        return all && result == FOLDER_REMOVED;
    }

    // The template's rename count, for the folders; 0 for a record that does not parse (its files are refused).
    static int16_t RenameCountOf(const std::string& record)
    {
        TemplateFields fields;
        return ParseTemplate(record, fields) ? fields.renameCount : 0;
    }

    const std::string& mRecord;
    bool mKeep;
    const std::function<void(const TreeOutcome&)>& mTold;
    int16_t mRenameCount;
    RunState* mRun;                        // never null
    std::set<std::string> mWaitingFolders; // the paths of emptied subfolders waiting to be removed
};

} // namespace

bool ShredTree(const std::string& path, const std::string& record, bool keep,
               const std::function<void(const TreeOutcome&)>& told, RunState* run)
{
    RunState own; // without a run, the walk is one of its own
    TreeWalk walk(record, keep, told, run != nullptr ? run : &own);
    std::string name;
    const platform::FolderHandle parent = platform::FolderHandle::OpenParentOf(path, name);
    if (name.empty() && parent.error() == EBUSY) {
        // The root folder, which no folder holds: its contents are shredded, the root itself stays.
        const platform::FolderHandle root = platform::FolderHandle::OpenChosen(path);
        if (!root.valid()) {
            walk.Tell(path, true, FOLDER_ERROR, TreeWalk::Reason(root.error(), "Open the folder", path));
            return false;
        }
        return walk.Contents(root, true);
    }
    if (!parent.valid()) {
        // The path's own result, as ShredFile gives it for a folder on the way that is missing or refused.
        const int16_t result = ShredFile(path, record, keep, {}, run);
        walk.Tell(path, false, result);
        return result == SHRED_DONE;
    }
    return walk.Object(parent, name);
}

namespace {

// The folder part and the last name of a path that names a plain entry ("a/b" is "a" and "b", "b" is "." and "b");
// false for a path ending in a slash, or whose last name is "." or "..".
bool SplitEntryPath(const std::string& path, std::string& folder, std::string& name)
{
    const size_t slash = path.rfind('/');
    name = slash == std::string::npos ? path : path.substr(slash + 1);
    folder = platform::ParentFolder(path);
    return !name.empty() && name != "." && name != "..";
}

} // namespace

bool ShredTrees(const std::vector<std::string>& paths, const std::string& record, bool keep,
                const std::function<void(const TreeOutcome&)>& told, RunState* run)
{
    RunState own;
    RunState* state = run != nullptr ? run : &own;
    bool all = true;
    for (size_t k = 0; k < paths.size();) {
        std::string folderPath, name;
        platform::FolderHandle parent;
        if (!keep && SplitEntryPath(paths[k], folderPath, name))
            parent = platform::FolderHandle::OpenParentOf(paths[k], name);
        // A folder, or anything not reached through a folder opened here, goes as ShredTree takes it.
        if (!parent.valid() || parent.Stat(name).kind == platform::FileKind::Directory) {
            all = ShredTree(paths[k], record, keep, told, state) && all;
            ++k;
            continue;
        }
        // The files that follow in the same folder, each once.
        std::vector<std::pair<std::string, std::string>> files;
        std::set<std::string> names;
        for (std::string nextFolder, nextName; k < paths.size(); ++k) {
            if (!SplitEntryPath(paths[k], nextFolder, nextName) || nextFolder != folderPath ||
                !names.insert(nextName).second || parent.Stat(nextName).kind == platform::FileKind::Directory)
                break;
            files.emplace_back(paths[k], nextName);
        }
        TreeWalk walk(record, keep, told, state);
        all = walk.Files(parent, files) && all;
    }
    return all;
}

} // namespace engine
