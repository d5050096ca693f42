// The real program from outside, as the file manager's "Send To" starts it: ravelin with paths, under the offscreen
// platform, in a hive and a drive table of the test's own, over files on a small filesystem mounted for the test.
// Without a screen nobody can answer a box, so each box the program shows goes to its standard error and is
// answered with its default button: what the test reads there is what a user would have seen.
#include "app/Settings.h"
#include "common/RegistryAPI.h"
#include "support/TestSupport.h"

#include <memory>

#include <gtest/gtest.h>

#include <sys/stat.h>

using testsupport::Exists;

namespace {

// A program that does not end by itself within this many seconds is stopped: a box waiting for a click.
const char* const kTimeLimit = "120";

class EndToEndTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mDrive = std::make_unique<testsupport::MountedFs>(testsupport::MountedFs::Tmpfs(16 << 20));
        if (!mDrive->ok())
            GTEST_SKIP() << mDrive->reason();
        mEnv = std::make_unique<testsupport::IsolatedEnvironment>("C=" + mDrive->path() + ",type=3");
        // A user who has started the program before and switched both prompts off.
        ASSERT_TRUE(app::CreateRegKeys());
        ASSERT_TRUE(app::LoadGlobalsFromRegistry());
        SetPrompts("0");
    }

    void TearDown() override
    {
        mEnv.reset();
        mDrive.reset();
    }

    void SetPrompts(const std::string& on)
    {
        for (const char* name : {"ShowDeletePrompt", "ShowFinishedPrompt"})
            ASSERT_TRUE(app::SetKeyValue(app::HKEY_LOCAL_MACHINE, app::kProductKey, name, on, app::REG_SZ));
    }

    std::string operator/(const std::string& name) const { return *mDrive / name; }

    // ravelin with these arguments, as a file manager starts it (no shell, no terminal input), working in the
    // test's drive.
    testsupport::ProgramResult Ravelin(const std::vector<std::string>& paths,
                                       const std::vector<std::string>& environment = {}) const
    {
        std::vector<std::string> argv = {"/usr/bin/env",   "-C",       mDrive->path(),  "/usr/bin/timeout",
                                         "--kill-after=5", kTimeLimit, TARNWICK_RAVELIN};
        argv.insert(argv.end(), paths.begin(), paths.end());
        std::vector<std::string> variables = {"QT_QPA_PLATFORM=offscreen"};
        variables.insert(variables.end(), environment.begin(), environment.end());
        return testsupport::RunProgram(argv, variables);
    }

    std::unique_ptr<testsupport::MountedFs> mDrive;
    std::unique_ptr<testsupport::IsolatedEnvironment> mEnv;
};

// The boxes the program showed, as its standard error has them: caption, text, a blank line.
bool ShowedBox(const std::string& err, const std::string& caption, const std::string& text)
{
    return err.find(caption + "\n" + text + "\n\n") != std::string::npos;
}

TEST_F(EndToEndTest, ShredsTheGivenPathsShowsNothingAndEnds)
{
    const std::string file = *this / "report.txt";
    const std::string folder = *this / "Project Files";
    testsupport::WriteFile(file, "secret");
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    ASSERT_EQ(::mkdir((folder + "/nested").c_str(), 0700), 0);
    testsupport::WriteFile(folder + "/.hidden", "hidden");
    testsupport::WriteFile(folder + "/nested/deep.txt", std::string(100000, 'x'));
    const std::string kept = *this / "Project";
    testsupport::WriteFile(kept, "not chosen");

    const testsupport::ProgramResult result = Ravelin({file, folder});

    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_FALSE(Exists(file));
    EXPECT_FALSE(Exists(folder));
    EXPECT_EQ(testsupport::ReadFile(kept), "not chosen");
    EXPECT_EQ(result.err.find("Tarnwick\n"), std::string::npos) << result.err;
    EXPECT_EQ(result.err.find("Program Error"), std::string::npos) << result.err;
}

// Rows left after the run: a file that cannot be changed (and so its folder) and a path that is not there. The
// warning is shown although the summary is switched off, and the program still ends.
TEST_F(EndToEndTest, WarnsAboutRowsLeftAndEnds)
{
    const std::string file = *this / "plain.txt";
    const std::string folder = *this / "kept";
    const std::string locked = folder + "/locked.txt";
    testsupport::WriteFile(file, "secret");
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    testsupport::WriteFile(locked, "cannot be changed");
    if (testsupport::System("chattr +i '" + locked + "' 2>/dev/null") != 0)
        GTEST_SKIP() << "this filesystem cannot make a file immutable (chattr +i)";

    const testsupport::ProgramResult result = Ravelin({file, folder, *this / "missing.txt"});
    testsupport::System("chattr -i '" + locked + "'");

    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_FALSE(Exists(file));
    EXPECT_EQ(testsupport::ReadFile(locked), "cannot be changed");
    // The summary names each object left with its reason.
    EXPECT_TRUE(ShowedBox(result.err, "Tarnwick",
                          "Warning!  3 object(s) could not be shredded.  Please review the list.\r\n\r\n" +
                              *this / "missing.txt: it no longer exists\r\n" + locked +
                              ": it could not be opened for writing: Operation not permitted\r\n" + folder +
                              ": the folder still holds files or folders"))
        << result.err;
}

// With few descriptors, and a hard limit the program cannot raise, the window shreds a thousand files and ends as
// it should: the run holds only as many files open as leave the toolkit its own, whose event loop would otherwise
// end the program when it cannot make its wake-up pipe.
TEST_F(EndToEndTest, AThousandFilesUnderALowDescriptorLimit)
{
    for (const char* limit : {"40", "64"}) {
        SCOPED_TRACE(limit);
        const std::string folder = *this / (std::string("many") + limit);
        ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
        for (int k = 0; k < 1000; ++k)
            testsupport::WriteFile(folder + "/f" + std::to_string(k), "secret");
        // The shell's ulimit sets the soft and the hard limit.
        const testsupport::ProgramResult result =
            testsupport::RunProgram({"/bin/sh", "-c", std::string("ulimit -n ") + limit + " && exec \"$0\" \"$@\"",
                                     "/usr/bin/timeout", "--kill-after=5", kTimeLimit, TARNWICK_RAVELIN, folder},
                                    {"QT_QPA_PLATFORM=offscreen"});
        EXPECT_EQ(result.exitCode, 0) << result.err.substr(0, 2000);
        EXPECT_FALSE(Exists(folder));
        EXPECT_EQ(result.err.find("Warning!"), std::string::npos) << result.err.substr(0, 2000);
    }
}

// Every argument is a path, also one that looks like an option of the window system's: here three files named so
// in the working folder, each before another path.
TEST_F(EndToEndTest, EveryArgumentIsAPath)
{
    std::vector<std::string> arguments;
    for (const char* option : {"-style", "-reverse", "-platform"}) {
        testsupport::WriteFile(*this / option, "named like an option");
        const std::string after = *this / (std::string("after") + option);
        testsupport::WriteFile(after, "secret");
        arguments.insert(arguments.end(), {option, after});
    }

    const testsupport::ProgramResult result = Ravelin(arguments);

    EXPECT_EQ(result.exitCode, 0) << result.err;
    for (const char* option : {"-style", "-reverse", "-platform"}) {
        EXPECT_FALSE(Exists(*this / option)) << option;
        EXPECT_FALSE(Exists(*this / (std::string("after") + option))) << option;
    }
    EXPECT_EQ(result.err.find("Tarnwick\n"), std::string::npos) << result.err;
}

// --help or --version standing alone answers and ends; next to a path it is a path like any other.
TEST_F(EndToEndTest, HelpAndVersionOnlyAlone)
{
    const testsupport::ProgramResult help = Ravelin({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_EQ(help.out.rfind("Usage: ravelin [PATH...]\n", 0), 0u) << help.out;
    // In this system's words: the file manager's Scripts menu starts the program with paths.
    EXPECT_NE(help.out.find("Scripts menu"), std::string::npos) << help.out;
    EXPECT_EQ(help.out.find("Send To"), std::string::npos) << help.out;
    const testsupport::ProgramResult version = Ravelin({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out.rfind("ravelin (Tarnwick) ", 0), 0u) << version.out;

    const std::string file = *this / "report.txt";
    testsupport::WriteFile(file, "secret");
    testsupport::WriteFile(*this / "--version", "named like an option");
    const testsupport::ProgramResult both = Ravelin({"--version", file});
    EXPECT_EQ(both.exitCode, 0) << both.err;
    EXPECT_EQ(both.out, "");
    EXPECT_FALSE(Exists(file));
    EXPECT_FALSE(Exists(*this / "--version"));
}

// With the question switched on and nobody to answer it, its default button (No) answers: nothing is shredded,
// and the program ends all the same.
TEST_F(EndToEndTest, UnansweredQuestionShredsNothing)
{
    SetPrompts("1");
    const std::string file = *this / "report.txt";
    testsupport::WriteFile(file, "secret");

    const testsupport::ProgramResult result = Ravelin({file});

    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(testsupport::ReadFile(file), "secret");
    EXPECT_TRUE(ShowedBox(result.err, "Tarnwick", "Are you sure you want to delete these?")) << result.err;
}

// The program speaks the locale's language, with the translations that lie beside it.
TEST_F(EndToEndTest, TheQuestionComesInTheLocalesLanguage)
{
    SetPrompts("1");
    const std::string file = *this / "report.txt";
    testsupport::WriteFile(file, "secret");

    const testsupport::ProgramResult result =
        Ravelin({file}, {"LANG=de_DE.UTF-8", "LC_ALL=de_DE.UTF-8", "LANGUAGE=de"});

    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(testsupport::ReadFile(file), "secret");
    EXPECT_TRUE(ShowedBox(result.err, "Tarnwick", "Wollen Sie diese Objekte wirklich löschen?")) << result.err;
}

} // namespace
