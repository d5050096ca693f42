#include "Yield.h"

namespace platform {

namespace {

std::function<void()>& Hook()
{
    static std::function<void()> hook;
    return hook;
}

} // namespace

void DoEvents()
{
    if (Hook())
        Hook()();
}

void SetYieldHook(std::function<void()> hook)
{
    Hook() = std::move(hook);
}

} // namespace platform
