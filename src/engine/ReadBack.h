// Reading the last pass back: after it is on the disk, the file is read again past the page cache and compared
// with what was written, so that a drive or filesystem that did not store it is found before the file is cut and
// deleted. A random pass is compared through a digest kept while it was written.
#pragma once

#include "platform/FolderWalk.h"

#include <array>
#include <cstddef>
#include <string>

#include <sodium.h>

namespace engine {

using Digest = std::array<unsigned char, 32>;

// A running digest of the bytes written.
class PassDigest
{
public:
    PassDigest();
    void Add(const unsigned char* bytes, size_t size);
    Digest Final();

private:
    crypto_generichash_state mState;
};

// Reads the entry `name` of the folder, which must still be the file `seen`, from the disk and compares it with
// the last pass: every byte `value`, or, for a random pass, bytes of `digest`. True when they match; false with the
// reason (the first byte that differs, or why the file could not be read) otherwise.
bool ReadsBackAsWritten(const platform::FolderHandle& folder, const std::string& name, const platform::FileInfo& seen,
                        bool random, unsigned char value, const Digest& digest, std::string& reason);

} // namespace engine
