// The uninstaller's work: find the product folder, which is the folder the uninstaller itself was started from, ask,
// delete the files of that folder that the installation did not put there, remove the six shortcuts and the
// settings, and hand over to the installation's own last step, ST5UNST, which removes the installed files. An
// installation made by a package manager has no uninstall log and no last step: there only the user's own things go,
// and the package manager removes the program.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <sys/types.h>

namespace uninstaller {

// The product folder, ending in "/"; set by FindProduct.
inline std::string InstallFolder;
inline const std::string ProductName = "Tarnwick";
inline const std::string kLogName = "ST5UNST.LOG";
inline const std::string kFinalStep = "ST5UNST";

// The folder of the running uninstaller, ending in "/"; empty means the folder of this very program
// (/proc/self/exe). Tests name another.
inline std::string ProgramFolder;

// The start-up procedure: the whole uninstall, each step going on whatever the one before it did. With `confirmed`
// (the user said yes on the command line) nothing is asked; otherwise nothing is removed unless the box is answered
// Yes. The final step is handed over to only in an installation's folder (see DeleteUnknownFiles); a package's
// uninstall ends with a box that tells what went and that the package manager removes the program. Answers the
// process id of the final step it started, not waited for, or 0 when it started none.
pid_t RunUninstall(bool confirmed = false);

// Finds the product folder: the folder of the running uninstaller, and only when "Path" names a file in that very
// folder (the same folder by device and inode, whatever links "Path" goes through). Sets InstallFolder and true
// then; false, with InstallFolder empty, otherwise.
bool FindProduct();

// Splits a path at its last "/": "/a/b/prog" gives the folder "/a/b/" and the file name "prog"; a path without "/"
// is all file name. False for an empty path, which leaves both outputs as they were.
bool FilePathBreakDown(const std::string& fullPath, std::string& fileName, std::string& folder);

// The quoted paths of the "PrivateFile:" lines of the log `logName` in InstallFolder (as the final step reads them,
// see UninstallLog.h), in log order, 1-based (element 0 is empty). The log is a name in that folder, never a path that
// leads elsewhere. False, with a message, when it is not an ordinary file there; false with an error report when it
// cannot be read.
bool GetKnownFiles(std::vector<std::string>& knownFiles, const std::string& logName);

// True when the 1-based list holds the path in double quotes, byte for byte: letter case counts, as it does for
// every Linux path.
bool IsKnownFile(const std::string& path, const std::vector<std::string>& knownFiles);

// Deletes every file of `folder` that the log does not list, keeping the log and any file whose full path holds its
// name in any letter case. Nothing happens without a readable log in that very folder, or when the folder is itself
// a link; nor, with a message, when the folder is not where an installation puts its files: "<prefix>/lib/tarnwick"
// holding the final step, ST5UNST, as a regular file (copies of the programs and of a log in a folder of the user's
// do not make it one). The folder is opened once, and everything is done through that handle: links inside are deleted
// as themselves and never followed, subfolders and special files are left alone, nothing outside the folder is touched.
// Files that cannot be deleted stay without notice.
void DeleteUnknownFiles(const std::string& folder, const std::string& logName);

// Removes the shortcut `shortcutName` from the six places (with the scripts menu's, Caja's script and our Thunar
// action); one message box lists the places where that failed. Always true.
bool RemoveShortcuts(const std::string& shortcutName);

// Deletes "SOFTWARE\Tarnwick\UserTemplates", "SOFTWARE\Tarnwick\UserFolders" and "SOFTWARE\Tarnwick", in that order.
void DeleteRegistryKeys();

// Removes the hive's files when the settings are gone and nothing is left in it but the drive table the program
// keeps (which names the user's mount points). A hive that holds anything else, another program's table too, stays.
// True when the files went.
bool RemoveEmptyHive();

// Test seam: what takes the desktop's trust mark off the desktop launcher before it is removed (GIO's metadata
// store until replaced; empty puts it back). Answers the one it replaces.
using TrustedMarkRemover = std::function<void(const std::string& path)>;
TrustedMarkRemover SetTrustedMarkRemoverForTesting(TrustedMarkRemover remover);

} // namespace uninstaller
