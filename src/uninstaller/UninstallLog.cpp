#include "UninstallLog.h"

#include "platform/Files.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace uninstaller {

namespace {

const std::string kTag = "PrivateFile:";

std::string Trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

} // namespace

int ReadUninstallLog(const platform::FolderHandle& folder, const std::string& name, std::string& text)
{
    text.clear();
    const platform::FileHandle log(
        ::openat(folder.fd(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (!log.valid())
        return errno;
    struct stat st = {};
    if (::fstat(log.fd(), &st) != 0)
        return errno;
    if (!S_ISREG(st.st_mode))
        return EINVAL;
    std::string read;
    char buffer[8192];
    for (;;) {
        const ssize_t got = ::read(log.fd(), buffer, sizeof buffer);
        if (got == 0)
            break;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        read.append(buffer, static_cast<size_t>(got));
    }
    text = std::move(read);
    return 0;
}

std::vector<std::string> PrivateFiles(const std::string& text)
{
    std::vector<std::string> paths;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        const auto tag = line.find(kTag);
        if (tag == std::string::npos || tag + kTag.size() + 1 > line.size())
            continue;
        const std::string quoted = Trimmed(line.substr(tag + kTag.size() + 1));
        if (quoted.size() > 2 && quoted.front() == '"' && quoted.back() == '"')
            paths.push_back(quoted.substr(1, quoted.size() - 2));
    }
    return paths;
}

} // namespace uninstaller
