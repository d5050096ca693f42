#include "OverwriteLimitWatch.h"

#include "ReadBack.h"

#include <algorithm>

namespace engine {

namespace {

OverwriteLimitWatch* gActive = nullptr;

} // namespace

OverwriteLimitWatch::OverwriteLimitWatch(std::function<void(platform::OverwriteLimit)> onMet)
    : mOnMet(std::move(onMet)), mOuter(gActive)
{
    gActive = this;
}

OverwriteLimitWatch::~OverwriteLimitWatch()
{
    // Watches must end in the reverse order of their making, or gActive is left pointing at a dead
    // one.
    gActive = mOuter;
}

void OverwriteLimitWatch::Meet(platform::OverwriteLimit limit)
{
    if (limit == platform::OverwriteLimit::None || std::find(mMet.begin(), mMet.end(), limit) != mMet.end())
        return;
    // Recorded before the callback runs, so the callback already finds it in Met.
    mMet.push_back(limit);
    if (mOnMet)
        mOnMet(limit);
}

void OverwriteLimitWatch::Note(int fd, dev_t device)
{
    OverwriteLimitWatch* watch = gActive;
    if (watch == nullptr || watch->mFileLimitMet)
        return;
    const platform::OverwriteLimit limit = watch->mProbe.Of(fd, device, true);
    // Kept apart from mMet: a limit passed to the other Note does not end the probing of files.
    watch->mFileLimitMet = limit != platform::OverwriteLimit::None;
    watch->Meet(limit);
}

void OverwriteLimitWatch::Note(platform::OverwriteLimit limit)
{
    if (gActive != nullptr)
        gActive->Meet(limit);
}

std::string OverwriteLimitWatch::Notices() const
{
    std::string text;
    for (const platform::OverwriteLimit limit : mMet)
        text += (text.empty() ? "" : "\r\n\r\n") + OverwriteNotice(limit);
    return text;
}

std::string OverwriteNotice(platform::OverwriteLimit limit)
{
    std::string text = platform::OverwriteLimitNotice(limit);
    if (VerifyLastPass &&
        (limit == platform::OverwriteLimit::CopyOnWrite || limit == platform::OverwriteLimit::SharedExtents))
        text += "  Reading the last pass back checked the files' new blocks; their old blocks were not reached.";
    return text;
}

} // namespace engine
