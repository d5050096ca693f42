#include "app/SavedOptions.h"

#include "app/PasswordVerifier.h"
#include "app/Settings.h"
#include "common/RegistryAPI.h"
#include "platform/MessageBox.h"
#include "platform/Registry.h"
#include "platform/Win32.h"
#include "support/SavedOptions.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

using testsupport::Exists;

using testsupport::StoredValue;

std::string Stored(const std::string& name, const std::string& key = app::kProductKey)
{
    return StoredValue(name, key);
}

void Store(const std::string& key, const std::string& name, const std::string& text)
{
    app::SetKeyValue(app::HKEY_LOCAL_MACHINE, key, name, text, app::REG_SZ);
}

class SavedOptionsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(app::CreateRegKeys());
        app::Password.clear();
        platform::MessageBoxClearHistory();
        mChoices.updateScreen = "25";
        mChoices.selectedTemplate = 1;
        mChoices.program = mEnv / "ravelin";
        testsupport::WriteFile(mChoices.program, "#!/bin/sh\n");
    }

    testsupport::IsolatedEnvironment mEnv;
    app::OptionChoices mChoices;
};

// Every choice goes under its name, the fixed ones too, and the settings are loaded from them at once.
TEST_F(SavedOptionsTest, ChoicesAreStoredAndTheSettingsLoadedFromThem)
{
    Store(app::kProductKey, "ShredLevel", "1");
    mChoices.updateScreen = "60";
    mChoices.autoShred = true;
    mChoices.showFinishedPrompt = true;
    mChoices.verifyLastPass = true;
    mChoices.recycleBin = true;
    mChoices.freeDiskSpaceDrives = "CE";

    ASSERT_TRUE(app::SaveOptions(mChoices));

    for (const std::string& difference : testsupport::DifferencesFromTheChoicesSaved("CE"))
        ADD_FAILURE() << difference;
}

// A new password is stored only as its verifier; the placeholder keeps it; the empty entry removes it.
TEST_F(SavedOptionsTest, PasswordIsStoredAsItsVerifierOnly)
{
    mChoices.passwordEntry = "Tr0ub4dor";
    ASSERT_TRUE(app::SaveOptions(mChoices));
    const std::string verifier = Stored("Password");
    EXPECT_TRUE(login::VerifyPassword(verifier, "Tr0ub4dor"));
    EXPECT_EQ(verifier.find("Tr0ub4dor"), std::string::npos);

    mChoices.passwordEntry = app::kPasswordPlaceholder;
    ASSERT_TRUE(app::SaveOptions(mChoices));
    EXPECT_EQ(Stored("Password"), verifier);

    mChoices.passwordEntry.clear();
    ASSERT_TRUE(app::SaveOptions(mChoices));
    EXPECT_EQ(Stored("Password"), "");
    EXPECT_EQ(app::Password, "");
}

// The folder list is written anew, whole: names left over from a longer list go, and an empty list keeps its count.
TEST_F(SavedOptionsTest, TheFolderKeyIsRewrittenWhole)
{
    app::CreateNewKey(app::HKEY_LOCAL_MACHINE, app::kUserFoldersKey);
    Store(app::kUserFoldersKey, "", "3");
    for (const char* name : {"1", "2", "3", "7"})
        Store(app::kUserFoldersKey, name, std::string("/old/") + name);

    mChoices.userFolders = {"/old/2", "/old/3"};
    ASSERT_TRUE(app::SaveOptions(mChoices));
    EXPECT_EQ(Stored("", app::kUserFoldersKey), "2");
    EXPECT_EQ(Stored("1", app::kUserFoldersKey), "/old/2");
    EXPECT_EQ(Stored("2", app::kUserFoldersKey), "/old/3");
    EXPECT_EQ(Stored("3", app::kUserFoldersKey), "(missing)");
    EXPECT_EQ(Stored("7", app::kUserFoldersKey), "(missing)");

    mChoices.userFolders.clear();
    ASSERT_TRUE(app::SaveOptions(mChoices));
    EXPECT_EQ(Stored("", app::kUserFoldersKey), "0");
    EXPECT_EQ(Stored("1", app::kUserFoldersKey), "(missing)");
}

// A write that fails half-way, among the product's values or among the folders, leaves every value as it was: the
// folder list is never lost, and no choice is half saved.
TEST_F(SavedOptionsTest, AWriteThatFailsHalfWayLeavesTheHiveAsItWas)
{
    const std::pair<std::string, std::string> failing[] = {
        {app::kProductKey, "VerifyLastPass"},
        {app::kUserFoldersKey, "2"},
    };
    for (const auto& [failingKey, failingName] : failing) {
        SCOPED_TRACE(failingKey + " " + failingName);
        mChoices.verifyLastPass = false;
        mChoices.userFolders = {"/srv/one", "/srv/two", "/srv/three"};
        ASSERT_TRUE(app::SaveOptions(mChoices));

        size_t writes = 0;
        platform::SetValueWriteHook(
            [&, key = failingKey, name = failingName](const std::string& path, const std::string& value) -> long {
                ++writes;
                return path == "HKEY_LOCAL_MACHINE\\" + key && value == name ? platform::ERROR_ACCESS_DENIED : 0;
            });
        mChoices.showDeletePrompt = true;
        mChoices.verifyLastPass = true;
        mChoices.userFolders = {"/srv/new", "/srv/newer"};
        const bool saved = app::SaveOptions(mChoices);
        platform::SetValueWriteHook({});

        EXPECT_FALSE(saved);
        EXPECT_GT(writes, 2u); // it failed in the middle, not at the first write
        EXPECT_EQ(Stored("ShowDeletePrompt"), "0");
        EXPECT_EQ(Stored("VerifyLastPass"), "0");
        EXPECT_EQ(Stored("", app::kUserFoldersKey), "3");
        EXPECT_EQ(Stored("1", app::kUserFoldersKey), "/srv/one");
        EXPECT_EQ(Stored("3", app::kUserFoldersKey), "/srv/three");
        mChoices.showDeletePrompt = false;
    }
}

// The shortcuts follow the choices and start the program named.
TEST_F(SavedOptionsTest, ShortcutsFollowTheChoices)
{
    mChoices.desktopShortcut = true;
    ASSERT_TRUE(app::SaveOptions(mChoices));
    EXPECT_TRUE(Exists(mEnv / "home/Desktop/Tarnwick.desktop"));
    EXPECT_NE(
        testsupport::ReadFile(mEnv / "home/Desktop/Tarnwick.desktop").find("\nExec=" + mChoices.program + " %F\n"),
        std::string::npos);
    EXPECT_FALSE(Exists(mEnv / "config/autostart/Tarnwick.desktop"));

    mChoices.desktopShortcut = false;
    mChoices.startupShortcut = true;
    ASSERT_TRUE(app::SaveOptions(mChoices));
    EXPECT_FALSE(Exists(mEnv / "home/Desktop/Tarnwick.desktop"));
    EXPECT_TRUE(Exists(mEnv / "config/autostart/Tarnwick.desktop"));
    EXPECT_TRUE(platform::MessageBoxHistory().empty());
}

// An update-screen entry that is not a number stores nothing after it and is told as an error.
TEST_F(SavedOptionsTest, AnEntryThatIsNotANumberThrows)
{
    mChoices.updateScreen = "many";
    mChoices.userFolders = {"/srv/one"};
    EXPECT_ANY_THROW(app::SaveOptions(mChoices));
    EXPECT_EQ(Stored("Password"), "(missing)");
    EXPECT_EQ(Stored("", app::kUserFoldersKey), "(missing)");
}

} // namespace
