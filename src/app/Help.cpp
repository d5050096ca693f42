#include "Help.h"

#include "Utility.h"
#include "common/ErrorReport.h"
#include "platform/MessageBox.h"
#include "platform/Win32.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string_view>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace app {

namespace {

constexpr auto kQueryTimeout = std::chrono::seconds(10);
constexpr size_t kQueryOutputLimit = 64 * 1024;
constexpr std::streamsize kDesktopEntryLimit = 1024 * 1024;

// A file descriptor closed when it goes out of scope.
class UniqueFd
{
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : mFd(fd) {}
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    ~UniqueFd() { reset(); }

    int get() const { return mFd; }
    void reset()
    {
        if (mFd >= 0)
            ::close(mFd);
        mFd = -1;
    }

private:
    int mFd = -1;
};

struct DesktopEntry
{
    std::string path;
    std::string exec;
    std::string icon;
    std::string name;
    bool hidden = false;
};

// An ordinary file: a regular file (a link to one will do: opening a help page destroys nothing) whose name does not
// begin with ".".
bool IsOrdinaryFile(const std::string& folder, const std::string& name)
{
    if (name.empty() || name.front() == '.')
        return false;
    struct stat info
    {
    };
    return ::stat((folder + name).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

void WaitForChild(pid_t pid, int* status)
{
    while (::waitpid(pid, status, 0) < 0 && errno == EINTR) {
    }
}

std::vector<char*> ArgumentPointers(std::vector<std::string>& argv)
{
    std::vector<char*> pointers;
    pointers.reserve(argv.size() + 1);
    for (std::string& argument : argv)
        pointers.push_back(argument.data());
    pointers.push_back(nullptr);
    return pointers;
}

// Runs a program found on PATH with the given arguments and our environment, its standard input and error on
// /dev/null, and returns what it printed when it ended with status 0. A program that does not end in time is killed.
std::optional<std::string> RunAndRead(std::vector<std::string> argv)
{
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return std::nullopt;
    UniqueFd readEnd(fds[0]);
    UniqueFd writeEnd(fds[1]);

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    ::posix_spawn_file_actions_adddup2(&actions, writeEnd.get(), STDOUT_FILENO);
    ::posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    ::posix_spawnattr_init(&attributes);
    sigset_t none;
    sigset_t pipe;
    sigemptyset(&none);
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    ::posix_spawnattr_setsigmask(&attributes, &none);
    ::posix_spawnattr_setsigdefault(&attributes, &pipe);
    ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    std::vector<char*> pointers = ArgumentPointers(argv);
    pid_t pid = -1;
    const int spawned = ::posix_spawnp(&pid, pointers[0], &actions, &attributes, pointers.data(), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    ::posix_spawnattr_destroy(&attributes);
    writeEnd.reset();
    if (spawned != 0)
        return std::nullopt;

    std::string output;
    bool timedOut = false;
    const auto deadline = std::chrono::steady_clock::now() + kQueryTimeout;
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            timedOut = true;
            break;
        }
        pollfd poller{readEnd.get(), POLLIN, 0};
        const int ready = ::poll(&poller, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0) {
            timedOut = ready == 0;
            break;
        }
        char buffer[4096];
        const ssize_t got = ::read(readEnd.get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        if (output.size() < kQueryOutputLimit)
            output.append(buffer, static_cast<size_t>(got));
    }
    if (timedOut)
        ::kill(pid, SIGKILL);
    int status = 0;
    WaitForChild(pid, &status);
    if (timedOut || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return output;
}

std::string Trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    const size_t last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// A desktop file id as the desktop's associations name it: a plain file name ending in ".desktop". Anything else
// (a path, a name beginning with ".") is not looked up, so the answer can never name a file outside the data folders.
bool IsDesktopFileId(const std::string& id)
{
    static const std::string kSuffix = ".desktop";
    if (id.size() <= kSuffix.size() || id.compare(id.size() - kSuffix.size(), kSuffix.size(), kSuffix) != 0 ||
        id.front() == '.')
        return false;
    for (const char c : id) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                           c == '-' || c == '_' || c == '+' || c == '@';
        if (!plain)
            return false;
    }
    return true;
}

// The desktop's default handler for a MIME type, as its desktop file id; empty when there is none.
std::string DefaultHandlerId(const std::string& mimeType)
{
    const std::optional<std::string> output = RunAndRead({"xdg-mime", "query", "default", mimeType});
    if (!output)
        return {};
    std::string id = Trimmed(output->substr(0, output->find('\n')));
    return IsDesktopFileId(id) ? id : std::string();
}

std::vector<std::string> ApplicationFolders()
{
    std::vector<std::string> folders;
    const auto addBase = [&folders](const std::string& base) {
        if (!base.empty() && base.front() == '/')
            folders.push_back(AddBackslash(base) + "applications/");
    };
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome != nullptr && *dataHome != '\0') {
        addBase(dataHome);
    } else {
        const char* home = std::getenv("HOME");
        if (home != nullptr && *home != '\0')
            addBase(std::string(home) + "/.local/share");
    }
    const char* dataDirs = std::getenv("XDG_DATA_DIRS");
    std::string dirs = dataDirs != nullptr && *dataDirs != '\0' ? dataDirs : "/usr/local/share:/usr/share";
    std::stringstream list(dirs);
    std::string base;
    while (std::getline(list, base, ':'))
        addBase(base);
    return folders;
}

// Undoes the escapes of a desktop entry's string values: \s \n \t \r \\. Other backslashes stay for the Exec
// quoting rules.
std::string UnescapeValue(const std::string& value)
{
    std::string result;
    result.reserve(value.size());
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '\\' || i + 1 == value.size()) {
            result += value[i];
            continue;
        }
        const char next = value[i + 1];
        switch (next) {
        case 's':
            result += ' ';
            break;
        case 'n':
            result += '\n';
            break;
        case 't':
            result += '\t';
            break;
        case 'r':
            result += '\r';
            break;
        case '\\':
            result += '\\';
            break;
        default:
            result += '\\';
            result += next;
            break;
        }
        ++i;
    }
    return result;
}

std::optional<DesktopEntry> ReadDesktopEntry(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return std::nullopt;
    DesktopEntry entry;
    entry.path = path;
    bool inMainGroup = false;
    bool haveExec = false, haveIcon = false, haveName = false, haveHidden = false;
    std::string line;
    std::streamsize read = 0;
    while (std::getline(file, line) && read < kDesktopEntryLimit) {
        read += static_cast<std::streamsize>(line.size()) + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line.front() == '#')
            continue;
        if (line.front() == '[') {
            inMainGroup = line == "[Desktop Entry]";
            continue;
        }
        if (!inMainGroup)
            continue;
        const size_t equals = line.find('=');
        if (equals == std::string::npos)
            continue;
        const std::string key = Trimmed(line.substr(0, equals));
        const std::string value = UnescapeValue(Trimmed(line.substr(equals + 1)));
        if (key == "Exec" && !haveExec) {
            entry.exec = value;
            haveExec = true;
        } else if (key == "Icon" && !haveIcon) {
            entry.icon = value;
            haveIcon = true;
        } else if (key == "Name" && !haveName) {
            entry.name = value;
            haveName = true;
        } else if (key == "Hidden" && !haveHidden) {
            entry.hidden = value == "true";
            haveHidden = true;
        }
    }
    return entry;
}

// The desktop entry of a desktop file id: the first one found in the user's data folder, then the system's. An id
// "vendor-app.desktop" may also name the file "app.desktop" in a folder "vendor". A hidden entry counts as deleted.
std::optional<DesktopEntry> FindDesktopEntry(const std::string& id)
{
    std::vector<std::string> names{id};
    for (size_t dash = id.find('-'); dash != std::string::npos; dash = id.find('-', dash + 1)) {
        std::string nested = id;
        nested[dash] = '/';
        names.push_back(nested);
    }
    for (const std::string& folder : ApplicationFolders()) {
        for (const std::string& name : names) {
            struct stat info
            {
            };
            const std::string path = folder + name;
            if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
                continue;
            std::optional<DesktopEntry> entry = ReadDesktopEntry(path);
            if (entry && entry->hidden)
                return std::nullopt;
            return entry;
        }
    }
    return std::nullopt;
}

// The program file a command names: a path as it stands, a bare name looked up on PATH. Empty when none is
// executable.
std::string ResolveProgram(const std::string& command)
{
    const auto executable = [](const std::string& path) {
        struct stat info
        {
        };
        return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
    };
    if (command.find('/') != std::string::npos)
        return executable(command) ? command : std::string();
    const char* pathVariable = std::getenv("PATH");
    std::stringstream dirs(pathVariable != nullptr && *pathVariable != '\0' ? pathVariable
                                                                            : "/usr/local/bin:/usr/bin:/bin");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        const std::string candidate = (dir.empty() ? std::string(".") : dir) + "/" + command;
        if (executable(candidate))
            return candidate;
    }
    return {};
}

// Starts the program detached from us (its parent is gone at once, so it never waits as a zombie of ours) and
// tells whether it started: an exec that fails reports its errno through a pipe that a successful exec closes.
// Between fork and exec only async-signal-safe calls are made.
bool StartDetached(std::vector<std::string> argv)
{
    const std::string program = ResolveProgram(argv.front());
    if (program.empty())
        return false;
    std::vector<char*> pointers = ArgumentPointers(argv);
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return false;
    UniqueFd readEnd(fds[0]);
    UniqueFd writeEnd(fds[1]);

    const pid_t child = ::fork();
    if (child < 0)
        return false;
    if (child == 0) {
        const pid_t grandchild = ::fork();
        if (grandchild != 0) {
            if (grandchild < 0) {
                const int err = errno;
                (void)!::write(writeEnd.get(), &err, sizeof err);
            }
            ::_exit(0);
        }
        ::setsid();
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        struct sigaction standard
        {
        };
        standard.sa_handler = SIG_DFL;
        ::sigaction(SIGPIPE, &standard, nullptr);
        ::execve(program.c_str(), pointers.data(), environ);
        const int err = errno;
        (void)!::write(writeEnd.get(), &err, sizeof err);
        ::_exit(127);
    }
    writeEnd.reset();
    int status = 0;
    WaitForChild(child, &status);
    int err = 0;
    ssize_t got = 0;
    do {
        got = ::read(readEnd.get(), &err, sizeof err);
    } while (got < 0 && errno == EINTR);
    return got == 0;
}

} // namespace

std::optional<std::vector<std::string>> ExpandExecLine(const std::string& exec, const std::string& target,
                                                       const std::string& icon, const std::string& name,
                                                       const std::string& entryPath)
{
    // Split into arguments: blanks separate them, double quotes group, and inside quotes a backslash takes the
    // next of " ` $ \ literally.
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    for (size_t i = 0; i < exec.size(); ++i) {
        const char c = exec[i];
        if (c == ' ' || c == '\t') {
            if (inWord)
                words.push_back(word);
            word.clear();
            inWord = false;
        } else if (c == '"') {
            inWord = true;
            bool closed = false;
            for (++i; i < exec.size(); ++i) {
                if (exec[i] == '"') {
                    closed = true;
                    break;
                }
                if (exec[i] == '\\' && i + 1 < exec.size() &&
                    std::string_view("\"`$\\").find(exec[i + 1]) != std::string_view::npos)
                    ++i;
                word += exec[i];
            }
            if (!closed)
                return std::nullopt;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord)
        words.push_back(word);

    std::vector<std::string> argv;
    bool targetPlaced = false;
    for (const std::string& w : words) {
        if (w == "%f" || w == "%F" || w == "%u" || w == "%U") {
            argv.push_back(target);
            targetPlaced = true;
            continue;
        }
        if (w == "%i") {
            if (!icon.empty()) {
                argv.emplace_back("--icon");
                argv.push_back(icon);
            }
            continue;
        }
        if (w == "%d" || w == "%D" || w == "%n" || w == "%N" || w == "%v" || w == "%m")
            continue;
        std::string expanded;
        for (size_t i = 0; i < w.size(); ++i) {
            if (w[i] != '%' || i + 1 == w.size()) {
                expanded += w[i];
                continue;
            }
            switch (w[++i]) {
            case '%':
                expanded += '%';
                break;
            case 'f':
            case 'F':
            case 'u':
            case 'U':
                expanded += target;
                targetPlaced = true;
                break;
            case 'c':
                expanded += name;
                break;
            case 'k':
                expanded += entryPath;
                break;
            case 'i':
                expanded += icon;
                break;
            default:
                break; // deprecated or unknown: dropped
            }
        }
        argv.push_back(expanded);
    }
    if (argv.empty() || argv.front().empty())
        return std::nullopt;
    if (!targetPlaced)
        argv.push_back(target);
    return argv;
}

void ShowHelpTopic(const std::string& topic)
{
    ShowHelpTopicIn(GetWindowsFolder(), topic);
}

void ShowHelpTopicIn(const std::string& programFolder, const std::string& topic)
{
    try {
        // Without the program's folder there is no help beside it; a relative path would look in the current folder.
        const std::string folder = programFolder.empty() ? std::string() : AddBackslash(programFolder) + "help/";
        if (folder.empty() || !IsOrdinaryFile(folder, topic)) {
            platform::MessageBoxA("Help Topic Not Found!", ProgramTitle(), platform::MB_ICONEXCLAMATION);
            return;
        }
        LoadWebBrowser(nullptr, folder + topic);
    } catch (...) {
        ReportCurrentError("Utilities", "ShowHelpTopic", topic);
    }
}

bool LoadWebBrowser([[maybe_unused]] QWidget* owner, const std::string& target)
{
    try {
        // A local page goes to the handler of HTML files, an address to the web browser.
        const bool localPage = !target.empty() && target.front() == '/';
        const std::string id = DefaultHandlerId(localPage ? "text/html" : "x-scheme-handler/https");
        const std::optional<DesktopEntry> entry = id.empty() ? std::nullopt : FindDesktopEntry(id);
        if (!entry) {
            platform::MessageBoxA("Could not find Web Browser!", ProgramTitle(), platform::MB_ICONEXCLAMATION);
            return true;
        }
        const std::optional<std::vector<std::string>> argv =
            ExpandExecLine(entry->exec, target, entry->icon, entry->name, entry->path);
        if (!argv || !StartDetached(*argv))
            platform::MessageBoxA("Web Page Not Opened", "URL Failed", platform::MB_ICONEXCLAMATION);
        return true;
    } catch (...) {
        ReportCurrentError("Utilities", "LoadWebBrowser", target);
        return false;
    }
}

} // namespace app
