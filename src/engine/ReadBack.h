// Reading the last pass back: after it is on the disk, the file is read again past the page cache and compared
// with what was written, so that a drive or filesystem that did not store it is found before the file is cut and
// deleted. A random pass is compared with its stream made again from the pass's key.
#pragma once

#include "AlignedBuffer.h"
#include "RandomSource.h"
#include "platform/FolderWalk.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {

// Whether the last pass of every file is read back from the disk and compared with what was written before the
// file is cut and deleted (the "VerifyLastPass" setting, loaded with the others, or tarnwick-shred --verify): a file
// that does not read back as written is reported, with the reason, and fails with 0, left as it is. The process's one
// such setting.
inline bool VerifyLastPass = false;

// For tests: called with the file's path after its last pass is on the disk and before it is read back. Empty to
// remove.
void SetReadBackHook(std::function<void(const std::string& path)> hook);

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

// Reads the entry `*item.name` of the folder, which must still be the file `item.seen`, from the disk and compares
// it with the last pass: every byte `item.value`, or, for a random pass (`item.stream` given), the bytes of that
// stream. True when they match; false with the reason in `item.reason` (the first byte that differs, or why the file
// could not be read) otherwise.
bool ReadsBackAsWritten(const platform::FolderHandle& folder, ReadBackItem& item, RunBuffers& buffers);

// ReadsBackAsWritten for many small files of the folder at once: their reads go to the drive together, from a few
// threads, where one small file at a time would leave it waiting between them. Each item's reason tells what did
// not match, as ReadsBackAsWritten's does.
void ReadBackTogether(const platform::FolderHandle& folder, std::vector<ReadBackItem>& items, RunBuffers& buffers);

} // namespace engine
