// How many files a run holds open at once: as many as the descriptors free allow, less a reserve for the toolkit;
// and when descriptors run out all the same, the run goes on in smaller batches, or fails a file with the reason.
#include "engine/Passes.h"
#include "engine/Reasons.h"
#include "engine/RunState.h"
#include "engine/ShredFile.h"
#include "engine/ShredTree.h"
#include "platform/Files.h"
#include "support/TestSupport.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using testsupport::Exists;
using testsupport::TempDir;
using testsupport::WriteFile;

// One pass of zeros, cut.
const std::string kOnePass = "004Test000001000000011.0";

size_t OpenNow()
{
    size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++count;
    return count - 1; // the listing's own
}

size_t gFree = 0;
size_t SaysFree()
{
    return gFree;
}

size_t gMostOpen = 0;
int NotingFilesystemSync(int fd)
{
    gMostOpen = std::max(gMostOpen, OpenNow());
    return ::syncfs(fd);
}

// Runs `body` in a child process (where it may lower the descriptor limit for good); its exit code, -1 when it died.
int InChild(const std::function<int()>& body)
{
    const pid_t child = ::fork();
    if (child == 0) {
        int code = 99;
        try {
            code = body();
        } catch (...) {
        }
        ::_exit(code);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// Lowers the soft limit to `more` descriptors past those open now (at least: the limit bounds the numbers of new
// descriptors, which fill the gaps first); with 0, to none at all.
bool LimitTo(size_t more)
{
    struct rlimit limit = {};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return false;
    limit.rlim_cur = more == 0 ? 0 : OpenNow() + more;
    return ::setrlimit(RLIMIT_NOFILE, &limit) == 0;
}

void MakeFiles(const std::string& folder, size_t count)
{
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    for (size_t k = 0; k < count; ++k)
        WriteFile(folder + "/f" + std::to_string(k), "secret");
}

// A folder's files are held open for their shared sync only as far as the descriptors free allow, the reserve kept:
// with few free, a sync comes after every few files, and never more than those are open at once.
TEST(DescriptorsTest, TheFilesHeldOpenAreBoundedByTheDescriptorsFree)
{
    struct Case
    {
        size_t free;
        size_t batch; // files held at most
    };
    for (const Case& c : {Case{engine::kDescriptorReserve + 6, 6}, Case{engine::kDescriptorReserve, 1},
                          Case{100000, engine::HeldLastPasses::kMostHeld}}) {
        SCOPED_TRACE(c.free);
        TempDir dir;
        const std::string tree = dir / "tree";
        MakeFiles(tree, 20);
        gFree = c.free;
        gMostOpen = 0;
        const engine::DescriptorCountFunction count = engine::SetDescriptorsFreeForTesting(&SaysFree);
        const platform::SyncFunction sync = platform::SetFilesystemSyncForTesting(&NotingFilesystemSync);
        const size_t before = OpenNow();
        const bool all = engine::ShredTree(tree, kOnePass, false, {});
        platform::SetFilesystemSyncForTesting(sync);
        engine::SetDescriptorsFreeForTesting(count);
        EXPECT_TRUE(all);
        EXPECT_FALSE(Exists(tree));
        // The tree's folder, its parent's and the run's own handles besides the files held.
        EXPECT_LE(gMostOpen, before + std::min<size_t>(c.batch, 20) + 3);
        EXPECT_GE(gMostOpen, before + std::min<size_t>(c.batch, 20));
    }
}

// The count of descriptors free can be wrong (another thread opens its own meanwhile): when they run out while files
// are held, those are finished to free theirs, and the run goes on in smaller batches, every file shredded.
TEST(DescriptorsTest, RunningOutWhileFilesAreHeldGoesOnInSmallerBatches)
{
    TempDir dir;
    const std::string tree = dir / "tree";
    MakeFiles(tree, 300);
    const int code = InChild([&] {
        gFree = 100000;
        engine::SetDescriptorsFreeForTesting(&SaysFree);
        if (!LimitTo(12))
            return 2;
        size_t told = 0;
        const engine::ReasonWatch reasons([&](const std::string&, const std::string&) { ++told; });
        const bool all = engine::ShredTree(tree, kOnePass, false, {});
        return all && told == 0 ? 0 : 1;
    });
    EXPECT_EQ(code, 0);
    EXPECT_FALSE(Exists(tree));
}

// A file that finds no descriptor left, with nothing held that could free one, is left untouched, with the reason.
TEST(DescriptorsTest, AFileThatCannotBeOpenedIsLeftWithTheReason)
{
    TempDir dir;
    WriteFile(dir / "file", "secret");
    const int code = InChild([&] {
        const platform::FolderHandle folder = platform::FolderHandle::OpenChosen(dir.path());
        if (!folder.valid() || !LimitTo(0))
            return 2;
        std::vector<std::string> told;
        const engine::ReasonWatch reasons(
            [&](const std::string& path, const std::string& reason) { told.push_back(path + ": " + reason); });
        if (engine::ShredFileIn(folder, "file", kOnePass) != engine::SHRED_FAILED)
            return 3;
        return told == std::vector<std::string>{dir / "file: it could not be opened for writing: Too many open files"}
                   ? 0
                   : 4;
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(testsupport::ReadFile(dir / "file"), "secret");
}

// At the start the programs raise their soft limit to the hard one; one already there stays.
TEST(DescriptorsTest, TheSoftLimitIsRaisedToTheHardOne)
{
    const int code = InChild([] {
        struct rlimit low = {64, 256};
        if (::setrlimit(RLIMIT_NOFILE, &low) != 0)
            return 2;
        if (!engine::RaiseDescriptorLimit() || !engine::RaiseDescriptorLimit())
            return 3;
        struct rlimit now = {};
        ::getrlimit(RLIMIT_NOFILE, &now);
        return now.rlim_cur == 256 && now.rlim_max == 256 && engine::DescriptorsFree() == 256 - OpenNow() ? 0 : 4;
    });
    EXPECT_EQ(code, 0);
}

} // namespace
