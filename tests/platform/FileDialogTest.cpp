// The open-file dialog's buffer, filled as the Win32 dialog fills it, and read back the way its callers read it.
#include "platform/FileDialog.h"

#include "app/PathLists.h"

#include <algorithm>

#include <gtest/gtest.h>

namespace {

using Paths = std::vector<std::string>;

platform::OPENFILENAMEA Record(uint32_t size)
{
    platform::OPENFILENAMEA ofn;
    ofn.lpstrFile.assign(size + 1, '\0');
    ofn.nMaxFile = size;
    ofn.lpstrFileTitle.assign(size + 1, '\0');
    ofn.nMaxFileTitle = size;
    return ofn;
}

std::string Nul(const std::string& text)
{
    return text + std::string(1, '\0');
}

TEST(FileDialogTest, SelectionsFillTheBufferAsWin32Does)
{
    struct Case
    {
        Paths chosen;
        std::string contents; // what the buffer starts with; NULs fill the rest
        std::string title;
    };
    const std::vector<Case> cases = {
        {{"/home/ann/a.txt"}, Nul("/home/ann/a.txt"), "a.txt"},
        {{"/home/ann/a.txt", "/home/ann/b c.txt"}, Nul(Nul(Nul(Nul("/home/ann") + "a.txt") + "b c.txt")), "a.txt"},
        {{"/a.txt", "/b.txt"}, Nul(Nul(Nul(Nul("/") + "a.txt") + "b.txt")), "a.txt"},
    };
    for (const Case& c : cases) {
        platform::OPENFILENAMEA ofn = Record(256);
        ASSERT_NE(platform::FillOpenFileNameBuffer(ofn, c.chosen), 0) << c.chosen[0];
        EXPECT_EQ(ofn.lpstrFile.size(), size_t{257});
        EXPECT_EQ(ofn.lpstrFile.substr(0, c.contents.size()), c.contents);
        EXPECT_EQ(ofn.lpstrFile.find_first_not_of('\0', c.contents.size()), std::string::npos);
        EXPECT_EQ(ofn.lpstrFileTitle.substr(0, ofn.lpstrFileTitle.find('\0')), c.title);
        // What the callers make of it: the chosen paths again, one separator between folder and name.
        Paths paths;
        ASSERT_TRUE(app::ParseExtendedFiles(ofn.lpstrFile, '\0', paths));
        EXPECT_EQ(paths, c.chosen);
    }
}

// A selection fits exactly up to nMaxFile characters, its closing NULs counted; one more fails with the size it
// needed in the buffer's first two bytes, little-endian, and nothing else in it.
TEST(FileDialogTest, SelectionOverTheBufferFailsWithTheNeededSize)
{
    const Paths fits = {"/d/" + std::string(10, 'a'), "/d/" + std::string(10, 'b')}; // "/d" 0 a*10 0 b*10 0 0
    const size_t needed = 2 + 1 + 10 + 1 + 10 + 1 + 1;
    platform::OPENFILENAMEA exact = Record(static_cast<uint32_t>(needed));
    EXPECT_NE(platform::FillOpenFileNameBuffer(exact, fits), 0);

    platform::OPENFILENAMEA small = Record(static_cast<uint32_t>(needed - 1));
    EXPECT_EQ(platform::FillOpenFileNameBuffer(small, fits), 0);
    EXPECT_EQ(small.lpstrFile, std::string(1, static_cast<char>(needed)) + std::string(needed - 1, '\0'));

    // A size of 256 and more takes both bytes; the low one may be 0, so the second byte tells it from Cancel.
    Paths many;
    for (int i = 0; i < 30; ++i)
        many.push_back("/data/file-number-" + std::to_string(100 + i) + ".txt");
    size_t total = 6;
    for (const std::string& path : many)
        total += path.size() - 6 + 1;
    total += 1;
    ASSERT_GE(total, size_t{256});
    platform::OPENFILENAMEA overflow = Record(256);
    EXPECT_EQ(platform::FillOpenFileNameBuffer(overflow, many), 0);
    EXPECT_EQ(static_cast<unsigned char>(overflow.lpstrFile[0]), total & 0xFF);
    EXPECT_EQ(static_cast<unsigned char>(overflow.lpstrFile[1]), (total >> 8) & 0xFF);
    EXPECT_EQ(overflow.lpstrFile.find_first_not_of('\0', 2), std::string::npos);
}

// Two bytes cannot hold a size of 65,536 or more: such a size reads as 65535, so that a multiple of 65,536 never
// leaves the buffer empty, which is how Cancel reads.
TEST(FileDialogTest, HugeSelectionNeverReadsAsCancel)
{
    for (const size_t needed : {size_t{65535}, size_t{65536}, size_t{65537}, size_t{131072}}) {
        const Paths one = {"/" + std::string(needed - 2, 'a')}; // the path and its NUL
        platform::OPENFILENAMEA ofn = Record(256);
        EXPECT_EQ(platform::FillOpenFileNameBuffer(ofn, one), 0) << needed;
        const size_t read = static_cast<unsigned char>(ofn.lpstrFile[0]) +
                            256 * static_cast<size_t>(static_cast<unsigned char>(ofn.lpstrFile[1]));
        EXPECT_EQ(read, std::min<size_t>(needed, 65535)) << needed;
    }
}

TEST(FileDialogTest, CancelLeavesTheBufferEmpty)
{
    platform::SetOpenFileChooser([](const platform::OPENFILENAMEA&) { return std::optional<Paths>(); });
    platform::OPENFILENAMEA ofn = Record(256);
    EXPECT_EQ(platform::GetOpenFileNameA(ofn), 0);
    EXPECT_EQ(ofn.lpstrFile, std::string(257, '\0'));
    platform::SetOpenFileChooser({});
}

} // namespace
