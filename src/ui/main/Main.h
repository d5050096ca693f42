// Start-up: the welcome on a first run, the system check, the settings, the password, the reminder of an old
// version, the leftovers of an interrupted free-space run, and then the main window.
#pragma once

#include "frmMain.h"

#include <memory>
#include <string>

namespace mainwindow {

struct StartupOptions
{
    // The program file whose date the version reminder looks at; empty: the running program itself.
    std::string programFile;
};

// Runs every step of start-up in its order and returns the main window, shown, or nothing when a step ended the
// program (an unsupported system, settings that cannot be made or read, a password not given, an error, which is
// reported). The caller runs the event loop while the window lives.
std::unique_ptr<frmMain> Main(const StartupOptions& options = {});

// True when the system is supported; isNT tells whether it is of the NT family (Linux always is).
bool CheckWindowsVersion(bool& isNT);

// The whole calendar days from a file's last-modified date to today (the midnights between them, local time).
// False when the file cannot be looked at.
bool DaysSinceModified(const std::string& path, int64_t& days);

// The texts start-up shows.
std::string WelcomeText();
std::string VersionReminderText();

} // namespace mainwindow
