/*
 * Detects a second copy by taking an exclusive flock on a file, without waiting. The descriptor
 * stays in a function-local static, so the lock lasts until the process ends or the lock path
 * changes.
 */
#include "Instance.h"

#include "Files.h"
#include "Registry.h"

#include <cerrno>
#include <cstdlib>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace platform {

namespace {

struct HeldLock
{
    std::string path;
    int fd = -1;

    ~HeldLock()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

HeldLock& Held()
{
    static HeldLock held;
    return held;
}

} // namespace

std::string InstanceLockPath()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const std::string folder =
        runtime != nullptr && *runtime != '\0' ? std::string(runtime) : ParentFolder(RegistryHivePath());
    return folder + "/tarnwick.lock";
}

bool AnotherCopyRunning()
{
    HeldLock& held = Held();
    const std::string path = InstanceLockPath();
    // A second open of the same file would conflict with this process's own flock and look like
    // another copy, so a lock already held on this path answers at once.
    if (held.fd >= 0 && held.path == path)
        return false;
    if (held.fd >= 0) {
        ::close(held.fd);
        held.fd = -1;
    }
    held.path.clear();
    // O_NOFOLLOW: a link planted at the lock's name is not a lock, and is not opened.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    int rc = 0;
    do {
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        // Read before close can change errno. Failures other than EWOULDBLOCK count as no other
        // copy.
        const bool taken = errno == EWOULDBLOCK;
        ::close(fd);
        return taken;
    }
    held.fd = fd;
    held.path = path;
    return false;
}

} // namespace platform
