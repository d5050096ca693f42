// The uninstaller's work: find the product folder through the "Path" the main program keeps, ask, delete the files
// of that folder that the installation did not put there, remove the six shortcuts and the settings, and hand over
// to the installation's own last step, ST5UNST, which removes the installed files.
#pragma once

#include <string>
#include <vector>

namespace uninstaller {

// The product folder, ending in "/"; set by FindProduct.
inline std::string InstallFolder;
inline const std::string ProductName = "Tarnwick";
inline const std::string kLogName = "ST5UNST.LOG";
inline const std::string kFinalStep = "ST5UNST";

// The start-up procedure: the whole uninstall, each step going on whatever the one before it did.
void RunUninstall();

// Reads "Path" and sets InstallFolder to its folder. True when the product folder is known: "Path" holds a full
// path (one beginning with "/", so the folder never depends on where the uninstaller was started).
bool FindProduct();

// Splits a path at its last "/": "/a/b/prog" gives the folder "/a/b/" and the file name "prog"; a path without "/"
// is all file name. False for an empty path, which leaves both outputs as they were.
bool FilePathBreakDown(const std::string& fullPath, std::string& fileName, std::string& folder);

// The quoted paths of the "PrivateFile:" lines of InstallFolder + logName, in log order, 1-based (element 0 is
// empty). False, with a message, when the log is not an ordinary file there; false with an error report when it
// cannot be read.
bool GetKnownFiles(std::vector<std::string>& knownFiles, const std::string& logName);

// True when the 1-based list holds the path in double quotes, letter case aside.
bool IsKnownFile(const std::string& path, const std::vector<std::string>& knownFiles);

// Deletes every file of `folder` that the log does not list, keeping the log and any file whose full path holds its
// name in any letter case. Nothing happens without a readable log in that very folder. The folder is opened once,
// without following a link, and everything is done through that handle: links inside are deleted as themselves and
// never followed, subfolders and special files are left alone, nothing outside the folder is touched. Files that
// cannot be deleted stay without notice.
void DeleteUnknownFiles(const std::string& folder, const std::string& logName);

// Removes the shortcut `shortcutName` from the six places; one message box lists the places where that failed.
// Always true.
bool RemoveShortcuts(const std::string& shortcutName);

// Deletes "SOFTWARE\Tarnwick\UserTemplates", "SOFTWARE\Tarnwick\UserFolders" and "SOFTWARE\Tarnwick", in that order.
void DeleteRegistryKeys();

} // namespace uninstaller
