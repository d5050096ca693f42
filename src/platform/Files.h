// Files and folders with the effects the shredder relies on: lengths that never follow a link, opens that refuse
// anything but the regular file that was looked at, writes that retry until every byte is out, removals made durable.
// Overwriting in place reaches only the blocks the filesystem hands back for the file: copy-on-write filesystems,
// snapshots and flash remapping can keep older copies that no write through a file can reach.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include <sys/types.h>

struct stat;

namespace platform {

enum class FileKind
{
    Missing,   // nothing at the path (ENOENT, ENOTDIR)
    Refused,   // the path could not be looked at (EACCES and the like)
    Regular,   // a regular file: the only kind that is ever overwritten
    Directory, // a real folder, never a link to one
    Symlink,   // a link, whatever it points to; never followed
    Special    // FIFO, socket, character or block device
};

struct FileInfo
{
    FileKind kind = FileKind::Missing;
    int64_t length = 0;   // bytes, 64-bit: files of 2 GiB and more are ordinary
    int64_t modified = 0; // last-modified time, seconds since the epoch
    dev_t device = 0;
    ino_t inode = 0;
    nlink_t links = 0; // names the object has: a regular file with more than one shares its contents with them
    uid_t owner = 0;
    uint32_t mode = 0; // permission bits
    int error = 0;     // errno when the look-up failed
};

// What a stat call told, and what a failed look-up with this errno is (missing, or refused).
FileInfo FileInfoOf(const struct stat& st);
FileInfo FailedFileInfo(int err);

// lstat: the object at the path itself, a link as a link (also when the path ends in "/"). A path too long for the
// system to take in one piece is looked up name by name.
FileInfo LStatA(const std::string& path);

// True when adding owner read and write (FolderHandle::AllowOwnerWrite) could change the object, which it leaves as
// it is (it sets no attribute, whatever its name says): it is there, and it is a link,
// or it is neither immutable nor append-only, lies on a filesystem mounted writable, and is the caller's own or the
// caller is the superuser.
bool MaySetFileAttributesA(const std::string& path);

// An open file, closed when it goes out of scope. Position is where the next WriteFile begins.
class FileHandle
{
public:
    FileHandle() = default;
    explicit FileHandle(int fd) : mFd(fd) {}
    FileHandle(FileHandle&& other) noexcept;
    FileHandle& operator=(FileHandle&& other) noexcept;
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    ~FileHandle();

    bool valid() const { return mFd >= 0; }
    int fd() const { return mFd; }
    int64_t position = 0;
    int lastError = 0; // errno of the last failed call on this handle

    int release();

private:
    int mFd = -1;
};

// Opens an existing file for writing; whatever its name says, it never creates one, and a missing file fails. It must
// still be the regular file that `seen` describes (same device and inode): a link, a FIFO (which would block the
// open), a device, or a file swapped in since the look-up is refused. Invalid handle on failure, errno in lastError.
FileHandle CreateFileA(const std::string& path, const FileInfo& seen);

// Creates a new file or cuts an existing regular one to nothing, for writing. Never follows a link.
FileHandle CreateNewFileA(const std::string& path);

// Writes `length` bytes at the handle's position and advances it; short writes and interruptions are retried, and so
// is a file that answers "try again" (another program's lease or lock) for about half a second. Nonzero on success;
// a full filesystem, a device error or a file that stays locked fails (lastError: ENOSPC, EIO, EAGAIN).
int WriteFile(FileHandle& handle, const void* data, size_t length);

// From now on the file is written past the page cache (O_DIRECT), straight to the device, where its filesystem takes
// that; false where it does not, the writes then going through the cache as before. A write that is not aligned to
// the device's blocks (buffer, position or length) goes through the cache by itself, and so does every later one.
bool BypassCache(FileHandle& handle);
// Whether the file is written past the page cache.
bool BypassesCache(const FileHandle& handle);

// Moves the position; returns the new position, or -1 on failure.
int64_t SetFilePointer(FileHandle& handle, int64_t position);

// The file ends at the handle's position. Nonzero on success.
int SetEndOfFile(FileHandle& handle);

// Puts the written data on the disk. Nonzero on success.
int FlushFileBuffers(FileHandle& handle);

// Closes the handle. Nonzero on success; the handle is invalid afterwards in every case.
int CloseHandle(FileHandle& handle);

// The names in one folder, in the order the filesystem gives them, "." and ".." included. A link to a folder is
// never opened, also when the path ends in "/".
class FolderListing
{
public:
    explicit FolderListing(const std::string& path);
    FolderListing(const FolderListing&) = delete;
    FolderListing& operator=(const FolderListing&) = delete;
    ~FolderListing();

    bool valid() const { return mDir != nullptr; }
    int error() const { return mError; }
    // The next name; false at the end or on a failure (error() then tells which).
    bool Next(std::string& name);

private:
    void* mDir = nullptr;
    int mError = 0;
};

// Test seam: the call every WriteFile goes through (pwrite until replaced; null puts it back), so that a test can
// make a file answer as a locked file or a failing disk would. Returns the one it replaces.
using PwriteFunction = ssize_t (*)(int fd, const void* data, size_t length, off_t offset);
PwriteFunction SetPwriteForTesting(PwriteFunction function);

// Test seam: the call every FlushFileBuffers goes through (fdatasync until replaced; null puts it back), so that a
// test can count the flushes of a file. Returns the one it replaces.
using FlushFunction = int (*)(int fd);
FlushFunction SetFlushForTesting(FlushFunction function);

// Puts the entries of the open folder `fd` on the disk (fsync). 0 on success, as fsync answers.
int SyncFolder(int fd);
// Puts everything written to the filesystem that holds the open object `fd` on the disk (syncfs). 0 on success.
int SyncFilesystem(int fd);

// Test seam: the calls SyncFolder and SyncFilesystem go through (fsync and syncfs until replaced; null puts them
// back), so that a test can see which folder, or which filesystem, was put on the disk when. Each returns the one
// it replaces.
using SyncFunction = int (*)(int fd);
SyncFunction SetFolderSyncForTesting(SyncFunction function);
SyncFunction SetFilesystemSyncForTesting(SyncFunction function);

// The folder that holds a path ("." for a bare name).
std::string ParentFolder(const std::string& path);

} // namespace platform
