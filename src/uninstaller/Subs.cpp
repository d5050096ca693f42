#include "Subs.h"

#include "UninstallLog.h"
#include "common/ErrorReport.h"
#include "common/RegistryAPI.h"
#include "common/UtilityCommon.h"
#include "frmUninstall.h"
#include "platform/Drives.h"
#include "platform/Errors.h"
#include "platform/FileManagerActions.h"
#include "platform/FolderWalk.h"
#include "platform/MessageBox.h"
#include "platform/Registry.h"
#include "platform/ShellLink.h"
#include "platform/Translate.h"
#include "platform/Win32.h"
#include "platform/Yield.h"

#include <algorithm>
#include <cctype>
#include <cerrno>

#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

extern char** environ;

namespace uninstaller {

namespace {

const std::string kModule = "Subs";
const std::string kLF = "\n";

// The product folder as FindProduct found it: another folder put in its place since is not the product folder.
platform::FileIdentity gProductIdentity;

std::string Upper(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

// A name inside the folder, not a path: "", ".", ".." and anything with a "/" would lead out of it.
bool IsPlainName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

// The product folder, opened without following a link in its place; when FindProduct found it, only that very
// folder.
platform::FolderHandle OpenProductFolder(const std::string& folder)
{
    return platform::FolderHandle::OpenChosen(folder,
                                              folder == InstallFolder ? gProductIdentity : platform::FileIdentity{});
}

// Starts the program with these arguments, as they are (no shell between), without waiting for it. Its process id,
// or 0 when it could not be started.
pid_t StartProgram(const std::vector<std::string>& argv)
{
    std::vector<char*> args;
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    pid_t child = 0;
    return ::posix_spawn(&child, args[0], nullptr, nullptr, args.data(), environ) == 0 ? child : 0;
}

void ShowNotFound()
{
    platform::MessageBoxA(platform::Translate("Subs", "Tarnwick or one of it's components was not found.\n\n"
                                                      "Use the 'Add/Remove Programs' from your control panel to "
                                                      "uninstall instead."),
                          app::ProgramTitle(), platform::MB_OK | platform::MB_ICONEXCLAMATION);
}

// An installation that a package manager made has neither an uninstall log nor a last step: its files are the
// package manager's.
bool MadeByPackageManager()
{
    const platform::FolderHandle product = OpenProductFolder(InstallFolder);
    return product.valid() && product.Stat(kLogName).kind == platform::FileKind::Missing &&
           product.Stat(kFinalStep).kind == platform::FileKind::Missing;
}

// Whether the open folder `product`, whose path is `folder`, is where an installation puts its files:
// "<prefix>/lib/tarnwick" (that very folder, reached from "<prefix>/lib" without a link) holding the last step as a
// regular file. A folder of the user's that holds copies of the programs and of a log is none.
bool InstallationFolder(const platform::FolderHandle& product, const std::string& folder)
{
    const std::string shape = "/lib/tarnwick/";
    const std::string path = app::AddBackslash(folder);
    if (!product.valid() || path.size() <= shape.size() ||
        path.compare(path.size() - shape.size(), shape.size(), shape) != 0)
        return false;
    std::string name;
    const platform::FolderHandle lib = platform::FolderHandle::OpenParentOf(path.substr(0, path.size() - 1), name);
    if (!lib.valid())
        return false;
    const platform::FolderHandle named = lib.OpenFolder(name);
    return named.valid() && named.Identity() == product.Identity() &&
           product.Stat(kFinalStep).kind == platform::FileKind::Regular;
}

// Removes the folder `path` when it is empty; a folder that holds anything, or a link in its place, stays.
void RemoveEmptyFolder(const std::string& path)
{
    std::string name;
    const platform::FolderHandle parent = platform::FolderHandle::OpenParentOf(path, name);
    if (parent.valid() && parent.Stat(name).kind == platform::FileKind::Directory)
        parent.RemoveFolder(name);
}

// The folders the program made for itself alone, innermost first, when they are empty: the quick-launch folder and
// the one it lies in, and, when the settings lived where the program keeps them by default, their folder (a hive
// that TARNWICK_REGISTRY names elsewhere lies in a folder of the user's). The desktop's shared folders
// (the autostart folder, the applications menu, the scripts menu, the desktop) stay even when empty: other
// programs use them too.
void RemoveOwnFolders(bool hiveDeleted)
{
    const std::string quickLaunch = platform::ShellLinkFile(platform::ShellPlace::QuickLaunch, ProductName);
    if (!quickLaunch.empty()) {
        const std::string folder = platform::ParentFolder(quickLaunch);
        RemoveEmptyFolder(folder);
        RemoveEmptyFolder(platform::ParentFolder(folder));
    }
    const std::string hive = platform::RegistryHivePath();
    if (hiveDeleted && !hive.empty() && hive == platform::DefaultRegistryHivePath())
        RemoveEmptyFolder(platform::ParentFolder(hive));
}

TrustedMarkRemover gTrustedMarkRemover;

// What a package's uninstall did, in one box: whether the shortcuts and the settings went, and that the program
// itself is the package manager's.
void ShowPackageOutcome()
{
    int shortcutsLeft = 0;
    for (platform::ShellPlace place :
         {platform::ShellPlace::QuickLaunch, platform::ShellPlace::Desktop, platform::ShellPlace::ProgramsMenu,
          platform::ShellPlace::Startup, platform::ShellPlace::StartMenu, platform::ShellPlace::SendTo})
        shortcutsLeft += platform::ShellLinkExists(place, ProductName) ? 1 : 0;
    const bool settingsLeft = app::RegKeyExist(app::HKEY_LOCAL_MACHINE, app::kProductKey);
    std::string text = shortcutsLeft != 0
                           ? platform::Translate("Subs", "Some of your Tarnwick shortcuts could not be removed.")
                           : platform::Translate("Subs", "Your Tarnwick shortcuts were removed.");
    text += kLF;
    text += settingsLeft ? platform::Translate("Subs", "Your Tarnwick settings could not be removed.")
                         : platform::Translate("Subs", "Your Tarnwick settings were removed.");
    text += kLF + kLF +
            platform::Translate("Subs", "The program itself belongs to your package manager: use it to uninstall "
                                        "Tarnwick.");
    platform::MessageBoxA(text, app::ProgramTitle(),
                          platform::MB_OK | (shortcutsLeft != 0 || settingsLeft ? platform::MB_ICONEXCLAMATION
                                                                                : platform::MB_ICONINFORMATION));
}

} // namespace

pid_t RunUninstall(bool confirmed)
{
    if (!FindProduct()) {
        ShowNotFound();
        return 0;
    }
    // No is the box's default button: the uninstall never goes ahead on a box that nobody answered.
    if (!confirmed &&
        platform::MessageBoxA(
            platform::Translate("Subs", "Are you sure you want to uninstall Tarnwick?\n\n"
                                        "(Before uninstalling, ensure Tarnwick is not currently running)"),
            platform::Translate("Subs", "Confirm Uninstall"),
            platform::MB_YESNO | platform::MB_ICONQUESTION | platform::MB_DEFBUTTON2) != platform::IDYES)
        return 0;

    const bool packaged = MadeByPackageManager();
    const bool installation = !packaged && InstallationFolder(OpenProductFolder(InstallFolder), InstallFolder);
    {
        frmUninstall window;
        try {
            window.show();
            window.setWindowTitle(QString::fromStdString(platform::Translate("Subs", "Uninstalling Tarnwick")));
            platform::DoEvents();
        } catch (...) {
        }
        if (!packaged) {
            try {
                DeleteUnknownFiles(InstallFolder, kLogName);
            } catch (...) {
            }
        }
        try {
            RemoveShortcuts(ProductName);
        } catch (...) {
        }
        try {
            DeleteRegistryKeys();
            RemoveOwnFolders(RemoveEmptyHive());
        } catch (...) {
        }
        window.close();
    }
    platform::DoEvents();

    // The program itself is removed by whoever installed it: the package manager, or the installation's own last
    // step, which lies in the product folder and gets the log's path as one argument, whatever it holds. A folder
    // that is not an installation's has no last step to hand over to.
    if (packaged) {
        ShowPackageOutcome();
        return 0;
    }
    if (!installation)
        return 0;
    try {
        return StartProgram({InstallFolder + kFinalStep, "-n", InstallFolder + kLogName});
    } catch (...) {
        return 0;
    }
}

bool FindProduct()
{
    InstallFolder.clear();
    gProductIdentity = {};
    try {
        app::RegValue value;
        std::string path;
        if (app::QueryValue(app::HKEY_LOCAL_MACHINE, app::kProductKey, "Path", value))
            path = app::StripNulls(app::RegValueText(value));
        std::string fileName;
        std::string folder;
        FilePathBreakDown(path, fileName, folder);
        if (folder.empty() || folder.front() != '/' || !IsPlainName(fileName))
            return false;

        // The uninstaller removes the installation it belongs to, and no other: "Path" only confirms that the
        // main program lives in the uninstaller's own folder.
        const std::string own = app::AddBackslash(ProgramFolder.empty() ? app::GetWindowsFolder() : ProgramFolder);
        const platform::FolderHandle product = platform::FolderHandle::OpenChosen(own);
        std::string name;
        const platform::FolderHandle named = platform::FolderHandle::OpenParentOf(path, name);
        if (!product.valid() || !named.valid())
            return false;
        const platform::FileIdentity identity = product.Identity();
        if (!(named.Identity() == identity) || product.Stat(fileName).kind != platform::FileKind::Regular)
            return false;
        InstallFolder = own;
        gProductIdentity = identity;
        return true;
    } catch (...) {
        app::ReportCurrentError(kModule, "FindProduct");
        return false;
    }
}

bool FilePathBreakDown(const std::string& fullPath, std::string& fileName, std::string& folder)
{
    try {
        if (fullPath.empty())
            return false;
        const auto slash = fullPath.rfind('/');
        folder = slash == std::string::npos ? std::string() : fullPath.substr(0, slash + 1);
        fileName = slash == std::string::npos ? fullPath : fullPath.substr(slash + 1);
        return true;
    } catch (...) {
        app::ReportCurrentError(kModule, "FilePathBreakDown", fullPath);
        return false;
    }
}

namespace {

// GetKnownFiles on the log in an open folder.
bool KnownFilesIn(const platform::FolderHandle& product, std::vector<std::string>& knownFiles,
                  const std::string& logName)
{
    try {
        if (!IsPlainName(logName) || !product.valid() || product.Stat(logName).kind != platform::FileKind::Regular) {
            platform::MessageBoxA(platform::Translate("Subs", "Could not find Tarnwick Uninstall Log File!"),
                                  app::ProgramTitle(), platform::MB_OK | platform::MB_ICONEXCLAMATION);
            return false;
        }
        // Read whole through the folder's handle, refusing a link put in the log's place since it was looked at.
        std::string text;
        if (const int error = ReadUninstallLog(product, logName, text); error != 0)
            throw platform::ErrnoError(error, "read", product.PathOf(logName));
        std::vector<std::string> list(1);
        for (const std::string& path : PrivateFiles(text))
            list.push_back("\"" + path + "\"");
        knownFiles = std::move(list);
        return true;
    } catch (...) {
        app::ReportCurrentError(kModule, "GetKnownFiles");
        return false;
    }
}

} // namespace

bool GetKnownFiles(std::vector<std::string>& knownFiles, const std::string& logName)
{
    return KnownFilesIn(OpenProductFolder(InstallFolder), knownFiles, logName);
}

bool IsKnownFile(const std::string& path, const std::vector<std::string>& knownFiles)
{
    const std::string wanted = "\"" + path + "\"";
    for (size_t i = 1; i < knownFiles.size(); ++i) {
        if (knownFiles[i] == wanted)
            return true;
    }
    return false;
}

void DeleteUnknownFiles(const std::string& folder, const std::string& logName)
{
    try {
        // Everything below happens through this one handle, so the folder the log was found in is the folder
        // whose files go, even if a link is put in place of its path meanwhile.
        const platform::FolderHandle product = OpenProductFolder(folder);
        if (!product.valid())
            return;
        std::vector<std::string> knownFiles;
        if (!KnownFilesIn(product, knownFiles, logName))
            return;
        // A log and copies of the programs do not make a folder of the user's an installation: its files stay.
        if (!InstallationFolder(product, folder)) {
            platform::MessageBoxA(platform::Translate("Subs", "The files of this folder were kept: it is not the "
                                                              "folder of a Tarnwick installation (lib/tarnwick, "
                                                              "holding ST5UNST and its log).") +
                                      kLF + kLF + folder,
                                  app::ProgramTitle(), platform::MB_OK | platform::MB_ICONEXCLAMATION);
            return;
        }

        std::vector<std::string> names;
        int error = 0;
        if (!product.Names(names, error))
            return;
        const std::string prefix = app::AddBackslash(folder);
        const std::string upperLogName = Upper(logName);
        for (const std::string& name : names) {
            const platform::FileInfo info = product.Stat(name);
            // Files and links only: a link is deleted as itself; folders and special files stay.
            if (info.kind != platform::FileKind::Regular && info.kind != platform::FileKind::Symlink)
                continue;
            const std::string fullPath = prefix + name;
            if (Upper(fullPath).find(upperLogName) != std::string::npos)
                continue;
            if (IsKnownFile(fullPath, knownFiles))
                continue; // left for the final step
            // On Linux a read-only file is deleted like any other: removing a name needs the folder's rights.
            product.Delete(name, false);
        }
        product.Sync();
    } catch (...) {
    }
}

bool RemoveShortcuts(const std::string& shortcutName)
{
    struct Place
    {
        const char* folder;
        const char* message;
    };
    static const Place kPlaces[] = {
        {"..\\..\\Desktop", QT_TRANSLATE_NOOP("Subs", "Couldn't Remove Desktop Shortcut")},
        {"..\\..\\Application Data\\Microsoft\\Internet Explorer\\Quick Launch",
         QT_TRANSLATE_NOOP("Subs", "Couldn't Remove Quick Launch Shortcut")},
        {"", QT_TRANSLATE_NOOP("Subs", "Couldn't Remove Program Menu Shortcut")},
        {"\\Startup", QT_TRANSLATE_NOOP("Subs", "Couldn't Remove Startup Shortcut")},
        {"..\\..\\Start Menu", QT_TRANSLATE_NOOP("Subs", "Couldn't Remove Start Menu Shortcut")},
        {"..\\..\\SendTo", QT_TRANSLATE_NOOP("Subs", "Couldn't Remove 'SendTo' Shortcut")},
    };
    const std::string desktopEntry = platform::ShellLinkFile(platform::ShellPlace::Desktop, shortcutName);
    if (!desktopEntry.empty() && platform::LStatA(desktopEntry).kind == platform::FileKind::Regular) {
        try {
            if (gTrustedMarkRemover)
                gTrustedMarkRemover(desktopEntry);
            else
                platform::ForgetTrustedMark(desktopEntry);
        } catch (...) {
        }
    }
    std::string messages;
    for (const Place& place : kPlaces) {
        bool removed = false;
        try {
            removed = platform::fRemoveShellLink(place.folder, shortcutName);
            // The scripts menu's shortcut stands with Caja's script and Thunar's action of ours.
            if (platform::ShellPlaceOfLinkFolder(place.folder) == platform::ShellPlace::SendTo)
                removed = platform::RemoveFileManagerActions(shortcutName) && removed;
        } catch (...) {
        }
        if (!removed)
            messages += platform::Translate("Subs", place.message) + kLF;
    }
    if (!messages.empty())
        platform::MessageBoxA(messages, app::ProgramTitle(), platform::MB_OK | platform::MB_ICONSTOP);
    return true;
}

void DeleteRegistryKeys()
{
    for (const std::string& key : {app::kUserTemplatesKey, app::kUserFoldersKey, app::kProductKey}) {
        try {
            app::RegDeleteKeyEx(app::HKEY_LOCAL_MACHINE, key);
        } catch (...) {
        }
    }
}

bool RemoveEmptyHive()
{
    // What the program itself keeps beside the settings: the keys the drive table hangs from, and the table.
    return platform::DeleteHiveHoldingOnly({"SOFTWARE", "SYSTEM", platform::kDriveTableKey});
}

TrustedMarkRemover SetTrustedMarkRemoverForTesting(TrustedMarkRemover remover)
{
    std::swap(gTrustedMarkRemover, remover);
    return remover;
}

} // namespace uninstaller
