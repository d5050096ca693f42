#include "Trash.h"

#include "Drives.h"
#include "Files.h"
#include "Paths.h"

#include <climits>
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

// A trash folder's path as the text names it; empty when a relative one cannot be made absolute.
std::string AbsoluteOrNothing(const std::string& path)
{
    std::string absolute;
    return AbsolutePath(path, absolute) ? absolute : std::string();
}

// The folder the system reaches for a path: links and ".." resolved by the system; empty when it is not there.
std::string SystemPath(const std::string& path)
{
    char resolved[PATH_MAX];
    return ::realpath(path.c_str(), resolved) != nullptr ? std::string(resolved) : std::string();
}

// An absolute path with ".." parts as the system resolves it: the part up to the last ".." is asked of the system
// (a link before ".." leads where the link leads), the rest stays as text. Empty when that part does not exist.
std::string ResolvedDotDots(const std::string& full)
{
    size_t cut = std::string::npos;
    for (size_t at = full.find("/.."); at != std::string::npos; at = full.find("/..", at + 1)) {
        if (at + 3 == full.size() || full[at + 3] == '/')
            cut = at + 3;
    }
    const std::string resolved = cut == std::string::npos ? std::string() : SystemPath(full.substr(0, cut));
    if (resolved.empty() || cut == full.size())
        return resolved;
    return JoinPath(resolved, full.substr(cut + 1));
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

// Everything below an open folder, by handles: a folder swapped for a link or another folder meanwhile is left out.
void ListBelow(const FolderHandle& folder, std::vector<TrashEntry>& entries)
{
    std::vector<std::string> names;
    int err = 0;
    (void)folder.Names(names, err);
    const FileIdentity self = IdentityOf(folder.Stat());
    for (const std::string& name : names) {
        const FileInfo info = folder.Stat(name);
        if (info.kind == FileKind::Missing)
            continue;
        const bool isFolder = info.kind == FileKind::Directory;
        entries.push_back({folder.PathOf(name), isFolder, {}, {IdentityOf(info), self}});
        if (isFolder) {
            const FolderHandle inner = folder.OpenFolder(name, IdentityOf(info));
            if (inner.valid())
                ListBelow(inner, entries);
        }
    }
}

} // namespace

std::string HomeTrashFolder()
{
    std::string data = Environment("XDG_DATA_HOME");
    if (data.empty() || data[0] != '/')
        data = JoinPath(Environment("HOME"), ".local/share");
    return AbsoluteOrNothing(JoinPath(data, "Trash"));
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
    const std::string shared = JoinPath(root, ".Trash");
    struct stat st = {};
    if (::lstat(shared.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX) != 0)
        folders.push_back(AbsoluteOrNothing(JoinPath(shared, uid)));
    folders.push_back(AbsoluteOrNothing(JoinPath(root, ".Trash-" + uid)));
    std::erase(folders, std::string());
    return folders;
}

std::vector<std::string> AllTrashFolders()
{
    std::vector<std::string> folders;
    if (const std::string home = HomeTrashFolder(); !home.empty())
        folders.push_back(home);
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
    std::string full;
    if (!AbsolutePath(path, full))
        return false; // a relative path without a working folder names nothing
    if (!HasDotDotPart(full)) {
        for (const std::string& trash : trashFolders) {
            if (IsAtOrUnder(full, trash))
                return true;
        }
        return false;
    }
    // Only the system knows where ".." leads; a path whose folder is not there names nothing in the Trash.
    const std::string resolved = ResolvedDotDots(full);
    if (resolved.empty())
        return false;
    for (const std::string& trash : trashFolders) {
        if (IsAtOrUnder(resolved, trash) || IsAtOrUnder(resolved, SystemPath(trash)))
            return true;
    }
    return false;
}

std::vector<TrashEntry> ListTrashEntries(const std::string& trashFolder)
{
    std::vector<TrashEntry> entries;
    // A trash folder that is a link is not the user's trash: nothing in it is listed.
    const FolderHandle trash = FolderHandle::OpenChosen(trashFolder);
    if (!trash.valid())
        return entries;
    for (const char* part : {"files", "info", "expunged"}) {
        const FileInfo info = trash.Stat(part);
        if (info.kind != FileKind::Directory)
            continue;
        const FolderHandle folder = trash.OpenFolder(part, IdentityOf(info));
        if (folder.valid())
            ListBelow(folder, entries);
    }
    const std::string infoFolder = JoinPath(trashFolder, "info") + "/";
    const std::string suffix = ".trashinfo";
    for (TrashEntry& entry : entries) {
        const std::string& path = entry.path;
        if (entry.folder || path.compare(0, infoFolder.size(), infoFolder) != 0 || path.size() <= suffix.size() ||
            path.compare(path.size() - suffix.size(), suffix.size(), suffix) != 0)
            continue;
        const std::string name = path.substr(infoFolder.size(), path.size() - infoFolder.size() - suffix.size());
        if (!name.empty() && name.find('/') == std::string::npos)
            entry.item = JoinPath(JoinPath(trashFolder, "files"), name);
    }
    const FileInfo info = trash.Stat("directorysizes");
    if (info.kind != FileKind::Missing && info.kind != FileKind::Refused)
        entries.push_back({trash.PathOf("directorysizes"), false, {}, {IdentityOf(info), IdentityOf(trash.Stat())}});
    return entries;
}

} // namespace platform
