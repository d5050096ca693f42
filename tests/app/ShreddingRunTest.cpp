#include "app/ShreddingRun.h"

#include "common/ErrorReport.h"
#include "engine/EntryNames.h"
#include "engine/FreeSpace.h"
#include "engine/ShredFile.h"
#include "engine/Template.h"
#include "platform/Files.h"
#include "platform/MessageBox.h"
#include "platform/Yield.h"
#include "support/ForensicImage.h"
#include "support/SyncRecorder.h"
#include "support/TestSupport.h"

#include <algorithm>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdio.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using app::RowOutcome;
using app::RunRow;
using app::RunRowKind;
using testsupport::Exists;
using testsupport::TempDir;
using testsupport::WriteFile;

// One pass of zeros, no renames, no cut.
const std::string kOnePass = "008One Pass000001000000001.0";

// A row as the list holds it once its object was looked at.
RunRow Listed(const std::string& path, RunRowKind kind = RunRowKind::File)
{
    RunRow row;
    row.kind = kind;
    row.text = path;
    row.listed = {platform::IdentityOf(platform::LStatA(path)),
                  platform::IdentityOf(platform::LStatA(platform::ParentFolder(path)))};
    return row;
}

// Rows without an identity, as for paths that could not be looked at.
RunRow Plain(const std::string& path, RunRowKind kind = RunRowKind::File)
{
    RunRow row;
    row.kind = kind;
    row.text = path;
    return row;
}

// Holds the rows and writes down what the run tells.
class Rows final : public app::RunObserver
{
public:
    explicit Rows(std::vector<RunRow> rows) : mRows(std::move(rows)) {}

    bool StopRequested() override { return mStop; }
    void RowBegun(int index, bool yielding) override
    {
        begun.push_back(index);
        if (yielding)
            yieldingRows.push_back(index);
        if (onBegun)
            onBegun(index);
    }
    RunRow Row(int index) override { return mRows.at(static_cast<size_t>(index)); }
    void RowDone(int index, RowOutcome outcome, const std::string& reason) override
    {
        outcomes.push_back(outcome);
        reasons.push_back(reason);
        events.push_back("done " + std::to_string(index));
        beganWhenDone.push_back(static_cast<int>(begun.size()));
        if (outcome == RowOutcome::Shredded && Exists(mRows.at(static_cast<size_t>(index)).text))
            toldBeforeGone.push_back(index);
    }
    int16_t ShredFreeSpace(const std::string& drive, const std::string& record) override
    {
        freeSpaceAsked.push_back(drive + " " + record);
        return freeSpaceResult;
    }
    void RowsEnded() override { events.push_back("ended"); }

    int Count() const { return static_cast<int>(mRows.size()); }
    void Stop() { mStop = true; }

    std::function<void(int)> onBegun;
    int16_t freeSpaceResult = engine::FREE_SPACE_DONE;
    std::vector<int> begun, yieldingRows;
    std::vector<int> beganWhenDone;  // for each row told, how many rows were begun by then
    std::vector<int> toldBeforeGone; // rows told shredded while their path still named something
    std::vector<RowOutcome> outcomes;
    std::vector<std::string> reasons; // with the outcomes
    std::vector<std::string> events;
    std::vector<std::string> freeSpaceAsked;

private:
    std::vector<RunRow> mRows;
    bool mStop = false;
};

bool RunOver(Rows& rows, int rowsPerYield = 100, const std::string& record = kOnePass)
{
    return app::ShreddingRun(record, rowsPerYield).Run(rows.Count(), rows);
}

// One pass of zeros, cut, with this many renames.
std::string RecordRenaming(int count)
{
    return "004Test000001000000" + std::to_string(count) + "11.0";
}

// The names of a sync event that are `length` characters long and none of `old`.
size_t NewNamesOfLength(const testsupport::SyncEvent& event, size_t length, const std::vector<std::string>& old)
{
    return static_cast<size_t>(std::count_if(event.names.begin(), event.names.end(), [&](const std::string& name) {
        return name.size() == length && std::find(old.begin(), old.end(), name) == old.end();
    }));
}

ssize_t PwriteFindsNoRoom(int, const void*, size_t, off_t)
{
    errno = ENOSPC;
    return -1;
}

ssize_t PwriteFailsOnTheDevice(int, const void*, size_t, off_t)
{
    errno = EIO;
    return -1;
}

// Every row the run leaves comes with the reason it was left: what the engine told of it, what an error report said
// of it (a report that names the object still reaches its box), or else what its outcome says. Each case shreds one
// file in a folder of its own, with a second row that is shredded, so that a reason never strays to another row.
TEST(ShreddingRun, EachRowLeftSaysWhy)
{
    struct Case
    {
        const char* what;
        // Readies the file, after it was listed; false when the machine cannot make the case.
        std::function<bool(const std::string& file)> ready;
        RowOutcome outcome;
        std::string reason;
        bool reported = false; // the reason came through the error report, which still shows it
    };
    platform::PwriteFunction pwrite = nullptr;
    struct rlimit saved = {};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    const std::vector<Case> cases = {
        {"no room left on the drive",
         [&](const std::string&) { return (pwrite = platform::SetPwriteForTesting(&PwriteFindsNoRoom)), true; },
         RowOutcome::Error, "it could not be written: No space left on device"},
        {"the device fails",
         [&](const std::string&) { return (pwrite = platform::SetPwriteForTesting(&PwriteFailsOnTheDevice)), true; },
         RowOutcome::Error, "it could not be written: Input/output error"},
        {"no descriptor left",
         [&](const std::string&) {
             // Below those open now: the run can open nothing more, however many it closes.
             struct rlimit none = saved;
             none.rlim_cur = 0;
             return ::setrlimit(RLIMIT_NOFILE, &none) == 0;
         },
         RowOutcome::Error, "Too many open files"},
        {"permission refused",
         [](const std::string& file) { return testsupport::System("chattr +i '" + file + "' 2>/dev/null") == 0; },
         RowOutcome::Error, "it could not be opened for writing: Operation not permitted"},
        {"replaced since it was listed",
         [](const std::string& file) {
             // Made while the listed one is still there, so that it is another object.
             WriteFile(file + ".new", "another file of the same name");
             return ::rename((file + ".new").c_str(), file.c_str()) == 0;
         },
         RowOutcome::Error, "it was replaced by something else since it was listed"},
        {"reported: another name shares it",
         [](const std::string& file) { return ::link(file.c_str(), (file + ".other").c_str()) == 0; },
         RowOutcome::Error, "has other names (hard links); overwriting it would change them too", true},
        {"gone", [](const std::string& file) { return ::unlink(file.c_str()) == 0; }, RowOutcome::NotFound,
         "it no longer exists"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        ASSERT_EQ(::mkdir((dir / "in").c_str(), 0700), 0);
        const std::string file = dir / "in/left.txt", other = dir / "other.txt";
        WriteFile(file, "secret contents");
        WriteFile(other, "secret contents");
        Rows rows({Listed(other), Listed(file)});
        std::vector<std::string> reports;
        app::SetErrorReportHandler([&](int16_t, const std::string& description, const std::string&, const std::string&,
                                       const std::optional<std::string>&) { reports.push_back(description); });
        // The one that is shredded goes first: the case's fault hits only the second.
        rows.onBegun = [&](int index) {
            if (index == 1 && !c.ready(file))
                rows.Stop();
        };
        RunOver(rows);
        ::setrlimit(RLIMIT_NOFILE, &saved);
        if (pwrite != nullptr)
            platform::SetPwriteForTesting(std::exchange(pwrite, nullptr));
        testsupport::System("chattr -i '" + file + "' 2>/dev/null");
        app::SetErrorReportHandler({});
        if (rows.outcomes.size() == 1) {
            std::cout << "[  SKIPPED ] this machine cannot make the case: " << c.what << "\n";
            continue;
        }
        ASSERT_EQ(rows.outcomes, (std::vector<RowOutcome>{RowOutcome::Shredded, c.outcome}));
        EXPECT_EQ(rows.reasons.front(), "");
        EXPECT_TRUE(rows.reasons.back().ends_with(c.reason)) << rows.reasons.back();
        EXPECT_EQ(reports.size(), c.reported ? 1u : 0u);
        EXPECT_FALSE(Exists(other));
    }
}

// Real files: one shredded, one gone before the run, one that cannot be written inside a folder that therefore
// stays, and a folder emptied earlier in the same run. Each row's outcome is told in the rows' order.
TEST(ShreddingRun, RowsOfRealFilesAndFoldersEndAsTheyMust)
{
    TempDir dir;
    const std::string kept = dir / "kept", emptied = dir / "emptied";
    ASSERT_EQ(testsupport::System("mkdir '" + kept + "' '" + emptied + "'"), 0);
    const std::string plain = dir / "plain.txt", missing = dir / "missing.txt", locked = kept + "/locked.txt",
                      keptOk = kept + "/ok.txt", inEmptied = emptied + "/inside.txt";
    for (const std::string& path : {plain, missing, locked, keptOk, inEmptied})
        WriteFile(path, "secret contents");
    if (testsupport::System("chattr +i '" + locked + "' 2>/dev/null") != 0)
        GTEST_SKIP() << "this filesystem cannot make a file immutable (chattr +i)";
    Rows rows({Listed(plain), Listed(missing), Listed(locked), Listed(keptOk), Listed(inEmptied),
               Listed(kept, RunRowKind::Folder), Listed(emptied, RunRowKind::Folder)});
    ASSERT_EQ(::unlink(missing.c_str()), 0);

    const bool completed = RunOver(rows);
    testsupport::System("chattr -i '" + locked + "'");

    EXPECT_TRUE(completed);
    EXPECT_EQ(rows.outcomes, (std::vector<RowOutcome>{RowOutcome::Shredded, RowOutcome::NotFound, RowOutcome::Error,
                                                      RowOutcome::Shredded, RowOutcome::Shredded, RowOutcome::NotEmpty,
                                                      RowOutcome::Shredded}));
    EXPECT_FALSE(Exists(plain) || Exists(keptOk) || Exists(emptied));
    EXPECT_EQ(testsupport::ReadFile(locked), "secret contents");
}

// A stop asked for while the third of ten rows is worked on: that row is finished, the fourth is not begun, and the
// removals of the rows done are on the disk, once for their folder, before the run returns.
TEST(ShreddingRun, StopIsSeenBetweenRowsAndTheRemovalsAreSyncedBeforeItReturns)
{
    TempDir dir;
    std::vector<RunRow> listed;
    for (int i = 0; i < 10; ++i) {
        WriteFile(dir / ("f" + std::to_string(i)), "data");
        listed.push_back(Listed(dir / ("f" + std::to_string(i))));
    }
    Rows rows(std::move(listed));
    rows.onBegun = [&](int index) {
        if (index == 2)
            rows.Stop();
    };
    testsupport::SyncRecorder syncs;
    const bool completed = RunOver(rows, 1);

    EXPECT_FALSE(completed);
    EXPECT_EQ(rows.begun, (std::vector<int>{0, 1, 2}));
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(Exists(dir / ("f" + std::to_string(i))), i >= 3) << i;
    // The rows begun are finished, renamed and removed, and told before the run ends: none is left with its passes
    // done and its name still there.
    EXPECT_EQ(rows.events, (std::vector<std::string>{"done 0", "done 1", "done 2", "ended"}));
    EXPECT_EQ(rows.toldBeforeGone, std::vector<int>{});
    // One sync of the filesystem for the rows' passes, before any name went, and one for the folder, once the rows
    // are done and with their removals in it.
    EXPECT_EQ(syncs.Of(testsupport::IdentityAt(dir.path())).size(), 2u);
    EXPECT_TRUE(syncs.SyncedHolding(testsupport::IdentityAt(dir.path()), {"f3", "f4", "f5", "f6", "f7", "f8", "f9"}));
}

struct YieldCase
{
    const char* name;
    int updateScreen;
    int yields;
};

class ShreddingRunYields : public ::testing::TestWithParam<YieldCase>
{
};

// The run yields once every "UpdateScreen" rows, within 1 to 100, and tells which rows it yields after.
TEST_P(ShreddingRunYields, OnceEveryRowsPerYield)
{
    TempDir dir;
    std::vector<RunRow> missing;
    for (int i = 0; i < 250; ++i)
        missing.push_back(Plain(dir / ("missing/" + std::to_string(10000 + i))));
    Rows rows(std::move(missing));
    int yields = 0;
    platform::SetYieldHook([&] { ++yields; });
    const bool completed = RunOver(rows, app::ShreddingRun::RowsPerYieldOf(GetParam().updateScreen));
    platform::SetYieldHook({});

    EXPECT_TRUE(completed);
    EXPECT_EQ(yields, GetParam().yields);
    EXPECT_EQ(static_cast<int>(rows.yieldingRows.size()), GetParam().yields);
    EXPECT_EQ(rows.outcomes, std::vector<RowOutcome>(250, RowOutcome::NotFound));
}

INSTANTIATE_TEST_SUITE_P(UpdateScreen, ShreddingRunYields,
                         ::testing::Values(YieldCase{"EveryRow", 1, 250}, YieldCase{"Every100thRow", 100, 2},
                                           YieldCase{"ZeroCountsAsOne", 0, 250},
                                           YieldCase{"FiveHundredCountsAsAHundred", 500, 2}),
                         [](const auto& param) { return std::string(param.param.name); });

// A Trash item's info file waits for the item: it goes only once the item is gone, and then only after the item's
// removal is on the disk; an item that stays keeps its info, untouched.
TEST(ShreddingRun, RowThatWaitsForAnotherObjectGoesOnlyAfterIt)
{
    TempDir trash;
    ASSERT_EQ(testsupport::System("mkdir '" + trash / "files" + "' '" + trash / "info" + "'"), 0);
    const std::string item = trash / "files/a.txt", info = trash / "info/a.txt.trashinfo";
    const std::string pinned = trash / "files/z.txt", pinnedInfo = trash / "info/z.txt.trashinfo";
    for (const std::string& path : {item, info, pinned, pinnedInfo})
        WriteFile(path, "x");
    if (testsupport::System("chattr +i '" + pinned + "' 2>/dev/null") != 0)
        GTEST_SKIP() << "this filesystem cannot make a file immutable (chattr +i)";
    const auto waiting = [](const std::string& path, const std::string& object) {
        RunRow row = Listed(path);
        row.trashEntry = true;
        row.after = object;
        return row;
    };
    RunRow pinnedRow = Listed(pinned), itemRow = Listed(item);
    pinnedRow.trashEntry = itemRow.trashEntry = true;
    Rows rows({pinnedRow, waiting(pinnedInfo, pinned), itemRow, waiting(info, item)});
    const testsupport::SyncRecorder syncs;
    const bool completed = RunOver(rows);
    testsupport::System("chattr -i '" + pinned + "'");

    EXPECT_TRUE(completed);
    EXPECT_EQ(rows.outcomes, (std::vector<RowOutcome>{RowOutcome::Error, RowOutcome::Error, RowOutcome::Shredded,
                                                      RowOutcome::Shredded}));
    EXPECT_TRUE(Exists(pinned) && Exists(pinnedInfo));
    EXPECT_FALSE(Exists(item) || Exists(info));
    // The item's folder reached the disk without the item before the info file went; the info folder after it.
    const platform::FileIdentity files = testsupport::IdentityAt(trash / "files");
    const platform::FileIdentity infos = testsupport::IdentityAt(trash / "info");
    const auto at = [&](const platform::FileIdentity& folder, const std::vector<std::string>& names) {
        return syncs.First(
            [&](const testsupport::SyncEvent& event) { return event.object == folder && event.names == names; });
    };
    const int itemSynced = at(files, {"z.txt"});
    ASSERT_GE(itemSynced, 0);
    EXPECT_GT(at(infos, {"z.txt.trashinfo"}), itemSynced);
}

// A Trash entry's folder (a trashed folder the user may not write to) is opened up for the entry to go, but only
// when it is the folder the entry was listed in: another put under its name since keeps its permissions.
TEST(ShreddingRun, ATrashEntrysFolderIsOpenedUpOnlyWhenItIsTheOneListed)
{
    TempDir trash;
    const std::string folder = trash / "files/old", moved = trash / "files/moved";
    ASSERT_EQ(testsupport::System("mkdir -p '" + folder + "'"), 0);
    WriteFile(folder + "/f", "secret");
    ASSERT_EQ(::chmod(folder.c_str(), 0500), 0);
    RunRow row = Listed(folder + "/f");
    row.trashEntry = true;
    const auto mode = [](const std::string& path) {
        struct stat st = {};
        return ::lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
    };

    // Without the capabilities that let root write anywhere, the entry goes only once its folder was opened up.
    const int shredded = testsupport::RunWithoutDacCapabilities([&] {
        Rows rows({row});
        return RunOver(rows) && rows.outcomes == std::vector<RowOutcome>{RowOutcome::Shredded} ? 0 : 1;
    });
    EXPECT_EQ(shredded, 0);
    EXPECT_FALSE(Exists(folder + "/f"));
    EXPECT_EQ(mode(folder), 0700u);

    WriteFile(folder + "/f", "secret");
    ASSERT_EQ(::chmod(folder.c_str(), 0500), 0);
    row = Listed(folder + "/f");
    row.trashEntry = true;
    ASSERT_EQ(::rename(folder.c_str(), moved.c_str()), 0);
    ASSERT_EQ(::mkdir(folder.c_str(), 0500), 0);
    Rows rows({row});
    EXPECT_TRUE(RunOver(rows));
    EXPECT_EQ(rows.outcomes, std::vector<RowOutcome>{RowOutcome::Error});
    EXPECT_EQ(mode(folder), 0500u);
    EXPECT_EQ(mode(moved), 0500u);
    EXPECT_EQ(testsupport::ReadFile(moved + "/f"), "secret");
}

// The files of one folder are reached through the handle opened for the first of them. A folder swapped under its
// path in the middle of the run is not followed, and the listed one, now elsewhere, is no longer reached through the
// handle kept: the rows left fail, and neither folder is touched from then on.
TEST(ShreddingRun, FolderSwappedDuringTheRunIsNotFollowed)
{
    TempDir dir;
    const std::string chosen = dir / "chosen", outside = dir / "outside";
    ASSERT_EQ(testsupport::System("mkdir -p '" + chosen + "/d' '" + outside + "'"), 0);
    for (const char* name : {"f1", "f2", "f3"}) {
        WriteFile(chosen + "/d/" + name, "chosen");
        WriteFile(outside + "/" + name, "precious");
    }
    Rows rows({Listed(chosen + "/d/f3"), Listed(chosen + "/d/f2"), Listed(chosen + "/d/f1"),
               Listed(chosen + "/d", RunRowKind::Folder), Listed(chosen, RunRowKind::Folder)});
    rows.onBegun = [&](int index) {
        if (index == 2) { // f3 and f2 are shredded, f1 is next
            const int fd = ::open(chosen.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            ASSERT_EQ(::renameat2(fd, "d", AT_FDCWD, outside.c_str(), RENAME_EXCHANGE), 0);
            ::close(fd);
        }
    };

    EXPECT_TRUE(RunOver(rows, 1));

    for (const char* name : {"f2", "f3"})
        EXPECT_FALSE(Exists(outside + "/" + name)) << name;
    EXPECT_EQ(testsupport::ReadFile(outside + "/f1"), "chosen");
    for (const char* name : {"f1", "f2", "f3"})
        EXPECT_EQ(testsupport::ReadFile(chosen + "/d/" + name), "precious") << name;
    EXPECT_EQ(rows.outcomes, (std::vector<RowOutcome>{RowOutcome::Shredded, RowOutcome::Shredded, RowOutcome::Error,
                                                      RowOutcome::Error, RowOutcome::NotEmpty}));
}

// The file rows of one folder that follow each other share each round of renames: every file gets its first new
// name, the folder is synced once holding all of them, then every file its second, synced once more, and only then
// do they go. A file that cannot be shredded among them is told as failed, for its row alone, and the others go on.
// Every row is told in the rows' order, and a shredded one only once its name is gone: the rows of the folder wait
// until a row of another folder comes.
TEST(ShreddingRun, FileRowsOfOneFolderShareEachRoundOfRenames)
{
    TempDir dir;
    ASSERT_EQ(testsupport::System("mkdir '" + dir / "one" + "' '" + dir / "two" + "'"), 0);
    const std::vector<std::string> names = {"first.txt", "pinned.txt", "third.txt"};
    for (const std::string& name : names)
        WriteFile(dir / ("one/" + name), "secret");
    WriteFile(dir / "two/other.txt", "secret");
    if (testsupport::System("chattr +i '" + dir / "one/pinned.txt" + "' 2>/dev/null") != 0)
        GTEST_SKIP() << "this filesystem cannot make a file immutable (chattr +i)";
    Rows rows({Listed(dir / "one/first.txt"), Listed(dir / "one/pinned.txt"), Listed(dir / "one/third.txt"),
               Listed(dir / "two/other.txt")});
    testsupport::SyncRecorder syncs;
    const bool completed = RunOver(rows, 100, RecordRenaming(2));
    testsupport::System("chattr -i '" + dir / "one/pinned.txt" + "'");

    EXPECT_TRUE(completed);
    EXPECT_EQ(rows.outcomes, (std::vector<RowOutcome>{RowOutcome::Shredded, RowOutcome::Error, RowOutcome::Shredded,
                                                      RowOutcome::Shredded}));
    EXPECT_EQ(testsupport::ReadFile(dir / "one/pinned.txt"), "secret");
    EXPECT_EQ(rows.toldBeforeGone, std::vector<int>{});
    EXPECT_EQ(rows.beganWhenDone, (std::vector<int>{4, 4, 4, 4}));
    // One sync of the filesystem put both files' passes on the disk, under their old names. Then two rounds, one sync
    // each: the names of the first round are the old ones' length (9), those of the second one character; the
    // removals follow.
    const std::vector<testsupport::SyncEvent> one = syncs.Of(testsupport::IdentityAt(dir / "one"));
    ASSERT_GE(one.size(), 3u);
    EXPECT_EQ(one[0].kind, testsupport::SyncEvent::Filesystem);
    EXPECT_EQ(one[0].names, (std::vector<std::string>{"first.txt", "pinned.txt", "third.txt"}));
    for (size_t round : {1u, 2u}) {
        EXPECT_EQ(one[round].names.size(), 3u) << "round " << round;
        EXPECT_EQ(std::count(one[round].names.begin(), one[round].names.end(), "pinned.txt"), 1);
        EXPECT_EQ(NewNamesOfLength(one[round], round == 1 ? 9 : 1, names), 2u) << "round " << round;
    }
    // The removals reach the disk with the sync of the whole filesystem that the next folder's files take.
    const int secondRound = syncs.First([&](const testsupport::SyncEvent& event) {
        return event.object == testsupport::IdentityAt(dir / "one") && event.names == one[2].names;
    });
    EXPECT_GE(syncs.First(
                  [&](const testsupport::SyncEvent& event) {
                      return event.kind == testsupport::SyncEvent::Filesystem &&
                             event.object == testsupport::IdentityAt(dir / "two");
                  },
                  secondRound + 1),
              0);
}

// The moments at which another program puts a file of its own under the name of a file row that waits for its
// folder's renames, with the renames the template asks for.
struct ReplacedMoment
{
    const char* name;
    engine::EntryMoment moment;
    int renames;
};

class ShreddingRunReplaced : public ::testing::TestWithParam<ReplacedMoment>
{
protected:
    void SetUp() override { platform::MessageBoxClearHistory(); }
    void TearDown() override { engine::SetEntryMomentHook({}); }
};

// The row of the replaced file fails and the file under its name stays as it is, under that name; the reason is
// reported; the rows around it go, and its folder stays, not empty.
TEST_P(ShreddingRunReplaced, TheRowFailsAndWhatStandsUnderTheNameStays)
{
    TempDir dir; // names with a dot, which no random name has: none takes the place of a row's file
    const std::string folder = dir / "folder", theirs = dir / "theirs";
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    for (const char* name : {"a.txt", "b.txt", "c.txt"})
        WriteFile(folder + "/" + name, "secret");
    WriteFile(theirs, "another program's");
    std::string placed;
    engine::SetEntryMomentHook([&](const platform::FolderHandle& in, const std::string& added, const std::string& now,
                                   engine::EntryMoment moment) {
        if (added != "b.txt" || moment != GetParam().moment || !placed.empty())
            return;
        placed = now;
        ASSERT_EQ(::renameat(AT_FDCWD, theirs.c_str(), in.fd(), now.c_str()), 0);
    });
    Rows rows({Listed(folder + "/a.txt"), Listed(folder + "/b.txt"), Listed(folder + "/c.txt"),
               Listed(folder, RunRowKind::Folder)});

    EXPECT_TRUE(RunOver(rows, 100, RecordRenaming(GetParam().renames)));
    engine::SetEntryMomentHook({});

    ASSERT_FALSE(placed.empty());
    EXPECT_EQ(rows.outcomes, (std::vector<RowOutcome>{RowOutcome::Shredded, RowOutcome::Error, RowOutcome::Shredded,
                                                      RowOutcome::NotEmpty}));
    EXPECT_EQ(rows.reasons[1], engine::kReplacedReason);
    EXPECT_EQ(rows.toldBeforeGone, std::vector<int>{});
    EXPECT_EQ(testsupport::ReadFile(folder + "/" + placed), "another program's");
    EXPECT_FALSE(Exists(folder + "/a.txt"));
    EXPECT_FALSE(Exists(folder + "/c.txt"));
    ASSERT_EQ(platform::MessageBoxHistory().size(), 1u);
    EXPECT_NE(platform::MessageBoxHistory()[0].text.find("'" + folder + "/b.txt' " + engine::kReplacedReason),
              std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Moments, ShreddingRunReplaced,
    ::testing::Values(ReplacedMoment{"AfterItsPasses", engine::EntryMoment::Waiting, 1},
                      ReplacedMoment{"BetweenTwoRoundsOfRenames", engine::EntryMoment::BetweenRounds, 2},
                      ReplacedMoment{"BeforeItsRemovalUnrenamed", engine::EntryMoment::BeforeRemoval, 0},
                      ReplacedMoment{"BeforeItsRemovalRenamed", engine::EntryMoment::BeforeRemoval, 3}),
    [](const auto& param) { return std::string(param.param.name); });

// A row's file that cannot be removed once it was renamed is told with the reason, under the row's own path and not
// under the random name it had by then.
TEST(ShreddingRun, ARenamedFileThatCannotBeRemovedIsToldUnderItsRowsPath)
{
    TempDir dir;
    const std::string folder = dir / "folder";
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    for (const char* name : {"a.txt", "b.txt"})
        WriteFile(folder + "/" + name, "secret");
    std::string pinned;
    bool canPin = true;
    engine::SetEntryMomentHook([&](const platform::FolderHandle& in, const std::string& added, const std::string& now,
                                   engine::EntryMoment moment) {
        if (added != "b.txt" || moment != engine::EntryMoment::BeforeRemoval || !pinned.empty())
            return;
        pinned = in.PathOf(now);
        canPin = testsupport::System("chattr +i '" + pinned + "' 2>/dev/null") == 0;
    });
    Rows rows({Listed(folder + "/a.txt"), Listed(folder + "/b.txt")});
    EXPECT_TRUE(RunOver(rows, 100, RecordRenaming(1)));
    engine::SetEntryMomentHook({});
    testsupport::System("chattr -i '" + pinned + "' 2>/dev/null");
    if (!canPin)
        GTEST_SKIP() << "this filesystem cannot make a file immutable (chattr +i)";

    EXPECT_EQ(rows.outcomes, (std::vector<RowOutcome>{RowOutcome::Shredded, RowOutcome::Error}));
    EXPECT_TRUE(rows.reasons[1].ends_with("it could not be removed: Operation not permitted")) << rows.reasons[1];
    EXPECT_NE(pinned, folder + "/b.txt") << "renamed before its removal";
}

// However many rows a folder holds, no more than kMostRowsWaiting of them wait with their names: past that they go
// and are told, and the rows after them begin rounds of their own.
TEST(ShreddingRun, AFolderOfManyRowsGoesAGroupOfRowsAtATime)
{
    TempDir dir;
    const size_t count = app::ShreddingRun::kMostRowsWaiting + 1;
    std::vector<RunRow> listed;
    for (size_t k = 0; k < count; ++k) {
        const std::string path = dir / ("file " + std::to_string(k));
        WriteFile(path, "secret");
        listed.push_back(Listed(path));
    }
    Rows rows(std::move(listed));
    EXPECT_TRUE(RunOver(rows));

    EXPECT_EQ(rows.outcomes, std::vector<RowOutcome>(count, RowOutcome::Shredded));
    EXPECT_EQ(rows.toldBeforeGone, std::vector<int>{});
    std::vector<int> began(count - 1, static_cast<int>(count - 1));
    began.push_back(static_cast<int>(count));
    EXPECT_EQ(rows.beganWhenDone, began);
}

// A Trash's items and their info files stand in the list one after the other: each item followed by its info. The
// items share their rounds of renames in files/, and so do the info files in info/; no info file is touched before
// its item's removal is on the disk.
TEST(ShreddingRun, TrashItemsAndTheirInfoFilesShareTheirFoldersRounds)
{
    TempDir trash;
    ASSERT_EQ(testsupport::System("mkdir '" + trash / "files" + "' '" + trash / "info" + "'"), 0);
    std::vector<RunRow> listed;
    std::vector<std::string> itemNames, infoNames;
    for (const char* name : {"c.txt", "b.txt", "a.txt"}) {
        itemNames.push_back(name);
        infoNames.push_back(std::string(name) + ".trashinfo");
        WriteFile(trash / ("files/" + itemNames.back()), "secret");
        WriteFile(trash / ("info/" + infoNames.back()), "[Trash Info]");
    }
    for (size_t k = 0; k < itemNames.size(); ++k) {
        RunRow item = Listed(trash / ("files/" + itemNames[k]));
        RunRow info = Listed(trash / ("info/" + infoNames[k]));
        item.trashEntry = info.trashEntry = true;
        info.after = item.text;
        listed.push_back(item);
        listed.push_back(info);
    }
    Rows rows(std::move(listed));
    testsupport::SyncRecorder syncs;
    // What the info files hold each time the items' folder reaches the disk with no item left in it.
    const platform::FileIdentity files = testsupport::IdentityAt(trash / "files");
    std::vector<std::string> infoWhenItemsGone;
    syncs.OnEvent([&](const testsupport::SyncEvent& event) {
        if (event.object == files && event.names.empty()) {
            for (const std::string& name : infoNames)
                infoWhenItemsGone.push_back(testsupport::ReadFile(trash / ("info/" + name)));
        }
    });
    EXPECT_TRUE(RunOver(rows, 1, RecordRenaming(1)));

    EXPECT_EQ(rows.outcomes, std::vector<RowOutcome>(6, RowOutcome::Shredded));
    EXPECT_EQ(rows.toldBeforeGone, std::vector<int>{});
    const platform::FileIdentity infos = testsupport::IdentityAt(trash / "info");
    for (const auto& [folder, old] : {std::pair{files, itemNames}, std::pair{infos, infoNames}}) {
        // The first sync of the folder by itself is its round of renames (the one before it, of the filesystem,
        // put the passes on the disk).
        const std::vector<testsupport::SyncEvent> events = syncs.Of(folder);
        const auto round = std::find_if(events.begin(), events.end(), [](const testsupport::SyncEvent& event) {
            return event.kind == testsupport::SyncEvent::Folder;
        });
        ASSERT_NE(round, events.end());
        EXPECT_EQ(NewNamesOfLength(*round, old.front().size(), old), 3u) << "one round for all three";
    }
    // The items' folder is on the disk without them before the first info file's contents are overwritten.
    ASSERT_GE(infoWhenItemsGone.size(), infoNames.size());
    for (size_t k = 0; k < infoNames.size(); ++k)
        EXPECT_EQ(infoWhenItemsGone[k], "[Trash Info]") << infoNames[k];
}

// What a Trash run leaves in the journal (ext4) or log (xfs): each change of a folder block that reaches the disk
// puts a copy of the whole block there. Items renamed and removed one at a time copy the names of the items not yet
// renamed once more with each of them: some 60 copies for six items and their info files. Renamed together, a round
// at a time, they add none, but for what a sync of the filesystem by any other program in the middle of a round puts
// there: the names not yet renamed in that round, at most five for six items (xfs logs a folder that lives in its
// inode whole with every change, and another program's sync is frequent on a busy machine). The bound is what one
// folder's items renamed one at a time would add, far below what the two folders add that way. In a Trash of many
// entries (its folders in blocks of their own, which stay), xfs would keep the removed names in the freed space of
// the blocks: none is left there either. A Trash of a few entries on xfs lives in the folders' inodes, which keep
// older names beyond their entries, where nothing reaches.
struct TrashImageCase
{
    const char* label;
    const char* kind;
    int others;       // entries beside the shredded ones in files/ and in info/, which stay
    bool noneOutside; // no name is left outside the journal or log
};

class ShreddingRunForensic : public ::testing::TestWithParam<TrashImageCase>
{
};

TEST_P(ShreddingRunForensic, ATrashRunAddsNoCopiesOfTheNamesToTheJournal)
{
    const std::string kind = GetParam().kind;
    testsupport::MountedFs fs = kind == "ext4" ? testsupport::MountedFs::LoopImage("mkfs.ext4 -q -F", 32 << 20)
                                               : testsupport::MountedFs::LoopImage("mkfs.xfs -q -f", 300 << 20);
    if (!fs.ok())
        GTEST_SKIP() << fs.reason();
    const std::string marker = "TWNAME" + std::to_string(::getpid());
    const std::string trash = fs / ".Trash-0";
    ASSERT_EQ(testsupport::System("mkdir -p '" + trash + "/files' '" + trash + "/info'"), 0);
    for (int k = 0; k < GetParam().others; ++k) {
        WriteFile(trash + "/files/other item " + std::to_string(k), "");
        WriteFile(trash + "/info/other item " + std::to_string(k) + ".trashinfo", "");
    }
    std::vector<RunRow> listed;
    constexpr int kItems = 6;
    for (int k = kItems; k > 0; --k) {
        const std::string name = marker + "-file-" + std::to_string(k) + ".txt";
        WriteFile(trash + "/files/" + name, "secret");
        WriteFile(trash + "/info/" + name + ".trashinfo", "[Trash Info]");
        RunRow item = Listed(trash + "/files/" + name), info = Listed(trash + "/info/" + name + ".trashinfo");
        item.trashEntry = info.trashEntry = true;
        info.after = item.text;
        listed.push_back(item);
        listed.push_back(info);
    }
    testsupport::WriteOut(fs);
    const testsupport::Ranges journal = testsupport::JournalOf(fs.image(), kind);
    const int before = testsupport::CountHits(testsupport::ReadFile(fs.image()), marker, journal).inside;

    Rows rows(std::move(listed));
    EXPECT_TRUE(app::ShreddingRun(engine::BuiltInTemplates()[0].record, 1).Run(rows.Count(), rows));
    EXPECT_EQ(rows.outcomes, std::vector<RowOutcome>(2 * kItems, RowOutcome::Shredded));
    ASSERT_TRUE(fs.Unmount());

    const testsupport::Hits after = testsupport::CountHits(testsupport::ReadFile(fs.image()), marker, journal);
    EXPECT_LE(after.inside - before, kItems * (kItems - 1) / 2)
        << "copies of the names in the journal or log before the run: " << before << ", after it: " << after.inside;
    if (GetParam().noneOutside) {
        EXPECT_EQ(after.outside, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Filesystems, ShreddingRunForensic,
                         ::testing::Values(TrashImageCase{"Ext4", "ext4", 0, true},
                                           TrashImageCase{"XfsInTheInodes", "xfs", 0, false},
                                           TrashImageCase{"XfsInBlocks", "xfs", 40, true}),
                         [](const auto& param) { return std::string(param.param.label); });

// A free-space row is shredded by whoever shows its progress, with its drive and the run's template; a cancelled one
// says so, never as an error.
TEST(ShreddingRun, FreeSpaceRowsGoToTheirDriveAndTellACancel)
{
    RunRow freeSpace = Plain("*** FREE DISK SPACE ON DRIVE D ***", RunRowKind::FreeSpace);
    freeSpace.drive = "d";
    for (const auto& [result, outcome] :
         {std::pair{engine::FREE_SPACE_DONE, RowOutcome::Shredded},
          std::pair{engine::FREE_SPACE_CANCELLED, RowOutcome::Cancelled}, std::pair{int16_t{0}, RowOutcome::Error}}) {
        Rows rows({freeSpace});
        rows.freeSpaceResult = result;
        EXPECT_TRUE(RunOver(rows));
        EXPECT_EQ(rows.freeSpaceAsked, std::vector<std::string>{"d " + kOnePass});
        EXPECT_EQ(rows.outcomes, std::vector<RowOutcome>{outcome}) << result;
    }
}

} // namespace
