// The registry: one hive, a SQLite database, with the Win32 calls and result codes the program uses.
// Every call is its own transaction and sees the hive as it is now; several programs can use it at once. The
// process keeps one connection to the hive.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform {

using HKEY = std::uintptr_t;
inline constexpr HKEY HKEY_LOCAL_MACHINE = 0x80000002;

inline constexpr uint32_t REG_NONE = 0;
inline constexpr uint32_t REG_SZ = 1;
inline constexpr uint32_t REG_DWORD = 4;
inline constexpr uint32_t REG_OPTION_NON_VOLATILE = 0;
inline constexpr uint32_t REG_CREATED_NEW_KEY = 1;
inline constexpr uint32_t REG_OPENED_EXISTING_KEY = 2;
inline constexpr uint32_t KEY_ALL_ACCESS_0x3F = 0x3F; // query, set, create subkey, enumerate, notify, link
inline constexpr uint32_t KEY_QUERY_VALUE = 0x1;
inline constexpr uint32_t KEY_SET_VALUE = 0x2;
inline constexpr uint32_t KEY_CREATE_SUB_KEY = 0x4;
inline constexpr uint32_t KEY_CREATE_LINK = 0x20;

// Result codes of the hive beyond the common ones in Win32.h.
inline constexpr long ERROR_PATH_NOT_FOUND = 3;        // the hive's folder cannot be reached or made
inline constexpr long ERROR_BUSY = 170;                // another program held the hive for longer than we wait
inline constexpr long ERROR_REGISTRY_CORRUPT = 1015;   // a broken hive that cannot be set aside
inline constexpr long ERROR_REGISTRY_IO_FAILED = 1016; // the database failed
inline constexpr long ERROR_KEY_DELETED = 1018;        // the key behind an open handle is gone

// The hive's file: $TARNWICK_REGISTRY, else ${XDG_CONFIG_HOME:-$HOME/.config}/tarnwick/registry.sqlite3.
std::string RegistryHivePath();
// Where the hive lies when TARNWICK_REGISTRY names none: the folder "tarnwick" there is the layer's own.
std::string DefaultRegistryHivePath();

// Whether this program may write the hive: its file and its folder, or the folder it would be made in. When it may
// not, keys still open and read (with the read rights alone), and every write is refused with ERROR_ACCESS_DENIED.
bool RegistryHiveWritable();

// Where a hive that was no database has been moved aside since the last call ("<hive>.broken-YYYYMMDD-HHMMSS"),
// forgotten once told; empty when none was.
std::string TakeSetAsideHive();

// Closes the process's connection to the hive (so that its filesystem can be unmounted or made read-only); the
// next call opens it again. Not within a batch.
void CloseRegistryHive();

// While one lives, the calls that only read share one read transaction: together they see one state of the hive
// and cost one transaction (the settings read at start-up). A write ends that transaction and runs in its own; the
// reads after it begin a new one. The hive's file and whether it may be written are looked at once a batch.
class RegistryBatch
{
public:
    RegistryBatch();
    ~RegistryBatch();
    RegistryBatch(const RegistryBatch&) = delete;
    RegistryBatch& operator=(const RegistryBatch&) = delete;
};

long RegOpenKeyExA(HKEY root, const std::string& subKey, uint32_t options, uint32_t access, HKEY* result);
long RegCreateKeyExA(HKEY root, const std::string& subKey, uint32_t reserved, const char* keyClass, uint32_t options,
                     uint32_t access, void* security, HKEY* result, uint32_t* disposition);
long RegSetValueExA(HKEY key, const std::string& valueName, uint32_t reserved, uint32_t type, const void* data,
                    uint32_t size);
// With data null: only the type and the size are told. A buffer too small answers ERROR_MORE_DATA with the size.
long RegQueryValueExA(HKEY key, const std::string& valueName, uint32_t* reserved, uint32_t* type, void* data,
                      uint32_t* size);
long RegDeleteKeyA(HKEY root, const std::string& subKey);
long RegCloseKey(HKEY key);

// Not a Win32 call: every value of a key in one transaction, for the layer's own tables (the drive letters).
struct RegistryValue
{
    std::string name;
    uint32_t type = REG_NONE;
    std::string data; // exactly the bytes written
};
long RegQueryAllValues(HKEY key, std::vector<RegistryValue>& values);
// Not a Win32 call: writes every value given in one transaction, so that a reader, or a crash half-way, sees all of
// them or none. With `replaceOthers` the key's other values are removed in the same transaction, and the key then
// holds exactly these. Needs the right to set values.
long RegWriteValues(HKEY key, const std::vector<RegistryValue>& values, bool replaceOthers);
// Not a Win32 call: the values of several keys under `root` in one transaction, each key made (with the keys above
// it) when missing: a reader, or a failure or crash half-way, sees all of them or the hive as it was.
struct RegistryKeyValues
{
    std::string subKey;
    std::vector<RegistryValue> values;
    bool replaceOthers = false; // the key then holds exactly these values
};
long RegWriteKeys(HKEY root, const std::vector<RegistryKeyValues>& keys);

// For tests: asked before each value a write stores, with the key's path (as stored, from "HKEY_LOCAL_MACHINE") and
// the value's name; an answer other than ERROR_SUCCESS fails the write there, and its transaction changes nothing.
// Empty to remove.
void SetValueWriteHook(std::function<long(const std::string& key, const std::string& name)> hook);

// Not a Win32 call: deletes the hive's file, and SQLite's "-wal" and "-shm" beside it, when the database holds the
// layer's two tables and nothing else (no table, index, view or trigger of another program's) and they hold no key
// but `keys` (sub-keys of HKEY_LOCAL_MACHINE, letter case aside) and values only in them; a hive that holds anything
// else stays as it is. The contents are looked at in a write transaction, and the file deleted is the one looked
// at. True when the hive was deleted; false when it stays or there is none.
bool DeleteHiveHoldingOnly(const std::vector<std::string>& keys);

// For tests: called by DeleteHiveHoldingOnly with the hive's path after its contents were looked at and before the
// file is deleted, the moment another program could put another file in its place. Empty to remove.
void SetHiveDeleteHook(std::function<void(const std::string& hive)> hook);

} // namespace platform
