// Runs before every test program's main: whatever starts the program (CTest, a developer's shell), its locations
// and buses point into a folder of its own, and the filesystems it mounts live in a mount namespace of its own, so
// they vanish with the process even when a test crashes.
#include <cstdlib>
#include <cstring>
#include <string>

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>

namespace {

bool PointsIntoTestFolder(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr &&
           (std::strstr(value, "test-home") != nullptr || std::strstr(value, "tarnwick-") != nullptr);
}

struct TestIsolation
{
    TestIsolation()
    {
        // A private copy of the mount table: mounts made here never show, or stay, outside this process tree.
        if (::unshare(CLONE_NEWNS) == 0)
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr);

        if (PointsIntoTestFolder("HOME") && PointsIntoTestFolder("TARNWICK_REGISTRY"))
            return;
        const char* base = std::getenv("TMPDIR");
        std::string root = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/tarnwick-isolated-XXXXXX";
        if (::mkdtemp(root.data()) == nullptr)
            std::abort(); // never run a test against the real user's locations
        for (const char* sub : {"/home", "/config", "/data", "/cache", "/runtime"})
            ::mkdir((root + sub).c_str(), 0700);
        ::setenv("HOME", (root + "/home").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
        ::setenv("XDG_CACHE_HOME", (root + "/cache").c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", (root + "/runtime").c_str(), 1);
        ::setenv("TARNWICK_REGISTRY", (root + "/config/registry.sqlite3").c_str(), 1);
        ::setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + root + "/no-session-bus").c_str(), 1);
        ::setenv("DBUS_SYSTEM_BUS_ADDRESS", ("unix:path=" + root + "/no-system-bus").c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    }
};

const TestIsolation isolation;

} // namespace
