/*
 * Sorts errno values into the few runtime error numbers that callers tell apart, and words each
 * failure as operation, quoted path and reason.
 */
#include "Errors.h"

#include <cerrno>
#include <cstring>

namespace platform {

RuntimeError ErrnoError(int err, const std::string& operation, const std::string& path)
{
    // An errno without a case below, such as EIO, keeps this number; its strerror text still tells
    // which it was.
    int16_t number = ERR_DEVICE_IO;
    switch (err) {
    case ENOENT:
    case ENOTDIR:
        number = ERR_FILE_NOT_FOUND;
        break;
    case EACCES:
    case EPERM:
    case EROFS:
        number = ERR_PATH_ACCESS;
        break;
    case ENOSPC:
    case EDQUOT:
        number = ERR_DISK_FULL;
        break;
    case ENOMEM:
        number = ERR_OUT_OF_MEMORY;
        break;
    case ENAMETOOLONG:
        return RuntimeError(ERR_BAD_FILE_NAME, operation + " '" + path + "': the path is too long for the system");
    case ESTALE:
        // What the walks answer for a folder or file that was replaced after it was looked at.
        return RuntimeError(ERR_PATH_ACCESS,
                            operation + " '" + path + "': it was replaced by something else since it was listed");
    case ELOOP:
        return RuntimeError(ERR_PATH_ACCESS, operation + " '" + path + "': it is a link, and links are never followed");
    default:
        break;
    }
    return RuntimeError(number, operation + " '" + path + "': " + std::strerror(err));
}

void ThrowErrno(const std::string& operation, const std::string& path)
{
    // Call this straight after the failed call: errno is read only here, and another library call
    // in between may change it.
    throw ErrnoError(errno, operation, path);
}

} // namespace platform
