/*
 * Runs the work of the living BeforeYield objects, then the hook, at each yield. The objects form
 * a stack linked through mOuter with its head in Innermost(), so they have to be destroyed in the
 * reverse order of their construction, as scoped locals are.
 */
#include "Yield.h"

namespace platform {

namespace {

std::function<void()>& Hook()
{
    static std::function<void()> hook;
    return hook;
}

YieldClockFunction gYieldClock = nullptr;

BeforeYield*& Innermost()
{
    static BeforeYield* innermost = nullptr;
    return innermost;
}

} // namespace

void DoEvents()
{
    for (BeforeYield* work = Innermost(); work != nullptr;) {
        // Read before Run, so the walk does not touch the object after its work has run.
        BeforeYield* const outer = work->Outer();
        work->Run();
        work = outer;
    }
    if (Hook())
        Hook()();
}

void SetYieldHook(std::function<void()> hook)
{
    Hook() = std::move(hook);
}

YieldClock::time_point YieldClockNow()
{
    return gYieldClock != nullptr ? gYieldClock() : YieldClock::now();
}

YieldClockFunction SetYieldClockForTesting(YieldClockFunction function)
{
    const YieldClockFunction replaced = gYieldClock;
    gYieldClock = function;
    return replaced;
}

BeforeYield::BeforeYield(std::function<void()> work) : mWork(std::move(work)), mOuter(Innermost())
{
    Innermost() = this;
}

BeforeYield::~BeforeYield()
{
    Innermost() = mOuter;
}

} // namespace platform
