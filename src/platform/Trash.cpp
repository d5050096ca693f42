#include "Trash.h"

#include "Drives.h"
#include "Files.h"

#include <cstdlib>

#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

std::string Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

std::string Join(const std::string& folder, const std::string& name)
{
    return folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name;
}

// The device of the path, or of its nearest existing parent.
bool DeviceOf(std::string path, dev_t& device)
{
    struct stat st = {};
    while (!path.empty()) {
        if (::stat(path.c_str(), &st) == 0) {
            device = st.st_dev;
            return true;
        }
        if (path == "/")
            break;
        path = ParentFolder(path);
    }
    return false;
}

void ListBelow(const std::string& folder, std::vector<TrashEntry>& entries)
{
    FolderListing listing(folder);
    std::string name;
    std::vector<std::string> names;
    while (listing.Next(name)) {
        if (name != "." && name != "..")
            names.push_back(name);
    }
    for (const std::string& entryName : names) {
        const std::string path = Join(folder, entryName);
        const bool isFolder = LStatA(path).kind == FileKind::Directory;
        entries.push_back({path, isFolder, {}});
        if (isFolder)
            ListBelow(path, entries);
    }
}

} // namespace

std::string AbsolutePath(const std::string& path)
{
    std::string full = path;
    if (full.empty() || full[0] != '/') {
        char buffer[4096];
        const std::string cwd = ::getcwd(buffer, sizeof buffer) != nullptr ? buffer : "/";
        full = cwd + "/" + full;
    }
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= full.size()) {
        const size_t slash = full.find('/', start);
        const std::string part = full.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (part == "..") {
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
    std::string result;
    for (const std::string& part : parts)
        result += "/" + part;
    return result.empty() ? "/" : result;
}

std::string HomeTrashFolder()
{
    std::string data = Environment("XDG_DATA_HOME");
    if (data.empty() || data[0] != '/')
        data = Join(Environment("HOME"), ".local/share");
    return AbsolutePath(Join(data, "Trash"));
}

std::vector<std::string> TrashFoldersOfDrive(char letter)
{
    std::vector<std::string> folders;
    const std::string root = DriveRootFolder(letter);
    if (root.empty())
        return folders;
    dev_t rootDevice = 0;
    dev_t homeTrashDevice = 0;
    if (DeviceOf(root, rootDevice) && DeviceOf(HomeTrashFolder(), homeTrashDevice) && rootDevice == homeTrashDevice)
        folders.push_back(HomeTrashFolder());
    const std::string uid = std::to_string(::getuid());
    const std::string shared = Join(root, ".Trash");
    struct stat st = {};
    if (::lstat(shared.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX) != 0)
        folders.push_back(AbsolutePath(Join(shared, uid)));
    folders.push_back(AbsolutePath(Join(root, ".Trash-" + uid)));
    return folders;
}

std::vector<std::string> AllTrashFolders()
{
    std::vector<std::string> folders = {HomeTrashFolder()};
    for (const DriveInfo& drive : GetDriveTable()) {
        for (const std::string& folder : TrashFoldersOfDrive(drive.letter)) {
            bool known = false;
            for (const std::string& seen : folders)
                known = known || seen == folder;
            if (!known)
                folders.push_back(folder);
        }
    }
    return folders;
}

bool IsInsideTrash(const std::string& path)
{
    return IsInsideTrash(path, AllTrashFolders());
}

bool IsInsideTrash(const std::string& path, const std::vector<std::string>& trashFolders)
{
    const std::string full = AbsolutePath(path);
    for (const std::string& trash : trashFolders) {
        if (full == trash || full.compare(0, trash.size() + 1, trash + "/") == 0)
            return true;
    }
    return false;
}

std::vector<TrashEntry> ListTrashEntries(const std::string& trashFolder)
{
    std::vector<TrashEntry> entries;
    // A trash folder that is a link is not the user's trash: nothing in it is listed.
    if (LStatA(trashFolder).kind != FileKind::Directory)
        return entries;
    for (const char* part : {"files", "info", "expunged"}) {
        const std::string folder = Join(trashFolder, part);
        if (LStatA(folder).kind == FileKind::Directory)
            ListBelow(folder, entries);
    }
    const std::string infoFolder = Join(trashFolder, "info") + "/";
    const std::string suffix = ".trashinfo";
    for (TrashEntry& entry : entries) {
        const std::string& path = entry.path;
        if (entry.folder || path.compare(0, infoFolder.size(), infoFolder) != 0 || path.size() <= suffix.size() ||
            path.compare(path.size() - suffix.size(), suffix.size(), suffix) != 0)
            continue;
        const std::string name = path.substr(infoFolder.size(), path.size() - infoFolder.size() - suffix.size());
        if (!name.empty() && name.find('/') == std::string::npos)
            entry.item = Join(Join(trashFolder, "files"), name);
    }
    const std::string sizes = Join(trashFolder, "directorysizes");
    const FileInfo info = LStatA(sizes);
    if (info.kind != FileKind::Missing && info.kind != FileKind::Refused)
        entries.push_back({sizes, false, {}});
    return entries;
}

} // namespace platform
