// Watching a run for files whose old contents an overwrite may not reach: while a watch lives, every file the engine
// overwrites is looked at through its open handle (copy-on-write, shared extents, journaled data, flash), so that a
// run can tell the user once what may survive.
#pragma once

#include "platform/Storage.h"

#include <functional>

namespace engine {

class OverwriteLimitWatch
{
public:
    // `onFirst`, when given, is called once, with the first limit met, as soon as it is met.
    explicit OverwriteLimitWatch(std::function<void(platform::OverwriteLimit)> onFirst = {});
    ~OverwriteLimitWatch();
    OverwriteLimitWatch(const OverwriteLimitWatch&) = delete;
    OverwriteLimitWatch& operator=(const OverwriteLimitWatch&) = delete;

    // The first limit met so far; None when every file was written in place as far as anything tells.
    platform::OverwriteLimit First() const { return mFirst; }

    // Called by the engine for each file it opens to overwrite, when a watch lives (the innermost one).
    static void Note(int fd, dev_t device);

private:
    platform::OverwriteLimitProbe mProbe;
    std::function<void(platform::OverwriteLimit)> mOnFirst;
    platform::OverwriteLimit mFirst = platform::OverwriteLimit::None;
    OverwriteLimitWatch* mOuter;
};

} // namespace engine
