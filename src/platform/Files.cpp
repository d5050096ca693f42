/*
 * Looks at filesystem objects without following a link at the end of the path, and overwrites
 * files through handles that keep their own write position. The FileInfo from LStatA can be given
 * to CreateFileA, which opens through the parent folder's handle. WriteFile then writes at the
 * handle's position, SetFilePointer moves it for another pass, and FlushFileBuffers comes before
 * CloseHandle when the data must be durable. Failures are left as an errno in the handle, FileInfo
 * or listing. Writes, flushes and syncs go through process-wide pointers that tests can replace.
 */
#include "Files.h"

#include "FolderWalk.h"
#include "Paths.h"

#include <cerrno>
#include <chrono>
#include <thread>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace platform {

namespace {

// Writes at least this long start their own writeback; smaller ones are left to the flush.
constexpr size_t kEarlyWritebackBytes = size_t{256} << 10;

// A regular file opened without blocking answers EAGAIN while another program's lease or lock keeps it; it is asked
// again this often, a moment apart, and then the write fails (about half a second in all).
constexpr int kAgainRetries = 50;
constexpr auto kAgainPause = std::chrono::milliseconds(10);

// A replacement holds for the whole process until another is set, so a test hands back the pointer
// its setter returned.
PwriteFunction gPwrite = &::pwrite;
FlushFunction gFlush = &::fdatasync;
SyncFunction gFolderSync = &::fsync;
SyncFunction gFilesystemSync = &::syncfs;

} // namespace

FileInfo FileInfoOf(const struct stat& st)
{
    FileInfo info;
    info.kind = S_ISREG(st.st_mode)   ? FileKind::Regular
                : S_ISDIR(st.st_mode) ? FileKind::Directory
                : S_ISLNK(st.st_mode) ? FileKind::Symlink
                                      : FileKind::Special;
    info.length = st.st_size;
    info.modified = st.st_mtim.tv_sec;
    info.device = st.st_dev;
    info.inode = st.st_ino;
    info.links = st.st_nlink;
    info.owner = st.st_uid;
    // The mask drops the file type and keeps the permission, setuid, setgid and sticky bits:
    // 0100644 becomes 0644.
    info.mode = static_cast<uint32_t>(st.st_mode & 07777);
    return info;
}

FileInfo FailedFileInfo(int err)
{
    FileInfo info;
    info.error = err;
    // ENOTDIR counts as missing because nothing can lie below something that is no folder. Any
    // other errno, such as EACCES, leaves open whether the object exists.
    info.kind = (err == ENOENT || err == ENOTDIR) ? FileKind::Missing : FileKind::Refused;
    return info;
}

FileInfo LStatA(const std::string& path)
{
    struct stat st = {};
    // With a slash left at the end, lstat would follow a link to a folder and describe the folder
    // instead.
    if (::lstat(WithoutTrailingSlashes(path).c_str(), &st) == 0)
        return FileInfoOf(st);
    if (errno == ENAMETOOLONG) {
        std::string name;
        const FolderHandle folder = FolderHandle::OpenParentOf(path, name);
        if (folder.valid())
            return folder.Stat(name);
        // Hands the folder's error to the common return below, which reads errno.
        errno = folder.error();
    }
    return FailedFileInfo(errno);
}

bool MaySetFileAttributesA(const std::string& path)
{
    const std::string object = WithoutTrailingSlashes(path);
    struct statx st = {};
    if (::statx(AT_FDCWD, object.c_str(), AT_SYMLINK_NOFOLLOW, STATX_TYPE | STATX_UID, &st) != 0)
        return false;
    // Answered before the tests below, which therefore never decide for a link; statvfs would
    // follow it to its target's filesystem.
    if (S_ISLNK(st.stx_mode))
        return true;
    const uint64_t locked = STATX_ATTR_IMMUTABLE | STATX_ATTR_APPEND;
    // The mask tells which attributes the filesystem reports at all; one it does not report counts
    // as not set.
    if ((st.stx_attributes_mask & st.stx_attributes & locked) != 0)
        return false;
    struct statvfs fs = {};
    if (::statvfs(object.c_str(), &fs) == 0 && (fs.f_flag & ST_RDONLY) != 0)
        return false;
    return st.stx_uid == ::geteuid() || ::geteuid() == 0;
}

// Taking the descriptor with release() leaves the source invalid, so only one of the two
// destructors closes it.
FileHandle::FileHandle(FileHandle&& other) noexcept
    : position(other.position), lastError(other.lastError), mFd(other.release())
{}

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept
{
    // Without this test, a handle moved onto itself would close its own descriptor and then keep
    // the dead number.
    if (this != &other) {
        if (mFd >= 0)
            ::close(mFd);
        position = other.position;
        lastError = other.lastError;
        mFd = other.release();
    }
    return *this;
}

FileHandle::~FileHandle()
{
    if (mFd >= 0)
        ::close(mFd);
}

// The caller owns the returned descriptor and must close it; the destructor no longer will.
int FileHandle::release()
{
    const int fd = mFd;
    mFd = -1;
    return fd;
}

namespace {

// Opens `path` through its folder's handle, as every other reach into a folder does.
template <typename Open>
FileHandle ThroughFolder(const std::string& path, Open open)
{
    std::string name;
    const FolderHandle folder = FolderHandle::OpenParentOf(path, name);
    if (!folder.valid()) {
        FileHandle failed;
        failed.lastError = folder.error();
        return failed;
    }
    return open(folder, name);
}

} // namespace

FileHandle CreateFileA(const std::string& path, const FileInfo& seen)
{
    return ThroughFolder(
        path, [&](const FolderHandle& folder, const std::string& name) { return folder.OpenFile(name, seen); });
}

FileHandle CreateNewFileA(const std::string& path)
{
    return ThroughFolder(path,
                         [](const FolderHandle& folder, const std::string& name) { return folder.CreateFile(name); });
}

int WriteFile(FileHandle& handle, const void* data, size_t length)
{
    const char* bytes = static_cast<const char*>(data);
    // The position moves on with each partial write, so the start is kept for the writeback range
    // at the end.
    const int64_t start = handle.position;
    size_t done = 0;
    // One budget for the whole call: a partial write that succeeds does not refill it.
    int againLeft = kAgainRetries;
    while (done < length) {
        const ssize_t n = gPwrite(handle.fd(), bytes + done, length - done, handle.position);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            // Past the page cache, a write that is not aligned is refused: it goes through the cache instead.
            if (errno == EINVAL && BypassesCache(handle)) {
                // Once O_DIRECT is cleared, the same bytes are tried again. A second EINVAL then
                // finds BypassesCache false and fails, so this cannot loop forever.
                const int flags = ::fcntl(handle.fd(), F_GETFL);
                if (flags >= 0 && ::fcntl(handle.fd(), F_SETFL, flags & ~O_DIRECT) == 0)
                    continue;
                // The fcntl calls may have changed errno; the caller is to see the write's own
                // error.
                errno = EINVAL;
            }
            if ((errno == EAGAIN || errno == EWOULDBLOCK) && againLeft-- > 0) {
                std::this_thread::sleep_for(kAgainPause);
                continue;
            }
            handle.lastError = errno;
            return 0;
        }
        // A write that takes no bytes would repeat endlessly, so it is reported as a full
        // filesystem.
        if (n == 0) {
            handle.lastError = ENOSPC;
            return 0;
        }
        // Of 1000 bytes with 600 taken, the next turn writes 400 from offset 600 of the data.
        // After a failure the position stays behind the bytes already written.
        done += static_cast<size_t>(n);
        handle.position += n;
    }
    // The disk starts on these bytes now, while the caller prepares the next ones; the flush at the end of a pass
    // then waits only for the tail. A hint only: a failure here shows again in the flush.
    if (length >= kEarlyWritebackBytes)
        ::sync_file_range(handle.fd(), start, static_cast<off_t>(length), SYNC_FILE_RANGE_WRITE);
    return 1;
}

bool BypassCache(FileHandle& handle)
{
    const int flags = ::fcntl(handle.fd(), F_GETFL);
    // The flag is read back, so true means that the descriptor really carries it.
    return flags >= 0 && ::fcntl(handle.fd(), F_SETFL, flags | O_DIRECT) == 0 && BypassesCache(handle);
}

bool BypassesCache(const FileHandle& handle)
{
    const int flags = handle.valid() ? ::fcntl(handle.fd(), F_GETFL) : -1;
    return flags >= 0 && (flags & O_DIRECT) != 0;
}

int64_t SetFilePointer(FileHandle& handle, int64_t position)
{
    if (!handle.valid() || position < 0) {
        handle.lastError = EINVAL;
        return -1;
    }
    // No system call is needed, since pwrite takes its offset from here. A position past the end
    // of the file is accepted.
    handle.position = position;
    return position;
}

int SetEndOfFile(FileHandle& handle)
{
    // Works both ways: with the position at 4096, a file of 10000 bytes is cut to 4096, and one of
    // 100 grows to 4096 with zeros.
    if (::ftruncate(handle.fd(), handle.position) != 0) {
        handle.lastError = errno;
        return 0;
    }
    return 1;
}

int FlushFileBuffers(FileHandle& handle)
{
    // Data and the metadata needed to read it back (the length): the pass is on the disk when this returns.
    if (gFlush(handle.fd()) != 0) {
        handle.lastError = errno;
        return 0;
    }
    return 1;
}

int CloseHandle(FileHandle& handle)
{
    // Released before the close, so that the destructor cannot close the same number again after
    // another open has reused it.
    const int fd = handle.release();
    if (fd < 0)
        return 0;
    // On Linux the descriptor is gone even when close answers EINTR, so that counts as closed and
    // must not be retried.
    if (::close(fd) != 0 && errno != EINTR) {
        handle.lastError = errno;
        return 0;
    }
    return 1;
}

PwriteFunction SetPwriteForTesting(PwriteFunction function)
{
    const PwriteFunction previous = gPwrite;
    gPwrite = function != nullptr ? function : &::pwrite;
    return previous;
}

FlushFunction SetFlushForTesting(FlushFunction function)
{
    const FlushFunction previous = gFlush;
    gFlush = function != nullptr ? function : &::fdatasync;
    return previous;
}

int SyncFolder(int fd)
{
    return gFolderSync(fd);
}

int SyncFilesystem(int fd)
{
    return gFilesystemSync(fd);
}

SyncFunction SetFolderSyncForTesting(SyncFunction function)
{
    const SyncFunction previous = gFolderSync;
    gFolderSync = function != nullptr ? function : &::fsync;
    return previous;
}

SyncFunction SetFilesystemSyncForTesting(SyncFunction function)
{
    const SyncFunction previous = gFilesystemSync;
    gFilesystemSync = function != nullptr ? function : &::syncfs;
    return previous;
}

// Works on the text alone: "/a/b" gives "/a", "/a" gives "/", and a slash at the end counts as a
// separator, so "/a/b/" gives "/a/b".
std::string ParentFolder(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

FolderListing::FolderListing(const std::string& path)
{
    // O_NOFOLLOW: a link to a folder is never entered.
    const int fd = ::open(WithoutTrailingSlashes(path).c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        mError = errno;
        return;
    }
    DIR* dir = ::fdopendir(fd);
    if (dir == nullptr) {
        // Saved before the close, which may change errno. The descriptor is still ours here; after
        // a successful fdopendir, closedir closes it.
        mError = errno;
        ::close(fd);
        return;
    }
    mDir = dir;
}

FolderListing::~FolderListing()
{
    if (mDir != nullptr)
        ::closedir(static_cast<DIR*>(mDir));
}

bool FolderListing::Next(std::string& name)
{
    if (mDir == nullptr)
        return false;
    // readdir answers null both at the end and on a failure, and sets errno only on a failure.
    // Cleared first, it leaves error() at 0 for a plain end.
    errno = 0;
    const dirent* entry = ::readdir(static_cast<DIR*>(mDir));
    if (entry == nullptr) {
        mError = errno;
        return false;
    }
    name = entry->d_name;
    return true;
}

} // namespace platform
