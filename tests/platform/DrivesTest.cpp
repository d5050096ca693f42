#include "platform/Drives.h"

#include "platform/Registry.h"
#include "support/TestSupport.h"

#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

using namespace platform;
using testsupport::IsolatedEnvironment;
using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;

const std::string kFixture = std::string(TARNWICK_FIXTURES) + "/mountinfo-desktop";

// The table as "letter type root" lines, for one comparison that shows every difference.
std::string Describe(const std::vector<DriveInfo>& table)
{
    std::string text;
    for (const DriveInfo& drive : table)
        text += std::string(1, drive.letter) + " " + std::to_string(drive.type) + " " + drive.root + "\n";
    return text;
}

// The fixture without the lines whose mount point field is `mountPoint`, with `extra` lines added at the end.
std::string Edited(const std::string& mountPoint, const std::string& extra = "")
{
    std::istringstream in(ReadFile(kFixture));
    std::string text;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string field;
        for (int i = 0; i < 5; ++i)
            fields >> field;
        if (field != mountPoint)
            text += line + "\n";
    }
    return text + extra;
}

// A made-up /sys: the disk behind 8:33 is removable, and so is the disk that holds partition 8:81.
class FakeSysfs
{
public:
    FakeSysfs()
    {
        testsupport::System("mkdir -p '" + dir / "dev/block/8:33" + "' '" + dir / "devices/sdf/sdf1" + "'");
        WriteFile(dir / "dev/block/8:33/removable", "1\n");
        WriteFile(dir / "devices/sdf/removable", "1\n");
        WriteFile(dir / "devices/sdf/sdf1/partition", "1\n");
        ::symlink("../../devices/sdf/sdf1", (dir / "dev/block/8:81").c_str());
    }
    DriveSources sources() const { return DriveSources{dir.path(), dir / "no-labels"}; }

private:
    TempDir dir;
};

TEST(DrivesTest, RecordedMountsBecomeDrivesWithPseudoFilesystemsHiddenAndTypesClassified)
{
    IsolatedEnvironment env;
    FakeSysfs sysfs;
    const std::vector<MountEntry> mounts = ParseMountInfo(ReadFile(kFixture));
    ASSERT_EQ(mounts.size(), 39u);
    EXPECT_EQ(mounts[25].mountPoint, "/media/ann/MY STICK");
    EXPECT_EQ(mounts[32].mountPoint, "/mnt/back\\up\ttab");

    const std::vector<DriveInfo> table = DriveTableFromMountInfo(ReadFile(kFixture), sysfs.sources());
    EXPECT_EQ(Describe(table), "C 3 /\n"
                               "D 3 /boot/efi\n"
                               "E 3 /data\n" // a btrfs subvolume is no bind mount
                               "F 3 /home\n"
                               "G 4 /home/ann/remote\n"    // sshfs
                               "H 5 /media/ann/DISC 1\n"   // iso9660
                               "I 2 /media/ann/MY STICK\n" // mounted under /media
                               "J 2 /mnt/back\\up\ttab\n"  // sysfs says removable
                               "K 4 /mnt/nas\n"            // nfs4
                               "L 6 /mnt/ram\n"            // tmpfs
                               "M 4 /mnt/share\n"          // cifs
                               "N 2 /mnt/usb\n");          // the xfs mounted over the ext4; its disk is removable
    EXPECT_EQ(DriveListEntry(table[6]), "i: [/media/ann/MY STICK]");
    EXPECT_EQ(DriveListEntry(DriveInfo{'E', "/data", DRIVE_FIXED, "BACKUP"}), "e: [BACKUP]");
    for (const DriveInfo& drive : table)
        EXPECT_EQ(drive.label, "") << drive.root;
}

// Each run reads the table and keeps its letters, as start-up does.
TEST(DrivesTest, LettersStayWithTheirMountsFromOneRunToTheNext)
{
    IsolatedEnvironment env;
    FakeSysfs sysfs;
    const auto run = [&](const std::string& mountInfo) {
        const std::vector<DriveInfo> table = DriveTableFromMountInfo(mountInfo, sysfs.sources());
        EXPECT_TRUE(KeepDriveLetters(table));
        return Describe(table);
    };
    const std::string first = run(ReadFile(kFixture));

    // The stick is gone and a new disk appears: every other drive keeps its letter, I is kept for the stick,
    // and the new disk takes the lowest letter kept for nobody.
    const std::string newDisk = "61 22 8:97 / /media/ann/NEW rw,relatime shared:500 - ext4 /dev/sdg1 rw\n";
    const std::string second = run(Edited("/media/ann/MY\\040STICK", newDisk));
    std::string expected = first;
    expected.replace(expected.find("I 2 /media/ann/MY STICK\n"), 24, "I 1 \n");
    expected += "O 2 /media/ann/NEW\n";
    EXPECT_EQ(second, expected);

    // The stick comes back, now that another program has removed the new disk's letter from the hive.
    ASSERT_EQ(testsupport::RunProgram(
                  {"/usr/bin/sqlite3", env.hive(), "DELETE FROM reg_values WHERE name = '\\DosDevices\\O:'"})
                  .exitCode,
              0);
    EXPECT_EQ(run(ReadFile(kFixture)), first);
    EXPECT_EQ(testsupport::RunProgram({"/usr/bin/sqlite3", env.hive(),
                                       "SELECT hex(data) FROM reg_values WHERE path = "
                                       "'HKEY_LOCAL_MACHINE\\SYSTEM\\MountedDevices' AND name = '\\DosDevices\\I:'"})
                  .out,
              "2F6D656469612F616E6E2F4D5920535449434B00\n"); // "/media/ann/MY STICK" and its NUL
}

// Reading the table, however often, leaves the hive as it was: the letters of new mounts are only decided, and
// the same each time, until they are kept.
TEST(DrivesTest, ReadingTheTableWritesNothing)
{
    IsolatedEnvironment env;
    FakeSysfs sysfs;
    const std::string first = Describe(DriveTableFromMountInfo(ReadFile(kFixture), sysfs.sources()));
    EXPECT_EQ(Describe(DriveTableFromMountInfo(ReadFile(kFixture), sysfs.sources())), first);
    EXPECT_FALSE(testsupport::Exists(env.hive()));
    // A mount made meanwhile takes a letter that the kept ones leave free, in mount-path order.
    const std::string early = "62 22 8:98 / /aaa rw,relatime shared:501 - ext4 /dev/sdh1 rw\n";
    const std::string withEarly = Describe(DriveTableFromMountInfo(ReadFile(kFixture) + early, sysfs.sources()));
    EXPECT_EQ(withEarly.substr(0, 14), "C 3 /\nD 3 /aaa");
    EXPECT_FALSE(testsupport::Exists(env.hive()));

    EXPECT_TRUE(KeepDriveLetters(DriveTableFromMountInfo(ReadFile(kFixture), sysfs.sources())));
    EXPECT_TRUE(testsupport::Exists(env.hive()));
    // Kept now: the early mount no longer moves the others.
    EXPECT_EQ(Describe(DriveTableFromMountInfo(ReadFile(kFixture) + early, sysfs.sources())), first + "O 3 /aaa\n");
}

TEST(DrivesTest, EnvironmentTableIsTheWholeTable)
{
    TempDir dir;
    ASSERT_EQ(::mkdir((dir / "c").c_str(), 0700), 0);
    ASSERT_EQ(::mkdir((dir / "cd").c_str(), 0700), 0);
    auto ram = testsupport::MountedFs::Tmpfs(1 << 20);
    if (!ram.ok())
        GTEST_SKIP() << ram.reason();
    IsolatedEnvironment env("C=" + dir / "c" + ",type=3;e=" + dir / "cd" + ",type=5,label=DISC, ONE;F=" +
                            dir / "missing" + ";A=" + dir / "c" + ";Z=" + ram.path() + ";;nonsense");

    EXPECT_EQ(Describe(GetDriveTable()),
              "C 3 " + dir / "c" + "\nE 5 " + dir / "cd" + "\nF 1 " + dir / "missing" + "\nZ 6 " + ram.path() + "\n");
    EXPECT_EQ(GetDriveTypeA("e:\\"), DRIVE_CDROM);
    EXPECT_EQ(GetDriveTypeA("Z:"), DRIVE_RAMDISK);
    EXPECT_EQ(GetDriveTypeA(ram.path() + "/"), DRIVE_RAMDISK);
    EXPECT_EQ(GetDriveTypeA("F:\\"), DRIVE_NO_ROOT_DIR);
    EXPECT_EQ(GetDriveTypeA("G:\\"), DRIVE_NO_ROOT_DIR);
    EXPECT_EQ(GetDriveTypeA("A"), DRIVE_NO_ROOT_DIR);
    EXPECT_EQ(DriveRootFolder('e'), dir / "cd");
    EXPECT_EQ(DriveRootFolder('G'), "");
    const std::vector<DriveInfo> table = GetDriveTable();
    EXPECT_EQ(DriveListEntry(table[0]), "c: [" + dir / "c" + "]");
    EXPECT_EQ(DriveListEntry(table[1]), "e: [DISC, ONE]");

    // Set but empty: no drives at all.
    ::setenv("TARNWICK_DRIVES", "", 1);
    EXPECT_TRUE(GetDriveTable().empty());
}

TEST(DrivesTest, FreeSpaceOfATmpfsOfKnownSizeAgreesWithStatvfs)
{
    auto fs = testsupport::MountedFs::Tmpfs(8 << 20);
    if (!fs.ok())
        GTEST_SKIP() << fs.reason();
    WriteFile(fs / "data", std::string(3 << 20, 'x'));
    IsolatedEnvironment env("T=" + fs.path());
    uint64_t available = 0;
    uint64_t total = 0;
    uint64_t totalFree = 0;
    ASSERT_TRUE(GetDiskFreeSpaceExA("T:\\", available, total, totalFree));
    struct statvfs st = {};
    ASSERT_EQ(::statvfs(fs.path().c_str(), &st), 0);
    EXPECT_EQ(total, uint64_t{8} << 20);
    EXPECT_EQ(total, uint64_t{st.f_blocks} * st.f_frsize);
    EXPECT_EQ(totalFree, uint64_t{st.f_bfree} * st.f_frsize);
    EXPECT_EQ(available, totalFree); // tmpfs keeps nothing back, and we run as root anyway
    EXPECT_EQ(totalFree, (uint64_t{8} << 20) - (uint64_t{3} << 20));
    EXPECT_FALSE(GetDiskFreeSpaceExA("Q:\\", available, total, totalFree));
}

TEST(DrivesTest, FreeSpaceWorkFolderFallsBackToTheHomeFolderOnTheSameFilesystem)
{
    auto fs = testsupport::MountedFs::Tmpfs(1 << 20);
    if (!fs.ok())
        GTEST_SKIP() << fs.reason();
    ASSERT_EQ(::mkdir((fs / "root").c_str(), 0555), 0);
    ASSERT_EQ(::mkdir((fs / "home").c_str(), 0700), 0);
    TempDir elsewhere;
    IsolatedEnvironment env("D=" + fs / "root" + ";E=" + fs.path() + ";F=" + fs / "gone");
    EXPECT_EQ(FreeSpaceWorkFolder('E'), fs / "SSTEMP");
    EXPECT_EQ(FreeSpaceWorkFolder('G'), "");

    const std::string home = fs / "home";
    const std::string other = elsewhere.path();
    const int code = testsupport::RunWithoutDacCapabilities([&] {
        ::setenv("HOME", home.c_str(), 1);
        if (FreeSpaceWorkFolder('D') != home + "/SSTEMP")
            return 1;
        ::setenv("HOME", other.c_str(), 1);
        if (FreeSpaceWorkFolder('d') != fs / "root/SSTEMP")
            return 2;
        return 0;
    });
    EXPECT_EQ(code, 0);
}

TEST(DrivesTest, LabelOfAVolumeComesFromItsUdevLink)
{
    auto fs = testsupport::MountedFs::LoopImage("mkfs.ext4 -q -F -L 'TW DISK'", 4 << 20);
    if (!fs.ok())
        GTEST_SKIP() << fs.reason();
    IsolatedEnvironment env;
    std::string device;
    for (const MountEntry& mount : ParseMountInfo(ReadFile("/proc/self/mountinfo"))) {
        if (mount.mountPoint == fs.path())
            device = mount.source;
    }
    ASSERT_FALSE(device.empty());
    TempDir labels;
    ASSERT_EQ(::symlink(device.c_str(), (labels / "TW\\x20DISK").c_str()), 0);

    bool found = false;
    for (const DriveInfo& drive :
         DriveTableFromMountInfo(ReadFile("/proc/self/mountinfo"), DriveSources{"/sys", labels.path()})) {
        if (drive.root != fs.path())
            continue;
        found = true;
        EXPECT_EQ(drive.label, "TW DISK");
        EXPECT_EQ(DriveListEntry(drive), std::string(1, static_cast<char>(drive.letter + 32)) + ": [TW DISK]");
        EXPECT_EQ(drive.type, DRIVE_FIXED);
    }
    EXPECT_TRUE(found);
}

TEST(DrivesTest, ListDrivesPrintsTheTable)
{
    auto fs = testsupport::MountedFs::Tmpfs(1 << 20);
    if (!fs.ok())
        GTEST_SKIP() << fs.reason();
    struct statvfs st = {};
    ASSERT_EQ(::statvfs(fs.path().c_str(), &st), 0);
    const std::string free = std::to_string(uint64_t{st.f_bfree} * st.f_frsize);
    TempDir dir;
    auto given = testsupport::RunProgram(
        {TARNWICK_SHRED_PROGRAM, "--list-drives"},
        {"TARNWICK_DRIVES=D=" + fs.path() + ",label=SCRATCH;G=" + dir / "gone", "TARNWICK_REGISTRY=" + dir / "hive"});
    EXPECT_EQ(given.exitCode, 0) << given.err;
    EXPECT_EQ(given.out, "D\tRAM disk\t" + fs.path() + "\td: [SCRATCH]\t" + free + "\nG\tno root folder\t" +
                             dir / "gone" + "\tg: [" + dir / "gone" + "]\t0\n");

    // This machine's own table starts with its root filesystem; a letter kept for a stick that is not plugged in
    // now has no row.
    IsolatedEnvironment env;
    DriveInfo stick;
    stick.letter = 'Y';
    stick.root = "/media/ann/STICK NOT HERE";
    ASSERT_TRUE(KeepDriveLetters({stick}));
    auto own = testsupport::RunProgram({TARNWICK_SHRED_PROGRAM, "--list-drives"}, {"TARNWICK_REGISTRY=" + env.hive()});
    EXPECT_EQ(own.exitCode, 0) << own.err;
    EXPECT_EQ(own.out.rfind("C\t", 0), 0u) << own.out;
    EXPECT_NE(own.out.substr(0, own.out.find('\n')).find("\t/\tc: ["), std::string::npos) << own.out;
    EXPECT_NE(own.out.find("\tRAM disk\t" + fs.path() + "\t"), std::string::npos) << own.out;
    EXPECT_EQ(own.out.find("\nY\t"), std::string::npos) << own.out;
    EXPECT_EQ(own.out.find("\t\t"), std::string::npos) << own.out; // no row without a root folder
}

} // namespace
