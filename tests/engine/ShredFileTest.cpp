#include "engine/ShredFile.h"

#include "engine/FillFile.h"
#include "engine/Passes.h"
#include "engine/ReadBack.h"
#include "engine/ShredTree.h"
#include "engine/Template.h"
#include "platform/Files.h"
#include "platform/MessageBox.h"
#include "platform/Yield.h"
#include "support/TestSupport.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <set>
#include <thread>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using testsupport::Exists;
using testsupport::MountedFs;
using testsupport::ReadFile;
using testsupport::WriteFile;

std::string Builtin(size_t number)
{
    return engine::BuiltInTemplates()[number - 1].record;
}

// A record with the given pass entries, truncating when asked.
std::string RecordWith(const std::vector<std::string>& passes, bool truncate)
{
    std::string count = std::to_string(passes.size());
    std::string record = "004Test000" + std::string(3 - count.size(), '0') + count;
    for (const auto& pass : passes)
        record += pass;
    return record + "000" + (truncate ? "1" : "0") + "1.0";
}

int64_t SizeOf(const std::string& path)
{
    struct stat st = {};
    return ::lstat(path.c_str(), &st) == 0 ? st.st_size : -1;
}

// The files of these tests live on a small tmpfs of their own.
class ShredFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        platform::MessageBoxClearHistory();
        if (!mFs.ok())
            GTEST_SKIP() << mFs.reason();
    }
    void TearDown() override { platform::SetYieldHook({}); }

    std::string Path(const std::string& name) const { return mFs / name; }

    MountedFs mFs = MountedFs::Tmpfs(64 << 20);
};

TEST_F(ShredFileTest, BuiltInTemplatesOverwriteThenDelete)
{
    // A handle held open on the file shows what the passes left in it after its name is gone.
    for (size_t number = 1; number <= 4; ++number) {
        SCOPED_TRACE(number);
        const std::string file = Path("f" + std::to_string(number));
        WriteFile(file, std::string(5000, 'S'));
        const int witness = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(witness, 0);
        EXPECT_EQ(engine::ShredFile(file, Builtin(number)), engine::SHRED_DONE);
        EXPECT_FALSE(Exists(file));
        std::string left(5000, '\0');
        left.resize(static_cast<size_t>(std::max<ssize_t>(::pread(witness, left.data(), left.size(), 0), 0)));
        ::close(witness);
        if (number == 2)
            EXPECT_EQ(left, std::string(5000, 'S')) << "Quick Shred deletes without writing";
        else
            EXPECT_EQ(left, "") << "truncated after the last pass";
    }
    EXPECT_TRUE(platform::MessageBoxHistory().empty());
}

TEST_F(ShredFileTest, KeepFlagLeavesTheLastPassAtFullSize)
{
    const std::string file = Path("keep");
    WriteFile(file, std::string(10000, 'S'));
    EXPECT_EQ(engine::ShredFile(file, Builtin(3), true), engine::SHRED_DONE);
    EXPECT_EQ(ReadFile(file), std::string(10000, '\xB2'));
}

TEST_F(ShredFileTest, PassesCoverEveryByteOfSizesAroundTheBuffer)
{
    const int64_t chunk = static_cast<int64_t>(engine::kPassChunkBytes);
    for (const int64_t size : {int64_t{0}, int64_t{1}, chunk - 1, chunk + 1, 2 * chunk + 7}) {
        SCOPED_TRACE(size);
        const std::string file = Path("sized");
        WriteFile(file, std::string(static_cast<size_t>(size), 'S'));
        EXPECT_EQ(engine::ShredFile(file, RecordWith({"0170", "0085"}, true), true), engine::SHRED_DONE);
        EXPECT_EQ(ReadFile(file), std::string(static_cast<size_t>(size), '\x55'));
        EXPECT_EQ(engine::ShredFile(file, Builtin(1)), engine::SHRED_DONE);
        EXPECT_FALSE(Exists(file));
    }
}

TEST_F(ShredFileTest, HiddenAndReadOnlyFilesAreShredded)
{
    const std::string hidden = Path(".hidden");
    const std::string readOnly = Path("read-only");
    WriteFile(hidden, "secret");
    WriteFile(readOnly, "secret");
    ASSERT_EQ(::chmod(readOnly.c_str(), 0444), 0);
    // Without the capabilities that let root write anything, a read-only file opens for writing only once its
    // attributes were made normal.
    const int result = testsupport::RunWithoutDacCapabilities([&] {
        return engine::ShredFile(hidden, Builtin(1)) == 1 && engine::ShredFile(readOnly, Builtin(1)) == 1 ? 0 : 1;
    });
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(Exists(hidden));
    EXPECT_FALSE(Exists(readOnly));
}

TEST_F(ShredFileTest, MissingAndRefusedPaths)
{
    EXPECT_EQ(engine::ShredFile(Path("missing"), Builtin(1)), engine::SHRED_NOT_FOUND);
    EXPECT_EQ(engine::ShredFile(Path("missing/below"), Builtin(1)), engine::SHRED_NOT_FOUND);
    const std::string closed = Path("closed");
    ASSERT_EQ(::mkdir(closed.c_str(), 0700), 0);
    WriteFile(closed + "/file", "secret");
    ASSERT_EQ(::chmod(closed.c_str(), 0), 0);
    const int result = testsupport::RunWithoutDacCapabilities([&] {
        ::setgid(65534);
        ::setuid(65534);
        return engine::ShredFile(closed + "/file", Builtin(1)) == engine::SHRED_FILE_OPEN ? 0 : 1;
    });
    EXPECT_EQ(result, 0);
    ASSERT_EQ(::chmod(closed.c_str(), 0700), 0);
    EXPECT_EQ(ReadFile(closed + "/file"), "secret");
    EXPECT_TRUE(platform::MessageBoxHistory().empty());
}

TEST_F(ShredFileTest, BadPassValueFailsAtThatPassAndKeepsTheFile)
{
    const std::string file = Path("bad");
    WriteFile(file, std::string(3000, 'S'));
    EXPECT_EQ(engine::ShredFile(file, RecordWith({"0085", "0300", "0000"}, true)), engine::SHRED_FAILED);
    EXPECT_EQ(ReadFile(file), std::string(3000, '\x55'));
    EXPECT_TRUE(platform::MessageBoxHistory().empty());
}

TEST_F(ShredFileTest, UnparsableRecordLeavesTheFileUntouched)
{
    const std::string file = Path("untouched");
    WriteFile(file, "secret");
    EXPECT_EQ(engine::ShredFile(file, ""), engine::SHRED_FAILED);
    EXPECT_EQ(engine::ShredFile(file, "-05abc"), engine::SHRED_FAILED);
    EXPECT_EQ(ReadFile(file), "secret");
    EXPECT_EQ(platform::MessageBoxHistory().size(), 1u) << "only the broken record is reported";
}

TEST_F(ShredFileTest, RandomPassesDifferFromEachOther)
{
    const size_t size = engine::kPassChunkBytes + 4096;
    std::vector<std::string> contents;
    for (const char* name : {"r1", "r2"}) {
        const std::string file = Path(name);
        WriteFile(file, std::string(size, 'S'));
        EXPECT_EQ(engine::ShredFile(file, RecordWith({"????"}, false), true), engine::SHRED_DONE);
        contents.push_back(ReadFile(file));
        ASSERT_EQ(contents.back().size(), size);
    }
    EXPECT_NE(contents[0], contents[1]);
    // Within one pass the stream goes on: the second chunk does not repeat the first.
    EXPECT_NE(contents[0].substr(0, 4096), contents[0].substr(engine::kPassChunkBytes, 4096));
    EXPECT_NE(engine::RandomBytes(64), engine::RandomBytes(64));
    // A large fill is made in parts at once: no stretch of it repeats another.
    const std::string large = engine::RandomBytes(8 << 20);
    std::set<std::string> blocks;
    for (size_t at = 0; at < large.size(); at += 65536)
        blocks.insert(large.substr(at, 65536));
    EXPECT_EQ(blocks.size(), large.size() / 65536);
    EXPECT_EQ(engine::RandomBytes(0), "");
    EXPECT_EQ(engine::RandomBytes(-3), "");
}

TEST_F(ShredFileTest, RandomPassInAChildAfterOneInTheParent)
{
    // The parent's random passes start helper threads; a child of fork() has none of them and must not wait for them.
    const size_t size = engine::kPassChunkBytes + 1;
    for (const char* name : {"parent", "child"})
        WriteFile(Path(name), std::string(size, 'S'));
    ASSERT_EQ(engine::ShredFile(Path("parent"), RecordWith({"????"}, false), true), engine::SHRED_DONE);
    const int result = testsupport::RunWithoutDacCapabilities([&] {
        ::alarm(60);
        return engine::ShredFile(Path("child"), RecordWith({"????"}, false), true) == engine::SHRED_DONE ? 0 : 1;
    });
    EXPECT_EQ(result, 0);
    EXPECT_NE(ReadFile(Path("child")), std::string(size, 'S'));
}

TEST_F(ShredFileTest, LinkIsDeletedAsItselfAndItsTargetStays)
{
    testsupport::TempDir outside;
    const std::string target = outside / "target";
    WriteFile(target, "precious");
    const std::string link = Path("link");
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
    EXPECT_EQ(engine::ShredFile(link, Builtin(3)), engine::SHRED_DONE);
    EXPECT_FALSE(Exists(link));
    EXPECT_EQ(ReadFile(target), "precious");
}

TEST_F(ShredFileTest, FifoIsRefusedAtOnce)
{
    const std::string fifo = Path("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(engine::ShredFile(fifo, Builtin(1)), engine::SHRED_FAILED);
    EXPECT_TRUE(Exists(fifo));
    const std::string folder = Path("folder");
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    EXPECT_EQ(engine::ShredFile(folder, Builtin(2)), engine::SHRED_FAILED);
    EXPECT_TRUE(Exists(folder));
}

TEST_F(ShredFileTest, WriteFailureOnAFullFilesystemKeepsTheFile)
{
    // A sparse file larger than the filesystem: overwriting it needs blocks that are not there.
    MountedFs small = MountedFs::Tmpfs(1 << 20);
    ASSERT_TRUE(small.ok()) << small.reason();
    const std::string file = small / "sparse";
    ASSERT_EQ(testsupport::System("truncate -s 4M '" + file + "'"), 0);
    EXPECT_EQ(engine::ShredFile(file, Builtin(1)), engine::SHRED_FAILED);
    EXPECT_TRUE(Exists(file));
    EXPECT_EQ(SizeOf(file), 4 << 20);
}

// Counts the flushes of files, and makes each as the system would.
int gFlushes = 0;
int CountingFlush(int fd)
{
    ++gFlushes;
    return ::fdatasync(fd);
}

// Every pass is put on the disk before the next one begins, the last one before the cut too: one flush a pass, no
// more (the cut of a file deleted right after needs none, nor does reading the last pass back) and no fewer.
TEST_F(ShredFileTest, EveryPassIsFlushedOnce)
{
    struct Case
    {
        const char* what;
        std::vector<std::string> passes;
        bool truncate;
        bool keep;
        bool verify = false;
    };
    const std::vector<Case> cases = {
        {"one pass, deleted", {"0000"}, false, false},
        {"one random pass, read back", {"????"}, true, false, true},
        {"three passes, read back and kept", {"0255", "????", "0000"}, false, true, true},
        {"three passes, cut and deleted", {"0255", "????", "0000"}, true, false},
        {"three passes, kept", {"0255", "????", "0000"}, true, true},
        {"seven passes, cut and deleted", {"0001", "0002", "0003", "0004", "0005", "0006", "0007"}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = Path("flushed");
        WriteFile(file, std::string(100000, 'x'));
        gFlushes = 0;
        const platform::FlushFunction previous = platform::SetFlushForTesting(&CountingFlush);
        engine::VerifyLastPass = c.verify;
        const int16_t result = engine::ShredFile(file, RecordWith(c.passes, c.truncate), c.keep);
        engine::VerifyLastPass = false;
        platform::SetFlushForTesting(previous);
        EXPECT_EQ(result, engine::SHRED_DONE);
        EXPECT_EQ(gFlushes, static_cast<int>(c.passes.size()));
        EXPECT_EQ(Exists(file), c.keep);
        ::unlink(file.c_str());
    }
}

// The flush of the file `gFailingInode` fails as a failing disk's would; the others are counted and made.
ino_t gFailingInode = 0;
int FlushFailingForOne(int fd)
{
    struct stat st = {};
    if (::fstat(fd, &st) == 0 && st.st_ino == gFailingInode) {
        errno = EIO;
        return -1;
    }
    return CountingFlush(fd);
}

int gFilesystemSyncs = 0;
int CountingFilesystemSync(int fd)
{
    ++gFilesystemSyncs;
    return ::syncfs(fd);
}
int FailingFilesystemSync(int)
{
    ++gFilesystemSyncs;
    errno = EIO;
    return -1;
}

// The files of a folder walked put their last passes on the disk together, with one sync of the filesystem for up to
// HeldLastPasses::kMostHeld of them, and none of them flushed by itself. Where that sync fails, each is flushed by
// itself; a file whose pass cannot be put there stays under its name, told as failed, and the others go.
TEST_F(ShredFileTest, LastPassesOfAFolderWalkedReachTheDiskTogether)
{
    struct Case
    {
        const char* what;
        size_t files;
        platform::SyncFunction sync;
        bool oneFails;
        int syncs; // of the filesystem: the files', then, once they went, the run's last and the emptied folder's
        int flushes;
    };
    const size_t most = engine::HeldLastPasses::kMostHeld;
    const std::vector<Case> cases = {
        {"a few files", 3, &CountingFilesystemSync, false, 1 + 2, 0},
        {"more than one sync takes", most + 2, &CountingFilesystemSync, false, 2 + 2, 0},
        {"the sync fails", 3, &FailingFilesystemSync, false, 1 + 2, 3},
        {"the sync and one file's flush fail", 3, &FailingFilesystemSync, true, 1 + 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string tree = Path("tree");
        ASSERT_EQ(::mkdir(tree.c_str(), 0700), 0);
        for (size_t k = 0; k < c.files; ++k)
            WriteFile(tree + "/f" + std::to_string(k), "secret");
        struct stat failing = {};
        ASSERT_EQ(::stat((tree + "/f1").c_str(), &failing), 0);
        gFailingInode = c.oneFails ? failing.st_ino : 0;
        gFlushes = gFilesystemSyncs = 0;
        const platform::FlushFunction flush = platform::SetFlushForTesting(&FlushFailingForOne);
        const platform::SyncFunction sync = platform::SetFilesystemSyncForTesting(c.sync);
        std::vector<engine::TreeOutcome> told;
        const bool all = engine::ShredTree(tree, RecordWith({"0000"}, true), false,
                                           [&](const engine::TreeOutcome& outcome) { told.push_back(outcome); });
        platform::SetFilesystemSyncForTesting(sync);
        platform::SetFlushForTesting(flush);

        EXPECT_EQ(all, !c.oneFails);
        EXPECT_EQ(gFilesystemSyncs, c.syncs);
        EXPECT_EQ(gFlushes, c.flushes);
        ASSERT_EQ(told.size(), c.files + 1);
        for (const engine::TreeOutcome& outcome : told) {
            const bool kept = c.oneFails && (outcome.path == tree || outcome.path == tree + "/f1");
            EXPECT_EQ(outcome.result, !kept                  ? 1
                                      : outcome.path == tree ? engine::FOLDER_NOT_EMPTY
                                                             : engine::SHRED_FAILED)
                << outcome.path;
        }
        EXPECT_EQ(Exists(tree + "/f1"), c.oneFails);
        if (c.oneFails) {
            EXPECT_EQ(ReadFile(tree + "/f1"), std::string(6, '\0')) << "the pass written, not cut";
        }
        EXPECT_EQ(Exists(tree + "/f0"), false);
        ASSERT_EQ(testsupport::System("rm -rf '" + tree + "'"), 0);
    }
}

// However deep a walk goes, the files of one folder at a time are held open: those of a folder are put on the disk
// before its subfolder's are. Here the walk has room for the handles of one folder's files, not of two.
TEST_F(ShredFileTest, FilesAreHeldOpenForOneFolderAtATime)
{
    const size_t perFolder = 60;
    std::string folder = Path("tree");
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    for (int depth = 0; depth < 3; ++depth) {
        // The subfolder first: this filesystem lists the newest entries first, so the walk comes to it last.
        ASSERT_EQ(::mkdir((folder + "/sub").c_str(), 0700), 0);
        for (size_t k = 0; k < perFolder; ++k)
            WriteFile(folder + "/f" + std::to_string(k), "secret");
        folder += "/sub";
    }
    struct rlimit before = {};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &before), 0);
    struct rlimit tight = before;
    tight.rlim_cur = perFolder + 40;
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &tight), 0);
    const bool all = engine::ShredTree(Path("tree"), RecordWith({"0000"}, true), false, {});
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &before), 0);

    EXPECT_TRUE(all);
    EXPECT_FALSE(Exists(Path("tree")));
}

// A pass that finds the filesystem full says so in its result, whatever errno holds afterwards: the free-space
// shredder ends its filling on that answer alone. A file named by its path gives the plain failure.
TEST_F(ShredFileTest, PassThatFindsTheFilesystemFullIsToldAsSuch)
{
    const std::string file = Path("full");
    WriteFile(file, std::string(1 << 20, 'x'));
    std::string name;
    const platform::FolderHandle folder = platform::FolderHandle::OpenParentOf(file, name);
    ASSERT_TRUE(folder.valid());
    const platform::PwriteFunction previous = platform::SetPwriteForTesting(&testsupport::PwriteFullOnce);

    testsupport::RoomBeforeFull((1 << 20) + 300000); // the second pass runs out
    EXPECT_EQ(engine::ShredFileIn(folder, name, RecordWith({"0001", "0002"}, false), true), engine::SHRED_DISK_FULL);
    testsupport::RoomBeforeFull(300000);
    EXPECT_EQ(engine::ShredFile(file, Builtin(1)), engine::SHRED_FAILED);
    EXPECT_TRUE(Exists(file));

    // A new file made by the passes: the first one writes as far as there is room, in smaller writes down to one
    // block once a write no longer fits, and the file ends there.
    int64_t written = -1;
    platform::SetPwriteForTesting(&testsupport::PwriteWithinRoom);
    testsupport::RoomLeft(300000);
    EXPECT_EQ(engine::FillFileIn(folder, "filled", RecordWith({"0001", "0002"}, true), 1 << 20, written),
              engine::SHRED_DISK_FULL);
    EXPECT_EQ(written, 300000 / 4096 * 4096) << "every whole block of the room";
    EXPECT_EQ(SizeOf(Path("filled")), written);
    testsupport::RoomLeft(std::numeric_limits<int64_t>::max());
    EXPECT_EQ(engine::FillFileIn(folder, "whole", RecordWith({"0001", "0002"}, true), 1 << 20, written),
              engine::SHRED_DONE);
    EXPECT_EQ(written, 1 << 20);
    EXPECT_EQ(ReadFile(Path("whole")), std::string(1 << 20, '\x02')) << "every pass, kept at full size";
    platform::SetPwriteForTesting(previous);
}

TEST_F(ShredFileTest, FilesOfTwoGibibytesAndMoreAreShredded)
{
    MountedFs big = MountedFs::Tmpfs(uint64_t{3} << 30);
    ASSERT_TRUE(big.ok()) << big.reason();
    const std::string file = big / "big";
    const int64_t size = (int64_t{2} << 30) + 3;
    ASSERT_EQ(testsupport::System("truncate -s " + std::to_string(size) + " '" + file + "'"), 0);
    EXPECT_EQ(engine::ShredFile(file, RecordWith({"0085"}, true), true), engine::SHRED_DONE);
    EXPECT_EQ(SizeOf(file), size);
    const int fd = ::open(file.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    char first = 0;
    char last = 0;
    EXPECT_EQ(::pread(fd, &first, 1, 0), 1);
    EXPECT_EQ(::pread(fd, &last, 1, size - 1), 1);
    ::close(fd);
    EXPECT_EQ(first, '\x55');
    EXPECT_EQ(last, '\x55');
    EXPECT_EQ(engine::ShredFile(file, Builtin(2)), engine::SHRED_DONE);
}

TEST_F(ShredFileTest, ManyPassesYieldEverySeventhPass)
{
    int yields = 0;
    platform::SetYieldHook([&] { ++yields; });
    const std::string file = Path("yield");
    WriteFile(file, "x");
    EXPECT_EQ(engine::ShredFile(file, RecordWith(std::vector<std::string>(14, "0000"), false)), engine::SHRED_DONE);
    EXPECT_GE(yields, 2);
}

TEST_F(ShredFileTest, RemoveFolderTellsNotEmptyRemovedAndError)
{
    const std::string onlyHidden = Path("only-hidden");
    ASSERT_EQ(::mkdir(onlyHidden.c_str(), 0700), 0);
    WriteFile(onlyHidden + "/.h", "");
    const std::string onlySub = Path("only-sub");
    ASSERT_EQ(::mkdir(onlySub.c_str(), 0700), 0);
    ASSERT_EQ(::mkdir((onlySub + "/empty").c_str(), 0700), 0);
    const std::string empty = Path("empty");
    ASSERT_EQ(::mkdir(empty.c_str(), 0700), 0);

    EXPECT_EQ(engine::RemoveFolder(onlyHidden), engine::FOLDER_NOT_EMPTY);
    EXPECT_EQ(engine::RemoveFolder(onlySub), engine::FOLDER_NOT_EMPTY);
    EXPECT_EQ(engine::RemoveFolder(empty), engine::FOLDER_REMOVED);
    EXPECT_FALSE(Exists(empty));
    EXPECT_EQ(engine::RemoveFolder(Path("missing")), engine::FOLDER_ERROR);
    EXPECT_TRUE(Exists(onlyHidden + "/.h"));
    EXPECT_TRUE(platform::MessageBoxHistory().empty());
}

TEST_F(ShredFileTest, RemoveFolderNeverEntersALink)
{
    testsupport::TempDir outside;
    WriteFile(outside / "inside", "precious");
    const std::string link = Path("dirlink");
    ASSERT_EQ(::symlink(outside.path().c_str(), link.c_str()), 0);
    EXPECT_EQ(engine::RemoveFolder(link), engine::FOLDER_ERROR);
    EXPECT_EQ(engine::RemoveFolder(link + "/"), engine::FOLDER_ERROR);
    EXPECT_FALSE(engine::DirContainsData(link + "//"));
    EXPECT_EQ(engine::ShredFile(link + "/", Builtin(1)), engine::SHRED_DONE) << "a link named with a slash is itself";
    EXPECT_FALSE(Exists(link));
    EXPECT_EQ(ReadFile(outside / "inside"), "precious");
}

// Refused before anything about it changes: a read-only file keeps its mode under both names (and its change time),
// although the passes would have been stopped later anyway.
TEST_F(ShredFileTest, HardLinkedFileIsLeftWithBothNamesAndTheReason)
{
    testsupport::TempDir outside;
    const std::string file = Path("shared");
    const std::string other = outside / "other-name";
    WriteFile(file, "held by two names");
    ASSERT_EQ(::chmod(file.c_str(), 0400), 0);
    if (::link(file.c_str(), other.c_str()) != 0) {
        // The test folder may lie on another filesystem than the tmpfs: the second name goes beside the first.
        ASSERT_EQ(::link(file.c_str(), Path("other-name").c_str()), 0);
    }
    const std::string second = Exists(other) ? other : Path("other-name");
    struct stat before = {};
    ASSERT_EQ(::lstat(file.c_str(), &before), 0);
    EXPECT_EQ(engine::ShredFile(file, Builtin(3)), engine::SHRED_FAILED);
    EXPECT_EQ(ReadFile(file), "held by two names");
    EXPECT_EQ(ReadFile(second), "held by two names");
    for (const std::string& name : {file, second}) {
        struct stat after = {};
        ASSERT_EQ(::lstat(name.c_str(), &after), 0);
        EXPECT_EQ(after.st_mode & 07777, 0400u) << name;
        EXPECT_EQ(after.st_ctim.tv_sec, before.st_ctim.tv_sec) << name;
        EXPECT_EQ(after.st_ctim.tv_nsec, before.st_ctim.tv_nsec) << name;
    }
    ASSERT_EQ(platform::MessageBoxHistory().size(), size_t{1});
    EXPECT_NE(platform::MessageBoxHistory()[0].text.find(engine::kHardLinkReason), std::string::npos);
    EXPECT_NE(platform::MessageBoxHistory()[0].text.find(file), std::string::npos);
}

// Swaps the entry `name` of the folder `parent` with `other` at once, as another process could.
void Exchange(int parentFd, const std::string& name, const std::string& other)
{
    ASSERT_EQ(::renameat2(parentFd, name.c_str(), AT_FDCWD, other.c_str(), RENAME_EXCHANGE), 0) << std::strerror(errno);
}

// What stands in for a folder of the chosen tree after the swap: a link to a folder outside, or that folder itself.
class SwappedFolderTest : public ShredFileTest, public ::testing::WithParamInterface<bool>
{
protected:
    void SetUp() override
    {
        ShredFileTest::SetUp();
        if (IsSkipped())
            return;
        // The outside folder is on the same filesystem, so that the exchange can move it into the chosen tree.
        ASSERT_EQ(::mkdir(Path("outside").c_str(), 0700), 0);
        WriteFile(Path("outside/f"), "outside");
        ASSERT_EQ(::mkdir(Path("chosen").c_str(), 0700), 0);
        ASSERT_EQ(::mkdir(Path("chosen/d").c_str(), 0700), 0);
        WriteFile(Path("chosen/d/f"), "chosen");
        if (GetParam()) {
            ASSERT_EQ(::symlink(Path("outside").c_str(), Path("swap").c_str()), 0);
            mStandIn = Path("swap");
        } else {
            mStandIn = Path("outside");
        }
    }
    void TearDown() override
    {
        platform::SetFolderOpenHook({});
        ShredFileTest::TearDown();
    }
    void ExpectOutsideUntouched() const
    {
        EXPECT_EQ(ReadFile(Path(GetParam() ? "outside/f" : "chosen/d/f")), "outside");
    }

    std::string mStandIn;
};

TEST_P(SwappedFolderTest, RowOfAFolderSwappedSinceListingIsRefused)
{
    const platform::ListedIdentity file{platform::IdentityOf(platform::LStatA(Path("chosen/d/f"))),
                                        platform::IdentityOf(platform::LStatA(Path("chosen/d")))};
    const platform::ListedIdentity folder{platform::IdentityOf(platform::LStatA(Path("chosen/d"))),
                                          platform::IdentityOf(platform::LStatA(Path("chosen")))};
    const int chosen = ::open(Path("chosen").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(chosen, 0);
    Exchange(chosen, "d", mStandIn);
    ::close(chosen);
    EXPECT_EQ(engine::ShredFile(Path("chosen/d/f"), Builtin(3), false, file), engine::SHRED_FAILED);
    ExpectOutsideUntouched();
    if (!GetParam()) {
        // The outside folder, emptied, now stands in the chosen tree: it is still not the folder that was listed.
        ASSERT_EQ(::unlink(Path("chosen/d/f").c_str()), 0);
    }
    EXPECT_EQ(engine::RemoveFolder(Path("chosen/d"), folder), engine::FOLDER_ERROR);
    EXPECT_TRUE(Exists(Path("chosen/d")));
}

TEST_P(SwappedFolderTest, FolderSwappedAsItIsOpenedIsRefused)
{
    ASSERT_EQ(::unlink(Path("chosen/d/f").c_str()), 0);
    if (!GetParam()) {
        ASSERT_EQ(::unlink(Path("outside/f").c_str()), 0);
    }
    platform::SetFolderOpenHook([&](const platform::FolderHandle& parent, const std::string& name) {
        platform::SetFolderOpenHook({});
        Exchange(parent.fd(), name, mStandIn);
    });
    EXPECT_EQ(engine::RemoveFolder(Path("chosen/d")), engine::FOLDER_ERROR);
    // Whichever folder now stands outside (the chosen one, emptied), the other is where the exchange put it.
    EXPECT_TRUE(Exists(Path("chosen/d")));
    EXPECT_TRUE(Exists(mStandIn));
}

INSTANTIATE_TEST_SUITE_P(StandIns, SwappedFolderTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& standIn) {
                             return standIn.param ? "Link" : "Folder";
                         });

} // namespace

namespace {

// Makes folders of 200-byte names below `top` until the path passes `length` bytes, by handles (the system takes no
// such path in one piece); returns the deepest folder's path.
std::string MakeDeepTree(const std::string& top, size_t length)
{
    int folder = ::open(top.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const std::string name(200, 'd');
    std::string path = top;
    while (folder >= 0 && path.size() < length) {
        if (::mkdirat(folder, name.c_str(), 0700) != 0)
            break;
        const int inner = ::openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(folder);
        folder = inner;
        path += "/" + name;
    }
    if (folder >= 0) {
        const int file = ::openat(folder, "f", O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        (void)!::write(file, "deep", 4);
        ::close(file);
        ::close(folder);
    }
    return path;
}

TEST_F(ShredFileTest, PathsLongerThanTheSystemTakesAreShreddedAndTooLongNamesToldAsSuch)
{
    const std::string deepest = MakeDeepTree(Path(""), 4300);
    ASSERT_GT(deepest.size(), size_t{4096});
    EXPECT_EQ(platform::LStatA(deepest + "/f").length, 4);
    EXPECT_EQ(engine::ShredFile(deepest + "/f", Builtin(3)), engine::SHRED_DONE);
    EXPECT_EQ(engine::RemoveFolder(deepest), engine::FOLDER_REMOVED);
    EXPECT_TRUE(platform::MessageBoxHistory().empty());

    // A name longer than any the filesystem takes: not "access refused", but too long, and said so.
    EXPECT_EQ(engine::ShredFile(Path(std::string(300, 'n')), Builtin(1)), engine::SHRED_FAILED);
    ASSERT_EQ(platform::MessageBoxHistory().size(), size_t{1});
    EXPECT_NE(platform::MessageBoxHistory()[0].text.find("too long for the system"), std::string::npos);
}

} // namespace
