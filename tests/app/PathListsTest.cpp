/*
 * Checks how two kinds of packed text become lists of paths, and how a trailing separator is
 * removed. The file dialog's NUL-separated buffer gives full paths, while a command line is simply
 * split, empty pieces included.
 */
#include "app/PathLists.h"

#include <gtest/gtest.h>

namespace {

using Paths = std::vector<std::string>;

TEST(PathListsTest, DialogBufferBecomesFullPaths)
{
    const std::string nul(1, '\0');
    const std::vector<std::pair<std::string, Paths>> cases = {
        {std::string(257, '\0'), {}},
        {"/home/ann/a.txt" + std::string(40, '\0'), {"/home/ann/a.txt"}},
        {"/home/ann" + nul + "a.txt" + nul + "b.txt" + nul + nul, {"/home/ann/a.txt", "/home/ann/b.txt"}},
        {"/" + nul + "a.txt" + nul + "b.txt", {"/a.txt", "/b.txt"}},
        {"/data/" + nul + "one two.txt" + nul + "x", {"/data/one two.txt", "/data/x"}},
    };
    for (const auto& [buffer, expected] : cases) {
        // The old entry must vanish, also when the result is empty.
        Paths paths = {"stale"};
        EXPECT_TRUE(app::ParseExtendedFiles(buffer, '\0', paths));
        EXPECT_EQ(paths, expected);
    }
}

TEST(PathListsTest, CommandLinePiecesKeepEmptyOnes)
{
    const std::vector<std::pair<std::string, Paths>> cases = {
        {"", {}},
        {std::string(3, '\0'), {}},
        {"/a.txt", {"/a.txt"}},
        {"/a.txt /dir", {"/a.txt", "/dir"}},
        {"/a  /b", {"/a", "", "/b"}},
        {"/a ", {"/a", ""}},
    };
    for (const auto& [line, expected] : cases) {
        Paths pieces = {"stale"};
        EXPECT_TRUE(app::ParseCmdLineFiles(line, ' ', pieces));
        EXPECT_EQ(pieces, expected) << line;
    }
}

TEST(PathListsTest, StripBackslashRemovesOneTrailingSeparator)
{
    EXPECT_EQ(app::StripBackslash(""), "");
    EXPECT_EQ(app::StripBackslash("/"), "");
    EXPECT_EQ(app::StripBackslash("/data/"), "/data");
    EXPECT_EQ(app::StripBackslash("/data//"), "/data/");
    EXPECT_EQ(app::StripBackslash("/data"), "/data");
}

} // namespace
