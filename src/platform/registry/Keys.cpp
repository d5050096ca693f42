// The registry hive: one SQLite database whose two tables hold the keys and their values. The process keeps one
// connection to it for its life (a child of fork() opens its own); each call is one transaction on it, so a handle
// is only a remembered key path and every call sees what other programs have written. Names compare without regard
// to ASCII case.
#include "Statement.h"
#include "Transaction.h"
#include "platform/Files.h"
#include "platform/FolderWalk.h"
#include "platform/Registry.h"
#include "platform/Win32.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <mutex>
#include <new>
#include <vector>

#include <sqlite3.h>

namespace platform {

using namespace registry;

namespace {

constexpr const char* kRootName = "HKEY_LOCAL_MACHINE";
constexpr uint32_t kWriteRights = KEY_SET_VALUE | KEY_CREATE_SUB_KEY | KEY_CREATE_LINK;

// A name as the Win32 call would see it: the text up to its first NUL.
std::string CName(const std::string& text)
{
    return text.substr(0, text.find('\0'));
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

std::function<long(const std::string&, const std::string&)> gValueWriteHook;

// Stores one value of the key `path` (as stored): ERROR_SUCCESS, or the failure the test hook asks for (nothing is
// stored then, and the caller's transaction is rolled back).
long Upsert(sqlite3* db, const std::string& path, const std::string& name, uint32_t type, const void* data,
            uint32_t size)
{
    if (gValueWriteHook) {
        const long refused = gValueWriteHook(path, name);
        if (refused != ERROR_SUCCESS)
            return refused;
    }
    // An existing value keeps the spelling of its name; only its type and data change.
    Statement upsert(db, "INSERT INTO reg_values(path, name, type, data) VALUES(?1, ?2, ?3, ?4) "
                         "ON CONFLICT(path, name) DO UPDATE SET type = excluded.type, data = excluded.data");
    upsert.Text(1, path).Text(2, name).Int(3, type).Blob(4, data, size);
    upsert.Run();
    return ERROR_SUCCESS;
}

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

// Makes the key `names` below the key `base` (as stored), with every key between, where missing; `path` is then its
// stored spelling and `created` tells whether any was made.
long MakeKey(sqlite3* db, const std::string& base, const std::vector<std::string>& names, std::string& path,
             bool* created = nullptr)
{
    if (created != nullptr)
        *created = false;
    if (!FindKey(db, base, path))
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
        if (created != nullptr)
            *created = true;
    }
    return ERROR_SUCCESS;
}

// Writes `values` under the key `path` (as stored), with `replaceOthers` in place of all it held.
long WriteValuesOf(sqlite3* db, const std::string& path, const std::vector<RegistryValue>& values, bool replaceOthers)
{
    if (replaceOthers) {
        Statement clear(db, "DELETE FROM reg_values WHERE path = ?1");
        clear.Text(1, path);
        clear.Run();
    }
    for (const RegistryValue& value : values) {
        const long written =
            Upsert(db, path, value.name, value.type, value.data.data(), static_cast<uint32_t>(value.data.size()));
        if (written != ERROR_SUCCESS)
            return written;
    }
    return ERROR_SUCCESS;
}

} // namespace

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
        const long rc =
            InTransaction(true, [&](sqlite3* db) -> long { return MakeKey(db, base.path, names, path, &created); });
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
            return Upsert(db, path, name, type, data, size);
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
            return WriteValuesOf(db, path, named, replaceOthers);
        });
    } catch (const std::bad_alloc&) {
        return ERROR_NOT_ENOUGH_MEMORY;
    }
}

long RegWriteKeys(HKEY root, const std::vector<RegistryKeyValues>& keys)
{
    try {
        OpenKey base;
        if (!KeyOf(root, base))
            return ERROR_INVALID_HANDLE;
        if ((base.access & KEY_SET_VALUE) == 0 || (base.access & KEY_CREATE_SUB_KEY) == 0)
            return ERROR_ACCESS_DENIED;
        std::vector<RegistryKeyValues> named = keys;
        for (RegistryKeyValues& key : named) {
            for (RegistryValue& value : key.values) {
                value.name = CName(value.name);
                if (value.data.size() > static_cast<size_t>(std::numeric_limits<int>::max()))
                    return ERROR_INVALID_PARAMETER;
            }
        }
        return InTransaction(true, [&](sqlite3* db) -> long {
            for (const RegistryKeyValues& key : named) {
                std::string path;
                const long made = MakeKey(db, base.path, KeyNames(key.subKey), path);
                if (made != ERROR_SUCCESS)
                    return made;
                const long written = WriteValuesOf(db, path, key.values, key.replaceOthers);
                if (written != ERROR_SUCCESS)
                    return written;
            }
            return ERROR_SUCCESS;
        });
    } catch (const std::bad_alloc&) {
        return ERROR_NOT_ENOUGH_MEMORY;
    }
}

void SetValueWriteHook(std::function<long(const std::string& key, const std::string& name)> hook)
{
    gValueWriteHook = std::move(hook);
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

namespace {

std::function<void(const std::string&)> gHiveDeleteHook;

// The columns of each of the hive's tables as the layer makes them: name, declared type, NOT NULL, place in the
// primary key.
struct Column
{
    const char* name;
    const char* type;
    int notNull;
    int primaryKey;
};
const Column kKeyColumns[] = {{"path", "TEXT", 0, 1}};
const Column kValueColumns[] = {
    {"path", "TEXT", 1, 1}, {"name", "TEXT", 1, 2}, {"type", "INTEGER", 1, 0}, {"data", "BLOB", 1, 0}};

template <size_t N>
bool HasColumns(sqlite3* db, const char* table, const Column (&columns)[N])
{
    Statement info(db, "SELECT name, type, \"notnull\", pk FROM pragma_table_info(?1)");
    info.Text(1, table);
    size_t at = 0;
    while (info.Step()) {
        if (at == N || info.ColumnText(0) != columns[at].name || info.ColumnText(1) != columns[at].type ||
            info.ColumnInt(2) != columns[at].notNull || info.ColumnInt(3) != columns[at].primaryKey)
            return false;
        ++at;
    }
    return at == N;
}

// Whether the database holds the layer's two tables and nothing else: no other table, index, view or trigger (a
// file of the user's that the hive's path names keeps whatever else it holds).
bool OnlyTheHiveTables(sqlite3* db)
{
    Statement objects(db, "SELECT type, name FROM sqlite_schema ORDER BY type, name");
    std::vector<std::string> found;
    while (objects.Step())
        found.push_back(objects.ColumnText(0) + " " + objects.ColumnText(1));
    const std::vector<std::string> own = {"index sqlite_autoindex_reg_keys_1", "index sqlite_autoindex_reg_values_1",
                                          "table reg_keys", "table reg_values"};
    return found == own && HasColumns(db, "reg_keys", kKeyColumns) && HasColumns(db, "reg_values", kValueColumns);
}

} // namespace

void SetHiveDeleteHook(std::function<void(const std::string& hive)> hook)
{
    gHiveDeleteHook = std::move(hook);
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
        if (!OnlyTheHiveTables(db))
            return ERROR_SUCCESS;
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
    if (gHiveDeleteHook)
        gHiveDeleteHook(path);
    std::string name;
    const FolderHandle folder = FolderHandle::OpenParentOf(path, name);
    // Another file put in the hive's place since it was looked at is not the hive that was looked at.
    if (!folder.valid() || !looked.Known() || !(IdentityOf(folder.Stat(name)) == looked))
        return false;
    folder.Delete(name + "-wal", false);
    folder.Delete(name + "-shm", false);
    return folder.Delete(name) != 0;
}

} // namespace platform
