// The event-loop yield of long work. Without windows it does nothing; the windows install a hook that lets
// pending events (repaints, a click on Cancel) through.
#pragma once

#include <functional>

namespace platform {

void DoEvents();
void SetYieldHook(std::function<void()> hook);

} // namespace platform
