#include "app/Shortcuts.h"

#include "platform/FileManagerActions.h"
#include "platform/MessageBox.h"
#include "support/TestSupport.h"

#include <cstdlib>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include <glib.h>
#include <libxml/parser.h>
#include <libxml/xpath.h>
#include <sys/stat.h>
#include <unistd.h>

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

// Caja's script and Thunar's action, which the scripts menu's shortcut brings along. The program is a recorder in a
// folder whose path holds blanks, quotes, a dollar and a percent sign; it writes the arguments it was given, each
// ended by a NUL.
class FileManagerActionsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        platform::MessageBoxClearHistory();
        const char* dirs = std::getenv("XDG_CONFIG_DIRS");
        mSavedDirs = dirs != nullptr ? std::optional<std::string>(dirs) : std::nullopt;
        ::setenv("XDG_CONFIG_DIRS", (mEnv / "system").c_str(), 1);
        for (const std::string& folder :
             {mFolder, mEnv / "config/Thunar", mEnv / "config/caja/scripts", mEnv / "system/Thunar"})
            ASSERT_EQ(g_mkdir_with_parents(folder.c_str(), 0755), 0);
        testsupport::WriteFile(mProgram, "#!/bin/sh\nprintf '%s\\0' \"$@\" > \"$0.args\"\n");
        ::chmod(mProgram.c_str(), 0755);
    }
    void TearDown() override
    {
        if (mSavedDirs)
            ::setenv("XDG_CONFIG_DIRS", mSavedDirs->c_str(), 1);
        else
            ::unsetenv("XDG_CONFIG_DIRS");
    }

    bool SendTo(bool ticked)
    {
        platform::MessageBoxClearHistory();
        return app::UpdateShortcut("Tarnwick", mProgram, false, false, false, false, ticked, false);
    }

    // The commands of the file's actions whose unique-id is ours; empty when the file is not there or not XML.
    std::vector<std::string> OurCommands(const std::string& file) const
    {
        std::vector<std::string> commands;
        xmlDoc* document = xmlReadFile(file.c_str(), nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR);
        if (document == nullptr)
            return commands;
        xmlXPathContext* context = xmlXPathNewContext(document);
        xmlXPathObject* found = xmlXPathEvalExpression(
            reinterpret_cast<const xmlChar*>("/actions/action[unique-id='tarnwick-shred']/command"), context);
        for (int i = 0; found != nullptr && found->nodesetval != nullptr && i < found->nodesetval->nodeNr; ++i) {
            xmlChar* text = xmlNodeGetContent(found->nodesetval->nodeTab[i]);
            commands.emplace_back(reinterpret_cast<const char*>(text));
            xmlFree(text);
        }
        xmlXPathFreeObject(found);
        xmlXPathFreeContext(context);
        xmlFreeDoc(document);
        return commands;
    }

    // Runs the command as Thunar does: %F becomes the paths, each quoted as the shell quotes, "%%" a percent sign;
    // the line is split into words as the shell splits it, and the program runs in the shown folder. The arguments
    // the program was given.
    std::vector<std::string> RunAsThunar(const std::string& command, const std::vector<std::string>& paths) const
    {
        std::string line;
        for (size_t i = 0; i < command.size(); ++i) {
            if (command[i] != '%' || i + 1 == command.size()) {
                line += command[i];
                continue;
            }
            const char code = command[++i];
            if (code == '%') {
                line += '%';
            } else if (code == 'F') {
                for (size_t p = 0; p < paths.size(); ++p) {
                    gchar* quoted = g_shell_quote(paths[p].c_str());
                    line += (p > 0 ? " " : "") + std::string(quoted);
                    g_free(quoted);
                }
            }
        }
        gchar** argv = nullptr;
        EXPECT_TRUE(g_shell_parse_argv(line.c_str(), nullptr, &argv, nullptr)) << line;
        gint status = -1;
        EXPECT_TRUE(g_spawn_sync(mFolder.c_str(), argv, nullptr, G_SPAWN_DEFAULT, nullptr, nullptr, nullptr, nullptr,
                                 &status, nullptr));
        g_strfreev(argv);
        EXPECT_EQ(status, 0);
        const std::string recorded = testsupport::ReadFile(mProgram + ".args");
        std::vector<std::string> arguments;
        for (size_t at = 0; at < recorded.size();) {
            const size_t end = recorded.find('\0', at);
            arguments.push_back(recorded.substr(at, end - at));
            at = end + 1;
        }
        return arguments;
    }

    IsolatedEnvironment mEnv;
    std::string mFolder = mEnv / "pro gram 'single' \"double\" $HOME 100%";
    std::string mProgram = mFolder + "/ravelin";
    std::string mActions = mEnv / "config/Thunar/uca.xml";
    std::string mCaja = mEnv / "config/caja/scripts/Tarnwick";
    std::optional<std::string> mSavedDirs;
};

// A file of the user's own: a comment, an action with a translated name, and an action of ours from before.
const char* const kUsersActions = R"(<?xml version="1.0" encoding="UTF-8"?>
<!-- mine -->
<actions>
<action>
	<icon>utilities-terminal</icon>
	<name>Open Terminal Here</name>
	<name xml:lang="de">Terminal hier &#246;ffnen</name>
	<unique-id>1234567890-1</unique-id>
	<command>exo-open --working-directory %f --launch TerminalEmulator</command>
	<patterns>*</patterns>
	<directories/>
</action>
<action>
	<name>Shred with Tarnwick</name>
	<unique-id>tarnwick-shred</unique-id>
	<command>/old/ravelin %F</command>
</action>
</actions>
)";

TEST_F(FileManagerActionsTest, TickingMergesOneActionAndTheChosenPathsArriveAsTheyAre)
{
    testsupport::WriteFile(mActions, kUsersActions);
    ASSERT_TRUE(SendTo(true));
    ASSERT_TRUE(SendTo(true)); // a second save replaces ours again
    EXPECT_TRUE(platform::MessageBoxHistory().empty());

    char target[4096] = {};
    ASSERT_GT(::readlink(mCaja.c_str(), target, sizeof target - 1), 0);
    EXPECT_EQ(std::string(target), mProgram);

    const std::string text = testsupport::ReadFile(mActions);
    EXPECT_NE(text.find("<!-- mine -->"), std::string::npos);
    EXPECT_NE(text.find("<unique-id>1234567890-1</unique-id>"), std::string::npos);
    EXPECT_NE(text.find("exo-open --working-directory %f --launch TerminalEmulator"), std::string::npos);
    EXPECT_NE(text.find("<name xml:lang=\"de\">Terminal hier "), std::string::npos) << text;
    EXPECT_NE(text.find("<name xml:lang=\"de\">Mit Tarnwick vernichten</name>"), std::string::npos) << text;
    EXPECT_EQ(text.find("/old/ravelin"), std::string::npos);

    const std::vector<std::string> commands = OurCommands(mActions);
    ASSERT_EQ(commands.size(), 1u) << text;
    // Files in the folder Thunar shows, named like the pieces a path split at a blank would give.
    const std::vector<std::string> paths = {mFolder + "/one two", mFolder + "/it's \"quoted\" 100%",
                                            mFolder + "/$HOME `x` \\n", mFolder + "/-n"};
    EXPECT_EQ(RunAsThunar(commands[0], paths), paths);
}

TEST_F(FileManagerActionsTest, UntickingRemovesOnlyOurs)
{
    testsupport::WriteFile(mActions, kUsersActions);
    testsupport::WriteFile(mEnv / "config/caja/scripts/Other", "#!/bin/sh\n");
    ASSERT_TRUE(SendTo(true));
    ASSERT_TRUE(SendTo(false));
    EXPECT_TRUE(platform::MessageBoxHistory().empty());
    EXPECT_FALSE(Exists(mCaja));
    EXPECT_TRUE(Exists(mEnv / "config/caja/scripts/Other"));
    EXPECT_TRUE(OurCommands(mActions).empty());
    const std::string text = testsupport::ReadFile(mActions);
    EXPECT_NE(text.find("<unique-id>1234567890-1</unique-id>"), std::string::npos) << text;
    EXPECT_NE(text.find("<!-- mine -->"), std::string::npos);

    // A file without an action of ours is not written at all.
    struct stat before = {};
    ASSERT_EQ(::stat(mActions.c_str(), &before), 0);
    ASSERT_TRUE(SendTo(false));
    struct stat after = {};
    ASSERT_EQ(::stat(mActions.c_str(), &after), 0);
    EXPECT_EQ(before.st_ino, after.st_ino);
}

TEST_F(FileManagerActionsTest, WithoutAFileOfTheUsersTheSystemsActionsAreKept)
{
    testsupport::WriteFile(mEnv / "system/Thunar/uca.xml",
                           "<?xml version=\"1.0\"?>\n<actions><action><name>Search</name>"
                           "<unique-id>system-1</unique-id><command>catfish %f</command></action></actions>\n");
    ASSERT_TRUE(SendTo(true));
    const std::string text = testsupport::ReadFile(mActions);
    EXPECT_NE(text.find("<unique-id>system-1</unique-id>"), std::string::npos) << text;
    EXPECT_EQ(OurCommands(mActions).size(), 1u);
    EXPECT_NE(testsupport::ReadFile(mEnv / "system/Thunar/uca.xml").find("catfish"), std::string::npos);
    EXPECT_EQ(testsupport::ReadFile(mEnv / "system/Thunar/uca.xml").find("tarnwick"), std::string::npos);
}

TEST_F(FileManagerActionsTest, AFileThatIsNotTheirActionsIsLeftAlone)
{
    const std::string outside = mEnv / "dotfiles-uca.xml";
    testsupport::WriteFile(outside, kUsersActions);
    const std::pair<const char*, std::string> cases[] = {
        {"not well-formed", "<actions><action><name>Mine</action>"},
        {"another root", "<?xml version=\"1.0\"?><menu/>"},
        {"a link", ""},
    };
    for (const auto& [what, contents] : cases) {
        ::unlink(mActions.c_str());
        if (std::string(what) == "a link") {
            ASSERT_EQ(::symlink(outside.c_str(), mActions.c_str()), 0);
        } else {
            testsupport::WriteFile(mActions, contents);
        }
        ASSERT_TRUE(SendTo(true));
        ASSERT_EQ(platform::MessageBoxHistory().size(), 1u) << what;
        EXPECT_EQ(platform::MessageBoxHistory()[0].text, "Couldn't Create 'SendTo' Shortcut\n") << what;
        EXPECT_TRUE(Exists(mEnv / "data/nautilus/scripts/Tarnwick")) << what; // the other parts are still made
        EXPECT_TRUE(Exists(mCaja)) << what;
        if (std::string(what) == "a link") {
            // The file it names holds an action of ours, which cannot be taken out without writing through it.
            ASSERT_TRUE(SendTo(false));
            ASSERT_EQ(platform::MessageBoxHistory().size(), 1u);
            EXPECT_EQ(platform::MessageBoxHistory()[0].text, "Couldn't Remove 'SendTo' Shortcut\n");
            struct stat st = {};
            ASSERT_EQ(::lstat(mActions.c_str(), &st), 0);
            EXPECT_TRUE(S_ISLNK(st.st_mode));
        } else {
            EXPECT_EQ(testsupport::ReadFile(mActions), contents) << what;
        }
        EXPECT_EQ(testsupport::ReadFile(outside), kUsersActions) << what;
    }
}

// Thunar itself, started once on a display of its own with the settings the choice wrote, lists the action.
TEST_F(FileManagerActionsTest, ThunarListsTheAction)
{
    testsupport::WriteFile(mActions, kUsersActions);
    ASSERT_TRUE(SendTo(true));
    // Thunar reads the settings of this test's environment (XDG_CONFIG_HOME).
    const int status = testsupport::System("'" TARNWICK_DIST_TESTS_DIR "/file-manager-lists-the-action' thunar '" +
                                           (mEnv / "home") + "'");
    if (status == 77)
        GTEST_SKIP() << "Thunar or the tools to run it without a desktop are not installed";
    EXPECT_EQ(status, 0);
}

} // namespace
