// Walking folders by their handles: the one way anything here lists, overwrites or deletes below a folder. A folder
// is opened once; everything in it is reached relative to that handle (openat, fstatat, unlinkat), one level at a
// time and never through a link, and every subfolder opened is checked to be the very folder that was looked at.
// So a folder that another process swaps for a link, or for another folder, while a walk goes on is refused.
#pragma once

#include "Files.h"

#include <functional>
#include <string>
#include <vector>

namespace platform {

// What an object was when it was looked at: its device and inode. Both zero when nothing was recorded.
struct FileIdentity
{
    dev_t device = 0;
    ino_t inode = 0;

    bool Known() const { return device != 0 || inode != 0; }
    // True when nothing was recorded, or when `info` is the object recorded.
    bool Admits(const FileInfo& info) const;
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

FileIdentity IdentityOf(const FileInfo& info);

// Where an object named by a full path was when it was listed: the object itself and the folder holding it.
struct ListedIdentity
{
    FileIdentity object;
    FileIdentity folder;
};

// An open folder, closed when it goes out of scope. The path is kept for messages only; nothing opens it again.
class FolderHandle
{
public:
    FolderHandle() = default;
    FolderHandle(FolderHandle&& other) noexcept;
    FolderHandle& operator=(FolderHandle&& other) noexcept;
    FolderHandle(const FolderHandle&) = delete;
    FolderHandle& operator=(const FolderHandle&) = delete;
    ~FolderHandle();

    bool valid() const { return mFd >= 0; }
    int fd() const { return mFd; }
    // errno of the open that failed; ESTALE when the folder opened was not the one that was looked at.
    int error() const { return mError; }
    const std::string& path() const { return mPath; }

    // Opens a folder the user named. Links on the way to it are the user's own choice and are taken; the folder
    // itself must be a real folder, never a link to one ("dir/" names dir itself). With `expected`, it must be the
    // folder that was recorded. Paths of any length: the path is gone down name by name.
    static FolderHandle OpenChosen(const std::string& path, const FileIdentity& expected = {});
    // Opens the folder that holds `path` as OpenChosen would, and gives the last name of the path.
    static FolderHandle OpenParentOf(const std::string& path, std::string& name, const FileIdentity& expected = {});

    // The folder itself, and an entry of it, looked at without following a link.
    FileInfo Stat() const;
    // The folder's identity, looked up once for the handle (an open folder stays the object it is).
    FileIdentity Identity() const;
    FileInfo Stat(const std::string& name) const;
    // Holds the entry `name` itself, never through a link, by a handle that can neither read nor write it, so that
    // what it is can be asked again (HeldStat), also once the name is gone. Invalid on failure, errno in lastError.
    FileHandle Hold(const std::string& name) const;
    // What an object held is now: its names, among others.
    static FileInfo HeldStat(const FileHandle& held);

    // Opens the subfolder `name`, never through a link. With `listed`, it must be the folder looked at then:
    // another folder in its place is refused with ESTALE.
    FolderHandle OpenFolder(const std::string& name, const FileIdentity& listed = {}) const;

    // The names in the folder, "." and ".." left out, in the order the filesystem gives them. False on a failure
    // (errno kept in `err`), with the names read until then. `perName` is called after each name read.
    bool Names(std::vector<std::string>& names, int& err, const std::function<void()>& perName = {}) const;
    // True when the folder holds any entry besides "." and ".."; false when empty or on a failure (`err` set).
    bool HoldsAnything(int& err) const;

    // Opens the entry `name` for writing. It must still be the regular file that `seen` describes: a link, a FIFO
    // (which would block the open), a device, or another file swapped in since the look-up is refused (EINVAL,
    // ESTALE); so is a file that has more than one name by now (EMLINK), since writing it would change the others.
    FileHandle OpenFile(const std::string& name, const FileInfo& seen) const;
    // Creates the file `name` or cuts an existing regular one to nothing, never through a link. With `exclusive`
    // the file must be new: an entry of that name, whatever it is, is refused with EEXIST and left as it is.
    FileHandle CreateFile(const std::string& name, bool exclusive = false) const;
    // Adds owner read and write to the entry, never through a link (a link is left as it is, and counts as done).
    // With `expected`, the entry must be that object (ESTALE otherwise). Nonzero on success; errno kept.
    int AllowOwnerWrite(const std::string& name, const FileIdentity& expected = {}) const;
    // The same for the folder itself.
    int AllowOwnerWrite() const;
    // Removes the entry (a link as itself), then (unless `sync` is false, for many removals made durable together
    // by Sync) makes the removal durable. Nonzero on success; errno kept.
    int Delete(const std::string& name, bool sync = true) const;
    // Renames the entry `from` to `to` within the folder, never replacing an entry that exists (EEXIST then; where
    // the filesystem cannot rename without replacing, an entry found under `to` just before), and
    // (unless `sync` is false, for many renames made durable together by Sync) puts the new name on the disk.
    // Nonzero on success; errno kept.
    int RenameNoReplace(const std::string& from, const std::string& to, bool sync = true) const;
    // Creates the empty regular file `name` (mode 0600), only where no entry has that name (EEXIST then). Nonzero on
    // success; errno kept. With `made`, the file's identity is put there.
    int CreateNew(const std::string& name, FileIdentity* made = nullptr) const;
    // Removes the empty subfolder `name`, then (unless `sync` is false) makes the removal durable. Nonzero on
    // success; errno kept.
    int RemoveFolder(const std::string& name, bool sync = true) const;
    // Creates the subfolder `name` (mode 0700). Nonzero on success; errno kept.
    int CreateFolder(const std::string& name) const;
    // Another handle of the same folder, for keeping it past this one.
    FolderHandle Duplicate() const;
    // Puts the removals and creations in the folder on the disk.
    void Sync() const;
    // Puts everything of the folder's filesystem on the disk, its metadata written where it lives, not only into
    // its journal: a folder block that is then freed keeps on the disk what it held at that moment. True when the
    // filesystem answered that everything is there.
    bool SyncFilesystem() const;
    // Where the folder's filesystem leaves the name of a removed entry, and where it puts a new entry that could
    // take its place.
    enum class RemovedNames
    {
        Wiped,              // the filesystem wipes it itself (ext4), or nothing is known
        InLargestFreeSpace, // kept in the freed space of the folder's block; a new entry goes to the largest free
                            // space that takes it (xfs)
        InFirstFreeSlots,   // kept in the freed slots (FAT marks a removed entry by its first byte); a new entry goes
                            // to the first run of free slots that takes it (vfat, exfat)
    };
    RemovedNames RemovedNamesKept() const;
    // True when the folder's filesystem leaves a removed entry's name in the folder, where new entries that take the
    // freed space reach it.
    bool KeepsRemovedNames() const { return RemovedNamesKept() != RemovedNames::Wiped; }
    // True when the folder's filesystem keeps some of its free blocks back from new files, so that filling it with
    // files cannot reach them (xfs).
    bool KeepsFreeBlocksBack() const;

    // The full path of an entry, for messages and rows.
    std::string PathOf(const std::string& name) const;

private:
    FolderHandle(int fd, std::string path) : mFd(fd), mPath(std::move(path)) {}
    static FolderHandle Failed(int err, std::string path);

    int mFd = -1;
    int mError = 0;
    std::string mPath;
    mutable FileIdentity mIdentity; // unknown until Identity() is asked
};

// For tests: called after a subfolder was looked at and just before it is opened, the moment another process could
// swap it. Empty to remove.
void SetFolderOpenHook(std::function<void(const FolderHandle& parent, const std::string& name)> hook);

// Test seam: the call RenameNoReplace asks first to rename without replacing (renameat2 until replaced; null puts it
// back), so that a test can answer as a filesystem that refuses the flag. Returns the one it replaces.
using RenameFunction = int (*)(int fromFolder, const char* from, int toFolder, const char* to, unsigned int flags);
RenameFunction SetRenameForTesting(RenameFunction function);

} // namespace platform
