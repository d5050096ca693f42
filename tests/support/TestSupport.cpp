/*
 * Gives tests throwaway folders, environments and filesystems, and ways to make writes fail or
 * take time. Objects undo their work in their destructors: variables are put back, mounts
 * released, folders deleted. Failures to mount are kept as a reason in the returned object, while
 * file helpers throw. The simulated disks and the clock keep their state in globals, since the
 * write hooks have a fixed signature like pwrite's, so each can serve one test at a time.
 */
#include "TestSupport.h"

#include "platform/Files.h"
#include "platform/Registry.h"
#include "platform/Yield.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>
#include <stdexcept>

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

namespace {

std::string MakeTempFolder()
{
    const char* base = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset. mkdtemp replaces the X's in this string in place, so it
    // then holds the real path.
    std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/tarnwick-test-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed: " + std::string(std::strerror(errno)));
    return pattern;
}

// The immutable and append-only flags are cleared first, because rm fails on such files even as
// root. --one-file-system keeps rm out of anything still mounted below. The path is put between
// single quotes, so it must not contain one.
void RemoveTree(const std::string& path)
{
    // rm never follows links; -f tolerates what is already gone. The path is our own temporary folder.
    const std::string command = "chattr -R -i '" + path + "' >/dev/null 2>&1; rm -rf --one-file-system '" + path + "'";
    (void)System(command);
}

} // namespace

TempDir::TempDir() : mPath(MakeTempFolder()) {}

TempDir::~TempDir()
{
    RemoveTree(mPath);
}

namespace {
// Stands for "was not set" among the saved values, so that an empty variable is restored as empty.
const char* const kUnset = "\x01";
}

IsolatedEnvironment::IsolatedEnvironment(const std::string& drives)
{
    const std::string root = mDir.path();
    // Parents come before children, since mkdir makes one level at a time.
    for (const char* sub : {"/home", "/config", "/config/tarnwick", "/data", "/cache", "/runtime"})
        ::mkdir((root + sub).c_str(), 0700);
    const std::vector<std::pair<std::string, std::string>> values = {
        {"HOME", root + "/home"},
        {"XDG_CONFIG_HOME", root + "/config"},
        {"XDG_DATA_HOME", root + "/data"},
        {"XDG_CACHE_HOME", root + "/cache"},
        {"XDG_RUNTIME_DIR", root + "/runtime"},
        {"TARNWICK_REGISTRY", root + "/config/tarnwick/registry.sqlite3"},
        {"TARNWICK_DRIVES", drives},
    };
    for (const auto& [name, value] : values) {
        const char* old = std::getenv(name.c_str());
        mSaved.emplace_back(name, old != nullptr ? old : kUnset);
        // An empty list of drives means the variable is absent, not set to an empty string.
        if (name == "TARNWICK_DRIVES" && value.empty())
            ::unsetenv(name.c_str());
        else
            ::setenv(name.c_str(), value.c_str(), 1);
    }
}

IsolatedEnvironment::~IsolatedEnvironment()
{
    // The process keeps its hive open; the next environment's calls open its own.
    platform::CloseRegistryHive();
    for (const auto& [name, value] : mSaved) {
        if (value == kUnset)
            ::unsetenv(name.c_str());
        else
            ::setenv(name.c_str(), value.c_str(), 1);
    }
}

// On failure the object comes back unmounted with a reason, and its destructor still removes the
// folder.
MountedFs MountedFs::Tmpfs(uint64_t bytes)
{
    MountedFs fs;
    fs.mRoot = MakeTempFolder();
    fs.mMountPoint = fs.mRoot + "/mnt";
    ::mkdir(fs.mMountPoint.c_str(), 0755);
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
    if (::mount("tarnwick-test", fs.mMountPoint.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
        fs.mReason = "cannot mount a tmpfs here (" + std::string(std::strerror(errno)) + "); run the tests as root";
        return fs;
    }
    fs.mMounted = true;
    return fs;
}

// mkfs goes into the shell command as it stands, so it may carry options; the image path follows
// as its last argument.
MountedFs MountedFs::LoopImage(const std::string& mkfs, uint64_t bytes, const std::string& options)
{
    MountedFs fs;
    fs.mRoot = MakeTempFolder();
    fs.mMountPoint = fs.mRoot + "/mnt";
    fs.mImage = fs.mRoot + "/image";
    ::mkdir(fs.mMountPoint.c_str(), 0755);
    if (System("truncate -s " + std::to_string(bytes) + " '" + fs.mImage + "'") != 0 ||
        System(mkfs + " '" + fs.mImage + "' >/dev/null 2>&1") != 0) {
        fs.mReason = "cannot make the image with '" + mkfs + "'";
        return fs;
    }
    // With "loop", mount picks the device itself and the kernel frees it after the unmount.
    // mDevice therefore stays empty, and Unmount has to wait for the image to be let go.
    const std::string mountOptions = options.empty() ? "loop" : "loop," + options;
    if (System("mount -o " + mountOptions + " '" + fs.mImage + "' '" + fs.mMountPoint + "' 2>/dev/null") != 0) {
        fs.mReason = "cannot loop-mount an image here (no loop devices, or not root)";
        return fs;
    }
    fs.mMounted = true;
    return fs;
}

// Starts the driver as a child process and waits for its mount to appear. The driver must stay in
// the foreground: ending before the mount shows counts as failure, and Unmount waits for this very
// process.
MountedFs MountedFs::FuseImage(const std::string& mkfs, uint64_t bytes, const std::vector<std::string>& driver,
                               bool blockDevice)
{
    MountedFs fs;
    fs.mRoot = MakeTempFolder();
    fs.mMountPoint = fs.mRoot + "/mnt";
    fs.mImage = fs.mRoot + "/image";
    ::mkdir(fs.mMountPoint.c_str(), 0755);
    if (::access("/dev/fuse", R_OK | W_OK) != 0 || System("command -v " + driver.front() + " >/dev/null") != 0) {
        fs.mReason = "cannot mount through FUSE here (no /dev/fuse, or " + driver.front() + " is not installed)";
        return fs;
    }
    if (System("truncate -s " + std::to_string(bytes) + " '" + fs.mImage + "'") != 0 ||
        System(mkfs + " '" + fs.mImage + "' >/dev/null 2>&1") != 0) {
        fs.mReason = "cannot make the image with '" + mkfs + "'";
        return fs;
    }
    std::vector<std::string> arguments = driver;
    if (blockDevice) {
        const std::string losetup = ::access("/usr/sbin/losetup", X_OK) == 0 ? "/usr/sbin/losetup" : "/sbin/losetup";
        const ProgramResult device = RunProgram({losetup, "-f", "--show", fs.mImage});
        // losetup prints the device and a newline: "/dev/loop3\n" becomes "/dev/loop3".
        fs.mDevice = device.out.substr(0, device.out.find('\n'));
        if (device.exitCode != 0 || fs.mDevice.empty()) {
            // Cleared so that ReleaseDevice does not try to detach whatever was printed.
            fs.mDevice.clear();
            fs.mReason = "cannot give the image a loop device here (no loop devices, or not root)";
            return fs;
        }
    }
    arguments.push_back(blockDevice ? fs.mDevice : fs.mImage);
    arguments.push_back(fs.mMountPoint);
    // The pointers lead into the strings of `arguments`, which must not change from here until the
    // exec.
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    struct stat root = {};
    ::stat(fs.mRoot.c_str(), &root);
    // If fork fails, mDriver is -1, the loop below is skipped and the reason is set.
    fs.mDriver = ::fork();
    if (fs.mDriver == 0) {
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, STDOUT_FILENO);
        ::dup2(null, STDERR_FILENO);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    // Mounted once the mount point lies on another device; a driver that ends first could not mount.
    for (int k = 0; k < 3000 && fs.mDriver > 0; ++k) {
        // One look every 10 ms, 3000 at most, so about 30 seconds. A driver still running after
        // that is ended by the destructor.
        struct stat point = {};
        if (::stat(fs.mMountPoint.c_str(), &point) == 0 && point.st_dev != root.st_dev) {
            fs.mMounted = true;
            return fs;
        }
        // The child has been reaped here, so its id must be forgotten: the system may reuse it,
        // and the destructor would signal a stranger.
        if (::waitpid(fs.mDriver, nullptr, WNOHANG) == fs.mDriver)
            fs.mDriver = -1;
        else
            ::usleep(10000);
    }
    fs.mReason = "cannot mount the image through " + driver.front();
    return fs;
}

MountedFs::MountedFs(MountedFs&& other) noexcept
    : mRoot(std::move(other.mRoot)), mMountPoint(std::move(other.mMountPoint)), mImage(std::move(other.mImage)),
      mReason(std::move(other.mReason)), mMounted(other.mMounted), mDriver(other.mDriver),
      mDevice(std::move(other.mDevice))
{
    // The source must give up what it owned, or its destructor would unmount the filesystem, end
    // the driver and delete the folder the new object now uses.
    other.mMounted = false;
    other.mDriver = -1;
    other.mRoot.clear();
}

namespace {

// True while a loop device still has `image` as its backing file.
bool LoopDeviceHolds(const std::string& image)
{
    // The backing_file entry exists only while a device is attached; loop0 to loop255 are looked
    // at.
    for (int k = 0; k < 256; ++k) {
        std::ifstream backing("/sys/block/loop" + std::to_string(k) + "/loop/backing_file");
        std::string file;
        if (backing && std::getline(backing, file) && file == image)
            return true;
    }
    return false;
}

} // namespace

void MountedFs::ReleaseDevice()
{
    if (!mDevice.empty())
        System("losetup -d '" + mDevice + "'");
    // Forgetting the device makes a second call do nothing, as when the destructor follows
    // Unmount.
    mDevice.clear();
}

// With a driver, true means an ordinary unmount; a forced detach gives false even though nothing
// is mounted afterwards. Without a driver, a detach also counts as success.
bool MountedFs::Unmount()
{
    if (!mMounted)
        return false;
    if (mDriver > 0) {
        // The driver writes what it still holds to the image and ends. While something of the drive is still open
        // it cannot: the driver is stopped, and the image may lack what it held.
        const bool unmounted = ::umount2(mMountPoint.c_str(), 0) == 0;
        if (!unmounted) {
            ::umount2(mMountPoint.c_str(), MNT_DETACH);
            ::kill(mDriver, SIGTERM);
        }
        ::waitpid(mDriver, nullptr, 0);
        mDriver = -1;
        mMounted = false;
        // Only after the driver has ended, since it holds the device open until then.
        ReleaseDevice();
        return unmounted;
    }
    // Tries an ordinary unmount, then a lazy one that hides the mount at once and finishes when
    // its last user closes. If both fail mMounted stays true, and the destructor tries again.
    if (::umount2(mMountPoint.c_str(), 0) != 0 && ::umount2(mMountPoint.c_str(), MNT_DETACH) != 0)
        return false;
    mMounted = false;
    // The loop device lets the image go after the unmount returns, and may write its last blocks until then: the
    // image is read raw only once it is free.
    for (int k = 0; k < 3000 && !mImage.empty() && LoopDeviceHolds(mImage); ++k)
        ::usleep(10000);
    return true;
}

MountedFs::~MountedFs()
{
    // The order matters: unmount, end the driver, free the device, and only then delete the folder
    // that holds the image and the mount point.
    Unmount();
    if (mDriver > 0) { // it never mounted
        ::kill(mDriver, SIGTERM);
        ::waitpid(mDriver, nullptr, 0);
    }
    ReleaseDevice();
    if (!mRoot.empty())
        RemoveTree(mRoot);
}

int RunWithoutDacCapabilities(const std::function<int()>& body)
{
    // These let root pass over permission bits and file ownership; without them the body meets the
    // same refusals as an ordinary user.
    return RunWithoutCapabilities({CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER}, body);
}

// Runs the body in a forked child, so the caller keeps its capabilities, and changes the body
// makes to memory are lost. Only the low 8 bits of its result come back: 256 arrives as 0. 126
// means the capabilities could not be read or set, -1 that the fork failed or the child did not
// exit normally.
int RunWithoutCapabilities(const std::vector<int>& capabilities, const std::function<int()>& body)
{
    const pid_t child = ::fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        __user_cap_header_struct header = {_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct data[2] = {};
        if (::syscall(SYS_capget, &header, data) != 0)
            ::_exit(126);
        for (const int cap : capabilities) {
            // Version 3 spreads the capabilities over two 32-bit words: number 1 is bit 1 of word
            // 0, number 38 is bit 6 of word 1.
            data[cap / 32].effective &= ~(1u << (cap % 32));
            data[cap / 32].permitted &= ~(1u << (cap % 32));
            data[cap / 32].inheritable &= ~(1u << (cap % 32));
            ::prctl(PR_CAPBSET_DROP, cap, 0, 0, 0);
        }
        // The bounding set is cut before this call, because cutting it needs CAP_SETPCAP, which
        // may itself be on the list. That cut stops a program the body executes as root from
        // gaining the capability back.
        if (::syscall(SYS_capset, &header, data) != 0)
            ::_exit(126);
        ::_exit(body() & 0xFF);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

namespace {

// The largest value means no limit.
int64_t gRoomBeforeFull = std::numeric_limits<int64_t>::max();

} // namespace

// Fills up once, then behaves like a disk with space again. With room for 100 bytes, a write of 60
// succeeds, the next 60 is cut short to 40, the one after fails with ENOSPC, and later writes are
// unlimited.
ssize_t PwriteFullOnce(int fd, const void* data, size_t length, off_t offset)
{
    if (gRoomBeforeFull <= 0) {
        gRoomBeforeFull = std::numeric_limits<int64_t>::max();
        errno = ENOSPC;
        return -1;
    }
    const size_t now = static_cast<size_t>(std::min<int64_t>(gRoomBeforeFull, static_cast<int64_t>(length)));
    const ssize_t n = ::pwrite(fd, data, now, offset);
    if (n > 0)
        gRoomBeforeFull -= n;
    return n;
}

void RoomBeforeFull(int64_t bytes)
{
    gRoomBeforeFull = bytes;
}

namespace {

int64_t gRoomLeft = 0;

} // namespace

// Unlike PwriteFullOnce it never shortens a write to fit, and it goes on refusing until RoomLeft
// grants more.
ssize_t PwriteWithinRoom(int fd, const void* data, size_t length, off_t offset)
{
    struct stat st = {};
    if (::fstat(fd, &st) != 0)
        return -1;
    // Only growth of the file uses room: 200 bytes at offset 4000 of a 4096-byte file add 104, and
    // overwriting inside the file adds 0.
    const int64_t added =
        std::max<int64_t>(0, static_cast<int64_t>(offset) + static_cast<int64_t>(length) - st.st_size);
    if (added > gRoomLeft) {
        errno = ENOSPC;
        return -1;
    }
    const ssize_t n = ::pwrite(fd, data, length, offset);
    if (n > 0)
        gRoomLeft -= added;
    return n;
}

void RoomLeft(int64_t bytes)
{
    gRoomLeft = bytes;
}

namespace {

platform::YieldClock::time_point gClockStart;
// Atomic, so one thread may read the clock while another advances it.
std::atomic<platform::YieldClock::rep> gClockElapsed{0};
int64_t gBytesPerSecond = 1;

platform::YieldClock::time_point ManualNow()
{
    return gClockStart + platform::YieldClock::duration(gClockElapsed.load());
}

} // namespace

ManualClock::ManualClock()
{
    // Starts at the real time, then stands still until Advance is called. The values are set
    // before the clock is installed, so no reader sees those of an earlier one.
    gClockStart = platform::YieldClock::now();
    gClockElapsed = 0;
    platform::SetYieldClockForTesting(ManualNow);
}

ManualClock::~ManualClock()
{
    platform::SetYieldClockForTesting(nullptr);
}

void ManualClock::Advance(std::chrono::nanoseconds time)
{
    // The cast drops any part smaller than one tick of YieldClock.
    gClockElapsed += std::chrono::duration_cast<platform::YieldClock::duration>(time).count();
}

namespace {

// Writes at full speed and moves the manual clock by the time the paced disk would have taken:
// 500000 bytes at 1000000 a second advance it by 0.5 seconds. Failed writes cost no time.
ssize_t PwriteAtPace(int fd, const void* data, size_t length, off_t offset)
{
    const ssize_t written = ::pwrite(fd, data, length, offset);
    if (written > 0)
        ManualClock::Advance(std::chrono::nanoseconds(written * int64_t{1000000000} / gBytesPerSecond));
    return written;
}

} // namespace

PacedDisk::PacedDisk(int64_t bytesPerSecond)
{
    // Must be above zero, as PwriteAtPace divides by it. The pace shows only while a ManualClock
    // is installed.
    gBytesPerSecond = bytesPerSecond;
    platform::SetPwriteForTesting(PwriteAtPace);
}

PacedDisk::~PacedDisk()
{
    platform::SetPwriteForTesting(nullptr);
}

// Output goes to files rather than pipes, so a program that prints a lot cannot block while this
// waits for it to end. argv[0] must be a path, since execv does not search PATH. Exit code 127 can
// mean that the program could not be started; after a failed fork or a death by signal, exitCode
// keeps its initial value.
ProgramResult RunProgram(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnvironment)
{
    ProgramResult result;
    TempDir capture;
    const std::string outPath = capture / "out";
    const std::string errPath = capture / "err";
    const pid_t child = ::fork();
    if (child < 0)
        return result;
    if (child == 0) {
        // Each entry has the form NAME=value. putenv keeps the pointer instead of copying, which
        // holds because the child's strings live until the exec.
        for (const std::string& entry : extraEnvironment)
            ::putenv(const_cast<char*>(entry.c_str()));
        const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // A program that reads its input gets end of file at once instead of waiting on the
        // terminal.
        const int in = ::open("/dev/null", O_RDONLY);
        ::dup2(in, 0);
        ::dup2(out, 1);
        ::dup2(err, 2);
        std::vector<char*> args;
        for (const std::string& arg : argv)
            args.push_back(const_cast<char*>(arg.c_str()));
        args.push_back(nullptr);
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) == child && WIFEXITED(status))
        result.exitCode = WEXITSTATUS(status);
    // Read before `capture` goes out of scope and deletes the files.
    result.out = ReadFile(outPath);
    result.err = ReadFile(errPath);
    return result;
}

void WriteFile(const std::string& path, const std::string& contents)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

void WriteMarkedFile(const std::string& path, const std::string& marker, size_t size)
{
    std::string contents;
    // Whole markers are appended, so the size is rounded up: an 8-byte marker and a size of 20
    // give 24 bytes. The marker must not be empty, or the loop would never end.
    while (contents.size() < size)
        contents += marker;
    WriteFile(path, contents);
    // fsync flushes the file's data whichever descriptor wrote it, so a read-only one is enough.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    const bool synced = fd >= 0 && ::fsync(fd) == 0;
    if (fd >= 0)
        ::close(fd);
    if (!synced)
        throw std::runtime_error("cannot put " + path + " on the disk");
}

void SyncFilesystemOf(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || ::syncfs(fd) != 0) {
        // Taken before close, which may change errno.
        const std::string reason = std::strerror(errno);
        if (fd >= 0)
            ::close(fd);
        throw std::runtime_error("cannot sync the filesystem of " + path + ": " + reason);
    }
    ::close(fd);
}

// A file that cannot be opened reads as an empty string, not an error.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A link counts as existing even when its target is gone.
bool Exists(const std::string& path)
{
    struct stat st = {};
    return ::lstat(path.c_str(), &st) == 0;
}

int System(const std::string& command)
{
    const int status = std::system(command.c_str());
    return status == -1 ? -1 : WEXITSTATUS(status);
}

} // namespace testsupport
