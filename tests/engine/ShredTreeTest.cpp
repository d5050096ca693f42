/*
 * Swaps a folder of a tree for one outside it while the tree is being shredded, and checks that
 * the outside files survive. SetUp lays out the tree, the outside folder and a link to it, and the
 * hook on opening folders makes the exchange in the middle of ShredTree. The outcomes told to the
 * callback, gathered by path, and the files left on disk then show how far the walk went.
 */
#include "engine/ShredTree.h"

#include "engine/ShredFile.h"
#include "engine/Template.h"
#include "platform/MessageBox.h"
#include "support/TestSupport.h"

#include <cerrno>
#include <cstring>
#include <map>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using testsupport::Exists;
using testsupport::MountedFs;
using testsupport::ReadFile;
using testsupport::WriteFile;

// A chosen tree and a folder outside it on one small filesystem, so that another process's exchange can move the
// outside folder into the tree. The parameter: the folder of the tree is swapped for a link to the outside folder
// (true), or for the outside folder itself (false).
class ShredTreeTest : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        platform::MessageBoxClearHistory();
        if (!mFs.ok())
            GTEST_SKIP() << mFs.reason();
        for (const char* folder : {"outside", "chosen", "chosen/d"})
            ASSERT_EQ(::mkdir((mFs / folder).c_str(), 0700), 0);
        for (const char* file : {"outside/f1", "outside/f2"})
            WriteFile(mFs / file, std::string("precious ") + file);
        for (const char* file : {"chosen/a", "chosen/d/f1", "chosen/d/f2"})
            WriteFile(mFs / file, "chosen");
        ASSERT_EQ(::symlink((mFs / "outside").c_str(), (mFs / "link").c_str()), 0);
    }
    // The hook is global and its lambda holds this fixture's address, so it must not outlive the
    // test, even if "d" never came up.
    void TearDown() override { platform::SetFolderOpenHook({}); }

    // With the link, the outside folder stays put and chosen/d becomes a link to it; otherwise
    // chosen/d is the outside folder and the old d ends up at outside.
    std::string StandIn() const { return mFs / (GetParam() ? "link" : "outside"); }
    // Where the outside files are after the exchange.
    std::string OutsideNow() const { return mFs / (GetParam() ? "outside" : "chosen/d"); }

    MountedFs mFs = MountedFs::Tmpfs(16 << 20);
};

TEST_P(ShredTreeTest, FolderSwappedRightAfterItWasListedIsRefused)
{
    platform::SetFolderOpenHook([this](const platform::FolderHandle& parent, const std::string& name) {
        if (name != "d")
            return;
        // Disarmed first so that the exchange happens once; a second one would put the real folder
        // back.
        platform::SetFolderOpenHook({});
        ASSERT_EQ(::renameat2(parent.fd(), name.c_str(), AT_FDCWD, StandIn().c_str(), RENAME_EXCHANGE), 0)
            << std::strerror(errno);
    });
    std::map<std::string, engine::TreeOutcome> told;
    const bool all = engine::ShredTree(mFs / "chosen", engine::BuiltInTemplates()[0].record, false,
                                       [&](const engine::TreeOutcome& outcome) { told[outcome.path] = outcome; });
    EXPECT_FALSE(all);
    // Both folders hold an f1 and an f2, so names listed before the exchange still match after it;
    // the text tells the files apart.
    EXPECT_EQ(ReadFile(OutsideNow() + "/f1"), "precious outside/f1");
    EXPECT_EQ(ReadFile(OutsideNow() + "/f2"), "precious outside/f2");
    // The operator[] below would add an empty outcome for a missing path, so presence is checked
    // first.
    ASSERT_TRUE(told.count(mFs / "chosen/d"));
    EXPECT_EQ(told[mFs / "chosen/d"].result, engine::FOLDER_ERROR);
    EXPECT_FALSE(told[mFs / "chosen/d"].reason.empty());
    EXPECT_EQ(told.count(mFs / "chosen/d/f1"), 0u) << "nothing below the swapped folder is reached";
    EXPECT_EQ(told[mFs / "chosen/a"].result, engine::SHRED_DONE);
    EXPECT_FALSE(Exists(mFs / "chosen/a"));
    // The refused chosen/d is still there, so its parent stays although chosen/a is gone.
    EXPECT_EQ(told[mFs / "chosen"].result, engine::FOLDER_NOT_EMPTY);
}

INSTANTIATE_TEST_SUITE_P(StandIns, ShredTreeTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& standIn) {
                             return standIn.param ? "Link" : "Folder";
                         });

} // namespace
