#include "platform/Registry.h"

#include "platform/Win32.h"
#include "support/TestSupport.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace platform;
using testsupport::IsolatedEnvironment;

constexpr uint32_t kAll = KEY_ALL_ACCESS_0x3F;

// What the sqlite3 command prints for one statement on the hive.
std::string Sql(const std::string& hive, const std::string& statement)
{
    // The statement runs in another process, so it sees what has been committed, and its updates
    // reach the tested code as a foreign program's would. Only the output is handed back: a
    // statement that fails shows up as text that differs from what the test expects.
    const auto result = testsupport::RunProgram({"/usr/bin/sqlite3", hive, statement});
    return result.out;
}

// Opens the key, creating it if needed, and leaves the closing to the caller. The check is an
// EXPECT because gtest's ASSERT macros cannot stand in a function that returns a value, so a test
// goes on after a failure here.
HKEY Create(const std::string& path, uint32_t* disposition = nullptr)
{
    HKEY key = 0;
    uint32_t ignored = 0;
    EXPECT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, path, 0, nullptr, REG_OPTION_NON_VOLATILE, kAll, nullptr, &key,
                              disposition != nullptr ? disposition : &ignored),
              ERROR_SUCCESS);
    return key;
}

// Stores the text with its closing NUL counted in the size, so "x" becomes two bytes. The result
// code goes back unchecked, because some tests expect the write to be refused.
long SetText(HKEY key, const std::string& name, const std::string& text)
{
    const std::string data = text + '\0';
    return RegSetValueExA(key, name, 0, REG_SZ, data.data(), static_cast<uint32_t>(data.size()));
}

// The value's bytes as stored, or the call's error code as text.
std::string Read(HKEY key, const std::string& name, uint32_t* type = nullptr)
{
    // The first call passes no buffer and learns only the size; the second fetches the bytes into
    // a string of that size. A failure of either call comes back as text, so a comparison with the
    // expected bytes fails and shows the code.
    uint32_t size = 0;
    long rc = RegQueryValueExA(key, name, nullptr, type, nullptr, &size);
    if (rc != ERROR_SUCCESS)
        return "error " + std::to_string(rc);
    std::string data(size, '?');
    rc = RegQueryValueExA(key, name, nullptr, type, data.data(), &size);
    return rc == ERROR_SUCCESS ? data.substr(0, size) : "error " + std::to_string(rc);
}

long Open(const std::string& path, uint32_t access, HKEY& key)
{
    return RegOpenKeyExA(HKEY_LOCAL_MACHINE, path, 0, access, &key);
}

TEST(RegistryTest, NewHiveHasTheFixedSchemaAndPrivateModes)
{
    IsolatedEnvironment env;
    // The test makes neither "deeper" nor "still" itself, so their modes below come from the code
    // that creates the hive.
    const std::string hive = env / "deeper/still/registry.sqlite3";
    ::setenv("TARNWICK_REGISTRY", hive.c_str(), 1);
    const mode_t oldMask = ::umask(0); // the modes hold whatever the user's mask lets through
    const HKEY key = Create("SOFTWARE\\Tarnwick");
    ASSERT_EQ(SetText(key, "Path", "/opt/tarnwick/ravelin"), ERROR_SUCCESS);
    const uint32_t number = 0x01020304;
    ASSERT_EQ(RegSetValueExA(key, "Count", 0, REG_DWORD, &number, 4), ERROR_SUCCESS);
    RegCloseKey(key);
    ::umask(oldMask);

    struct stat st = {};
    ASSERT_EQ(::stat(hive.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat((env / "deeper/still").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_EQ(::stat((env / "deeper").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    EXPECT_EQ(Sql(hive, "PRAGMA user_version"), "1\n");
    // WAL mode is recorded in the database file, which is why a separate sqlite3 process can
    // report it.
    EXPECT_EQ(Sql(hive, "PRAGMA journal_mode"), "wal\n");
    // Creating the nested key also made a row for its parent, but the root HKEY_LOCAL_MACHINE has
    // no row of its own.
    EXPECT_EQ(Sql(hive, "SELECT path FROM reg_keys ORDER BY path"),
              "HKEY_LOCAL_MACHINE\\SOFTWARE\nHKEY_LOCAL_MACHINE\\SOFTWARE\\Tarnwick\n");
    // The data column holds the caller's bytes unchanged: 0x01020304 lies in little-endian memory
    // as 04 03 02 01, and the path ends in the 00 that SetText adds. Types 4 and 1 are REG_DWORD
    // and REG_SZ.
    EXPECT_EQ(Sql(hive, "SELECT path, name, type, hex(data) FROM reg_values ORDER BY name"),
              "HKEY_LOCAL_MACHINE\\SOFTWARE\\Tarnwick|Count|4|04030201\n"
              "HKEY_LOCAL_MACHINE\\SOFTWARE\\Tarnwick|Path|1|2F6F70742F7461726E7769636B2F726176656C696E00\n");
    // The columns compare without regard to case, as the tools reading the hive expect.
    EXPECT_EQ(Sql(hive, "SELECT count(*) FROM reg_values WHERE path = 'hkey_local_machine\\software\\TARNWICK' "
                        "AND name = 'PATH'"),
              "1\n");
}

TEST(RegistryTest, NamesInAnyCaseFindTheSameKeyAndValueAndKeepTheirFirstSpelling)
{
    IsolatedEnvironment env;
    HKEY key = Create("Software\\Tarnwick\\UserTemplates");
    ASSERT_EQ(SetText(key, "Template1", "first"), ERROR_SUCCESS);
    RegCloseKey(key);

    uint32_t disposition = 0;
    // Only the last part is new. The parts before it must match the existing rows despite their
    // case, or the listing below would show a second set of parents.
    key = Create("SOFTWARE\\TARNWICK\\usertemplates\\More", &disposition);
    EXPECT_EQ(disposition, static_cast<uint32_t>(REG_CREATED_NEW_KEY));
    RegCloseKey(key);
    ASSERT_EQ(Open("software\\tarnwick\\USERTEMPLATES", kAll, key), ERROR_SUCCESS);
    // The length is given because a string built from a plain literal would stop at the NUL: five
    // letters and the NUL make 6.
    EXPECT_EQ(Read(key, "TEMPLATE1"), std::string("first\0", 6));
    ASSERT_EQ(SetText(key, "template1", "second"), ERROR_SUCCESS);
    EXPECT_EQ(Read(key, "Template1"), std::string("second\0", 7));
    RegCloseKey(key);

    EXPECT_EQ(Sql(env.hive(), "SELECT path FROM reg_keys ORDER BY path"),
              "HKEY_LOCAL_MACHINE\\Software\nHKEY_LOCAL_MACHINE\\Software\\Tarnwick\n"
              "HKEY_LOCAL_MACHINE\\Software\\Tarnwick\\UserTemplates\n"
              "HKEY_LOCAL_MACHINE\\Software\\Tarnwick\\UserTemplates\\More\n");
    // Writing as "template1" replaced the data of the existing row and left the name as first
    // written; a second row would print a second line.
    EXPECT_EQ(Sql(env.hive(), "SELECT name FROM reg_values"), "Template1\n");
}

TEST(RegistryTest, CreateReportsItsDispositionAndQueriesTellTheSize)
{
    IsolatedEnvironment env;
    uint32_t disposition = 0;
    // The disposition speaks of the whole path: C is new here, and A and B come into being with
    // it, as opening A\B below shows.
    HKEY key = Create("A\\B\\C", &disposition);
    EXPECT_EQ(disposition, static_cast<uint32_t>(REG_CREATED_NEW_KEY));
    RegCloseKey(key);
    key = Create("a\\b\\c", &disposition);
    EXPECT_EQ(disposition, static_cast<uint32_t>(REG_OPENED_EXISTING_KEY));
    RegCloseKey(key);
    HKEY middle = 0;
    EXPECT_EQ(Open("A\\B", kAll, middle), ERROR_SUCCESS);
    RegCloseKey(middle);

    key = Create("A");
    ASSERT_EQ(SetText(key, "", "default value"), ERROR_SUCCESS);
    uint32_t type = 0;
    uint32_t size = 0;
    EXPECT_EQ(RegQueryValueExA(key, "", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_SZ);
    // "default value" has 13 characters, and SetText's NUL makes 14. The empty name addresses the
    // key's default value.
    EXPECT_EQ(size, 14u);
    char small[4] = {};
    // The size goes in as the buffer's capacity, 4, and comes out as the 14 bytes needed, so a
    // caller can allocate and ask again.
    size = sizeof small;
    EXPECT_EQ(RegQueryValueExA(key, "", nullptr, &type, small, &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, 14u);
    // Error 2 is ERROR_FILE_NOT_FOUND, the code for a missing value as well as for a missing key.
    EXPECT_EQ(Read(key, "missing"), "error 2");
    // Binary data of any other type is kept exactly, an empty value included.
    const char raw[3] = {'\0', '\xff', '\x01'};
    ASSERT_EQ(RegSetValueExA(key, "raw", 0, 3, raw, 3), ERROR_SUCCESS);
    // No data pointer is needed when the length is 0. The value still exists afterwards: reading
    // it gives an empty string and not "error 2".
    ASSERT_EQ(RegSetValueExA(key, "empty", 0, REG_SZ, nullptr, 0), ERROR_SUCCESS);
    EXPECT_EQ(Read(key, "raw", &type), std::string(raw, 3));
    EXPECT_EQ(type, 3u);
    EXPECT_EQ(Read(key, "empty"), "");
    RegCloseKey(key);
}

TEST(RegistryTest, ResultCodesForMissingKeysBadHandlesAndDeletion)
{
    IsolatedEnvironment env;
    HKEY key = 0;
    EXPECT_EQ(Open("Nothing\\Here", kAll, key), ERROR_FILE_NOT_FOUND);
    // The failed open leaves the handle at the 0 it was set to before the call.
    EXPECT_EQ(key, 0u);
    EXPECT_EQ(RegOpenKeyExA(0x80000001, "Software", 0, kAll, &key), ERROR_INVALID_HANDLE); // HKEY_CURRENT_USER
    EXPECT_EQ(RegQueryValueExA(0x1234567, "x", nullptr, nullptr, nullptr, nullptr), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegCloseKey(0), ERROR_INVALID_HANDLE);

    RegCloseKey(Create("Parent\\Child"));
    // This handle stays open while its key is deleted further down, to show what a write through
    // it and closing it then give.
    key = Create("Parent");
    ASSERT_EQ(SetText(key, "v", "x"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteKeyA(HKEY_LOCAL_MACHINE, "parent"), ERROR_ACCESS_DENIED); // it has a sub-key
    EXPECT_EQ(RegDeleteKeyA(HKEY_LOCAL_MACHINE, "Parent\\Missing"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegDeleteKeyA(HKEY_LOCAL_MACHINE, ""), ERROR_ACCESS_DENIED); // never the root
    // A key whose name merely starts like another's is no sub-key of it.
    RegCloseKey(Create("ParentX"));
    // The child has to go first, since a key with sub-keys is refused. Once it is gone "Parent"
    // can be deleted although ParentX exists; a bare prefix comparison would still take ParentX
    // for a child.
    EXPECT_EQ(RegDeleteKeyA(HKEY_LOCAL_MACHINE, "PARENT\\child"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteKeyA(HKEY_LOCAL_MACHINE, "Parent"), ERROR_SUCCESS);
    // Deleting "Parent" took its value "v" along, so no row is left without a key.
    EXPECT_EQ(Sql(env.hive(), "SELECT count(*) FROM reg_values"), "0\n");
    // The handle still open names a key that is gone.
    EXPECT_EQ(SetText(key, "v", "y"), ERROR_KEY_DELETED);
    // Closing works even though the key is gone, because it gives up the handle and not the key.
    // The second close finds the handle already given up.
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);
}

TEST(RegistryTest, TwoProgramsWritingAtOnceLoseNothing)
{
    IsolatedEnvironment env;
    // The shared key is made before the fork, so both writers can open it without first creating
    // it.
    RegCloseKey(Create("SOFTWARE\\Tarnwick"));
    constexpr int kRounds = 300;
    std::vector<pid_t> children;
    for (int writer = 0; writer < 2; ++writer) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The child counts failures and leaves through _exit, which skips destructors and exit
            // handlers; the environment object it inherited is therefore not torn down under the
            // parent.
            int failures = 0;
            for (int round = 0; round < kRounds; ++round) {
                HKEY key = 0;
                uint32_t disposition = 0;
                const std::string own = "SOFTWARE\\Tarnwick\\Writer" + std::to_string(writer);
                if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, own, 0, nullptr, 0, kAll, nullptr, &key, &disposition) != 0)
                    ++failures;
                const std::string value = std::to_string(writer) + ":" + std::to_string(round);
                if (SetText(key, "Round" + std::to_string(round), value) != ERROR_SUCCESS)
                    ++failures;
                RegCloseKey(key);
                // Both also write the same value, so that their transactions meet on the same row.
                if (Open("SOFTWARE\\Tarnwick", kAll, key) != ERROR_SUCCESS || SetText(key, "Shared", value) != 0)
                    ++failures;
                RegCloseKey(key);
            }
            ::_exit(failures == 0 ? 0 : 1);
        }
        children.push_back(child);
    }
    for (const pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    for (int writer = 0; writer < 2; ++writer) {
        HKEY key = 0;
        ASSERT_EQ(Open("SOFTWARE\\Tarnwick\\Writer" + std::to_string(writer), KEY_QUERY_VALUE, key), ERROR_SUCCESS);
        for (int round = 0; round < kRounds; ++round) {
            // Adding the character '\0' appends one NUL byte, matching what SetText stored: writer
            // 1, round 7 gives "1:7" and the NUL.
            const std::string expected = std::to_string(writer) + ":" + std::to_string(round) + '\0';
            ASSERT_EQ(Read(key, "Round" + std::to_string(round)), expected) << writer << " " << round;
        }
        RegCloseKey(key);
    }
    // Two writers with 300 values each make 600, and "Shared" is one more row however often both
    // wrote it: 601.
    EXPECT_EQ(Sql(env.hive(), "SELECT count(*) FROM reg_values"), std::to_string(2 * kRounds + 1) + "\n");
}

// A list written as a whole (a count and the values it counts) is never seen half-written by another program, and
// replacing it leaves none of the old values behind.
TEST(RegistryTest, ValuesWrittenTogetherAreSeenTogether)
{
    IsolatedEnvironment env;
    RegCloseKey(Create("SOFTWARE\\Tarnwick\\List"));
    // Builds a list that can be checked against itself: the default value holds the count, and the
    // values named "1" to the count hold 100 copies of a letter chosen by the count. A count of 3
    // gives three values of 'd', so rows left from a list of another length show by number or by
    // letter.
    const auto list = [](int count) {
        std::vector<RegistryValue> values = {{"", REG_SZ, std::to_string(count)}};
        for (int i = 1; i <= count; ++i)
            values.push_back({std::to_string(i), REG_SZ, std::string(100, static_cast<char>('a' + count))});
        return values;
    };
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        HKEY key = 0;
        int failures = Open("SOFTWARE\\Tarnwick\\List", kAll, key) == ERROR_SUCCESS ? 0 : 1;
        // The lengths run 1, 8, 6, 4, 2, 9, 7, 5, 3 and then repeat, so lists both grow and
        // shrink. Shrinking is what would leave old values behind if the replacement, asked for by
        // the last argument, were incomplete.
        for (int round = 0; round < 300; ++round)
            failures += RegWriteValues(key, list(1 + (round * 7) % 9), true) == ERROR_SUCCESS ? 0 : 1;
        ::_exit(failures == 0 ? 0 : 1);
    }
    HKEY key = 0;
    ASSERT_EQ(Open("SOFTWARE\\Tarnwick\\List", KEY_QUERY_VALUE, key), ERROR_SUCCESS);
    int status = 0;
    int seen = 0;
    // With WNOHANG, waitpid gives 0 while the child still runs, so the parent keeps reading during
    // the writes. The call that ends the loop also collects the child and fills in status.
    while (::waitpid(child, &status, WNOHANG) == 0) {
        std::vector<RegistryValue> values;
        ASSERT_EQ(RegQueryAllValues(key, values), ERROR_SUCCESS);
        // Until the child's first write the key has no values, which is a whole state too and not
        // half a list.
        if (values.empty())
            continue;
        ++seen;
        ASSERT_EQ(values[0].name, ""); // sorted by name: the count comes first
        const int count = std::stoi(values[0].data);
        ASSERT_EQ(values.size(), static_cast<size_t>(count) + 1);
        for (size_t i = 1; i < values.size(); ++i)
            ASSERT_EQ(values[i].data, std::string(100, static_cast<char>('a' + count)));
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // Without this the test would pass even if the child had finished before a single list was
    // read.
    EXPECT_GT(seen, 0);
    EXPECT_EQ(RegWriteValues(key, list(1), true), ERROR_ACCESS_DENIED); // opened for reading only
    RegCloseKey(key);
}

// A hive that may not be written still opens for what it holds, with the read rights alone; every write is refused
// and changes nothing. The file itself immutable, or its folder one we may not write.
TEST(RegistryTest, HiveThatCannotBeWrittenReadsWhatItHoldsAndRefusesWrites)
{
    IsolatedEnvironment env;
    // Each step that goes wrong returns its own number and 0 means that all held, so one integer
    // tells which step failed, also when the check runs through RunWithoutDacCapabilities.
    const auto readsButRefusesWrites = [] {
        HKEY handle = 0;
        if (RegistryHiveWritable())
            return 1;
        // Opening with full rights succeeds even here; the refusal comes later, at the write
        // through this handle.
        if (Open("SOFTWARE\\Tarnwick", kAll, handle) != ERROR_SUCCESS)
            return 2;
        if (Read(handle, "Path") != std::string("x\0", 2))
            return 3;
        if (SetText(handle, "Path", "changed") != ERROR_ACCESS_DENIED)
            return 4;
        RegCloseKey(handle);
        if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\New", 0, nullptr, 0, kAll, nullptr, &handle, nullptr) !=
            ERROR_ACCESS_DENIED)
            return 5;
        if (RegDeleteKeyA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Tarnwick") != ERROR_ACCESS_DENIED)
            return 6;
        // Confirms that the refused create left no key behind.
        if (Open("SOFTWARE\\New", KEY_QUERY_VALUE, handle) != ERROR_FILE_NOT_FOUND)
            return 7;
        return 0;
    };
    HKEY key = Create("SOFTWARE\\Tarnwick");
    ASSERT_EQ(SetText(key, "Path", "x"), ERROR_SUCCESS);
    RegCloseKey(key);

    const std::string folder = env / "config/tarnwick";
    // Mode 0500 lets the folder be listed and entered but not written. A process with root's DAC
    // capabilities ignores such bits, so the check has to run without them.
    ASSERT_EQ(::chmod(folder.c_str(), 0500), 0);
    EXPECT_EQ(testsupport::RunWithoutDacCapabilities(readsButRefusesWrites), 0) << "folder we may not write";
    ::chmod(folder.c_str(), 0700);

    if (testsupport::System("chattr +i '" + env.hive() + "' 2>/dev/null") != 0)
        GTEST_SKIP() << "chattr +i is not possible on this filesystem";
    EXPECT_EQ(readsButRefusesWrites(), 0) << "immutable file";
    // An immutable file cannot be changed or deleted, even by root, so the flag must go before the
    // hive is written again or cleaned up.
    testsupport::System("chattr -i '" + env.hive() + "'");
    EXPECT_TRUE(RegistryHiveWritable());
    ASSERT_EQ(Open("SOFTWARE\\Tarnwick", KEY_QUERY_VALUE, key), ERROR_SUCCESS);
    EXPECT_EQ(Read(key, "Path"), std::string("x\0", 2));
    RegCloseKey(key);
}

// How many of this process's descriptors name the file.
int OpenDescriptors(const std::string& path)
{
    int count = 0;
    // Every entry in this folder is a link to what a descriptor has open. The descriptor of the
    // listing itself appears too, but points to a folder under /proc and does not match. If the
    // folder cannot be opened the count stays 0.
    DIR* dir = ::opendir("/proc/self/fd");
    while (const dirent* entry = dir != nullptr ? ::readdir(dir) : nullptr) {
        char target[4096];
        const std::string link = std::string("/proc/self/fd/") + entry->d_name;
        // readlink adds no closing NUL, so the text is cut by the returned length. The match is on
        // the full path, which keeps the hive's -wal and -shm files out of the count.
        const ssize_t length = ::readlink(link.c_str(), target, sizeof target);
        if (length > 0 && std::string(target, static_cast<size_t>(length)) == path)
            ++count;
    }
    if (dir != nullptr)
        ::closedir(dir);
    return count;
}

// The process opens the hive once and keeps it: many calls, one descriptor. The kept connection still sees what
// other programs write, a child of fork() works on a connection of its own, and a hive replaced under the same
// name is the one the next call reads.
TEST(RegistryTest, OneConnectionForTheProcessThatSeesTheHiveAsItIs)
{
    IsolatedEnvironment env;
    HKEY key = Create("SOFTWARE\\Tarnwick");
    for (int i = 0; i < 50; ++i)
        ASSERT_EQ(SetText(key, "Value" + std::to_string(i), std::to_string(i)), ERROR_SUCCESS);
    for (int i = 0; i < 50; ++i)
        ASSERT_EQ(Read(key, "Value" + std::to_string(i)), std::to_string(i) + '\0');
    EXPECT_EQ(OpenDescriptors(env.hive()), 1);

    // The cast stores just the five letters without a NUL, so the value read back is plain
    // "other".
    Sql(env.hive(), "UPDATE reg_values SET data = CAST('other' AS BLOB) WHERE name = 'Value1'");
    EXPECT_EQ(Read(key, "Value1"), "other");

    // An SQLite connection must not be used across a fork, and the parent's is open at this point.
    // The child reads and writes through the inherited key handle, and the parent then reads both
    // the child's value and an older one.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const bool ok = Read(key, "Value2") == std::string("2\0", 2) && SetText(key, "Child", "wrote") == 0 &&
                        Read(key, "Child") == std::string("wrote\0", 6);
        ::_exit(ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(Read(key, "Child"), std::string("wrote\0", 6));
    EXPECT_EQ(Read(key, "Value3"), std::string("3\0", 2)) << "the parent's connection after the child's";

    // Another hive moved in under the name: the next call opens it.
    const std::string other = env / "other.sqlite3";
    ASSERT_EQ(::setenv("TARNWICK_REGISTRY", other.c_str(), 1), 0);
    HKEY otherKey = Create("SOFTWARE\\Tarnwick");
    ASSERT_EQ(SetText(otherKey, "Value1", "moved in"), ERROR_SUCCESS);
    RegCloseKey(otherKey);
    // Only the main file is moved below, so "moved in" has to be in it by then and not just in its
    // -wal file. SQLite writes the log back into the database when the last connection closes.
    CloseRegistryHive();
    ASSERT_EQ(::setenv("TARNWICK_REGISTRY", env.hive().c_str(), 1), 0);
    // The key handle outlives the closed connection and reads the first hive again, which also
    // leaves that hive open when the file is replaced.
    EXPECT_EQ(Read(key, "Value1"), "other");
    // The path stays the same but now names a different file. The old hive's -wal and -shm files
    // are removed next, as they do not belong to the database that took its place.
    ASSERT_EQ(::rename(other.c_str(), env.hive().c_str()), 0);
    ::unlink((env.hive() + "-wal").c_str());
    ::unlink((env.hive() + "-shm").c_str());
    EXPECT_EQ(Read(key, "Value1"), std::string("moved in\0", 9));
    RegCloseKey(key);
}

// Within a batch the reads see one state of the hive; a write of its own is seen at once, and after the batch the
// hive is read as it is again.
TEST(RegistryTest, ReadsOfABatchShareOneTransaction)
{
    IsolatedEnvironment env;
    HKEY key = Create("SOFTWARE\\Tarnwick");
    ASSERT_EQ(SetText(key, "Seen", "before"), ERROR_SUCCESS);
    {
        // The batch lasts until the closing brace, where its destructor ends it.
        const RegistryBatch batch;
        EXPECT_EQ(Read(key, "Seen"), std::string("before\0", 7));
        // In WAL mode another process can commit while a read transaction is open, so this update
        // goes through at once and the batch simply does not see it yet.
        Sql(env.hive(), "UPDATE reg_values SET data = CAST('after' AS BLOB) WHERE name = 'Seen'");
        EXPECT_EQ(Read(key, "Seen"), std::string("before\0", 7)) << "one state for the whole batch";
        // SQLite does not let a read transaction turn into a writing one once another connection
        // has committed since it began, so this write cannot simply go on in the batch's old
        // state.
        ASSERT_EQ(SetText(key, "Own", "written"), ERROR_SUCCESS);
        EXPECT_EQ(Read(key, "Own"), std::string("written\0", 8));
        EXPECT_EQ(Read(key, "Seen"), "after") << "a write ends the batch's transaction";
    }
    EXPECT_EQ(Sql(env.hive(), "SELECT CAST(data AS TEXT) FROM reg_values WHERE name = 'Own'"), "written\n");
    Sql(env.hive(), "UPDATE reg_values SET data = CAST('later' AS BLOB) WHERE name = 'Seen'");
    EXPECT_EQ(Read(key, "Seen"), "later");
    RegCloseKey(key);
}

// A replaced or deleted value leaves no copy of its bytes in the hive's files: an old password check value must
// not be readable from the disk once the new one is stored.
TEST(RegistryTest, ReplacedAndDeletedValuesLeaveNoBytesBehind)
{
    IsolatedEnvironment env;
    HKEY key = Create("SOFTWARE\\Tarnwick");
    const std::string old = "OLD-PASSWORD-CHECK-VALUE-7f3a9c";
    ASSERT_EQ(SetText(key, "Password", old), ERROR_SUCCESS);
    // The same marker is laid down in several places so that it can vanish in different ways:
    // replaced by a shorter text, or deleted together with its key.
    ASSERT_EQ(SetText(key, "Doomed", old + "-doomed"), ERROR_SUCCESS);
    ASSERT_EQ(SetText(key, "Password", "new"), ERROR_SUCCESS);
    RegCloseKey(key);
    HKEY doomed = Create("SOFTWARE\\Tarnwick\\Gone");
    ASSERT_EQ(SetText(doomed, "Doomed", old + "-doomed"), ERROR_SUCCESS);
    RegCloseKey(doomed);
    ASSERT_EQ(RegDeleteKeyA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Tarnwick\\Gone"), ERROR_SUCCESS);
    key = Create("SOFTWARE\\Tarnwick");
    ASSERT_EQ(SetText(key, "Doomed", "x"), ERROR_SUCCESS);
    RegCloseKey(key);
    // The -wal file is searched as well, since it can hold earlier copies of pages; if it does not
    // exist there is nothing to find. Looking for just the start of the marker also catches a copy
    // whose tail was overwritten.
    for (const std::string& file : {env.hive(), env.hive() + "-wal"}) {
        const std::string bytes = ::access(file.c_str(), F_OK) == 0 ? testsupport::ReadFile(file) : std::string();
        EXPECT_EQ(bytes.find("OLD-PASSWORD-CHECK"), std::string::npos) << file;
    }
}

// A child of fork() reads the hive as it is, on a connection of its own: its parent's connection, in the middle of a
// batch, still holds the state the batch began with.
TEST(RegistryTest, AChildOfForkReadsTheHiveNotItsParentsBatch)
{
    IsolatedEnvironment env;
    HKEY key = Create("SOFTWARE\\Tarnwick");
    ASSERT_EQ(SetText(key, "Seen", "before"), ERROR_SUCCESS);
    const RegistryBatch batch;
    ASSERT_EQ(Read(key, "Seen"), std::string("before\0", 7));
    Sql(env.hive(), "UPDATE reg_values SET data = CAST('after' AS BLOB) WHERE name = 'Seen'");
    ASSERT_EQ(Read(key, "Seen"), std::string("before\0", 7));

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
        ::_exit(Read(key, "Seen") == "after" ? 0 : 1);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child read its parent's batch";
    EXPECT_EQ(Read(key, "Seen"), std::string("before\0", 7)) << "the parent's batch after the child's reads";
    RegCloseKey(key);
}

// The hive's file goes only when it holds the layer's tables alone, with nothing in them but the keys allowed: a
// database of the user's that the hive's path names keeps its own tables and everything else in it.
TEST(RegistryTest, DeletesTheHiveOnlyWhenItHoldsNothingElse)
{
    const struct
    {
        const char* name;
        const char* before; // SQL run on the file before the layer first opens it
        const char* after;  // SQL run once the layer's tables are there
        bool deleted;
    } cases[] = {
        {"only the keys allowed", "", "", true},
        {"a table of another program's", "CREATE TABLE notes(text); INSERT INTO notes VALUES('mine');", "", false},
        {"an index of another program's", "", "CREATE INDEX by_type ON reg_values(type);", false},
        {"a view", "", "CREATE VIEW everything AS SELECT * FROM reg_values;", false},
        {"a trigger", "", "CREATE TRIGGER kept AFTER DELETE ON reg_keys BEGIN SELECT 1; END;", false},
        {"a key beside them", "", "INSERT INTO reg_keys VALUES('HKEY_LOCAL_MACHINE\\SOFTWARE\\Other');", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        IsolatedEnvironment env;
        const std::string hive = env / "mine.sqlite3";
        ASSERT_EQ(::setenv("TARNWICK_REGISTRY", hive.c_str(), 1), 0);
        if (*c.before != '\0')
            Sql(hive, c.before);
        HKEY key = Create("SYSTEM\\MountedDevices");
        ASSERT_EQ(SetText(key, "\\DosDevices\\D:", "/mnt"), ERROR_SUCCESS);
        RegCloseKey(key);
        RegCloseKey(Create("SOFTWARE\\Tarnwick\\UserFolders"));
        ASSERT_EQ(RegDeleteKeyA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Tarnwick\\UserFolders"), ERROR_SUCCESS);
        ASSERT_EQ(RegDeleteKeyA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Tarnwick"), ERROR_SUCCESS);
        if (*c.after != '\0')
            Sql(hive, c.after);

        EXPECT_EQ(DeleteHiveHoldingOnly({"SOFTWARE", "SYSTEM", "SYSTEM\\MountedDevices"}), c.deleted);

        for (const std::string& file : {hive, hive + "-wal", hive + "-shm"})
            EXPECT_EQ(::access(file.c_str(), F_OK) == 0, !c.deleted) << file;
        if (*c.before != '\0') {
            EXPECT_EQ(Sql(hive, "SELECT text FROM notes"), "mine\n");
        }
        CloseRegistryHive();
    }
}

// The file deleted is the one looked at: another file put in the hive's place after the look stays.
TEST(RegistryTest, HiveSwappedAfterTheLookIsNotDeleted)
{
    IsolatedEnvironment env;
    RegCloseKey(Create("SYSTEM"));
    const std::string hive = env.hive();
    SetHiveDeleteHook([&](const std::string& path) {
        EXPECT_EQ(path, hive);
        ASSERT_EQ(::rename(hive.c_str(), (hive + ".looked").c_str()), 0);
        testsupport::WriteFile(hive, "someone else's file");
    });
    const bool deleted = DeleteHiveHoldingOnly({"SYSTEM"});
    SetHiveDeleteHook({});

    EXPECT_FALSE(deleted);
    EXPECT_EQ(testsupport::ReadFile(hive), "someone else's file");
    EXPECT_EQ(::access((hive + ".looked").c_str(), F_OK), 0);
}

TEST(RegistryTest, BrokenHiveIsSetAsideAndAFreshOneStarted)
{
    IsolatedEnvironment env;
    const std::string garbage = "this is no database, but someone's precious bytes\n";
    // The garbage lies at the hive's path before the first registry call, so Create below succeeds
    // only if a usable database takes its place.
    testsupport::WriteFile(env.hive(), garbage);

    HKEY key = Create("SOFTWARE\\Tarnwick");
    EXPECT_EQ(SetText(key, "Path", "fresh"), ERROR_SUCCESS);
    EXPECT_EQ(Read(key, "Path"), std::string("fresh\0", 6));
    RegCloseKey(key);

    std::vector<std::string> aside;
    DIR* dir = ::opendir((env / "config/tarnwick").c_str());
    ASSERT_NE(dir, nullptr);
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        // Searching backwards from position 0 can match only at the start, so this is a test for
        // the prefix.
        if (name.rfind("registry.sqlite3.broken-", 0) == 0)
            aside.push_back(name);
    }
    ::closedir(dir);
    ASSERT_EQ(aside.size(), 1u);
    // Told once, by its full path.
    EXPECT_EQ(TakeSetAsideHive(), env / ("config/tarnwick/" + aside[0]));
    EXPECT_EQ(TakeSetAsideHive(), "");
    // registry.sqlite3.broken-YYYYMMDD-HHMMSS
    EXPECT_EQ(aside[0].size(), std::string("registry.sqlite3.broken-20240101-120000").size());
    EXPECT_EQ(testsupport::ReadFile(env / ("config/tarnwick/" + aside[0])), garbage);
    EXPECT_EQ(Sql(env.hive(), "PRAGMA user_version"), "1\n");
}

} // namespace
