// What a shredded file leaves on the disk: the raw image of a small ext4 filesystem is searched for the file's old
// contents after it was shredded, and, as a control, after a file was merely unlinked.
#include "engine/ShredFile.h"
#include "engine/Template.h"
#include "support/TestSupport.h"

#include <fstream>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace {

std::string Marker(const std::string& kind)
{
    return "<<TARNWICK-" + kind + "-" + std::to_string(::getpid()) + "-MARKER>>";
}

// A file made of the marker over and over, put on the disk before the test goes on.
void WriteMarkedFile(const std::string& path, const std::string& marker, size_t size = 256u << 10)
{
    std::string contents;
    while (contents.size() < size)
        contents += marker;
    testsupport::WriteFile(path, contents);
    const int fd = ::open(path.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::fsync(fd), 0);
    ::close(fd);
}

bool ImageHolds(const std::string& image, const std::string& marker)
{
    const std::string raw = testsupport::ReadFile(image);
    return raw.find(marker) != std::string::npos;
}

TEST(ForensicTest, ShreddedFileLeavesNoCopyWhereAnUnlinkedOneDoes)
{
    testsupport::MountedFs fs = testsupport::MountedFs::LoopImage("mkfs.ext4 -q -F", 32 << 20);
    if (!fs.ok())
        GTEST_SKIP() << fs.reason();
    const std::string shredded = Marker("SHREDDED");
    const std::string unlinked = Marker("UNLINKED");
    WriteMarkedFile(fs / "shred-me", shredded);
    WriteMarkedFile(fs / "unlink-me", unlinked);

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
    WriteMarkedFile(fs / "shred-me", shredded, kSize);

    // 0255, 0000 and 0085 (the letter U), cut to nothing, deleted.
    EXPECT_EQ(engine::ShredFile(fs / "shred-me", "005Three000003025500000085000"
                                                 "11.0"),
              engine::SHRED_DONE);
    ASSERT_TRUE(fs.Unmount());

    EXPECT_FALSE(ImageHolds(fs.image(), shredded)) << "the file's contents are still in the image";
    EXPECT_TRUE(ImageHolds(fs.image(), std::string(kSize - 4096, 'U'))) << "the last pass never reached the disk";
}

} // namespace
