// The uninstall log the installation writes into the product folder: a line `PrivateFile: "<full path>"` for every
// file it installed, the log itself included. The uninstaller and the final step read it with this one reader, so
// that both take the same paths from it.
#pragma once

#include "platform/FolderWalk.h"

#include <string>
#include <vector>

namespace uninstaller {

// Reads the log `name` of the open folder whole, through the folder's handle: a link in its place, or anything but a
// regular file, is refused (ELOOP, EINVAL). 0 when read, otherwise the errno of the failure; `text` is then empty.
int ReadUninstallLog(const platform::FolderHandle& folder, const std::string& name, std::string& text);

// The paths of the log's "PrivateFile:" lines, in log order. After the tag comes one separating blank, then the path
// in double quotes; blanks, tabs and a carriage return around the quoted path are passed over, and everything between
// the first and the last quote is the path, quotes inside it too. A line without a quoted path names no file. The
// paths are byte strings, to be compared as they stand (letter case counts, as it does for every Linux path).
std::vector<std::string> PrivateFiles(const std::string& text);

} // namespace uninstaller
