// Destroying single files and removing emptied folders. A file is overwritten in place, pass by pass, over exactly
// its length from byte 0, every pass on the disk before the next begins; then optionally cut to nothing and deleted.
// Overwriting in place cannot reach copies the filesystem or the drive keeps elsewhere: copy-on-write filesystems
// (btrfs, ZFS), snapshots, journals that hold data, and the remapped blocks of flash drives.
#pragma once

#include "Results.h"
#include "RunState.h"
#include "Template.h"
#include "platform/FolderWalk.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// Shreds one file with a template record. With `keep` the file is neither truncated nor deleted (the free-space
// shredder's temporary files). A record that does not parse leaves the file untouched and gives 0.
// A link is deleted as itself (its target untouched) and counts as shredded; FIFOs, sockets, devices and folders
// are refused with 0, untouched.
// A regular file with more than one name (hard links) is refused with 0 and reported, its contents and name left:
// overwriting it would destroy what its other names hold.
// Before the file (or link) is deleted, its name is obscured as many times as the template's rename count says.
// With a `run`, the file belongs to it: its removal waits for its folder's sync in the run (RunState).
int16_t ShredFile(const std::string& path, const std::string& record, bool keep = false);
// The same for an object of a list, as it was listed: when the file, or the folder that held it, is no longer the
// one looked at then (a folder swapped for a link or for another folder), nothing is touched and the result is 0.
int16_t ShredFile(const std::string& path, const std::string& record, bool keep, const platform::ListedIdentity& listed,
                  RunState* run = nullptr);
// The entry `name` of an open folder, for walks by handles; `listed` as above for the entry itself. A pass that finds
// the filesystem full gives SHRED_DISK_FULL.
int16_t ShredFileIn(const platform::FolderHandle& folder, const std::string& name, const std::string& record,
                    bool keep = false, const platform::FileIdentity& listed = {}, RunState* run = nullptr);

class FolderOfShreddedFiles;
struct SeenEntry;

// ShredFileIn for runs that have just looked the entry up, without following a link, and parsed the template once for
// all their files (`fields`): the entry is not looked up again before it is opened, where it is still checked to be
// the object seen (and the one `listed`). With a `group` of its folder's files (never with `keep`), a file or link
// whose passes are done joins it and the answer is SHRED_WAITS: the group renames and removes it with the others.
int16_t ShredSeenFileIn(const SeenEntry& entry, const platform::FileIdentity& listed, const TemplateFields& fields,
                        bool keep, RunState* run, FolderOfShreddedFiles* group = nullptr);

// Opens the folder that holds `path`, which must be the one listed as `listedFolder` when that is known; `name` is
// then the path's last name. SHRED_DONE when it is open, otherwise the result the path gets (SHRED_NOT_FOUND for a
// folder on the way that is missing, SHRED_FILE_OPEN when it is refused, 0 for any other failure, told with its
// reason).
int16_t OpenFolderOf(const std::string& path, const platform::FileIdentity& listedFolder,
                     platform::FolderHandle& folder, std::string& name);

// A group of one folder's files: the files and links of `folder` shredded into it (ShredSeenFileIn given the group)
// wait, their passes done, under their own names, to be renamed and removed together by RemoveAll: each round of
// renames is shared by all of them and costs one sync of the folder, where a file alone pays one sync a rename, and no
// round puts a block on the disk that still holds another file's old name. `stays` tells that the folder is kept once
// its entries went (not removed right after them): the space of their old names is then covered (CoverFreedNames).
// SHRED_DONE for a waiting file means its passes are done; whether it was removed is RemoveAll's answer; the entries
// still waiting when it ends are renamed and removed then. Its removals reach the disk with the folder's sync in `run`.
// The last passes of the files wait too, written but not flushed, to reach the disk with one sync of the filesystem
// for many files (HeldLastPasses); each is on the disk before the file is cut, renamed or removed, and a file whose
// pass did not get there stays as it is, not removed.
// Only one group at a time should hold files open: whoever begins another while one lives puts the held files of the
// one on the disk first (PutHeldOnDisk).
class HeldLastPasses;
class ShreddedEntries;
class FolderOfShreddedFiles
{
public:
    FolderOfShreddedFiles(const platform::FolderHandle& folder, int16_t renameCount, bool stays, RunState& run);
    ~FolderOfShreddedFiles();
    FolderOfShreddedFiles(const FolderOfShreddedFiles&) = delete;
    FolderOfShreddedFiles& operator=(const FolderOfShreddedFiles&) = delete;

    // The emptied subfolder `name` (which must still be the folder `listed`) waits too, to be renamed and removed
    // with the files: FOLDER_REMOVED when it waits (RemoveAll tells whether it went), FOLDER_NOT_EMPTY or
    // FOLDER_ERROR as RemoveFolderIn answers, untouched. Before the entries go, one sync of the filesystem puts the
    // blocks of all the waiting subfolders on the disk without their removed names.
    int16_t AddEmptiedFolder(const std::string& name, const platform::FileIdentity& listed = {});
    // Renames and removes the waiting entries; for each, in the order they came, whether it was removed. An entry
    // whose name no longer names the object shredded is left as it stands and reported (kReplacedReason). Nothing
    // more is gathered after it.
    std::vector<bool> RemoveAll();

    // For the files shredded into the group: the shredded entry `name`, the object `seen`, waits.
    void Add(const std::string& name, const platform::FileInfo& seen);
    // Where the file's last pass waits for its sync, with room for one more.
    HeldLastPasses& LastPasses();
    // Puts the held last passes on the disk now, and lets their files go; a file whose pass did not get there is
    // left, and no longer waits.
    void PutHeldOnDisk() { (void)Settle(); }

private:
    // Puts the held last passes on the disk; a file whose pass did not get there is left. True when the whole
    // filesystem was synced for them.
    bool Settle();

    std::unique_ptr<ShreddedEntries> mEntries;
    std::unique_ptr<HeldLastPasses> mHeld;
    RunState& mRun;
    bool mDone = false;
};

// Renames the entry `name` of the folder `count` times, each time to a random name (letters and digits) that no
// entry has: of the name's own length first, then shorter ones down to one character, the folder put on the disk
// after each, so that the folder's blocks no longer hold the old name when the entry is removed. Stops early when a
// rename fails. Returns the entry's name now. (The files of a walk share rounds instead: FolderOfShreddedFiles.)
std::string ObscureName(const platform::FolderHandle& folder, const std::string& name, int16_t count);

// `count` bytes from the random source (empty for 0 or less). Every call folds the time of day and a call counter
// into the generator, so no two calls repeat a sequence.
std::string RandomBytes(int32_t count);

// Removes a folder once it holds nothing: 2 when it still holds something, 1 when removed, 0 on any error
// (missing, refused), without a report but for the two below. A link where the folder was, or another folder swapped
// in since it was listed (`listed`), gives 0; so do another object put under its name while it is renamed (reported,
// kReplacedReason) and a folder that cannot be listed (reported: it may hold anything), which keep their names.
// With a `renameCount`, the folder's name is obscured first (ObscureName). With a `run`, the removals of its files
// waiting in the run reach the disk before its own.
int16_t RemoveFolder(const std::string& path, const platform::ListedIdentity& listed = {}, int16_t renameCount = 0,
                     RunState* run = nullptr);
// The subfolder `name` of an open folder, for walks by handles.
int16_t RemoveFolderIn(const platform::FolderHandle& parent, const std::string& name,
                       const platform::FileIdentity& listed = {}, int16_t renameCount = 0, RunState* run = nullptr);

// True when the folder holds at least one entry besides "." and "..". An unreadable folder is reported
// ("Utilities", "DirContainsData") and gives false; a missing one, or a link, gives false without a report.
bool DirContainsData(const std::string& path);
bool DirContainsData(const platform::FolderHandle& folder);

} // namespace engine
