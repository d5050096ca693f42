#include "Paths.h"

#include <cerrno>
#include <cstdlib>
#include <memory>

#include <unistd.h>

namespace platform {

std::string WithoutTrailingSlashes(const std::string& path)
{
    const size_t last = path.find_last_not_of('/');
    if (last == std::string::npos)
        return path.empty() ? path : std::string("/");
    return path.substr(0, last + 1);
}

std::string JoinPath(const std::string& folder, const std::string& name)
{
    if (folder.empty())
        return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

bool AbsolutePath(const std::string& path, std::string& absolute)
{
    std::string full = path;
    if (full.empty() || full.front() != '/') {
        const std::unique_ptr<char, decltype(&std::free)> folder(::getcwd(nullptr, 0), &std::free);
        if (folder == nullptr)
            return false;
        // A removed working folder reads as "(unreachable)/..." on some systems: no path to build on.
        if (folder.get()[0] != '/') {
            errno = ENOENT;
            return false;
        }
        full = std::string(folder.get()) + "/" + path;
    }
    std::string result;
    size_t start = 0;
    while (start < full.size()) {
        size_t end = full.find('/', start);
        if (end == std::string::npos)
            end = full.size();
        if (end > start && full.compare(start, end - start, ".") != 0)
            result += "/" + full.substr(start, end - start);
        start = end + 1;
    }
    absolute = result.empty() ? std::string("/") : result;
    return true;
}

bool IsAtOrUnder(const std::string& path, const std::string& folder)
{
    if (folder.empty())
        return false;
    if (folder == "/")
        return !path.empty() && path.front() == '/';
    return path == folder || path.compare(0, folder.size() + 1, folder + "/") == 0;
}

bool HasDotDotPart(const std::string& path)
{
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        if (path.compare(start, end - start, "..") == 0)
            return true;
        start = end + 1;
    }
    return false;
}

std::string XdgBaseFolder(const char* variable, const char* fallbackUnderHome)
{
    const char* value = std::getenv(variable);
    if (value != nullptr && value[0] == '/')
        return value;
    const char* home = std::getenv("HOME");
    return home != nullptr && home[0] != '\0' ? JoinPath(home, fallbackUnderHome) : std::string();
}

} // namespace platform
