#include "OverwriteLimitWatch.h"

namespace engine {

namespace {

OverwriteLimitWatch* gActive = nullptr;

} // namespace

OverwriteLimitWatch::OverwriteLimitWatch(std::function<void(platform::OverwriteLimit)> onFirst)
    : mOnFirst(std::move(onFirst)), mOuter(gActive)
{
    gActive = this;
}

OverwriteLimitWatch::~OverwriteLimitWatch()
{
    gActive = mOuter;
}

void OverwriteLimitWatch::Note(int fd, dev_t device)
{
    OverwriteLimitWatch* watch = gActive;
    if (watch == nullptr || watch->mFirst != platform::OverwriteLimit::None)
        return;
    watch->mFirst = watch->mProbe.Of(fd, device, true);
    if (watch->mFirst != platform::OverwriteLimit::None && watch->mOnFirst)
        watch->mOnFirst(watch->mFirst);
}

} // namespace engine
