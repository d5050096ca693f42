// What one run over many objects keeps between them: the folders whose removals wait to be put on the disk, and the
// buffers of its passes. Every call that belongs to a run is given it; a call given none works on its own, as if it
// were a run of one.
#pragma once

#include "AlignedBuffer.h"
#include "platform/FolderWalk.h"

#include <cstddef>
#include <vector>

namespace engine {

// Descriptors kept free while a run holds files and folders open: the toolkit's event loop and its helpers open
// their own as the run goes on (an event loop that cannot make its wake-up pipe ends the program), and so do the
// error report and the settings. A run's own batches never take these.
inline constexpr size_t kDescriptorReserve = 24;

// Raises the process's soft limit of open descriptors to its hard limit, as a program may that never waits on
// descriptors with select (poll takes any number). False when the limit could not be read or raised; it then stays.
bool RaiseDescriptorLimit();

// How many more descriptors the process may open now: its soft limit less those open. 0 when that cannot be told
// (the count itself needs one).
size_t DescriptorsFree();

// Test seam: the count DescriptorsFree gives (the real one until replaced; null puts it back), so that a test can
// make descriptors scarce. Returns the one it replaces.
using DescriptorCountFunction = size_t (*)();
DescriptorCountFunction SetDescriptorsFreeForTesting(DescriptorCountFunction function);

// The removals of shredded files are put on the disk once per folder instead of once per file: a folder is synced
// before it is itself removed, when it has waited longest among many, and at the latest when SyncAll is called or
// the run ends. At the end each filesystem is synced as a whole, which writes the folder blocks where they live and
// not only into the journal. A folder that stays, on a filesystem that leaves removed names in the folder's block,
// has the space of those names covered first (CoverFreedNames). A crash between a file's removal and its folder's sync
// can bring the file's name back, but never its old contents: its last pass was on the disk before it was cut and
// removed, so the file holds that pass, at its old length or cut to nothing.
// It also holds the buffers the run's passes are written from and read back into.
class RunState
{
public:
    RunState() = default;
    ~RunState();
    RunState(const RunState&) = delete;
    RunState& operator=(const RunState&) = delete;

    // Puts every folder waiting for it on the disk.
    void SyncAll();

    // The buffers the run's passes are written from and read back into.
    RunBuffers& Buffers() { return mBuffers; }

    // An entry of `folder` was removed: the removal reaches the disk with the folder's sync.
    void DeferSync(const platform::FolderHandle& folder);
    // The same for an entry named `length` characters, in a folder that may stay: where the filesystem leaves the
    // removed name in the folder's block, its space is covered before the folder's sync.
    void DeferSyncAndCover(const platform::FolderHandle& folder, size_t length);
    // The filesystem `device` was put on the disk as a whole, just before the folder `going` is removed: none of its
    // folders waits any more, but for those whose freed names are still to be covered (and `going` never again).
    void FilesystemSynced(dev_t device, const platform::FileIdentity& going);

private:
    struct Waiting
    {
        platform::FileIdentity identity;
        platform::FolderHandle folder; // a handle of its own
        std::vector<size_t> coverLengths;
    };
    // Enough for a tree of any sensible depth; beyond it the longest waiting is synced early, and so is a folder
    // that would take a descriptor of the reserve (kDescriptorReserve).
    static constexpr size_t kMostWaiting = 64;

    // The folder's place among the waiting, added when missing; null when no handle of its own could be had (it is
    // then synced at once).
    Waiting* Find(const platform::FolderHandle& folder);
    static void CoverAndSync(Waiting& waiting);

    RunBuffers mBuffers;
    std::vector<Waiting> mWaiting; // the longest waiting first
};

} // namespace engine
