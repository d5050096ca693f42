// The installation's last step, ST5UNST, on a prefix of its own: it removes what the log lists of the files the
// installation installs, a link as itself, and the emptied product folder, and says what it removed and kept; it
// never removes a listed file the installation does not install, nor reaches outside the prefix, through a link or
// "..".
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using testsupport::Exists;
using testsupport::ReadFile;
using testsupport::WriteFile;

testsupport::ProgramResult FinalStep(const std::vector<std::string>& args)
{
    std::vector<std::string> argv = {TARNWICK_FINAL_STEP_PROGRAM};
    argv.insert(argv.end(), args.begin(), args.end());
    return testsupport::RunProgram(argv);
}

class FinalStepTest : public ::testing::Test
{
protected:
    testsupport::TempDir mDir;
    std::string mPrefix = mDir / "prefix";
    std::string mProduct = mPrefix + "/lib/tarnwick";
    std::string mOutside = mDir / "outside";
    std::string mLog = mProduct + "/ST5UNST.LOG";

    void SetUp() override
    {
        ASSERT_EQ(testsupport::System("mkdir -p '" + mProduct + "/help' '" + mPrefix + "/bin' '" + mOutside + "'"), 0);
        for (const char* file : {"/lib/tarnwick/tarnwick-shred", "/lib/tarnwick/help/index.htm"})
            WriteFile(mPrefix + file, "installed");
        ASSERT_EQ(::symlink("../lib/tarnwick/tarnwick-shred", (mPrefix + "/bin/tarnwick-shred").c_str()), 0);
        WriteFile(mOutside + "/secret", "keep me");
    }

    std::string Listed(const std::vector<std::string>& paths) const
    {
        std::string log = "[Setup]\n";
        for (const std::string& path : paths)
            log += "PrivateFile: \"" + path + "\"\n";
        return log;
    }
};

TEST_F(FinalStepTest, RemovesWhatTheLogListsAndTheEmptiedProductFolder)
{
    WriteFile(mLog, Listed({mProduct + "/tarnwick-shred", mProduct + "/help/index.htm", mPrefix + "/bin/tarnwick-shred",
                            mLog}));
    const auto result = FinalStep({"-n", mLog});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_FALSE(Exists(mProduct));
    EXPECT_FALSE(Exists(mPrefix + "/bin/tarnwick-shred"));
    EXPECT_TRUE(Exists(mPrefix + "/bin"));
    EXPECT_NE(result.out.find("removed " + mProduct + "/help/index.htm\n"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("removed 4 installed files and the product folder " + mProduct + "; kept 0"),
              std::string::npos)
        << result.out;
}

// A log line under the prefix naming a file the installation never installs (the user's own, beside the installed
// ones, or in the product folder) keeps that file and names it on standard error.
TEST_F(FinalStepTest, KeepsListedFilesTheInstallationDoesNotInstall)
{
    ASSERT_EQ(testsupport::System("mkdir -p '" + mPrefix + "/share/doc'"), 0);
    WriteFile(mPrefix + "/share/doc/letter.odt", "the user's");
    WriteFile(mProduct + "/notes.txt", "the user's");
    WriteFile(mLog,
              Listed({mPrefix + "/share/doc/letter.odt", mProduct + "/notes.txt", mProduct + "/tarnwick-shred", mLog}));

    const auto result = FinalStep({"-n", mLog});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(ReadFile(mPrefix + "/share/doc/letter.odt"), "the user's");
    EXPECT_EQ(ReadFile(mProduct + "/notes.txt"), "the user's");
    EXPECT_FALSE(Exists(mProduct + "/tarnwick-shred"));
    for (const std::string& kept : {mPrefix + "/share/doc/letter.odt", mProduct + "/notes.txt"})
        EXPECT_NE(result.err.find("kept " + kept + ": the installation does not install it"), std::string::npos)
            << result.err;
    EXPECT_NE(result.out.find("removed 2 installed files; kept 2"), std::string::npos) << result.out;
}

// A log that names things outside the prefix, goes up with "..", or leads through a link put in place of an
// installed folder, removes none of them; an installed name that is now a link goes as itself and what it points to
// stays; a file that is not removed keeps the product folder.
TEST_F(FinalStepTest, NeverReachesOutsideThePrefix)
{
    WriteFile(mOutside + "/index.htm", "keep me");
    ASSERT_EQ(testsupport::System("rm -r '" + mProduct + "/help'"), 0);
    ASSERT_EQ(::symlink(mOutside.c_str(), (mProduct + "/help").c_str()), 0);
    ASSERT_EQ(::unlink((mProduct + "/tarnwick-shred").c_str()), 0);
    ASSERT_EQ(::symlink((mOutside + "/secret").c_str(), (mProduct + "/tarnwick-shred").c_str()), 0);
    WriteFile(mLog, Listed({mOutside + "/secret", mProduct + "/../../../outside/secret", mProduct + "/help/index.htm",
                            mProduct + "/tarnwick-shred", mLog}));

    const auto result = FinalStep({"-n", mLog});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(ReadFile(mOutside + "/secret"), "keep me");
    EXPECT_EQ(ReadFile(mOutside + "/index.htm"), "keep me");
    EXPECT_FALSE(Exists(mProduct + "/tarnwick-shred"));
    EXPECT_TRUE(Exists(mProduct + "/help"));
    EXPECT_NE(result.err.find("lies outside"), std::string::npos) << result.err;
}

TEST_F(FinalStepTest, RefusesAnythingButMinusNAndALogInAProductFolder)
{
    WriteFile(mLog, Listed({mProduct + "/tarnwick-shred"}));
    WriteFile(mOutside + "/ST5UNST.LOG", Listed({mOutside + "/secret"}));
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {mLog}, {"-x", mLog}, {"-n"}, {"-n", "lib/tarnwick/ST5UNST.LOG"}, {"-n", mOutside + "/ST5UNST.LOG"}}) {
        const auto result = FinalStep(args);
        EXPECT_EQ(result.exitCode, 2) << args.back();
    }
    EXPECT_TRUE(Exists(mProduct + "/tarnwick-shred"));
    EXPECT_EQ(ReadFile(mOutside + "/secret"), "keep me");
}

} // namespace
