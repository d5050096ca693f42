// The work folder of free-space shredding: its temporary files are on the disk before any of them goes, the
// folder is the user's own that was just made, and the free bytes and the trim are those of its filesystem,
// wherever the drive's path leads meanwhile.
#include "FreeSpaceTestSupport.h"
#include "engine/Template.h"
#include "platform/FolderWalk.h"
#include "platform/MessageBox.h"
#include "support/SyncRecorder.h"
#include "support/TestSupport.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>
#include <set>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using freespacetest::Marker;
using testsupport::Exists;
using testsupport::IdentityAt;
using testsupport::SyncEvent;

class WatchingProgress final : public engine::FreeSpaceProgress
{
public:
    explicit WatchingProgress(std::string folder) : mFolder(std::move(folder)) {}

    void ShowBytesRemaining(uint64_t bytes) override
    {
        remaining.push_back(bytes);
        if (!work.Known())
            work = IdentityAt(mFolder);
        for (const auto& [name, file] : freespacetest::WorkFolderListing(mFolder, false))
            made.insert(name);
        if (onCycle)
            onCycle(remaining.size());
    }
    bool CancelRequested() override { return cancel; }
    void ShowTrimOutcome(const platform::TrimOutcome& outcome) override { trims.push_back(outcome.result); }

    std::vector<uint64_t> remaining;
    std::set<std::string> made; // the temporary files seen at the start of a cycle
    platform::FileIdentity work;
    bool cancel = false;
    std::vector<platform::TrimOutcome::Result> trims;
    std::function<void(size_t)> onCycle;

private:
    std::string mFolder;
};

class FreeSpaceWorkFolderTest : public freespacetest::DriveTest
{
protected:
    void TearDown() override { platform::SetFolderOpenHook({}); }

    std::string Work() const { return mFs->path() + "/SSTEMP"; }
};

// Whether the run succeeds or is cancelled, every temporary file is still there when the filesystem is synced (so
// that its last pass is on the disk), the removals are synced in the work folder, and the work folder, emptied, is
// synced before it goes.
TEST_F(FreeSpaceWorkFolderTest, TemporaryFilesAreOnTheDiskBeforeTheyGo)
{
    MOUNT_DRIVE_OR_SKIP(testsupport::MountedFs::Tmpfs(1 << 20));
    for (const bool cancel : {false, true}) {
        SCOPED_TRACE(cancel ? "cancelled" : "done");
        WatchingProgress progress(Work());
        progress.onCycle = [&](size_t cycle) { progress.cancel = cancel && cycle == 3; };
        testsupport::SyncRecorder syncs;
        const int16_t result = engine::ShredFreeSpace("D", mBasic, "100000", progress);
        EXPECT_EQ(result, cancel ? engine::FREE_SPACE_CANCELLED : engine::FREE_SPACE_DONE);
        ASSERT_GE(progress.made.size(), size_t{2});
        const auto& events = syncs.Events();
        for (const std::string& name : progress.made) {
            SCOPED_TRACE(name);
            const int synced = syncs.First([&](const SyncEvent& event) {
                return event.kind == SyncEvent::Filesystem && event.object == progress.work &&
                       std::count(event.names.begin(), event.names.end(), name) == 1;
            });
            ASSERT_GE(synced, 0) << "the filesystem was never synced while the file was there";
            // Its removal is synced afterwards, with the folder still there.
            EXPECT_GE(syncs.First(
                          [&](const SyncEvent& event) {
                              return event.kind == SyncEvent::Folder && event.object == progress.work && event.linked &&
                                     std::count(event.names.begin(), event.names.end(), name) == 0;
                          },
                          synced),
                      0);
        }
        EXPECT_TRUE(syncs.SyncedHolding(progress.work, {}));
        EXPECT_FALSE(events.empty());
        EXPECT_FALSE(Exists(Work()));
    }
}

// Another folder put in the work folder's place between its making and its opening (one that holds something, or
// one of another user's) is never filled or removed: the run fails before its first cycle.
TEST_F(FreeSpaceWorkFolderTest, AFolderSwappedInAsTheWorkFolderIsMadeIsLeftAlone)
{
    MOUNT_DRIVE_OR_SKIP(testsupport::MountedFs::Tmpfs(1 << 20));
    struct Case
    {
        const char* what;
        bool holdsAFile;
        uid_t owner;
    };
    for (const Case& c : {Case{"holding a file", true, ::geteuid()}, Case{"another user's", false, 65534}}) {
        SCOPED_TRACE(c.what);
        platform::MessageBoxClearHistory();
        const std::string moved = mFs->path() + "/made";
        platform::SetFolderOpenHook([&](const platform::FolderHandle&, const std::string& name) {
            if (name != "SSTEMP")
                return;
            platform::SetFolderOpenHook({});
            ASSERT_EQ(::rename(Work().c_str(), moved.c_str()), 0);
            ASSERT_EQ(::mkdir(Work().c_str(), 0700), 0);
            if (c.holdsAFile)
                testsupport::WriteFile(Work() + "/kept", "someone's");
            ASSERT_EQ(::chown(Work().c_str(), c.owner, c.owner), 0);
        });
        WatchingProgress progress(Work());
        EXPECT_EQ(engine::ShredFreeSpace("D", mBasic, "100000", progress), engine::FREE_SPACE_FAILED);
        EXPECT_TRUE(progress.remaining.empty()) << "nothing was filled";
        ASSERT_TRUE(Exists(Work()));
        EXPECT_EQ(freespacetest::WorkFolderListing(Work()).size(), c.holdsAFile ? 1u : 0u);
        EXPECT_EQ(platform::MessageBoxHistory().size(), size_t{1});
        EXPECT_EQ(Marker(), "");
        ASSERT_EQ(testsupport::System("rm -rf '" + Work() + "' '" + moved + "'"), 0);
    }
}

// A name the run is about to give a temporary file is taken meanwhile by another name of someone's file: the run
// never writes that file, whether its template has passes or none.
TEST_F(FreeSpaceWorkFolderTest, ANameTakenInTheWorkFolderMeanwhileIsNeverWritten)
{
    MOUNT_DRIVE_OR_SKIP(testsupport::MountedFs::Tmpfs(1 << 20));
    const std::string victim = mFs->path() + "/victim";
    for (const size_t builtin : {size_t{1}, size_t{2}}) {
        SCOPED_TRACE(builtin);
        testsupport::WriteFile(victim, "someone's");
        WatchingProgress progress(Work());
        progress.onCycle = [&](size_t cycle) {
            if (cycle == 2) {
                ASSERT_EQ(::link(victim.c_str(), (Work() + "/2.tmp").c_str()), 0);
            }
        };
        const std::string record = engine::BuiltInTemplates()[builtin - 1].record;
        EXPECT_EQ(engine::ShredFreeSpace("D", record, "100000", progress), engine::FREE_SPACE_FAILED);
        EXPECT_TRUE(testsupport::ReadFile(victim) == "someone's") << "the file was written";
        EXPECT_FALSE(Exists(Work()));
    }
}

// What another user's folder of that name holds is not the program's: neither a run nor the clean-up at start-up
// removes it.
TEST_F(FreeSpaceWorkFolderTest, AnotherUsersWorkFolderIsLeftAlone)
{
    MOUNT_DRIVE_OR_SKIP(testsupport::MountedFs::Tmpfs(1 << 20));
    ASSERT_EQ(::mkdir(Work().c_str(), 0700), 0);
    testsupport::WriteFile(Work() + "/1.tmp", "someone's");
    ASSERT_EQ(::chown((Work() + "/1.tmp").c_str(), 65534, 65534), 0);
    ASSERT_EQ(::chown(Work().c_str(), 65534, 65534), 0);

    EXPECT_EQ(engine::ShredFreeSpace("D", mBasic, "100000"), engine::FREE_SPACE_FAILED);
    EXPECT_EQ(testsupport::ReadFile(Work() + "/1.tmp"), "someone's");
    ASSERT_EQ(platform::MessageBoxHistory().size(), size_t{1});
    EXPECT_NE(platform::MessageBoxHistory()[0].text.find("another user"), std::string::npos);
    EXPECT_EQ(Marker(), "D");
    engine::CleanUpFreeSpaceFiles();
    EXPECT_EQ(testsupport::ReadFile(Work() + "/1.tmp"), "someone's");
}

// The drive's path is pointed at another, larger filesystem that can trim once the run has begun: the run goes on
// measuring, filling and trimming the filesystem it began on.
TEST_F(FreeSpaceWorkFolderTest, FreeBytesAndTrimAreThoseOfTheWorkFoldersFilesystem)
{
    MOUNT_DRIVE_OR_SKIP(testsupport::MountedFs::Tmpfs(1 << 20));
    auto other = testsupport::MountedFs::LoopImage("mkfs.ext4 -q -F", 16 << 20);
    if (!other.ok())
        GTEST_SKIP() << other.reason();
    const uint64_t size = freespacetest::FreeBytes(mFs->path());
    WatchingProgress progress(Work());
    progress.onCycle = [&](size_t cycle) {
        if (cycle == 1)
            ::setenv("TARNWICK_DRIVES", ("D=" + other.path()).c_str(), 1);
    };
    EXPECT_EQ(engine::ShredFreeSpace("D", mBasic, "100000", progress, true), engine::FREE_SPACE_DONE);
    ASSERT_FALSE(progress.remaining.empty());
    for (const uint64_t bytes : progress.remaining)
        EXPECT_LE(bytes, size);
    EXPECT_EQ(progress.trims, std::vector{platform::TrimOutcome::NotSupported}) << "a tmpfs cannot trim";
}

} // namespace
