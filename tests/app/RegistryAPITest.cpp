/*
 * Exercises the registry functions against a hive in a private environment: writing, reading,
 * creating with a default, deleting, and a hive that cannot be written. The tests write through
 * the functions and then look either at the raw bytes in the hive or at the values read back. The
 * shared message box history shows which failures are reported to the user and which are only
 * answered by a return value.
 */
#include "common/RegistryAPI.h"

#include "common/ErrorReport.h"
#include "platform/MessageBox.h"
#include "platform/Win32.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using namespace app;
using testsupport::IsolatedEnvironment;

const std::string kKey = "SOFTWARE\\Tarnwick";

// The bytes a value holds in the hive, or "missing".
std::string StoredBytes(const std::string& keyPath, const std::string& name, uint32_t* type = nullptr)
{
    HKEY key = 0;
    // A key that cannot be opened and a value that cannot be read give the same answer.
    if (platform::RegOpenKeyExA(HKEY_LOCAL_MACHINE, keyPath, 0, platform::KEY_QUERY_VALUE, &key) != 0)
        return "missing";
    char data[256] = {};
    uint32_t size = sizeof data;
    const long rc = platform::RegQueryValueExA(key, name, nullptr, type, data, &size);
    platform::RegCloseKey(key);
    // The query has put the real length into size, so NULs inside or at the end of the value stay
    // visible to the test.
    return rc == 0 ? std::string(data, size) : "missing";
}

class RegistryAPITest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        platform::MessageBoxClearHistory();
        // The tests expect this key to exist, so a test does not run its body if it cannot be
        // made.
        ASSERT_TRUE(CreateNewKey(HKEY_LOCAL_MACHINE, kKey));
    }

    const std::vector<platform::MessageBoxRecord>& Boxes() const { return platform::MessageBoxHistory(); }

    IsolatedEnvironment env;
};

TEST_F(RegistryAPITest, TextsAreWrittenWithTheirNulAndReadWithout)
{
    EXPECT_TRUE(SetKeyValue(HKEY_LOCAL_MACHINE, kKey, "Path", RegValue(std::string("/opt/ravelin")), REG_SZ));
    EXPECT_TRUE(SetKeyValue(HKEY_LOCAL_MACHINE, kKey, "Empty", RegValue(std::string()), REG_SZ));
    EXPECT_TRUE(SetKeyValue(HKEY_LOCAL_MACHINE, kKey, "Number", RegValue(int32_t{-7}), REG_SZ));
    EXPECT_TRUE(SetKeyValue(HKEY_LOCAL_MACHINE, kKey, "Dword", RegValue(std::string("258")), REG_DWORD));
    // Twelve characters and the closing NUL make 13 bytes; the explicit length keeps that NUL in
    // the expected string.
    EXPECT_EQ(StoredBytes(kKey, "Path"), std::string("/opt/ravelin\0", 13));
    EXPECT_EQ(StoredBytes(kKey, "Empty"), std::string(1, '\0'));
    EXPECT_EQ(StoredBytes(kKey, "Number"), std::string("-7\0", 3));
    uint32_t type = 0;
    // 258 is 0x0102, stored with the low byte first: 02 01 00 00.
    EXPECT_EQ(StoredBytes(kKey, "Dword", &type), std::string("\x02\x01\0\0", 4));
    EXPECT_EQ(type, REG_DWORD);

    RegValue value;
    // Key paths and value names are found whatever their case.
    EXPECT_TRUE(QueryValue(HKEY_LOCAL_MACHINE, kKey, "path", value));
    EXPECT_EQ(value, RegValue(std::string("/opt/ravelin")));
    EXPECT_TRUE(QueryValue(HKEY_LOCAL_MACHINE, "software\\TARNWICK", "EMPTY", value));
    EXPECT_EQ(value, RegValue(std::string()));
    EXPECT_TRUE(QueryValue(HKEY_LOCAL_MACHINE, kKey, "Dword", value));
    EXPECT_EQ(value, RegValue(int32_t{258}));
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(RegistryAPITest, MissingValueOrKeyLeavesTheOutputAsItWas)
{
    struct Case
    {
        const char* key;
        const char* name;
    };
    for (const Case& c :
         {Case{"SOFTWARE\\Tarnwick", "NoSuchValue"}, Case{"SOFTWARE\\NoSuchKey", "Path"}, Case{"", "NoSuchValue"}}) {
        // A recognisable value beforehand shows that a failed query does not touch its output.
        RegValue value = std::string("untouched");
        EXPECT_FALSE(QueryValue(HKEY_LOCAL_MACHINE, c.key, c.name, value)) << c.key;
        EXPECT_EQ(value, RegValue(std::string("untouched"))) << c.key;
    }
    // Any other root is no hive of ours.
    RegValue value = int32_t{3};
    EXPECT_FALSE(QueryValue(0x80000001, kKey, "Path", value));
    EXPECT_EQ(value, RegValue(int32_t{3}));
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(RegistryAPITest, QueryValueDataAnswersForEveryKindOfValue)
{
    HKEY key = 0;
    ASSERT_EQ(platform::RegOpenKeyExA(HKEY_LOCAL_MACHINE, kKey, 0, platform::KEY_ALL_ACCESS_0x3F, &key), 0);
    const char binary[2] = {1, 2};
    ASSERT_EQ(platform::RegSetValueExA(key, "Binary", 0, 3, binary, 2), 0);
    const char nuls[3] = {'a', '\0', '\0'};
    ASSERT_EQ(platform::RegSetValueExA(key, "Nuls", 0, REG_SZ, nuls, 3), 0);
    // 4294967295 is above 2147483647, the largest 32-bit signed number. The call still answers 0,
    // and the failure appears only as the single box checked at the end.
    EXPECT_EQ(SetValueEx(key, "Big", REG_DWORD, RegValue(std::string("4294967295"))), 0); // an overflow
    // A type that is not handled answers 0 as well but stores nothing, which the query for "Other"
    // confirms.
    EXPECT_EQ(SetValueEx(key, "Other", 7, RegValue(std::string("x"))), 0);

    RegValue value = std::string("kept");
    // A value of an unhandled type gives -1 and a missing one gives 5; both leave the output
    // alone.
    EXPECT_EQ(QueryValueData(key, "Binary", value), -1);
    EXPECT_EQ(value, RegValue(std::string("kept")));
    EXPECT_EQ(QueryValueData(key, "Missing", value), 5);
    EXPECT_EQ(value, RegValue(std::string("kept")));
    EXPECT_EQ(QueryValueData(key, "Nuls", value), 0);
    // Both closing NULs are dropped, not just one.
    EXPECT_EQ(value, RegValue(std::string("a")));
    EXPECT_EQ(QueryValueData(key, "Other", value), 5); // nothing was written
    platform::RegCloseKey(key);
    EXPECT_EQ(QueryValueData(key, "Nuls", value), 5); // a closed handle

    // Reading a value of another type is "found", with nothing in it.
    value = std::string("kept");
    EXPECT_TRUE(QueryValue(HKEY_LOCAL_MACHINE, kKey, "Binary", value));
    // Unlike QueryValueData, which kept the old content, QueryValue empties the output here.
    EXPECT_EQ(value, RegValue());
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text.find("Routine: SetValueEx\n") != std::string::npos, true) << Boxes()[0].text;
}

TEST_F(RegistryAPITest, GetSetRegValueCreatesWithTheDefaultThenReadsTheStoredValue)
{
    std::string text = "before";
    // The value does not exist yet, so the default is written to the hive and also returned.
    EXPECT_TRUE(GetSetRegValue(HKEY_LOCAL_MACHINE, kKey, "UpdateScreen", "25", text));
    EXPECT_EQ(text, "25");
    EXPECT_EQ(StoredBytes(kKey, "UpdateScreen"), std::string("25\0", 3));

    ASSERT_TRUE(SetKeyValue(HKEY_LOCAL_MACHINE, kKey, "UpdateScreen", RegValue(std::string("40")), REG_SZ));
    int16_t number = 0;
    // Once a value is stored it wins over the default, and its text is converted to the type of
    // the output.
    EXPECT_TRUE(GetSetRegValue(HKEY_LOCAL_MACHINE, kKey, "updatescreen", "25", number));
    EXPECT_EQ(number, 40);
    // A RegValue output takes the text as stored, without conversion.
    RegValue tagged;
    EXPECT_TRUE(GetSetRegValue(HKEY_LOCAL_MACHINE, kKey, "UpdateScreen", "25", tagged));
    EXPECT_EQ(tagged, RegValue(std::string("40")));

    // A stored empty text, and the default created into a number.
    ASSERT_TRUE(SetKeyValue(HKEY_LOCAL_MACHINE, kKey, "Password", RegValue(std::string()), REG_SZ));
    text = "before";
    EXPECT_TRUE(GetSetRegValue(HKEY_LOCAL_MACHINE, kKey, "Password", "default", text));
    // A stored empty text counts as present, so the default does not replace it.
    EXPECT_EQ(text, "");
    EXPECT_TRUE(GetSetRegValue(HKEY_LOCAL_MACHINE, kKey, "Toolbar", "1", number));
    EXPECT_EQ(number, 1);
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(RegistryAPITest, TextThatIsNotANumberIntoA16BitIntegerIsAReportedError)
{
    struct Case
    {
        const char* stored;
        bool ok;
        int16_t number;
    };
    const Case cases[] = {
        {"12", true, 12},    {" -3 ", true, -3},     {"2.5", true, 2},         {"3.5", true, 4},
        {"1E3", true, 1000}, {"32767", true, 32767}, {"-32768", true, -32768}, {"abc", false, 0},
        {"", false, 0},      {"12abc", false, 0},    {"32768", false, 0},      {"1e", false, 0},
    };
    for (const Case& c : cases) {
        platform::MessageBoxClearHistory();
        ASSERT_TRUE(SetKeyValue(HKEY_LOCAL_MACHINE, kKey, "UpdateScreen", RegValue(std::string(c.stored)), REG_SZ));
        // A value that no case expects, so an output left alone after an error can be told from a
        // converted one.
        int16_t number = 99;
        EXPECT_EQ(GetSetRegValue(HKEY_LOCAL_MACHINE, kKey, "UpdateScreen", "25", number), c.ok) << c.stored;
        EXPECT_EQ(number, c.ok ? c.number : 99) << c.stored;
        if (c.ok) {
            EXPECT_TRUE(Boxes().empty()) << c.stored;
            continue;
        }
        ASSERT_EQ(Boxes().size(), 1u) << c.stored;
        EXPECT_EQ(Boxes()[0].caption, "Program Error");
        const std::string number13 = "\n\n13 - ";
        const std::string number6 = "\n\n6 - ";
        const std::string& text = Boxes()[0].text;
        // 32768 is a number but one more than a 16-bit integer can hold, so it is reported as
        // error 6; text that is no number gives 13.
        EXPECT_TRUE(text.find(std::string(c.stored) == "32768" ? number6 : number13) != std::string::npos) << text;
        EXPECT_NE(text.find("Module:  RegistryAPI\n\nRoutine: GetSetRegValue\n\nAdditional Info: "), std::string::npos)
            << text;
    }
}

TEST_F(RegistryAPITest, DeletingAMissingKeyIsFalseWithoutAReport)
{
    EXPECT_FALSE(RegDeleteKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE\\Tarnwick\\Missing"));
    // Creates the missing key in between as well, so there are two levels to delete.
    ASSERT_TRUE(CreateNewKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\Tarnwick\\UserFolders\\Inner"));
    // A key with a sub-key is refused, so the inner one has to go first.
    EXPECT_FALSE(RegDeleteKeyEx(HKEY_LOCAL_MACHINE, "software\\tarnwick\\userfolders")); // still has a sub-key
    EXPECT_TRUE(RegDeleteKeyEx(HKEY_LOCAL_MACHINE, "software\\tarnwick\\userfolders\\inner"));
    EXPECT_TRUE(RegDeleteKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE\\Tarnwick\\UserFolders"));
    EXPECT_FALSE(RegKeyExist(HKEY_LOCAL_MACHINE, "SOFTWARE\\Tarnwick\\UserFolders"));
    EXPECT_TRUE(RegKeyExist(HKEY_LOCAL_MACHINE, "Software\\Tarnwick"));
    EXPECT_TRUE(Boxes().empty());
}

// A hive in a folder we may not write is read as it is; writing answers true, as it does for any write that fails,
// and changes nothing.
TEST_F(RegistryAPITest, ReadOnlyHiveReadsWhatItHoldsAndKeepsNoWrite)
{
    ASSERT_TRUE(SetKeyValue(HKEY_LOCAL_MACHINE, kKey, "Path", RegValue(std::string("/opt/ravelin")), REG_SZ));
    const std::string folder = env / "config/tarnwick";
    // Reading and entering the folder stay allowed, but no file in it can be created or replaced.
    ASSERT_EQ(::chmod(folder.c_str(), 0500), 0);
    // With the capability to override file permissions, as root has, the mode set above would not
    // hold anything back, so the steps run without it. Each step has its own code, so the result
    // names the one that failed.
    const int code = testsupport::RunWithoutDacCapabilities([] {
        RegValue value;
        if (!RegKeyExist(HKEY_LOCAL_MACHINE, kKey))
            return 1;
        if (!QueryValue(HKEY_LOCAL_MACHINE, kKey, "Path", value) || value != RegValue(std::string("/opt/ravelin")))
            return 2;
        // Neither looks at its calls: both answer true and change nothing.
        if (!CreateNewKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\Other") ||
            !SetKeyValue(HKEY_LOCAL_MACHINE, kKey, "Path", RegValue(std::string("new")), REG_SZ))
            return 3;
        if (!platform::MessageBoxHistory().empty())
            return 4;
        return 0;
    });
    ::chmod(folder.c_str(), 0700);
    // Write access is given back before this, so the environment's folder is usable again whatever
    // the checks find.
    EXPECT_EQ(code, 0);
    // The writes that answered true have left no trace in the hive.
    EXPECT_FALSE(RegKeyExist(HKEY_LOCAL_MACHINE, "SOFTWARE\\Other"));
    EXPECT_EQ(StoredBytes(kKey, "Path"), std::string("/opt/ravelin\0", 13));
}

} // namespace
