// The names of shredded entries: the random names they are given before they go, and the old names' bytes that a
// folder keeps after they went. Renaming and removing an entry changes the folder's block, and each time the block
// reaches the disk its journal or log takes a copy of it; a filesystem that leaves a removed entry's name in the
// freed space of the block (xfs) copies that name again with every change, and leaves it in the block on the disk.
// So the entries of one folder are renamed together, a round at a time with one sync of the folder each, and the
// space that the old names left is covered with throw-away entries before the block reaches the disk again.
#pragma once

#include "platform/FolderWalk.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {

// A random name of `length` letters and digits: no dot, so never "." or ".." and never hidden. Drawn from the
// running random source, never reseeding it: the names of one run differ without the cost of a seed each.
std::string RandomName(size_t length);

// Gives the entry `current` of the folder a new random name of `length` characters that no entry has, without
// putting it on the disk (with `sync`, it is). False when the rename failed or every name tried was taken;
// `current` is then unchanged.
bool RenameToRandom(const platform::FolderHandle& folder, std::string& current, size_t length, bool sync = false);

// The length of the name a `count`-rename obscuring gives in its round `round` (0 first) to a name of `length`
// characters: the name's own length first, then shorter ones, the last of one character.
size_t ObscuredLength(size_t length, int16_t count, int16_t round);

// Where the folder's filesystem leaves removed names in the folder: covers their freed space with entries of random
// names, of the `lengths` given in turn (the lengths of the names that went), stopping before the folder would
// grow; then removes them again, which leaves their random names in the freed space. Where new entries go to the
// largest free space (xfs), the whole free entry space of the folder is filled, so that the freed slots are reached
// last; where they go to the first free slots (FAT), one entry for each length, in the order the names went, takes
// their slots (filling more would grow a FAT folder for good). The caller's next sync of the folder puts it on the
// disk without the old names. Does nothing on other filesystems. True when it made any.
bool CoverFreedNames(const platform::FolderHandle& folder, const std::vector<size_t>& lengths);
// The same for a filesystem that keeps removed names as `kept` says.
bool CoverFreedNames(const platform::FolderHandle& folder, const std::vector<size_t>& lengths,
                     platform::FolderHandle::RemovedNames kept);

// For tests: called with each covering file's name once it is made, before it is removed again.
void SetCoveringHook(std::function<void(const platform::FolderHandle& folder, const std::string& name)> hook);

// What became of a shredded entry that waited to be renamed and removed.
enum class EntryFate
{
    Removed,
    Left,     // not removed: it was dropped, or its removal failed; it keeps the name it has
    Replaced, // its name no longer named the object that was shredded (another program put something else there, or
              // gave the object another name): what stands under the name is left as it is
};

// The moments at which a waiting entry is most exposed to another program: once it waits (its passes done), between
// two rounds of renames, and just before its removal.
enum class EntryMoment
{
    Waiting,
    BetweenRounds,
    BeforeRemoval,
};

// For tests: called at each moment with the name the entry was added with and the name it has now, before the entry
// is looked at again. Empty to remove.
void SetEntryMomentHook(std::function<void(const platform::FolderHandle& folder, const std::string& added,
                                           const std::string& now, EntryMoment moment)>
                            hook);

// The shredded entries of one folder, renamed and removed together. Each round of renames gives every entry its
// next random name and then puts the folder on the disk once, so that every name is there before the next round and
// before the removal; with `coverNow`, the space the first names left is covered before the first round's sync (or,
// without renames, right after the removals). The entries are then removed with `remove`, under their last names.
// Before each rename and before the removal, the entry's name is looked up through the folder's handle, without
// following a link: only while it still names the object added (its device and inode; for a file or a link, with no
// more names than it had) is the entry renamed or removed. Another program may have put another file under the name
// meanwhile. The object is held while its name goes, and counts as removed only when the name that went was its own.
class ShreddedEntries
{
public:
    ShreddedEntries(const platform::FolderHandle& folder, int16_t renameCount, bool coverNow);

    // The entry `name`, which is the object `seen` when it was shredded (a file or a link; with `subfolder`, an
    // emptied folder), to rename and remove.
    void Add(const std::string& name, const platform::FileInfo& seen, bool subfolder = false);
    // The entry added as `name` stays as it is: it is neither renamed nor removed.
    void Drop(const std::string& name);
    size_t size() const { return mEntries.size(); }
    bool HoldsSubfolders() const;
    const platform::FolderHandle& folder() const { return mFolder; }
    // The name the `k`th entry (in the order added) was added with.
    const std::string& AddedName(size_t k) const { return mEntries[k].added; }

    // How an entry is removed: given its last name, the name it was added with (which names it in messages) and
    // whether it is a subfolder; nonzero on success, as FolderHandle::Delete answers.
    using Removal = std::function<int(const platform::FolderHandle& folder, const std::string& last,
                                      const std::string& added, bool subfolder)>;

    // Renames and removes every entry added, each with `remove`; for each, in the order added, what became of it.
    std::vector<EntryFate> RemoveAll(const Removal& remove);

    // The lengths of the names the entries that go had when they were added.
    std::vector<size_t> OriginalLengths() const;

private:
    struct Entry
    {
        std::string name;
        std::string added; // the name it was added with
        platform::FileIdentity identity;
        nlink_t links = 0;    // the names it had (one, for a regular file shredded)
        bool renaming = true; // false once a rename failed: the entry keeps the name it has
        bool subfolder = false;
        bool dropped = false;  // stays as it is
        bool replaced = false; // its name names something else now, which stays as it is
    };

    // Whether the entry's name still names the object added; marks it replaced when not.
    bool StillThere(Entry& entry) const;
    // Whether `now` is the object the entry was added as.
    static bool Same(const Entry& entry, const platform::FileInfo& now);
    // Removes the entry with `remove`, if its name still names the object added, and tells whether the name that
    // went was that object's.
    EntryFate Remove(Entry& entry, const Removal& remove);
    // Tells the test hook of `moment` for every entry that may still go.
    void Moment(EntryMoment moment) const;

    const platform::FolderHandle& mFolder;
    int16_t mRenameCount;
    bool mCoverNow;
    std::vector<Entry> mEntries;
};

} // namespace engine
