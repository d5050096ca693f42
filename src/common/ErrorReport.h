// The error report: the one box through which both programs show an error a procedure caught, naming the module
// and routine where it happened. Its lines are separated by a line feed alone.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace app {

// The report's text for these inputs; an absent additional info leaves "Additional Info: " ending in its blank.
std::string ErrorReportText(int16_t number, const std::string& description, const std::string& module,
                            const std::string& routine, const std::optional<std::string>& additionalInfo);

// Shows the report ("Program Error", stop icon, OK) and returns when it is dismissed. Never fails.
void ReportError(int16_t number, const std::string& description, const std::string& module, const std::string& routine,
                 const std::optional<std::string>& additionalInfo = std::nullopt);

// Replaces the box with another way of telling: a program without windows writes a line of its own. An empty handler
// brings the box back.
using ErrorReportHandler =
    std::function<void(int16_t number, const std::string& description, const std::string& module,
                       const std::string& routine, const std::optional<std::string>& additionalInfo)>;
void SetErrorReportHandler(ErrorReportHandler handler);

// While one lives, it hears every report first (the innermost one that lives): a run that tells each object's
// outcome with its reason collects what was reported about its objects. Its listener answers true for a report that
// it tells later itself, with the object the report names; that report is then neither shown nor handed to the
// handler.
class ErrorReportWatch
{
public:
    using Listener = std::function<bool(int16_t number, const std::string& description, const std::string& module,
                                        const std::string& routine, const std::optional<std::string>& additionalInfo)>;
    explicit ErrorReportWatch(Listener listener);
    ~ErrorReportWatch();
    ErrorReportWatch(const ErrorReportWatch&) = delete;
    ErrorReportWatch& operator=(const ErrorReportWatch&) = delete;

    // Whether the innermost watch keeps the report to itself.
    static bool Hear(int16_t number, const std::string& description, const std::string& module,
                     const std::string& routine, const std::optional<std::string>& additionalInfo);

private:
    Listener mListener;
    ErrorReportWatch* mOuter;
};

// For a catch block: reports the exception being handled with its own number and description
// (a platform::RuntimeError keeps its number; running out of memory is 7; anything else 5).
void ReportCurrentError(const std::string& module, const std::string& routine,
                        const std::optional<std::string>& additionalInfo = std::nullopt);

// The title of message boxes that have none of their own: "Tarnwick", or "Tarnwick Uninstaller" in the
// uninstaller, which sets it at its start.
const std::string& ProgramTitle();
void SetProgramTitle(const std::string& title);

} // namespace app
