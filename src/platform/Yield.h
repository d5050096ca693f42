// The event-loop yield of long work. Without windows it does nothing; the windows install a hook that lets
// pending events (repaints, a click on Cancel) through.
#pragma once

#include <chrono>
#include <functional>

namespace platform {

void DoEvents();
void SetYieldHook(std::function<void()> hook);

// The clock long work measures the time between its yields by, and a file's progress: the steady clock.
using YieldClock = std::chrono::steady_clock;
YieldClock::time_point YieldClockNow();
// Test seam: the call YieldClockNow goes through (the steady clock until replaced; null puts it back), so that a
// test decides how much time work takes, however fast the machine is. Returns the one it replaces.
using YieldClockFunction = YieldClock::time_point (*)();
YieldClockFunction SetYieldClockForTesting(YieldClockFunction function);

// Work that has to be done before every yield while this object lives, such as bringing a list up to date so that
// the repaint shows it as it is. Objects nest; the innermost one's work runs first.
class BeforeYield
{
public:
    explicit BeforeYield(std::function<void()> work);
    ~BeforeYield();
    BeforeYield(const BeforeYield&) = delete;
    BeforeYield& operator=(const BeforeYield&) = delete;

    void Run() const { mWork(); }
    BeforeYield* Outer() const { return mOuter; }

private:
    std::function<void()> mWork;
    BeforeYield* mOuter;
};

} // namespace platform
