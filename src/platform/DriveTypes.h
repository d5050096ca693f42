// What kind of drive a mount is (the Win32 drive types) and its volume label, from the filesystem type, where it
// is mounted, the kernel's block devices and udev's label links.
#pragma once

#include "MountTable.h"

#include <string>

namespace platform {

inline constexpr unsigned DRIVE_UNKNOWN = 0;
inline constexpr unsigned DRIVE_NO_ROOT_DIR = 1;
inline constexpr unsigned DRIVE_REMOVABLE = 2;
inline constexpr unsigned DRIVE_FIXED = 3;
inline constexpr unsigned DRIVE_REMOTE = 4;
inline constexpr unsigned DRIVE_CDROM = 5;
inline constexpr unsigned DRIVE_RAMDISK = 6;

struct DriveSources
{
    std::string sysfs = "/sys";                 // where the block devices' "removable" flags are read
    std::string byLabel = "/dev/disk/by-label"; // udev's links from volume labels to devices
};

// The drive type of one mount: 2 removable, 3 fixed, 4 remote, 5 CD-ROM, 6 RAM disk, 0 when nothing tells.
unsigned DriveTypeOfMount(const MountEntry& mount, const DriveSources& sources = {});

// The volume label of a mount's device (udev's by-label link that leads to the same device, or to its source);
// empty without one.
std::string VolumeLabelOf(const MountEntry& mount, const DriveSources& sources = {});

} // namespace platform
