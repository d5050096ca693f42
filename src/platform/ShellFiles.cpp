#include "ShellFiles.h"

#include "Paths.h"

#include <cerrno>
#include <cstdlib>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::shellfiles {

namespace {

// The hidden name beside the final one that a whole-or-nothing write starts under.
std::string HiddenBeside(const std::string& path)
{
    return FolderOf(path) + "/." + path.substr(path.find_last_of('/') + 1) + ".";
}

} // namespace

std::string Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

std::string DataHome()
{
    return XdgBaseFolder("XDG_DATA_HOME", ".local/share");
}

std::string ConfigHome()
{
    return XdgBaseFolder("XDG_CONFIG_HOME", ".config");
}

std::string FolderOf(const std::string& path)
{
    return path.substr(0, path.find_last_of('/'));
}

bool MakeFolders(const std::string& folder)
{
    if (folder.empty())
        return false;
    struct stat st = {};
    if (::stat(folder.c_str(), &st) == 0)
        return S_ISDIR(st.st_mode);
    const size_t slash = folder.find_last_of('/');
    if (slash != std::string::npos && slash > 0 && !MakeFolders(folder.substr(0, slash)))
        return false;
    return ::mkdir(folder.c_str(), 0755) == 0 || errno == EEXIST;
}

bool WriteFileWhole(const std::string& path, const char* data, size_t size, mode_t mode)
{
    std::string temporary = HiddenBeside(path) + "XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    bool ok = true;
    size_t done = 0;
    while (ok && done < size) {
        const ssize_t n = ::write(fd, data + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        if (ok)
            done += static_cast<size_t>(n);
    }
    ok = ok && ::fchmod(fd, mode) == 0 && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    ok = ok && ::rename(temporary.c_str(), path.c_str()) == 0;
    if (!ok)
        ::unlink(temporary.c_str());
    return ok;
}

bool MakeLinkWhole(const std::string& path, const std::string& target)
{
    const std::string base = HiddenBeside(path);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string temporary = base + std::to_string(::getpid()) + "-" + std::to_string(attempt);
        if (::symlink(target.c_str(), temporary.c_str()) != 0) {
            if (errno == EEXIST)
                continue;
            return false;
        }
        if (::rename(temporary.c_str(), path.c_str()) == 0)
            return true;
        ::unlink(temporary.c_str());
        return false;
    }
    return false;
}

} // namespace platform::shellfiles
