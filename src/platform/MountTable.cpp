// The mount table, read from the kernel's mountinfo with libmount, and the rule for which mounts a file manager would
// show: no pseudo or system-internal filesystems, no bind mounts, nothing over-mounted.
#include "MountTable.h"

#include "Paths.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <tuple>

#include <libmount.h>
#include <sys/sysmacros.h>

namespace platform {

namespace {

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

bool IsRamDiskType(const std::string& type)
{
    return type == "tmpfs" || type == "ramfs";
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
        if (IsRamDiskType(mount.fsType) ? IsSystemScratch(path) : mount.pseudo)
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

std::string OwnMountInfo()
{
    std::ifstream in("/proc/self/mountinfo", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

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

} // namespace platform
