/*
 * Checks the app's small helpers for text, paths, environment values, available APIs and drives
 * against fixed inputs and their expected results. The drive and environment tests first put an
 * IsolatedEnvironment in place, since the helpers take no table or profile folder as an argument.
 * Where the right answer depends on the machine, as with the program's folder or a drive's free
 * bytes, the test asks the system itself and compares.
 */
#include "app/Utility.h"

#include "support/TestSupport.h"

#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

using namespace app;
using testsupport::IsolatedEnvironment;

// The size is passed because a string built from the pointer alone would end at the first NUL.
std::string Nuls(const char* text, size_t size)
{
    return std::string(text, size);
}

TEST(UtilityTest, TextsAndPaths)
{
    struct ByteCase
    {
        uint8_t value;
        const char* digits;
    };
    // The highest bit comes first and zeros fill up to eight digits: 5 is 4 + 1, so "00000101".
    for (const ByteCase& c : {ByteCase{0, "00000000"}, ByteCase{255, "11111111"}, ByteCase{5, "00000101"},
                              ByteCase{128, "10000000"}, ByteCase{1, "00000001"}})
        EXPECT_EQ(ByteToBinary(c.value), c.digits) << int{c.value};

    struct TextCase
    {
        std::string in;
        std::string out;
    };
    // Only NULs at the end go: of the five bytes a, NUL, b, NUL, NUL the first three stay, and a
    // leading NUL before "x" is kept.
    for (const TextCase& c : {TextCase{Nuls("a\0b\0\0", 5), Nuls("a\0b", 3)}, TextCase{Nuls("\0\0\0", 3), ""},
                              TextCase{"", ""}, TextCase{"abc", "abc"}, TextCase{Nuls("\0x", 2), Nuls("\0x", 2)}})
        EXPECT_EQ(StripNulls(c.in), c.out);

    for (const TextCase& c : {TextCase{"/", "/"}, TextCase{"/tmp", "/tmp/"}, TextCase{"/tmp/", "/tmp/"},
                              TextCase{"", "/"}, TextCase{"a\\", "a\\/"}})
        EXPECT_EQ(AddBackslash(c.in), c.out) << c.in;

    // The program's own folder, whole, with its "/".
    char exe[4096] = {};
    // readlink adds no terminator; the zeroed buffer and the byte held back provide it.
    ASSERT_GT(::readlink("/proc/self/exe", exe, sizeof exe - 1), 0);
    const std::string self = exe;
    EXPECT_EQ(GetWindowsFolder(), self.substr(0, self.rfind('/') + 1));

    // Element 0 is not copied but left empty, and the destination takes the source's size: four
    // old entries become three. A source with element 0 alone leaves nothing.
    std::vector<std::string> destination = {"old0", "old1", "old2", "old3"};
    CopyArray({"ignored", "a", "b"}, destination);
    EXPECT_EQ(destination, (std::vector<std::string>{"", "a", "b"}));
    CopyArray({"only element 0"}, destination);
    EXPECT_TRUE(destination.empty());
}

TEST(UtilityTest, EnvironmentValues)
{
    IsolatedEnvironment env;
    ::setenv("TW_TEST_NAME", "value=with=signs", 1);
    ::setenv("TW_TEST_OTHER", "TW_TEST_HIDDEN=inside a value", 1);
    ::setenv("TW_TEST_EMPTY", "", 1);
    ::setenv("TW_TEST_NAMELONGER", "longer", 1);
    EXPECT_EQ(GetEnvironmentValue("TW_TEST_NAME"), "value=with=signs");
    // This name stands only inside another variable's value, which must not count as a match.
    EXPECT_EQ(GetEnvironmentValue("TW_TEST_HIDDEN"), "");
    EXPECT_EQ(GetEnvironmentValue("TW_TEST_EMPTY"), "");
    EXPECT_EQ(GetEnvironmentValue("tw_test_name"), ""); // names are compared with their case
    // A mere prefix of names that are set finds nothing.
    EXPECT_EQ(GetEnvironmentValue("TW_TEST"), "");
    EXPECT_EQ(GetEnvironmentValue("USERPROFILE"), env / "home");

    // Emptied first, so that a path left from earlier cannot pass for the one found here.
    UserProfilePath.clear();
    FindUserProfile();
    EXPECT_EQ(UserProfilePath, env / "home");
    for (const char* name : {"TW_TEST_NAME", "TW_TEST_OTHER", "TW_TEST_EMPTY", "TW_TEST_NAMELONGER"})
        ::unsetenv(name);
}

TEST(UtilityTest, ApisOfOurLayerAndOfLoadableLibraries)
{
    // The library's name matches in either case, with or without ".DLL"; the function's name must
    // match exactly.
    EXPECT_TRUE(IsApiAvailable("kernel32", "GetDiskFreeSpaceExA"));
    EXPECT_TRUE(IsApiAvailable("KERNEL32.DLL", "GetDriveTypeA"));
    EXPECT_FALSE(IsApiAvailable("kernel32", "GetDiskFreeSpaceEx")); // names are exact
    EXPECT_TRUE(IsApiAvailable("advapi32", "RegOpenKeyExA"));
    EXPECT_TRUE(IsApiAvailable("libc.so.6", "statvfs"));
    EXPECT_FALSE(IsApiAvailable("libc.so.6", "NoSuchFunctionAnywhere"));
    EXPECT_FALSE(IsApiAvailable("libtarnwick-no-such-library.so", "main"));
    EXPECT_FALSE(IsApiAvailable("", "statvfs"));
}

TEST(UtilityTest, DrivesOfTheTable)
{
    testsupport::TempDir dir;
    for (const char* name : {"a", "c", "d", "e", "f"})
        ASSERT_EQ(::mkdir((dir / name).c_str(), 0700), 0);
    auto ram = testsupport::MountedFs::Tmpfs(4 << 20);
    if (!ram.ok())
        GTEST_SKIP() << ram.reason();
    // R's entry gives no type, so its type has to come from the mounted tmpfs.
    IsolatedEnvironment env("A=" + dir / "a" + ",type=3;C=" + dir / "c" + ",type=3;D=" + dir / "d" +
                            ",type=5;E=" + dir / "e" + ",type=3;F=" + dir / "f" + ",type=4;R=" + ram.path() +
                            ";G=" + dir / "gone" + ",type=3");
    // A and B are never drives; G is fixed by its entry's word but has no folder.
    EXPECT_EQ(ListFixedDrives(), "CEG");

    struct TypeCase
    {
        const char* text;
        const char* type;
    };
    // Only the letter counts, in either case, whatever follows it. Q, which has no entry, and A,
    // despite its entry, both give "1".
    for (const TypeCase& c : {TypeCase{"", ""}, TypeCase{"c", "3"}, TypeCase{"D:\\SSTEMP", "5"}, TypeCase{"f:", "4"},
                              TypeCase{"R", "6"}, TypeCase{"Q", "1"}, TypeCase{"A", "1"}})
        EXPECT_EQ(DriveTypeOf(c.text), c.type) << c.text;

    struct statvfs st = {};
    ASSERT_EQ(::statvfs(ram.path().c_str(), &st), 0);
    // Widened before multiplying, so the product is computed in 64 bits.
    EXPECT_EQ(GetDiskFreeBytes("R"), uint64_t{st.f_bfree} * st.f_frsize);
    // Nothing was written to the 4 MiB mount, so all 4194304 bytes are expected free.
    EXPECT_EQ(GetDiskFreeBytes("r:\\"), uint64_t{4} << 20);
    EXPECT_EQ(GetDiskFreeBytes("Q"), 0u);
    EXPECT_EQ(GetDiskFreeBytes(""), 0u);
}

} // namespace
