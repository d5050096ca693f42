#include "app/SavedOptions.h"

#include "app/PasswordVerifier.h"
#include "app/Settings.h"
#include "common/RegistryAPI.h"
#include "platform/MessageBox.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

using testsupport::Exists;

std::string Stored(const std::string& name, const std::string& key = app::kProductKey)
{
    app::RegValue value;
    return app::QueryValue(app::HKEY_LOCAL_MACHINE, key, name, value) ? app::RegValueText(value) : "(missing)";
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

    const std::pair<std::string, std::string> expected[] = {
        {"ShredLevel", "0"},
        {"StartUpMode", "1"},
        {"UpdateScreen", "60"},
        {"AutoShred", "1"},
        {"ShowDeletePrompt", "0"},
        {"ShowFinishedPrompt", "1"},
        {"VerifyLastPass", "1"},
        {"TrimFreeSpace", "0"},
        {"ShredTraces", "0"},
        {"AutoShredRecycleBin", "1"},
        {"AutoShredUserDefined", "0"},
        {"AutoShredFreeDiskSpace", "0"},
        {"AutoShredFreeDiskSpaceDrives", "CE"},
        {"SelectedTemplate", "1"},
    };
    for (const auto& [name, value] : expected)
        EXPECT_EQ(Stored(name), value) << name;
    EXPECT_EQ(app::UpdateScreen, 60);
    EXPECT_EQ(app::AutoShred, 1);
    EXPECT_EQ(app::ShowDeletePrompt, 0);
    EXPECT_EQ(app::VerifyLastPass, 1);
    EXPECT_EQ(app::TrimFreeSpace, 0);
    EXPECT_EQ(app::ShredTraces, 0);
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
