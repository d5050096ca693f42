// The drive table: letters C to Z over the mounted filesystems (or the whole table from $TARNWICK_DRIVES), with
// the Win32 drive types, free space, and the drive list's entries.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

inline constexpr unsigned DRIVE_UNKNOWN = 0;
inline constexpr unsigned DRIVE_NO_ROOT_DIR = 1;
inline constexpr unsigned DRIVE_REMOVABLE = 2;
inline constexpr unsigned DRIVE_FIXED = 3;
inline constexpr unsigned DRIVE_REMOTE = 4;
inline constexpr unsigned DRIVE_CDROM = 5;
inline constexpr unsigned DRIVE_RAMDISK = 6;

struct DriveInfo
{
    char letter = 'C'; // upper case, C to Z
    std::string root;  // the drive's root folder (its mount point); empty when its filesystem is gone
    unsigned type = DRIVE_UNKNOWN;
    std::string label; // the volume label, or empty
};

// The table as it is now, in letter order. A letter kept for a filesystem that is not mounted now is in it with
// no root folder (type 1); the drive list shows the drives that have one.
std::vector<DriveInfo> GetDriveTable();

// The root folder of a drive letter (either case), empty when the letter names no drive.
std::string DriveRootFolder(char letter);

// The drive type of "X:\" (or "X:", or "X") for a letter, as Win32 answers it: 1 when the letter has no root.
unsigned GetDriveTypeA(const std::string& rootPathName);

// statvfs of the drive's root: free bytes available to the caller, total bytes, total free bytes. False when the
// drive has no root or the query fails.
bool GetDiskFreeSpaceExA(const std::string& rootPathName, uint64_t& freeBytesAvailable, uint64_t& totalBytes,
                         uint64_t& totalFreeBytes);

// The drive list's entry: lower-case letter, ":", a blank, then [label] or, without one, [mount point].
std::string DriveListEntry(const DriveInfo& drive);

// The folder free-space shredding works in for a drive ("SSTEMP" inside its root, or inside the home folder when
// the root cannot take a new folder and the home lies on that filesystem). Empty when the letter names no drive.
std::string FreeSpaceWorkFolder(char letter);

// What the table is built from; tests point these at recorded or made-up copies.

// One mount as the kernel's mountinfo tells it.
struct MountEntry
{
    std::string mountPoint; // unescaped: "\040" is a blank again
    std::string fsRoot;     // the folder of the filesystem that is mounted there: "/" unless a bind or subvolume
    std::string fsType;
    std::string source;
    std::string options; // the filesystem's own options
    unsigned major = 0;
    unsigned minor = 0;
    bool pseudo = false;  // a filesystem with no storage of its own (proc, sysfs, cgroup, tmpfs, overlay...)
    bool network = false; // a filesystem of another machine
};

// The mounts of a mountinfo text, in its order, read with libmount. Empty for a text it cannot read.
std::vector<MountEntry> ParseMountInfo(const std::string& text);

// The mounts that become drives: the root filesystem first, then every other mount a file manager would show (no
// pseudo or system-internal filesystem, no bind mount, nothing over-mounted, no second mount of the same folder),
// in mount-path order.
std::vector<MountEntry> VisibleMounts(const std::vector<MountEntry>& mounts);

struct DriveSources
{
    std::string sysfs = "/sys";                 // where the block devices' "removable" flags are read
    std::string byLabel = "/dev/disk/by-label"; // udev's links from volume labels to devices
};

// The drive type of one mount: 2 removable, 3 fixed, 4 remote, 5 CD-ROM, 6 RAM disk, 0 when nothing tells.
unsigned DriveTypeOfMount(const MountEntry& mount, const DriveSources& sources = {});

// The table over the mounts of a mountinfo text, letters kept in the hive under SYSTEM\MountedDevices
// ("\DosDevices\E:" holds the mount point): the root filesystem is C; a mount keeps the letter it had; a new one
// takes the lowest letter not kept for another.
std::vector<DriveInfo> DriveTableFromMountInfo(const std::string& mountInfo, const DriveSources& sources = {});

// The table that $TARNWICK_DRIVES gives ("C=/tmp/t/c;E=/tmp/t/cd,type=5,label=DISC"); types not given come from
// the filesystem that holds each folder (1 for a folder that does not exist).
std::vector<DriveInfo> DriveTableFromText(const std::string& text);

} // namespace platform
