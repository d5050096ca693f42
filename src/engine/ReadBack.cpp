#include "ReadBack.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace {

constexpr size_t kReadChunk = size_t{1} << 20;
constexpr size_t kAlignment = 4096;

struct FreeDeleter
{
    void operator()(unsigned char* p) const { std::free(p); }
};

// The file opened for reading past the page cache: with O_DIRECT where the filesystem takes it, otherwise plainly,
// with its cached pages dropped first (they are clean once the pass was flushed, so the kernel lets them go).
int OpenUncached(const platform::FolderHandle& folder, const std::string& name, bool& direct)
{
    constexpr int kFlags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    direct = true;
    int fd = ::openat(folder.fd(), name.c_str(), kFlags | O_DIRECT);
    if (fd < 0 && errno == EINVAL) {
        direct = false;
        fd = ::openat(folder.fd(), name.c_str(), kFlags);
        if (fd >= 0)
            (void)::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    }
    return fd;
}

} // namespace

PassDigest::PassDigest()
{
    crypto_generichash_init(&mState, nullptr, 0, crypto_generichash_BYTES);
}

void PassDigest::Add(const unsigned char* bytes, size_t size)
{
    crypto_generichash_update(&mState, bytes, size);
}

Digest PassDigest::Final()
{
    Digest digest = {};
    crypto_generichash_final(&mState, digest.data(), digest.size());
    return digest;
}

bool ReadsBackAsWritten(const platform::FolderHandle& folder, const std::string& name, const platform::FileInfo& seen,
                        bool random, unsigned char value, const Digest& digest, std::string& reason)
{
    bool direct = false;
    const platform::FileHandle fd(OpenUncached(folder, name, direct));
    struct stat st = {};
    if (fd.fd() < 0 || ::fstat(fd.fd(), &st) != 0) {
        reason = std::string("it could not be opened again to read it back (") + std::strerror(errno) + ")";
        return false;
    }
    if (!S_ISREG(st.st_mode) || st.st_dev != seen.device || st.st_ino != seen.inode) {
        reason = "another file took its name before it was read back";
        return false;
    }
    std::unique_ptr<unsigned char, FreeDeleter> buffer(
        static_cast<unsigned char*>(std::aligned_alloc(kAlignment, kReadChunk)));
    if (!buffer) {
        reason = "no memory to read it back";
        return false;
    }
    PassDigest read;
    int64_t offset = 0;
    while (offset < seen.length) {
        const ssize_t got = ::pread(fd.fd(), buffer.get(), kReadChunk, offset);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            reason = got < 0 ? std::string("reading it back failed (") + std::strerror(errno) + ")"
                             : "it was shorter when read back than the pass wrote";
            return false;
        }
        const size_t size = static_cast<size_t>(std::min<int64_t>(got, seen.length - offset));
        if (random) {
            read.Add(buffer.get(), size);
        } else {
            for (size_t i = 0; i < size; ++i) {
                if (buffer.get()[i] != value) {
                    reason = "byte " + std::to_string(offset + static_cast<int64_t>(i)) + " read back as " +
                             std::to_string(buffer.get()[i]) + ", not " + std::to_string(value);
                    return false;
                }
            }
        }
        offset += static_cast<int64_t>(size);
    }
    if (random && read.Final() != digest) {
        reason = "the random bytes read back differ from those written";
        return false;
    }
    return true;
}

} // namespace engine
