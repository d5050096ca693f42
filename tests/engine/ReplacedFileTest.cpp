// A file that another program replaces, or gives another name, after it was listed or between two passes is left
// as it is; and every removal and rename reaches the disk with its folder's sync before the folder itself goes.
#include "engine/EntryNames.h"
#include "engine/ShredFile.h"
#include "engine/ShredTree.h"
#include "platform/Files.h"
#include "platform/MessageBox.h"
#include "support/SyncRecorder.h"
#include "support/TestSupport.h"

#include <functional>
#include <map>
#include <tuple>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using testsupport::Exists;
using testsupport::IdentityAt;
using testsupport::ReadFile;
using testsupport::WriteFile;

// Three passes of fixed bytes, not cut, renamed `renames` times.
std::string ThreePasses(int renames = 0)
{
    return "004Test000003008501700000" + std::string(2, '0') + std::to_string(renames) + "01.0";
}

// What another program does once, right after the first pass is on the disk.
std::function<void()> gAfterFirstPass;
int FlushThenAct(int fd)
{
    const int result = ::fdatasync(fd);
    if (gAfterFirstPass) {
        const auto act = std::move(gAfterFirstPass);
        gAfterFirstPass = nullptr;
        act();
    }
    return result;
}

class ReplacedFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        platform::MessageBoxClearHistory();
        if (!mFs.ok())
            GTEST_SKIP() << mFs.reason();
        WriteFile(mFile, std::string(3000, 'S'));
    }
    void TearDown() override { gAfterFirstPass = nullptr; }

    testsupport::MountedFs mFs = testsupport::MountedFs::Tmpfs(16 << 20);
    std::string mFile = mFs / "file";
};

TEST_F(ReplacedFileTest, AFileReplacedUnderItsNameAfterListingIsRefused)
{
    const platform::ListedIdentity listed{IdentityAt(mFile), IdentityAt(mFs.path())};
    WriteFile(mFs / "new", "another program's");
    ASSERT_EQ(::rename((mFs / "new").c_str(), mFile.c_str()), 0);
    EXPECT_EQ(engine::ShredFile(mFile, ThreePasses(), false, listed), engine::SHRED_FAILED);
    EXPECT_EQ(ReadFile(mFile), "another program's");
}

// Between two passes the file is replaced by another under its name, or given a second name: the next pass is not
// written, the file (and what stands under its name) is left, and nothing is deleted.
TEST_F(ReplacedFileTest, AFileChangedBetweenTwoPassesIsRefusedAndLeft)
{
    struct Case
    {
        const char* what;
        std::function<void(const std::string& file, const std::string& folder)> change;
        const char* underTheName; // what the name holds afterwards
        const char* otherName;    // where the file's second name is, if it has one
    };
    const std::vector<Case> cases = {
        {"replaced",
         [](const std::string& file, const std::string& folder) {
             WriteFile(folder + "/new", "another program's");
             ASSERT_EQ(::rename((folder + "/new").c_str(), file.c_str()), 0);
         },
         "another program's", nullptr},
        {"given another name",
         [](const std::string& file, const std::string& folder) {
             ASSERT_EQ(::link(file.c_str(), (folder + "/second").c_str()), 0);
         },
         nullptr, "second"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform::MessageBoxClearHistory();
        WriteFile(mFile, std::string(3000, 'S'));
        // A handle held on the file shows what the passes left in it, wherever its names go.
        const int witness = ::open(mFile.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(witness, 0);
        gAfterFirstPass = [&] { c.change(mFile, mFs.path()); };
        const platform::FlushFunction previous = platform::SetFlushForTesting(&FlushThenAct);
        const int16_t result = engine::ShredFile(mFile, ThreePasses());
        platform::SetFlushForTesting(previous);

        EXPECT_EQ(result, engine::SHRED_FAILED);
        std::string left(3000, '\0');
        EXPECT_EQ(::pread(witness, left.data(), left.size(), 0), 3000);
        ::close(witness);
        EXPECT_EQ(left, std::string(3000, '\x55')) << "the first pass only";
        if (c.underTheName != nullptr) {
            EXPECT_EQ(ReadFile(mFile), c.underTheName);
        }
        if (c.otherName != nullptr) {
            EXPECT_TRUE(Exists(mFile));
            EXPECT_TRUE(Exists(mFs / c.otherName));
            ASSERT_EQ(platform::MessageBoxHistory().size(), size_t{1});
            EXPECT_NE(platform::MessageBoxHistory()[0].text.find(engine::kHardLinkReason), std::string::npos);
            ::unlink((mFs / c.otherName).c_str());
        }
    }
}

// Each rename and the removal are on the disk, by their folder's sync, before the call returns; and a folder's own
// rename and removal by its parent's, the removals in it before it goes.
TEST_F(ReplacedFileTest, EveryRenameAndRemovalIsSyncedInItsFolder)
{
    ASSERT_EQ(::unlink(mFile.c_str()), 0);
    const std::string folder = mFs / "folder";
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    const std::string file = folder + "/file";
    WriteFile(file, "secret");
    const platform::FileIdentity top = IdentityAt(mFs.path());
    const platform::FileIdentity inner = IdentityAt(folder);
    {
        testsupport::SyncRecorder syncs;
        EXPECT_EQ(engine::ShredFile(file, ThreePasses(2)), engine::SHRED_DONE);
        // The two new names, one at a time, and then none.
        std::vector<std::vector<std::string>> held;
        for (const testsupport::SyncEvent& event : syncs.Of(inner))
            held.push_back(event.names);
        ASSERT_EQ(held.size(), size_t{3});
        EXPECT_EQ(held[0].size(), size_t{1});
        EXPECT_NE(held[0], std::vector<std::string>{"file"});
        EXPECT_EQ(held[1].size(), size_t{1});
        EXPECT_NE(held[1], held[0]);
        EXPECT_TRUE(held[2].empty());
    }
    {
        testsupport::SyncRecorder syncs;
        WriteFile(folder + "/other", "secret");
        EXPECT_EQ(engine::ShredFile(folder + "/other", ThreePasses()), engine::SHRED_DONE);
        EXPECT_TRUE(syncs.SyncedHolding(inner, {}));
    }
    testsupport::SyncRecorder syncs;
    EXPECT_EQ(engine::RemoveFolder(folder, {}, 1), engine::FOLDER_REMOVED);
    const std::vector<testsupport::SyncEvent> parent = syncs.Of(top);
    ASSERT_EQ(parent.size(), size_t{2});
    EXPECT_EQ(parent[0].names.size(), size_t{1});
    EXPECT_NE(parent[0].names, std::vector<std::string>{"folder"}) << "renamed";
    EXPECT_TRUE(parent[1].names.empty()) << "removed";
}

// The rows of one folder reach it through the handle kept from the row before; once another folder stands under
// its path (or a link to one), the next row is refused and neither folder is touched, also the one kept, wherever
// it was moved to.
TEST_F(ReplacedFileTest, AFolderReplacedBetweenTwoRowsIsNeverReachedThroughTheOldHandle)
{
    for (const bool link : {false, true}) {
        SCOPED_TRACE(link ? "a link" : "a folder");
        const testsupport::TempDir scratch;
        const std::string chosen = mFs / (link ? "chosen-l" : "chosen-f");
        const std::string moved = mFs / (link ? "moved-l" : "moved-f");
        ASSERT_EQ(::mkdir(chosen.c_str(), 0700), 0);
        WriteFile(chosen + "/1", "first");
        WriteFile(chosen + "/2", "second");
        const platform::FileIdentity folder = IdentityAt(chosen);
        const platform::ListedIdentity first{IdentityAt(chosen + "/1"), folder};
        const platform::ListedIdentity second{IdentityAt(chosen + "/2"), folder};
        engine::RunState run;
        ASSERT_EQ(engine::ShredFile(chosen + "/1", ThreePasses(), false, first, &run), engine::SHRED_DONE);

        // The listed folder goes elsewhere, and another (or a link to another) takes its name.
        ASSERT_EQ(::rename(chosen.c_str(), moved.c_str()), 0);
        const std::string other = link ? scratch.path() : chosen;
        if (!link) {
            ASSERT_EQ(::mkdir(chosen.c_str(), 0700), 0);
        } else {
            ASSERT_EQ(::symlink(other.c_str(), chosen.c_str()), 0);
        }
        WriteFile(other + "/2", "another's");

        EXPECT_EQ(engine::ShredFile(chosen + "/2", ThreePasses(), false, second, &run), engine::SHRED_FAILED);
        EXPECT_EQ(ReadFile(moved + "/2"), "second");
        EXPECT_EQ(ReadFile(other + "/2"), "another's");
    }
}

// In a run the removals wait for their folder's sync, but never past the folder's own removal: the folder is synced,
// empty, while it is still there.
TEST_F(ReplacedFileTest, InARunAFoldersRemovalsAreSyncedBeforeItGoes)
{
    const std::string folder = mFs / "folder";
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    WriteFile(folder + "/1", "secret");
    WriteFile(folder + "/2", "secret");
    const platform::FileIdentity inner = IdentityAt(folder);
    testsupport::SyncRecorder syncs;
    {
        engine::RunState run;
        EXPECT_EQ(engine::ShredFile(folder + "/1", ThreePasses(), false, {}, &run), engine::SHRED_DONE);
        EXPECT_EQ(engine::ShredFile(folder + "/2", ThreePasses(), false, {}, &run), engine::SHRED_DONE);
        EXPECT_TRUE(syncs.Of(inner).empty()) << "the removals wait";
        EXPECT_EQ(engine::RemoveFolder(folder, {}, 0, &run), engine::FOLDER_REMOVED);
    }
    EXPECT_TRUE(syncs.SyncedHolding(inner, {}));
}

// The same for folders: an emptied subfolder that waits with the files of its folder, and the chosen folder itself,
// for whose names another program puts an empty folder of its own just before they would go. That folder stays, and
// the folder is told as not removed.
TEST_F(ReplacedFileTest, AFolderReplacedBeforeItsRemovalIsLeft)
{
    struct Case
    {
        const char* replaced; // the name the other program's folder takes
        int16_t subfolder;    // what the subfolder is told
        int16_t chosen;       // what the chosen folder is told
    };
    for (const Case& c : {Case{"d", engine::FOLDER_ERROR, engine::FOLDER_NOT_EMPTY},
                          Case{"tree", engine::FOLDER_REMOVED, engine::FOLDER_ERROR}}) {
        SCOPED_TRACE(c.replaced);
        platform::MessageBoxClearHistory();
        const std::string top = mFs / (std::string("top-") + c.replaced), tree = top + "/tree";
        for (const std::string& folder : {top, tree, tree + "/d"})
            ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
        WriteFile(tree + "/d/file", "secret");
        const std::string theirs = mFs / (std::string("theirs-") + c.replaced);
        ASSERT_EQ(::mkdir(theirs.c_str(), 0700), 0);
        const platform::FileIdentity stranger = IdentityAt(theirs);
        std::string placed;
        engine::SetEntryMomentHook([&](const platform::FolderHandle& folder, const std::string& added,
                                       const std::string& now, engine::EntryMoment moment) {
            if (added != c.replaced || moment != engine::EntryMoment::BeforeRemoval || !placed.empty())
                return;
            placed = folder.PathOf(now);
            ASSERT_EQ(::renameat(AT_FDCWD, theirs.c_str(), folder.fd(), now.c_str()), 0);
        });
        std::map<std::string, int16_t> told;
        const bool all = engine::ShredTree(tree, ThreePasses(2), false, [&](const engine::TreeOutcome& outcome) {
            told[outcome.path] = outcome.result;
        });
        engine::SetEntryMomentHook({});

        EXPECT_FALSE(all);
        ASSERT_FALSE(placed.empty());
        EXPECT_EQ(IdentityAt(placed), stranger);
        EXPECT_EQ(told[tree + "/d/file"], engine::SHRED_DONE);
        EXPECT_EQ(told[tree + "/d"], c.subfolder);
        EXPECT_EQ(told[tree], c.chosen);
        const std::vector<platform::MessageBoxRecord>& reports = platform::MessageBoxHistory();
        EXPECT_EQ(reports.size(), 1u);
        EXPECT_TRUE(!reports.empty() && reports[0].text.find(engine::kReplacedReason) != std::string::npos);
    }
}

// Between the last look and the removal another program moves the shredded file away and puts a file of its own
// under the name: the removal takes that file's name, and the shredded file, which lives on under another name, is
// not told as removed.
TEST_F(ReplacedFileTest, AFileSwappedAwayAtTheLastMomentIsNotToldAsRemoved)
{
    const platform::FolderHandle folder = platform::FolderHandle::OpenChosen(mFs.path());
    ASSERT_TRUE(folder.valid());
    WriteFile(mFs / "theirs", "another program's");
    engine::ShreddedEntries entries(folder, 0, false);
    entries.Add("file", folder.Stat("file"));
    const std::vector<engine::EntryFate> fates =
        entries.RemoveAll([](const platform::FolderHandle& in, const std::string& last, const std::string&, bool) {
            EXPECT_EQ(::renameat(in.fd(), last.c_str(), in.fd(), "moved"), 0);
            EXPECT_EQ(::renameat(in.fd(), "theirs", in.fd(), last.c_str()), 0);
            return in.Delete(last, false);
        });
    EXPECT_EQ(fates, std::vector<engine::EntryFate>{engine::EntryFate::Replaced});
    EXPECT_EQ(ReadFile(mFs / "moved"), std::string(3000, 'S'));
}

// What another program does to a shredded file that waits for its folder's renames and removal, at one moment.
struct ReplacedCase
{
    const char* name;
    engine::EntryMoment moment;
    int renames;
    bool link; // gives the file a second name instead of putting another file under its name
};

const ReplacedCase kReplacedCases[] = {
    {"AfterItsPasses", engine::EntryMoment::Waiting, 1, false},
    {"BetweenTwoRoundsOfRenames", engine::EntryMoment::BetweenRounds, 2, false},
    {"BeforeItsRemovalUnrenamed", engine::EntryMoment::BeforeRemoval, 0, false},
    {"BeforeItsRemovalRenamed", engine::EntryMoment::BeforeRemoval, 3, false},
    {"GivenASecondNameBeforeItsRemoval", engine::EntryMoment::BeforeRemoval, 1, true},
};

// The files of a folder walked, and files named one after another.
enum class Named
{
    FolderWalked,
    FilesNamed
};

class ReplacedWhileWaitingTest : public ::testing::TestWithParam<std::tuple<ReplacedCase, Named>>
{
protected:
    void SetUp() override
    {
        platform::MessageBoxClearHistory();
        if (!mFs.ok())
            GTEST_SKIP() << mFs.reason();
    }
    void TearDown() override { engine::SetEntryMomentHook({}); }

    testsupport::MountedFs mFs = testsupport::MountedFs::Tmpfs(16 << 20);
};

// Another program renames a file of its own over the name of a shredded file that waits (or gives that file a
// second name): what stands under the name is left as it is, told as failed with the reason, never as shredded, and
// the other files of the folder go.
TEST_P(ReplacedWhileWaitingTest, WhatStandsUnderTheNameIsLeftAndToldAsFailed)
{
    const auto& [c, named] = GetParam();
    const std::string tree = mFs / "tree";
    ASSERT_EQ(::mkdir(tree.c_str(), 0700), 0);
    for (const char* name : {"a", "b", "c"})
        WriteFile(tree + "/" + name, "secret");
    const std::string theirs = mFs / "theirs", second = mFs / "second";
    WriteFile(theirs, "another program's");
    int acted = 0;
    std::string placed; // the name it was done to
    engine::SetEntryMomentHook([&](const platform::FolderHandle& folder, const std::string& added,
                                   const std::string& now, engine::EntryMoment moment) {
        if (added != "b" || moment != c.moment || acted++ > 0)
            return;
        placed = now;
        if (c.link) {
            ASSERT_EQ(::linkat(folder.fd(), now.c_str(), AT_FDCWD, second.c_str(), 0), 0);
        } else {
            ASSERT_EQ(::renameat(AT_FDCWD, theirs.c_str(), folder.fd(), now.c_str()), 0);
        }
    });
    std::map<std::string, int16_t> told;
    const auto tell = [&](const engine::TreeOutcome& outcome) {
        EXPECT_EQ(told.count(outcome.path), 0u) << outcome.path << " told twice";
        told[outcome.path] = outcome.result;
    };
    const std::string record = ThreePasses(c.renames);
    const bool all = named == Named::FolderWalked
                         ? engine::ShredTree(tree, record, false, tell)
                         : engine::ShredTrees({tree + "/a", tree + "/b", tree + "/c"}, record, false, tell);
    engine::SetEntryMomentHook({});

    EXPECT_EQ(acted, 1);
    EXPECT_FALSE(all);
    EXPECT_EQ(told[tree + "/a"], engine::SHRED_DONE);
    EXPECT_EQ(told[tree + "/b"], engine::SHRED_FAILED);
    EXPECT_EQ(told[tree + "/c"], engine::SHRED_DONE);
    if (named == Named::FolderWalked) {
        EXPECT_EQ(told[tree], engine::FOLDER_NOT_EMPTY);
    }
    // One entry is left in the folder, under the name it had then: the other program's file, or the shredded one
    // that has a second name now, holding the last pass.
    std::vector<std::string> left;
    int err = 0;
    const platform::FolderHandle folder = platform::FolderHandle::OpenChosen(tree);
    ASSERT_TRUE(folder.Names(left, err));
    EXPECT_EQ(left, std::vector<std::string>{placed});
    if (c.link) {
        EXPECT_EQ(ReadFile(tree + "/" + placed), std::string(6, '\0'));
        EXPECT_EQ(IdentityAt(tree + "/" + placed), IdentityAt(second));
    } else {
        EXPECT_EQ(ReadFile(tree + "/" + placed), "another program's");
    }
    ASSERT_EQ(platform::MessageBoxHistory().size(), 1u);
    EXPECT_NE(platform::MessageBoxHistory()[0].text.find("'" + tree + "/b' " + engine::kReplacedReason),
              std::string::npos)
        << platform::MessageBoxHistory()[0].text;
}

INSTANTIATE_TEST_SUITE_P(Moments, ReplacedWhileWaitingTest,
                         ::testing::Combine(::testing::ValuesIn(kReplacedCases),
                                            ::testing::Values(Named::FolderWalked, Named::FilesNamed)),
                         [](const auto& param) {
                             return std::string(std::get<0>(param.param).name) +
                                    (std::get<1>(param.param) == Named::FolderWalked ? "InAFolderWalked"
                                                                                     : "AmongFilesNamed");
                         });

} // namespace
