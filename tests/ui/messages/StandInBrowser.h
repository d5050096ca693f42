// A stand-in for the desktop's default browser: desktop entries in the test's own XDG_DATA_HOME whose program only
// records the arguments it was started with, made the defaults through XDG_CONFIG_HOME/mimeapps.list, so that
// `xdg-mime query default` finds them. The machine's own desktop entries and associations are kept out of sight
// (XDG_DATA_DIRS and XDG_CONFIG_DIRS point at empty folders, no desktop is named), so nothing real is ever started.
#pragma once

#include "support/TestSupport.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <sys/stat.h>

namespace testsupport {

class StandInBrowser
{
public:
    // The ids of the two stand-ins InstallDefaults makes: one for web addresses, one for local HTML pages. Their
    // recorded calls start with the tag "web" or "html".
    static constexpr const char* kWebId = "standin-web.desktop";
    static constexpr const char* kPagesId = "standin-pages.desktop";

    // `environment` must already point HOME and the XDG folders at its temporary folder.
    explicit StandInBrowser(const IsolatedEnvironment& environment)
        : mRoot(environment / "standin"), mConfigHome(environment / "config"), mDataHome(environment / "data")
    {
        for (const char* name : kDesktopVariables) {
            const char* old = std::getenv(name);
            mSaved.emplace_back(name, old != nullptr ? std::optional<std::string>(old) : std::nullopt);
            ::unsetenv(name);
        }
        std::filesystem::create_directories(mRoot + "/calls");
        std::filesystem::create_directories(mRoot + "/no-data");
        std::filesystem::create_directories(mRoot + "/no-config");
        std::filesystem::create_directories(mDataHome + "/applications");
        ::setenv("XDG_DATA_DIRS", (mRoot + "/no-data").c_str(), 1);
        ::setenv("XDG_CONFIG_DIRS", (mRoot + "/no-config").c_str(), 1);

        mRecorder = mRoot + "/record";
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

    ~StandInBrowser()
    {
        for (const auto& [name, value] : mSaved) {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
    }

    StandInBrowser(const StandInBrowser&) = delete;
    StandInBrowser& operator=(const StandInBrowser&) = delete;

    const std::string& Recorder() const { return mRecorder; }
    std::string DataHome() const { return mDataHome; }

    // Writes the desktop entry `id` with this Exec value, as it stands, and any further lines.
    void AddEntry(const std::string& id, const std::string& exec, const std::string& moreLines = "") const
    {
        WriteFile(mDataHome + "/applications/" + id,
                  "[Desktop Entry]\nType=Application\nName=Stand-in\nExec=" + exec + "\n" + moreLines);
    }

    // Makes `id` the default application for `mimeType`.
    void SetDefault(const std::string& mimeType, const std::string& id)
    {
        mDefaults[mimeType] = id;
        std::string text = "[Default Applications]\n";
        for (const auto& [type, entry] : mDefaults)
            text += type + "=" + entry + "\n";
        WriteFile(mConfigHome + "/mimeapps.list", text);
    }

    // Removes every association made so far.
    void ClearDefaults()
    {
        mDefaults.clear();
        std::filesystem::remove(mConfigHome + "/mimeapps.list");
    }

    // A stand-in for web addresses and one for local pages, both recording, both the defaults.
    void InstallDefaults()
    {
        AddEntry(kWebId, mRecorder + " web %u");
        AddEntry(kPagesId, mRecorder + " html %f");
        SetDefault("x-scheme-handler/https", kWebId);
        SetDefault("text/html", kPagesId);
    }

    // The starts recorded so far, oldest first: the arguments of each.
    std::vector<std::vector<std::string>> Calls() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(mRoot + "/calls")) {
            const std::string name = entry.path().filename().string();
            if (name.front() != '.')
                names.push_back(name);
        }
        std::sort(names.begin(), names.end());
        std::vector<std::vector<std::string>> calls;
        for (const std::string& name : names) {
            std::istringstream lines(ReadFile(mRoot + "/calls/" + name));
            std::vector<std::string> arguments;
            for (std::string line; std::getline(lines, line);)
                arguments.push_back(line);
            calls.push_back(arguments);
        }
        return calls;
    }

    // Waits until at least `count` starts are recorded (the stand-in runs detached from the test), at most
    // `timeout`; returns what was recorded.
    std::vector<std::vector<std::string>>
    WaitForCalls(size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(20)) const
    {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (Calls().size() < count && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return Calls();
    }

private:
    static constexpr const char* kDesktopVariables[] = {
        "XDG_DATA_DIRS",           "XDG_CONFIG_DIRS",     "XDG_CURRENT_DESKTOP",
        "XDG_SESSION_DESKTOP",     "XDG_MENU_PREFIX",     "DESKTOP_SESSION",
        "KDE_FULL_SESSION",        "KDE_SESSION_VERSION", "GNOME_DESKTOP_SESSION_ID",
        "MATE_DESKTOP_SESSION_ID", "LXQT_SESSION_CONFIG",
    };

    std::string mRoot;
    std::string mConfigHome;
    std::string mDataHome;
    std::string mRecorder;
    std::map<std::string, std::string> mDefaults;
    std::vector<std::pair<std::string, std::optional<std::string>>> mSaved;
};

} // namespace testsupport
