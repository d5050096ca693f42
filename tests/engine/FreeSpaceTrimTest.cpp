// Trimming after a free-space run: the blocks a filesystem keeps back from files are discarded too, a refusal is
// told and the run still succeeds, and tarnwick-shred prints the outcome.
#include "FreeSpaceTestSupport.h"
#include "engine/OverwriteLimitWatch.h"
#include "engine/Template.h"
#include "support/ForensicImage.h"
#include "support/TestSupport.h"

#include <optional>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class TrimRecorder final : public engine::FreeSpaceProgress
{
public:
    void BeginTrim() override { ++begun; }
    void ShowTrimOutcome(const platform::TrimOutcome& outcome) override
    {
        outcomes.push_back(outcome.result);
        errors.push_back(outcome.error);
    }

    int begun = 0;
    std::vector<platform::TrimOutcome::Result> outcomes;
    std::vector<int> errors;
};

class FreeSpaceTrimTest : public freespacetest::DriveTest
{
};

// Small files that were only removed, so that pieces of them lie in blocks that ext4 keeps back from a full fill.
TEST_F(FreeSpaceTrimTest, ATrimmedRunLeavesNoMarkerOfRemovedFiles)
{
    // A loop image, not tmpfs, because the test has to read the raw blocks behind the filesystem
    // from an ordinary file.
    MOUNT_DRIVE_OR_SKIP(testsupport::MountedFs::LoopImage("mkfs.ext4 -q -F", 32 << 20));
    const std::string marker = "<<TARNWICK-TRIM-" + std::to_string(::getpid()) + "-MARKER>>";
    for (const size_t size : {size_t{100}, size_t{5000}, size_t{300000}})
        freespacetest::WriteAndRemove(mFs->path() + "/removed-" + std::to_string(size), marker, size);
    // The image is read from outside the mount, so whatever the filesystem still holds in memory
    // has to be written out first.
    testsupport::SyncFilesystemOf(mFs->path());
    // Without the marker in the image beforehand, its absence at the end would prove nothing.
    ASSERT_NE(testsupport::ReadFile(mFs->image()).find(marker), std::string::npos) << "the control";

    TrimRecorder progress;
    EXPECT_EQ(engine::ShredFreeSpace("D", mBasic, "2000000", progress, true), engine::FREE_SPACE_DONE);
    ASSERT_EQ(progress.outcomes, std::vector{platform::TrimOutcome::Trimmed});
    EXPECT_EQ(progress.begun, 1);
    // Unmounted before the image is read again, so that no write is still pending and the file
    // shows the final state.
    ASSERT_TRUE(mFs->Unmount());

    EXPECT_EQ(testsupport::ReadFile(mFs->image()).find(marker), std::string::npos);
}

// Files removed a moment before the run: xfs releases their blocks in the background and hands them out again only
// once its log is on the disk, and a run that starts meanwhile does not reach them by filling unless it lets them go
// first. Twenty small files held open while they are removed, and closed as the run begins, so that their release is
// still under way when it starts; without the trim, so that the filling alone is what reaches them.
TEST_F(FreeSpaceTrimTest, FilesRemovedAMomentBeforeTheRunAreReachedByTheFillingOnXfs)
{
    MOUNT_DRIVE_OR_SKIP(testsupport::MountedFs::LoopImage("mkfs.xfs -q -f", 300 << 20));
    const std::string marker = "<<TARNWICK-JUST-REMOVED-" + std::to_string(::getpid()) + "-MARKER>>";
    ASSERT_EQ(::mkdir((mFs->path() + "/folder").c_str(), 0700), 0);
    std::vector<int> open;
    for (int k = 1; k <= 20; ++k) {
        const std::string path = mFs->path() + "/folder/" + std::to_string(k);
        testsupport::WriteMarkedFile(path, marker, static_cast<size_t>(k) * 3000);
        open.push_back(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
        ASSERT_GE(open.back(), 0);
        ASSERT_EQ(::unlink(path.c_str()), 0);
    }
    testsupport::WriteOut(*mFs);
    ASSERT_NE(testsupport::ReadFile(mFs->image()).find(marker), std::string::npos) << "the control";

    class ClosingAtBegin final : public engine::FreeSpaceProgress
    {
    public:
        explicit ClosingAtBegin(std::vector<int>& fds) : mFds(fds) {}
        void Begin() override
        {
            for (const int fd : mFds)
                ::close(fd);
            mFds.clear();
        }

    private:
        std::vector<int>& mFds;
    };
    ClosingAtBegin progress(open);
    engine::OverwriteLimitWatch watch; // the notice of an untrimmed run on xfs is not this test's
    EXPECT_EQ(engine::ShredFreeSpace("D", mBasic, "2000000", progress, false), engine::FREE_SPACE_DONE);
    ASSERT_TRUE(mFs->Unmount());

    const std::string raw = testsupport::ReadFile(mFs->image());
    EXPECT_EQ(testsupport::CountHits(raw, marker, {}).outside, 0);
}

TEST_F(FreeSpaceTrimTest, ARefusedTrimIsToldAndTheRunSucceeds)
{
    MOUNT_DRIVE_OR_SKIP(testsupport::MountedFs::Tmpfs(1 << 20));
    TrimRecorder progress;
    EXPECT_EQ(engine::ShredFreeSpace("D", mBasic, "2000000", progress, true), engine::FREE_SPACE_DONE);
    EXPECT_EQ(progress.outcomes, std::vector{platform::TrimOutcome::NotSupported});
    EXPECT_EQ(freespacetest::Marker(), "");
}

TEST_F(FreeSpaceTrimTest, WithoutTheRightTheTrimIsRefusedAndTheRunSucceeds)
{
    // ext4 can trim, so the refusal comes from the missing right; on tmpfs the outcome would be
    // NotSupported, as in the test above. The mount itself needs CAP_SYS_ADMIN and so comes before
    // it is dropped.
    MOUNT_DRIVE_OR_SKIP(testsupport::MountedFs::LoopImage("mkfs.ext4 -q -F", 16 << 20));
    // The verdict comes back as an exit code: 0 when both the run's result and its single outcome
    // are right, 1 otherwise.
    const int exitCode = testsupport::RunWithoutCapabilities({CAP_SYS_ADMIN}, [&] {
        TrimRecorder progress;
        const int16_t result = engine::ShredFreeSpace("D", mBasic, "2000000", progress, true);
        return result == engine::FREE_SPACE_DONE && progress.outcomes == std::vector{platform::TrimOutcome::NoRight}
                   ? 0
                   : 1;
    });
    EXPECT_EQ(exitCode, 0);
}

// What the filesystem answers the trim with, as the seam gives it, and the links of the folder it was asked of.
int gTrimAnswer = 0;
nlink_t gAskedLinks = 0;
int TrimAnswering(int fd, void*)
{
    struct stat st = {};
    gAskedLinks = ::fstat(fd, &st) == 0 ? st.st_nlink : 0;
    errno = gTrimAnswer;
    return -1;
}

// Whatever the trim answers reaches the progress, and the run is still the free space shredded. The trim is asked of
// a folder that is still there: vfat and exfat tell nothing of a removed one, which the work folder is by then.
TEST_F(FreeSpaceTrimTest, TheTrimIsAskedOfAFolderThatIsThereAndItsRefusalIsTold)
{
    MOUNT_DRIVE_OR_SKIP(testsupport::MountedFs::Tmpfs(1 << 20));
    const platform::TrimFunction previous = platform::SetTrimForTesting(&TrimAnswering);
    for (const int error : {EOPNOTSUPP, EPERM, ENOTTY, EIO}) {
        SCOPED_TRACE(error);
        gTrimAnswer = error;
        gAskedLinks = 0;
        TrimRecorder progress;
        EXPECT_EQ(engine::ShredFreeSpace("D", mBasic, "100000", progress, true), engine::FREE_SPACE_DONE);
        EXPECT_GT(gAskedLinks, 0u) << "the trim was asked of a folder that was removed";
        EXPECT_EQ(progress.errors, std::vector{error});
    }
    platform::SetTrimForTesting(previous);
}

TEST_F(FreeSpaceTrimTest, OnlyAShreddedRunWithTrimmingAskedForTrims)
{
    MOUNT_DRIVE_OR_SKIP(testsupport::MountedFs::Tmpfs(1 << 20));
    TrimRecorder notAsked;
    EXPECT_EQ(engine::ShredFreeSpace("D", mBasic, "2000000", notAsked, false), engine::FREE_SPACE_DONE);
    EXPECT_EQ(notAsked.begun, 0);

    // A folder of temporary files made by someone else ends the run before it fills anything.
    ASSERT_EQ(::mkdir((mFs->path() + "/SSTEMP").c_str(), 0700), 0);
    testsupport::WriteFile(mFs->path() + "/SSTEMP/other", "not ours");
    TrimRecorder failed;
    EXPECT_NE(engine::ShredFreeSpace("D", mBasic, "2000000", failed, true), engine::FREE_SPACE_DONE);
    // Trimming was asked for here, so a count of 0 shows that a failed run never gets as far as
    // the trim.
    EXPECT_EQ(failed.begun, 0);
}

// xfs keeps some free blocks back from new files: a run there that was not trimmed says so to the run's watch, once;
// a trimmed one, and a run on another filesystem, says nothing.
TEST_F(FreeSpaceTrimTest, AnUntrimmedRunOnXfsSaysWhatItCouldNotReach)
{
    // 300 MiB because current mkfs.xfs refuses to make anything smaller.
    MOUNT_DRIVE_OR_SKIP(testsupport::MountedFs::LoopImage("mkfs.xfs -q -f", 300 << 20));
    // The untrimmed run goes first, so it has been checked even when the device turns out unable
    // to discard; that skip ends the whole test, the tmpfs part included.
    for (const bool trim : {false, true}) {
        SCOPED_TRACE(trim ? "trimmed" : "not trimmed");
        std::vector<platform::OverwriteLimit> told;
        engine::OverwriteLimitWatch watch([&](platform::OverwriteLimit limit) { told.push_back(limit); });
        TrimRecorder progress;
        EXPECT_EQ(engine::ShredFreeSpace("D", mBasic, "20000000", progress, trim), engine::FREE_SPACE_DONE);
        if (trim && progress.outcomes != std::vector{platform::TrimOutcome::Trimmed})
            GTEST_SKIP() << "this loop device cannot discard";
        EXPECT_EQ(told, trim ? std::vector<platform::OverwriteLimit>{}
                             : std::vector{platform::OverwriteLimit::KeptFreeBlocks});
    }
    // Lets go of the xfs mount before the tmpfs one is made; Mount() would replace it only after
    // its argument had been built.
    mFs.reset();
    MOUNT_DRIVE_OR_SKIP(testsupport::MountedFs::Tmpfs(1 << 20));
    engine::OverwriteLimitWatch watch;
    TrimRecorder progress;
    // Not trimmed either, so the silence is due to the filesystem and not to a trim.
    EXPECT_EQ(engine::ShredFreeSpace("D", mBasic, "2000000", progress, false), engine::FREE_SPACE_DONE);
    EXPECT_TRUE(watch.Met().empty());
}

TEST_F(FreeSpaceTrimTest, TheCommandLinePrintsTheOutcomeUnlessSwitchedOff)
{
    MOUNT_DRIVE_OR_SKIP(testsupport::MountedFs::Tmpfs(1 << 20));
    auto result = testsupport::RunProgram({TARNWICK_SHRED_PROGRAM, "--builtin", "1", "--free-space", "D"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.err.find("tarnwick-shred: drive D: Free space not trimmed: this filesystem does not support "
                              "discarding its free blocks.\n"),
              std::string::npos)
        << result.err;

    app::SetKeyValue(app::HKEY_LOCAL_MACHINE, app::kProductKey, "TrimFreeSpace", std::string("0"), app::REG_SZ);
    result = testsupport::RunProgram({TARNWICK_SHRED_PROGRAM, "--builtin", "1", "--free-space", "D"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err.find("trimmed"), std::string::npos) << result.err;
    EXPECT_EQ(result.err.find("notice"), std::string::npos) << "nothing to tell on tmpfs";
}

} // namespace
