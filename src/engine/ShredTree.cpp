#include "ShredTree.h"

#include "ShredFile.h"
#include "Template.h"
#include "platform/Errors.h"

#include <cerrno>
#include <vector>

namespace engine {

namespace {

class TreeWalk
{
public:
    TreeWalk(const std::string& record, bool keep, const std::function<void(const TreeOutcome&)>& told, RunState* run)
        : mRecord(record), mKeep(keep), mTold(told), mRenameCount(RenameCountOf(record)), mRun(run)
    {}

    bool Object(const platform::FolderHandle& parent, const std::string& name)
    {
        const platform::FileInfo info = parent.Stat(name);
        if (info.kind == platform::FileKind::Directory)
            return Folder(parent, name, platform::IdentityOf(info));
        return File(parent, name, platform::IdentityOf(info));
    }

    // Everything inside an open folder. The names are read first: the folder changes as its entries go.
    bool Contents(const platform::FolderHandle& folder)
    {
        std::vector<std::string> names;
        int err = 0;
        if (!folder.Names(names, err)) {
            Tell(folder.path(), true, FOLDER_ERROR, Reason(err, "List the folder", folder.path()));
            return false;
        }
        bool all = true;
        for (const std::string& name : names)
            all = Object(folder, name) && all;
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
    bool File(const platform::FolderHandle& parent, const std::string& name, const platform::FileIdentity& seen)
    {
        const int16_t result = ShredFileIn(parent, name, mRecord, mKeep, seen, mRun);
        Tell(parent.PathOf(name), false, result);
        return result == SHRED_DONE;
    }

    bool Folder(const platform::FolderHandle& parent, const std::string& name, const platform::FileIdentity& seen)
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
    RunState* mRun;
};

} // namespace

bool ShredTree(const std::string& path, const std::string& record, bool keep,
               const std::function<void(const TreeOutcome&)>& told, RunState* run)
{
    TreeWalk walk(record, keep, told, run);
    std::string name;
    const platform::FolderHandle parent = platform::FolderHandle::OpenParentOf(path, name);
    if (name.empty() && parent.error() == EBUSY) {
        // The root folder, which no folder holds: its contents are shredded, the root itself stays.
        const platform::FolderHandle root = platform::FolderHandle::OpenChosen(path);
        if (!root.valid()) {
            walk.Tell(path, true, FOLDER_ERROR, TreeWalk::Reason(root.error(), "Open the folder", path));
            return false;
        }
        return walk.Contents(root);
    }
    if (!parent.valid()) {
        // The path's own result, as ShredFile gives it for a folder on the way that is missing or refused.
        const int16_t result = ShredFile(path, record, keep, {}, run);
        walk.Tell(path, false, result);
        return result == SHRED_DONE;
    }
    return walk.Object(parent, name);
}

} // namespace engine
