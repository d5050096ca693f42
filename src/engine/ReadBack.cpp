#include "ReadBack.h"

#include "AlignedBuffer.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace {

// Reads as large as the writes: one request at a time, each long enough to keep the drive busy.
constexpr size_t kReadChunk = size_t{4} << 20;

// The buffers of the read-back, kept from one file to the next: a run of small files would otherwise take two new
// ones for each, and fill the one of a fixed pass with the same byte again every time.
AlignedBuffer gRead;
AlignedBuffer gExpected;

// The file opened for reading past the page cache: with O_DIRECT where the filesystem takes it, otherwise plainly,
// with its cached pages dropped first (they are clean once the pass was flushed, so the kernel lets them go).
int OpenUncached(const platform::FolderHandle& folder, const std::string& name)
{
    constexpr int kFlags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    int fd = ::openat(folder.fd(), name.c_str(), kFlags | O_DIRECT);
    if (fd < 0 && errno == EINVAL) {
        fd = ::openat(folder.fd(), name.c_str(), kFlags);
        if (fd >= 0)
            (void)::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    }
    return fd;
}

// The first place where `read` and `expected` differ; `size` when they do not.
size_t FirstDifference(const unsigned char* read, const unsigned char* expected, size_t size)
{
    if (std::memcmp(read, expected, size) == 0)
        return size;
    return static_cast<size_t>(std::mismatch(read, read + size, expected).first - read);
}

} // namespace

bool ReadsBackAsWritten(const platform::FolderHandle& folder, const std::string& name, const platform::FileInfo& seen,
                        const PassStream* stream, unsigned char value, std::string& reason)
{
    const platform::FileHandle fd(OpenUncached(folder, name));
    struct stat st = {};
    if (fd.fd() < 0 || ::fstat(fd.fd(), &st) != 0) {
        reason = std::string("it could not be opened again to read it back (") + std::strerror(errno) + ")";
        return false;
    }
    if (!S_ISREG(st.st_mode) || st.st_dev != seen.device || st.st_ino != seen.inode) {
        reason = "another file took its name before it was read back";
        return false;
    }
    const size_t chunk = static_cast<size_t>(std::clamp<int64_t>(
        (seen.length + kDirectAlignment - 1) / kDirectAlignment * kDirectAlignment, kDirectAlignment, kReadChunk));
    try {
        gRead.resize(chunk);
        gExpected.resize(chunk);
    } catch (const std::bad_alloc&) {
        reason = "no memory to read it back";
        return false;
    }
    unsigned char* const buffer = gRead.data();
    unsigned char* const expected = gExpected.data();
    if (stream != nullptr) {
        gExpected.filled = -1;
    } else if (gExpected.filled != value) {
        std::memset(expected, value, chunk);
        gExpected.filled = value;
    }
    RandomSource& source = RandomSource::Shared();
    int64_t offset = 0;
    while (offset < seen.length) {
        ssize_t got = 0;
        int err = 0;
        const size_t wanted = static_cast<size_t>(std::min<int64_t>(seen.length - offset, chunk));
        {
            // The stream's bytes for this stretch are made while the drive reads it.
            std::optional<RandomSource::PendingFill> making;
            if (stream != nullptr)
                making.emplace(source, *stream, static_cast<uint64_t>(offset), expected, wanted);
            do {
                got = ::pread(fd.fd(), buffer, chunk, offset);
            } while (got < 0 && errno == EINTR);
            err = errno;
        }
        if (got <= 0) {
            reason = got < 0 ? std::string("reading it back failed (") + std::strerror(err) + ")"
                             : "it was shorter when read back than the pass wrote";
            return false;
        }
        const size_t size = std::min(static_cast<size_t>(got), wanted);
        const size_t differs = FirstDifference(buffer, expected, size);
        if (differs < size) {
            const std::string where = std::to_string(offset + static_cast<int64_t>(differs));
            const std::string found = std::to_string(buffer[differs]);
            reason = stream != nullptr ? "the random bytes read back differ from those written, from byte " + where +
                                             " on (read back as " + found + ")"
                                       : "byte " + where + " read back as " + found + ", not " + std::to_string(value);
            return false;
        }
        offset += static_cast<int64_t>(size);
    }
    return true;
}

} // namespace engine
