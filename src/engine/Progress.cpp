/*
 * Counts the bytes written over one file's passes and turns the count into a percentage, a time
 * estimate and a line of text. Begin resets the count and Advance only adds to it; Begin, Show and
 * Done hand it to the innermost watch's callback through Tell, which measures the elapsed time
 * afresh.
 */
#include "Progress.h"

#include "platform/Yield.h"

#include <cmath>
#include <cstdio>

namespace engine {

namespace {

FileProgressWatch* gActive = nullptr;

std::string Megabytes(int64_t bytes)
{
    char text[32];
    std::snprintf(text, sizeof text, bytes < (10 << 20) ? "%.1f MB" : "%.0f MB", static_cast<double>(bytes) / 1e6);
    return text;
}

} // namespace

int FileProgress::Percent() const
{
    // An empty file, or one with no passes, counts as finished; this also keeps the division below
    // from a zero total.
    if (total() <= 0)
        return 100;
    return static_cast<int>(std::min<int64_t>(100, done * 100 / total()));
}

double FileProgress::SecondsLeft() const
{
    if (done <= 0 || seconds <= 0)
        return -1;
    // Time so far, scaled by bytes left over bytes done: 30 of 120 MB in 4 s gives 4 * 90 / 30 =
    // 12 s.
    return seconds * static_cast<double>(total() - done) / static_cast<double>(done);
}

std::string ProgressText(const FileProgress& progress)
{
    std::string text = std::to_string(progress.Percent()) + "% of " + Megabytes(progress.length);
    if (progress.passes != 1)
        text += " in " + std::to_string(progress.passes) + " passes";
    const double left = progress.SecondsLeft();
    // The estimate is rounded up, so half a second left shows as 1 s, not 0.
    if (progress.done < progress.total() && left >= 0)
        text += ", about " + std::to_string(static_cast<long long>(std::ceil(left))) + " s left";
    return text;
}

FileProgressWatch* FileProgressWatch::Active()
{
    return gActive;
}

FileProgressWatch::FileProgressWatch(std::function<void(const FileProgress&)> told)
    : mTold(std::move(told)), mOuter(gActive)
{
    gActive = this;
}

FileProgressWatch::~FileProgressWatch()
{
    gActive = mOuter;
}

void FileProgressWatch::Begin(const std::string& path, int64_t length, int passes)
{
    if (gActive == nullptr)
        return;
    gActive->mProgress = FileProgress{path, 0, length, passes, 0};
    gActive->mStart = platform::YieldClockNow();
    gActive->Tell();
}

void FileProgressWatch::Advance(int64_t bytes)
{
    if (gActive == nullptr)
        return;
    // Capped at the total, so the bytes left never turn negative.
    gActive->mProgress.done = std::min(gActive->mProgress.total(), gActive->mProgress.done + bytes);
}

void FileProgressWatch::Show()
{
    if (gActive != nullptr)
        gActive->Tell();
}

void FileProgressWatch::Done()
{
    if (gActive == nullptr)
        return;
    gActive->mProgress.done = gActive->mProgress.total();
    gActive->Tell();
}

void FileProgressWatch::Tell()
{
    mProgress.seconds = std::chrono::duration<double>(platform::YieldClockNow() - mStart).count();
    if (mTold)
        mTold(mProgress);
}

} // namespace engine
