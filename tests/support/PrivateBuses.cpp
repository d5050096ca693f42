/*
 * Runs helper programs as child processes and uses them to give a test its own session and system
 * bus. Each daemon's first printed line is its address, which goes into the environment after the
 * old value has been saved. Destruction puts the old values back before the daemons are stopped,
 * and the folder with their sockets goes last. A separate check compares the environment with
 * these addresses, so a variable changed later is noticed.
 */
#include "PrivateBuses.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

namespace {

// Marks a variable that was not set, which must be told apart from one set to an empty value.
const char* const kUnset = "\x01";
constexpr int kStartTimeoutMs = 10000;

// Every local client may own and call anything; no service is ever started by the bus itself (no servicedir).
std::string BusConfiguration(const std::string& socket)
{
    return "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
           " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
           "<busconfig>\n"
           "  <listen>unix:path=" +
           socket +
           "</listen>\n"
           "  <auth>EXTERNAL</auth>\n"
           "  <policy context=\"default\">\n"
           "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
           "    <allow eavesdrop=\"true\"/>\n"
           "    <allow own=\"*\"/>\n"
           "  </policy>\n"
           "</busconfig>\n";
}

// Reads one line from the pipe within the time left; false at its end or when the time ran out.
bool ReadLine(int fd, std::string& line)
{
    // A steady clock keeps changes of the system time out of the wait. The time left is worked out
    // again on each round, so interrupted calls do not extend it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartTimeoutMs);
    line.clear();
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0)
            return false;
        pollfd wait = {fd, POLLIN, 0};
        const int ready = ::poll(&wait, 1, static_cast<int>(left));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return false;
        char c = 0;
        // Reading single bytes leaves everything after the line feed in the pipe for the next
        // call, where poll can still see it.
        const ssize_t got = ::read(fd, &c, 1);
        if (got < 0 && errno == EINTR)
            continue;
        // Text that ends without a line feed does not count as a line.
        if (got <= 0)
            return false;
        if (c == '\n')
            return true;
        line += c;
    }
}

// True when the address names one of the machine's own buses, or no socket file of a test at all.
bool NamesMachineBus(const std::string& address)
{
    // These may stand anywhere in the address: "unix:path=/run/user/1000/bus" has the right start
    // but is still refused.
    for (const char* own : {"/run/dbus/", "/var/run/dbus/", "/run/user/",
                            "abstract=", "tmpdir=", "launchd:", "autolaunch:", "systemd:"}) {
        if (address.find(own) != std::string::npos)
            return true;
    }
    return address.rfind("unix:path=", 0) != 0;
}

} // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const std::string& waitForLine)
{
    int out[2] = {-1, -1};
    // Without a line to wait for there is no pipe, and the child writes to the test's own output.
    if (!waitForLine.empty() && ::pipe2(out, O_CLOEXEC) != 0)
        return;
    mPid = ::fork();
    if (mPid == 0) {
        // The copy made by dup2 does not inherit close-on-exec, so it survives execv while the
        // pipe's original descriptors are closed.
        if (out[1] >= 0)
            ::dup2(out[1], STDOUT_FILENO);
        std::vector<char*> args;
        for (const std::string& arg : argv)
            args.push_back(const_cast<char*>(arg.c_str()));
        args.push_back(nullptr);
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    // The parent must give up its writing end, or reading would never reach the end of the pipe
    // after the child exits.
    if (out[1] >= 0)
        ::close(out[1]);
    if (mPid < 0) {
        if (out[0] >= 0)
            ::close(out[0]);
        return;
    }
    // Here success only means that the fork worked: a program that cannot be executed exits with
    // 127 without changing it.
    if (waitForLine.empty()) {
        mOk = true;
        return;
    }
    std::string line;
    while (ReadLine(out[0], line)) {
        if (mFirstLine.empty())
            mFirstLine = line;
        // "*" accepts whatever line comes first. Other lines are skipped until the wanted one
        // arrives.
        if (line == waitForLine || waitForLine == "*") {
            mOk = true;
            break;
        }
    }
    ::close(out[0]);
}

ChildProcess::~ChildProcess()
{
    Stop();
}

void ChildProcess::Stop()
{
    // Makes a second call harmless. It also keeps -1 away from kill, which would signal every
    // process the test may signal.
    if (mPid <= 0)
        return;
    ::kill(mPid, SIGTERM);
    // Allows 200 waits of 10 ms, about two seconds, for a normal exit before SIGKILL. Either way
    // waitpid collects the child, so no zombie remains.
    for (int i = 0; i < 200; ++i) {
        if (::waitpid(mPid, nullptr, WNOHANG) == mPid) {
            mPid = -1;
            return;
        }
        ::usleep(10000);
    }
    ::kill(mPid, SIGKILL);
    ::waitpid(mPid, nullptr, 0);
    mPid = -1;
}

PrivateBuses::PrivateBuses()
{
    const auto start = [this](const std::string& name, std::string& address) {
        const std::string config = mDir / (name + ".conf");
        WriteFile(config, BusConfiguration(mDir / (name + "-bus")));
        // The address is not known beforehand, so any first line will do. If the daemon fails to
        // print one, the address stays empty.
        auto daemon = std::make_unique<ChildProcess>(
            std::vector<std::string>{"/usr/bin/dbus-daemon", "--nofork", "--print-address", "--config-file=" + config},
            "*");
        address = daemon->firstLine();
        return daemon;
    };
    mSession = start("session", mSessionAddress);
    mSystem = start("system", mSystemAddress);
    for (const auto& [name, value] : {std::pair<std::string, std::string>{"DBUS_SESSION_BUS_ADDRESS", mSessionAddress},
                                      {"DBUS_SYSTEM_BUS_ADDRESS", mSystemAddress}}) {
        const char* old = std::getenv(name.c_str());
        // The old value is copied before setenv runs, as that call may invalidate the pointer from
        // getenv.
        mSaved.emplace_back(name, old != nullptr ? old : kUnset);
        ::setenv(name.c_str(), value.c_str(), 1);
    }
}

PrivateBuses::~PrivateBuses()
{
    for (const auto& [name, value] : mSaved) {
        if (value == kUnset)
            ::unsetenv(name.c_str());
        else
            ::setenv(name.c_str(), value.c_str(), 1);
    }
}

// Reads the environment anew on each call and reports the first problem it finds, session bus
// before system bus.
std::string PrivateBuses::IsolationProblem() const
{
    if (!ok())
        return "the private buses did not start (dbus-daemon missing?)";
    const std::pair<const char*, const std::string*> buses[] = {{"DBUS_SESSION_BUS_ADDRESS", &mSessionAddress},
                                                                {"DBUS_SYSTEM_BUS_ADDRESS", &mSystemAddress}};
    for (const auto& [name, ours] : buses) {
        const char* value = std::getenv(name);
        if (value == nullptr || *value == '\0')
            return std::string(name) + " is not set";
        if (NamesMachineBus(value))
            return std::string(name) + " names a bus that is not a test's own: " + value;
        // The value must equal the address the daemon printed and also lie in this object's
        // folder. The added slash keeps a folder /tmp/ab from matching /tmp/abc.
        if (ours->empty() || value != *ours || std::string(value).find(mDir.path() + "/") == std::string::npos)
            return std::string(name) + " is not this test's private bus: " + value;
    }
    return {};
}

} // namespace testsupport
