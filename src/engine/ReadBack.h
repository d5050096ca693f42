// Reading the last pass back: after it is on the disk, the file is read again past the page cache and compared
// with what was written, so that a drive or filesystem that did not store it is found before the file is cut and
// deleted. A random pass is compared with its stream made again from the pass's key.
#pragma once

#include "RandomSource.h"
#include "platform/FolderWalk.h"

#include <string>

namespace engine {

// Reads the entry `name` of the folder, which must still be the file `seen`, from the disk and compares it with
// the last pass: every byte `value`, or, for a random pass (`stream` given), the bytes of that stream. True when
// they match; false with the reason (the first byte that differs, or why the file could not be read) otherwise.
bool ReadsBackAsWritten(const platform::FolderHandle& folder, const std::string& name, const platform::FileInfo& seen,
                        const PassStream* stream, unsigned char value, std::string& reason);

} // namespace engine
