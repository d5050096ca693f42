// Watching a run for files whose old contents an overwrite may not reach: while a watch lives, every file the engine
// overwrites is looked at through its open handle (copy-on-write, shared extents, journaled data, flash), so that a
// run can tell the user once what may survive.
#pragma once

#include "platform/Storage.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {

class OverwriteLimitWatch
{
public:
    // `onMet`, when given, is called once for each limit met, as soon as it is met.
    explicit OverwriteLimitWatch(std::function<void(platform::OverwriteLimit)> onMet = {});
    ~OverwriteLimitWatch();
    OverwriteLimitWatch(const OverwriteLimitWatch&) = delete;
    OverwriteLimitWatch& operator=(const OverwriteLimitWatch&) = delete;

    // Every limit met so far, the first first; each once.
    const std::vector<platform::OverwriteLimit>& Met() const { return mMet; }
    // The notices of the limits met (OverwriteNotice), one paragraph each; empty when none was met.
    std::string Notices() const;

    // Called by the engine for each file it opens to overwrite, when a watch lives (the innermost one).
    // Files are looked at until the first limit of a file is met.
    static void Note(int fd, dev_t device);
    // A limit found otherwise (the free-space shredder's), for the innermost watch that lives.
    static void Note(platform::OverwriteLimit limit);

private:
    void Meet(platform::OverwriteLimit limit);

    platform::OverwriteLimitProbe mProbe;
    std::function<void(platform::OverwriteLimit)> mOnMet;
    std::vector<platform::OverwriteLimit> mMet;
    bool mFileLimitMet = false;
    OverwriteLimitWatch* mOuter;
};

// The notice for a limit (platform::OverwriteLimitNotice); while the last passes are read back, for files whose new
// blocks lie elsewhere, it says too what the reading back checked and what it did not reach.
std::string OverwriteNotice(platform::OverwriteLimit limit);

} // namespace engine
