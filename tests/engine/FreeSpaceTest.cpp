// Free-space shredding on real small filesystems: a tmpfs or a loop-mounted image is the drive D, its work folder
// is watched through the progress interface while the run goes on, and the free space is compared afterwards.
#include "engine/FreeSpace.h"

#include "FreeSpaceTestSupport.h"
#include "app/Settings.h"
#include "common/RegistryAPI.h"
#include "engine/ShredFile.h"
#include "engine/Template.h"
#include "platform/Files.h"
#include "platform/MessageBox.h"
#include "support/TestSupport.h"

#include <csignal>
#include <functional>
#include <map>
#include <optional>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using freespacetest::FreeBytes;
using freespacetest::Marker;
using freespacetest::WorkFolderListing;

// Records what a run shows and what its work folder holds at every update; can cancel at a chosen cycle.
class RecordingProgress final : public engine::FreeSpaceProgress
{
public:
    explicit RecordingProgress(std::string folder) : mFolder(std::move(folder)) {}

    void Begin() override { ++begins; }
    void ShowBytesShredded(double bytes) override
    {
        shredded.push_back(bytes);
        listings.push_back(WorkFolderListing(mFolder, readContents));
    }
    void ShowBytesRemaining(uint64_t bytes) override
    {
        remaining.push_back(bytes);
        markers.push_back(Marker());
        if (onCycle)
            onCycle(remaining.size());
    }
    bool CancelRequested() override { return cancel; }
    void ShowOutcome(const engine::FreeSpaceOutcome& told) override { outcomes.push_back(told); }
    void End() override
    {
        ++ends;
        folderAtEnd = testsupport::Exists(mFolder);
    }

    // Every file name the run's work folder ever showed.
    std::map<std::string, int64_t> AllFilesSeen() const
    {
        std::map<std::string, int64_t> all;
        for (const auto& listing : listings)
            for (const auto& [name, file] : listing)
                all[name] = file.size;
        return all;
    }

    bool readContents = true; // off where the files are many
    int begins = 0;
    int ends = 0;
    bool cancel = false;
    bool folderAtEnd = false;
    std::vector<double> shredded;
    std::vector<uint64_t> remaining;
    std::vector<std::string> markers;
    std::vector<std::map<std::string, freespacetest::TempFile>> listings;
    std::vector<engine::FreeSpaceOutcome> outcomes;
    std::function<void(size_t)> onCycle; // called with the cycle's number once its free bytes are shown

private:
    std::string mFolder;
};

class FreeSpaceTest : public ::testing::Test
{
protected:
    // Mounts a tmpfs of `bytes` as drive D; false (the test skips) where mounting is impossible.
    bool MountDrive(uint64_t bytes)
    {
        mFs.emplace(testsupport::MountedFs::Tmpfs(bytes));
        if (!mFs->ok())
            return false;
        Isolate();
        return true;
    }
    bool MountImage(const std::string& mkfs, uint64_t bytes, const std::string& options = "")
    {
        mFs.emplace(testsupport::MountedFs::LoopImage(mkfs, bytes, options));
        if (!mFs->ok())
            return false;
        Isolate();
        return true;
    }
    void Isolate()
    {
        mEnv.emplace("D=" + mFs->path());
        app::CreateNewKey(app::HKEY_LOCAL_MACHINE, app::kProductKey);
        platform::MessageBoxClearHistory();
    }

    // Starts a run in a child process and kills it at the start of its fourth cycle, as a power cut would: the
    // marker and three temporary files stay. False when the child ended before that.
    bool KillARunAtItsFourthCycle()
    {
        int ready[2];
        if (::pipe(ready) != 0)
            return false;
        const pid_t child = ::fork();
        if (child < 0)
            return false;
        if (child == 0) {
            ::close(ready[0]);
            RecordingProgress progress(Work());
            progress.onCycle = [&](size_t cycle) {
                if (cycle == 4) {
                    (void)!::write(ready[1], "x", 1);
                    for (;;)
                        ::pause();
                }
            };
            engine::ShredFreeSpace("D", mBasic, "100000", progress);
            ::_exit(0);
        }
        ::close(ready[1]);
        char byte = 0;
        const bool reached = ::read(ready[0], &byte, 1) == 1;
        ::close(ready[0]);
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        return reached;
    }

    std::string Root() const { return mFs->path(); }
    std::string Work() const { return mFs->path() + "/SSTEMP"; }

    std::optional<testsupport::MountedFs> mFs;
    std::optional<testsupport::IsolatedEnvironment> mEnv;
    const std::string mBasic = engine::BuiltInTemplates()[0].record;
};

#define MOUNT_OR_SKIP(call)                                                                                            \
    if (!(call))                                                                                                       \
    GTEST_SKIP() << mFs->reason()

TEST_F(FreeSpaceTest, FreeSpaceBelowOneBufferIsOneFileOfExactlyThatSize)
{
    MOUNT_OR_SKIP(MountDrive(1 << 20));
    const uint64_t before = FreeBytes(Root());
    RecordingProgress progress(Work());

    EXPECT_EQ(engine::ShredFreeSpace("D", mBasic, "2000000", progress), engine::FREE_SPACE_DONE);

    ASSERT_EQ(progress.remaining.size(), 1u);
    EXPECT_EQ(progress.remaining[0], before);
    EXPECT_EQ(progress.markers[0], "D") << "the marker names the drive while the run goes on";
    const auto seen = progress.AllFilesSeen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen.begin()->first, "1.tmp");
    EXPECT_EQ(seen.begin()->second, static_cast<int64_t>(before)) << "the last piece is exactly the free space";
    EXPECT_EQ(progress.listings.back().at("1.tmp").fill, 0) << "the piece holds the template's last pass";
    EXPECT_EQ(progress.shredded.back(), static_cast<double>(before));
    EXPECT_EQ(progress.begins, 1);
    EXPECT_EQ(progress.ends, 1);
    EXPECT_FALSE(testsupport::Exists(Work()));
    EXPECT_EQ(Marker(), "");
    EXPECT_EQ(FreeBytes(Root()), before);
}

TEST_F(FreeSpaceTest, FreeSpaceEndingWithAFullPieceFindsTheDriveFullAndSucceeds)
{
    MOUNT_OR_SKIP(MountDrive(4 << 20));
    const uint64_t before = FreeBytes(Root());
    RecordingProgress progress(Work());

    EXPECT_EQ(engine::ShredFreeSpace("d", mBasic, "1048576", progress), engine::FREE_SPACE_DONE);

    const std::vector<uint64_t> expected = {4 << 20, 3 << 20, 2 << 20, 1 << 20, 0};
    EXPECT_EQ(progress.remaining, expected);
    const auto seen = progress.AllFilesSeen();
    EXPECT_EQ(seen, (std::map<std::string, int64_t>{
                        {"1.tmp", 1 << 20}, {"2.tmp", 1 << 20}, {"3.tmp", 1 << 20}, {"4.tmp", 1 << 20}}));
    for (const auto& [name, file] : progress.listings.back())
        EXPECT_EQ(file.fill, 0) << name << " was not shredded";
    EXPECT_EQ(progress.shredded.back(), 4.0 * (1 << 20));
    EXPECT_FALSE(testsupport::Exists(Work()));
    EXPECT_EQ(Marker(), "");
    EXPECT_EQ(FreeBytes(Root()), before);
}

TEST_F(FreeSpaceTest, BufferSettingSetsThePieceSize)
{
    MOUNT_OR_SKIP(MountDrive(256 << 10));
    const uint64_t before = FreeBytes(Root());
    struct Case
    {
        const char* setting;
        int64_t piece; // 0: the run fails before it makes a file
    };
    for (const Case& c : {Case{"500", 1000}, Case{"-7", 1000}, Case{" 1500 ", 1500}, Case{"4.096e4", 40960},
                          Case{"abc", 0}, Case{"", 0}, Case{"12 kB", 0}}) {
        SCOPED_TRACE(c.setting);
        RecordingProgress progress(Work());
        progress.readContents = false;
        const int16_t result = engine::ShredFreeSpace("D", mBasic, c.setting, progress);
        if (c.piece == 0) {
            EXPECT_EQ(result, engine::FREE_SPACE_FAILED);
            EXPECT_TRUE(progress.remaining.empty());
        } else {
            EXPECT_EQ(result, engine::FREE_SPACE_DONE);
            EXPECT_EQ(progress.AllFilesSeen().at("1.tmp"), c.piece);
            EXPECT_GT(progress.AllFilesSeen().size(), 2u);
        }
        EXPECT_FALSE(testsupport::Exists(Work()));
        EXPECT_EQ(Marker(), "");
        EXPECT_EQ(FreeBytes(Root()), before);
    }
}

TEST_F(FreeSpaceTest, CancelDuringTheThirdFileFinishesItThenCleansUp)
{
    MOUNT_OR_SKIP(MountDrive(1 << 20));
    const uint64_t before = FreeBytes(Root());
    RecordingProgress progress(Work());
    progress.onCycle = [&](size_t cycle) {
        if (cycle == 3)
            progress.cancel = true;
    };

    EXPECT_EQ(engine::ShredFreeSpace("D", mBasic, "100000", progress), engine::FREE_SPACE_CANCELLED);

    EXPECT_EQ(progress.remaining.size(), 3u) << "no cycle starts after the cancel";
    EXPECT_EQ(progress.shredded.back(), 300000.0) << "the third file was shredded to its end";
    const auto& last = progress.listings.back();
    ASSERT_EQ(last.size(), 3u);
    EXPECT_EQ(last.at("3.tmp").size, 100000);
    EXPECT_EQ(last.at("3.tmp").fill, 0);
    EXPECT_EQ(progress.ends, 1);
    EXPECT_TRUE(progress.folderAtEnd) << "the window closes first, then the clean-up runs";
    EXPECT_FALSE(testsupport::Exists(Work()));
    EXPECT_EQ(Marker(), "");
    EXPECT_EQ(FreeBytes(Root()), before);
}

TEST_F(FreeSpaceTest, LeftoverWorkFolderIsClearedOfTheRunsFilesFirst)
{
    MOUNT_OR_SKIP(MountDrive(1 << 20));
    const uint64_t before = FreeBytes(Root());

    // The run's own files go, and the folder with them; then the run fills the drive as ever.
    ASSERT_EQ(::mkdir(Work().c_str(), 0700), 0);
    testsupport::WriteFile(Work() + "/1.tmp", std::string(100000, ' '));
    testsupport::WriteFile(Work() + "/2.tmp", std::string(100000, ' '));
    EXPECT_EQ(engine::ShredFreeSpace("D", mBasic, "100000"), engine::FREE_SPACE_DONE);
    EXPECT_FALSE(testsupport::Exists(Work()));
    EXPECT_EQ(Marker(), "");
    EXPECT_EQ(FreeBytes(Root()), before);
    EXPECT_TRUE(platform::MessageBoxHistory().empty());

    // Anything else in it stays, and the run fails with the reason; the marker stays for the next start.
    ASSERT_EQ(::mkdir(Work().c_str(), 0700), 0);
    testsupport::WriteFile(Work() + "/1.tmp", "the run's");
    testsupport::WriteFile(Work() + "/notes.txt", "not the run's");
    EXPECT_EQ(engine::ShredFreeSpace("D", mBasic, "100000"), engine::FREE_SPACE_FAILED);
    EXPECT_FALSE(testsupport::Exists(Work() + "/1.tmp"));
    EXPECT_EQ(testsupport::ReadFile(Work() + "/notes.txt"), "not the run's");
    EXPECT_EQ(Marker(), "D");
    ASSERT_EQ(platform::MessageBoxHistory().size(), size_t{1});
    EXPECT_NE(platform::MessageBoxHistory()[0].text.find("not temporary files"), std::string::npos);
    ASSERT_EQ(::unlink((Work() + "/notes.txt").c_str()), 0);

    // Files that cannot be removed: the reason the system gave is in the report.
    testsupport::WriteFile(Work() + "/1.tmp", "stuck");
    ASSERT_EQ(::chmod(Work().c_str(), 0500), 0);
    platform::MessageBoxClearHistory();
    const int code = testsupport::RunWithoutDacCapabilities([&] {
        const int16_t result = engine::ShredFreeSpace("D", mBasic, "100000");
        const auto& boxes = platform::MessageBoxHistory();
        const bool told = boxes.size() == 1 && boxes[0].text.find("Permission denied") != std::string::npos &&
                          boxes[0].text.find("1.tmp") != std::string::npos;
        return result == engine::FREE_SPACE_FAILED && told ? 0 : 1;
    });
    ASSERT_EQ(::chmod(Work().c_str(), 0700), 0);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(testsupport::ReadFile(Work() + "/1.tmp"), "stuck");
    EXPECT_EQ(Marker(), "D");
}

TEST_F(FreeSpaceTest, RunAfterAKilledRunRemovesItsFilesFirst)
{
    MOUNT_OR_SKIP(MountDrive(1 << 20));
    const uint64_t before = FreeBytes(Root());
    ASSERT_TRUE(KillARunAtItsFourthCycle()) << "the child ended before its fourth cycle";
    ASSERT_EQ(WorkFolderListing(Work()).size(), 3u);
    EXPECT_EQ(engine::ShredFreeSpace("D", mBasic, "100000"), engine::FREE_SPACE_DONE);
    EXPECT_FALSE(testsupport::Exists(Work()));
    EXPECT_EQ(Marker(), "");
    EXPECT_EQ(FreeBytes(Root()), before);
    EXPECT_TRUE(platform::MessageBoxHistory().empty());
}

TEST_F(FreeSpaceTest, DriveWithNoSpaceAtAllIsToldInWords)
{
    MOUNT_OR_SKIP(MountImage("mkfs.ext4 -q -F -m 0", 8 << 20));
    // Filled to the last block, so that not even a folder fits.
    ASSERT_NE(testsupport::System("dd if=/dev/zero of='" + Root() + "/fill' bs=64k 2>/dev/null"), -1);
    ASSERT_NE(testsupport::System("dd if=/dev/zero of='" + Root() + "/fill2' bs=1k 2>/dev/null"), -1);
    // Writeback gives back blocks that delayed allocation held in reserve: fill what that frees too, until a sync
    // frees nothing more.
    for (int round = 0; round < 3; ++round) {
        testsupport::SyncFilesystemOf(Root());
        (void)testsupport::System("dd if=/dev/zero of='" + Root() + "/fill-" + std::to_string(round) +
                                  "' bs=1k 2>/dev/null");
        for (int i = 0;
             i < 4096 && ::mkdir((Root() + "/x" + std::to_string(round) + "-" + std::to_string(i)).c_str(), 0700) == 0;
             ++i) {
        }
    }
    testsupport::SyncFilesystemOf(Root());
    if (::mkdir(Work().c_str(), 0700) == 0 || errno != ENOSPC)
        GTEST_SKIP() << "this filesystem still takes a folder when full";
    EXPECT_EQ(engine::ShredFreeSpace("D", mBasic, "100000"), engine::FREE_SPACE_FAILED);
    ASSERT_EQ(platform::MessageBoxHistory().size(), size_t{1});
    EXPECT_NE(platform::MessageBoxHistory()[0].text.find("Drive D: has no free space at all"), std::string::npos);
}

TEST_F(FreeSpaceTest, DriveWithoutAFilesystemFailsAndClearsTheMarker)
{
    MOUNT_OR_SKIP(MountDrive(1 << 20));
    RecordingProgress progress(Work());
    EXPECT_EQ(engine::ShredFreeSpace("Q", mBasic, "100000", progress), engine::FREE_SPACE_FAILED);
    EXPECT_EQ(progress.ends, 1);
    EXPECT_EQ(Marker(), "");
}

TEST_F(FreeSpaceTest, KilledRunLeavesTheMarkerAndCleanUpRemovesItsFiles)
{
    MOUNT_OR_SKIP(MountDrive(1 << 20));
    const uint64_t before = FreeBytes(Root());
    ASSERT_TRUE(KillARunAtItsFourthCycle()) << "the child ended before its fourth cycle";

    EXPECT_EQ(Marker(), "D");
    EXPECT_EQ(WorkFolderListing(Work()).size(), 3u);
    EXPECT_LT(FreeBytes(Root()), before);

    engine::CleanUpFreeSpaceFiles();
    EXPECT_FALSE(testsupport::Exists(Work()));
    EXPECT_EQ(Marker(), "D") << "the marker waits for the next run";
    EXPECT_EQ(FreeBytes(Root()), before);

    EXPECT_EQ(engine::ShredFreeSpace("D", mBasic, "100000"), engine::FREE_SPACE_DONE);
    EXPECT_EQ(Marker(), "");
}

TEST_F(FreeSpaceTest, CleanUpDeletesOnlyTmpFilesOfARealWorkFolder)
{
    MOUNT_OR_SKIP(MountDrive(1 << 20));
    testsupport::TempDir outside;
    testsupport::WriteFile(outside / "precious.tmp", "precious");
    app::SetKeyValue(app::HKEY_LOCAL_MACHINE, app::kProductKey, engine::kFreeSpaceMarker, std::string("D"),
                     app::REG_SZ);

    // A work folder that is a link is never entered.
    ASSERT_EQ(::symlink(outside.path().c_str(), Work().c_str()), 0);
    engine::CleanUpFreeSpaceFiles();
    EXPECT_EQ(testsupport::ReadFile(outside / "precious.tmp"), "precious");
    EXPECT_TRUE(testsupport::Exists(Work()));
    ASSERT_EQ(::unlink(Work().c_str()), 0);

    // In a real one: *.tmp files go (a link as itself), anything else stays, and so does the folder then.
    ASSERT_EQ(::mkdir(Work().c_str(), 0700), 0);
    testsupport::WriteFile(Work() + "/1.tmp", "x");
    testsupport::WriteFile(Work() + "/notes.txt", "keep");
    ASSERT_EQ(::symlink((outside / "precious.tmp").c_str(), (Work() + "/2.tmp").c_str()), 0);
    ASSERT_EQ(::mkdir((Work() + "/3.tmp").c_str(), 0700), 0);
    engine::CleanUpFreeSpaceFiles();
    EXPECT_FALSE(testsupport::Exists(Work() + "/1.tmp"));
    EXPECT_FALSE(testsupport::Exists(Work() + "/2.tmp"));
    EXPECT_TRUE(testsupport::Exists(Work() + "/3.tmp"));
    EXPECT_EQ(testsupport::ReadFile(Work() + "/notes.txt"), "keep");
    EXPECT_EQ(testsupport::ReadFile(outside / "precious.tmp"), "precious");

    // No marker, or an empty one: nothing is looked at.
    ASSERT_EQ(::unlink((Work() + "/notes.txt").c_str()), 0);
    ASSERT_EQ(::rmdir((Work() + "/3.tmp").c_str()), 0);
    testsupport::WriteFile(Work() + "/4.tmp", "x");
    app::SetKeyValue(app::HKEY_LOCAL_MACHINE, app::kProductKey, engine::kFreeSpaceMarker, std::string(), app::REG_SZ);
    engine::CleanUpFreeSpaceFiles();
    EXPECT_TRUE(testsupport::Exists(Work() + "/4.tmp"));
}

// ext4 as root reports blocks as free that no file can take (its own reserve, and the blocks a file's extent tree
// needs), so the filling ends with "no space left": neither an error report nor a failure.
TEST_F(FreeSpaceTest, FilesystemThatTakesLessThanItReportsEndsTheFillingWithoutAnError)
{
    MOUNT_OR_SKIP(MountImage("mkfs.ext4 -q -F", 16 << 20));
    testsupport::SyncFilesystemOf(Root());
    const uint64_t before = FreeBytes(Root());
    RecordingProgress progress(Work());
    progress.readContents = false;

    EXPECT_EQ(engine::ShredFreeSpace("D", mBasic, "262144", progress), engine::FREE_SPACE_DONE);

    EXPECT_TRUE(platform::MessageBoxHistory().empty()) << platform::MessageBoxHistory().front().text;
    // What was shredded is what the files really held, short of the reported free space.
    double held = 0;
    for (const auto& [name, size] : progress.AllFilesSeen())
        held += static_cast<double>(size);
    EXPECT_EQ(progress.shredded.back(), held);
    EXPECT_LT(held, static_cast<double>(before));
    EXPECT_GT(held, 0.9 * static_cast<double>(before));
    EXPECT_FALSE(testsupport::Exists(Work()));
    testsupport::SyncFilesystemOf(Root());
    EXPECT_EQ(FreeBytes(Root()), before);
}

// A write that finds the filesystem full before its report said does not end the filling: the file goes on with
// smaller writes, and new files take what room is left, until not even one block fits. The pieces from the first one
// cut short are shredded again, with all their passes, once the others are gone; nothing is left behind.
TEST_F(FreeSpaceTest, FillThatFindsTheDriveFullEarlyGoesOnToItsLastBlock)
{
    MOUNT_OR_SKIP(MountDrive(8 << 20));
    const uint64_t before = FreeBytes(Root());
    struct Case
    {
        const char* what;
        std::string record;
        platform::PwriteFunction pwrite;
        int64_t room; // what the writer takes in all (PwriteWithinRoom), or before it fails once (PwriteFullOnce)
    };
    const int64_t room = 5000000 + 3 * 4096 + 100;
    const std::vector<Case> cases = {
        {"full once, then room again", mBasic, &testsupport::PwriteFullOnce, 2500000},
        {"full once in the second pass", "005Twice0000020085????00001.0", &testsupport::PwriteFullOnce, 2500000},
        {"writes taken whole or not at all", mBasic, &testsupport::PwriteWithinRoom, room},
        {"the same, two passes", "005Twice0000020085????00001.0", &testsupport::PwriteWithinRoom, room},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingProgress progress(Work());
        progress.readContents = false;
        testsupport::RoomBeforeFull(c.room);
        testsupport::RoomLeft(c.room);
        const platform::PwriteFunction previous = platform::SetPwriteForTesting(c.pwrite);
        // Pieces of whole blocks, so that what they hold can add up to every free block.
        const int16_t result = engine::ShredFreeSpace("D", c.record, std::to_string(245 * 4096), progress);
        platform::SetPwriteForTesting(previous);
        EXPECT_EQ(result, engine::FREE_SPACE_DONE);
        // Room for the writer's first pass: all the drive's free bytes, or the room it takes (then the later passes
        // of the pieces shredded again at the end take the room their earlier files left).
        const double reachable =
            c.pwrite == &testsupport::PwriteFullOnce ? static_cast<double>(before) : static_cast<double>(room);
        EXPECT_GT(progress.shredded.back(), reachable - 4096) << "the fill stopped before the last free block";
        EXPECT_LE(progress.shredded.back(), static_cast<double>(before));
        EXPECT_TRUE(platform::MessageBoxHistory().empty());
        EXPECT_FALSE(testsupport::Exists(Work()));
        EXPECT_EQ(Marker(), "");
        EXPECT_EQ(FreeBytes(Root()), before);
    }
}

// A writer that takes `gRoom` bytes, then fails every write with `gWriteError`.
int64_t gRoom = 0;
int gWriteError = 0;
ssize_t PwriteFailingPastTheRoom(int fd, const void* data, size_t length, off_t offset)
{
    if (gRoom <= 0) {
        errno = gWriteError;
        return -1;
    }
    const ssize_t n = ::pwrite(fd, data, static_cast<size_t>(std::min<int64_t>(gRoom, length)), offset);
    if (n > 0)
        gRoom -= n;
    return n;
}

// The free space is shredded only when the filling reached a full drive. A filling that ends before (no inode left
// for another file, the user's quota used up, a write that fails) is not: the run says how far it got and why, and
// leaves nothing behind all the same. A drive that fills up says nothing more.
TEST_F(FreeSpaceTest, AFillingThatEndsBeforeTheDriveIsFullSaysHowFarItGotAndWhy)
{
    struct Case
    {
        const char* what;
        const char* mkfs; // an ext4 image of this command, or a tmpfs when empty
        int error;        // the writer's error once its room is used up; 0 for the filesystem's own writes
        int16_t result;
        const char* reason;
    };
    const Case cases[] = {
        {"no inode left", "mkfs.ext4 -q -F -N 16", 0, engine::FREE_SPACE_NOT_FILLED,
         "the filesystem has no inode left for another file"},
        {"the quota used up", "", EDQUOT, engine::FREE_SPACE_NOT_FILLED, "the user's disk quota is used up"},
        {"a write error", "", EIO, engine::FREE_SPACE_FAILED, "Input/output error"},
        {"the drive full", "", 0, engine::FREE_SPACE_DONE, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        mFs.reset();
        MOUNT_OR_SKIP(*c.mkfs != '\0' ? MountImage(c.mkfs, 32 << 20) : MountDrive(8 << 20));
        testsupport::SyncFilesystemOf(Root());
        const uint64_t before = FreeBytes(Root());
        RecordingProgress progress(Work());
        progress.readContents = false;
        gRoom = 1000000;
        gWriteError = c.error;
        const platform::PwriteFunction previous =
            platform::SetPwriteForTesting(c.error != 0 ? &PwriteFailingPastTheRoom : nullptr);
        const int16_t result = engine::ShredFreeSpace("D", mBasic, "100000", progress);
        platform::SetPwriteForTesting(previous);

        EXPECT_EQ(result, c.result);
        ASSERT_EQ(progress.outcomes.size(), 1u);
        const engine::FreeSpaceOutcome& told = progress.outcomes[0];
        EXPECT_EQ(told.result, c.result);
        EXPECT_NE(told.reason.find(c.reason), std::string::npos) << told.reason;
        EXPECT_LE(told.freeAtStart, before);
        EXPECT_GT(told.freeAtStart, before - (64 << 10)) << "less the work folder";
        EXPECT_EQ(told.shredded, progress.shredded.back());
        if (c.result == engine::FREE_SPACE_DONE) {
            EXPECT_EQ(told.reason, "");
            EXPECT_GT(told.shredded, 0.9 * static_cast<double>(before));
        } else {
            EXPECT_LT(told.shredded, 0.8 * static_cast<double>(before)) << "the case does not end the filling early";
            EXPECT_NE(engine::FreeSpaceOutcomeText(told).find(
                          "(" + std::to_string(static_cast<uint64_t>(told.shredded)) + " of " +
                          std::to_string(told.freeAtStart) + " free bytes written)"),
                      std::string::npos)
                << engine::FreeSpaceOutcomeText(told);
        }
        EXPECT_FALSE(testsupport::Exists(Work()));
        EXPECT_EQ(Marker(), "");
        testsupport::SyncFilesystemOf(Root());
        EXPECT_EQ(FreeBytes(Root()), before);
    }
}

// Writes taken whole or not at all (PwriteWithinRoom), noting whether any large one went through the page cache.
int gLargeWrites = 0;
int gLargeWritesThroughTheCache = 0;
ssize_t PwriteNotingTheCache(int fd, const void* data, size_t length, off_t offset)
{
    if (length >= (64u << 10)) {
        ++gLargeWrites;
        if ((::fcntl(fd, F_GETFL) & O_DIRECT) == 0)
            ++gLargeWritesThroughTheCache;
    }
    return testsupport::PwriteWithinRoom(fd, data, length, offset);
}

// "Quick Shred" has no passes: its pieces are blanks ending in a line end, written past the page cache and, when a
// write finds the drive full, on to the last block, as the passes are.
TEST_F(FreeSpaceTest, QuickShredPiecesAreBlanksWrittenAsThePassesAre)
{
    MOUNT_OR_SKIP(MountDrive(8 << 20));
    const uint64_t before = FreeBytes(Root());
    const std::string quick = engine::BuiltInTemplates()[1].record;
    constexpr int64_t kPiece = 245 * 4096;
    const int64_t room = 5000000 + 3 * 4096 + 100;
    RecordingProgress progress(Work());
    progress.readContents = false;
    std::string first;
    progress.onCycle = [&](size_t cycle) {
        if (cycle == 2)
            first = testsupport::ReadFile(Work() + "/1.tmp");
    };
    gLargeWrites = gLargeWritesThroughTheCache = 0;
    testsupport::RoomLeft(room);
    const platform::PwriteFunction previous = platform::SetPwriteForTesting(&PwriteNotingTheCache);
    const int16_t result = engine::ShredFreeSpace("D", quick, std::to_string(kPiece), progress);
    platform::SetPwriteForTesting(previous);

    EXPECT_EQ(result, engine::FREE_SPACE_DONE);
    ASSERT_EQ(first.size(), static_cast<size_t>(kPiece));
    EXPECT_EQ(first.find_first_not_of(' '), first.size() - 2);
    EXPECT_EQ(first.substr(first.size() - 2), "\r\n");
    EXPECT_GT(progress.shredded.back(), static_cast<double>(room - 4096)) << "the fill stopped before the last block";
    EXPECT_GT(gLargeWrites, 0);
    EXPECT_EQ(gLargeWritesThroughTheCache, 0);
    EXPECT_TRUE(platform::MessageBoxHistory().empty());
    EXPECT_FALSE(testsupport::Exists(Work()));
    EXPECT_EQ(Marker(), "");
    EXPECT_EQ(FreeBytes(Root()), before);
}

// btrfs, full for data, still reports free space that no file can take: the run must end all the same.
TEST_F(FreeSpaceTest, CopyOnWriteFilesystemRunEndsAndRestoresTheFreeSpace)
{
    MOUNT_OR_SKIP(MountImage("mkfs.btrfs -q -f", 128 << 20));
    testsupport::SyncFilesystemOf(Root());
    const uint64_t before = FreeBytes(Root());
    // A pass, too, needs new blocks here, and where the drive runs full (in the fill or in a pass) differs with the
    // piece size and from run to run: a few runs meet both.
    for (const char* buffer : {"2000000", "1000000", "3000000", "250000"}) {
        SCOPED_TRACE(buffer);
        RecordingProgress progress(Work());
        progress.readContents = false;
        progress.onCycle = [&](size_t cycle) {
            if (cycle > 10000)
                progress.cancel = true; // a run that would not end
        };

        EXPECT_EQ(engine::ShredFreeSpace("D", mBasic, buffer, progress), engine::FREE_SPACE_DONE);

        EXPECT_LE(progress.remaining.size(), 10000u);
        EXPECT_FALSE(testsupport::Exists(Work()));
        EXPECT_EQ(Marker(), "");
        testsupport::SyncFilesystemOf(Root());
        EXPECT_EQ(FreeBytes(Root()), before);
    }
}

// The forensic check: a file that was merely unlinked leaves its contents in the raw image until the free space is
// shredded. The run trims afterwards, as the settings have it by default: ext4 keeps a few clusters back from any
// file, and where the allocator happened to leave the unlinked file's blocks among them only the trim reaches them.
// The same where ext4 journals the data too.
TEST_F(FreeSpaceTest, UnlinkedFileLeavesNoCopyOnceTheFreeSpaceIsShredded)
{
    for (const char* options : {"", "data=journal"}) {
        SCOPED_TRACE(options);
        MOUNT_OR_SKIP(MountImage("mkfs.ext4 -q -F", 32 << 20, options));
        const std::string marker = "<<TARNWICK-FREE-SPACE-" + std::to_string(::getpid()) + "-MARKER>>";
        freespacetest::WriteAndRemove(Root() + "/deleted", marker, 256u << 10);
        testsupport::SyncFilesystemOf(Root());
        ASSERT_NE(testsupport::ReadFile(mFs->image()).find(marker), std::string::npos)
            << "the control: an unlinked file's contents stay in the image";

        engine::FreeSpaceProgress silent;
        EXPECT_EQ(engine::ShredFreeSpace("D", mBasic, "2000000", silent, true), engine::FREE_SPACE_DONE);
        ASSERT_TRUE(mFs->Unmount());

        EXPECT_EQ(testsupport::ReadFile(mFs->image()).find(marker), std::string::npos)
            << "the deleted file's contents are still in the image";
    }
}

TEST(CreateEmptyFileTest, HoldsBlanksThenALineEndInExactlyTheSize)
{
    testsupport::TempDir dir;
    platform::MessageBoxClearHistory();
    for (const int64_t size :
         {int64_t{2}, int64_t{3}, int64_t{1000}, static_cast<int64_t>(engine::kPassChunkBytes) + 1}) {
        SCOPED_TRACE(size);
        testsupport::WriteFile(dir / "f", std::string(static_cast<size_t>(size) + 100, 'x'));
        int64_t written = -1;
        EXPECT_TRUE(engine::CreateEmptyFile(dir / "f", size, written));
        EXPECT_EQ(written, size);
        EXPECT_EQ(testsupport::ReadFile(dir / "f"), std::string(static_cast<size_t>(size) - 2, ' ') + "\r\n");
    }
    EXPECT_TRUE(platform::MessageBoxHistory().empty());
}

TEST(CreateEmptyFileTest, ErrorsAreReportedButAFullFilesystemIsNot)
{
    testsupport::TempDir dir;
    platform::MessageBoxClearHistory();
    EXPECT_FALSE(engine::CreateEmptyFile(dir / "small", 1));
    EXPECT_FALSE(engine::CreateEmptyFile(dir / "missing/f", 10));
    ASSERT_EQ(platform::MessageBoxHistory().size(), 2u);
    EXPECT_NE(platform::MessageBoxHistory()[0].text.find("CreateEmptyFile " + dir / "small"), std::string::npos);
    EXPECT_NE(platform::MessageBoxHistory()[1].text.find("Utilities"), std::string::npos);

    testsupport::MountedFs fs = testsupport::MountedFs::Tmpfs(64 << 10);
    if (!fs.ok())
        GTEST_SKIP() << fs.reason();
    platform::MessageBoxClearHistory();
    int64_t written = -1;
    EXPECT_TRUE(engine::CreateEmptyFile(fs / "big", 100000, written));
    EXPECT_EQ(written, 64 << 10);
    EXPECT_EQ(testsupport::ReadFile(fs / "big"), std::string(64 << 10, ' '));
    EXPECT_TRUE(platform::MessageBoxHistory().empty());
}

} // namespace
