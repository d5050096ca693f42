// Path texts: trailing slashes, joining, and making a path absolute without ever resolving ".." by the text or
// taking the root for a working folder that cannot be read.
#include "platform/Paths.h"

#include "support/TestSupport.h"

#include <cerrno>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace {

TEST(PathsTest, TrailingSlashesAndJoining)
{
    const std::vector<std::pair<std::string, std::string>> stripped = {
        {"", ""}, {"/", "/"}, {"///", "/"}, {"a/", "a"}, {"/a/b//", "/a/b"}, {"a//b", "a//b"}, {"dir", "dir"},
    };
    for (const auto& [path, expected] : stripped)
        EXPECT_EQ(platform::WithoutTrailingSlashes(path), expected) << path;
    EXPECT_EQ(platform::JoinPath("/a", "b"), "/a/b");
    EXPECT_EQ(platform::JoinPath("/a/", "b"), "/a/b");
    EXPECT_EQ(platform::JoinPath("/", "b"), "/b");
    EXPECT_EQ(platform::JoinPath("", "b"), "b");
}

// The working folder is a folder of the test's own, so that relative paths have a known place to go.
class AbsolutePathTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mSaved = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(mSaved, 0);
        ASSERT_EQ(::chdir(mDir.path().c_str()), 0);
    }
    void TearDown() override
    {
        EXPECT_EQ(::fchdir(mSaved), 0);
        ::close(mSaved);
    }

    testsupport::TempDir mDir;
    int mSaved = -1;
};

TEST_F(AbsolutePathTest, EmptyAndDotPartsGoAndDotDotStays)
{
    const std::string here = mDir.path();
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"/a//b/./c/", "/a/b/c"},
        {"/", "/"},
        {"//", "/"},
        {"a", here + "/a"},
        {"./a/", here + "/a"},
        {".", here},
        {"", here},
        {"link/../x", here + "/link/../x"},
        {"/a/b/../../c", "/a/b/../../c"},
        {"..", here + "/.."},
    };
    for (const auto& [path, expected] : cases) {
        std::string absolute;
        EXPECT_TRUE(platform::AbsolutePath(path, absolute)) << path;
        EXPECT_EQ(absolute, expected) << path;
    }
    EXPECT_TRUE(platform::HasDotDotPart("a/../b"));
    EXPECT_TRUE(platform::HasDotDotPart(".."));
    EXPECT_FALSE(platform::HasDotDotPart("a/..b/...c/b.."));
}

TEST_F(AbsolutePathTest, AWorkingFolderThatIsGoneIsAnErrorNeverTheRoot)
{
    const std::string gone = mDir / "gone";
    ASSERT_EQ(::mkdir(gone.c_str(), 0700), 0);
    ASSERT_EQ(::chdir(gone.c_str()), 0);
    ASSERT_EQ(::rmdir(gone.c_str()), 0);
    std::string absolute = "untouched";
    errno = 0;
    EXPECT_FALSE(platform::AbsolutePath("file", absolute));
    EXPECT_EQ(errno, ENOENT);
    EXPECT_EQ(absolute, "untouched");
    // An absolute path needs no working folder.
    EXPECT_TRUE(platform::AbsolutePath("/etc/./hosts", absolute));
    EXPECT_EQ(absolute, "/etc/hosts");
}

} // namespace
