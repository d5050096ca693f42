// ST5UNST: the last step of uninstalling, which the installation puts into the product folder. Started as
// `ST5UNST -n <prefix>/lib/tarnwick/ST5UNST.LOG`, it removes every file and link that the log's "PrivateFile:" lines
// name and the installation installs (the build gives it the list of those paths), then the product folder's emptied
// folders and the product folder itself, and tells what it removed and what it kept. "-n" asks for no questions;
// this step asks none. Only names below the prefix are touched, each reached folder by folder from the prefix
// without following a link, and a link is removed as itself; a log line naming anything else is kept and named on
// standard error, and a folder that still holds something stays, with what it holds.
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const std::string kProductFolder = "/lib/tarnwick";
const std::string kLogName = "ST5UNST.LOG";
const std::string kTag = "PrivateFile:";

// What the installation puts under the prefix, relative to it: all this step ever removes.
const char* const kInstalledPaths[] = {
#include "InstalledPaths.inc"
};

bool Installed(const std::vector<std::string>& names)
{
    std::string path;
    for (const std::string& name : names)
        path += (path.empty() ? "" : "/") + name;
    return std::any_of(std::begin(kInstalledPaths), std::end(kInstalledPaths),
                       [&](const char* installed) { return path == installed; });
}

// An open file descriptor, closed when it goes out of scope.
class Fd
{
public:
    explicit Fd(int fd = -1) : mFd(fd) {}
    Fd(Fd&& other) noexcept : mFd(other.mFd) { other.mFd = -1; }
    Fd& operator=(Fd&& other) noexcept
    {
        std::swap(mFd, other.mFd);
        return *this;
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd()
    {
        if (mFd >= 0)
            ::close(mFd);
    }
    bool valid() const { return mFd >= 0; }
    int get() const { return mFd; }

private:
    int mFd;
};

// A folder inside `at`; a link in its place is refused.
Fd OpenFolder(int at, const std::string& name)
{
    return Fd(::openat(at, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

void Complain(const std::string& what, int error)
{
    std::fprintf(stderr, "ST5UNST: %s: %s\n", what.c_str(), std::strerror(error));
}

bool ReadAll(int fd, std::string& text)
{
    char buffer[8192];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got == 0)
            return true;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        text.append(buffer, static_cast<size_t>(got));
    }
}

std::string Trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// The paths of the log's "PrivateFile:" lines: after the tag one blank, then the path in double quotes.
std::vector<std::string> ListedPaths(const std::string& log)
{
    std::vector<std::string> paths;
    size_t start = 0;
    while (start < log.size()) {
        size_t end = log.find('\n', start);
        if (end == std::string::npos)
            end = log.size();
        const std::string line = log.substr(start, end - start);
        start = end + 1;
        const auto tag = line.find(kTag);
        if (tag == std::string::npos || tag + kTag.size() + 1 > line.size())
            continue;
        std::string path = Trimmed(line.substr(tag + kTag.size() + 1));
        if (path.size() >= 2 && path.front() == '"' && path.back() == '"')
            path = path.substr(1, path.size() - 2);
        if (!path.empty())
            paths.push_back(path);
    }
    return paths;
}

// The names of a path below the prefix; empty when it is not below it or goes anywhere but down ("", ".", "..").
std::vector<std::string> NamesBelow(const std::string& path, const std::vector<std::string>& prefixes)
{
    for (const std::string& prefix : prefixes) {
        const std::string start = prefix == "/" ? "/" : prefix + "/";
        if (path.compare(0, start.size(), start) != 0)
            continue;
        std::vector<std::string> names;
        size_t from = start.size();
        for (;;) {
            const size_t slash = path.find('/', from);
            const std::string name = path.substr(from, slash == std::string::npos ? std::string::npos : slash - from);
            if (name.empty() || name == "." || name == "..")
                return {};
            names.push_back(name);
            if (slash == std::string::npos)
                return names;
            from = slash + 1;
        }
    }
    return {};
}

// Removes one listed name: every folder on the way is opened from the one before it, never through a link, and the
// last name goes only when it is a file or a link. A name already gone counts as removed.
bool RemoveListed(int prefix, const std::vector<std::string>& names, const std::string& path)
{
    Fd folder(::fcntl(prefix, F_DUPFD_CLOEXEC, 0));
    for (size_t i = 0; i + 1 < names.size() && folder.valid(); ++i)
        folder = OpenFolder(folder.get(), names[i]);
    if (!folder.valid()) {
        if (errno == ENOENT)
            return true;
        Complain("cannot reach " + path, errno);
        return false;
    }
    struct stat st = {};
    if (::fstatat(folder.get(), names.back().c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT)
            return true;
        Complain("cannot look at " + path, errno);
        return false;
    }
    if (!S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) {
        std::fprintf(stderr, "ST5UNST: kept %s: it is not a file\n", path.c_str());
        return false;
    }
    if (::unlinkat(folder.get(), names.back().c_str(), 0) != 0 && errno != ENOENT) {
        Complain("cannot remove " + path, errno);
        return false;
    }
    return true;
}

// Removes every folder below `folder` that is empty once the folders below it are gone; links are not entered.
void RemoveEmptyFolders(int folder)
{
    std::vector<std::string> names;
    {
        DIR* listing = ::fdopendir(::fcntl(folder, F_DUPFD_CLOEXEC, 0));
        if (listing == nullptr)
            return;
        while (const dirent* entry = ::readdir(listing)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..")
                names.push_back(name);
        }
        ::closedir(listing);
    }
    for (const std::string& name : names) {
        const Fd below = OpenFolder(folder, name);
        if (!below.valid())
            continue;
        RemoveEmptyFolders(below.get());
        ::unlinkat(folder, name.c_str(), AT_REMOVEDIR); // a folder that still holds something stays
    }
}

int Usage()
{
    std::fprintf(stderr, "Usage: ST5UNST -n <prefix>%s/%s\n", kProductFolder.c_str(), kLogName.c_str());
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3 || std::strcmp(argv[1], "-n") != 0)
        return Usage();
    const std::string log = argv[2];
    const std::string suffix = kProductFolder + "/" + kLogName;
    if (log.empty() || log.front() != '/' || log.size() < suffix.size() ||
        log.compare(log.size() - suffix.size(), suffix.size(), suffix) != 0)
        return Usage();
    std::string prefix = log.substr(0, log.size() - suffix.size());
    if (prefix.empty())
        prefix = "/";

    const Fd prefixFolder(::open(prefix.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!prefixFolder.valid()) {
        Complain("cannot open " + prefix, errno);
        return 1;
    }
    const Fd lib = OpenFolder(prefixFolder.get(), "lib");
    const Fd product = lib.valid() ? OpenFolder(lib.get(), "tarnwick") : Fd();
    const Fd logFile(product.valid()
                         ? ::openat(product.get(), kLogName.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC)
                         : -1);
    struct stat st = {};
    std::string text;
    if (!logFile.valid() || ::fstat(logFile.get(), &st) != 0 || !S_ISREG(st.st_mode) || !ReadAll(logFile.get(), text)) {
        Complain("cannot read the uninstall log " + log, errno != 0 ? errno : EINVAL);
        return 1;
    }

    // The log names the files with the prefix as the installation saw it, which may be the one given here with its
    // links resolved.
    std::vector<std::string> prefixes = {prefix};
    if (char* resolved = ::realpath(prefix.c_str(), nullptr)) {
        prefixes.emplace_back(resolved);
        std::free(resolved);
    }

    size_t removed = 0;
    size_t kept = 0;
    for (const std::string& path : ListedPaths(text)) {
        const std::vector<std::string> names = NamesBelow(path, prefixes);
        if (names.empty()) {
            std::fprintf(stderr, "ST5UNST: kept %s: it lies outside %s\n", path.c_str(), prefix.c_str());
            ++kept;
        } else if (!Installed(names)) {
            std::fprintf(stderr, "ST5UNST: kept %s: the installation does not install it\n", path.c_str());
            ++kept;
        } else if (RemoveListed(prefixFolder.get(), names, path)) {
            std::printf("ST5UNST: removed %s\n", path.c_str());
            ++removed;
        } else {
            ++kept;
        }
    }

    RemoveEmptyFolders(product.get());
    const bool folderGone = ::unlinkat(lib.get(), "tarnwick", AT_REMOVEDIR) == 0;
    if (!folderGone)
        Complain("kept the product folder " + prefix + kProductFolder, errno);
    std::printf("ST5UNST: removed %zu installed files%s; kept %zu\n", removed,
                folderGone ? (" and the product folder " + prefix + kProductFolder).c_str() : "", kept);
    return folderGone && kept == 0 ? 0 : 1;
}
