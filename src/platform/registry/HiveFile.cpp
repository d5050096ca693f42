#include "HiveFile.h"

#include "Statement.h"
#include "platform/Files.h"
#include "platform/Registry.h"
#include "platform/Win32.h"

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <mutex>

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

namespace platform {

namespace registry {

namespace {

constexpr const char* kSchema = "CREATE TABLE IF NOT EXISTS reg_keys  (path TEXT PRIMARY KEY COLLATE NOCASE);"
                                "CREATE TABLE IF NOT EXISTS reg_values(path TEXT NOT NULL COLLATE NOCASE,"
                                "                        name TEXT NOT NULL COLLATE NOCASE,"
                                "                        type INTEGER NOT NULL,"
                                "                        data BLOB NOT NULL,"
                                "                        PRIMARY KEY(path, name));";

bool Writable(const std::string& path)
{
    return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
}

bool Exists(const std::string& path)
{
    struct stat st = {};
    return ::stat(path.c_str(), &st) == 0;
}

// Creates the folder and any missing folder above it, each 0700. True when it exists afterwards.
bool MakeFolders(const std::string& folder)
{
    if (folder.empty() || Exists(folder))
        return true;
    const std::string parent = ParentFolder(folder);
    if (parent != folder && !MakeFolders(parent))
        return false;
    return ::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST;
}

// A SQLite URI for a file path, every byte outside the unreserved set percent-encoded.
std::string FileUri(const std::string& path, const char* query)
{
    static const char* const hex = "0123456789ABCDEF";
    std::string uri = "file:";
    for (const unsigned char c : path) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '/' || c == '-' ||
            c == '.' || c == '_' || c == '~') {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += hex[c >> 4];
            uri += hex[c & 0xF];
        }
    }
    return uri + "?" + query;
}

std::mutex gSetAsideLock;
std::string gSetAside; // where a damaged hive was moved, until someone asks

} // namespace

long Hive::Open(bool write)
{
    mPath = RegistryHivePath();
    if (mPath.empty())
        return ERROR_PATH_NOT_FOUND;
    bool broken = false;
    long rc = OpenOnce(write, broken);
    if (broken) {
        Close();
        if (!Writable(ParentFolder(mPath)) || !SetAside())
            return ERROR_REGISTRY_CORRUPT;
        rc = OpenOnce(write, broken);
        if (broken)
            rc = ERROR_REGISTRY_CORRUPT;
    }
    if (rc != ERROR_SUCCESS)
        Close();
    return rc;
}

long Hive::OpenOnce(bool write, bool& broken)
{
    broken = false;
    const std::string folder = ParentFolder(mPath);
    if (write) {
        if (!MakeFolders(folder))
            return (errno == EACCES || errno == EPERM || errno == EROFS) ? ERROR_ACCESS_DENIED : ERROR_PATH_NOT_FOUND;
        if (!Writable(folder) || (Exists(mPath) && !Writable(mPath)))
            return ERROR_ACCESS_DENIED;
        // Made here rather than by SQLite so that it is the user's alone from its first byte.
        const int fd = ::open(mPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0)
            ::close(fd);
        else if (errno != EEXIST)
            return (errno == EACCES || errno == EPERM || errno == EROFS) ? ERROR_ACCESS_DENIED
                                                                         : ERROR_REGISTRY_IO_FAILED;
    }
    struct stat st = {};
    if (::stat(mPath.c_str(), &st) != 0)
        return ERROR_FILE_NOT_FOUND;
    mDevice = st.st_dev;
    mInode = st.st_ino;

    // A hive that may not be written is still read. Reading a WAL database needs its shared-memory file; where
    // that cannot be made beside it, the file is read as it stands (immutable).
    const bool canWrite = Writable(folder) && Writable(mPath);
    mCanWrite = canWrite;
    const int flags = (canWrite ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY) | SQLITE_OPEN_URI |
                      SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE;
    int rc = sqlite3_open_v2(FileUri(mPath, "cache=private").c_str(), &mDb, flags, nullptr);
    try {
        if (rc != SQLITE_OK)
            throw SqlFailure{rc, sqlite3_system_errno(mDb)};
        sqlite3_busy_timeout(mDb, kBusyTimeoutMs);
        int64_t tables = 0;
        try {
            Statement count(mDb, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name IN "
                                 "('reg_keys', 'reg_values')");
            count.Step();
            tables = count.ColumnInt(0);
        } catch (const SqlFailure& failure) {
            if (canWrite || IsBroken(failure.code) || IsBusy(failure.code))
                throw;
            Close();
            rc = sqlite3_open_v2(FileUri(mPath, "immutable=1").c_str(), &mDb, flags, nullptr);
            if (rc != SQLITE_OK)
                throw SqlFailure{rc, sqlite3_system_errno(mDb)};
            Statement count(mDb, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name IN "
                                 "('reg_keys', 'reg_values')");
            count.Step();
            tables = count.ColumnInt(0);
        }
        if (!canWrite)
            return tables == 2 ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
        // The log is synced at each checkpoint rather than at each commit. Every write ends with a checkpoint, so
        // its change is on the disk when the call returns unless another program uses the hive meanwhile; a power
        // cut then loses at most the latest changes and never damages the hive.
        Exec(mDb, "PRAGMA synchronous = NORMAL");
        // A value replaced or deleted (an old password check value, say) does not linger in the file's free pages.
        Exec(mDb, "PRAGMA secure_delete = ON");
        std::string journal;
        {
            Statement mode(mDb, "PRAGMA journal_mode");
            if (mode.Step())
                journal = mode.ColumnText(0);
        }
        if (journal != "wal") {
            Statement wal(mDb, "PRAGMA journal_mode = WAL");
            wal.Run();
        }
        if (tables != 2) {
            Exec(mDb, "BEGIN IMMEDIATE");
            try {
                Exec(mDb, kSchema);
                Statement version(mDb, "PRAGMA user_version");
                if (version.Step() && version.ColumnInt(0) == 0)
                    Exec(mDb, "PRAGMA user_version = 1");
                Exec(mDb, "COMMIT");
            } catch (...) {
                sqlite3_exec(mDb, "ROLLBACK", nullptr, nullptr, nullptr);
                throw;
            }
        }
    } catch (const SqlFailure& failure) {
        if (IsBroken(failure.code)) {
            broken = true;
            return ERROR_REGISTRY_CORRUPT;
        }
        if (IsBusy(failure.code))
            throw;
        return Win32CodeOf(failure);
    }
    return ERROR_SUCCESS;
}

// Moves a hive that is not a database aside as "<hive>.broken-YYYYMMDD-HHMMSS" (its write-ahead log with it),
// never over an earlier one, and only when the file at the path is still the one found broken.
bool Hive::SetAside()
{
    struct stat st = {};
    if (::lstat(mPath.c_str(), &st) != 0)
        return errno == ENOENT; // another program has set it aside already
    if (st.st_dev != mDevice || st.st_ino != mInode)
        return true; // another program has started a new hive here
    const std::time_t now = std::time(nullptr);
    std::tm local = {};
    ::localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string base = mPath + ".broken-" + stamp;
    for (int n = 0; n < 100; ++n) {
        const std::string aside = n == 0 ? base : base + "-" + std::to_string(n);
        if (::renameat2(AT_FDCWD, mPath.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0) {
            ::renameat2(AT_FDCWD, (mPath + "-wal").c_str(), AT_FDCWD, (aside + "-wal").c_str(), RENAME_NOREPLACE);
            ::unlink((mPath + "-shm").c_str());
            const std::lock_guard<std::mutex> lock(gSetAsideLock);
            gSetAside = aside;
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
}

bool HiveWritable()
{
    const std::string path = RegistryHivePath();
    if (path.empty())
        return false;
    if (Exists(path))
        return Writable(path) && Writable(ParentFolder(path));
    std::string folder = ParentFolder(path);
    while (!Exists(folder)) {
        const std::string parent = ParentFolder(folder);
        if (parent == folder)
            return false;
        folder = parent;
    }
    return Writable(folder);
}

} // namespace registry

using namespace registry;

std::string RegistryHivePath()
{
    const char* hive = std::getenv("TARNWICK_REGISTRY");
    if (hive != nullptr && *hive != '\0')
        return hive;
    return DefaultRegistryHivePath();
}

std::string DefaultRegistryHivePath()
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config != nullptr && config[0] == '/')
        return std::string(config) + "/tarnwick/registry.sqlite3";
    std::string home;
    if (const char* env = std::getenv("HOME"); env != nullptr && *env != '\0') {
        home = env;
    } else if (const passwd* user = ::getpwuid(::geteuid()); user != nullptr && user->pw_dir != nullptr) {
        home = user->pw_dir;
    }
    if (home.empty())
        return std::string();
    return home + "/.config/tarnwick/registry.sqlite3";
}

bool RegistryHiveWritable()
{
    return HiveWritable();
}

std::string TakeSetAsideHive()
{
    const std::lock_guard<std::mutex> lock(gSetAsideLock);
    std::string aside;
    aside.swap(gSetAside);
    return aside;
}

} // namespace platform
