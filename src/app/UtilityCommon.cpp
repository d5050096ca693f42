// The three small utilities that the uninstaller shares: a trailing "/", the program's own folder, and texts
// without the NULs that fixed-size buffers leave at their end.
#include "Utility.h"

#include <climits>

#include <unistd.h>

namespace app {

std::string AddBackslash(const std::string& path)
{
    if (!path.empty() && path.back() == '/')
        return path;
    return path + "/";
}

std::string GetWindowsFolder()
{
    // The running program's own file; a path of any length is read whole.
    std::string buffer(PATH_MAX, '\0');
    for (;;) {
        const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length <= 0)
            return std::string();
        if (static_cast<size_t>(length) < buffer.size()) {
            buffer.resize(static_cast<size_t>(length));
            break;
        }
        buffer.assign(buffer.size() * 2, '\0');
    }
    const auto slash = buffer.find_last_of('/');
    if (slash == std::string::npos)
        return std::string();
    return AddBackslash(buffer.substr(0, slash));
}

std::string StripNulls(const std::string& text)
{
    const auto last = text.find_last_not_of('\0');
    return last == std::string::npos ? std::string() : text.substr(0, last + 1);
}

} // namespace app
