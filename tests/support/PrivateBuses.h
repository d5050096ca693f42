// Message buses of a test's own. Code under test reaches the desktop's session manager and logind over the buses
// that DBUS_SESSION_BUS_ADDRESS and DBUS_SYSTEM_BUS_ADDRESS name; a test points both at dbus-daemons it started
// itself, so nothing it does can reach the machine's own buses (tests run as root, able to power the machine off).
#pragma once

#include "TestSupport.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <sys/types.h>

namespace testsupport {

// A child process, ended (SIGTERM, then SIGKILL) and reaped with the object.
class ChildProcess
{
public:
    // Starts the program (no shell) with the test's environment. With `waitForLine`, waits up to ten seconds for
    // that line on the child's standard output; ok() is false when the child did not start or never printed it.
    ChildProcess(const std::vector<std::string>& argv, const std::string& waitForLine = "");
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool ok() const { return mOk; }
    pid_t pid() const { return mPid; }
    // The first line the child printed when asked to wait for one, else empty.
    const std::string& firstLine() const { return mFirstLine; }
    void Stop();

private:
    pid_t mPid = -1;
    bool mOk = false;
    std::string mFirstLine;
};

// A "session" and a "system" bus, each a dbus-daemon with a configuration of ours: it listens on a socket in a
// temporary folder, lets every local client own and call anything, and activates no service. While the object
// lives, DBUS_SESSION_BUS_ADDRESS and DBUS_SYSTEM_BUS_ADDRESS name them; the old values come back afterwards. Make
// it before anything in the process connects to a bus.
class PrivateBuses
{
public:
    PrivateBuses();
    ~PrivateBuses();
    PrivateBuses(const PrivateBuses&) = delete;
    PrivateBuses& operator=(const PrivateBuses&) = delete;

    bool ok() const { return mSession != nullptr && mSystem != nullptr && mSession->ok() && mSystem->ok(); }
    const std::string& sessionAddress() const { return mSessionAddress; }
    const std::string& systemAddress() const { return mSystemAddress; }
    const std::string& folder() const { return mDir.path(); }

    // Empty when both addresses in the environment are these buses' own; otherwise what is wrong. A test that
    // talks to a bus fails (never skips) on a non-empty answer.
    std::string IsolationProblem() const;

private:
    TempDir mDir;
    std::unique_ptr<ChildProcess> mSession;
    std::unique_ptr<ChildProcess> mSystem;
    std::string mSessionAddress;
    std::string mSystemAddress;
    std::vector<std::pair<std::string, std::string>> mSaved; // name, old value ("\x01" when it was unset)
};

} // namespace testsupport
