#include "engine/ShredTree.h"

#include "engine/Passes.h"
#include "engine/RunState.h"
#include "engine/ShredFile.h"
#include "engine/Template.h"
#include "platform/Files.h"
#include "platform/MessageBox.h"
#include "support/TestSupport.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <sstream>
#include <utility>
#include <vector>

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

// A folder that cannot be emptied keeps its name. A subfolder that may not be listed (the capabilities that let root
// pass dropped), met in a folder walked or as a folder row of its own, is told once, by the name it still has, and
// what it holds stays; the folder above stays, not empty, and its other files go.
TEST(UnlistableFolderTest, KeepsItsNameAndIsToldOnce)
{
    const MountedFs fs = MountedFs::Tmpfs(16 << 20);
    if (!fs.ok())
        GTEST_SKIP() << fs.reason();
    const std::string record = "004Test000001000000211.0"; // one pass of zeros, cut, two renames
    int cases = 0;
    for (const mode_t mode : {0600, 0000}) {
        for (const bool walked : {true, false}) {
            SCOPED_TRACE(std::string(walked ? "walked" : "as rows") + ", mode " + std::to_string(mode));
            const std::string dir = fs / std::to_string(++cases);
            ASSERT_EQ(::mkdir(dir.c_str(), 0700), 0);
            const std::string top = dir + "/X", keep = top + "/keepme";
            ASSERT_EQ(::mkdir(top.c_str(), 0700), 0);
            ASSERT_EQ(::mkdir(keep.c_str(), 0700), 0);
            WriteFile(keep + "/file", "secret");
            WriteFile(top + "/other", "secret");
            ASSERT_EQ(::chmod(keep.c_str(), mode), 0);
            const std::string log = dir + "/told";
            const int code = testsupport::RunWithoutDacCapabilities([&] {
                FILE* out = std::fopen(log.c_str(), "w");
                if (out == nullptr)
                    return 1;
                const auto tell = [&](const engine::TreeOutcome& told) {
                    std::fprintf(out, "%d\t%s\n", told.result, told.path.c_str());
                };
                if (walked) {
                    engine::ShredTree(top, record, false, tell);
                } else {
                    // The rows the list holds for the folder: the file above, the subfolder, the folder.
                    tell({top + "/other", false, engine::ShredFile(top + "/other", record), {}});
                    tell({keep, true, engine::RemoveFolder(keep, {}, 2), {}});
                    tell({top, true, engine::RemoveFolder(top, {}, 2), {}});
                }
                return std::fclose(out) == 0 ? 0 : 1;
            });
            ASSERT_EQ(code, 0);
            // Each once, in any order: a walk meets the entries as the folder lists them.
            std::multiset<std::string> told;
            std::istringstream lines(ReadFile(log));
            for (std::string line; std::getline(lines, line);)
                told.insert(line);
            EXPECT_EQ(told, (std::multiset<std::string>{std::to_string(engine::SHRED_DONE) + "\t" + top + "/other",
                                                        std::to_string(engine::FOLDER_ERROR) + "\t" + keep,
                                                        std::to_string(engine::FOLDER_NOT_EMPTY) + "\t" + top}));
            EXPECT_EQ(::chmod(keep.c_str(), 0700), 0) << "the folder kept its name";
            EXPECT_EQ(ReadFile(keep + "/file"), "secret");
            EXPECT_FALSE(Exists(top + "/other"));
        }
    }
}

// A file or link shredded into a group of its folder's files is told as waiting: it stays under its name, its
// passes written, until the group renames and removes it with the others; shredded alone, it goes at once. A link's
// target is never touched.
TEST(ShredIntoAGroupTest, TheCallSaysTheFileWaitsAndTheGroupRemovesIt)
{
    MountedFs fs = MountedFs::Tmpfs(16 << 20);
    if (!fs.ok())
        GTEST_SKIP() << fs.reason();
    WriteFile(fs / "a", "secret");
    WriteFile(fs / "alone", "secret");
    WriteFile(fs / "target", "kept");
    ASSERT_EQ(::symlink((fs / "target").c_str(), (fs / "l").c_str()), 0);
    const platform::FolderHandle folder = platform::FolderHandle::OpenChosen(fs.path());
    ASSERT_TRUE(folder.valid());
    engine::TemplateFields fields;
    ASSERT_TRUE(engine::ParseTemplate(engine::BuiltInTemplates()[0].record, fields));
    engine::RunState run;
    {
        engine::FolderOfShreddedFiles group(folder, fields.renameCount, true, run);
        for (const std::string name : {"a", "l"}) {
            const platform::FileInfo seen = folder.Stat(name);
            EXPECT_EQ(engine::ShredSeenFileIn({folder, name, seen}, {}, fields, false, &run, &group),
                      engine::SHRED_WAITS)
                << name;
            EXPECT_NE(platform::LStatA(fs / name).kind, platform::FileKind::Missing) << name << " waits";
        }
        EXPECT_EQ(ReadFile(fs / "a"), std::string(6, '\0')); // its pass is written
        EXPECT_EQ(group.RemoveAll(), (std::vector<bool>{true, true}));
    }
    EXPECT_EQ(platform::LStatA(fs / "a").kind, platform::FileKind::Missing);
    EXPECT_EQ(platform::LStatA(fs / "l").kind, platform::FileKind::Missing);
    EXPECT_EQ(ReadFile(fs / "target"), "kept");

    const platform::FileInfo seen = folder.Stat("alone");
    EXPECT_EQ(engine::ShredSeenFileIn({folder, "alone", seen}, {}, fields, false, &run), engine::SHRED_DONE);
    EXPECT_EQ(platform::LStatA(fs / "alone").kind, platform::FileKind::Missing);
}

// A file named twice among the files of one folder goes once: the second time it is no longer there, and nothing
// is told as replaced or failed for the first.
TEST(ShredIntoAGroupTest, AFileNamedTwiceGoesOnce)
{
    MountedFs fs = MountedFs::Tmpfs(16 << 20);
    if (!fs.ok())
        GTEST_SKIP() << fs.reason();
    for (const char* name : {"a", "b"})
        WriteFile(fs / name, "secret");
    std::vector<std::pair<std::string, int16_t>> told;
    engine::ShredTrees({fs / "a", fs / "b", fs / "a"}, engine::BuiltInTemplates()[0].record, false,
                       [&](const engine::TreeOutcome& outcome) { told.emplace_back(outcome.path, outcome.result); });
    std::sort(told.begin(), told.end());
    EXPECT_EQ(told, (std::vector<std::pair<std::string, int16_t>>{{fs / "a", engine::SHRED_NOT_FOUND},
                                                                  {fs / "a", engine::SHRED_DONE},
                                                                  {fs / "b", engine::SHRED_DONE}}));
    EXPECT_EQ(platform::LStatA(fs / "a").kind, platform::FileKind::Missing);
    EXPECT_EQ(platform::LStatA(fs / "b").kind, platform::FileKind::Missing);
}

} // namespace
