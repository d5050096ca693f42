#include "app/Shortcuts.h"

#include "platform/MessageBox.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using testsupport::Exists;
using testsupport::IsolatedEnvironment;

// The six shortcut files of the isolated environment, in the order UpdateShortcut handles the places.
const char* const kFiles[] = {
    "data/tarnwick/quicklaunch/Tarnwick.desktop",  "home/Desktop/Tarnwick.desktop",
    "data/applications/Tarnwick/Tarnwick.desktop", "config/autostart/Tarnwick.desktop",
    "data/applications/Tarnwick.desktop",          "data/nautilus/scripts/Tarnwick",
};

class ShortcutsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        platform::MessageBoxClearHistory();
        testsupport::WriteFile(mProgram, "#!/bin/sh\n");
        ::chmod(mProgram.c_str(), 0755);
    }

    IsolatedEnvironment mEnv;
    std::string mProgram = mEnv / "ravelin";
};

TEST_F(ShortcutsTest, OnlyTheTickedPlaceKeepsAShortcut)
{
    ASSERT_TRUE(app::UpdateShortcut("Tarnwick", mProgram, true, true, true, true, true, true));
    for (const char* file : kFiles)
        EXPECT_TRUE(Exists(mEnv / file)) << file;
    EXPECT_TRUE(app::ShortcutExists(app::kSendToFolder, "Tarnwick"));

    ASSERT_TRUE(app::UpdateShortcut("Tarnwick", mProgram, true, false, false, false, false, false));
    for (const char* file : kFiles)
        EXPECT_EQ(Exists(mEnv / file), std::string(file) == "home/Desktop/Tarnwick.desktop") << file;
    const std::pair<std::string, bool> looks[] = {
        {app::kStartupFolder, false},   {app::kDesktopFolder, true},
        {app::kStartMenuFolder, false}, {app::kProgramsMenuFolder, false},
        {app::kSendToFolder, false},    {app::kQuickLaunchFolder, false},
        {"Favorites", false},
    };
    for (const auto& [folder, exists] : looks)
        EXPECT_EQ(app::ShortcutExists(folder, "Tarnwick"), exists) << folder;
    EXPECT_TRUE(platform::MessageBoxHistory().empty());
}

TEST_F(ShortcutsTest, PlacesThatFailAreNamedInOneBoxInTheirOrder)
{
    // A folder with something in it stands in each shortcut's place: it can neither be replaced nor removed.
    for (const char* file : kFiles) {
        ASSERT_EQ(testsupport::System("mkdir -p '" + (mEnv / file) + "'"), 0);
        testsupport::WriteFile(mEnv / file + "/keep", "x");
    }
    // Desktop and Start menu ticked, the rest not.
    ASSERT_TRUE(app::UpdateShortcut("Tarnwick", mProgram, true, false, false, true, false, false));
    ASSERT_EQ(platform::MessageBoxHistory().size(), 1u);
    const platform::MessageBoxRecord& box = platform::MessageBoxHistory()[0];
    EXPECT_EQ(box.text, "Couldn't Remove QuickLaunch Shortcut\n"
                        "Couldn't Create Desktop Shortcut\n"
                        "Couldn't Remove Program Menu Shortcut\n"
                        "Couldn't Remove Startup Shortcut\n"
                        "Couldn't Create Start Menu Shortcut\n"
                        "Couldn't Remove 'SendTo' Shortcut\n");
    EXPECT_EQ(box.caption, "Tarnwick");
    EXPECT_EQ(box.style, 16u);
    for (const char* file : kFiles)
        EXPECT_TRUE(Exists(mEnv / file + "/keep")) << file;
}

TEST_F(ShortcutsTest, OnePlaceThatCannotBeWrittenGivesItsLineAlone)
{
    testsupport::WriteFile(mEnv / "config/autostart", "a file where the folder should be");
    ASSERT_TRUE(app::UpdateShortcut("Tarnwick", mProgram, true, true, true, true, true, true));
    ASSERT_EQ(platform::MessageBoxHistory().size(), 1u);
    EXPECT_EQ(platform::MessageBoxHistory()[0].text, "Couldn't Create Startup Shortcut\n");
    EXPECT_TRUE(Exists(mEnv / "home/Desktop/Tarnwick.desktop")); // the other places were still made
    EXPECT_TRUE(Exists(mEnv / "data/nautilus/scripts/Tarnwick"));
}

} // namespace
