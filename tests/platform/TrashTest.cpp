/*
 * Checks which paths count as lying inside a trash folder and what listing such a folder returns,
 * using real folders, modes and links on disk. The fixture makes a temporary folder for drive D
 * first, and the drive table that names it then sets up the isolated environment. Each test builds
 * its own layout before asking the platform code about it. Expected trash names contain the
 * current user id, so they are put together at run time.
 */
#include "platform/Trash.h"

#include "support/TestSupport.h"

#include <algorithm>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using testsupport::IsolatedEnvironment;
using testsupport::WriteFile;

// The mode is set twice because mkdir applies the umask: with a umask of 022, 0777 would become
// 0755. A failed assertion here returns from this helper only, not from the test that called it.
void MakeFolder(const std::string& path, mode_t mode = 0700)
{
    ASSERT_EQ(::mkdir(path.c_str(), mode), 0) << path;
    ASSERT_EQ(::chmod(path.c_str(), mode), 0);
}

// Drives C (holding the home folder) and D, both folders of the isolated environment.
class TrashTest : public ::testing::Test
{
protected:
    TrashTest() : mEnv(Drives()) {}

    static std::string Drives()
    {
        // Static, because this runs while the fixture's members are still being initialised.
        // Assigning a new folder destroys the one the previous test used.
        mRoot = std::make_unique<testsupport::TempDir>();
        ::mkdir((*mRoot / "d").c_str(), 0755);
        return "C=/;D=" + (*mRoot / "d");
    }

    std::string DriveD() const { return *mRoot / "d"; }
    std::string Uid() const { return std::to_string(::getuid()); }

    static inline std::unique_ptr<testsupport::TempDir> mRoot;
    IsolatedEnvironment mEnv;
};

TEST_F(TrashTest, PathsInsideAnyTrashFolderAreRecognised)
{
    const std::string home = platform::HomeTrashFolder();
    EXPECT_EQ(home, mEnv / "data/Trash");
    const std::string driveTrash = DriveD() + "/.Trash-" + Uid();
    MakeFolder(home);
    MakeFolder(home + "/files");
    MakeFolder(DriveD() + "/sub");
    // ".." after a link leads where the link leads, not where the text says.
    ASSERT_EQ(::symlink((home + "/files").c_str(), (DriveD() + "/to-trash-files").c_str()), 0);
    // This link leads the other way, from inside the trash to a folder outside it.
    ASSERT_EQ(::symlink((DriveD() + "/sub").c_str(), (home + "/files/out").c_str()), 0);
    // Most of these paths do not exist, the drive's trash folder included, so an answer cannot
    // depend on finding the file. For user 1000 the extra "0" gives .Trash-10000, which a plain
    // prefix comparison would wrongly accept.
    const std::vector<std::pair<std::string, bool>> cases = {
        {home, true},
        {home + "/files/report.txt", true},
        {mEnv / "data/Trash/../Trash/./files/x", true},
        {mEnv / "data/Trashcan/x", false},
        {driveTrash, true},
        {driveTrash + "/files/a", true},
        {DriveD() + "/.Trash-" + Uid() + "0/files/a", false},
        {DriveD() + "/.Trash/" + Uid() + "/files/a", false}, // no shared .Trash folder on D
        {DriveD() + "/notes.txt", false},
        {home + "/../notes.txt", false},
        {DriveD() + "/to-trash-files/../info/x", true},
        {home + "/files/out/../notes.txt", false},
        {home + "/missing/../files/x", false}, // names nothing
    };
    for (const auto& [path, inside] : cases)
        EXPECT_EQ(platform::IsInsideTrash(path), inside) << path;

    // A shared .Trash counts only when it is a real folder with the sticky bit.
    MakeFolder(DriveD() + "/.Trash", 0777);
    // The path is the same before and after the chmod, so only the sticky bit can change the
    // answer.
    EXPECT_FALSE(platform::IsInsideTrash(DriveD() + "/.Trash/" + Uid() + "/files/a"));
    ASSERT_EQ(::chmod((DriveD() + "/.Trash").c_str(), 01777), 0);
    EXPECT_TRUE(platform::IsInsideTrash(DriveD() + "/.Trash/" + Uid() + "/files/a"));
}

TEST_F(TrashTest, EntriesOfATrashFolderWithoutFollowingLinks)
{
    // Stands for the user's data behind a link: "precious" must not turn up in the listing.
    testsupport::TempDir outside;
    WriteFile(outside / "precious", "keep");
    const std::string trash = DriveD() + "/.Trash-" + Uid();
    MakeFolder(trash);
    for (const char* sub : {"/files", "/info", "/expunged", "/files/old-folder"})
        MakeFolder(trash + sub);
    WriteFile(trash + "/files/a.txt", "a");
    WriteFile(trash + "/files/old-folder/.hidden", "h");
    WriteFile(trash + "/info/a.txt.trashinfo", "[Trash Info]");
    WriteFile(trash + "/expunged/x", "x");
    WriteFile(trash + "/directorysizes", "");
    ASSERT_EQ(::symlink(outside.path().c_str(), (trash + "/files/link").c_str()), 0);

    const auto entries = platform::ListTrashEntries(trash);
    std::vector<std::string> paths;
    // Flattens an entry to one string: a folder gets a trailing slash, and an entry that belongs
    // to an item gets " -> " and the item's path.
    for (const auto& entry : entries)
        paths.push_back(entry.path + (entry.folder ? "/" : "") + (entry.item.empty() ? "" : " -> " + entry.item));
    // Sorted so that the comparison does not depend on the order of the listing.
    std::sort(paths.begin(), paths.end());
    // files, info and expunged are not entries themselves. The link appears once, without a slash
    // and with nothing below it, so it was neither taken for a folder nor entered.
    EXPECT_EQ(paths, (std::vector<std::string>{trash + "/directorysizes", trash + "/expunged/x", trash + "/files/a.txt",
                                               trash + "/files/link", trash + "/files/old-folder/",
                                               trash + "/files/old-folder/.hidden",
                                               trash + "/info/a.txt.trashinfo -> " + trash + "/files/a.txt"}));

    // A trash folder that is itself a link lists nothing.
    const std::string linked = DriveD() + "/linked-trash";
    // The target is the filled trash from above, so an empty result can only come from refusing
    // the link.
    ASSERT_EQ(::symlink(trash.c_str(), linked.c_str()), 0);
    EXPECT_TRUE(platform::ListTrashEntries(linked).empty());
    EXPECT_TRUE(platform::ListTrashEntries(DriveD() + "/missing").empty());
}

} // namespace
