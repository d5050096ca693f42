#include "Subs.h"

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

// Starts the program with these arguments, as they are (no shell between), without waiting for it.
void StartProgram(const std::vector<std::string>& argv)
{
    std::vector<char*> args;
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    pid_t child = 0;
    ::posix_spawn(&child, args[0], nullptr, nullptr, args.data(), environ);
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

} // namespace

void RunUninstall(bool confirmed)
{
    if (!FindProduct()) {
        ShowNotFound();
        return;
    }
    // No is the box's default button: the uninstall never goes ahead on a box that nobody answered.
    if (!confirmed &&
        platform::MessageBoxA(
            platform::Translate("Subs", "Are you sure you want to uninstall Tarnwick?\n\n"
                                        "(Before uninstalling, ensure Tarnwick is not currently running)"),
            platform::Translate("Subs", "Confirm Uninstall"),
            platform::MB_YESNO | platform::MB_ICONQUESTION | platform::MB_DEFBUTTON2) != platform::IDYES)
        return;

    const bool packaged = MadeByPackageManager();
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
            RemoveEmptyHive();
        } catch (...) {
        }
        window.close();
    }
    platform::DoEvents();

    // The program itself is removed by whoever installed it: the package manager, or the installation's own last
    // step, which lies in the product folder and gets the log's path as one argument, whatever it holds.
    if (packaged) {
        ShowNotFound();
        return;
    }
    try {
        StartProgram({InstallFolder + kFinalStep, "-n", InstallFolder + kLogName});
    } catch (...) {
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
        const std::string log = product.PathOf(logName);
        std::string text;
        {
            const platform::FileHandle file(
                ::openat(product.fd(), logName.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
            if (!file.valid())
                throw platform::ErrnoError(errno, "open", log);
            char buffer[8192];
            ssize_t got = 0;
            while ((got = ::read(file.fd(), buffer, sizeof buffer)) != 0) {
                if (got < 0 && errno == EINTR)
                    continue;
                if (got < 0)
                    throw platform::ErrnoError(errno, "read", log);
                text.append(buffer, static_cast<size_t>(got));
            }
        }
        const std::string tag = "PrivateFile:";
        std::vector<std::string> list(1);
        size_t start = 0;
        while (start < text.size()) {
            size_t end = text.find('\n', start);
            if (end == std::string::npos)
                end = text.size();
            std::string line = text.substr(start, end - start);
            start = end + 1;
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            const auto at = line.find(tag);
            if (at == std::string::npos)
                continue;
            std::string path = line.substr(std::min(line.size(), at + tag.size() + 1));
            const auto first = path.find_first_not_of(' ');
            path =
                first == std::string::npos ? std::string() : path.substr(first, path.find_last_not_of(' ') - first + 1);
            list.push_back(path);
        }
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
    const std::string wanted = "\"" + Upper(path) + "\"";
    for (size_t i = 1; i < knownFiles.size(); ++i) {
        if (Upper(knownFiles[i]) == wanted)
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
    std::string messages;
    for (const Place& place : kPlaces) {
        bool removed = false;
        try {
            removed = platform::fRemoveShellLink(place.folder, shortcutName);
            // The scripts menu's shortcut stands with Caja's script and Thunar's action of ours.
            if (std::string(place.folder) == "..\\..\\SendTo")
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

void RemoveEmptyHive()
{
    // What the program itself keeps beside the settings: the keys the drive table hangs from, and the table.
    platform::DeleteHiveHoldingOnly({"SOFTWARE", "SYSTEM", platform::kDriveTableKey});
}

} // namespace uninstaller
