// The installation's last step, ST5UNST, on a prefix of its own: it removes what the log lists below the prefix, a
// link as itself, and the emptied product folder; it never reaches outside the prefix, through a link or "..".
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
        for (const char* file : {"/lib/tarnwick/ravelin", "/lib/tarnwick/help/index.htm"})
            WriteFile(mPrefix + file, "installed");
        ASSERT_EQ(::symlink("../lib/tarnwick/ravelin", (mPrefix + "/bin/ravelin").c_str()), 0);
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
    WriteFile(mLog, Listed({mProduct + "/ravelin", mProduct + "/help/index.htm", mPrefix + "/bin/ravelin", mLog}));
    const auto result = FinalStep({"-n", mLog});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_FALSE(Exists(mProduct));
    EXPECT_FALSE(Exists(mPrefix + "/bin/ravelin"));
    EXPECT_TRUE(Exists(mPrefix + "/bin"));
}

// A log that names things outside the prefix, goes up with "..", or leads through a link in place of a folder,
// removes none of them; a listed link goes as itself and what it points to stays; an unlisted file keeps the product
// folder.
TEST_F(FinalStepTest, NeverReachesOutsideThePrefix)
{
    ASSERT_EQ(::symlink(mOutside.c_str(), (mProduct + "/linked").c_str()), 0);
    ASSERT_EQ(::symlink((mOutside + "/secret").c_str(), (mProduct + "/to-secret").c_str()), 0);
    WriteFile(mProduct + "/notes", "not installed");
    WriteFile(mLog, Listed({mOutside + "/secret", mProduct + "/../../../outside/secret", mProduct + "/linked/secret",
                            mProduct + "/to-secret", mProduct + "/ravelin", mLog}));

    const auto result = FinalStep({"-n", mLog});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(ReadFile(mOutside + "/secret"), "keep me");
    EXPECT_FALSE(Exists(mProduct + "/to-secret"));
    EXPECT_FALSE(Exists(mProduct + "/ravelin"));
    EXPECT_TRUE(Exists(mProduct + "/notes"));
    EXPECT_TRUE(Exists(mProduct + "/linked"));
    EXPECT_NE(result.err.find("lies outside"), std::string::npos) << result.err;
}

TEST_F(FinalStepTest, RefusesAnythingButMinusNAndALogInAProductFolder)
{
    WriteFile(mLog, Listed({mProduct + "/ravelin"}));
    WriteFile(mOutside + "/ST5UNST.LOG", Listed({mOutside + "/secret"}));
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {mLog}, {"-x", mLog}, {"-n"}, {"-n", "lib/tarnwick/ST5UNST.LOG"}, {"-n", mOutside + "/ST5UNST.LOG"}}) {
        const auto result = FinalStep(args);
        EXPECT_EQ(result.exitCode, 2) << args.back();
    }
    EXPECT_TRUE(Exists(mProduct + "/ravelin"));
    EXPECT_EQ(ReadFile(mOutside + "/secret"), "keep me");
}

} // namespace
