// The free-space shredder's files: new files made by the passes of a template, kept to fill the free space.
#pragma once

#include "AlignedBuffer.h"
#include "Results.h"
#include "platform/FolderWalk.h"

#include <cstdint>
#include <string>

namespace engine {

// A new file `name` (never one that is there already) of up to `size` bytes made by the passes of a template
// record, for the free-space shredder: the first pass writes the file from nothing and every later one overwrites it
// in place, so each byte is written once a pass, and each pass is on the disk before the next begins. The file is
// kept (never cut or deleted). A template without passes makes the file of blanks ending in a carriage return and
// line feed, as CreateEmptyFile does, in the same way (a size below 2 is then a reported error). `written` is the
// file's length.
// SHRED_DONE with a file of `size` bytes; SHRED_DISK_FULL when the filesystem filled up first, the file then as long as
// the first pass got (possibly 0) and holding the passes completed; 0 after any other failure, reported when the file
// could not be made.
struct FillOptions
{
    // Without it, a one-pass template's pass is left for the caller to put on the disk (with the filesystem's sync)
    // before the file goes: every other pass is flushed before the next.
    bool flushLastPass = true;
    // The buffers the passes are written from, kept from one file to the next by a caller that makes many; without
    // them, the call's own.
    RunBuffers* buffers = nullptr;
    // Where the errno that ended the file short or failed it is put (0 when none was told): ENOSPC or EDQUOT with
    // SHRED_DISK_FULL, so that the caller can tell what ran out.
    int* stopError = nullptr;
};
int16_t FillFileIn(const platform::FolderHandle& folder, const std::string& name, const std::string& record,
                   int64_t size, int64_t& written, const FillOptions& options = {});

} // namespace engine
