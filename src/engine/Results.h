// What the calls that shred files and remove folders answer, and the reasons they give, shared by the passes and the
// calls above them.
#pragma once

#include <cstddef>
#include <cstdint>

namespace engine {

// Results of ShredFile.
inline constexpr int16_t SHRED_DONE = 1;
inline constexpr int16_t SHRED_FAILED = 0;
inline constexpr int16_t SHRED_FILE_OPEN = -1; // access to the path was refused while its length was read
inline constexpr int16_t SHRED_NOT_FOUND = -2;

// ShredFileIn's answer, instead of 0, when a pass found the filesystem full (no space, or the user's quota used up):
// the free-space shredder's expected end of filling. The file stays with the passes completed.
inline constexpr int16_t SHRED_DISK_FULL = 2;

// The answer of a call given a group of one folder's files (FolderOfShreddedFiles) to shred a file into: its passes
// are done, and it waits in the group under its own name to be renamed and removed with the others; whether it went
// is the group's answer (RemoveAll).
inline constexpr int16_t SHRED_WAITS = 3;

// Results of RemoveFolder.
inline constexpr int16_t FOLDER_NOT_EMPTY = 2;
inline constexpr int16_t FOLDER_REMOVED = 1;
inline constexpr int16_t FOLDER_ERROR = 0;

// The reason a file with other names is left, as the error report shows it.
inline constexpr const char* kHardLinkReason = "has other names (hard links); overwriting it would change them too";
// The reason a shredded entry is left when its name no longer names the object that was overwritten (another file
// put in its place, or a second name given to it) by the time it was to be renamed or removed.
inline constexpr const char* kReplacedReason = "replaced while it was being shredded";

// The size of the buffer one pass is written from: memory stays bounded whatever the file's size.
inline constexpr size_t kPassChunkBytes = size_t{4} << 20;

} // namespace engine
