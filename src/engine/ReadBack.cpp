#include "ReadBack.h"

#include "AlignedBuffer.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <new>
#include <optional>
#include <system_error>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace {

// Reads as large as the writes: one request at a time, each long enough to keep the drive busy.
constexpr size_t kReadChunk = size_t{4} << 20;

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

constexpr const char* kNoMemory = "no memory to read it back";
constexpr const char* kShorter = "it was shorter when read back than the pass wrote";

// A length rounded up to whole blocks, as reads past the page cache take them.
int64_t Rounded(int64_t length)
{
    const auto block = static_cast<int64_t>(kDirectAlignment);
    return (length + block - 1) / block * block;
}

// The room a file of `length` bytes takes among the files read back together: one block at least.
size_t RoomFor(int64_t length)
{
    return static_cast<size_t>(std::max<int64_t>(Rounded(length), kDirectAlignment));
}

std::string ReadFailed(int err)
{
    return std::string("reading it back failed (") + std::strerror(err) + ")";
}

// The entry opened again past the page cache, when it is still the file `seen`; otherwise an invalid handle, and
// `reason` tells why.
platform::FileHandle OpenSeen(const platform::FolderHandle& folder, const std::string& name,
                              const platform::FileInfo& seen, std::string& reason)
{
    platform::FileHandle fd(OpenUncached(folder, name));
    struct stat st = {};
    if (!fd.valid() || ::fstat(fd.fd(), &st) != 0) {
        reason = std::string("it could not be opened again to read it back (") + std::strerror(errno) + ")";
        return platform::FileHandle();
    }
    if (!S_ISREG(st.st_mode) || st.st_dev != seen.device || st.st_ino != seen.inode) {
        reason = "another file took its name before it was read back";
        return platform::FileHandle();
    }
    return fd;
}

// Whether `size` bytes read back from `offset` on are those expected; otherwise `reason` tells the first that is not.
bool Matches(const unsigned char* read, const unsigned char* expected, size_t size, int64_t offset, ReadBackItem& item)
{
    const PassStream* const stream = item.stream;
    const unsigned char value = item.value;
    std::string& reason = item.reason;
    const size_t differs = FirstDifference(read, expected, size);
    if (differs == size)
        return true;
    const std::string where = std::to_string(offset + static_cast<int64_t>(differs));
    const std::string found = std::to_string(read[differs]);
    reason = stream != nullptr ? "the random bytes read back differ from those written, from byte " + where +
                                     " on (read back as " + found + ")"
                               : "byte " + where + " read back as " + found + ", not " + std::to_string(value);
    return false;
}

} // namespace

bool ReadsBackAsWritten(const platform::FolderHandle& folder, ReadBackItem& item, RunBuffers& buffers)
{
    const platform::FileInfo& seen = item.seen;
    const PassStream* const stream = item.stream;
    const unsigned char value = item.value;
    std::string& reason = item.reason;
    AlignedBuffer& read = buffers.read;
    AlignedBuffer& expectedBytes = buffers.expected;
    const platform::FileHandle fd(OpenSeen(folder, *item.name, seen, reason));
    if (!fd.valid())
        return false;
    const size_t chunk = static_cast<size_t>(std::clamp<int64_t>(Rounded(seen.length), kDirectAlignment, kReadChunk));
    try {
        read.resize(chunk);
        expectedBytes.resize(chunk);
    } catch (const std::bad_alloc&) {
        reason = kNoMemory;
        return false;
    }
    unsigned char* const buffer = read.data();
    unsigned char* const expected = expectedBytes.data();
    if (stream != nullptr) {
        expectedBytes.filled = -1;
    } else if (expectedBytes.filled != value) {
        std::memset(expected, value, chunk);
        expectedBytes.filled = value;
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
            reason = got < 0 ? ReadFailed(err) : kShorter;
            return false;
        }
        const size_t size = std::min(static_cast<size_t>(got), wanted);
        if (!Matches(buffer, expected, size, offset, item))
            return false;
        offset += static_cast<int64_t>(size);
    }
    return true;
}

void ReadBackTogether(const platform::FolderHandle& folder, std::vector<ReadBackItem>& items, RunBuffers& buffers)
{
    AlignedBuffer& together = buffers.together;
    AlignedBuffer& expectedBytes = buffers.expected;
    try {
        std::vector<size_t> at(items.size());
        size_t total = 0;
        for (size_t k = 0; k < items.size(); ++k) {
            at[k] = total;
            total += RoomFor(items[k].seen.length);
        }
        together.resize(total);
        expectedBytes.resize(static_cast<size_t>(Rounded(kReadTogetherBytes)));
        // Each file is read whole in one request; the threads take the files in turn. What a read got, or minus
        // the error that stopped it.
        std::vector<int64_t> got(items.size(), 0);
        std::atomic<size_t> next{0};
        const auto read = [&] {
            for (size_t k = next++; k < items.size(); k = next++) {
                try {
                    ReadBackItem& item = items[k];
                    const platform::FileHandle fd(OpenSeen(folder, *item.name, item.seen, item.reason));
                    if (!fd.valid())
                        continue;
                    ssize_t n = 0;
                    do {
                        n = ::pread(fd.fd(), together.data() + at[k], RoomFor(item.seen.length), 0);
                    } while (n < 0 && errno == EINTR);
                    got[k] = n < 0 ? -errno : n;
                } catch (...) {
                    got[k] = -ENOMEM; // no memory for the reason's words
                }
            }
        };
        std::vector<std::thread> readers;
        try {
            while (readers.size() + 1 < std::min(kReadTogetherThreads, items.size()))
                readers.emplace_back(read);
        } catch (const std::system_error&) {
            // Fewer threads then: the reads still all happen.
        }
        read();
        for (std::thread& reader : readers)
            reader.join();
        // Compared here, where the random source is used.
        unsigned char* const expected = expectedBytes.data();
        expectedBytes.filled = -1;
        for (size_t k = 0; k < items.size(); ++k) {
            ReadBackItem& item = items[k];
            if (!item.reason.empty())
                continue;
            if (got[k] < 0) {
                item.reason = ReadFailed(static_cast<int>(-got[k]));
                continue;
            }
            if (got[k] < item.seen.length) {
                item.reason = kShorter;
                continue;
            }
            const size_t length = static_cast<size_t>(item.seen.length);
            if (item.stream != nullptr)
                RandomSource::Shared().FillAt(*item.stream, 0, expected, length);
            else
                std::memset(expected, item.value, length);
            (void)Matches(together.data() + at[k], expected, length, 0, item);
        }
    } catch (...) {
        // No memory for the buffers: what was not told otherwise could not be read back.
        for (ReadBackItem& item : items) {
            if (item.reason.empty())
                item.reason = kNoMemory;
        }
    }
}

} // namespace engine
