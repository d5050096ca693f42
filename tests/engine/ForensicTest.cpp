// What a shredded file leaves on the disk: the raw image of a small filesystem is searched for the file's old
// contents and its old name after it was shredded, and, as a control, after a file was merely unlinked. Names are
// counted outside the journal (ext4) or the log (xfs): those keep copies of every folder block that changed, until
// later changes take their place.
#include "engine/EntryNames.h"
#include "engine/ShredFile.h"
#include "engine/ShredTree.h"
#include "engine/Template.h"
#include "support/ForensicImage.h"
#include "support/TestSupport.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using testsupport::CountHits;
using testsupport::Hits;
using testsupport::JournalOf;
using testsupport::Ranges;
using testsupport::WriteOut;

std::string Marker(const std::string& kind)
{
    return "<<TARNWICK-" + kind + "-" + std::to_string(::getpid()) + "-MARKER>>";
}

bool ImageHolds(const std::string& image, const std::string& marker)
{
    const std::string raw = testsupport::ReadFile(image);
    return raw.find(marker) != std::string::npos;
}

// An empty file whose name carries the marker, and `others` more entries beside it, all on the disk.
void MakeFolder(const std::string& folder, int others, const std::vector<std::string>& names)
{
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    for (int k = 0; k < others; ++k)
        testsupport::WriteFile(folder + "/other entry " + std::to_string(k), "");
    for (const std::string& name : names)
        testsupport::WriteFile(folder + "/" + name, "contents");
    testsupport::SyncFilesystemOf(folder);
}

// A record of one zero pass, cut, with this rename count.
std::string RecordRenaming(int count)
{
    const std::string digits = std::to_string(count);
    return "004Test0000010000" + std::string(3 - digits.size(), '0') + digits + "11.0";
}

// The smallest image each filesystem takes.
testsupport::MountedFs Image(const std::string& kind)
{
    return kind == "ext4" ? testsupport::MountedFs::LoopImage("mkfs.ext4 -q -F", 32 << 20)
                          : testsupport::MountedFs::LoopImage("mkfs.xfs -q -f", 300 << 20);
}

TEST(ForensicTest, ShreddedFileLeavesNoCopyWhereAnUnlinkedOneDoes)
{
    testsupport::MountedFs fs = testsupport::MountedFs::LoopImage("mkfs.ext4 -q -F", 32 << 20);
    if (!fs.ok())
        GTEST_SKIP() << fs.reason();
    const std::string shredded = Marker("SHREDDED");
    const std::string unlinked = Marker("UNLINKED");
    testsupport::WriteMarkedFile(fs / "shred-me", shredded);
    testsupport::WriteMarkedFile(fs / "unlink-me", unlinked);

    EXPECT_EQ(engine::ShredFile(fs / "shred-me", engine::BuiltInTemplates()[0].record), engine::SHRED_DONE);
    ASSERT_EQ(::unlink((fs / "unlink-me").c_str()), 0);
    ASSERT_TRUE(fs.Unmount());

    EXPECT_TRUE(ImageHolds(fs.image(), unlinked)) << "the control shows that an unlink leaves the contents";
    EXPECT_FALSE(ImageHolds(fs.image(), shredded)) << "the shredded file's contents are still in the image";
}

// Below the size at which the file layer starts writeback by itself, only the flushes put the passes on the disk.
// Three passes, then the cut: the last pass must be on the disk, and nothing of what the file held.
TEST(ForensicTest, SmallFileHoldsItsLastPassOnTheDiskBeforeItIsCut)
{
    testsupport::MountedFs fs = testsupport::MountedFs::LoopImage("mkfs.ext4 -q -F", 32 << 20);
    if (!fs.ok())
        GTEST_SKIP() << fs.reason();
    const std::string shredded = Marker("SMALL");
    constexpr size_t kSize = 96u << 10;
    testsupport::WriteMarkedFile(fs / "shred-me", shredded, kSize);

    // 0255, 0000 and 0085 (the letter U), cut to nothing, deleted.
    EXPECT_EQ(engine::ShredFile(fs / "shred-me", "005Three000003025500000085000"
                                                 "11.0"),
              engine::SHRED_DONE);
    ASSERT_TRUE(fs.Unmount());

    EXPECT_FALSE(ImageHolds(fs.image(), shredded)) << "the file's contents are still in the image";
    EXPECT_TRUE(ImageHolds(fs.image(), std::string(kSize - 4096, 'U'))) << "the last pass never reached the disk";
}

// A folder shredded whole frees its block, which the filesystem never writes again: the block on the disk must
// have lost the names before that, for the folder chosen and for the folders in it. A folder whose files were only
// unlinked keeps them there.
TEST(ForensicNames, AFolderShreddedWholeLeavesNoNameOutsideTheJournal)
{
    testsupport::MountedFs fs = Image("ext4");
    if (!fs.ok())
        GTEST_SKIP() << fs.reason();
    const std::string shredded = Marker("TREE"), unlinked = Marker("RMTREE");
    MakeFolder(fs / "tree", 0, {shredded + "1", shredded + "2", shredded + "3"});
    MakeFolder(fs / ("tree/" + shredded + "inner"), 0, {shredded + "4", shredded + "5", shredded + "6"});
    MakeFolder(fs / "control", 0, {unlinked + "1", unlinked + "2", unlinked + "3"});
    WriteOut(fs); // the names stand in the folders' blocks on the disk, where the control leaves them

    {
        engine::RunState run;
        EXPECT_TRUE(engine::ShredTree(
            fs / "tree", engine::BuiltInTemplates()[0].record, false, [](const engine::TreeOutcome&) {}, &run));
    }
    // Removed as a plain removal does, with no sync between the unlinks and the folder's removal: a synced block
    // that held the unlinked entries could be written back in its place (by anyone's sync) before the folder went.
    const int control = ::open((fs / "control").c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(control, 0);
    for (const char* k : {"1", "2", "3"})
        ASSERT_EQ(::unlinkat(control, (unlinked + k).c_str(), 0), 0);
    ::close(control);
    ASSERT_EQ(::rmdir((fs / "control").c_str()), 0);
    ASSERT_TRUE(fs.Unmount());

    const Ranges journal = JournalOf(fs.image(), "ext4");
    const std::string raw = testsupport::ReadFile(fs.image());
    EXPECT_GT(CountHits(raw, unlinked, journal).outside, 0) << "the control finds no name to look for";
    EXPECT_EQ(CountHits(raw, shredded, journal).outside, 0);
}

// A folder that stays: xfs leaves a removed entry's name in the freed space of the folder's block, which a new
// entry reaches only when it lands there. In the inode (a few entries) and in a block of its own (many). The folders
// are on the disk in their place before the shredding, as the system's writeback may have put them: a folder in its
// inode is written whole each time, but only as far as its entries now reach, so a name the system wrote there before
// stays beyond them, shredded or unlinked alike (nothing a program can do reaches it).
struct KeptFolderCase
{
    const char* label;
    int others; // entries beside the shredded file
    bool run;   // shredded inside a run (the folder's removals put on the disk once, at its end)
    bool inode; // the folder lives in its inode
};

class ForensicKeptFolder : public ::testing::TestWithParam<KeptFolderCase>
{
};

TEST_P(ForensicKeptFolder, TheShreddedNameIsNotLeftInTheFolderOutsideTheLog)
{
    testsupport::MountedFs fs = Image("xfs");
    if (!fs.ok())
        GTEST_SKIP() << fs.reason();
    const std::string shredded = Marker("KEPT"), unlinked = Marker("RMKEPT");
    MakeFolder(fs / "kept", GetParam().others, {shredded});
    MakeFolder(fs / "control", GetParam().others, {unlinked});
    WriteOut(fs);

    {
        std::optional<engine::RunState> run;
        if (GetParam().run)
            run.emplace();
        EXPECT_EQ(engine::ShredFile(fs / ("kept/" + shredded), engine::BuiltInTemplates()[0].record, false, {},
                                    run ? &*run : nullptr),
                  engine::SHRED_DONE);
    }
    ASSERT_EQ(::unlink((fs / ("control/" + unlinked)).c_str()), 0);
    testsupport::SyncFilesystemOf(fs.path());
    ASSERT_TRUE(fs.Unmount());

    const Ranges log = JournalOf(fs.image(), "xfs");
    const std::string raw = testsupport::ReadFile(fs.image());
    const int controlHits = CountHits(raw, unlinked, log).outside;
    EXPECT_GT(controlHits, 0) << "the control finds no name to look for";
    const int shreddedHits = CountHits(raw, shredded, log).outside;
    if (GetParam().inode) {
        EXPECT_LE(shreddedHits, controlHits);
    } else {
        EXPECT_EQ(shreddedHits, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Xfs, ForensicKeptFolder,
                         ::testing::Values(KeptFolderCase{"InTheInode", 2, false, true},
                                           KeptFolderCase{"InABlockAlone", 40, false, false},
                                           KeptFolderCase{"InABlockInARun", 40, true, false}),
                         [](const auto& param) { return std::string(param.param.label); });

// Each rename changes the folder's block, and each change reaches the journal or log: a block that still holds an
// old name (another file's not renamed yet, or, on xfs, a removed one's) is copied there once more with every
// rename. Shredding three files of a folder with seven renames adds no more copies of their old names than with
// one, and leaves none outside.
class ForensicRenames : public ::testing::TestWithParam<const char*>
{
};

TEST_P(ForensicRenames, MoreRenamesLeaveNoMoreCopiesOfTheOldNames)
{
    const std::string kind = GetParam();
    testsupport::MountedFs fs = Image(kind);
    if (!fs.ok())
        GTEST_SKIP() << fs.reason();
    const std::string once = Marker("ONCE"), seven = Marker("SEVEN");
    std::vector<std::string> onePaths, sevenPaths;
    for (const char* k : {"1", "2", "3"}) {
        onePaths.push_back(fs / ("one/" + once + k));
        sevenPaths.push_back(fs / ("seven/" + seven + k));
    }
    MakeFolder(fs / "one", 40, {once + "1", once + "2", once + "3"});
    MakeFolder(fs / "seven", 40, {seven + "1", seven + "2", seven + "3"});
    WriteOut(fs);
    const Ranges journal = JournalOf(fs.image(), kind);
    const std::string before = testsupport::ReadFile(fs.image()); // as the disk holds it now
    const int oneBefore = CountHits(before, once, journal).inside,
              sevenBefore = CountHits(before, seven, journal).inside;

    {
        engine::RunState run;
        const auto ignore = [](const engine::TreeOutcome&) {};
        EXPECT_TRUE(engine::ShredTrees(onePaths, RecordRenaming(1), false, ignore, &run));
        EXPECT_TRUE(engine::ShredTrees(sevenPaths, RecordRenaming(7), false, ignore, &run));
    }
    ASSERT_TRUE(fs.Unmount());

    const std::string raw = testsupport::ReadFile(fs.image());
    const Hits oneRename = CountHits(raw, once, journal), sevenRenames = CountHits(raw, seven, journal);
    EXPECT_EQ(oneRename.outside, 0);
    EXPECT_EQ(sevenRenames.outside, 0);
    EXPECT_LE(sevenRenames.inside - sevenBefore, oneRename.inside - oneBefore)
        << "copies before and after: one rename " << oneBefore << ", " << oneRename.inside << "; seven renames "
        << sevenBefore << ", " << sevenRenames.inside;
}

INSTANTIATE_TEST_SUITE_P(Filesystems, ForensicRenames, ::testing::Values("ext4", "xfs"));

// The three files of a FAT test's folder: `kind` and a digit begin each name, so that its first five characters
// tell it from the others. A FAT drive holds a long name in UTF-16.
std::vector<std::string> FatNames(const std::string& kind)
{
    return {kind + "1-freed-name.txt", kind + "2-freed-name.txt", kind + "3-freed-name.txt"};
}

// How often the first `characters` of the names of `kind` stand in the image in UTF-16, followed by `after`.
int FatNameHits(const std::string& raw, const std::string& kind, size_t characters, const std::string& after = "")
{
    int hits = 0;
    for (const std::string& name : FatNames(kind)) {
        std::string utf16;
        for (const char c : name.substr(0, characters))
            utf16 += std::string{c, '\0'};
        hits += CountHits(raw, utf16 + after, {}).outside;
    }
    return hits;
}

// The paths of the files of `kind` in `folder`.
std::vector<std::string> FatPaths(const std::string& folder, const std::string& kind)
{
    std::vector<std::string> paths;
    for (const std::string& name : FatNames(kind))
        paths.push_back(folder + "/" + name);
    return paths;
}

// The files of the paths given shredded together in one run, as the command does; the trees too.
void ShredInARun(const std::vector<std::string>& paths)
{
    engine::RunState run;
    EXPECT_TRUE(engine::ShredTrees(
        paths, engine::BuiltInTemplates()[0].record, false, [](const engine::TreeOutcome&) {}, &run));
}

// A FAT drive marks a removed entry by its first byte and keeps the name; only a rename that reaches the entry takes
// the name away. Its FUSE driver cannot rename without replacing (it refuses the flag that asks for that), and the
// renames must not be given up for it. A long name stands in the folder in pieces of 13 characters, the first
// piece's first five characters followed by the byte that marks such a piece: those are what is counted.
TEST(ForensicNames, RenamesReachTheNamesOfAFatDriveMountedThroughFuse)
{
    testsupport::MountedFs fs =
        testsupport::MountedFs::FuseImage("mkfs.vfat", 64 << 20, {"fusefat", "-f", "-o", "rw+"});
    if (!fs.ok())
        GTEST_SKIP() << fs.reason();
    MakeFolder(fs / "kept", 0, FatNames("Sq"));
    MakeFolder(fs / "tree", 0, FatNames("Sr"));
    MakeFolder(fs / "control", 0, FatNames("Uq"));

    std::vector<std::string> paths = FatPaths(fs / "kept", "Sq");
    paths.push_back(fs / "tree");
    ShredInARun(paths);
    for (const std::string& path : FatPaths(fs / "control", "Uq"))
        ASSERT_EQ(::unlink(path.c_str()), 0);
    EXPECT_FALSE(testsupport::Exists(fs / "tree"));
    ASSERT_TRUE(fs.Unmount());

    const std::string raw = testsupport::ReadFile(fs.image());
    EXPECT_EQ(FatNameHits(raw, "Uq", 5, "\x0f"), 3) << "the control finds no name to look for";
    EXPECT_EQ(FatNameHits(raw, "Sq", 5, "\x0f") + FatNameHits(raw, "Sr", 5, "\x0f"), 0);
}

// A FAT drive whose driver renames by taking the first free slots for the new name and marking the old ones: the
// three files' new names take, one after the other, the slots the one before left, and the last file's old name
// stays. Entries of the old names' lengths, made in the order the names went and removed again, take the slots they
// left. (Through FUSE the program does not know the filesystem, and covers nothing by itself.) exfat holds a name in
// pieces of 15 characters; the first eleven characters of each name are counted.
TEST(ForensicNames, CoveringTakesTheFreedSlotsOfAFatFolder)
{
    testsupport::MountedFs fs =
        testsupport::MountedFs::FuseImage("mkfs.exfat", 64 << 20, {"mount.exfat-fuse", "-d"}, true);
    if (!fs.ok())
        GTEST_SKIP() << fs.reason();
    MakeFolder(fs / "covered", 0, FatNames("Sq"));
    MakeFolder(fs / "plain", 0, FatNames("Uq"));

    std::vector<std::string> paths = FatPaths(fs / "covered", "Sq");
    for (const std::string& path : FatPaths(fs / "plain", "Uq"))
        paths.push_back(path);
    ShredInARun(paths);
    {
        const platform::FolderHandle covered = platform::FolderHandle::OpenChosen(fs / "covered");
        ASSERT_TRUE(covered.valid());
        const size_t length = FatNames("Sq").front().size();
        EXPECT_TRUE(engine::CoverFreedNames(covered, {length, length, length},
                                            platform::FolderHandle::RemovedNames::InFirstFreeSlots));
        int error = 0;
        EXPECT_FALSE(covered.HoldsAnything(error)) << "a covering file stayed";
    }
    ASSERT_TRUE(fs.Unmount());

    const std::string raw = testsupport::ReadFile(fs.image());
    EXPECT_GT(FatNameHits(raw, "Uq", 11), 0) << "the renames took every slot of an old name: nothing was left to cover";
    EXPECT_EQ(FatNameHits(raw, "Sq", 11), 0);
}

// On a FAT drive the system itself mounts, the program covers the names a folder that stays keeps.
class ForensicFatFolder : public ::testing::TestWithParam<const char*>
{
};

TEST_P(ForensicFatFolder, TheShreddedNamesAreNotLeftInTheFolder)
{
    testsupport::MountedFs fs = testsupport::MountedFs::LoopImage(GetParam(), 64 << 20);
    if (!fs.ok())
        GTEST_SKIP() << fs.reason() << " (this system's kernel may not know the filesystem)";
    MakeFolder(fs / "kept", 0, FatNames("Sq"));
    MakeFolder(fs / "control", 0, FatNames("Uq"));

    ShredInARun(FatPaths(fs / "kept", "Sq"));
    for (const std::string& path : FatPaths(fs / "control", "Uq"))
        ASSERT_EQ(::unlink(path.c_str()), 0);
    ASSERT_TRUE(fs.Unmount());

    const std::string raw = testsupport::ReadFile(fs.image());
    EXPECT_GE(FatNameHits(raw, "Uq", 5), 3) << "the control finds no name to look for";
    EXPECT_EQ(FatNameHits(raw, "Sq", 5), 0);
}

INSTANTIATE_TEST_SUITE_P(Kernel, ForensicFatFolder, ::testing::Values("mkfs.vfat", "mkfs.exfat"),
                         [](const auto& param) { return std::string(param.param).substr(5); });

} // namespace
