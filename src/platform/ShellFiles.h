// What the shortcuts and the file managers' actions share: the user's base folders, and files and links that appear
// whole or not at all. Internal to the platform layer.
#pragma once

#include <string>

#include <sys/types.h>

namespace platform::shellfiles {

// The variable's value, or empty.
std::string Environment(const char* name);
// $XDG_DATA_HOME and $XDG_CONFIG_HOME when absolute (a relative one is ignored, as the base folder rules say), else
// their folders under HOME; empty when neither can be known.
std::string DataHome();
std::string ConfigHome();

// The path up to its last slash.
std::string FolderOf(const std::string& path);

// Creates the folder and every missing folder above it (mode 0755 less the umask, as the desktop's own folders
// are). An existing link to a folder on the way is used as the folder it names, as any program opening a file
// there would. True when the folder is there.
bool MakeFolders(const std::string& folder);

// A whole-or-nothing write: a new hidden file beside the final name, renamed over it once written and on the disk.
// The rename replaces a link of that name as itself; it fails on a folder, which stays untouched.
bool WriteFileWhole(const std::string& path, const char* data, size_t size, mode_t mode);
// The same for a link: made under a hidden name, renamed over the final one.
bool MakeLinkWhole(const std::string& path, const std::string& target);

} // namespace platform::shellfiles
