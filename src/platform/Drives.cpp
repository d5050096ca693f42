// The drive table: the letters C to Z over the filesystems a file manager would show, read from the kernel's
// mountinfo with libmount (or given whole by $TARNWICK_DRIVES), with letters that stay the same from run to run.
#include "Drives.h"

#include "Files.h"
#include "Paths.h"
#include "Registry.h"
#include "Win32.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <tuple>

#include <dirent.h>
#include <fcntl.h>
#include <libmount.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr const char* kMountedDevices = "SYSTEM\\MountedDevices";
constexpr const char* kDosDevices = "\\DosDevices\\";

bool StartsWith(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

// The path is the folder or lies beneath it.
bool IsAtOrUnder(const std::string& path, const std::string& folder)
{
    if (folder == "/")
        return !path.empty() && path[0] == '/';
    return path == folder || StartsWith(path, folder + "/");
}

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// Filesystems with no storage of their own, or that only the system uses, beyond those libmount calls pseudo.
const std::set<std::string>& HiddenTypes()
{
    static const std::set<std::string> types = {
        "autofs",      "binfmt_misc", "bpf",           "cgroup",    "cgroup2",    "configfs",
        "debugfs",     "devpts",      "devtmpfs",      "efivarfs",  "fusectl",    "fuse.gvfsd-fuse",
        "fuse.portal", "fuse.lxcfs",  "fuse.snapfuse", "hugetlbfs", "mqueue",     "nfsd",
        "nsfs",        "overlay",     "proc",          "pstore",    "rpc_pipefs", "securityfs",
        "selinuxfs",   "squashfs",    "sysfs",         "tracefs",   "rootfs",
    };
    return types;
}

const std::set<std::string>& RemoteTypes()
{
    static const std::set<std::string> types = {
        "9p",          "afs",         "ceph",         "cifs",         "coda",           "davfs",
        "fuse.davfs2", "fuse.rclone", "fuse.s3fs",    "fuse.sshfs",   "fuse.curlftpfs", "fuse.glusterfs",
        "glusterfs",   "ncpfs",       "nfs",          "nfs4",         "smb3",           "smbfs",
        "sshfs",       "lustre",      "fuse.gcsfuse", "fuse.juicefs",
    };
    return types;
}

bool IsRamDisk(const std::string& type)
{
    return type == "tmpfs" || type == "ramfs";
}

// Folders the kernel and the system's services keep for themselves; nothing mounted there is a user's drive.
bool IsSystemPath(const std::string& path)
{
    for (const char* folder : {"/proc", "/sys", "/dev", "/var/run", "/var/lock"}) {
        if (IsAtOrUnder(path, folder))
            return true;
    }
    return IsAtOrUnder(path, "/run") && !IsAtOrUnder(path, "/run/media");
}

// A RAM disk at one of the system's own scratch folders is the system's, not a drive the user made.
bool IsSystemScratch(const std::string& path)
{
    return path == "/tmp" || path == "/var/tmp";
}

// A mount of part of a filesystem rather than its whole. A btrfs subvolume is mounted by its own folder too, and
// says so in its options; that is no bind mount.
bool IsBindMount(const MountEntry& mount)
{
    if (mount.fsRoot == "/" || mount.fsRoot.empty())
        return false;
    if (mount.fsType == "btrfs") {
        std::unique_ptr<char, decltype(&std::free)> options(::strdup(mount.options.c_str()), &std::free);
        char* value = nullptr;
        size_t size = 0;
        if (options != nullptr && mnt_optstr_get_option(options.get(), "subvol", &value, &size) == 0 &&
            std::string(value, size) == mount.fsRoot)
            return false;
    }
    return true;
}

std::string ReadSmallFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// udev writes unusual bytes of a label as "\xNN".
std::string UnescapeUdev(const std::string& name)
{
    std::string text;
    for (size_t i = 0; i < name.size(); ++i) {
        if (name[i] == '\\' && i + 3 < name.size() && name[i + 1] == 'x' && std::isxdigit(name[i + 2]) &&
            std::isxdigit(name[i + 3])) {
            text += static_cast<char>(std::stoi(name.substr(i + 2, 2), nullptr, 16));
            i += 3;
        } else {
            text += name[i];
        }
    }
    return text;
}

std::string RealPath(const std::string& path)
{
    char resolved[PATH_MAX];
    return ::realpath(path.c_str(), resolved) != nullptr ? std::string(resolved) : std::string();
}

// The volume label of a mount's device: the udev link that leads to the same device, or to its source.
std::string LabelOf(const MountEntry& mount, const DriveSources& sources)
{
    if (mount.major == 0 && (mount.source.empty() || mount.source[0] != '/'))
        return std::string();
    FolderListing listing(sources.byLabel);
    const std::string source = mount.source.empty() || mount.source[0] != '/' ? std::string() : RealPath(mount.source);
    std::string name;
    while (listing.Next(name)) {
        if (name == "." || name == "..")
            continue;
        const std::string link = sources.byLabel + "/" + name;
        struct stat st = {};
        if (::stat(link.c_str(), &st) != 0)
            continue;
        if ((S_ISBLK(st.st_mode) && mount.major != 0 && st.st_rdev == makedev(mount.major, mount.minor)) ||
            (!source.empty() && RealPath(link) == source))
            return UnescapeUdev(name);
    }
    return std::string();
}

// The letter a drive-letter text names ("e", "E:", "E:\\", "E:/"), or 0.
char LetterOf(const std::string& rootPathName)
{
    const std::string& s = rootPathName;
    if (s.empty() || !std::isalpha(static_cast<unsigned char>(s[0])))
        return 0;
    if (s.size() == 1 || (s[1] == ':' && (s.size() == 2 || (s.size() == 3 && (s[2] == '\\' || s[2] == '/')))))
        return static_cast<char>(std::toupper(static_cast<unsigned char>(s[0])));
    return 0;
}

// The drive a root text names: a letter, or a drive's root folder itself.
bool FindDrive(const std::string& rootPathName, DriveInfo& found)
{
    const char letter = LetterOf(rootPathName);
    if (letter == 0 && (rootPathName.empty() || rootPathName[0] != '/'))
        return false;
    const std::string folder = WithoutTrailingSlashes(rootPathName);
    for (const DriveInfo& drive : GetDriveTable()) {
        if (letter != 0 ? drive.letter == letter
                        : (!drive.root.empty() && WithoutTrailingSlashes(drive.root) == folder)) {
            found = drive;
            return true;
        }
    }
    return false;
}

// The mount that holds a folder: the longest mount point above it, the last mounted where two share a path.
const MountEntry* MountHolding(const std::vector<MountEntry>& mounts, const std::string& folder)
{
    const MountEntry* best = nullptr;
    for (const MountEntry& mount : mounts) {
        if (IsAtOrUnder(folder, mount.mountPoint) &&
            (best == nullptr || mount.mountPoint.size() >= best->mountPoint.size()))
            best = &mount;
    }
    return best;
}

std::vector<MountEntry> ReadOwnMounts()
{
    return ParseMountInfo(ReadSmallFile("/proc/self/mountinfo"));
}

// The letters kept in the hive: letter to mount point.
std::map<char, std::string> KeptLetters()
{
    std::map<char, std::string> kept;
    HKEY key = 0;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kMountedDevices, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return kept;
    std::vector<RegistryValue> values;
    RegQueryAllValues(key, values);
    RegCloseKey(key);
    const std::string prefix = kDosDevices;
    for (const RegistryValue& value : values) {
        // "\DosDevices\E:", compared without regard to case as every registry name is.
        if (value.type != REG_SZ || value.name.size() != prefix.size() + 2 ||
            Lower(value.name.substr(0, prefix.size())) != Lower(prefix) || value.name.back() != ':')
            continue;
        const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(value.name[prefix.size()])));
        if (letter < 'C' || letter > 'Z')
            continue;
        std::string folder = value.data;
        if (!folder.empty() && folder.back() == '\0')
            folder.pop_back();
        if (!folder.empty())
            kept[letter] = folder;
    }
    return kept;
}

// Keeps new assignments in the hive. A hive that cannot be written leaves them for this run only.
void KeepLetters(const std::map<char, std::string>& changed)
{
    if (changed.empty())
        return;
    HKEY key = 0;
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, kMountedDevices, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS_0x3F,
                        nullptr, &key, nullptr) != ERROR_SUCCESS)
        return;
    for (const auto& [letter, folder] : changed) {
        const std::string name = std::string(kDosDevices) + letter + ":";
        const std::string data = folder + '\0';
        RegSetValueExA(key, name, 0, REG_SZ, data.data(), static_cast<uint32_t>(data.size()));
    }
    RegCloseKey(key);
}

// Whether this process may use the blocks a filesystem keeps for the superuser.
bool MayUseReservedBlocks()
{
    if (::geteuid() == 0)
        return true;
    __user_cap_header_struct header = {_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2] = {};
    if (::syscall(SYS_capget, &header, data) != 0)
        return false;
    return (data[CAP_SYS_RESOURCE / 32].effective & (1u << (CAP_SYS_RESOURCE % 32))) != 0;
}

} // namespace

std::vector<MountEntry> ParseMountInfo(const std::string& text)
{
    std::vector<MountEntry> mounts;
    if (text.empty())
        return mounts;
    // fmemopen does not write to the buffer for reading; a copy keeps the text's own bytes out of reach anyway.
    std::string copy = text;
    std::unique_ptr<FILE, decltype(&std::fclose)> stream(::fmemopen(copy.data(), copy.size(), "r"), &std::fclose);
    std::unique_ptr<libmnt_table, decltype(&mnt_unref_table)> table(mnt_new_table(), &mnt_unref_table);
    if (stream == nullptr || table == nullptr || mnt_table_parse_stream(table.get(), stream.get(), "mountinfo") != 0)
        return mounts;
    std::unique_ptr<libmnt_iter, decltype(&mnt_free_iter)> iter(mnt_new_iter(MNT_ITER_FORWARD), &mnt_free_iter);
    libmnt_fs* fs = nullptr;
    const auto text_of = [](const char* value) { return value != nullptr ? std::string(value) : std::string(); };
    while (iter != nullptr && mnt_table_next_fs(table.get(), iter.get(), &fs) == 0) {
        MountEntry mount;
        mount.mountPoint = text_of(mnt_fs_get_target(fs));
        mount.fsRoot = text_of(mnt_fs_get_root(fs));
        mount.fsType = text_of(mnt_fs_get_fstype(fs));
        mount.source = text_of(mnt_fs_get_source(fs));
        mount.options = text_of(mnt_fs_get_fs_options(fs));
        const dev_t device = mnt_fs_get_devno(fs);
        mount.major = major(device);
        mount.minor = minor(device);
        mount.pseudo = mnt_fs_is_pseudofs(fs) != 0;
        mount.network = mnt_fs_is_netfs(fs) != 0;
        if (!mount.mountPoint.empty())
            mounts.push_back(std::move(mount));
    }
    return mounts;
}

std::vector<MountEntry> VisibleMounts(const std::vector<MountEntry>& mounts)
{
    // What is mounted last on a path hides what was mounted there before.
    std::map<std::string, const MountEntry*> top;
    std::vector<std::string> order;
    for (const MountEntry& mount : mounts) {
        if (top.count(mount.mountPoint) == 0)
            order.push_back(mount.mountPoint);
        top[mount.mountPoint] = &mount;
    }
    std::vector<MountEntry> visible;
    const auto root = top.find("/");
    if (root != top.end())
        visible.push_back(*root->second);
    std::set<std::tuple<unsigned, unsigned, std::string>> seen;
    if (root != top.end())
        seen.emplace(root->second->major, root->second->minor, root->second->fsRoot);
    std::vector<MountEntry> others;
    for (const std::string& path : order) {
        const MountEntry& mount = *top[path];
        if (path == "/" || IsSystemPath(path) || HiddenTypes().count(mount.fsType) != 0 || IsBindMount(mount))
            continue;
        if (IsRamDisk(mount.fsType) ? IsSystemScratch(path) : mount.pseudo)
            continue;
        // A second mount of the same folder of the same filesystem is the same drive.
        if (!seen.emplace(mount.major, mount.minor, mount.fsRoot).second)
            continue;
        others.push_back(mount);
    }
    std::sort(others.begin(), others.end(),
              [](const MountEntry& a, const MountEntry& b) { return a.mountPoint < b.mountPoint; });
    visible.insert(visible.end(), others.begin(), others.end());
    return visible;
}

unsigned DriveTypeOfMount(const MountEntry& mount, const DriveSources& sources)
{
    const std::string type = Lower(mount.fsType);
    if (type == "iso9660" || type == "udf")
        return DRIVE_CDROM;
    if (IsRamDisk(type))
        return DRIVE_RAMDISK;
    if (mount.network || RemoteTypes().count(type) != 0 || StartsWith(mount.source, "//"))
        return DRIVE_REMOTE;
    if (IsAtOrUnder(mount.mountPoint, "/media") || IsAtOrUnder(mount.mountPoint, "/run/media"))
        return DRIVE_REMOVABLE;
    if (mount.major != 0) {
        // A partition's flag is its disk's, one folder up.
        const std::string device =
            sources.sysfs + "/dev/block/" + std::to_string(mount.major) + ":" + std::to_string(mount.minor);
        const std::string disk = LStatA(device + "/partition").kind == FileKind::Missing ? device : device + "/..";
        if (ReadSmallFile(disk + "/removable").substr(0, 1) == "1")
            return DRIVE_REMOVABLE;
    }
    return type.empty() ? DRIVE_UNKNOWN : DRIVE_FIXED;
}

std::vector<DriveInfo> DriveTableFromMountInfo(const std::string& mountInfo, const DriveSources& sources)
{
    const std::vector<MountEntry> mounts = VisibleMounts(ParseMountInfo(mountInfo));
    std::map<char, std::string> kept = KeptLetters();
    std::map<char, std::string> changed;
    std::map<char, const MountEntry*> assigned;
    std::set<std::string> placed;

    // The root filesystem is always C.
    if (!mounts.empty() && mounts.front().mountPoint == "/") {
        assigned['C'] = &mounts.front();
        placed.insert("/");
        if (kept['C'] != "/")
            changed['C'] = "/";
        kept['C'] = "/";
    }
    // Mounts that were here before keep their letters.
    for (const MountEntry& mount : mounts) {
        for (const auto& [letter, folder] : kept) {
            if (folder == mount.mountPoint && placed.count(folder) == 0 && assigned.count(letter) == 0) {
                assigned[letter] = &mount;
                placed.insert(folder);
                break;
            }
        }
    }
    // New mounts take the lowest letter not kept for another; when none is left, the lowest letter whose
    // filesystem is gone.
    for (const MountEntry& mount : mounts) {
        if (placed.count(mount.mountPoint) != 0)
            continue;
        char letter = 0;
        for (char l = 'C'; l <= 'Z' && letter == 0; ++l) {
            if (assigned.count(l) == 0 && kept.count(l) == 0)
                letter = l;
        }
        for (char l = 'C'; l <= 'Z' && letter == 0; ++l) {
            if (assigned.count(l) == 0)
                letter = l;
        }
        if (letter == 0)
            break; // more filesystems than letters: the rest get none
        assigned[letter] = &mount;
        placed.insert(mount.mountPoint);
        kept[letter] = mount.mountPoint;
        changed[letter] = mount.mountPoint;
    }
    KeepLetters(changed);

    std::vector<DriveInfo> table;
    for (char letter = 'C'; letter <= 'Z'; ++letter) {
        DriveInfo drive;
        drive.letter = letter;
        if (const auto found = assigned.find(letter); found != assigned.end()) {
            drive.root = found->second->mountPoint;
            drive.type = DriveTypeOfMount(*found->second, sources);
            drive.label = LabelOf(*found->second, sources);
        } else if (kept.count(letter) != 0) {
            drive.type = DRIVE_NO_ROOT_DIR; // kept for a filesystem that is not mounted now
        } else {
            continue;
        }
        table.push_back(std::move(drive));
    }
    return table;
}

std::vector<DriveInfo> DriveTableFromText(const std::string& text)
{
    std::vector<DriveInfo> table;
    std::vector<MountEntry> mounts;
    bool mountsRead = false;
    std::set<char> letters;
    std::stringstream entries(text);
    std::string entry;
    while (std::getline(entries, entry, ';')) {
        if (entry.size() < 3 || entry[1] != '=')
            continue;
        const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(entry[0])));
        if (letter < 'C' || letter > 'Z' || !letters.insert(letter).second)
            continue;
        // "L=/folder,type=N,label=TEXT": a comma that starts no option belongs to the text before it.
        DriveInfo drive;
        drive.letter = letter;
        bool typeGiven = false;
        std::string* current = &drive.root;
        std::stringstream parts(entry.substr(2));
        std::string part;
        bool first = true;
        while (std::getline(parts, part, ',')) {
            if (!first && StartsWith(part, "type=")) {
                char* end = nullptr;
                const unsigned long type = std::strtoul(part.c_str() + 5, &end, 10);
                if (end != part.c_str() + 5 && *end == '\0' && type <= DRIVE_RAMDISK) {
                    drive.type = static_cast<unsigned>(type);
                    typeGiven = true;
                }
                current = nullptr;
            } else if (!first && StartsWith(part, "label=")) {
                drive.label = part.substr(6);
                current = &drive.label;
            } else if (first) {
                drive.root = part;
            } else if (current != nullptr) {
                *current += "," + part;
            }
            first = false;
        }
        if (drive.root.empty())
            continue;
        if (!typeGiven) {
            struct stat st = {};
            if (::stat(drive.root.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
                drive.type = DRIVE_NO_ROOT_DIR;
            } else {
                if (!mountsRead) {
                    mounts = ReadOwnMounts();
                    mountsRead = true;
                }
                const std::string real = RealPath(drive.root);
                const MountEntry* holder = MountHolding(mounts, real.empty() ? drive.root : real);
                drive.type = holder != nullptr ? DriveTypeOfMount(*holder) : DRIVE_UNKNOWN;
            }
        }
        table.push_back(std::move(drive));
    }
    std::sort(table.begin(), table.end(), [](const DriveInfo& a, const DriveInfo& b) { return a.letter < b.letter; });
    return table;
}

std::vector<DriveInfo> GetDriveTable()
{
    if (const char* drives = std::getenv("TARNWICK_DRIVES"); drives != nullptr)
        return DriveTableFromText(drives);
    return DriveTableFromMountInfo(ReadSmallFile("/proc/self/mountinfo"));
}

std::string DriveRootFolder(char letter)
{
    DriveInfo drive;
    return FindDrive(std::string(1, letter), drive) ? drive.root : std::string();
}

unsigned GetDriveTypeA(const std::string& rootPathName)
{
    DriveInfo drive;
    if (!FindDrive(rootPathName, drive) || drive.root.empty())
        return DRIVE_NO_ROOT_DIR;
    return drive.type;
}

bool GetDiskFreeSpaceExA(const std::string& rootPathName, uint64_t& freeBytesAvailable, uint64_t& totalBytes,
                         uint64_t& totalFreeBytes)
{
    std::string root;
    if (LetterOf(rootPathName) != 0)
        root = DriveRootFolder(LetterOf(rootPathName));
    else if (!rootPathName.empty() && rootPathName[0] == '/')
        root = rootPathName; // any folder: the filesystem that holds it
    if (root.empty())
        return false;
    struct statvfs fs = {};
    if (::statvfs(root.c_str(), &fs) != 0)
        return false;
    const uint64_t unit = fs.f_frsize != 0 ? fs.f_frsize : fs.f_bsize;
    freeBytesAvailable = uint64_t{MayUseReservedBlocks() ? fs.f_bfree : fs.f_bavail} * unit;
    totalBytes = uint64_t{fs.f_blocks} * unit;
    totalFreeBytes = uint64_t{fs.f_bfree} * unit;
    return true;
}

std::string DriveListEntry(const DriveInfo& drive)
{
    const char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(drive.letter)));
    return std::string(1, letter) + ": [" + (drive.label.empty() ? drive.root : drive.label) + "]";
}

std::string FreeSpaceWorkFolder(char letter)
{
    const std::string root = DriveRootFolder(letter);
    if (root.empty())
        return std::string();
    struct statvfs fs = {};
    const bool readOnly = ::statvfs(root.c_str(), &fs) == 0 && (fs.f_flag & ST_RDONLY) != 0;
    if (!readOnly && ::faccessat(AT_FDCWD, root.c_str(), W_OK | X_OK, AT_EACCESS) == 0)
        return JoinPath(root, "SSTEMP");
    // The user's own folder, when it lies on that filesystem, takes what the root refuses.
    const char* home = std::getenv("HOME");
    struct stat rootStat = {};
    struct stat homeStat = {};
    if (home != nullptr && home[0] == '/' && ::stat(root.c_str(), &rootStat) == 0 && ::stat(home, &homeStat) == 0 &&
        S_ISDIR(homeStat.st_mode) && homeStat.st_dev == rootStat.st_dev)
        return JoinPath(home, "SSTEMP");
    return JoinPath(root, "SSTEMP");
}

} // namespace platform
