// The registry hive: one SQLite database whose two tables hold the keys and their values. The process keeps one
// connection to it for its life (a child of fork() opens its own); each call is one transaction on it, so a handle
// is only a remembered key path and every call sees what other programs have written. Names compare without regard
// to ASCII case.
#include "Registry.h"

#include "Files.h"
#include "FolderWalk.h"
#include "Win32.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <pwd.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr const char* kRootName = "HKEY_LOCAL_MACHINE";
constexpr int kBusyTimeoutMs = 5000;
constexpr auto kGiveUpAfter = std::chrono::seconds(30);
constexpr uint32_t kWriteRights = KEY_SET_VALUE | KEY_CREATE_SUB_KEY | KEY_CREATE_LINK;

constexpr const char* kSchema = "CREATE TABLE IF NOT EXISTS reg_keys  (path TEXT PRIMARY KEY COLLATE NOCASE);"
                                "CREATE TABLE IF NOT EXISTS reg_values(path TEXT NOT NULL COLLATE NOCASE,"
                                "                        name TEXT NOT NULL COLLATE NOCASE,"
                                "                        type INTEGER NOT NULL,"
                                "                        data BLOB NOT NULL,"
                                "                        PRIMARY KEY(path, name));";

// A failed SQLite call inside a transaction; turned into a Win32 code where the call ends.
struct SqlFailure
{
    int code;
    int systemErrno;
};

// The Win32 answer for a SQLite failure.
long Win32CodeOf(const SqlFailure& failure)
{
    switch (failure.code & 0xFF) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return ERROR_BUSY;
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return ERROR_ACCESS_DENIED;
    case SQLITE_CANTOPEN:
        return (failure.systemErrno == EACCES || failure.systemErrno == EPERM || failure.systemErrno == EROFS)
                   ? ERROR_ACCESS_DENIED
                   : ERROR_REGISTRY_IO_FAILED;
    case SQLITE_FULL:
        return ERROR_DISK_FULL;
    case SQLITE_NOMEM:
        return ERROR_NOT_ENOUGH_MEMORY;
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
        return ERROR_REGISTRY_CORRUPT;
    default:
        return ERROR_REGISTRY_IO_FAILED;
    }
}

bool IsBusy(int code)
{
    return (code & 0xFF) == SQLITE_BUSY || (code & 0xFF) == SQLITE_LOCKED;
}

bool IsBroken(int code)
{
    return (code & 0xFF) == SQLITE_NOTADB || (code & 0xFF) == SQLITE_CORRUPT;
}

// A name as the Win32 call would see it: the text up to its first NUL.
std::string CName(const std::string& text)
{
    return text.substr(0, text.find('\0'));
}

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

// One prepared statement, finalized when it goes out of scope. Every outside text reaches SQL as a bound value.
class Statement
{
public:
    Statement(sqlite3* db, const char* sql) : mDb(db)
    {
        const int rc = sqlite3_prepare_v2(db, sql, -1, &mStmt, nullptr);
        if (rc != SQLITE_OK)
            Fail(rc);
    }
    ~Statement() { sqlite3_finalize(mStmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& Text(int index, const std::string& text)
    {
        Check(sqlite3_bind_text(mStmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT));
        return *this;
    }
    Statement& Blob(int index, const void* data, uint32_t size)
    {
        static const char empty = 0;
        // A null pointer would bind NULL, which the table refuses: an empty value is an empty blob.
        Check(sqlite3_bind_blob(mStmt, index, size == 0 ? &empty : data, static_cast<int>(size), SQLITE_TRANSIENT));
        return *this;
    }
    Statement& Int(int index, int64_t value)
    {
        Check(sqlite3_bind_int64(mStmt, index, value));
        return *this;
    }
    // True while there is a row.
    bool Step()
    {
        const int rc = sqlite3_step(mStmt);
        if (rc == SQLITE_ROW)
            return true;
        if (rc != SQLITE_DONE)
            Fail(rc);
        return false;
    }
    void Run()
    {
        while (Step()) {
        }
    }
    std::string ColumnText(int column) const
    {
        const auto* text = sqlite3_column_text(mStmt, column);
        return text == nullptr ? std::string()
                               : std::string(reinterpret_cast<const char*>(text),
                                             static_cast<size_t>(sqlite3_column_bytes(mStmt, column)));
    }
    std::string ColumnBlob(int column) const
    {
        const auto* data = static_cast<const char*>(sqlite3_column_blob(mStmt, column));
        return data == nullptr ? std::string()
                               : std::string(data, static_cast<size_t>(sqlite3_column_bytes(mStmt, column)));
    }
    int64_t ColumnInt(int column) const { return sqlite3_column_int64(mStmt, column); }

private:
    void Check(int rc)
    {
        if (rc != SQLITE_OK)
            Fail(rc);
    }
    [[noreturn]] void Fail(int rc) { throw SqlFailure{rc, sqlite3_system_errno(mDb)}; }

    sqlite3* mDb;
    sqlite3_stmt* mStmt = nullptr;
};

void Exec(sqlite3* db, const char* sql)
{
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        throw SqlFailure{rc, sqlite3_system_errno(db)};
}

// A connection to the hive. Between calls it holds no transaction, so other programs read and write the hive as
// they please.
class Hive
{
public:
    Hive() = default;
    ~Hive() { Close(); }
    Hive(const Hive&) = delete;
    Hive& operator=(const Hive&) = delete;

    // Opens the hive for reading or for writing. Writing makes the folder (0700) and the file (0600) when
    // missing; reading a hive that does not exist yet answers ERROR_FILE_NOT_FOUND. A file that is not a
    // database is set aside and a new hive started in its place.
    long Open(bool write);
    sqlite3* db() const { return mDb; }
    const std::string& path() const { return mPath; }
    // Whether the connection may write (the hive could be written when it was opened).
    bool canWrite() const { return mCanWrite; }
    // Whether the file at the hive's path is still the one this connection opened.
    bool StillThere() const
    {
        struct stat st = {};
        return ::stat(mPath.c_str(), &st) == 0 && st.st_dev == mDevice && st.st_ino == mInode;
    }

private:
    long OpenOnce(bool write, bool& broken);
    void Close()
    {
        sqlite3_close_v2(mDb);
        mDb = nullptr;
    }
    bool SetAside();

    std::string mPath;
    sqlite3* mDb = nullptr;
    dev_t mDevice = 0;
    ino_t mInode = 0;
    bool mCanWrite = false;
};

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

std::mutex gSetAsideLock;
std::string gSetAside; // where a damaged hive was moved, until someone asks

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

// Whether this program may write the hive: its file and its folder, or, while the folder does not exist yet,
// the nearest folder above it that does.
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

// The process's one connection, opened at its first use and kept until the process ends. It is opened anew when
// the hive's path names another file than the one it opened (another hive given, the file set aside or replaced),
// when a write needs it and it was opened without write access, and in a child of fork(), which never uses its
// parent's connection.
class Connection
{
public:
    ~Connection() { Drop(); }

    // The connection for a call, opened or checked as needed; its Win32 error when the hive cannot be opened.
    long Get(bool write, sqlite3*& db)
    {
        if (mHive != nullptr && mPid != ::getpid()) {
            // The parent's connection: closed without a word to the hive, whose locks are the parent's.
            mInTransaction = false;
            mHive.reset();
        }
        if (mHive != nullptr && !(mBatch > 0 && mCheckedInBatch)) {
            if (mHive->path() != RegistryHivePath() || !mHive->StillThere() || (write && !mHive->canWrite()))
                Drop();
            mCheckedInBatch = mBatch > 0;
        }
        if (mHive == nullptr) {
            auto hive = std::make_unique<Hive>();
            const long opened = hive->Open(write);
            if (opened != ERROR_SUCCESS)
                return opened;
            mHive = std::move(hive);
            mPid = ::getpid();
            mCheckedInBatch = mBatch > 0;
        }
        db = mHive->db();
        return ERROR_SUCCESS;
    }

    // Forgets the connection after a failure that may have left it unusable.
    void Drop()
    {
        if (mHive != nullptr && mInTransaction)
            sqlite3_exec(mHive->db(), "ROLLBACK", nullptr, nullptr, nullptr);
        mInTransaction = false;
        mHive.reset();
    }

    // While a batch lasts, reads share one read transaction, begun at the first of them.
    void BeginBatch()
    {
        if (mBatch++ == 0) {
            mCheckedInBatch = false;
            mWritable.reset();
        }
    }
    void EndBatch()
    {
        if (--mBatch == 0) {
            EndReads();
            mWritable.reset();
        }
    }
    bool InBatch() const { return mBatch > 0; }
    bool ReadsOpen() const { return mInTransaction; }
    void ReadsBegun() { mInTransaction = true; }
    // Ends the batch's read transaction, before a write or at the batch's end.
    void EndReads()
    {
        if (mInTransaction && mHive != nullptr && mPid == ::getpid())
            sqlite3_exec(mHive->db(), "COMMIT", nullptr, nullptr, nullptr);
        mInTransaction = false;
    }

    // Whether the hive may be written; asked once a batch.
    bool Writable()
    {
        if (mBatch == 0)
            return HiveWritable();
        if (!mWritable)
            mWritable = HiveWritable();
        return *mWritable;
    }

private:
    std::unique_ptr<Hive> mHive;
    pid_t mPid = 0;
    int mBatch = 0;
    bool mCheckedInBatch = false;
    bool mInTransaction = false;
    std::optional<bool> mWritable;
};

std::recursive_mutex gConnectionLock;

Connection& TheConnection()
{
    static Connection connection;
    return connection;
}

bool HiveWritableNow()
{
    const std::lock_guard<std::recursive_mutex> lock(gConnectionLock);
    return TheConnection().Writable();
}

// Runs one call's work in one transaction, retrying while other programs hold the hive. The body answers the
// call's Win32 code; the transaction is committed only when that is ERROR_SUCCESS. Within a batch a read runs in
// the batch's read transaction.
template <typename Body>
long InTransaction(bool write, Body&& body)
{
    const std::lock_guard<std::recursive_mutex> lock(gConnectionLock);
    Connection& connection = TheConnection();
    if (write && !connection.Writable())
        return ERROR_ACCESS_DENIED;
    const auto giveUp = std::chrono::steady_clock::now() + kGiveUpAfter;
    for (;;) {
        try {
            if (write)
                connection.EndReads();
            sqlite3* db = nullptr;
            const long opened = connection.Get(write, db);
            if (opened != ERROR_SUCCESS)
                return opened;
            if (!write && connection.InBatch()) {
                if (!connection.ReadsOpen()) {
                    Exec(db, "BEGIN");
                    connection.ReadsBegun();
                }
                return body(db);
            }
            Exec(db, write ? "BEGIN IMMEDIATE" : "BEGIN");
            long result = ERROR_SUCCESS;
            try {
                result = body(db);
                Exec(db, result == ERROR_SUCCESS ? "COMMIT" : "ROLLBACK");
            } catch (...) {
                sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
                throw;
            }
            if (write && result == ERROR_SUCCESS) {
                // The change goes into the hive file at once and the log is emptied, so that a replaced value (an
                // old password check value) is left neither in the log nor, with secure_delete, in the file. This
                // never waits: while another program uses the hive, a later write finishes it.
                sqlite3_busy_timeout(db, 0);
                sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
                sqlite3_busy_timeout(db, kBusyTimeoutMs);
            }
            return result;
        } catch (const SqlFailure& failure) {
            connection.Drop();
            if (!IsBusy(failure.code) || std::chrono::steady_clock::now() > giveUp)
                return Win32CodeOf(failure);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        } catch (const std::bad_alloc&) {
            connection.Drop();
            return ERROR_NOT_ENOUGH_MEMORY;
        }
    }
}

// Open keys: a handle names a key path (as stored) and the rights it was opened with.
struct OpenKey
{
    std::string path;
    uint32_t access = 0;
};

std::mutex gHandlesLock;
std::map<HKEY, OpenKey> gHandles;
HKEY gNextHandle = 0x1000;

HKEY NewHandle(const std::string& path, uint32_t access)
{
    std::lock_guard<std::mutex> lock(gHandlesLock);
    while (gHandles.count(gNextHandle) != 0 || gNextHandle >= 0x80000000u || gNextHandle < 0x1000)
        gNextHandle = gNextHandle >= 0x7FFFFFFFu ? 0x1000 : gNextHandle + 1;
    const HKEY handle = gNextHandle++;
    gHandles[handle] = OpenKey{path, access};
    return handle;
}

// The key a root or an open handle names; false for any other handle.
bool KeyOf(HKEY key, OpenKey& open)
{
    if (key == HKEY_LOCAL_MACHINE) {
        open = OpenKey{kRootName, KEY_ALL_ACCESS_0x3F};
        return true;
    }
    std::lock_guard<std::mutex> lock(gHandlesLock);
    const auto found = gHandles.find(key);
    if (found == gHandles.end())
        return false;
    open = found->second;
    return true;
}

// The names of a sub-key path, cut at a NUL as the Win32 call reads it; empty names (doubled or leading and
// trailing backslashes) are passed over.
std::vector<std::string> KeyNames(const std::string& subKey)
{
    std::vector<std::string> names;
    const std::string path = CName(subKey);
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('\\', start);
        if (end == std::string::npos)
            end = path.size();
        if (end > start)
            names.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return names;
}

std::string Join(const std::string& base, const std::vector<std::string>& names)
{
    std::string path = base;
    for (const std::string& name : names)
        path += "\\" + name;
    return path;
}

// The stored spelling of a key path, or false when there is no such key. The root always exists.
bool FindKey(sqlite3* db, const std::string& path, std::string& stored)
{
    if (sqlite3_stricmp(path.c_str(), kRootName) == 0 && path.size() == std::strlen(kRootName)) {
        stored = kRootName;
        return true;
    }
    Statement find(db, "SELECT path FROM reg_keys WHERE path = ?1");
    find.Text(1, path);
    if (!find.Step())
        return false;
    stored = find.ColumnText(0);
    return true;
}

} // namespace

std::string RegistryHivePath()
{
    const char* hive = std::getenv("TARNWICK_REGISTRY");
    if (hive != nullptr && *hive != '\0')
        return hive;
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

void CloseRegistryHive()
{
    const std::lock_guard<std::recursive_mutex> lock(gConnectionLock);
    TheConnection().Drop();
}

RegistryBatch::RegistryBatch()
{
    const std::lock_guard<std::recursive_mutex> lock(gConnectionLock);
    TheConnection().BeginBatch();
}

RegistryBatch::~RegistryBatch()
{
    const std::lock_guard<std::recursive_mutex> lock(gConnectionLock);
    TheConnection().EndBatch();
}

std::string TakeSetAsideHive()
{
    const std::lock_guard<std::mutex> lock(gSetAsideLock);
    std::string aside;
    aside.swap(gSetAside);
    return aside;
}

long RegOpenKeyExA(HKEY root, const std::string& subKey, uint32_t /*options*/, uint32_t access, HKEY* result)
{
    if (result == nullptr)
        return ERROR_INVALID_PARAMETER;
    *result = 0;
    try {
        OpenKey base;
        if (!KeyOf(root, base))
            return ERROR_INVALID_HANDLE;
        // A hive that may not be written is still read: the key opens with the rights that are left, and a write
        // through it is refused.
        if ((access & kWriteRights) != 0 && !HiveWritableNow())
            access &= ~kWriteRights;
        const std::vector<std::string> names = KeyNames(subKey);
        std::string stored;
        const long rc = InTransaction(false, [&](sqlite3* db) -> long {
            if (!FindKey(db, base.path, stored))
                return ERROR_KEY_DELETED;
            if (!names.empty() && !FindKey(db, Join(base.path, names), stored))
                return ERROR_FILE_NOT_FOUND;
            return ERROR_SUCCESS;
        });
        if (rc == ERROR_FILE_NOT_FOUND && names.empty() && root == HKEY_LOCAL_MACHINE)
            stored = kRootName; // the root exists before the hive does
        else if (rc != ERROR_SUCCESS)
            return rc;
        *result = NewHandle(stored, access);
        return ERROR_SUCCESS;
    } catch (const std::bad_alloc&) {
        return ERROR_NOT_ENOUGH_MEMORY;
    }
}

long RegCreateKeyExA(HKEY root, const std::string& subKey, uint32_t /*reserved*/, const char* /*keyClass*/,
                     uint32_t /*options*/, uint32_t access, void* /*security*/, HKEY* result, uint32_t* disposition)
{
    if (result == nullptr)
        return ERROR_INVALID_PARAMETER;
    *result = 0;
    try {
        OpenKey base;
        if (!KeyOf(root, base))
            return ERROR_INVALID_HANDLE;
        const std::vector<std::string> names = KeyNames(subKey);
        std::string path;
        bool created = false;
        const long rc = InTransaction(true, [&](sqlite3* db) -> long {
            created = false;
            if (!FindKey(db, base.path, path))
                return ERROR_KEY_DELETED;
            for (const std::string& name : names) {
                std::string stored;
                if (FindKey(db, path + "\\" + name, stored)) {
                    path = stored;
                    continue;
                }
                path += "\\" + name;
                Statement insert(db, "INSERT INTO reg_keys(path) VALUES(?1)");
                insert.Text(1, path);
                insert.Run();
                created = true;
            }
            return ERROR_SUCCESS;
        });
        if (rc != ERROR_SUCCESS)
            return rc;
        if (disposition != nullptr)
            *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
        *result = NewHandle(path, access);
        return ERROR_SUCCESS;
    } catch (const std::bad_alloc&) {
        return ERROR_NOT_ENOUGH_MEMORY;
    }
}

long RegSetValueExA(HKEY key, const std::string& valueName, uint32_t /*reserved*/, uint32_t type, const void* data,
                    uint32_t size)
{
    try {
        OpenKey open;
        if (!KeyOf(key, open))
            return ERROR_INVALID_HANDLE;
        if ((open.access & KEY_SET_VALUE) == 0)
            return ERROR_ACCESS_DENIED;
        if (data == nullptr && size != 0)
            return ERROR_INVALID_PARAMETER;
        const std::string name = CName(valueName);
        return InTransaction(true, [&](sqlite3* db) -> long {
            std::string path;
            if (!FindKey(db, open.path, path))
                return ERROR_KEY_DELETED;
            // An existing value keeps the spelling of its name; only its type and data change.
            Statement upsert(db, "INSERT INTO reg_values(path, name, type, data) VALUES(?1, ?2, ?3, ?4) "
                                 "ON CONFLICT(path, name) DO UPDATE SET type = excluded.type, data = excluded.data");
            upsert.Text(1, path).Text(2, name).Int(3, type).Blob(4, data, size);
            upsert.Run();
            return ERROR_SUCCESS;
        });
    } catch (const std::bad_alloc&) {
        return ERROR_NOT_ENOUGH_MEMORY;
    }
}

long RegQueryValueExA(HKEY key, const std::string& valueName, uint32_t* reserved, uint32_t* type, void* data,
                      uint32_t* size)
{
    try {
        OpenKey open;
        if (!KeyOf(key, open))
            return ERROR_INVALID_HANDLE;
        if (reserved != nullptr || (data != nullptr && size == nullptr))
            return ERROR_INVALID_PARAMETER;
        if ((open.access & KEY_QUERY_VALUE) == 0)
            return ERROR_ACCESS_DENIED;
        const std::string name = CName(valueName);
        uint32_t storedType = REG_NONE;
        std::string stored;
        const long rc = InTransaction(false, [&](sqlite3* db) -> long {
            std::string path;
            if (!FindKey(db, open.path, path))
                return ERROR_KEY_DELETED;
            Statement find(db, "SELECT type, data FROM reg_values WHERE path = ?1 AND name = ?2");
            find.Text(1, path).Text(2, name);
            if (!find.Step())
                return ERROR_FILE_NOT_FOUND;
            storedType = static_cast<uint32_t>(find.ColumnInt(0));
            stored = find.ColumnBlob(1);
            return ERROR_SUCCESS;
        });
        if (rc != ERROR_SUCCESS)
            return rc;
        if (type != nullptr)
            *type = storedType;
        const auto length = static_cast<uint32_t>(stored.size());
        if (data == nullptr) {
            if (size != nullptr)
                *size = length;
            return ERROR_SUCCESS;
        }
        if (*size < length) {
            *size = length;
            return ERROR_MORE_DATA;
        }
        std::memcpy(data, stored.data(), length);
        *size = length;
        return ERROR_SUCCESS;
    } catch (const std::bad_alloc&) {
        return ERROR_NOT_ENOUGH_MEMORY;
    }
}

long RegQueryAllValues(HKEY key, std::vector<RegistryValue>& values)
{
    try {
        OpenKey open;
        if (!KeyOf(key, open))
            return ERROR_INVALID_HANDLE;
        if ((open.access & KEY_QUERY_VALUE) == 0)
            return ERROR_ACCESS_DENIED;
        std::vector<RegistryValue> found;
        const long rc = InTransaction(false, [&](sqlite3* db) -> long {
            found.clear();
            std::string path;
            if (!FindKey(db, open.path, path))
                return ERROR_KEY_DELETED;
            Statement all(db, "SELECT name, type, data FROM reg_values WHERE path = ?1 ORDER BY name");
            all.Text(1, path);
            while (all.Step())
                found.push_back(
                    RegistryValue{all.ColumnText(0), static_cast<uint32_t>(all.ColumnInt(1)), all.ColumnBlob(2)});
            return ERROR_SUCCESS;
        });
        if (rc == ERROR_SUCCESS)
            values = std::move(found);
        return rc;
    } catch (const std::bad_alloc&) {
        return ERROR_NOT_ENOUGH_MEMORY;
    }
}

long RegWriteValues(HKEY key, const std::vector<RegistryValue>& values, bool replaceOthers)
{
    try {
        OpenKey open;
        if (!KeyOf(key, open))
            return ERROR_INVALID_HANDLE;
        if ((open.access & KEY_SET_VALUE) == 0)
            return ERROR_ACCESS_DENIED;
        std::vector<RegistryValue> named = values;
        for (RegistryValue& value : named) {
            value.name = CName(value.name);
            if (value.data.size() > static_cast<size_t>(std::numeric_limits<int>::max()))
                return ERROR_INVALID_PARAMETER;
        }
        return InTransaction(true, [&](sqlite3* db) -> long {
            std::string path;
            if (!FindKey(db, open.path, path))
                return ERROR_KEY_DELETED;
            if (replaceOthers) {
                Statement clear(db, "DELETE FROM reg_values WHERE path = ?1");
                clear.Text(1, path);
                clear.Run();
            }
            for (const RegistryValue& value : named) {
                Statement upsert(db,
                                 "INSERT INTO reg_values(path, name, type, data) VALUES(?1, ?2, ?3, ?4) "
                                 "ON CONFLICT(path, name) DO UPDATE SET type = excluded.type, data = excluded.data");
                upsert.Text(1, path).Text(2, value.name).Int(3, value.type);
                upsert.Blob(4, value.data.data(), static_cast<uint32_t>(value.data.size()));
                upsert.Run();
            }
            return ERROR_SUCCESS;
        });
    } catch (const std::bad_alloc&) {
        return ERROR_NOT_ENOUGH_MEMORY;
    }
}

long RegDeleteKeyA(HKEY root, const std::string& subKey)
{
    try {
        OpenKey base;
        if (!KeyOf(root, base))
            return ERROR_INVALID_HANDLE;
        const std::vector<std::string> names = KeyNames(subKey);
        const std::string target = Join(base.path, names);
        if (sqlite3_stricmp(target.c_str(), kRootName) == 0 && target.size() == std::strlen(kRootName))
            return ERROR_ACCESS_DENIED; // the root itself is never deleted
        return InTransaction(true, [&](sqlite3* db) -> long {
            std::string path;
            if (!FindKey(db, target, path))
                return ERROR_FILE_NOT_FOUND;
            // Sub-keys are the paths that begin with this one and a backslash. Under NOCASE the range from
            // "path\" to "path]" holds exactly those, since "]" follows "\" and no folded letter lies between.
            Statement children(db, "SELECT 1 FROM reg_keys WHERE path >= ?1 AND path < ?2 LIMIT 1");
            children.Text(1, path + "\\").Text(2, path + "]");
            if (children.Step())
                return ERROR_ACCESS_DENIED;
            Statement values(db, "DELETE FROM reg_values WHERE path = ?1");
            values.Text(1, path);
            values.Run();
            Statement keys(db, "DELETE FROM reg_keys WHERE path = ?1");
            keys.Text(1, path);
            keys.Run();
            return ERROR_SUCCESS;
        });
    } catch (const std::bad_alloc&) {
        return ERROR_NOT_ENOUGH_MEMORY;
    }
}

long RegCloseKey(HKEY key)
{
    if (key == HKEY_LOCAL_MACHINE)
        return ERROR_SUCCESS;
    std::lock_guard<std::mutex> lock(gHandlesLock);
    return gHandles.erase(key) != 0 ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

bool DeleteHiveHoldingOnly(const std::vector<std::string>& keys)
{
    const std::string path = RegistryHivePath();
    if (path.empty() || LStatA(path).kind != FileKind::Regular)
        return false; // a write transaction would make a hive where there is none
    std::vector<std::string> allowed;
    for (const std::string& key : keys)
        allowed.push_back(Join(kRootName, KeyNames(key)));
    bool holdsOnly = false;
    FileIdentity looked;
    const long rc = InTransaction(true, [&](sqlite3* db) -> long {
        holdsOnly = false;
        Statement paths(db, "SELECT path FROM reg_keys UNION SELECT path FROM reg_values");
        while (paths.Step()) {
            const std::string stored = paths.ColumnText(0);
            if (std::none_of(allowed.begin(), allowed.end(), [&](const std::string& key) {
                    return key.size() == stored.size() && sqlite3_stricmp(key.c_str(), stored.c_str()) == 0;
                }))
                return ERROR_SUCCESS;
        }
        holdsOnly = true;
        looked = IdentityOf(LStatA(path));
        return ERROR_SUCCESS;
    });
    if (rc != ERROR_SUCCESS || !holdsOnly)
        return false;
    // Closing the last connection puts the log into the file and removes the log and the shared memory; whatever
    // of them another program keeps open goes with the hive.
    CloseRegistryHive();
    std::string name;
    const FolderHandle folder = FolderHandle::OpenParentOf(path, name);
    if (!folder.valid() || !looked.Known() || !(IdentityOf(folder.Stat(name)) == looked))
        return false;
    folder.Delete(name + "-wal", false);
    folder.Delete(name + "-shm", false);
    return folder.Delete(name) != 0;
}

} // namespace platform
