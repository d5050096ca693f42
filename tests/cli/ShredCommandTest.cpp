#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using testsupport::Exists;
using testsupport::ReadFile;
using testsupport::RunProgram;
using testsupport::WriteFile;

testsupport::ProgramResult Shred(const std::vector<std::string>& args)
{
    std::vector<std::string> argv = {TARNWICK_SHRED_PROGRAM};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunProgram(argv);
}

TEST(ShredCommandTest, ShredsFilesAndFoldersContentsFirst)
{
    testsupport::TempDir dir;
    testsupport::TempDir outside;
    WriteFile(outside / "target", "precious");
    const std::string folder = dir / "folder";
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    ASSERT_EQ(::mkdir((folder + "/nested").c_str(), 0700), 0);
    WriteFile(folder + "/.hidden", "secret");
    WriteFile(folder + "/nested/inner", "secret");
    ASSERT_EQ(::symlink(outside.path().c_str(), (folder + "/link-to-folder").c_str()), 0);
    WriteFile(dir / "single", "secret");

    const auto result = Shred({"--builtin", "3", dir / "single", folder});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "");
    const std::string out = result.out;
    EXPECT_NE(out.find("SHREDDED\t" + dir / "single\n"), std::string::npos);
    EXPECT_NE(out.find("SHREDDED\t" + folder + "/.hidden\n"), std::string::npos);
    EXPECT_NE(out.find("SHREDDED\t" + folder + "/link-to-folder\n"), std::string::npos);
    EXPECT_LT(out.find(folder + "/nested/inner\n"), out.find(folder + "/nested\n"));
    EXPECT_EQ(out.substr(out.rfind('\n', out.size() - 2) + 1), "SHREDDED\t" + folder + "\n");
    EXPECT_FALSE(Exists(folder));
    EXPECT_EQ(ReadFile(outside / "target"), "precious");
}

TEST(ShredCommandTest, LinkNamedWithATrailingSlashIsStillOnlyALink)
{
    testsupport::TempDir dir;
    testsupport::TempDir outside;
    WriteFile(outside / "precious", "keep");
    const std::string link = dir / "link";
    ASSERT_EQ(::symlink(outside.path().c_str(), link.c_str()), 0);
    const auto result = Shred({link + "//"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "SHREDDED\t" + link + "\n");
    EXPECT_FALSE(Exists(link));
    EXPECT_EQ(ReadFile(outside / "precious"), "keep");
}

TEST(ShredCommandTest, StatusWordsAndExitCodeForWhatCouldNotBeShredded)
{
    testsupport::TempDir dir;
    WriteFile(dir / "ok", "x");
    const auto result = Shred({dir / "missing", dir / "ok"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out, "NOT FOUND\t" + dir / "missing\nSHREDDED\t" + dir / "ok\n");
}

TEST(ShredCommandTest, KeepOverwritesAndLeavesTheFile)
{
    testsupport::TempDir dir;
    WriteFile(dir / "kept", "abc");
    const auto result = Shred({"--record", "004Test000001025500011.0", "--keep", dir / "kept"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(ReadFile(dir / "kept"), "\xFF\xFF\xFF");
}

TEST(ShredCommandTest, BrokenRecordGoesToStandardErrorAsTheReport)
{
    testsupport::TempDir dir;
    WriteFile(dir / "file", "secret");
    const auto result = Shred({"--record", "-01X", dir / "file"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out, "ERROR!\t" + dir / "file\n");
    EXPECT_NE(result.err.find("Program Error\nThe Following Error Occurred:\n\n"), std::string::npos);
    EXPECT_NE(result.err.find("Routine: Invalid Template\n\nAdditional Info: -01X"), std::string::npos);
    EXPECT_EQ(ReadFile(dir / "file"), "secret");
}

TEST(ShredCommandTest, UsageErrors)
{
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {}, {"--builtin", "5", "x"}, {"--builtin"}, {"--bogus", "x"}, {"--builtin", "1", "--record", "r", "x"}}) {
        const auto result = Shred(args);
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_NE(result.err.find("Usage: tarnwick-shred"), std::string::npos);
        EXPECT_EQ(result.out, "");
    }
}

} // namespace
