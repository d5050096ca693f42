#include "Reasons.h"

#include <cstring>
#include <utility>

namespace engine {

namespace {

ReasonWatch* gInnermost = nullptr;

} // namespace

ReasonWatch::ReasonWatch(Listener listener) : mListener(std::move(listener)), mOuter(gInnermost)
{
    gInnermost = this;
}

ReasonWatch::~ReasonWatch()
{
    gInnermost = mOuter;
}

void ReasonWatch::Tell(const std::string& path, const std::string& reason)
{
    if (gInnermost == nullptr || !gInnermost->mListener)
        return;
    try {
        gInnermost->mListener(path, reason);
    } catch (...) {
        // A reason that cannot be kept (no memory) leaves the outcome as it is.
    }
}

void TellFailure(const std::string& path, const std::string& what, int err)
{
    if (gInnermost == nullptr)
        return;
    ReasonWatch::Tell(path, err != 0 ? what + ": " + std::strerror(err) : what);
}

} // namespace engine
