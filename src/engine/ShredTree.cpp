#include "ShredTree.h"

#include "ShredFile.h"
#include "Template.h"
#include "platform/Errors.h"
#include "platform/Files.h"

#include <cerrno>
#include <set>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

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

class TreeWalk
{
public:
    TreeWalk(const std::string& record, bool keep, const std::function<void(const TreeOutcome&)>& told, RunState* run)
        : mRecord(record), mKeep(keep), mTold(told), mParsed(ParseTemplate(record, mFields)),
          mRenameCount(mParsed ? mFields.renameCount : 0), mRun(run)
    {}

    bool Object(const platform::FolderHandle& parent, const std::string& name,
                FolderOfShreddedFiles* gathering = nullptr)
    {
        return Object(parent, name, parent.Stat(name), gathering);
    }

    // The entry `name` of `parent`, just looked up as `info`.
    bool Object(const platform::FolderHandle& parent, const std::string& name, const platform::FileInfo& info,
                FolderOfShreddedFiles* gathering = nullptr)
    {
        if (info.kind == platform::FileKind::Directory)
            return Folder(parent, name, platform::IdentityOf(info), gathering);
        return File(parent, name, info, gathering);
    }

    // Everything inside an open folder. The names are read first: the folder changes as its entries go. Its files
    // are overwritten one by one, its subfolders emptied, and then all of them renamed and removed together; each is
    // told once it is gone. `stays`: the folder is kept afterwards. A folder that cannot be listed is told, with the
    // reason, and nothing in it is touched; `listed` is then false.
    bool Contents(const platform::FolderHandle& folder, bool stays = false, bool* listed = nullptr)
    {
        std::vector<std::string> names;
        int err = 0;
        if (!folder.Names(names, err)) {
            Tell(folder.path(), true, FOLDER_ERROR, Reason(err, "List the folder", folder.path()));
            if (listed != nullptr)
                *listed = false;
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

    // The paths from paths[k] on that name entries of the open folder `parent` (by its path `folderPath`), each
    // reached through this handle and looked up once: a folder as ShredTree takes it, and files that follow one
    // another as the files of a folder walked go, shredded, then renamed and removed together and told (Files).
    // `k` ends at the first path of another folder. False when anything was not shredded.
    bool InFolder(const platform::FolderHandle& parent, std::string_view folderPath,
                  const std::vector<std::string>& paths, size_t& k)
    {
        bool all = true;
        std::string name;
        platform::FileInfo info;
        bool looked = false; // `info` is of paths[k]
        while (NextIn(paths, k, folderPath, name)) {
            if (!looked)
                info = parent.Stat(name);
            looked = false;
            if (mKeep || info.kind == platform::FileKind::Directory) {
                all = Object(parent, name, info) && all;
                ++k;
            } else {
                all = Files(parent, folderPath, paths, k, info, looked) && all;
            }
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
    // Whether paths[k] names an entry of the folder `folderPath`, and which.
    static bool NextIn(const std::vector<std::string>& paths, size_t k, std::string_view folderPath, std::string& name)
    {
        std::string_view folder, last;
        if (k >= paths.size() || !SplitEntryPath(paths[k], folder, last) || folder != folderPath)
            return false;
        name.assign(last);
        return true;
    }

    // The files named from paths[k] on in `parent`, the first of them looked up as `info`, until a path of another
    // folder, a name given twice (it goes once these went) or a folder: `k` is then at that path, and `looked` tells
    // whether `info` is what it names.
    bool Files(const platform::FolderHandle& parent, std::string_view folderPath, const std::vector<std::string>& paths,
               size_t& k, platform::FileInfo& info, bool& looked)
    {
        FolderOfShreddedFiles gathering(parent, mRenameCount, true, *mRun);
        std::vector<size_t> waiting;                // by their places in `paths`
        std::unordered_set<std::string_view> names; // the ends of the paths
        const auto once = [&](const std::string& name) {
            return names.insert(std::string_view(paths[k]).substr(paths[k].size() - name.size())).second;
        };
        bool all = true;
        std::string name;
        for (bool first = true; NextIn(paths, k, folderPath, name) && once(name); ++k) {
            if (!first)
                info = parent.Stat(name);
            first = false;
            if (info.kind == platform::FileKind::Directory) {
                looked = true;
                break;
            }
            const size_t before = gathering.Waiting();
            const int16_t result = Shred(parent, name, info);
            all = all && result == SHRED_DONE;
            if (gathering.Waiting() > before)
                waiting.push_back(k);
            else
                Tell(paths[k], false, result);
        }
        const std::vector<bool> removed = gathering.RemoveAll();
        for (size_t w = 0; w < waiting.size(); ++w) {
            Tell(paths[waiting[w]], false, removed[w] ? SHRED_DONE : SHRED_FAILED);
            all = all && removed[w];
        }
        return all;
    }

    // The file (or link, or anything that is not a folder) `name`, just looked up as `info`. The template was parsed
    // once for the walk; a record that does not parse refuses each file as ShredFileIn does.
    int16_t Shred(const platform::FolderHandle& parent, const std::string& name, const platform::FileInfo& info)
    {
        if (mParsed)
            return ShredSeenFileIn(parent, name, info, mFields, mKeep, mRun);
        return ShredFileIn(parent, name, mRecord, mKeep, platform::IdentityOf(info), mRun);
    }

    // A file that waits to be removed with the others of its folder is told by Contents.
    bool File(const platform::FolderHandle& parent, const std::string& name, const platform::FileInfo& info,
              const FolderOfShreddedFiles* gathering)
    {
        const size_t before = gathering != nullptr ? gathering->Waiting() : 0;
        const int16_t result = Shred(parent, name, info);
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
        bool listed = true;
        const bool all = Contents(folder, false, &listed);
        // A folder that could not be listed was told already, and keeps its name: what it holds is unknown.
        if (mKeep || !listed)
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

    const std::string& mRecord;
    bool mKeep;
    const std::function<void(const TreeOutcome&)>& mTold;
    TemplateFields mFields; // the record parsed, when it parses (`mParsed`)
    bool mParsed;
    int16_t mRenameCount;                  // for the folders; 0 for a record that does not parse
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

bool ShredTrees(const std::vector<std::string>& paths, const std::string& record, bool keep,
                const std::function<void(const TreeOutcome&)>& told, RunState* run)
{
    RunState own;
    RunState* state = run != nullptr ? run : &own;
    bool all = true;
    // One walk for every group: the template is parsed once.
    TreeWalk walk(record, keep, told, state);
    for (size_t k = 0; k < paths.size();) {
        std::string_view folderPath, last;
        std::string name;
        platform::FolderHandle parent;
        if (SplitEntryPath(paths[k], folderPath, last))
            parent = platform::FolderHandle::OpenParentOf(paths[k], name);
        // Anything not reached through a folder opened here goes as ShredTree takes it.
        if (!parent.valid()) {
            all = ShredTree(paths[k], record, keep, told, state) && all;
            ++k;
            continue;
        }
        all = walk.InFolder(parent, folderPath, paths, k) && all;
    }
    return all;
}

} // namespace engine
