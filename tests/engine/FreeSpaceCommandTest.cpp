// tarnwick-shred --free-space as a whole process: its result line and exit status, the "FreeBuffer" setting, and
// an interrupt that cancels the run and still cleans up.
#include "FreeSpaceTestSupport.h"
#include "support/TestSupport.h"

#include <csignal>
#include <optional>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using freespacetest::FreeBytes;
using freespacetest::Marker;

// A template of 999 passes of byte 255: slow enough that a run is still busy when the test interrupts it.
std::string SlowRecord()
{
    std::string record = "004Slow000999";
    for (int k = 0; k < 999; ++k)
        record += "0255";
    return record + "00001.0";
}

class FreeSpaceCommandTest : public ::testing::Test
{
protected:
    bool Mount(uint64_t bytes)
    {
        mFs.emplace(testsupport::MountedFs::Tmpfs(bytes));
        if (!mFs->ok())
            return false;
        mEnv.emplace("D=" + mFs->path());
        app::CreateNewKey(app::HKEY_LOCAL_MACHINE, app::kProductKey);
        return true;
    }
    // Starts tarnwick-shred --free-space D with `record`, its standard output going to `outPath`, and reads its
    // standard error up to the end of the first line, which it prints as its first cycle starts. `err` stays open
    // on the rest of standard error. The child's process id, or -1.
    static pid_t StartRun(const std::string& record, const std::string& outPath, int& err, std::string& firstLine)
    {
        int pipeEnds[2];
        if (::pipe(pipeEnds) != 0)
            return -1;
        const pid_t child = ::fork();
        if (child == 0) {
            const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            ::dup2(out, 1);
            ::dup2(pipeEnds[1], 2);
            ::close(pipeEnds[0]);
            ::execl(TARNWICK_SHRED_PROGRAM, TARNWICK_SHRED_PROGRAM, "--record", record.c_str(), "--free-space", "D",
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(pipeEnds[1]);
        err = pipeEnds[0];
        char c = 0;
        while (child > 0 && firstLine.find('\n') == std::string::npos && ::read(err, &c, 1) == 1)
            firstLine += c;
        return child;
    }

    void SetFreeBuffer(const std::string& value)
    {
        app::SetKeyValue(app::HKEY_LOCAL_MACHINE, app::kProductKey, "FreeBuffer", value, app::REG_SZ);
    }

    std::optional<testsupport::MountedFs> mFs;
    std::optional<testsupport::IsolatedEnvironment> mEnv;
};

TEST_F(FreeSpaceCommandTest, ShredsTheFreeSpaceAndPrintsTheResult)
{
    if (!Mount(1 << 20))
        GTEST_SKIP() << mFs->reason();
    const uint64_t before = FreeBytes(mFs->path());
    SetFreeBuffer("100000");

    const auto result = testsupport::RunProgram({TARNWICK_SHRED_PROGRAM, "--builtin", "1", "--free-space", "d"});

    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "SHREDDED\tD\n");
    EXPECT_NE(result.err.find("bytes shredded"), std::string::npos) << result.err;
    // A run this short shows its progress only as it starts; its last line gives what it shredded in all.
    const size_t last = result.err.rfind('\n', result.err.size() - 2);
    const std::string lastLine = result.err.substr(last == std::string::npos ? 0 : last + 1);
    const std::string prefix = "tarnwick-shred: drive D: ";
    ASSERT_EQ(lastLine.compare(0, prefix.size(), prefix), 0) << result.err;
    ASSERT_NE(lastLine.find(" bytes shredded in all\n"), std::string::npos) << result.err;
    EXPECT_GT(std::stoull(lastLine.substr(prefix.size())), 0u) << result.err;
    EXPECT_FALSE(testsupport::Exists(mFs->path() + "/SSTEMP"));
    EXPECT_EQ(Marker(), "");
    EXPECT_EQ(FreeBytes(mFs->path()), before);

    // A letter the drive table lacks is a usage error: nothing is done.
    const auto missing = testsupport::RunProgram({TARNWICK_SHRED_PROGRAM, "--free-space", "Q"});
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_EQ(missing.out, "");
    EXPECT_EQ(missing.err, "tarnwick-shred: drive Q: is not in the drive table (see --list-drives)\n"
                           "Try 'tarnwick-shred --help' for more information.\n");
}

// A drive with no room left: nothing to shred, and no progress line that says only that.
TEST_F(FreeSpaceCommandTest, AFullDriveEndsOnItsTotalAlone)
{
    if (!Mount(1 << 20))
        GTEST_SKIP() << mFs->reason();
    {
        const int fd = ::open((mFs->path() + "/filler").c_str(), O_WRONLY | O_CREAT, 0600);
        ASSERT_GE(fd, 0);
        const std::string block(4096, 'f');
        while (::write(fd, block.data(), block.size()) > 0) {
        }
        ::close(fd);
    }
    ASSERT_EQ(FreeBytes(mFs->path()), 0u);
    const auto result = testsupport::RunProgram({TARNWICK_SHRED_PROGRAM, "--builtin", "1", "--free-space", "d"});
    EXPECT_EQ(result.err.find("0 bytes shredded, 0 bytes remaining"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("tarnwick-shred: drive D: 0 bytes shredded in all\n"), std::string::npos) << result.err;
}

// A drive that runs out of inodes before its blocks: its free space is not shredded, and the line says so, with how
// far the filling got and why.
TEST_F(FreeSpaceCommandTest, AFillingThatEndsBeforeTheDriveIsFullIsAnErrorWithItsReason)
{
    mFs.emplace(testsupport::MountedFs::LoopImage("mkfs.ext4 -q -F -N 16", 32 << 20));
    if (!mFs->ok())
        GTEST_SKIP() << mFs->reason();
    mEnv.emplace("D=" + mFs->path());
    app::CreateNewKey(app::HKEY_LOCAL_MACHINE, app::kProductKey);
    SetFreeBuffer("100000");

    const auto result = testsupport::RunProgram({TARNWICK_SHRED_PROGRAM, "--builtin", "1", "--free-space", "D"});

    EXPECT_EQ(result.exitCode, 1) << result.err;
    EXPECT_EQ(result.out, "ERROR!\tD\n");
    const std::string line =
        "tarnwick-shred: drive D: Free space not shredded: the filesystem has no inode left for another file (";
    const size_t at = result.err.find(line);
    ASSERT_NE(at, std::string::npos) << result.err;
    EXPECT_NE(result.err.find(" free bytes written).\n", at), std::string::npos) << result.err;
    EXPECT_FALSE(testsupport::Exists(mFs->path() + "/SSTEMP"));
    EXPECT_EQ(Marker(), "");
}

TEST_F(FreeSpaceCommandTest, InterruptCancelsAfterTheCurrentFileAndCleansUp)
{
    if (!Mount(4 << 20))
        GTEST_SKIP() << mFs->reason();
    const uint64_t before = FreeBytes(mFs->path());
    SetFreeBuffer("1000000");
    const std::string record = SlowRecord();
    testsupport::TempDir capture;

    for (const int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        const std::string outPath = capture / ("out" + std::to_string(signal));
        std::string line;
        int err = -1;
        const pid_t child = StartRun(record, outPath, err, line);
        ASSERT_GE(child, 0);
        // The first progress line comes as the first cycle starts: the run is busy with file 1.
        ::kill(child, signal);
        std::string rest;
        char c = 0;
        while (::read(err, &c, 1) == 1)
            rest += c;
        ::close(err);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << "the signal killed the program instead of cancelling it";
        EXPECT_EQ(WEXITSTATUS(status), 1);
        EXPECT_NE(line.find("bytes shredded"), std::string::npos) << line;
        EXPECT_EQ(testsupport::ReadFile(outPath), "CANCELLED\tD\n") << rest;
        EXPECT_FALSE(testsupport::Exists(mFs->path() + "/SSTEMP"));
        EXPECT_EQ(Marker(), "");
        EXPECT_EQ(FreeBytes(mFs->path()), before);
    }
}

// A run killed at once (a power cut) leaves its marker and temporary files; the next start of the program clears
// them before its own work, whatever that work is.
TEST_F(FreeSpaceCommandTest, KilledRunIsClearedAwayByTheNextStart)
{
    if (!Mount(4 << 20))
        GTEST_SKIP() << mFs->reason();
    const uint64_t before = FreeBytes(mFs->path());
    SetFreeBuffer("1000000");
    const std::string record = SlowRecord();
    const auto killRun = [&] {
        std::string line;
        int err = -1;
        const pid_t child = StartRun(record, "/dev/null", err, line);
        ASSERT_GE(child, 0);
        // The first line comes as the first cycle starts; its file follows at once.
        for (int i = 0; i < 3000 && !testsupport::Exists(mFs->path() + "/SSTEMP/1.tmp"); ++i)
            ::usleep(10000);
        ::kill(child, SIGKILL);
        ::close(err);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_EQ(Marker(), "D");
        ASSERT_TRUE(testsupport::Exists(mFs->path() + "/SSTEMP/1.tmp"));
    };

    killRun();
    testsupport::TempDir other;
    testsupport::WriteFile(other / "a", "a");
    const auto files = testsupport::RunProgram({TARNWICK_SHRED_PROGRAM, "--builtin", "2", other / "a"});
    EXPECT_EQ(files.out, "SHREDDED\t" + other / "a" + "\n") << files.err;
    EXPECT_FALSE(testsupport::Exists(mFs->path() + "/SSTEMP"));
    EXPECT_EQ(FreeBytes(mFs->path()), before);

    killRun();
    SetFreeBuffer("100000");
    const auto again = testsupport::RunProgram({TARNWICK_SHRED_PROGRAM, "--builtin", "2", "--free-space", "D"});
    EXPECT_EQ(again.out, "SHREDDED\tD\n") << again.err;
    EXPECT_FALSE(testsupport::Exists(mFs->path() + "/SSTEMP"));
    EXPECT_EQ(Marker(), "");
    EXPECT_EQ(FreeBytes(mFs->path()), before);
}

TEST(FreeSpaceCommandUsageTest, WrongArgumentsAreUsageErrors)
{
    testsupport::IsolatedEnvironment env("D=/nonexistent");
    const std::vector<std::vector<std::string>> cases = {
        {"--free-space"},
        {"--free-space", "1"},
        {"--free-space", "AB"},
        {"--free-space", "B"},
        {"--free-space", "D", "/tmp/some-path"},
        {"--keep", "--free-space", "D"},
    };
    for (const auto& args : cases) {
        std::vector<std::string> argv = {TARNWICK_SHRED_PROGRAM};
        argv.insert(argv.end(), args.begin(), args.end());
        const auto result = testsupport::RunProgram(argv);
        EXPECT_EQ(result.exitCode, 2) << args.back();
        EXPECT_EQ(result.out, "") << args.back();
        EXPECT_NE(result.err.find("\nTry 'tarnwick-shred --help' for more information.\n"), std::string::npos)
            << result.err;
    }
}

} // namespace
