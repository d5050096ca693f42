// Helpers the tests share. Everything a test creates lives in a temporary folder of its own; filesystems are
// mounted by the test and unmounted on every way out of it.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <sys/types.h>

namespace testsupport {

// A fresh folder under $TMPDIR (or /tmp), removed with everything in it at the end, links not followed.
class TempDir
{
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return mPath; }
    std::string operator/(const std::string& name) const { return mPath + "/" + name; }

private:
    std::string mPath;
};

// Points every location the program uses (the hive, HOME, the XDG folders, the drive table) into a fresh
// temporary folder for the life of the object, and puts the old values back afterwards. The drive table is left
// unset unless `drives` is given.
class IsolatedEnvironment
{
public:
    explicit IsolatedEnvironment(const std::string& drives = "");
    ~IsolatedEnvironment();
    IsolatedEnvironment(const IsolatedEnvironment&) = delete;
    IsolatedEnvironment& operator=(const IsolatedEnvironment&) = delete;

    const std::string& root() const { return mDir.path(); }
    std::string hive() const { return mDir / "config/tarnwick/registry.sqlite3"; }
    std::string operator/(const std::string& name) const { return mDir / name; }

private:
    TempDir mDir;
    std::vector<std::pair<std::string, std::string>> mSaved; // name, old value ("\x01" when it was unset)
};

// A filesystem mounted on a folder of its own for the life of the object. Mounting needs root (or the right to
// mount); where it is refused, ok() is false and reason() says why, so the test can skip with that message.
class MountedFs
{
public:
    // A tmpfs of the given size.
    static MountedFs Tmpfs(uint64_t bytes);
    // An image file of the given size formatted with `mkfs` (for example "mkfs.ext4 -q -F") and loop-mounted.
    static MountedFs LoopImage(const std::string& mkfs, uint64_t bytes, const std::string& options = "");
    // The same mounted by a FUSE driver run in the foreground (for example {"fusefat", "-f", "-o", "rw+"}), which is
    // given the image (with `blockDevice`, a loop device of it) and the mount point after `driver`; unmounting waits
    // until the driver has ended.
    static MountedFs FuseImage(const std::string& mkfs, uint64_t bytes, const std::vector<std::string>& driver,
                               bool blockDevice = false);

    MountedFs(MountedFs&& other) noexcept;
    MountedFs& operator=(MountedFs&&) = delete;
    MountedFs(const MountedFs&) = delete;
    ~MountedFs();

    bool ok() const { return mMounted; }
    const std::string& reason() const { return mReason; }
    const std::string& path() const { return mMountPoint; }
    const std::string& image() const { return mImage; }
    std::string operator/(const std::string& name) const { return mMountPoint + "/" + name; }
    // Unmounts now (the image stays, for reading it raw). True when it was mounted and is no more.
    bool Unmount();

private:
    MountedFs() = default;
    void ReleaseDevice();
    std::string mRoot; // the temporary folder that holds the mount point and the image
    std::string mMountPoint;
    std::string mImage;
    std::string mReason;
    bool mMounted = false;
    pid_t mDriver = -1;  // the FUSE driver's process
    std::string mDevice; // the loop device given to it
};

// Runs `body` in a child process that lacks the capabilities which let root pass permission checks
// (CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER), and returns its exit code (0 to 255), or -1 when the child
// could not run or died.
int RunWithoutDacCapabilities(const std::function<int()>& body);
// The same without any chosen capabilities (CAP_SYS_ADMIN, ...).
int RunWithoutCapabilities(const std::vector<int>& capabilities, const std::function<int()>& body);

struct ProgramResult
{
    int exitCode = -1; // -1 when it could not start or was killed
    std::string out;
    std::string err;
};

// A pwrite for platform::SetPwriteForTesting that finds the filesystem full (ENOSPC) once, after the bytes
// RoomBeforeFull last gave have gone through it, and then writes on.
ssize_t PwriteFullOnce(int fd, const void* data, size_t length, off_t offset);
void RoomBeforeFull(int64_t bytes);
// A pwrite for platform::SetPwriteForTesting of a filesystem with the room RoomLeft last gave for new bytes (those
// past a file's end; overwriting in place takes none), that takes a write whole or not at all: one that needs more
// room than is left writes nothing and finds the filesystem full.
ssize_t PwriteWithinRoom(int fd, const void* data, size_t length, off_t offset);
void RoomLeft(int64_t bytes);

// While it lives, the clock that long work measures its yields and its pace by stands still until the test moves
// it on, so that how long work takes is the test's to say, however fast or busy the machine is.
class ManualClock
{
public:
    ManualClock();
    ~ManualClock();
    ManualClock(const ManualClock&) = delete;
    ManualClock& operator=(const ManualClock&) = delete;

    static void Advance(std::chrono::nanoseconds time);
};

// While it lives, the clock above moves on only as every write through platform::WriteFile would take on a disk of
// this pace: work yields, and tells its pace, alike on any machine.
class PacedDisk
{
public:
    explicit PacedDisk(int64_t bytesPerSecond);
    ~PacedDisk();
    PacedDisk(const PacedDisk&) = delete;
    PacedDisk& operator=(const PacedDisk&) = delete;

private:
    ManualClock mClock;
};

// Runs a program with these arguments (no shell) and the environment of the test plus `extraEnvironment`
// ("NAME=value" entries), and collects what it printed.
ProgramResult RunProgram(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnvironment = {});

// Small file helpers.
void WriteFile(const std::string& path, const std::string& contents);
// A file of `size` bytes made of `marker` over and over, put on the disk before the test goes on.
void WriteMarkedFile(const std::string& path, const std::string& marker, size_t size = 256u << 10);
std::string ReadFile(const std::string& path);
bool Exists(const std::string& path); // lstat: a dangling link exists
// Writes out the one filesystem that holds `path` (syncfs), so that a test never waits on the other filesystems of
// the machine, as sync() would.
void SyncFilesystemOf(const std::string& path);
// Runs a command line through /bin/sh with the test's own fixed text (never outside input); its exit status.
int System(const std::string& command);

} // namespace testsupport
