// What the storage under a file does with an overwrite, and trimming free space, on real loop-mounted filesystems.
#include "platform/Storage.h"

#include "platform/FolderWalk.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>

using platform::OverwriteLimit;
using platform::TrimOutcome;

namespace {

struct FilesystemCase
{
    const char* name;
    const char* mkfs;
    uint64_t bytes;
    const char* options;
    OverwriteLimit expected;
};

class OverwriteLimitTest : public ::testing::TestWithParam<FilesystemCase>
{
};

TEST_P(OverwriteLimitTest, TellsWhatTheFilesystemDoesWithAnOverwrite)
{
    const FilesystemCase& c = GetParam();
    auto fs = testsupport::MountedFs::LoopImage(c.mkfs, c.bytes, c.options);
    if (!fs.ok())
        GTEST_SKIP() << fs.reason();
    testsupport::WriteFile(fs / "file", "contents");
    EXPECT_EQ(platform::OverwriteLimitOf(fs / "file"), c.expected);
    EXPECT_EQ(platform::OverwriteLimitNotice(c.expected).empty(), c.expected == OverwriteLimit::None);
}

INSTANTIATE_TEST_SUITE_P(
    Filesystems, OverwriteLimitTest,
    ::testing::Values(FilesystemCase{"ext4_ordered", "mkfs.ext4 -q -F", 16 << 20, "", OverwriteLimit::None},
                      FilesystemCase{"ext4_data_journal", "mkfs.ext4 -q -F", 16 << 20, "data=journal",
                                     OverwriteLimit::JournaledData},
                      FilesystemCase{"btrfs", "mkfs.btrfs -q -f", 128 << 20, "", OverwriteLimit::CopyOnWrite}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(OverwriteLimit, SharedExtentsOfAReflinkedCopy)
{
    auto fs = testsupport::MountedFs::LoopImage("mkfs.xfs -q -f -m reflink=1", uint64_t{320} << 20);
    if (!fs.ok())
        GTEST_SKIP() << fs.reason();
    testsupport::WriteFile(fs / "plain", std::string(64 << 10, 'p'));
    testsupport::WriteFile(fs / "original", std::string(64 << 10, 'o'));
    ASSERT_EQ(testsupport::System("sync -f '" + fs.path() + "' && cp --reflink=always '" + fs / "original" + "' '" +
                                  fs / "copy" + "'"),
              0);
    EXPECT_EQ(platform::OverwriteLimitOf(fs / "plain"), OverwriteLimit::None);
    EXPECT_EQ(platform::OverwriteLimitOf(fs / "original"), OverwriteLimit::SharedExtents);
}

TEST(OverwriteLimit, ADeviceThatDoesNotRotate)
{
    auto fs = testsupport::MountedFs::LoopImage("mkfs.ext4 -q -F", 16 << 20);
    if (!fs.ok())
        GTEST_SKIP() << fs.reason();
    testsupport::WriteFile(fs / "file", "contents");
    struct stat st = {};
    ASSERT_EQ(::lstat((fs / "file").c_str(), &st), 0);
    // A sysfs of our own, in which the loop device says it does not rotate.
    testsupport::TempDir sysfs;
    const std::string queue =
        sysfs / ("dev/block/" + std::to_string(major(st.st_dev)) + ":" + std::to_string(minor(st.st_dev)) + "/queue");
    ASSERT_EQ(testsupport::System("mkdir -p '" + queue + "'"), 0);
    testsupport::WriteFile(queue + "/rotational", "0\n");
    EXPECT_EQ(platform::OverwriteLimitOf(fs / "file", sysfs.path()), OverwriteLimit::SolidState);
    testsupport::WriteFile(queue + "/rotational", "1\n");
    EXPECT_EQ(platform::OverwriteLimitOf(fs / "file", sysfs.path()), OverwriteLimit::None);
}

TEST(OverwriteLimit, ALinkIsNeverFollowed)
{
    auto cow = testsupport::MountedFs::LoopImage("mkfs.btrfs -q -f", 128 << 20);
    auto plain = testsupport::MountedFs::LoopImage("mkfs.ext4 -q -F", 16 << 20);
    if (!cow.ok() || !plain.ok())
        GTEST_SKIP() << cow.reason() << plain.reason();
    testsupport::WriteFile(cow / "target", "contents");
    ASSERT_EQ(::symlink((cow / "target").c_str(), (plain / "link").c_str()), 0);
    EXPECT_EQ(platform::OverwriteLimitOf(plain / "link"), OverwriteLimit::None);
}

TEST(TrimFreeSpace, DiscardsTheFreeBlocksOfALoopImage)
{
    auto fs = testsupport::MountedFs::LoopImage("mkfs.ext4 -q -F", 16 << 20);
    if (!fs.ok())
        GTEST_SKIP() << fs.reason();
    const TrimOutcome outcome = platform::TrimFreeSpace(fs.path());
    ASSERT_EQ(outcome.result, TrimOutcome::Trimmed) << platform::TrimOutcomeText(outcome);
    EXPECT_GT(outcome.bytes, 0u);
    EXPECT_NE(platform::TrimOutcomeText(outcome).find("trimmed"), std::string::npos);
}

// xfs answers with the whole range it was asked over, the device's size: what is told is what was free at most.
TEST(TrimFreeSpace, NeverTellsMoreThanWasFree)
{
    auto fs = testsupport::MountedFs::LoopImage("mkfs.xfs -q -f", uint64_t{300} << 20);
    if (!fs.ok())
        GTEST_SKIP() << fs.reason();
    struct statvfs st = {};
    ASSERT_EQ(::statvfs(fs.path().c_str(), &st), 0);
    const platform::FolderHandle root = platform::FolderHandle::OpenChosen(fs.path());
    ASSERT_TRUE(root.valid());
    const TrimOutcome outcome = platform::TrimFreeSpace(root.fd());
    ASSERT_EQ(outcome.result, TrimOutcome::Trimmed) << platform::TrimOutcomeText(outcome);
    EXPECT_GT(outcome.bytes, 0u);
    EXPECT_LE(outcome.bytes, uint64_t{st.f_bfree} * st.f_frsize);
}

TEST(TrimFreeSpace, RefusalsAreToldApart)
{
    auto tmpfs = testsupport::MountedFs::Tmpfs(1 << 20);
    auto image = testsupport::MountedFs::LoopImage("mkfs.ext4 -q -F", 16 << 20);
    if (!tmpfs.ok() || !image.ok())
        GTEST_SKIP() << tmpfs.reason() << image.reason();
    const TrimOutcome unsupported = platform::TrimFreeSpace(tmpfs.path());
    EXPECT_EQ(unsupported.result, TrimOutcome::NotSupported);
    EXPECT_EQ(platform::TrimOutcomeText(unsupported),
              "Free space not trimmed: this filesystem does not support discarding its free blocks.");

    const int noRight = testsupport::RunWithoutCapabilities(
        {CAP_SYS_ADMIN}, [&] { return platform::TrimFreeSpace(image.path()).result == TrimOutcome::NoRight ? 0 : 1; });
    EXPECT_EQ(noRight, 0);

    const TrimOutcome missing = platform::TrimFreeSpace(image / "no such folder");
    EXPECT_EQ(missing.result, TrimOutcome::Failed);
    EXPECT_EQ(missing.error, ENOENT);
}

// What the filesystem answers the request with, as the seam gives it: each refusal is told in its own words.
int gTrimError = 0;
int TrimAnswering(int, void*)
{
    errno = gTrimError;
    return -1;
}

TEST(TrimFreeSpace, EachRefusalIsToldInItsOwnWords)
{
    testsupport::TempDir dir;
    struct Case
    {
        int error;
        TrimOutcome::Result result;
        const char* text;
    };
    const Case cases[] = {
        {EOPNOTSUPP, TrimOutcome::NoDiscard,
         "Free space not trimmed: the drive under this filesystem cannot discard blocks."},
        {EPERM, TrimOutcome::NoRight,
         "Free space not trimmed: discarding blocks needs administrator rights (CAP_SYS_ADMIN)."},
        {ENOTTY, TrimOutcome::NotSupported,
         "Free space not trimmed: this filesystem does not support discarding its free blocks."},
        {EIO, TrimOutcome::Failed, "Free space not trimmed: Input/output error."},
    };
    const platform::TrimFunction previous = platform::SetTrimForTesting(&TrimAnswering);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        gTrimError = c.error;
        const TrimOutcome outcome = platform::TrimFreeSpace(dir.path());
        EXPECT_EQ(outcome.result, c.result);
        EXPECT_EQ(outcome.error, c.error);
        EXPECT_EQ(platform::TrimOutcomeText(outcome), c.text);
    }
    platform::SetTrimForTesting(previous);
}

} // namespace
