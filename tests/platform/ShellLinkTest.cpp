/*
 * Drives the shortcut functions inside isolated environments and judges them by the files they
 * leave on disk. A table pairs Windows-style folder strings with a place and a file, and one loop
 * takes its rows through create, inspect, replace and remove. The remaining tests cover refused
 * folders and names, the quoting of the Exec key, the desktop folder as user-dirs.dirs gives it,
 * and things already standing where a shortcut should go. Tests that touch files build their
 * environment first, because the expected paths are below its root.
 */
#include "platform/ShellLink.h"

#include "support/TestSupport.h"

#include <tuple>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using platform::ShellPlace;
using testsupport::Exists;
using testsupport::IsolatedEnvironment;
using testsupport::ReadFile;
using testsupport::WriteFile;

// Two spellings of one folder, the place both must resolve to, and what a shortcut there becomes
// on disk.
struct PlaceCase
{
    // Counted from the programs menu: two levels up is the profile folder, so "..\..\Desktop" is
    // the profile's Desktop.
    const char* linkFolder;
    // The same folder counted from the profile folder, with no steps upward.
    const char* profileFolder;
    ShellPlace place;
    const char* file; // under the isolated root
    mode_t mode;      // 0: the link of the scripts menu
};

// SendTo is the one row that expects a symbolic link, under the bare name with no ".desktop".
// Among the entries only the desktop's is executable, and only the programs menu puts its entry in
// a subfolder of its own.
const PlaceCase kPlaces[] = {
    {"..\\..\\Application Data\\Microsoft\\Internet Explorer\\Quick Launch",
     "Application Data\\Microsoft\\Internet Explorer\\Quick Launch", ShellPlace::QuickLaunch,
     "data/tarnwick/quicklaunch/Tarnwick.desktop", 0644},
    {"..\\..\\Desktop", "Desktop", ShellPlace::Desktop, "home/Desktop/Tarnwick.desktop", 0755},
    {"", "Start Menu\\Programs", ShellPlace::ProgramsMenu, "data/applications/Tarnwick/Tarnwick.desktop", 0644},
    {"\\Startup", "Start Menu\\Programs\\Startup", ShellPlace::Startup, "config/autostart/Tarnwick.desktop", 0644},
    {"..\\..\\Start Menu", "Start Menu", ShellPlace::StartMenu, "data/applications/Tarnwick.desktop", 0644},
    {"..\\..\\SendTo", "SendTo", ShellPlace::SendTo, "data/nautilus/scripts/Tarnwick", 0},
};

// The program the shortcuts start: a script that writes its arguments, one a line, beside itself.
std::string MakeProgram(const std::string& path)
{
    // The record appears whole: whoever sees it sees every argument.
    WriteFile(path, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.part\" && mv \"$0.part\" "
                    "\"$0.ran\"\n");
    ::chmod(path.c_str(), 0755);
    return path;
}

// The shell's lookup answers through its exit status. The name goes into the command as it is, so
// pass a plain tool name.
bool HaveTool(const std::string& tool)
{
    return testsupport::System("command -v " + tool + " >/dev/null 2>&1") == 0;
}

TEST(ShellLinkTest, EachPlaceMakesAndRemovesItsOwnFile)
{
    IsolatedEnvironment env;
    const std::string program = MakeProgram(env / "ravelin");
    for (const PlaceCase& c : kPlaces) {
        // The rows share these assertions, so the trace tells which one failed.
        SCOPED_TRACE(c.file);
        EXPECT_EQ(platform::ShellPlaceOfLinkFolder(c.linkFolder), c.place);
        EXPECT_EQ(platform::ShellPlaceOfProfileFolder(c.profileFolder), c.place);
        const std::string file = env / c.file;
        EXPECT_EQ(platform::ShellLinkFile(c.place, "Tarnwick"), file);
        EXPECT_FALSE(platform::ShellLinkExists(c.place, "Tarnwick"));

        ASSERT_TRUE(platform::fCreateShellLink(c.linkFolder, "Tarnwick", program, ""));
        EXPECT_TRUE(platform::ShellLinkExists(c.place, "Tarnwick"));
        // lstat, because stat would follow the SendTo link and report the program's regular file
        // instead.
        struct stat st = {};
        ASSERT_EQ(::lstat(file.c_str(), &st), 0);
        if (c.mode == 0) {
            ASSERT_TRUE(S_ISLNK(st.st_mode));
            // readlink adds no terminator: the zeroed buffer and the byte held back from its size
            // provide one.
            char target[4096] = {};
            ASSERT_GT(::readlink(file.c_str(), target, sizeof target - 1), 0);
            EXPECT_EQ(std::string(target), program);
        } else {
            ASSERT_TRUE(S_ISREG(st.st_mode));
            // The mask drops the file type and keeps the permission bits, so 0755 and 0644 must
            // match exactly.
            EXPECT_EQ(st.st_mode & 07777, c.mode);
            const std::string entry = ReadFile(file);
            // The newline in front ties the key to the start of a line, so GenericName= could not
            // pass for it.
            EXPECT_NE(entry.find("\nName=Tarnwick\n"), std::string::npos);
            // An autostart entry is given no files, so its line must end right after the program;
            // the others end with the %F field code, which stands for a list of files.
            EXPECT_NE(entry.find("\nExec=" + program + (c.place == ShellPlace::Startup ? "\n" : " %F\n")),
                      std::string::npos)
                << entry;
            EXPECT_EQ(testsupport::System("desktop-file-validate '" + file + "'"), 0) << entry;
        }

        // A second save replaces the shortcut; removing it twice is no failure.
        EXPECT_TRUE(platform::fCreateShellLink(c.linkFolder, "Tarnwick", program, ""));
        EXPECT_TRUE(platform::fRemoveShellLink(c.linkFolder, "Tarnwick"));
        EXPECT_FALSE(Exists(file));
        EXPECT_TRUE(platform::fRemoveShellLink(c.linkFolder, "Tarnwick"));
    }
    // The product's own menu folder goes with its last shortcut; the menu itself stays.
    EXPECT_FALSE(Exists(env / "data/applications/Tarnwick"));
    EXPECT_TRUE(Exists(env / "data/applications"));
}

TEST(ShellLinkTest, UnknownFoldersAndNamesThatAreNoFileNamesAreRefused)
{
    IsolatedEnvironment env;
    const std::string program = MakeProgram(env / "ravelin");
    // An unknown folder gives an empty result, not some default place.
    EXPECT_FALSE(platform::ShellPlaceOfLinkFolder("..\\..\\Favorites"));
    EXPECT_FALSE(platform::ShellPlaceOfProfileFolder("Start Menu\\Programs\\Accessories"));
    // "a/b" would reach into a subfolder. Where the name is used without a suffix, as in SendTo,
    // "." and ".." would be folders themselves. Removing refuses the same names as creating.
    for (const std::string name : {"", ".", "..", "a/b"}) {
        EXPECT_FALSE(platform::fCreateShellLink("..\\..\\Desktop", name, program, "")) << name;
        EXPECT_FALSE(platform::fRemoveShellLink("..\\..\\Desktop", name)) << name;
    }
    EXPECT_FALSE(platform::fCreateShellLink("..\\..\\Favorites", "Tarnwick", program, ""));
    // A link cannot carry arguments.
    EXPECT_FALSE(platform::fCreateShellLink("..\\..\\SendTo", "Tarnwick", program, "-x"));
}

TEST(ShellLinkTest, AProgramPathWithAwkwardCharactersStillStarts)
{
    if (!HaveTool("gio"))
        GTEST_SKIP() << "gio is not installed: nothing here reads desktop entries as the desktop does";
    IsolatedEnvironment env;
    // These characters are special to the shell, to Exec quoting or to both. Only the program
    // lives here: the entry is under data/applications, so the single quotes in the commands below
    // still hold.
    const std::string folder = env / "My \"Shred\" $HOME `x` back\\slash it's";
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    const std::string program = MakeProgram(folder + "/ravelin");
    // A lone % starts a field code in Exec, so "%two" arrives intact only if the percent sign was
    // doubled in the entry.
    ASSERT_TRUE(platform::fCreateShellLink("..\\..\\Start Menu", "Tarnwick", program, "--one %two"));
    const std::string entry = env / "data/applications/Tarnwick.desktop";
    EXPECT_EQ(testsupport::System("desktop-file-validate '" + entry + "'"), 0) << ReadFile(entry);

    ASSERT_EQ(testsupport::System("gio launch '" + entry + "' >/dev/null 2>&1"), 0) << ReadFile(entry);
    // The launch can return before the script has finished. This waits at most 1500 times 20 ms,
    // 30 seconds, for the record to be renamed into place.
    for (int i = 0; i < 1500 && !Exists(program + ".ran"); ++i)
        ::usleep(20000);
    // No files were passed to the launch, so %F adds nothing and the record holds just the two
    // arguments.
    EXPECT_EQ(ReadFile(program + ".ran"), "--one\n%two\n") << ReadFile(entry);
}

// Two layers add up: the one backslash in a\b becomes two by quoting, then four as each is escaped
// in the value; $ gains one backslash, then two. A percent sign is doubled without needing quotes.
// Arguments are split into words, so "-a  b" comes out with a single space.
TEST(ShellLinkTest, ExecWordsAreQuotedOnlyWhereNeeded)
{
    // The raw key values as they stand in the file: the quoting of the launcher, then the escaping of a value.
    const std::vector<std::tuple<std::string, std::string, std::string>> cases = {
        {"/usr/lib/tarnwick/ravelin", "", "/usr/lib/tarnwick/ravelin %F"},
        {"/opt/My Apps/ravelin", "", "\"/opt/My Apps/ravelin\" %F"},
        {"/opt/100%/ravelin", "", "/opt/100%%/ravelin %F"},
        {"/opt/a\\b/ravelin", "", "\"/opt/a\\\\\\\\b/ravelin\" %F"},
        {"/opt/$x/ravelin", "-a  b", "\"/opt/\\\\$x/ravelin\" -a b %F"},
    };
    for (const auto& [program, arguments, exec] : cases)
        EXPECT_EQ(platform::DesktopEntryExec(program, arguments, "%F"), exec) << program;
}

TEST(ShellLinkTest, DesktopFolderComesFromUserDirsWithItsQuotingUndone)
{
    IsolatedEnvironment env;
    const std::string home = env / "home";
    EXPECT_EQ(platform::DesktopFolder(), home + "/Desktop"); // no user-dirs.dirs
    // A value counts when it is absolute or starts with $HOME as a whole name: $HOMEX, a relative
    // path and an unclosed quote all fall back to home/Desktop. A trailing slash is dropped, and
    // the later of two settings wins.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n", home + "/Schreibtisch"},
        {"# comment\nXDG_DOWNLOAD_DIR=\"$HOME/dl\"\n  XDG_DESKTOP_DIR = \"$HOME/My Desk\"\n", home + "/My Desk"},
        {"XDG_DESKTOP_DIR=\"$HOME/a \\\"b\\\" \\$c \\\\d\"\n", home + "/a \"b\" $c \\d"},
        {"XDG_DESKTOP_DIR=\"/srv/desk/\"\n", "/srv/desk"},
        {"XDG_DESKTOP_DIR=\"$HOME\"\n", home},
        {"XDG_DESKTOP_DIR=\"relative/desk\"\n", home + "/Desktop"},
        {"XDG_DESKTOP_DIR=\"$HOMEX/desk\"\n", home + "/Desktop"},
        {"XDG_DESKTOP_DIR=\"$HOME/unclosed\n", home + "/Desktop"},
        {"XDG_DESKTOP_DIR=\"$HOME/first\"\nXDG_DESKTOP_DIR=\"$HOME/second\"\n", home + "/second"},
    };
    for (const auto& [contents, expected] : cases) {
        // The same file is rewritten for each row, so an answer remembered from the row before
        // would fail here.
        WriteFile(env / "config/user-dirs.dirs", contents);
        EXPECT_EQ(platform::DesktopFolder(), expected) << contents;
    }

    WriteFile(env / "config/user-dirs.dirs", "XDG_DESKTOP_DIR=\"$HOME/Bureau\"\n");
    // The test does not make Bureau itself, so creating the shortcut has to make the folder as
    // well.
    ASSERT_TRUE(platform::fCreateShellLink("..\\..\\Desktop", "Tarnwick", MakeProgram(env / "ravelin"), ""));
    EXPECT_TRUE(Exists(home + "/Bureau/Tarnwick.desktop"));
}

TEST(ShellLinkTest, WhatStandsInTheShortcutsPlaceIsNeverFollowed)
{
    IsolatedEnvironment env;
    const std::string program = MakeProgram(env / "ravelin");
    const std::string victim = env / "precious.txt";
    WriteFile(victim, "keep me");
    // Made by hand, since the link must be in place before fCreateShellLink first runs.
    ASSERT_EQ(::mkdir((env / "home/Desktop").c_str(), 0755), 0);
    const std::string desktopFile = env / "home/Desktop/Tarnwick.desktop";

    // A link in the shortcut's place is replaced as itself, and removed as itself.
    ASSERT_EQ(::symlink(victim.c_str(), desktopFile.c_str()), 0);
    ASSERT_TRUE(platform::fCreateShellLink("..\\..\\Desktop", "Tarnwick", program, ""));
    EXPECT_EQ(ReadFile(victim), "keep me");
    ::unlink(desktopFile.c_str());
    // The entry just created had to be unlinked first: symlink fails on a name that is taken.
    ASSERT_EQ(::symlink(victim.c_str(), desktopFile.c_str()), 0);
    // On the desktop a link is not a shortcut, even though its target exists; only SendTo uses
    // links.
    EXPECT_FALSE(platform::ShellLinkExists(ShellPlace::Desktop, "Tarnwick"));
    EXPECT_TRUE(platform::fRemoveShellLink("..\\..\\Desktop", "Tarnwick"));
    EXPECT_FALSE(Exists(desktopFile));
    EXPECT_EQ(ReadFile(victim), "keep me");

    // A folder of that name is neither replaced nor removed: both fail and the folder keeps what it holds.
    ASSERT_EQ(::mkdir(desktopFile.c_str(), 0755), 0);
    // Something inside makes any loss of the folder's contents visible.
    WriteFile(desktopFile + "/inside", "x");
    EXPECT_FALSE(platform::fCreateShellLink("..\\..\\Desktop", "Tarnwick", program, ""));
    EXPECT_FALSE(platform::fRemoveShellLink("..\\..\\Desktop", "Tarnwick"));
    EXPECT_EQ(ReadFile(desktopFile + "/inside"), "x");
}

TEST(ShellLinkTest, AFolderThatCannotBeMadeFailsTheShortcut)
{
    IsolatedEnvironment env;
    const std::string program = MakeProgram(env / "ravelin");
    // A regular file at this name means the scripts folder below it cannot be created.
    WriteFile(env / "data/nautilus", "a file where the folder should be");
    EXPECT_FALSE(platform::fCreateShellLink("..\\..\\SendTo", "Tarnwick", program, ""));
    // A lookup beneath a regular file fails with ENOTDIR, not ENOENT, and that too must count as
    // already gone.
    EXPECT_TRUE(platform::fRemoveShellLink("..\\..\\SendTo", "Tarnwick")); // nothing there to remove
    EXPECT_EQ(ReadFile(env / "data/nautilus"), "a file where the folder should be");
}

} // namespace
