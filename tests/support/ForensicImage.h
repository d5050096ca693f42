// Searching the raw image of a small filesystem for what a test left there: where its journal (ext4) or log (xfs)
// lies, and how often a marker stands inside and outside it. The journal or log keeps copies of every folder block
// that changed, until later changes take their place.
#pragma once

#include "TestSupport.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

// Byte ranges of an image, from and to.
using Ranges = std::vector<std::pair<int64_t, int64_t>>;

// Where the journal of an ext4 image lies (its inode 8), or the log of an xfs one (`kind` "ext4" or "xfs").
Ranges JournalOf(const std::string& image, const std::string& kind);

// How often a marker stands in the image outside the ranges and inside them.
struct Hits
{
    int outside = 0;
    int inside = 0;
};

Hits CountHits(const std::string& raw, const std::string& marker, const Ranges& journal);

// Puts everything of the filesystem in its place on the disk and empties its journal or log (a freeze and a thaw), as
// the system's own writeback may at any moment: what follows starts from a disk that holds every name made so far.
void WriteOut(const MountedFs& fs);

} // namespace testsupport
