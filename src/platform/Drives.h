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

// The table as it is now, in letter order.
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

} // namespace platform
