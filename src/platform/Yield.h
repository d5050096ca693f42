// The event-loop yield of long work. Without windows it does nothing; the windows install a hook that lets
// pending events (repaints, a click on Cancel) through.
#pragma once

#include <functional>

namespace platform {

void DoEvents();
void SetYieldHook(std::function<void()> hook);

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
