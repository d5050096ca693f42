// The settings store against a real hive in a temporary folder: the layout it makes, what it loads, and what
// reaches the hive file when a password is set.
#include "app/Settings.h"

#include "app/Crypt.h"
#include "app/PasswordVerifier.h"
#include "common/RegistryAPI.h"
#include "engine/ReadBack.h"
#include "engine/Template.h"
#include "platform/MessageBox.h"
#include "support/TestSupport.h"

#include <algorithm>
#include <array>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <limits.h>
#include <sqlite3.h>
#include <unistd.h>

namespace {

using app::HKEY_LOCAL_MACHINE;
using app::kProductKey;
using app::kUserTemplatesKey;

const std::string kProductPath = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Tarnwick";
const std::string kTemplatesPath = kProductPath + "\\UserTemplates";

struct HiveValue
{
    std::string path;
    std::string name;
    int type = 0;
    std::string data;

    bool operator==(const HiveValue&) const = default;
};

void PrintTo(const HiveValue& value, std::ostream* out)
{
    *out << value.path << " | " << value.name << " | " << value.type << " | " << testing::PrintToString(value.data);
}

// The hive's rows as they were written, read with SQLite itself rather than through the registry layer.
class HiveReader
{
public:
    explicit HiveReader(const std::string& file)
    {
        if (sqlite3_open_v2(file.c_str(), &mDb, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
            ADD_FAILURE() << "cannot open " << file;
    }
    ~HiveReader() { sqlite3_close(mDb); }
    HiveReader(const HiveReader&) = delete;
    HiveReader& operator=(const HiveReader&) = delete;

    std::vector<HiveValue> Values()
    {
        std::vector<HiveValue> values;
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(mDb, "SELECT path, name, type, data FROM reg_values ORDER BY rowid", -1, &statement,
                           nullptr);
        while (statement != nullptr && sqlite3_step(statement) == SQLITE_ROW) {
            const auto* blob = static_cast<const char*>(sqlite3_column_blob(statement, 3));
            values.push_back(
                {Text(statement, 0), Text(statement, 1), sqlite3_column_int(statement, 2),
                 std::string(blob == nullptr ? "" : blob, static_cast<size_t>(sqlite3_column_bytes(statement, 3)))});
        }
        sqlite3_finalize(statement);
        return values;
    }

    std::vector<std::string> Keys()
    {
        std::vector<std::string> keys;
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(mDb, "SELECT path FROM reg_keys", -1, &statement, nullptr);
        while (statement != nullptr && sqlite3_step(statement) == SQLITE_ROW)
            keys.push_back(Text(statement, 0));
        sqlite3_finalize(statement);
        return keys;
    }

private:
    static std::string Text(sqlite3_stmt* statement, int column)
    {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
        return text == nullptr ? "" : text;
    }

    sqlite3* mDb = nullptr;
};

std::string ProgramPath()
{
    char buffer[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer);
    return length > 0 ? std::string(buffer, static_cast<size_t>(length)) : "";
}

login::Crypt SettingsCipher()
{
    login::Crypt crypt;
    crypt.msKey = app::CryptKey;
    crypt.mlMagic1 = app::CryptMagic1;
    crypt.mlMagic2 = app::CryptMagic2;
    return crypt;
}

void Store(const std::string& key, const std::string& name, const std::string& text)
{
    ASSERT_TRUE(app::SetKeyValue(HKEY_LOCAL_MACHINE, key, name, text, app::REG_SZ));
}

// The stored text, or "<missing>".
std::string Stored(const std::string& key, const std::string& name)
{
    app::RegValue value;
    if (!app::QueryValue(HKEY_LOCAL_MACHINE, key, name, value))
        return "<missing>";
    return app::RegValueText(value);
}

class SettingsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        app::Toolbar = 1;
        app::ShowDeletePrompt = 1;
        app::ShowFinishedPrompt = 1;
        app::AutoShred = 0;
        app::UpdateScreen = 25;
        app::Password.clear();
        app::ShowMsg = {0, 1, 1, 1, 1, 1, 1};
        app::TrimFreeSpace = 1;
        engine::VerifyLastPass = false;
        app::ShredTraces = 1;
        app::FreeBuffer = "2000000";
        app::SelectedTemplate = 1;
        platform::MessageBoxClearHistory();
    }

    testsupport::IsolatedEnvironment mEnvironment;
};

TEST_F(SettingsTest, EmptyHiveGetsTheWholeLayoutWithItsDefaults)
{
    ASSERT_TRUE(app::CreateRegKeys());
    ASSERT_TRUE(app::LoadGlobalsFromRegistry());
    EXPECT_TRUE(platform::MessageBoxHistory().empty());

    auto text = [](const std::string& value) { return value + std::string(1, '\0'); };
    std::vector<HiveValue> expected = {{kTemplatesPath, "", 1, text("4")}};
    const auto& builtIns = engine::BuiltInTemplates();
    for (size_t i = 0; i < builtIns.size(); ++i)
        expected.push_back({kTemplatesPath, std::to_string(i + 1), 1, text(builtIns[i].record)});
    for (const auto& [name, value] : std::vector<std::pair<std::string, std::string>>{
             {"Toolbar", "1"},
             {"ShredLevel", "1"},
             {"ShowDeletePrompt", "1"},
             {"ShowFinishedPrompt", "1"},
             {"UserOverwriteTimes", "10"},
             {"UserOverwriteMethod", "2"},
             {"UserTruncate", "1"},
             {"AutoShred", "0"},
             {"UpdateScreen", "25"},
             {"Password", ""},
             {"FreeShreddingDriveInProc", ""},
             {"ShowMsg1", "1"},
             {"ShowMsg2", "1"},
             {"ShowMsg3", "1"},
             {"ShowMsg4", "1"},
             {"ShowMsg5", "1"},
             {"ShowMsg6", "1"},
             {"TrimFreeSpace", "1"},
             {"VerifyLastPass", "0"},
             {"ShredTraces", "1"},
             {"FreeBuffer", "2000000"},
             {"SelectedTemplate", "1"},
         })
        expected.push_back({kProductPath, name, 1, text(value)});

    HiveReader hive(mEnvironment.hive());
    EXPECT_EQ(hive.Values(), expected);
    const std::vector<std::string> keys = hive.Keys();
    for (const std::string& key : {kProductPath, kTemplatesPath})
        EXPECT_NE(std::find(keys.begin(), keys.end(), key), keys.end()) << key;
    EXPECT_EQ(std::find(keys.begin(), keys.end(), kProductPath + "\\UserFolders"), keys.end());

    EXPECT_EQ(app::GetSelectedTemplateName(1), "Basic Shred");
    EXPECT_EQ(app::GetSelectedTemplateName(4), "Department Of Defense - Type B");
    EXPECT_EQ(app::GetSelectedTemplateName(5), "");
    EXPECT_TRUE(platform::MessageBoxHistory().empty());
}

TEST_F(SettingsTest, ExistingUserTemplatesKeyIsLeftAlone)
{
    const std::string own = "004Mine000001025500011.0";
    ASSERT_TRUE(app::CreateNewKey(HKEY_LOCAL_MACHINE, kUserTemplatesKey));
    Store(kUserTemplatesKey, "", "1");
    Store(kUserTemplatesKey, "1", own);

    ASSERT_TRUE(app::CreateRegKeys());
    EXPECT_EQ(Stored(kUserTemplatesKey, ""), "1");
    EXPECT_EQ(Stored(kUserTemplatesKey, "1"), own);
    EXPECT_EQ(Stored(kUserTemplatesKey, "2"), "<missing>");
    EXPECT_EQ(app::GetSelectedTemplateName(1), "Mine");
}

TEST_F(SettingsTest, DeletedUserTemplatesKeyIsRecreatedAndTheSelectionKept)
{
    ASSERT_TRUE(app::CreateRegKeys());
    ASSERT_TRUE(app::LoadGlobalsFromRegistry());
    Store(kProductKey, "SelectedTemplate", "3");
    ASSERT_TRUE(app::RegDeleteKeyEx(HKEY_LOCAL_MACHINE, kUserTemplatesKey));

    ASSERT_TRUE(app::CreateRegKeys());
    ASSERT_TRUE(app::LoadGlobalsFromRegistry());
    EXPECT_EQ(app::SelectedTemplate, 3);
    EXPECT_EQ(Stored(kProductKey, "SelectedTemplate"), "3");
    EXPECT_EQ(Stored(kUserTemplatesKey, ""), "4");
    EXPECT_EQ(Stored(kUserTemplatesKey, "3"), engine::BuiltInTemplates()[2].record);
}

TEST_F(SettingsTest, StoredValuesAreLoadedAndNotOverwritten)
{
    ASSERT_TRUE(app::CreateRegKeys());
    for (const auto& [name, value] :
         std::vector<std::pair<std::string, std::string>>{{"Toolbar", "0"},
                                                          {"ShowDeletePrompt", "0"},
                                                          {"ShowFinishedPrompt", "0"},
                                                          {"AutoShred", "1"},
                                                          {"UpdateScreen", "100"},
                                                          {"ShowMsg2", "0"},
                                                          {"ShowMsg5", "0"},
                                                          {"ShowMsg6", "0"},
                                                          {"TrimFreeSpace", "0"},
                                                          {"VerifyLastPass", "1"},
                                                          {"ShredTraces", "0"},
                                                          {"FreeBuffer", "500"},
                                                          {"SelectedTemplate", "2"},
                                                          {"Path", "/opt/elsewhere/ravelin"}})
        Store(kProductKey, name, value);

    ASSERT_TRUE(app::LoadGlobalsFromRegistry());
    EXPECT_EQ(app::Toolbar, 0);
    EXPECT_EQ(app::ShowDeletePrompt, 0);
    EXPECT_EQ(app::ShowFinishedPrompt, 0);
    EXPECT_EQ(app::AutoShred, 1);
    EXPECT_EQ(app::UpdateScreen, 100);
    EXPECT_EQ(app::ShowMsg, (std::array<int16_t, 7>{0, 1, 0, 1, 1, 0, 0}));
    EXPECT_EQ(app::TrimFreeSpace, 0);
    EXPECT_TRUE(engine::VerifyLastPass);
    EXPECT_EQ(app::ShredTraces, 0);
    EXPECT_EQ(app::FreeBuffer, "500");
    EXPECT_EQ(app::SelectedTemplate, 2);
    EXPECT_EQ(app::GetSelectedTemplateName(app::SelectedTemplate), "Quick Shred");
    EXPECT_EQ(Stored(kProductKey, "Path"), "/opt/elsewhere/ravelin");
    EXPECT_EQ(Stored(kProductKey, "FreeBuffer"), "500");
}

// Loading never writes "Path": a command-line program started first must not record itself. Storing it puts the
// running program there whether it was missing or named another file, and keeps the other values.
TEST_F(SettingsTest, OnlyStoringTheProgramPathWritesPath)
{
    ASSERT_TRUE(app::CreateRegKeys());
    ASSERT_TRUE(app::LoadGlobalsFromRegistry());
    EXPECT_EQ(Stored(kProductKey, "Path"), "<missing>");

    for (const char* before : {"", "/usr/local/lib/tarnwick/tarnwick-shred", "/opt/elsewhere/ravelin"}) {
        if (*before != '\0')
            Store(kProductKey, "Path", before);
        EXPECT_TRUE(app::StoreProgramPath()) << before;
        EXPECT_EQ(Stored(kProductKey, "Path"), ProgramPath()) << before;
        ASSERT_TRUE(app::LoadGlobalsFromRegistry());
        EXPECT_EQ(Stored(kProductKey, "Path"), ProgramPath()) << before;
    }
    EXPECT_EQ(Stored(kProductKey, "FreeBuffer"), "2000000");
}

TEST_F(SettingsTest, SelectedTemplateZeroLoadsAsOneAndIsRewritten)
{
    ASSERT_TRUE(app::CreateRegKeys());
    Store(kProductKey, "SelectedTemplate", "0");
    app::SelectedTemplate = 4;
    ASSERT_TRUE(app::LoadGlobalsFromRegistry());
    EXPECT_EQ(app::SelectedTemplate, 1);
    EXPECT_EQ(Stored(kProductKey, "SelectedTemplate"), "1");
}

// Loading stops at the value that cannot be read: what came before it is loaded, what comes after keeps its old
// value and is not created.
TEST_F(SettingsTest, UpdateScreenHoldingLettersIsReportedAndStopsTheLoading)
{
    ASSERT_TRUE(app::CreateRegKeys());
    Store(kProductKey, "Toolbar", "0");
    Store(kProductKey, "AutoShred", "1");
    Store(kProductKey, "UpdateScreen", "fast");
    app::UpdateScreen = 33;
    app::ShowMsg[1] = 7;
    app::SelectedTemplate = 9;

    EXPECT_FALSE(app::LoadGlobalsFromRegistry());
    const auto& boxes = platform::MessageBoxHistory();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Program Error");
    EXPECT_NE(boxes[0].text.find("Module:  RegistryAPI\n\nRoutine: GetSetRegValue\n"), std::string::npos)
        << boxes[0].text;

    EXPECT_EQ(app::Toolbar, 0);
    EXPECT_EQ(app::AutoShred, 1);
    EXPECT_EQ(app::UpdateScreen, 33);
    EXPECT_EQ(app::ShowMsg[1], 7);
    EXPECT_EQ(app::SelectedTemplate, 9);
    EXPECT_EQ(Stored(kProductKey, "UserTruncate"), "1");
    EXPECT_EQ(Stored(kProductKey, "UpdateScreen"), "fast");
    for (const char* name : {"Password", "ShowMsg1", "SelectedTemplate", "Path"})
        EXPECT_EQ(Stored(kProductKey, name), "<missing>") << name;
}

TEST_F(SettingsTest, OptionsEntryTurnsIntoTheStoredValue)
{
    EXPECT_EQ(app::PasswordValueFromEntry(""), "");
    EXPECT_EQ(app::PasswordValueFromEntry(app::kPasswordPlaceholder), "") << "no password set: nothing to keep";

    const std::string stored = app::PasswordValueFromEntry("New Pass");
    EXPECT_TRUE(login::VerifyPassword(stored, "NEW PASS"));
    app::Password = stored;
    EXPECT_EQ(app::PasswordValueFromEntry(app::kPasswordPlaceholder), stored);
    EXPECT_EQ(app::PasswordValueFromEntry(""), "");
    EXPECT_TRUE(login::VerifyPassword(app::PasswordValueFromEntry("other"), "OTHER"));
}

TEST_F(SettingsTest, PasswordSetLeavesNeitherItNorWhatDeciphersToItInTheHiveFile)
{
    const std::string password = "Correct Horse 42";
    ASSERT_TRUE(app::CreateRegKeys());
    ASSERT_TRUE(app::LoadGlobalsFromRegistry());
    Store(kProductKey, "Password", app::PasswordValueFromEntry(password));
    ASSERT_TRUE(app::LoadGlobalsFromRegistry());
    EXPECT_TRUE(login::VerifyPassword(app::Password, "correct horse 42"));

    std::string bytes = testsupport::ReadFile(mEnvironment.hive());
    if (testsupport::Exists(mEnvironment.hive() + "-wal"))
        bytes += testsupport::ReadFile(mEnvironment.hive() + "-wal");
    ASSERT_FALSE(bytes.empty());
    const login::Crypt cipher = SettingsCipher();
    for (const std::string& needle : {password, login::UpperCasePassword(password), std::string("correct horse 42"),
                                      cipher.Encrypt(password), cipher.Encrypt(login::UpperCasePassword(password))})
        EXPECT_EQ(bytes.find(needle), std::string::npos) << testing::PrintToString(needle);

    HiveReader hive(mEnvironment.hive());
    for (const HiveValue& value : hive.Values()) {
        std::string data = value.data;
        while (!data.empty() && data.back() == '\0')
            data.pop_back();
        EXPECT_NE(login::UpperCasePassword(cipher.Decrypt(data)), login::UpperCasePassword(password)) << value.name;
    }
}

TEST_F(SettingsTest, LegacyCipherTextIsAcceptedAndReplacedAtTheNextSave)
{
    const std::string password = "Old Secret";
    const std::string cipherText = SettingsCipher().Encrypt(password);
    ASSERT_EQ(cipherText.find('\0'), std::string::npos) << "a cipher text that the hive keeps whole";
    ASSERT_TRUE(app::CreateRegKeys());
    Store(kProductKey, "Password", cipherText);

    ASSERT_TRUE(app::LoadGlobalsFromRegistry());
    EXPECT_TRUE(login::IsPasswordVerifier(app::Password));
    EXPECT_TRUE(login::VerifyPassword(app::Password, "OLD SECRET"));
    EXPECT_FALSE(login::VerifyPassword(app::Password, "Old Secre"));
    EXPECT_EQ(Stored(kProductKey, "Password"), cipherText) << "loading writes nothing back";

    // Saving the options with the password box untouched.
    Store(kProductKey, "Password", app::PasswordValueFromEntry(app::kPasswordPlaceholder));
    ASSERT_TRUE(app::LoadGlobalsFromRegistry());
    const std::string stored = Stored(kProductKey, "Password");
    EXPECT_TRUE(login::IsPasswordVerifier(stored));
    EXPECT_TRUE(login::VerifyPassword(stored, "old secret"));
    EXPECT_EQ(app::Password, stored);
}

} // namespace
