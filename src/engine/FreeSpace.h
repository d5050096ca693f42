// Shredding the free space of a drive: the drive is filled with temporary files in its work folder ("SSTEMP"),
// each overwritten in place with a template's passes, and all of them deleted once the drive is full. A registry
// marker names the drive while a run goes on, so that the next start can clear away what a killed run left.
// What the filesystem keeps for itself (reserved blocks, metadata, copy-on-write extents, snapshots) is out of reach.
#pragma once

#include "platform/Storage.h"

#include <cstdint>
#include <string>

namespace engine {

// Results of ShredFreeSpace.
inline constexpr int16_t FREE_SPACE_DONE = 1;
inline constexpr int16_t FREE_SPACE_CANCELLED = 3;
inline constexpr int16_t FREE_SPACE_FAILED = 0;
// The filling ended before the drive was full: a new file found no inode, or the user's disk quota was used up. The
// files made were shredded and removed, but the rest of the free space was never written.
inline constexpr int16_t FREE_SPACE_NOT_FILLED = 2;

// How a run ended: its result, how far the filling got, and why the free space is not shredded.
struct FreeSpaceOutcome
{
    int16_t result = FREE_SPACE_FAILED;
    double shredded = 0;      // the bytes the temporary files held, every one of them shredded
    uint64_t freeAtStart = 0; // the free bytes the first cycle found
    std::string reason;       // empty when the free space was shredded; otherwise why not, in words
};

// One line for the user: "Free space shredded: ..." or "Free space not shredded: <reason> (<n> of <m> free bytes
// written)."; without the bytes for a run that ended before its first cycle.
std::string FreeSpaceOutcomeText(const FreeSpaceOutcome& outcome);

// The registry value (under "SOFTWARE\Tarnwick") that holds the drive letter while a run is in progress.
inline constexpr const char* kFreeSpaceMarker = "FreeShreddingDriveInProc";

// The smallest size of a temporary file; smaller buffer settings are raised to it.
inline constexpr int64_t kMinFreeBuffer = 1000;

// What a run shows while it works: a window, a terminal, or nothing. The run yields to the event loop after every
// label update; it asks CancelRequested at the start of every cycle, so the file being shredded is always finished.
class FreeSpaceProgress
{
public:
    virtual ~FreeSpaceProgress() = default;
    // The run starts: disable whatever owns the run and show the progress.
    virtual void Begin() {}
    // Bytes shredded so far (a running total of what the temporary files really held).
    virtual void ShowBytesShredded(double bytes) { (void)bytes; }
    // The free bytes of the drive at the start of the current cycle.
    virtual void ShowBytesRemaining(uint64_t bytes) { (void)bytes; }
    virtual bool CancelRequested() { return false; }
    // A finished run asks the filesystem to discard its free blocks: before, and with the outcome.
    virtual void BeginTrim() {}
    virtual void ShowTrimOutcome(const platform::TrimOutcome& outcome) { (void)outcome; }
    // How the run ended, told once, just before End.
    virtual void ShowOutcome(const FreeSpaceOutcome& outcome) { (void)outcome; }
    // The run is over (before its clean-up on cancel or failure): close the progress, enable the owner again.
    virtual void End() {}
};

// Shreds the free space of `drive` (its first character is the letter) with the template `record`, in temporary
// files of `bufferSize` bytes (the "FreeBuffer" setting as text; below 1000 counts as 1000). Every temporary file
// is overwritten with all the template's passes and never truncated, then deleted. The filling goes on until the
// filesystem has no block left for a new file; the blocks of files removed a moment before the run are let go first
// (platform::ReleaseFreedBlocks), so that the filling reaches them too.
// With `trim` (the "TrimFreeSpace" setting), a run whose filling ran to its end (the drive full, or short of it) then
// asks the filesystem to discard its free blocks, which reaches the blocks it keeps back from files; the answer (done,
// or why not: no discard on the drive, no right, not supported there) is told to the progress and never changes the
// result.
// A work folder left by an earlier run that was killed is cleared of its temporary files first (and removed once
// empty); the temporary files live in the work folder held by its handle, wherever its path leads meanwhile.
// Returns 1 when the free space was shredded, 3 when cancelled, 2 when the filling ended before the drive was full
// (FREE_SPACE_NOT_FILLED), 0 when a temporary file could not be made or shredded, the work folder could not be
// cleared or made, or any other error occurred; the progress is told why (ShowOutcome). Every way out deletes the
// temporary files, removes the work folder when empty and clears the marker; the run always ends, also on
// filesystems that report free space no file can take. It reports ("Application", "ShredFreeSpace") only what the
// operations it calls do not: leftovers it could not remove (the marker then stays, so that the next start tries
// again), and a work folder that cannot be made, in words when the drive has no space at all.
int16_t ShredFreeSpace(const std::string& drive, const std::string& record, const std::string& bufferSize,
                       FreeSpaceProgress& progress, bool trim = false);
int16_t ShredFreeSpace(const std::string& drive, const std::string& record, const std::string& bufferSize);

// Removes what an interrupted run left: when the marker names a drive, every "*.tmp" file of that drive's work
// folder, then the folder when it is empty. A work folder that is a link is left alone. The marker stays as it is.
// Every error is ignored.
void CleanUpFreeSpaceFiles();

// Creates the file or cuts an existing one to nothing, then writes size - 2 blanks and a carriage return and line
// feed, so that it holds exactly `size` bytes. A filesystem that fills up first is no error: the file keeps what
// fitted and `written` tells how much that is (0 when the file could not even be created). True in both cases;
// false after a reported error ("Utilities", "CreateEmptyFile <path>": a size below 2, a path that cannot be
// written, a device error), whatever was written staying in the file. Memory stays bounded whatever the size.
bool CreateEmptyFile(const std::string& path, int64_t size, int64_t& written);
bool CreateEmptyFile(const std::string& path, int64_t size);

} // namespace engine
