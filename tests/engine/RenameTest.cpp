// Names obscured before deletion: a shredded file or folder is renamed as often as its template says, to random
// names of its own length and then shorter ones down to one character, never over another entry, and then removed
// under its last name. The folder's own change events show every step.
#include "engine/EntryNames.h"
#include "engine/ShredFile.h"
#include "engine/ShredTree.h"
#include "support/SyncRecorder.h"
#include "support/TestSupport.h"

#include <algorithm>

#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// What happened to the names of one folder: "rename OLD NEW", "delete NAME", in order.
class FolderEvents
{
public:
    explicit FolderEvents(const std::string& folder) : mFd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        ::inotify_add_watch(mFd, folder.c_str(), IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE);
    }
    ~FolderEvents() { ::close(mFd); }
    FolderEvents(const FolderEvents&) = delete;
    FolderEvents& operator=(const FolderEvents&) = delete;

    std::vector<std::string> Read()
    {
        std::vector<std::string> events;
        alignas(inotify_event) char buffer[64 << 10];
        std::string movedFrom;
        for (;;) {
            const ssize_t n = ::read(mFd, buffer, sizeof buffer);
            if (n <= 0)
                break;
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                const std::string name = event->len > 0 ? event->name : "";
                if (event->mask & IN_MOVED_FROM)
                    movedFrom = name;
                else if (event->mask & IN_MOVED_TO)
                    events.push_back("rename " + movedFrom + " " + name);
                else if (event->mask & IN_DELETE)
                    events.push_back("delete " + name);
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        return events;
    }

private:
    int mFd;
};

// A record of one zero pass that truncates, with this rename count.
std::string RecordRenaming(int count)
{
    const std::string digits = std::to_string(count);
    return "004Test0000010000" + std::string(3 - digits.size(), '0') + digits + "11.0";
}

// The lengths of the new names in rename events; every new name is letters and digits only.
std::vector<size_t> NewNameLengths(const std::vector<std::string>& events)
{
    std::vector<size_t> lengths;
    for (const std::string& event : events) {
        if (event.rfind("rename ", 0) != 0)
            continue;
        const std::string name = event.substr(event.rfind(' ') + 1);
        EXPECT_EQ(name.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"),
                  std::string::npos)
            << name;
        lengths.push_back(name.size());
    }
    return lengths;
}

struct RenameCase
{
    int count;
    std::vector<size_t> lengths; // of the new names, for the name "abcdefghij.txt" (14 characters)
};

class RenameCountTest : public ::testing::TestWithParam<RenameCase>
{
};

TEST_P(RenameCountTest, AFileIsRenamedAsOftenAsTheTemplateSaysThenDeletedUnderItsLastName)
{
    testsupport::TempDir dir;
    testsupport::WriteFile(dir / "abcdefghij.txt", "secret");
    FolderEvents events(dir.path());

    ASSERT_EQ(engine::ShredFile(dir / "abcdefghij.txt", RecordRenaming(GetParam().count)), engine::SHRED_DONE);

    const std::vector<std::string> seen = events.Read();
    EXPECT_EQ(NewNameLengths(seen), GetParam().lengths);
    ASSERT_EQ(seen.size(), GetParam().lengths.size() + 1);
    EXPECT_EQ(seen.front().substr(0, 22), GetParam().count == 0 ? "delete abcdefghij.txt" : "rename abcdefghij.txt ");
    // Each rename starts from the name the one before gave; the last name is the one deleted.
    for (size_t k = 1; k < seen.size(); ++k) {
        const std::string previous = seen[k - 1].substr(seen[k - 1].rfind(' ') + 1);
        const std::string from = seen[k].substr(seen[k].find(' ') + 1);
        EXPECT_EQ(from.substr(0, from.find(' ')), previous) << seen[k];
    }
    EXPECT_EQ(seen.back().rfind("delete ", 0), 0u);
}

INSTANTIATE_TEST_SUITE_P(Counts, RenameCountTest,
                         ::testing::Values(RenameCase{0, {}}, RenameCase{1, {14}}, RenameCase{2, {14, 1}},
                                           RenameCase{3, {14, 8, 1}}, RenameCase{7, {14, 12, 10, 8, 6, 4, 1}}));

TEST(ObscureName, NeverReplacesAnotherEntry)
{
    testsupport::TempDir dir;
    // Every one-character name is taken: the last rename finds none free and the entry keeps its second name.
    const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    for (const char c : alphabet)
        testsupport::WriteFile(dir / std::string(1, c), std::string(1, c));
    testsupport::WriteFile(dir / "secret", "s");
    const platform::FolderHandle folder = platform::FolderHandle::OpenChosen(dir.path());
    ASSERT_TRUE(folder.valid());

    const std::string last = engine::ObscureName(folder, "secret", 3);

    EXPECT_EQ(last.size(), 4u) << last; // 6, then 4, then 1 that cannot be had
    EXPECT_FALSE(testsupport::Exists(dir / "secret"));
    EXPECT_EQ(testsupport::ReadFile(dir / last), "s");
    for (const char c : alphabet)
        EXPECT_EQ(testsupport::ReadFile(dir / std::string(1, c)), std::string(1, c));
}

TEST(ObscureName, FoldersAndLinksToo)
{
    testsupport::TempDir dir;
    ASSERT_EQ(::mkdir((dir / "tree").c_str(), 0700), 0);
    ASSERT_EQ(::mkdir((dir / "tree/inner folder").c_str(), 0700), 0);
    testsupport::WriteFile(dir / "outside", "kept");
    ASSERT_EQ(::symlink((dir / "outside").c_str(), (dir / "tree/a link").c_str()), 0);
    FolderEvents top(dir.path());
    FolderEvents inner(dir / "tree");

    EXPECT_TRUE(engine::ShredTree(dir / "tree", RecordRenaming(2), false, [](const engine::TreeOutcome&) {}));

    // The folder's two entries in the order the walk met them, each renamed twice.
    std::vector<size_t> lengths = NewNameLengths(inner.Read());
    std::sort(lengths.begin(), lengths.end());
    EXPECT_EQ(lengths, (std::vector<size_t>{1, 1, 6, 12}));
    EXPECT_EQ(NewNameLengths(top.Read()), (std::vector<size_t>{4, 1}));
    EXPECT_EQ(testsupport::ReadFile(dir / "outside"), "kept");
    EXPECT_FALSE(testsupport::Exists(dir / "tree"));
}

// The files of one folder share each round of renames: every file gets its first new name, then every file its
// second, and only then does any of them go. Each round reaches the disk with one sync of the folder, holding every
// new name of the round, before the next round begins. So for a folder shredded whole, and for files named one
// after another in a folder that stays.
class RenameRoundsTest : public ::testing::TestWithParam<bool> // true: the folder whole
{
};

TEST_P(RenameRoundsTest, TheFilesOfAFolderAreRenamedRoundByRoundThenRemoved)
{
    testsupport::TempDir dir;
    ASSERT_EQ(::mkdir((dir / "tree").c_str(), 0700), 0);
    const std::vector<std::string> files = {"first file", "second file", "third file"};
    std::vector<std::string> paths;
    for (const std::string& file : files) {
        paths.push_back(dir / ("tree/" + file));
        testsupport::WriteFile(paths.back(), "secret");
    }
    const platform::FileIdentity tree = testsupport::IdentityAt(dir / "tree");
    FolderEvents events(dir / "tree");
    std::vector<std::string> told;
    const auto tell = [&](const engine::TreeOutcome& outcome) {
        EXPECT_EQ(outcome.result, engine::SHRED_DONE) << outcome.path;
        told.push_back(outcome.path);
    };
    testsupport::SyncRecorder syncs;

    const bool shredded = GetParam() ? engine::ShredTree(dir / "tree", RecordRenaming(2), false, tell)
                                     : engine::ShredTrees(paths, RecordRenaming(2), false, tell);
    EXPECT_TRUE(shredded);

    const std::vector<std::string> seen = events.Read();
    ASSERT_EQ(seen.size(), 9u);
    std::vector<std::string> from, rounds[2];
    for (size_t k = 0; k < 3; ++k) {
        from.push_back(seen[k].substr(7, seen[k].rfind(' ') - 7));
        EXPECT_EQ(seen[k + 3].rfind("rename ", 0), 0u) << seen[k + 3];
        EXPECT_EQ(seen[k + 6].rfind("delete ", 0), 0u) << seen[k + 6];
        for (size_t round : {0u, 1u})
            rounds[round].push_back(seen[k + 3 * round].substr(seen[k + 3 * round].rfind(' ') + 1));
    }
    std::sort(from.begin(), from.end());
    EXPECT_EQ(from, files) << "the first round renames the files from the names they had";
    // The files' passes reach the disk together first, with one sync of the filesystem, under their old names.
    std::vector<testsupport::SyncEvent> treeSyncs = syncs.Of(tree);
    ASSERT_FALSE(treeSyncs.empty());
    EXPECT_EQ(treeSyncs.front().kind, testsupport::SyncEvent::Filesystem);
    EXPECT_EQ(treeSyncs.front().names, files);
    std::erase_if(treeSyncs,
                  [](const testsupport::SyncEvent& event) { return event.kind != testsupport::SyncEvent::Folder; });
    ASSERT_GE(treeSyncs.size(), 2u);
    for (size_t round : {0u, 1u}) {
        std::sort(rounds[round].begin(), rounds[round].end());
        EXPECT_EQ(treeSyncs[round].names, rounds[round]) << "round " << round + 1 << " was not synced on its own";
    }
    // Each file is told once it is gone: before the folder, or in the order named.
    if (GetParam()) {
        ASSERT_EQ(told.size(), 4u);
        EXPECT_EQ(told.back(), dir / "tree");
    } else {
        EXPECT_EQ(told, paths);
        EXPECT_TRUE(testsupport::Exists(dir / "tree"));
    }
}

INSTANTIATE_TEST_SUITE_P(Files, RenameRoundsTest, ::testing::Values(true, false),
                         [](const auto& param) { return param.param ? "OfAFolderWalked" : "NamedOneAfterAnother"; });

// The files that cover a folder's freed names are removed only while their names still name them: a file another
// program put in the place of one stays, and none of the covering files does.
TEST(CoverFreedNames, LeavesWhatAnotherProgramPutInTheirPlace)
{
    testsupport::TempDir dir;
    testsupport::WriteFile(dir / "theirs", "theirs");
    const platform::FolderHandle folder = platform::FolderHandle::OpenChosen(dir.path());
    ASSERT_TRUE(folder.valid());
    std::vector<std::string> made;
    engine::SetCoveringHook([&](const platform::FolderHandle& in, const std::string& name) {
        if (made.empty()) {
            EXPECT_EQ(::renameat(in.fd(), "theirs", in.fd(), name.c_str()), 0);
        }
        made.push_back(name);
    });

    EXPECT_TRUE(engine::CoverFreedNames(folder, {6, 9, 12}, platform::FolderHandle::RemovedNames::InFirstFreeSlots));
    engine::SetCoveringHook({});

    ASSERT_EQ(made.size(), 3u);
    EXPECT_EQ(made[0].size(), 6u);
    EXPECT_EQ(made[2].size(), 12u);
    EXPECT_EQ(testsupport::ReadFile(dir / made[0]), "theirs");
    EXPECT_FALSE(testsupport::Exists(dir / made[1]));
    EXPECT_FALSE(testsupport::Exists(dir / made[2]));
}

} // namespace
