// The drive letters: C to Z over the mounts a file manager would show (or the whole table from $TARNWICK_DRIVES),
// each mount keeping the letter it had in an earlier run, and what the program asks of a drive by its letter: its
// root folder, type, free space and the folder free-space shredding works in.
#include "Drives.h"

#include "Paths.h"
#include "Registry.h"
#include "Win32.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace platform {

namespace {

// KeptLetters reads and KeepDriveLetters writes under this key and name prefix; both must go on
// using the same pair, or stored letters are not found again.
constexpr const char* kMountedDevices = kDriveTableKey;
constexpr const char* kDosDevices = "\\DosDevices\\";

bool StartsWith(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// The letter a drive-letter text names ("e", "E:", "E:\\", "E:/"), or 0.
char LetterOf(const std::string& rootPathName)
{
    const std::string& s = rootPathName;
    if (s.empty() || !std::isalpha(static_cast<unsigned char>(s[0])))
        return 0;
    // The size tests come before the characters they guard. Anything longer, such as "E:\temp",
    // names no drive and gives 0.
    if (s.size() == 1 || (s[1] == ':' && (s.size() == 2 || (s.size() == 3 && (s[2] == '\\' || s[2] == '/')))))
        return static_cast<char>(std::toupper(static_cast<unsigned char>(s[0])));
    return 0;
}

// The drive a root text names: a letter, or a drive's root folder itself.
bool FindDrive(const std::string& rootPathName, DriveInfo& found)
{
    const char letter = LetterOf(rootPathName);
    // Turned away before the table is built, which means reading the environment, or the mounts
    // and the hive, afresh on each call.
    if (letter == 0 && (rootPathName.empty() || rootPathName[0] != '/'))
        return false;
    const std::string folder = WithoutTrailingSlashes(rootPathName);
    for (const DriveInfo& drive : GetDriveTable()) {
        // A letter also finds a drive whose filesystem is not mounted, with an empty root, so
        // callers must look at the root too. A folder matches only a drive that has one.
        if (letter != 0 ? drive.letter == letter
                        : (!drive.root.empty() && WithoutTrailingSlashes(drive.root) == folder)) {
            found = drive;
            return true;
        }
    }
    return false;
}

// The letters kept in the hive: letter to mount point.
std::map<char, std::string> KeptLetters()
{
    // An unreadable key leaves this empty, and the mounts are then lettered as if new, apart from
    // the root filesystem.
    std::map<char, std::string> kept;
    HKEY key = 0;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kMountedDevices, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return kept;
    std::vector<RegistryValue> values;
    RegQueryAllValues(key, values);
    RegCloseKey(key);
    const std::string prefix = kDosDevices;
    // The prefix has 12 characters, so a fitting name has 14, with the letter at index 12 and the
    // colon last.
    for (const RegistryValue& value : values) {
        // "\DosDevices\E:", compared without regard to case as every registry name is.
        if (value.type != REG_SZ || value.name.size() != prefix.size() + 2 ||
            Lower(value.name.substr(0, prefix.size())) != Lower(prefix) || value.name.back() != ':')
            continue;
        const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(value.name[prefix.size()])));
        if (letter < 'C' || letter > 'Z')
            continue;
        std::string folder = value.data;
        // KeepDriveLetters stores the closing NUL as part of the data; left on, the folder would
        // equal no mount point.
        if (!folder.empty() && folder.back() == '\0')
            folder.pop_back();
        if (!folder.empty())
            kept[letter] = folder;
    }
    return kept;
}

// Whether this process may use the blocks a filesystem keeps for the superuser.
bool MayUseReservedBlocks()
{
    if (::geteuid() == 0)
        return true;
    // Pid 0 asks about the caller itself. Version 3 of the interface fills two 32-bit halves,
    // hence the array of two; a single struct would be written past its end.
    __user_cap_header_struct header = {_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2] = {};
    if (::syscall(SYS_capget, &header, data) != 0)
        return false;
    // CAP_SYS_RESOURCE is 24, so this tests bit 24 of the first half. The effective set counts, as
    // that is what the kernel checks.
    return (data[CAP_SYS_RESOURCE / 32].effective & (1u << (CAP_SYS_RESOURCE % 32))) != 0;
}

} // namespace

// Letters are given out in three rounds: C for the root, kept letters to their old mount points,
// then free letters to the rest. With D kept for /data and E for /usb, and /, /data and /new
// mounted, the result is C, D and F for /new, while E is listed without a root.
std::vector<DriveInfo> DriveTableFromMountInfo(const std::string& mountInfo, const DriveSources& sources)
{
    const std::vector<MountEntry> mounts = VisibleMounts(ParseMountInfo(mountInfo));
    std::map<char, std::string> kept = KeptLetters();
    // Points into `mounts`, which must stay unchanged until the table is filled.
    std::map<char, const MountEntry*> assigned;
    std::set<std::string> placed;

    // The root filesystem is always C.
    if (!mounts.empty() && mounts.front().mountPoint == "/") {
        assigned['C'] = &mounts.front();
        placed.insert("/");
        // Overrides whatever the hive holds for C, in this map only; KeepDriveLetters does the
        // writing.
        kept['C'] = "/";
    }
    // Mounts that were here before keep their letters.
    for (const MountEntry& mount : mounts) {
        for (const auto& [letter, folder] : kept) {
            // The map runs in letter order, so if two letters are kept for one folder the lower
            // one wins. The `placed` test stops a second mount on the same folder from taking the
            // other.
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
        // Runs only if the first search found nothing, since both loops stop once a letter is set.
        // This is where a kept letter can pass to another filesystem, so it must come after the
        // kept mounts are placed.
        for (char l = 'C'; l <= 'Z' && letter == 0; ++l) {
            if (assigned.count(l) == 0)
                letter = l;
        }
        if (letter == 0)
            break; // more filesystems than letters: the rest get none
        assigned[letter] = &mount;
        placed.insert(mount.mountPoint);
        kept[letter] = mount.mountPoint;
    }

    std::vector<DriveInfo> table;
    // Going through the letters in order gives a sorted table; letters neither assigned nor kept
    // are left out.
    for (char letter = 'C'; letter <= 'Z'; ++letter) {
        DriveInfo drive;
        drive.letter = letter;
        if (const auto found = assigned.find(letter); found != assigned.end()) {
            drive.root = found->second->mountPoint;
            drive.type = DriveTypeOfMount(*found->second, sources);
            drive.label = VolumeLabelOf(*found->second, sources);
        } else if (kept.count(letter) != 0) {
            drive.type = DRIVE_NO_ROOT_DIR; // kept for a filesystem that is not mounted now
        } else {
            continue;
        }
        table.push_back(std::move(drive));
    }
    return table;
}

bool KeepDriveLetters(const std::vector<DriveInfo>& table)
{
    const std::map<char, std::string> kept = KeptLetters();
    std::map<char, std::string> changed;
    for (const DriveInfo& drive : table) {
        const auto found = kept.find(drive.letter);
        // Drives without a root are passed over, so the letter of a filesystem that is away stays
        // stored for its return.
        if (!drive.root.empty() && (found == kept.end() || found->second != drive.root))
            changed[drive.letter] = drive.root;
    }
    // With nothing new to store, the key is not opened for writing, and a hive that cannot be
    // written does no harm.
    if (changed.empty())
        return true;
    HKEY key = 0;
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, kMountedDevices, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS_0x3F,
                        nullptr, &key, nullptr) != ERROR_SUCCESS)
        return false;
    bool all = true;
    for (const auto& [letter, folder] : changed) {
        const std::string name = std::string(kDosDevices) + letter + ":";
        // The NUL is added to the string so that size() counts it, as REG_SZ data includes its
        // terminator.
        const std::string data = folder + '\0';
        // The call stands left of the &&, so one failed letter does not keep the later ones from
        // being stored.
        all = RegSetValueExA(key, name, 0, REG_SZ, data.data(), static_cast<uint32_t>(data.size())) == ERROR_SUCCESS &&
              all;
    }
    RegCloseKey(key);
    return all;
}

bool KeepDriveLetters()
{
    // A table given by the environment is not stored, or it would replace the letters kept for the
    // real mounts.
    if (std::getenv("TARNWICK_DRIVES") != nullptr)
        return true;
    return KeepDriveLetters(GetDriveTable());
}

// "E=/mnt/a,b,type=2,label=X,Y" gives E the root "/mnt/a,b", type 2 and the label "X,Y". Entries
// are split at semicolons first, so neither a folder nor a label can contain one.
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
        // The insert comes last, so only letters from C to Z are recorded; the first entry for a
        // letter wins and later ones are dropped.
        if (letter < 'C' || letter > 'Z' || !letters.insert(letter).second)
            continue;
        // "L=/folder,type=N,label=TEXT": a comma that starts no option belongs to the text before it.
        DriveInfo drive;
        drive.letter = letter;
        bool typeGiven = false;
        // The text that a stray comma part is added to: the root at first, the label after
        // "label=", and nothing after "type=", where such a part is dropped.
        std::string* current = &drive.root;
        std::stringstream parts(entry.substr(2));
        std::string part;
        bool first = true;
        while (std::getline(parts, part, ',')) {
            if (!first && StartsWith(part, "type=")) {
                char* end = nullptr;
                const unsigned long type = std::strtoul(part.c_str() + 5, &end, 10);
                // No digits, trailing characters or a number above 6 leave typeGiven false, and
                // the type is then worked out from the mounts below.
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
                // Read at most once per call, and only when an entry without a type needs it.
                if (!mountsRead) {
                    mounts = ParseMountInfo(OwnMountInfo());
                    mountsRead = true;
                }
                char resolved[PATH_MAX];
                // Links are resolved first, because the mount that counts is the one holding the
                // real folder, not the link. If that fails, the root is looked up as written.
                const std::string real = ::realpath(drive.root.c_str(), resolved) != nullptr ? resolved : "";
                const MountEntry* holder = MountHolding(mounts, real.empty() ? drive.root : real);
                drive.type = holder != nullptr ? DriveTypeOfMount(*holder) : DRIVE_UNKNOWN;
            }
        }
        table.push_back(std::move(drive));
    }
    // Puts the entries in the same letter order as the table made from the mounts, however the
    // text lists them.
    std::sort(table.begin(), table.end(), [](const DriveInfo& a, const DriveInfo& b) { return a.letter < b.letter; });
    return table;
}

std::vector<DriveInfo> GetDriveTable()
{
    // Being set is enough: an empty value gives a table with no drives, not the real mounts.
    if (const char* drives = std::getenv("TARNWICK_DRIVES"); drives != nullptr)
        return DriveTableFromText(drives);
    return DriveTableFromMountInfo(OwnMountInfo());
}

std::string DriveRootFolder(char letter)
{
    DriveInfo drive;
    // Empty both for a letter that is not in the table and for one kept for a filesystem not
    // mounted now.
    return FindDrive(std::string(1, letter), drive) ? drive.root : std::string();
}

unsigned GetDriveTypeA(const std::string& rootPathName)
{
    DriveInfo drive;
    if (!FindDrive(rootPathName, drive) || drive.root.empty())
        return DRIVE_NO_ROOT_DIR;
    return drive.type;
}

namespace {

void SpaceOf(const struct statvfs& fs, uint64_t& freeBytesAvailable, uint64_t& totalBytes, uint64_t& totalFreeBytes)
{
    // statvfs counts blocks in f_frsize units; f_bsize stands in when that is 0. 1000 blocks of
    // 4096 give 4,096,000 bytes.
    const uint64_t unit = fs.f_frsize != 0 ? fs.f_frsize : fs.f_bsize;
    // f_bfree includes the blocks reserved for the superuser and f_bavail leaves them out, so the
    // choice must match what this process can really fill.
    freeBytesAvailable = uint64_t{MayUseReservedBlocks() ? fs.f_bfree : fs.f_bavail} * unit;
    totalBytes = uint64_t{fs.f_blocks} * unit;
    totalFreeBytes = uint64_t{fs.f_bfree} * unit;
}

} // namespace

bool GetDiskFreeSpaceExA(const std::string& rootPathName, uint64_t& freeBytesAvailable, uint64_t& totalBytes,
                         uint64_t& totalFreeBytes)
{
    std::string root;
    if (LetterOf(rootPathName) != 0)
        root = DriveRootFolder(LetterOf(rootPathName));
    else if (!rootPathName.empty() && rootPathName[0] == '/')
        root = rootPathName; // any folder: the filesystem that holds it
    // On this and the next failure the three outputs keep the caller's values.
    if (root.empty())
        return false;
    struct statvfs fs = {};
    if (::statvfs(root.c_str(), &fs) != 0)
        return false;
    SpaceOf(fs, freeBytesAvailable, totalBytes, totalFreeBytes);
    return true;
}

bool GetDiskFreeSpaceOf(int fd, uint64_t& freeBytesAvailable, uint64_t& totalBytes, uint64_t& totalFreeBytes)
{
    struct statvfs fs = {};
    // Asks about the filesystem of the open file itself, so the answer holds even if its path has
    // been renamed or mounted over.
    if (::fstatvfs(fd, &fs) != 0)
        return false;
    SpaceOf(fs, freeBytesAvailable, totalBytes, totalFreeBytes);
    return true;
}

std::string DriveListEntry(const DriveInfo& drive)
{
    const char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(drive.letter)));
    // The root filesystem without a label shows as "c: [/]".
    return std::string(1, letter) + ": [" + (drive.label.empty() ? drive.root : drive.label) + "]";
}

std::string FreeSpaceWorkFolder(char letter)
{
    const std::string root = DriveRootFolder(letter);
    if (root.empty())
        return std::string();
    struct statvfs fs = {};
    const bool readOnly = ::statvfs(root.c_str(), &fs) == 0 && (fs.f_flag & ST_RDONLY) != 0;
    // Making an entry in a folder takes both write and search permission. AT_EACCESS tests the
    // effective user, the one later file calls run as, where the default would test the real one.
    if (!readOnly && ::faccessat(AT_FDCWD, root.c_str(), W_OK | X_OK, AT_EACCESS) == 0)
        return JoinPath(root, "SSTEMP");
    // The user's own folder, when it lies on that filesystem, takes what the root refuses.
    const char* home = std::getenv("HOME");
    struct stat rootStat = {};
    struct stat homeStat = {};
    // Equal device numbers mean the same filesystem. Work files in a home folder on another one
    // would fill that disk's free space, not this drive's.
    if (home != nullptr && home[0] == '/' && ::stat(root.c_str(), &rootStat) == 0 && ::stat(home, &homeStat) == 0 &&
        S_ISDIR(homeStat.st_mode) && homeStat.st_dev == rootStat.st_dev)
        return JoinPath(home, "SSTEMP");
    // Given even though the root refused, so a path that is not empty shows that the drive has a
    // root, not that the folder can be made.
    return JoinPath(root, "SSTEMP");
}

} // namespace platform
