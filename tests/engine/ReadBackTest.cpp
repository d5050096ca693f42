// Reading the last pass back: a file whose last pass reads back as written is shredded as before, on a filesystem
// that takes direct reads (ext4) and one that does not (tmpfs); a file changed under the engine between the pass and
// the read-back is reported and left, before it is cut or deleted.
#include "engine/ReadBack.h"

#include "engine/ShredFile.h"
#include "engine/ShredTree.h"
#include "platform/MessageBox.h"
#include "support/TestSupport.h"

#include <optional>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace {

// One pass ("????" or a byte value), truncating, no renames.
std::string OnePass(const std::string& pass)
{
    return "004Test000001" + pass + "00011.0";
}

// Another program changes one byte of the file after the pass is on the disk (to its complement: any fixed byte is
// what a random pass wrote there one time in 256).
void ChangeOneByte(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    unsigned char byte = 0;
    ASSERT_EQ(::pread(fd, &byte, 1, 4097), 1);
    byte = static_cast<unsigned char>(~byte);
    ASSERT_EQ(::pwrite(fd, &byte, 1, 4097), 1);
    ASSERT_EQ(::fsync(fd), 0);
    ::close(fd);
}

class ReadBackTest : public ::testing::TestWithParam<const char*>
{
protected:
    void SetUp() override
    {
        const std::string kind = GetParam();
        mFs.emplace(kind == "tmpfs" ? testsupport::MountedFs::Tmpfs(16 << 20)
                                    : testsupport::MountedFs::LoopImage("mkfs.ext4 -q -F", 32 << 20));
        if (!mFs->ok())
            GTEST_SKIP() << mFs->reason();
        engine::VerifyLastPass = true;
        platform::MessageBoxClearHistory();
    }
    void TearDown() override
    {
        engine::VerifyLastPass = false;
        engine::SetReadBackHook({});
    }

    std::optional<testsupport::MountedFs> mFs;
};

TEST_P(ReadBackTest, AFileThatReadsBackAsWrittenIsShredded)
{
    int readBacks = 0;
    engine::SetReadBackHook([&](const std::string&) { ++readBacks; });
    for (const size_t size : {size_t{1}, size_t{5 << 20} + 3}) {
        for (const char* pass : {"????", "0085"}) {
            SCOPED_TRACE(std::to_string(size) + " " + pass);
            testsupport::WriteFile(*mFs / "f", std::string(size, 'x'));
            EXPECT_EQ(engine::ShredFile(*mFs / "f", OnePass(pass)), engine::SHRED_DONE);
            EXPECT_FALSE(testsupport::Exists(*mFs / "f"));
        }
    }
    EXPECT_EQ(readBacks, 4);
    EXPECT_TRUE(platform::MessageBoxHistory().empty());
}

TEST_P(ReadBackTest, AFileChangedBeforeTheReadBackIsReportedAndLeft)
{
    engine::SetReadBackHook(ChangeOneByte);
    const std::string contents(100000, 'x');
    for (const auto& [pass, reason] :
         {std::pair<const char*, const char*>{"0085", "byte 4097 read back as 170, not 85"},
          {"????", "the random bytes read back differ from those written"}}) {
        SCOPED_TRACE(pass);
        platform::MessageBoxClearHistory();
        testsupport::WriteFile(*mFs / "f", contents);

        EXPECT_EQ(engine::ShredFile(*mFs / "f", OnePass(pass)), engine::SHRED_FAILED);

        const std::string left = testsupport::ReadFile(*mFs / "f");
        EXPECT_EQ(left.size(), contents.size()) << "neither cut nor deleted";
        ASSERT_EQ(platform::MessageBoxHistory().size(), 1u);
        const std::string& text = platform::MessageBoxHistory()[0].text;
        EXPECT_NE(text.find("'" + *mFs / "f" + "' did not read back as its last pass wrote it: " + reason),
                  std::string::npos)
            << text;
    }
}

// The files of a folder walked are read back once all their passes are on the disk, the small ones together: each
// one changed in between is reported and left whole, whichever way it was read, and the others go.
TEST_P(ReadBackTest, FilesOfAFolderWalkedAreReadBackTogether)
{
    const std::string tree = *mFs / "tree";
    ASSERT_EQ(testsupport::System("mkdir '" + tree + "'"), 0);
    // Small files of one block or less, of several blocks, and a larger one read back by itself.
    const std::vector<std::pair<std::string, size_t>> files = {{"one byte", 1},           {"changed small", 5000},
                                                               {"small", 4096},           {"largest small", 65536},
                                                               {"changed large", 100000}, {"large", 70000}};
    std::vector<std::string> readBack;
    engine::SetReadBackHook([&](const std::string& path) {
        readBack.push_back(path);
        if (path.find("/changed") != std::string::npos)
            ChangeOneByte(path);
    });
    for (const char* pass : {"????", "0085"}) {
        SCOPED_TRACE(pass);
        for (const auto& [name, size] : files)
            testsupport::WriteFile(tree + "/" + name, std::string(size, 'x'));
        readBack.clear();
        platform::MessageBoxClearHistory();

        EXPECT_FALSE(engine::ShredTree(tree, OnePass(pass), false, {}));

        EXPECT_EQ(readBack.size(), files.size());
        for (const auto& [name, size] : files) {
            const bool changed = name.rfind("changed", 0) == 0;
            EXPECT_EQ(testsupport::Exists(tree + "/" + name), changed) << name;
            if (changed) {
                EXPECT_EQ(testsupport::ReadFile(tree + "/" + name).size(), size) << name << ": neither cut nor deleted";
            }
        }
        ASSERT_EQ(platform::MessageBoxHistory().size(), 2u);
        for (const platform::MessageBoxRecord& shown : platform::MessageBoxHistory())
            EXPECT_NE(shown.text.find("did not read back as its last pass wrote it: "), std::string::npos)
                << shown.text;
    }
}

TEST_P(ReadBackTest, NothingIsReadBackUnlessAsked)
{
    engine::VerifyLastPass = false;
    int readBacks = 0;
    engine::SetReadBackHook([&](const std::string&) { ++readBacks; });
    testsupport::WriteFile(*mFs / "f", "contents");
    EXPECT_EQ(engine::ShredFile(*mFs / "f", OnePass("????")), engine::SHRED_DONE);
    EXPECT_EQ(readBacks, 0);
}

INSTANTIATE_TEST_SUITE_P(Filesystems, ReadBackTest, ::testing::Values("tmpfs", "ext4"));

} // namespace
