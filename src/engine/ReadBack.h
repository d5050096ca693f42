// Reading the last pass back: after it is on the disk, the file is read again past the page cache and compared
// with what was written, so that a drive or filesystem that did not store it is found before the file is cut and
// deleted. A random pass is compared with its stream made again from the pass's key.
#pragma once

#include "RandomSource.h"
#include "platform/FolderWalk.h"

#include <string>
#include <vector>

namespace engine {

// Reads the entry `name` of the folder, which must still be the file `seen`, from the disk and compares it with
// the last pass: every byte `value`, or, for a random pass (`stream` given), the bytes of that stream. True when
// they match; false with the reason (the first byte that differs, or why the file could not be read) otherwise.
bool ReadsBackAsWritten(const platform::FolderHandle& folder, const std::string& name, const platform::FileInfo& seen,
                        const PassStream* stream, unsigned char value, std::string& reason);

// The largest file read back together with others, and the threads that read them.
inline constexpr int64_t kReadTogetherBytes = int64_t{64} << 10;
inline constexpr size_t kReadTogetherThreads = 8;

// A file of at most kReadTogetherBytes to read back with others, and what came of it.
struct ReadBackItem
{
    const std::string* name = nullptr;
    platform::FileInfo seen;
    const PassStream* stream = nullptr;
    unsigned char value = 0;
    std::string reason; // empty when it read back as written
};

// ReadsBackAsWritten for many small files of the folder at once: their reads go to the drive together, from a few
// threads, where one small file at a time would leave it waiting between them. Each item's reason tells what did
// not match, as ReadsBackAsWritten's does.
void ReadBackTogether(const platform::FolderHandle& folder, std::vector<ReadBackItem>& items);

} // namespace engine
