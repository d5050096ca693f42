// What the storage under a file does with an overwrite, and discarding a filesystem's free blocks. Overwriting in
// place reaches the old contents only where the filesystem and the drive write the new bytes over the old ones:
// copy-on-write filesystems, shared extents, journaled data and flash drives' remapping all keep copies elsewhere.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include <sys/types.h>

namespace platform {

// Why overwriting a file in place may leave its old contents on the drive. The first that applies is given.
enum class OverwriteLimit
{
    None,          // nothing tells: the filesystem writes in place on a rotating or unknown device
    CopyOnWrite,   // btrfs, ZFS, bcachefs: every write goes to new blocks
    JournaledData, // ext3/ext4 mounted with data=journal: the journal holds copies of written data
    SolidState,    // the device does not rotate: flash remaps writes internally
    SharedExtents, // the file shares blocks with another file or a snapshot (reflinks)
    // Not of a file: a free-space run on xfs that was not trimmed. xfs keeps some free blocks back from new files,
    // so removed files may stay whole there.
    KeptFreeBlocks,
};

// Looks at the file `path` names (never following a link; a link or a file that cannot be opened is judged by its
// filesystem alone). `sysfs` is where the block devices' queue flags are read. Never fails: None when nothing tells.
OverwriteLimit OverwriteLimitOf(const std::string& path, const std::string& sysfs = "/sys");

// The same for many files in a row: what depends only on the filesystem is looked up once for each, and a file
// already open is looked at through its handle. Keep one for a single run: a device number may stand for another
// filesystem once the first is unmounted.
class OverwriteLimitProbe
{
public:
    explicit OverwriteLimitProbe(std::string sysfs = "/sys") : mSysfs(std::move(sysfs)) {}

    // `fd` is an open handle of an object on the filesystem `device`; a regular file's extents are looked at too.
    OverwriteLimit Of(int fd, dev_t device, bool regular);

private:
    struct Filesystem
    {
        OverwriteLimit limit = OverwriteLimit::None;
        bool sharesBlocks = true; // false where files never share blocks: their extents are not looked at
    };

    std::string mSysfs;
    std::map<dev_t, Filesystem> mFilesystems;
};

// The short notice for a limit, in words a user reads once: what may survive and what helps. Empty for None.
std::string OverwriteLimitNotice(OverwriteLimit limit);

// The result of asking a filesystem to discard its free blocks.
struct TrimOutcome
{
    enum Result
    {
        Trimmed,      // the filesystem discarded `bytes` bytes of free blocks
        NoDiscard,    // the filesystem knows the request, but its drive cannot discard (EOPNOTSUPP)
        NoRight,      // discarding needs administrator rights (CAP_SYS_ADMIN), which the program lacks
        NotSupported, // the filesystem has no such request at all (tmpfs, most FUSE drivers)
        Failed,       // another error: `error` is its errno
    } result = Failed;
    uint64_t bytes = 0;
    int error = 0;
};

// FITRIM over the whole filesystem that holds the open folder `fd` (a handle opened only as a place is opened
// again for reading through it). Discarded blocks read back as zeros or are unmapped on the device, which reaches
// blocks that the filesystem keeps back from files. The bytes told are never more than the filesystem had free just
// before: some filesystems answer with the whole range they were asked over. The folder must still be there: some
// filesystems (vfat, exfat) answer nothing of one that was removed.
TrimOutcome TrimFreeSpace(int fd);
// The same for the folder `root`, opened without following a link.
TrimOutcome TrimFreeSpace(const std::string& root);

// Makes the blocks that files removed a moment ago left free reachable for new files, on the filesystem that holds
// the open object `fd`. xfs releases a removed file's blocks in the background, later under load; and a filesystem
// hands freed blocks out again only once the journal or log entry that frees them is on the disk: until then a
// filling that goes by the free space reported stops short of them. So xfs's background release is finished first
// (its request to give back unused preallocations waits for it), then the filesystem is synced. Never fails: what
// cannot be done is left.
void ReleaseFreedBlocks(int fd);

// One line for the user: how much was trimmed, or why nothing was.
std::string TrimOutcomeText(const TrimOutcome& outcome);

// Test seam: the FITRIM call TrimFreeSpace makes (ioctl until replaced; null puts it back). Returns the one before.
using TrimFunction = int (*)(int fd, void* range);
TrimFunction SetTrimForTesting(TrimFunction function);

} // namespace platform
