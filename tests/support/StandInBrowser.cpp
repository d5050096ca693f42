#include "support/StandInBrowser.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <thread>

#include <gio/gio.h>
#include <sys/stat.h>

namespace testsupport {

namespace {

// Variables through which GIO would learn of a real desktop and its own associations.
constexpr const char* kDesktopVariables[] = {
    "XDG_CURRENT_DESKTOP", "XDG_SESSION_DESKTOP",     "XDG_MENU_PREFIX",
    "DESKTOP_SESSION",     "KDE_FULL_SESSION",        "KDE_SESSION_VERSION",
    "LXQT_SESSION_CONFIG", "MATE_DESKTOP_SESSION_ID", "GNOME_DESKTOP_SESSION_ID",
};

// The folders GIO reads for the whole test program, made and fixed by the first stand-in.
struct GioFolders
{
    TempDir dir;
    std::string data = dir / "data";
    std::string config = dir / "config";
};

// Returns "\x01" when the variable was unset, so that PutBack can tell unset from set but empty.
std::string SetAndKeep(const char* name, const std::string& value)
{
    const char* old = std::getenv(name);
    // Copied before setenv runs, since that may invalidate the pointer getenv returned.
    std::string previous = old != nullptr ? old : "\x01";
    ::setenv(name, value.c_str(), 1);
    return previous;
}

void PutBack(const char* name, const std::string& previous)
{
    if (previous == "\x01")
        ::unsetenv(name);
    else
        ::setenv(name, previous.c_str(), 1);
}

// The static's initialiser does the whole set-up once, on the first call; later calls only hand
// back the same folders.
const GioFolders& Folders()
{
    static const std::unique_ptr<GioFolders> folders = [] {
        auto made = std::make_unique<GioFolders>();
        std::filesystem::create_directories(made->data + "/applications");
        std::filesystem::create_directories(made->config);
        std::filesystem::create_directories(made->dir / "no-data");
        std::filesystem::create_directories(made->dir / "no-config");
        // These stay unset for the rest of the process, unlike the four folder variables, which
        // are put back below.
        for (const char* name : kDesktopVariables)
            ::unsetenv(name);
        const std::string data = SetAndKeep("XDG_DATA_HOME", made->data);
        const std::string config = SetAndKeep("XDG_CONFIG_HOME", made->config);
        // The two system folders exist but stay empty, so a search that falls through to them
        // finds nothing.
        const std::string dataDirs = SetAndKeep("XDG_DATA_DIRS", made->dir / "no-data");
        const std::string configDirs = SetAndKeep("XDG_CONFIG_DIRS", made->dir / "no-config");
        // GLib reads these once and keeps them; asking now fixes them, and a first look-up starts the watching.
        const std::string gotData = g_get_user_data_dir();
        const std::string gotConfig = g_get_user_config_dir();
        g_get_system_data_dirs();
        g_get_system_config_dirs();
        if (gotData != made->data || gotConfig != made->config) {
            // Something asked GLib before the stand-in: it may see the machine's own browser. Never go on.
            std::fprintf(stderr, "GLib read its folders before the stand-in browser was made\n");
            std::abort();
        }
        if (GAppInfo* any = g_app_info_get_default_for_type("text/html", FALSE); any != nullptr)
            g_object_unref(any);
        // GLib keeps the values it has cached, so from here on the environment and GLib disagree.
        // Code that wants GIO's folders must ask DataHome and ConfigHome, not the variables.
        PutBack("XDG_DATA_HOME", data);
        PutBack("XDG_CONFIG_HOME", config);
        PutBack("XDG_DATA_DIRS", dataDirs);
        PutBack("XDG_CONFIG_DIRS", configDirs);
        return made;
    }();
    return *folders;
}

// Empties the folders GIO reads, keeping the folders themselves (GIO watches them).
void EmptyGioFolders()
{
    for (const std::string& folder : {Folders().data + "/applications", Folders().config}) {
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            std::filesystem::remove_all(entry.path());
    }
}

} // namespace

StandInBrowser::StandInBrowser(const IsolatedEnvironment& environment) : mRoot(environment / "standin")
{
    // Comes first, so that GLib's folders are fixed before anything is written into them.
    Folders();
    EmptyGioFolders();
    std::filesystem::create_directories(mRoot + "/calls");
    mRecorder = mRoot + "/record";
    // The script writes to a name with a leading dot and renames the file once complete; Calls
    // skips dotted names, so it never reads half a record. The name is the time in nanoseconds
    // plus the process id, which keeps two starts in the same nanosecond apart. The root stands
    // between single quotes in the script and must not contain one.
    WriteFile(mRecorder, "#!/bin/sh\n"
                         "# Records one start: its arguments, one a line, in a file of its own.\n"
                         "calls='" +
                             mRoot +
                             "/calls'\n"
                             "name=\"$(date +%s%N)-$$\"\n"
                             "for argument in \"$@\"; do printf '%s\\n' \"$argument\"; done > \"$calls/.$name\"\n"
                             "mv \"$calls/.$name\" \"$calls/$name\"\n");
    ::chmod(mRecorder.c_str(), 0755);
}

StandInBrowser::~StandInBrowser()
{
    EmptyGioFolders();
}

std::string StandInBrowser::DataHome()
{
    return Folders().data;
}

std::string StandInBrowser::ConfigHome()
{
    return Folders().config;
}

void StandInBrowser::AddEntry(const std::string& id, const std::string& exec, const std::string& moreLines) const
{
    WriteFile(DataHome() + "/applications/" + id,
              "[Desktop Entry]\nType=Application\nName=Stand-in\nExec=" + exec + "\n" + moreLines);
}

// Rewrites the whole list from mDefaults, so associations made earlier for other types survive.
// GIO notices later: follow with WaitForDefault before relying on it.
void StandInBrowser::SetDefault(const std::string& contentType, const std::string& id)
{
    mDefaults[contentType] = id;
    std::string text = "[Default Applications]\n";
    for (const auto& [type, entry] : mDefaults)
        text += type + "=" + entry + "\n";
    WriteFile(ConfigHome() + "/mimeapps.list", text);
}

void StandInBrowser::ClearDefaults()
{
    // The map goes too, or the next SetDefault would write the old associations back. Removing a
    // list that does not exist is no error.
    mDefaults.clear();
    std::filesystem::remove(ConfigHome() + "/mimeapps.list");
}

void StandInBrowser::InstallDefaults()
{
    // The launcher replaces %u with an address and %f with a local path. The tag before it becomes
    // the first argument, so a recorded call reads {"web", address}.
    AddEntry(kWebId, mRecorder + " web %u");
    AddEntry(kPagesId, mRecorder + " html %f");
    SetDefault(kWebType, kWebId);
    SetDefault(kPagesType, kPagesId);
    if (!WaitForDefault(kWebType, kWebId) || !WaitForDefault(kPagesType, kPagesId)) {
        std::fprintf(stderr, "GIO does not name the stand-in browser\n");
        std::abort();
    }
}

// Looks at least once, then every 10 ms for up to 20 seconds.
bool StandInBrowser::WaitForDefault(const std::string& contentType, const std::string& id)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (;;) {
        std::string named;
        if (GAppInfo* info = g_app_info_get_default_for_type(contentType.c_str(), FALSE); info != nullptr) {
            const char* infoId = g_app_info_get_id(info);
            // Copied before the unref, because the string belongs to info. With no default at all,
            // named stays empty and so matches an empty id.
            named = infoId != nullptr ? infoId : "";
            g_object_unref(info);
        }
        if (named == id)
            return true;
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

std::vector<std::vector<std::string>> StandInBrowser::Calls() const
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(mRoot + "/calls")) {
        const std::string name = entry.path().filename().string();
        if (name.front() != '.')
            names.push_back(name);
    }
    // Text order is time order here, because the nanosecond times at the front all have the same
    // number of digits (19): 1700000000000000000-412 sorts before 1700000000000000005-97.
    std::sort(names.begin(), names.end());
    std::vector<std::vector<std::string>> calls;
    for (const std::string& name : names) {
        std::istringstream lines(ReadFile(mRoot + "/calls/" + name));
        std::vector<std::string> arguments;
        // An empty argument comes back as an empty string, but one that contains a newline comes
        // back as several.
        for (std::string line; std::getline(lines, line);)
            arguments.push_back(line);
        calls.push_back(arguments);
    }
    return calls;
}

std::vector<std::vector<std::string>> StandInBrowser::WaitForCalls(size_t count,
                                                                   std::chrono::milliseconds timeout) const
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (Calls().size() < count && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // Reads the folder once more, so the result may hold more than count calls, or fewer after a
    // timeout; callers must check its size.
    return Calls();
}

} // namespace testsupport
