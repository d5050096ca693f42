// The drive table: letters C to Z over the mounted filesystems (or the whole table from $TARNWICK_DRIVES), with
// the Win32 drive types, free space, and the drive list's entries. Reading the table writes nothing; the letters
// are kept from one run to the next by KeepDriveLetters.
#pragma once

#include "DriveTypes.h"
#include "MountTable.h"

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// The hive's key that keeps the letters of the drives, one value a letter.
inline constexpr const char* kDriveTableKey = "SYSTEM\\MountedDevices";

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

// Keeps the letters of the table's drives in the hive, so that each mount has the same letter next time; letters
// already kept for the same folder are not written again. True when the hive holds them afterwards (also when
// there was nothing to write); false when the hive cannot be written.
bool KeepDriveLetters(const std::vector<DriveInfo>& table);
// The same for the table as it is now; a table that $TARNWICK_DRIVES gives whole has no letters to keep.
bool KeepDriveLetters();

// The root folder of a drive letter (either case), empty when the letter names no drive.
std::string DriveRootFolder(char letter);

// The drive type of "X:\" (or "X:", or "X") for a letter, as Win32 answers it: 1 when the letter has no root.
unsigned GetDriveTypeA(const std::string& rootPathName);

// statvfs of the drive's root: free bytes available to the caller, total bytes, total free bytes. False when the
// drive has no root or the query fails.
bool GetDiskFreeSpaceExA(const std::string& rootPathName, uint64_t& freeBytesAvailable, uint64_t& totalBytes,
                         uint64_t& totalFreeBytes);

// The same for the filesystem that holds the open object `fd` (fstatvfs): the very filesystem written through that
// handle, wherever the drive's path leads meanwhile. False when the query fails.
bool GetDiskFreeSpaceOf(int fd, uint64_t& freeBytesAvailable, uint64_t& totalBytes, uint64_t& totalFreeBytes);

// The drive list's entry: lower-case letter, ":", a blank, then [label] or, without one, [mount point].
std::string DriveListEntry(const DriveInfo& drive);

// The folder free-space shredding works in for a drive ("SSTEMP" inside its root, or inside the home folder when
// the root cannot take a new folder and the home lies on that filesystem). Empty when the letter names no drive.
std::string FreeSpaceWorkFolder(char letter);

// What the table is built from; tests point these at recorded or made-up copies.

// The table over the mounts of a mountinfo text, with the letters kept in the hive under SYSTEM\MountedDevices
// ("\DosDevices\E:" holds the mount point): the root filesystem is C; a mount keeps the letter it had; a new one
// takes the lowest letter not kept for another. Reads the hive and writes nothing, so two readings of the same
// mounts give the same letters.
std::vector<DriveInfo> DriveTableFromMountInfo(const std::string& mountInfo, const DriveSources& sources = {});

// The table that $TARNWICK_DRIVES gives ("C=/tmp/t/c;E=/tmp/t/cd,type=5,label=DISC"); types not given come from
// the filesystem that holds each folder (1 for a folder that does not exist).
std::vector<DriveInfo> DriveTableFromText(const std::string& text);

} // namespace platform
