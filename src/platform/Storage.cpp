// What the storage under a file does with an overwrite: the filesystem's kind and mount options from statfs and
// mountinfo, shared extents from FIEMAP, flash from the block device's queue flag in sysfs. Discarding free blocks
// with FITRIM.
#include "Storage.h"

#include "Drives.h"
#include "Files.h"
#include "MountTable.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <vector>

#include <fcntl.h>
#include <linux/fiemap.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr long kBtrfsMagic = 0x9123683E;
constexpr long kZfsMagic = 0x2FC12FC1;
constexpr long kBcachefsMagic = 0xCA451A4E;

// Filesystems whose files never share blocks with one another: no reflinks, no snapshots of files. Their files need
// no look at their extents. Any other may (xfs and ocfs2 by reflinks, and filesystems not known here).
bool NeverSharesBlocks(long type)
{
    constexpr long kExt4Magic = 0xEF53; // ext2, ext3 and ext4
    constexpr long kTmpfsMagic = 0x01021994;
    constexpr long kRamfsMagic = 0x858458F6;
    constexpr long kMsdosMagic = 0x4D44; // vfat
    constexpr long kExfatMagic = 0x2011BAB0;
    constexpr long kF2fsMagic = 0xF2F52010;
    for (const long never : {kExt4Magic, kTmpfsMagic, kRamfsMagic, kMsdosMagic, kExfatMagic, kF2fsMagic}) {
        if (type == never)
            return true;
    }
    return false;
}

std::string ReadSmall(const std::string& path)
{
    std::ifstream in(path);
    std::string text;
    std::getline(in, text);
    return text;
}

bool HasOption(const std::string& options, const std::string& option)
{
    size_t start = 0;
    while (start <= options.size()) {
        const size_t comma = options.find(',', start);
        const size_t end = comma == std::string::npos ? options.size() : comma;
        if (options.compare(start, end - start, option) == 0)
            return true;
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return false;
}

// The mount of the filesystem with this device number, as mountinfo tells it; data=journal is one of the
// filesystem's own options there.
bool JournalsData(dev_t device)
{
    for (const MountEntry& mount : ParseMountInfo(OwnMountInfo())) {
        if (mount.major == major(device) && mount.minor == minor(device))
            return HasOption(mount.options, "data=journal");
    }
    return false;
}

// The queue flag of the block device, or of the disk a partition belongs to. False when sysfs does not say.
bool DoesNotRotate(dev_t device, const std::string& sysfs)
{
    const std::string base =
        sysfs + "/dev/block/" + std::to_string(major(device)) + ":" + std::to_string(minor(device));
    for (const std::string& candidate : {base + "/queue/rotational", base + "/../queue/rotational"}) {
        const std::string flag = ReadSmall(candidate);
        if (!flag.empty())
            return flag == "0";
    }
    return false;
}

// True when FIEMAP marks an extent of the open file as shared with another file.
bool HasSharedExtents(int fd)
{
    constexpr unsigned kExtents = 64;
    std::vector<unsigned char> buffer(sizeof(fiemap) + kExtents * sizeof(fiemap_extent));
    uint64_t start = 0;
    for (;;) {
        std::fill(buffer.begin(), buffer.end(), 0);
        auto* map = reinterpret_cast<fiemap*>(buffer.data());
        map->fm_start = start;
        map->fm_length = FIEMAP_MAX_OFFSET - start;
        map->fm_extent_count = kExtents;
        if (::ioctl(fd, FS_IOC_FIEMAP, map) != 0 || map->fm_mapped_extents == 0)
            return false;
        for (unsigned i = 0; i < map->fm_mapped_extents; ++i) {
            const fiemap_extent& extent = map->fm_extents[i];
            if (extent.fe_flags & FIEMAP_EXTENT_SHARED)
                return true;
            if (extent.fe_flags & FIEMAP_EXTENT_LAST)
                return false;
            start = extent.fe_logical + extent.fe_length;
        }
    }
}

} // namespace

OverwriteLimit OverwriteLimitProbe::Of(int fd, dev_t device, bool regular)
{
    auto known = mFilesystems.find(device);
    if (known == mFilesystems.end()) {
        Filesystem filesystem;
        struct statfs fs = {};
        const auto type = fd >= 0 && ::fstatfs(fd, &fs) == 0 ? static_cast<long>(fs.f_type) : 0;
        filesystem.sharesBlocks = type == 0 || !NeverSharesBlocks(type);
        if (type == kBtrfsMagic || type == kZfsMagic || type == kBcachefsMagic)
            filesystem.limit = OverwriteLimit::CopyOnWrite;
        else if (JournalsData(device))
            filesystem.limit = OverwriteLimit::JournaledData;
        else if (DoesNotRotate(device, mSysfs))
            filesystem.limit = OverwriteLimit::SolidState;
        known = mFilesystems.emplace(device, filesystem).first;
    }
    // Shared extents are a matter of the file; copy-on-write says more, and a filesystem that journals data or sits
    // on flash says as much about every file.
    const Filesystem& filesystem = known->second;
    if (filesystem.limit == OverwriteLimit::None && filesystem.sharesBlocks && regular && fd >= 0 &&
        HasSharedExtents(fd))
        return OverwriteLimit::SharedExtents;
    return filesystem.limit;
}

OverwriteLimit OverwriteLimitOf(const std::string& path, const std::string& sysfs)
{
    struct stat st = {};
    if (::lstat(path.c_str(), &st) != 0)
        return OverwriteLimit::None;
    // A FIFO or device would block or act on open: only a regular file is opened for reading, anything else (a link
    // as itself) only as a place, and never through a link.
    const FileHandle fd(::open(path.c_str(), (S_ISREG(st.st_mode) ? O_RDONLY | O_NONBLOCK | O_NOCTTY : O_PATH) |
                                                 O_NOFOLLOW | O_CLOEXEC));
    OverwriteLimitProbe probe(sysfs);
    return probe.Of(fd.fd(), st.st_dev, S_ISREG(st.st_mode));
}

std::string OverwriteLimitNotice(OverwriteLimit limit)
{
    switch (limit) {
    case OverwriteLimit::None:
        break;
    case OverwriteLimit::CopyOnWrite:
        return "Files here lie on a copy-on-write filesystem (btrfs, ZFS or bcachefs). Overwriting writes new blocks, "
               "so the old contents stay on the drive until the filesystem reuses their blocks, and snapshots keep "
               "theirs for good. Shredding the drive's free space afterwards, with trimming, reaches more of them.";
    case OverwriteLimit::SharedExtents:
        return "A file here shares its blocks with other files or snapshots. Overwriting it writes new blocks and "
               "leaves the shared ones, old contents included, to the others.";
    case OverwriteLimit::JournaledData:
        return "Files here lie on a filesystem that journals file data (data=journal). Copies of the old contents "
               "may stay in the journal until later writes replace them.";
    case OverwriteLimit::KeptFreeBlocks:
        return "The free space lies on xfs, which keeps some free blocks back from new files: removed files may stay "
               "whole there, where free-space shredding cannot write. Trimming the free space (the TrimFreeSpace "
               "setting, with administrator rights) reaches them.";
    case OverwriteLimit::SolidState:
        return "Files here lie on a solid-state or flash drive, which remaps writes internally: the old contents may "
               "stay in cells no program can reach. Shredding the drive's free space with trimming helps; the "
               "drive's own secure erase reaches everything.";
    }
    return std::string();
}

namespace {

// xfs's request to give back the blocks preallocated beyond the ends of files (XFS_IOC_FREE_EOFBLOCKS, as the
// filesystem's own header defines it; that header is not installed everywhere).
struct XfsEofBlocks
{
    uint32_t version = 1;
    uint32_t flags = 0;
    uint32_t uid = 0;
    uint32_t gid = 0;
    uint32_t projectId = 0;
    uint32_t pad32 = 0;
    uint64_t minFileSize = 0;
    uint64_t pad64[12] = {};
};
static_assert(sizeof(XfsEofBlocks) == 128);
constexpr unsigned long kXfsFreeEofBlocks = _IOR('X', 58, XfsEofBlocks);
constexpr long kXfsMagic = 0x58465342;

} // namespace

void ReleaseFreedBlocks(int fd)
{
    struct statfs fs = {};
    if (::fstatfs(fd, &fs) == 0 && static_cast<long>(fs.f_type) == kXfsMagic) {
        XfsEofBlocks request;
        (void)::ioctl(fd, kXfsFreeEofBlocks, &request);
    }
    (void)SyncFilesystem(fd);
}

namespace {

int TrimByIoctl(int fd, void* range)
{
    return ::ioctl(fd, FITRIM, range);
}

TrimFunction gTrim = &TrimByIoctl;

} // namespace

TrimFunction SetTrimForTesting(TrimFunction function)
{
    const TrimFunction previous = gTrim;
    gTrim = function != nullptr ? function : &TrimByIoctl;
    return previous;
}

TrimOutcome TrimFreeSpace(const std::string& root)
{
    const FileHandle fd(::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (fd.fd() < 0) {
        TrimOutcome outcome;
        outcome.error = errno;
        return outcome;
    }
    return TrimFreeSpace(fd.fd());
}

TrimOutcome TrimFreeSpace(int fd)
{
    TrimOutcome outcome;
    // The request needs a handle that reads; one held only as a place (a folder the user may not list) is opened
    // again through itself.
    FileHandle readable;
    if ((::fcntl(fd, F_GETFL) & O_PATH) != 0) {
        readable = FileHandle(::openat(fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (readable.fd() < 0) {
            outcome.error = errno;
            return outcome;
        }
        fd = readable.fd();
    }
    uint64_t available = 0;
    uint64_t total = 0;
    uint64_t freeBefore = 0;
    if (!GetDiskFreeSpaceOf(fd, available, total, freeBefore)) {
        outcome.error = errno;
        return outcome;
    }
    fstrim_range range = {};
    range.start = 0;
    range.len = UINT64_MAX;
    range.minlen = 0;
    if (gTrim(fd, &range) == 0) {
        outcome.result = TrimOutcome::Trimmed;
        outcome.bytes = std::min<uint64_t>(range.len, freeBefore);
        return outcome;
    }
    outcome.error = errno;
    switch (outcome.error) {
    case EPERM:
    case EACCES:
        outcome.result = TrimOutcome::NoRight;
        break;
    case EOPNOTSUPP:
        outcome.result = TrimOutcome::NoDiscard;
        break;
    case ENOTTY:
    case ENOSYS:
        outcome.result = TrimOutcome::NotSupported;
        break;
    default:
        break;
    }
    return outcome;
}

std::string TrimOutcomeText(const TrimOutcome& outcome)
{
    switch (outcome.result) {
    case TrimOutcome::Trimmed:
        return "Free space trimmed: the filesystem discarded " + std::to_string(outcome.bytes) + " bytes.";
    case TrimOutcome::NoDiscard:
        return "Free space not trimmed: the drive under this filesystem cannot discard blocks.";
    case TrimOutcome::NoRight:
        return "Free space not trimmed: discarding blocks needs administrator rights (CAP_SYS_ADMIN).";
    case TrimOutcome::NotSupported:
        return "Free space not trimmed: this filesystem does not support discarding its free blocks.";
    case TrimOutcome::Failed:
        break;
    }
    return std::string("Free space not trimmed: ") + std::strerror(outcome.error) + ".";
}

} // namespace platform
