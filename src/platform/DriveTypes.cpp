// Drive types and volume labels of mounts: CD-ROM and RAM disks by filesystem type, remote by network filesystem,
// removable by where it is mounted or by the kernel's flag for its disk, fixed otherwise.
#include "DriveTypes.h"

#include "Files.h"
#include "Paths.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace platform {

namespace {

bool StartsWith(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

std::string Lower(std::string text)
{
    // The lambda takes an unsigned char because tolower is undefined for negative values, which
    // bytes above 127 would be as plain char.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

const std::set<std::string>& RemoteTypes()
{
    // Looked up with the type in lower case and as a whole, so entries must be lower case and each
    // "fuse." variant needs its own.
    static const std::set<std::string> types = {
        "9p",          "afs",         "ceph",         "cifs",         "coda",           "davfs",
        "fuse.davfs2", "fuse.rclone", "fuse.s3fs",    "fuse.sshfs",   "fuse.curlftpfs", "fuse.glusterfs",
        "glusterfs",   "ncpfs",       "nfs",          "nfs4",         "smb3",           "smbfs",
        "sshfs",       "lustre",      "fuse.gcsfuse", "fuse.juicefs",
    };
    return types;
}

std::string ReadSmallFile(const std::string& path)
{
    // A file that cannot be opened gives an empty text, which DriveTypeOfMount takes as "not
    // removable".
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
        // "My\x20Disk" becomes "My Disk": i moves on 3 here and 1 in the loop, past all four
        // characters. An escape cut short or without two hex digits is copied as it stands.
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

} // namespace

unsigned DriveTypeOfMount(const MountEntry& mount, const DriveSources& sources)
{
    // The first test that fits decides, so a disc mounted under /media is a CD-ROM, not a
    // removable disk.
    const std::string type = Lower(mount.fsType);
    if (type == "iso9660" || type == "udf")
        return DRIVE_CDROM;
    if (type == "tmpfs" || type == "ramfs")
        return DRIVE_RAMDISK;
    if (mount.network || RemoteTypes().count(type) != 0 || StartsWith(mount.source, "//"))
        return DRIVE_REMOTE;
    if (IsAtOrUnder(mount.mountPoint, "/media") || IsAtOrUnder(mount.mountPoint, "/run/media"))
        return DRIVE_REMOVABLE;
    // Major number 0 means the filesystem has no block device of its own, so there is no flag to
    // look up.
    if (mount.major != 0) {
        // A partition's flag is its disk's, one folder up.
        const std::string device =
            sources.sysfs + "/dev/block/" + std::to_string(mount.major) + ":" + std::to_string(mount.minor);
        // The device entry in sysfs is a link, and the kernel follows it before taking "..", which
        // leads to the disk's folder. Shortening the path as text would give /sys/dev/block
        // instead.
        const std::string disk = LStatA(device + "/partition").kind == FileKind::Missing ? device : device + "/..";
        if (ReadSmallFile(disk + "/removable").substr(0, 1) == "1")
            return DRIVE_REMOVABLE;
    }
    return type.empty() ? DRIVE_UNKNOWN : DRIVE_FIXED;
}

std::string VolumeLabelOf(const MountEntry& mount, const DriveSources& sources)
{
    // Neither a device number nor a device path: no label link could match.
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
        // The device number settles it for ordinary disks. The path comparison serves filesystems
        // such as btrfs, whose mounts show major 0 although their source is a real device.
        if ((S_ISBLK(st.st_mode) && mount.major != 0 && st.st_rdev == makedev(mount.major, mount.minor)) ||
            (!source.empty() && RealPath(link) == source))
            return UnescapeUdev(name);
    }
    return std::string();
}

} // namespace platform
