// ST5UNST: the last step of uninstalling, which the installation puts into the product folder. Started as
// `ST5UNST -n <prefix>/lib/tarnwick/ST5UNST.LOG`, it removes every file and link that the log's "PrivateFile:" lines
// name and the installation installs (the build gives it the list of those paths), then the product folder's emptied
// folders and the product folder itself, and tells what it removed and what it kept. "-n" asks for no questions;
// this step asks none. Only names below the prefix are touched, each reached folder by folder from the prefix
// without following a link, and a link is removed as itself; a log line naming anything else is kept and named on
// standard error, and a folder that still holds something stays, with what it holds.
#include "UninstallLog.h"
#include "platform/Files.h"
#include "platform/FolderWalk.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const std::string kProductFolder = "/lib/tarnwick";
const std::string kLogName = "ST5UNST.LOG";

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

void Complain(const std::string& what, int error)
{
    std::fprintf(stderr, "ST5UNST: %s: %s\n", what.c_str(), std::strerror(error));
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
bool RemoveListed(const platform::FolderHandle& prefix, const std::vector<std::string>& names, const std::string& path)
{
    platform::FolderHandle folder = prefix.OpenFolder(".");
    for (size_t i = 0; i + 1 < names.size() && folder.valid(); ++i)
        folder = folder.OpenFolder(names[i]);
    if (!folder.valid()) {
        if (folder.error() == ENOENT)
            return true;
        Complain("cannot reach " + path, folder.error());
        return false;
    }
    const platform::FileInfo info = folder.Stat(names.back());
    if (info.kind == platform::FileKind::Missing)
        return true;
    if (info.kind != platform::FileKind::Regular && info.kind != platform::FileKind::Symlink) {
        if (info.kind == platform::FileKind::Refused)
            Complain("cannot look at " + path, info.error);
        else
            std::fprintf(stderr, "ST5UNST: kept %s: it is not a file\n", path.c_str());
        return false;
    }
    if (folder.Delete(names.back()) == 0 && errno != ENOENT) {
        Complain("cannot remove " + path, errno);
        return false;
    }
    return true;
}

// Removes every folder below `folder` that is empty once the folders below it are gone; links are not entered.
void RemoveEmptyFolders(const platform::FolderHandle& folder)
{
    std::vector<std::string> names;
    int error = 0;
    folder.Names(names, error);
    for (const std::string& name : names) {
        const platform::FolderHandle below = folder.OpenFolder(name);
        if (!below.valid())
            continue;
        RemoveEmptyFolders(below);
        folder.RemoveFolder(name); // a folder that still holds something stays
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

    // The prefix is reached as it was given (a link on the way is the user's own choice); below it, nothing is
    // reached through a link.
    std::string libName;
    const platform::FolderHandle prefixFolder = platform::FolderHandle::OpenParentOf(prefix + "/lib", libName);
    if (!prefixFolder.valid()) {
        Complain("cannot open " + prefix, prefixFolder.error());
        return 1;
    }
    const platform::FolderHandle lib = prefixFolder.OpenFolder(libName);
    const platform::FolderHandle product = lib.valid() ? lib.OpenFolder("tarnwick") : platform::FolderHandle();
    std::string text;
    const int unread = product.valid() ? uninstaller::ReadUninstallLog(product, kLogName, text)
                                       : (product.error() != 0 ? product.error() : ENOENT);
    if (unread != 0) {
        Complain("cannot read the uninstall log " + log, unread);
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
    for (const std::string& path : uninstaller::PrivateFiles(text)) {
        const std::vector<std::string> names = NamesBelow(path, prefixes);
        if (names.empty()) {
            std::fprintf(stderr, "ST5UNST: kept %s: it lies outside %s\n", path.c_str(), prefix.c_str());
            ++kept;
        } else if (!Installed(names)) {
            std::fprintf(stderr, "ST5UNST: kept %s: the installation does not install it\n", path.c_str());
            ++kept;
        } else if (RemoveListed(prefixFolder, names, path)) {
            std::printf("ST5UNST: removed %s\n", path.c_str());
            ++removed;
        } else {
            ++kept;
        }
    }

    RemoveEmptyFolders(product);
    const bool folderGone = lib.RemoveFolder("tarnwick") != 0;
    if (!folderGone)
        Complain("kept the product folder " + prefix + kProductFolder, errno);
    std::printf("ST5UNST: removed %zu installed files%s; kept %zu\n", removed,
                folderGone ? (" and the product folder " + prefix + kProductFolder).c_str() : "", kept);
    return folderGone && kept == 0 ? 0 : 1;
}
