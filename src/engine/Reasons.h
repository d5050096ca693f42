// Why an object is left: the engine tells the reason wherever it leaves a file for a cause that it does not report
// as an error (a write that failed, no room left, no descriptor left), so that whoever lists the objects with their
// outcomes (the command line's lines, the window's rows) can say why. The errors it reports name their object
// themselves, through the error report.
#pragma once

#include <functional>
#include <string>

namespace engine {

// While one lives, it hears every reason the engine tells (the innermost one that lives); without one, a reason
// goes unheard, as the outcome alone says enough to a caller that does not ask.
class ReasonWatch
{
public:
    using Listener = std::function<void(const std::string& path, const std::string& reason)>;

    explicit ReasonWatch(Listener listener);
    ~ReasonWatch();
    ReasonWatch(const ReasonWatch&) = delete;
    ReasonWatch& operator=(const ReasonWatch&) = delete;

    // Called by the engine on its shredding thread: the object `path` is left because of `reason`.
    static void Tell(const std::string& path, const std::string& reason);

private:
    Listener mListener;
    ReasonWatch* mOuter;
};

// Tells the reason of a failed call with errno `err`: `what` failed (for example "it could not be written"), and the
// system's own words for the error follow ("it could not be written: No space left on device").
void TellFailure(const std::string& path, const std::string& what, int err);

} // namespace engine
