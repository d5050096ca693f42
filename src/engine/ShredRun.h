// One shredding run over the objects a caller lists, in their order: the window's rows and the command line's paths
// both go through it. It parses the template once and owns what the run needs: its buffers and deferred syncs
// (RunState), the group of one folder's files that wait to be renamed and removed together, the handle of that
// folder, and the last passes the group holds. It tells each object's outcome once it is known: a file of a group
// once the group's names are gone, which may be after later objects were begun.
#pragma once

#include "RunState.h"
#include "ShredFile.h"
#include "Template.h"
#include "platform/FolderWalk.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// One object's outcome: its path, whether it is a folder, and its result (ShredFile's results for a file,
// RemoveFolder's for a folder). `reason` tells why a folder could not be gone into; empty otherwise. `object` is the
// place of the object the caller gave (for a tree, every object beneath it has the place of the tree).
struct TreeOutcome
{
    std::string path;
    bool folder = false;
    int16_t result = 0;
    std::string reason;
    size_t object = 0;
};

using OutcomeTeller = std::function<void(const TreeOutcome&)>;

// A file as a list names it.
struct ListedFile
{
    std::string path;
    // What the path named, and the folder that held it, when it was listed (unknown: whatever it names now).
    platform::ListedIdentity listed = {};
    // The object this file waits for: the file fails, untouched, while that object is there; once it is gone, its
    // removal reaches the disk before this file's does. Empty for a file that waits for nothing.
    std::string after = {};
    // The folder that holds it is given owner read and write first (a Trash entry's folder, which may be a trashed
    // folder), through the handle of the folder listed.
    bool openUpFolder = false;
};

class TreeWalk;

class ShredRun
{
public:
    // The most files of one folder that wait with their names for their shared rounds of renames: past it they go,
    // and the next files of the folder begin a new group, so that what waits stays small whatever the folder's size.
    static constexpr size_t kMostWaiting = 1000;

    // A run with the template `record` (with `keep`, nothing is cut or removed). `told` hears every object. The run's
    // state is `state` when given (a caller that runs several templates in one run), else its own.
    ShredRun(const std::string& record, bool keep, OutcomeTeller told, RunState* state = nullptr);
    ~ShredRun();
    ShredRun(const ShredRun&) = delete;
    ShredRun& operator=(const ShredRun&) = delete;

    // A file (or link) of a list, object number `object`. The files of one folder that follow each other form a
    // group: their folder is opened once, each checked to be the one listed, and they are renamed and removed
    // together and told then.
    void File(size_t object, const ListedFile& file);
    // An emptied folder of a list: the group goes first, then the folder (RemoveFolder), which is told.
    void EmptiedFolder(size_t object, const std::string& path, const platform::ListedIdentity& listed);
    // Anything the command line names: a file as File takes it (the files named one after another in one folder
    // form a group), a real folder with everything beneath it, then the folder itself. Links on the way to `path`
    // are the user's own choice; below it nothing is followed.
    void Tree(size_t object, const std::string& path);
    // Tree for an object by itself: a file is removed at once, in no group.
    void Single(size_t object, const std::string& path);
    // Every object begun is finished and told: the group's names are gone, the files that waited for them worked.
    void Settle();
    // Settle, then every folder waiting for its sync is put on the disk.
    void SyncAll();

    // Whether every object told so far was shredded.
    bool All() const { return mAll; }

private:
    friend class TreeWalk;
    struct Group;

    int16_t RenameCount() const; // for the folders; 0 for a record that does not parse
    bool Keeps() const { return mKeep; }
    // The entry, just looked up, shredded with the run's template: ShredSeenFileIn's answer (SHRED_WAITS when it
    // joined `group`).
    int16_t ShredEntry(const SeenEntry& entry, const platform::FileIdentity& listed, FolderOfShreddedFiles* group);

    void Tell(size_t object, std::string path, bool folder, int16_t result, std::string reason = {});
    // The group of the folder that holds `path`, opened when the group open is of another folder (closing that),
    // or when it holds `path`'s name already or is full; `name` is the path's last name. Null when the folder could
    // not be opened (`result` then tells the path's result) or the path names no entry of a folder (`result` is then
    // kNoEntry).
    Group* GroupFor(const std::string& path, const platform::FileIdentity& listedFolder, std::string& name,
                    int16_t& result);
    // The file `name` of the group's folder, just looked up as `info`; told at once, or once the group went.
    void Shred(size_t object, const std::string& path, Group& group, const std::string& name,
               const platform::FileInfo& info, const platform::FileIdentity& listed);
    // The group's waiting names go and are told; then the files that waited for them are worked. The folder's
    // handle is kept for the objects that follow.
    void Close();
    static constexpr int16_t kNoEntry = INT16_MIN;

    std::string mRecord;
    bool mKeep;
    OutcomeTeller mTold;
    TemplateFields mFields; // the record parsed, when it parses (`mParsed`)
    bool mParsed;
    std::unique_ptr<RunState> mOwnState;
    RunState& mState;
    std::unique_ptr<Group> mGroup;
    std::unique_ptr<TreeWalk> mWalk;
    struct Deferred
    {
        size_t object;
        ListedFile file;
    };
    std::vector<Deferred> mDeferred; // files that wait for an object while the group holds names
    bool mWorkingDeferred = false;
    bool mAll = true;
};

} // namespace engine
