#include "FolderWalk.h"

#include "Paths.h"

#include <cerrno>
#include <climits>
#include <cstdio>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

// The handle of a file just opened as `fd` (the open's errno when it failed), kept only when `refusal` finds nothing
// wrong with what fstat tells of it; otherwise it is closed and the error is the refusal's answer.
template <typename Refusal>
FileHandle KeptIf(int fd, Refusal refusal)
{
    FileHandle handle(fd);
    if (fd < 0) {
        handle.lastError = errno;
        return handle;
    }
    struct stat st = {};
    const int err = ::fstat(fd, &st) != 0 ? errno : refusal(st);
    if (err != 0) {
        FileHandle refused; // `handle` closes the file
        refused.lastError = err;
        return refused;
    }
    return handle;
}

// Reads the names of the open folder `fd`, "." and ".." left out, handing each to `each` until it answers false.
// The folder is read through a handle of its own, so that its reading position is not shared with `fd`. False on
// a failure, with errno in `err`.
bool EachName(int fd, int& err, const std::function<bool(const std::string&)>& each)
{
    err = 0;
    const int own = ::openat(fd, ".", kFolderFlags);
    if (own < 0) {
        err = errno;
        return false;
    }
    DIR* dir = ::fdopendir(own);
    if (dir == nullptr) {
        err = errno;
        ::close(own);
        return false;
    }
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(dir);
        if (entry == nullptr) {
            err = errno;
            break;
        }
        const std::string name = entry->d_name;
        if (name != "." && name != ".." && !each(name))
            break;
    }
    ::closedir(dir);
    return err == 0;
}

std::function<void(const FolderHandle&, const std::string&)>& OpenHook()
{
    static std::function<void(const FolderHandle&, const std::string&)> hook;
    return hook;
}

// A folder that cannot be read may still be gone through and have entries removed: it is then held without the
// right to list it.
int OpenFolderAt(int dirFd, const char* name, int extraFlags)
{
    int fd = ::openat(dirFd, name, kFolderFlags | extraFlags);
    if (fd < 0 && errno == EACCES)
        fd = ::openat(dirFd, name, O_PATH | O_DIRECTORY | O_CLOEXEC | extraFlags);
    return fd;
}

// The path split into its names; "dir/" and "dir" are the same. `absolute` tells whether it starts at "/".
std::vector<std::string> SplitPath(const std::string& path, bool& absolute)
{
    absolute = !path.empty() && path[0] == '/';
    std::vector<std::string> parts;
    size_t start = 0;
    while (start < path.size()) {
        size_t slash = path.find('/', start);
        if (slash == std::string::npos)
            slash = path.size();
        if (slash > start)
            parts.push_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    return parts;
}

// Goes down the first `count` names as the system would resolve the path, links included (they are the user's own
// choice), and opens the last of them, as a real folder unless `followLast`. Only needed for paths the system cannot
// take in one piece.
int OpenByNames(const std::vector<std::string>& parts, bool absolute, size_t count, bool followLast)
{
    int fd = ::open(absolute ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    for (size_t i = 0; fd >= 0 && i < count; ++i) {
        const bool last = i + 1 == count;
        const int next = last ? OpenFolderAt(fd, parts[i].c_str(), followLast ? 0 : O_NOFOLLOW)
                              : ::openat(fd, parts[i].c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        const int err = errno;
        ::close(fd);
        fd = next;
        errno = err;
    }
    if (fd >= 0 && count == 0) {
        // The root or the working folder itself.
        const int readable = OpenFolderAt(AT_FDCWD, absolute ? "/" : ".", 0);
        ::close(fd);
        fd = readable;
    }
    return fd;
}

} // namespace

bool FileIdentity::Admits(const FileInfo& info) const
{
    return !Known() || (info.device == device && info.inode == inode);
}

FileIdentity IdentityOf(const FileInfo& info)
{
    return FileIdentity{info.device, info.inode};
}

FolderHandle::FolderHandle(FolderHandle&& other) noexcept
    : mFd(other.mFd), mError(other.mError), mPath(std::move(other.mPath)), mIdentity(other.mIdentity)
{
    other.mFd = -1;
    other.mIdentity = {};
}

FolderHandle& FolderHandle::operator=(FolderHandle&& other) noexcept
{
    if (this != &other) {
        if (mFd >= 0)
            ::close(mFd);
        mFd = other.mFd;
        mError = other.mError;
        mPath = std::move(other.mPath);
        mIdentity = other.mIdentity;
        other.mFd = -1;
        other.mIdentity = {};
    }
    return *this;
}

FolderHandle::~FolderHandle()
{
    if (mFd >= 0)
        ::close(mFd);
}

FolderHandle FolderHandle::Failed(int err, std::string path)
{
    FolderHandle handle;
    handle.mError = err;
    handle.mPath = std::move(path);
    return handle;
}

FolderHandle FolderHandle::OpenChosen(const std::string& path, const FileIdentity& expected)
{
    bool absolute = false;
    const std::vector<std::string> parts = SplitPath(path, absolute);
    if (parts.empty() && !absolute && path.empty())
        return Failed(ENOENT, path);
    int fd = -1;
    if (path.size() < PATH_MAX) {
        // "dir/" would follow a link named dir: the text is handed over without its trailing slashes.
        fd = OpenFolderAt(AT_FDCWD, WithoutTrailingSlashes(path).c_str(), O_NOFOLLOW);
    } else {
        fd = OpenByNames(parts, absolute, parts.size(), false);
    }
    if (fd < 0)
        return Failed(errno, path);
    FolderHandle handle(fd, path);
    if (expected.Known() && !expected.Admits(handle.Stat()))
        return Failed(ESTALE, path);
    return handle;
}

FolderHandle FolderHandle::OpenParentOf(const std::string& path, std::string& name, const FileIdentity& expected)
{
    bool absolute = false;
    const std::vector<std::string> parts = SplitPath(path, absolute);
    name.clear();
    if (parts.empty())
        return Failed(absolute ? EBUSY : ENOENT, path); // "/" has no folder above it
    name = parts.back();
    std::string parent;
    const size_t slash = path.find_last_not_of('/');
    const size_t cut = path.rfind('/', slash);
    if (cut == std::string::npos)
        parent = ".";
    else if (cut == 0)
        parent = "/";
    else
        parent = path.substr(0, cut);
    int fd = -1;
    if (parent.size() < PATH_MAX) {
        // The folder above is reached as the user named it: a link there is the user's own choice.
        fd = OpenFolderAt(AT_FDCWD, parent.c_str(), 0);
    } else {
        fd = OpenByNames(parts, absolute, parts.size() - 1, true);
    }
    if (fd < 0)
        return Failed(errno, parent);
    FolderHandle handle(fd, parent);
    if (expected.Known() && !expected.Admits(handle.Stat()))
        return Failed(ESTALE, parent);
    return handle;
}

FileIdentity FolderHandle::Identity() const
{
    if (!mIdentity.Known() && mFd >= 0)
        mIdentity = IdentityOf(Stat());
    return mIdentity;
}

FileInfo FolderHandle::Stat() const
{
    struct stat st = {};
    if (::fstat(mFd, &st) != 0)
        return FailedFileInfo(errno);
    return FileInfoOf(st);
}

FileInfo FolderHandle::Stat(const std::string& name) const
{
    struct stat st = {};
    if (::fstatat(mFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return FailedFileInfo(errno);
    return FileInfoOf(st);
}

FileHandle FolderHandle::Hold(const std::string& name) const
{
    FileHandle held(::openat(mFd, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    if (!held.valid())
        held.lastError = errno;
    return held;
}

FileInfo FolderHandle::HeldStat(const FileHandle& held)
{
    struct stat st = {};
    if (::fstat(held.fd(), &st) != 0)
        return FailedFileInfo(errno);
    return FileInfoOf(st);
}

FolderHandle FolderHandle::OpenFolder(const std::string& name, const FileIdentity& listed) const
{
    if (OpenHook()) {
        const auto hook = OpenHook(); // the hook may remove itself
        hook(*this, name);
    }
    const int fd = OpenFolderAt(mFd, name.c_str(), O_NOFOLLOW);
    if (fd < 0) {
        // A link now stands where the folder was.
        return Failed(errno == ENOTDIR ? ELOOP : errno, PathOf(name));
    }
    FolderHandle handle(fd, PathOf(name));
    if (listed.Known() && !listed.Admits(handle.Stat()))
        return Failed(ESTALE, PathOf(name));
    return handle;
}

bool FolderHandle::Names(std::vector<std::string>& names, int& err, const std::function<void()>& perName) const
{
    return EachName(mFd, err, [&](const std::string& name) {
        names.push_back(name);
        if (perName)
            perName();
        return true;
    });
}

bool FolderHandle::HoldsAnything(int& err) const
{
    bool found = false;
    EachName(mFd, err, [&](const std::string&) {
        found = true;
        return false;
    });
    return found;
}

FileHandle FolderHandle::OpenFile(const std::string& name, const FileInfo& seen) const
{
    if (seen.kind != FileKind::Regular) {
        // Checked before opening: a FIFO would block the open, a device would be written to.
        FileHandle refused;
        refused.lastError = EINVAL;
        return refused;
    }
    return KeptIf(::openat(mFd, name.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY),
                  [&seen](const struct stat& st) {
                      if (!S_ISREG(st.st_mode) || st.st_dev != seen.device || st.st_ino != seen.inode)
                          return ESTALE;
                      // A name made since the look-up shares the blocks: the file is never written then.
                      return st.st_nlink > 1 ? EMLINK : 0;
                  });
}

FileHandle FolderHandle::CreateFile(const std::string& name, bool exclusive) const
{
    // A FIFO with a reader or a device opens like a file.
    const int create = exclusive ? O_CREAT | O_EXCL : O_CREAT | O_TRUNC;
    return KeptIf(::openat(mFd, name.c_str(), O_WRONLY | create | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0600),
                  [](const struct stat& st) { return S_ISREG(st.st_mode) ? 0 : EINVAL; });
}

namespace {

// Adds owner read and write to the object open as `fd`, which may be a handle without the right to read it (an
// O_PATH one, changed through its entry in /proc, which names the very object and never a link). A link is left.
int AllowOwnerWriteOf(int fd, const FileIdentity& expected)
{
    struct stat st = {};
    if (::fstat(fd, &st) != 0)
        return 0;
    if (!expected.Admits(FileInfoOf(st))) {
        errno = ESTALE;
        return 0;
    }
    if (S_ISLNK(st.st_mode))
        return 1;
    const mode_t wanted = (st.st_mode & 07777) | S_IRUSR | S_IWUSR;
    if (wanted == (st.st_mode & 07777))
        return 1;
    if (::fchmod(fd, wanted) == 0)
        return 1;
    if (errno != EBADF)
        return 0;
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    return ::chmod(self.c_str(), wanted) == 0 ? 1 : 0;
}

} // namespace

int FolderHandle::AllowOwnerWrite(const std::string& name, const FileIdentity& expected) const
{
    const int fd = ::openat(mFd, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return 0;
    const int result = AllowOwnerWriteOf(fd, expected);
    const int err = errno;
    ::close(fd);
    errno = err;
    return result;
}

int FolderHandle::AllowOwnerWrite() const
{
    return AllowOwnerWriteOf(mFd, {});
}

int FolderHandle::Delete(const std::string& name, bool sync) const
{
    if (::unlinkat(mFd, name.c_str(), 0) != 0)
        return 0;
    if (sync)
        Sync();
    return 1;
}

int FolderHandle::RemoveFolder(const std::string& name, bool sync) const
{
    if (::unlinkat(mFd, name.c_str(), AT_REMOVEDIR) != 0)
        return 0;
    if (sync)
        Sync();
    return 1;
}

namespace {

RenameFunction gRename = &::renameat2;

} // namespace

RenameFunction SetRenameForTesting(RenameFunction function)
{
    const RenameFunction previous = gRename;
    gRename = function != nullptr ? function : &::renameat2;
    return previous;
}

int FolderHandle::RenameNoReplace(const std::string& from, const std::string& to, bool sync) const
{
    if (gRename(mFd, from.c_str(), mFd, to.c_str(), RENAME_NOREPLACE) != 0) {
        // Filesystems that cannot promise it (FUSE drivers such as those of FAT drives, NFS) refuse the flag. Their
        // entry is renamed only where no entry has the name: the names given here are random, and a program that
        // makes the very name between the look and the rename is all that could lose an entry.
        if (errno != EINVAL)
            return 0;
        struct stat st = {};
        if (::fstatat(mFd, to.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
            errno = EEXIST;
            return 0;
        }
        if (errno != ENOENT || ::renameat(mFd, from.c_str(), mFd, to.c_str()) != 0)
            return 0;
    }
    if (sync)
        Sync();
    return 1;
}

int FolderHandle::CreateNew(const std::string& name, FileIdentity* made) const
{
    const int fd = ::openat(mFd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return 0;
    struct stat st = {};
    if (made != nullptr && ::fstat(fd, &st) == 0)
        *made = FileIdentity{st.st_dev, st.st_ino};
    ::close(fd);
    return 1;
}

int FolderHandle::CreateFolder(const std::string& name) const
{
    return ::mkdirat(mFd, name.c_str(), 0700) == 0 ? 1 : 0;
}

namespace {

// Calls sync (a folder's or its filesystem's) on the folder's descriptor. A folder held without the right to read
// it is synced through a handle of its own, where one can be had. errno is left as it was. True when it synced.
bool SyncThrough(int folderFd, int (*sync)(int))
{
    const int err = errno;
    bool synced = sync(folderFd) == 0;
    if (!synced && errno == EBADF) {
        const int fd = ::openat(folderFd, ".", kFolderFlags);
        if (fd >= 0) {
            synced = sync(fd) == 0;
            ::close(fd);
        }
    }
    errno = err;
    return synced;
}

} // namespace

void FolderHandle::Sync() const
{
    (void)SyncThrough(mFd, &SyncFolder);
}

FolderHandle FolderHandle::Duplicate() const
{
    const int fd = ::fcntl(mFd, F_DUPFD_CLOEXEC, 0);
    if (fd < 0)
        return Failed(errno, mPath);
    return FolderHandle(fd, mPath);
}

bool FolderHandle::SyncFilesystem() const
{
    return SyncThrough(mFd, &platform::SyncFilesystem);
}

namespace {

constexpr decltype(statfs::f_type) kXfsMagic = 0x58465342;

// The filesystem's magic number; 0 when it cannot be told.
decltype(statfs::f_type) FilesystemOf(int fd)
{
    struct statfs fs = {};
    return ::fstatfs(fd, &fs) == 0 ? fs.f_type : 0;
}

bool LiesOnXfs(int fd)
{
    return FilesystemOf(fd) == kXfsMagic;
}

} // namespace

FolderHandle::RemovedNames FolderHandle::RemovedNamesKept() const
{
    // FAT drives through a FUSE driver are not among them: the filesystem's type names only FUSE, and some of those
    // drivers tell nothing more of themselves.
    constexpr decltype(statfs::f_type) kFatMagic = 0x4d44, kExfatMagic = 0x2011bab0;
    switch (FilesystemOf(mFd)) {
    case kXfsMagic:
        return RemovedNames::InLargestFreeSpace;
    case kFatMagic:
    case kExfatMagic:
        return RemovedNames::InFirstFreeSlots;
    default:
        return RemovedNames::Wiped;
    }
}

bool FolderHandle::KeepsFreeBlocksBack() const
{
    return LiesOnXfs(mFd);
}

std::string FolderHandle::PathOf(const std::string& name) const
{
    if (mPath.empty() || mPath == ".")
        return name;
    return JoinPath(mPath, name);
}

void SetFolderOpenHook(std::function<void(const FolderHandle& parent, const std::string& name)> hook)
{
    OpenHook() = std::move(hook);
}

} // namespace platform
