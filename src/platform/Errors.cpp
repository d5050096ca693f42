#include "Errors.h"

#include <cerrno>
#include <cstring>

namespace platform {

RuntimeError ErrnoError(int err, const std::string& operation, const std::string& path)
{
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
    default:
        break;
    }
    return RuntimeError(number, operation + " '" + path + "': " + std::strerror(err));
}

void ThrowErrno(const std::string& operation, const std::string& path)
{
    throw ErrnoError(errno, operation, path);
}

} // namespace platform
