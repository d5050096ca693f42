// The mount table: the kernel's mountinfo read with libmount, and the mounts among them that a file manager would
// show. Nothing here looks at the hive or decides letters.
#pragma once

#include <string>
#include <vector>

namespace platform {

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

// The text of this process's own mountinfo; empty when it cannot be read.
std::string OwnMountInfo();

// The mount that holds a folder: the longest mount point above it, the last mounted where two share a path; null
// when none does.
const MountEntry* MountHolding(const std::vector<MountEntry>& mounts, const std::string& folder);

} // namespace platform
