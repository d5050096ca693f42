// Progress inside one file: what a watch is told while a big file is overwritten pass by pass, and the text that
// shows it.
#include "engine/Progress.h"

#include "engine/ShredFile.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(FileProgress, TextAndEstimate)
{
    struct Row
    {
        engine::FileProgress progress;
        const char* text;
    };
    for (const Row& row : {
             Row{{"f", 0, 270000000, 1, 0}, "0% of 270 MB"},
             Row{{"f", 121500000, 90000000, 3, 10}, "45% of 90 MB in 3 passes, about 13 s left"},
             Row{{"f", 270000000, 270000000, 1, 22}, "100% of 270 MB"},
             Row{{"f", 1, 1, 3, 1}, "33% of 0.0 MB in 3 passes, about 2 s left"},
             Row{{"f", 0, 0, 0, 0}, "100% of 0.0 MB in 0 passes"},
         }) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(engine::ProgressText(row.progress), row.text);
    }
}

TEST(FileProgress, AMultiPassBigFileIsToldUpTo100Percent)
{
    auto fs = testsupport::MountedFs::Tmpfs(64 << 20);
    if (!fs.ok())
        GTEST_SKIP() << fs.reason();
    const int64_t size = (int64_t{12} << 20) + 5;
    testsupport::WriteFile(fs / "big", std::string(static_cast<size_t>(size), 'x'));
    std::vector<engine::FileProgress> told;
    {
        // Each pass takes a tenth of a second by the test's clock: the watch hears how far they have come.
        const testsupport::PacedDisk disk(size * 10);
        const engine::FileProgressWatch watch([&](const engine::FileProgress& progress) { told.push_back(progress); });
        ASSERT_EQ(engine::ShredFile(fs / "big", "004Test000003????0085025500011.0"), engine::SHRED_DONE);
    }
    ASSERT_GE(told.size(), 3u);
    EXPECT_EQ(told.front().path, fs / "big");
    EXPECT_EQ(told.front().done, 0);
    for (const engine::FileProgress& progress : told) {
        EXPECT_EQ(progress.total(), 3 * size);
        EXPECT_LE(progress.done, progress.total());
    }
    for (size_t k = 1; k < told.size(); ++k)
        EXPECT_GE(told[k].done, told[k - 1].done);
    EXPECT_GT(told[1].done, 0);
    EXPECT_LT(told[1].done, 3 * size);
    EXPECT_EQ(told.back().done, 3 * size);
    EXPECT_EQ(told.back().Percent(), 100);
}

} // namespace
