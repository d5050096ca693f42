// A stand-in for the desktop's default browser: desktop entries whose program only records the arguments it was
// started with, made the defaults through mimeapps.list, so that GIO's application registry names them. GIO reads
// its folders (XDG_DATA_HOME, XDG_CONFIG_HOME and the system's XDG_DATA_DIRS, XDG_CONFIG_DIRS) once per process, so
// the first stand-in of a test program points them at temporary folders of their own for the whole program, with
// empty system folders: the machine's own desktop entries and associations stay out of sight and nothing real is
// ever started. Each stand-in leaves those folders empty again when it goes.
#pragma once

#include "support/TestSupport.h"

#include <chrono>
#include <map>
#include <string>
#include <vector>

namespace testsupport {

class StandInBrowser
{
public:
    // The ids of the two stand-ins InstallDefaults makes: one for web addresses, one for local HTML pages. Their
    // recorded calls start with the tag "web" or "html".
    static constexpr const char* kWebId = "standin-web.desktop";
    static constexpr const char* kPagesId = "standin-pages.desktop";
    // The content types whose defaults the program asks for.
    static constexpr const char* kWebType = "x-scheme-handler/https";
    static constexpr const char* kPagesType = "text/html";

    // `environment` must already point HOME and the XDG folders at its temporary folder; the recorder and what it
    // records live there.
    explicit StandInBrowser(const IsolatedEnvironment& environment);
    ~StandInBrowser();
    StandInBrowser(const StandInBrowser&) = delete;
    StandInBrowser& operator=(const StandInBrowser&) = delete;

    const std::string& Recorder() const { return mRecorder; }
    // The data folder GIO reads desktop entries from (its applications/ folder holds them).
    static std::string DataHome();
    // The configuration folder GIO reads mimeapps.list from.
    static std::string ConfigHome();

    // Writes the desktop entry `id` with this Exec value, as it stands, and any further lines.
    void AddEntry(const std::string& id, const std::string& exec, const std::string& moreLines = "") const;

    // Makes `id` the default application for `contentType`.
    void SetDefault(const std::string& contentType, const std::string& id);

    // Removes every association made so far.
    void ClearDefaults();

    // A stand-in for web addresses and one for local pages, both recording, both the defaults; returns once GIO
    // names them.
    void InstallDefaults();

    // GIO notices changed files a moment after they change (its file monitors run on a thread of their own): waits
    // until it names the desktop entry `id` as the default for `contentType` (nothing, for an empty `id`). False
    // when it still does not after a while.
    static bool WaitForDefault(const std::string& contentType, const std::string& id);

    // The starts recorded so far, oldest first: the arguments of each.
    std::vector<std::vector<std::string>> Calls() const;

    // Waits until at least `count` starts are recorded (the stand-in runs detached from the test), at most
    // `timeout`; returns what was recorded.
    std::vector<std::vector<std::string>>
    WaitForCalls(size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(20)) const;

private:
    std::string mRoot;
    std::string mRecorder;
    std::map<std::string, std::string> mDefaults;
};

} // namespace testsupport
