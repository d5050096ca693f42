// Files: writes that meet a locked file end with a failure instead of asking for ever, and a new file that turns
// out not to be a regular file names that as its cause.
#include "platform/Files.h"

#include "platform/FolderWalk.h"
#include "support/TestSupport.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// How many times the stand-in for pwrite answers EAGAIN before it writes; negative for ever.
int gAgainAnswers = 0;
int gCalls = 0;

ssize_t LockedPwrite(int fd, const void* data, size_t length, off_t offset)
{
    ++gCalls;
    if (gAgainAnswers != 0) {
        if (gAgainAnswers > 0)
            --gAgainAnswers;
        errno = EAGAIN;
        return -1;
    }
    return ::pwrite(fd, data, length, offset);
}

class LockedFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gCalls = 0;
        mPrevious = platform::SetPwriteForTesting(&LockedPwrite);
        testsupport::WriteFile(mPath, "old bytes");
    }
    void TearDown() override { platform::SetPwriteForTesting(mPrevious); }

    int Write(const std::string& bytes)
    {
        const platform::FileInfo seen = platform::LStatA(mPath);
        platform::FileHandle handle = platform::CreateFileA(mPath, seen);
        EXPECT_TRUE(handle.valid());
        const int result = platform::WriteFile(handle, bytes.data(), bytes.size());
        mLastError = handle.lastError;
        return result;
    }

    testsupport::TempDir mDir;
    std::string mPath = mDir / "file";
    platform::PwriteFunction mPrevious = nullptr;
    int mLastError = 0;
};

TEST_F(LockedFileTest, AFileThatStaysLockedFailsTheWriteWithinAMoment)
{
    gAgainAnswers = -1;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Write("new bytes"), 0);
    EXPECT_EQ(mLastError, EAGAIN);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_GT(gCalls, 1); // asked again before giving up
    EXPECT_EQ(testsupport::ReadFile(mPath), "old bytes");
}

TEST_F(LockedFileTest, ALockThatIsLetGoSoonIsWaitedFor)
{
    gAgainAnswers = 3;
    EXPECT_EQ(Write("new bytes"), 1);
    EXPECT_EQ(testsupport::ReadFile(mPath), "new bytes");
}

// A FIFO with a reader opens like a file: it is refused as no regular file, whatever failed before the call.
TEST(CreateNewFileTest, SomethingThatIsNoRegularFileIsRefusedForThatReason)
{
    testsupport::TempDir dir;
    const std::string fifo = dir / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    errno = ENOSPC; // a full disk would end free-space filling as if it were done
    const platform::FileHandle handle = platform::CreateNewFileA(fifo);
    ::close(reader);
    EXPECT_FALSE(handle.valid());
    EXPECT_EQ(handle.lastError, EINVAL);
}

// Where the filesystem refuses the flag that renames without replacing (a FAT drive through its FUSE driver), a
// rename still never replaces an entry that has the name, in another letter case either (FAT ignores it).
TEST(RenameNoReplaceTest, WithoutTheFilesystemsHelpAnEntryWithTheNameIsKept)
{
    testsupport::MountedFs fs =
        testsupport::MountedFs::FuseImage("mkfs.vfat", 16 << 20, {"fusefat", "-f", "-o", "rw+"});
    if (!fs.ok())
        GTEST_SKIP() << fs.reason();
    testsupport::WriteFile(fs / "moving", "moving");
    testsupport::WriteFile(fs / "Kept", "kept");
    const platform::FolderHandle folder = platform::FolderHandle::OpenChosen(fs.path());
    ASSERT_TRUE(folder.valid());

    for (const char* taken : {"Kept", "kept"}) {
        errno = 0;
        EXPECT_EQ(folder.RenameNoReplace("moving", taken, false), 0) << taken;
        EXPECT_EQ(errno, EEXIST) << taken;
    }
    EXPECT_EQ(testsupport::ReadFile(fs / "Kept"), "kept");
    EXPECT_NE(folder.RenameNoReplace("moving", "moved", false), 0) << std::strerror(errno);
    EXPECT_EQ(testsupport::ReadFile(fs / "moved"), "moving");
}

// A filesystem that refuses the flag whatever the new name (EINVAL), as some FUSE drivers and NFS servers do: the
// entry is renamed where the new name is free, and an entry that has the name is never replaced.
int gRefusedFlags = 0;
int RenameRefusingTheFlag(int, const char*, int, const char*, unsigned int flags)
{
    gRefusedFlags += flags != 0 ? 1 : 0;
    errno = EINVAL;
    return -1;
}

TEST(RenameNoReplaceTest, WhereTheFlagIsRefusedAnEntryWithTheNameIsKept)
{
    testsupport::TempDir dir;
    testsupport::WriteFile(dir / "moving", "moving");
    testsupport::WriteFile(dir / "taken", "kept");
    const platform::FolderHandle folder = platform::FolderHandle::OpenChosen(dir.path());
    ASSERT_TRUE(folder.valid());
    gRefusedFlags = 0;
    const platform::RenameFunction previous = platform::SetRenameForTesting(&RenameRefusingTheFlag);

    errno = 0;
    const int overTaken = folder.RenameNoReplace("moving", "taken", false);
    const int taken = errno;
    const int toFree = folder.RenameNoReplace("moving", "moved", false);
    platform::SetRenameForTesting(previous);

    EXPECT_EQ(gRefusedFlags, 2);
    EXPECT_EQ(overTaken, 0);
    EXPECT_EQ(taken, EEXIST);
    EXPECT_EQ(testsupport::ReadFile(dir / "taken"), "kept");
    EXPECT_NE(toFree, 0) << std::strerror(errno);
    EXPECT_FALSE(testsupport::Exists(dir / "moving"));
    EXPECT_EQ(testsupport::ReadFile(dir / "moved"), "moving");
}

} // namespace
