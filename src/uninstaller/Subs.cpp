#include "Subs.h"

#include "common/ErrorReport.h"
#include "common/RegistryAPI.h"
#include "common/UtilityCommon.h"
#include "frmUninstall.h"
#include "platform/Errors.h"
#include "platform/Files.h"
#include "platform/MessageBox.h"
#include "platform/ShellLink.h"
#include "platform/Win32.h"
#include "platform/Yield.h"

#include <algorithm>
#include <cctype>
#include <cerrno>

#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <unistd.h>

extern char** environ;

namespace uninstaller {

namespace {

const std::string kModule = "Subs";
const std::string kLF = "\n";

std::string Upper(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

// An open folder, closed when it goes out of scope.
class FolderHandle
{
public:
    explicit FolderHandle(const std::string& path)
        : mFd(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC))
    {}
    FolderHandle(const FolderHandle&) = delete;
    FolderHandle& operator=(const FolderHandle&) = delete;
    ~FolderHandle()
    {
        if (mFd >= 0)
            ::close(mFd);
    }
    bool valid() const { return mFd >= 0; }
    int fd() const { return mFd; }

    // The names in the folder, "." and ".." left out, read whole before anything in it changes.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        DIR* listing = ::fdopendir(::fcntl(mFd, F_DUPFD_CLOEXEC, 0));
        if (listing == nullptr)
            return names;
        while (const dirent* entry = ::readdir(listing)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..")
                names.push_back(name);
        }
        ::closedir(listing);
        return names;
    }

private:
    int mFd;
};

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

} // namespace

void RunUninstall()
{
    if (!FindProduct()) {
        platform::MessageBoxA(ProductName + " or one of it's components was not found." + kLF + kLF +
                                  "Use the 'Add/Remove Programs' from your control panel to uninstall instead.",
                              app::ProgramTitle(), platform::MB_OK | platform::MB_ICONEXCLAMATION);
        return;
    }
    if (platform::MessageBoxA("Are you sure you want to uninstall " + ProductName + "?" + kLF + kLF +
                                  "(Before uninstalling, ensure " + ProductName + " is not currently running)",
                              "Confirm Uninstall", platform::MB_YESNO | platform::MB_ICONQUESTION) != platform::IDYES)
        return;

    {
        frmUninstall window;
        try {
            window.show();
            window.setWindowTitle(QStringLiteral("Uninstalling ") + QString::fromStdString(ProductName));
            platform::DoEvents();
        } catch (...) {
        }
        try {
            DeleteUnknownFiles(InstallFolder, kLogName);
        } catch (...) {
        }
        try {
            RemoveShortcuts(ProductName);
        } catch (...) {
        }
        try {
            DeleteRegistryKeys();
        } catch (...) {
        }
        window.close();
    }
    platform::DoEvents();

    // The final step lies beside the uninstaller and gets the log's path as one argument, whatever it holds.
    try {
        StartProgram({app::GetWindowsFolder() + kFinalStep, "-n", InstallFolder + kLogName});
    } catch (...) {
    }
}

bool FindProduct()
{
    try {
        app::RegValue value;
        std::string path;
        if (app::QueryValue(app::HKEY_LOCAL_MACHINE, app::kProductKey, "Path", value))
            path = app::StripNulls(app::RegValueText(value));
        std::string fileName;
        std::string folder;
        FilePathBreakDown(path, fileName, folder);
        InstallFolder = folder.empty() ? std::string() : app::AddBackslash(folder);
        return !folder.empty() && folder.front() == '/';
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

bool GetKnownFiles(std::vector<std::string>& knownFiles, const std::string& logName)
{
    try {
        const std::string log = InstallFolder + logName;
        if (platform::LStatA(log).kind != platform::FileKind::Regular || logName.empty() || logName.front() == '.') {
            platform::MessageBoxA("Could not find " + ProductName + " Uninstall Log File!", app::ProgramTitle(),
                                  platform::MB_OK | platform::MB_ICONEXCLAMATION);
            return false;
        }
        // Read whole through a handle that refuses a link put in the log's place since it was looked at.
        std::string text;
        {
            const int fd = ::open(log.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
            if (fd < 0)
                throw platform::ErrnoError(errno, "open", log);
            char buffer[8192];
            ssize_t got = 0;
            while ((got = ::read(fd, buffer, sizeof buffer)) != 0) {
                if (got < 0 && errno == EINTR)
                    continue;
                if (got < 0) {
                    const int error = errno;
                    ::close(fd);
                    throw platform::ErrnoError(error, "read", log);
                }
                text.append(buffer, static_cast<size_t>(got));
            }
            ::close(fd);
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
        std::vector<std::string> knownFiles;
        if (!GetKnownFiles(knownFiles, logName))
            return;
        // Everything below happens through this one handle, so the folder the log was found in is the folder
        // whose files go, even if a link is put in place of its path meanwhile.
        const FolderHandle handle(folder);
        if (!handle.valid())
            return;
        struct stat st = {};
        if (::fstatat(handle.fd(), logName.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
            return;

        const std::string prefix = app::AddBackslash(folder);
        const std::string upperLogName = Upper(logName);
        for (const std::string& name : handle.Names()) {
            if (::fstatat(handle.fd(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
                continue;
            // Files and links only: a link is deleted as itself; folders and special files stay.
            if (!S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode))
                continue;
            const std::string fullPath = prefix + name;
            if (Upper(fullPath).find(upperLogName) != std::string::npos)
                continue;
            if (IsKnownFile(fullPath, knownFiles))
                continue; // left for the final step
            // On Linux a read-only file is deleted like any other: removing a name needs the folder's rights.
            ::unlinkat(handle.fd(), name.c_str(), 0);
        }
        ::fsync(handle.fd());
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
        {"..\\..\\Desktop", "Couldn't Remove Desktop Shortcut"},
        {"..\\..\\Application Data\\Microsoft\\Internet Explorer\\Quick Launch",
         "Couldn't Remove Quick Launch Shortcut"},
        {"", "Couldn't Remove Program Menu Shortcut"},
        {"\\Startup", "Couldn't Remove Startup Shortcut"},
        {"..\\..\\Start Menu", "Couldn't Remove Start Menu Shortcut"},
        {"..\\..\\SendTo", "Couldn't Remove 'SendTo' Shortcut"},
    };
    std::string messages;
    for (const Place& place : kPlaces) {
        bool removed = false;
        try {
            removed = platform::fRemoveShellLink(place.folder, shortcutName);
        } catch (...) {
        }
        if (!removed)
            messages += std::string(place.message) + kLF;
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

} // namespace uninstaller
