#include "ErrorReport.h"

#include "platform/Errors.h"
#include "platform/MessageBox.h"
#include "platform/Translate.h"
#include "platform/Win32.h"

#include <exception>
#include <new>
#include <utility>

namespace app {

namespace {

ErrorReportHandler& Handler()
{
    // Built on first use, so it does not depend on the order in which static objects are
    // initialised.
    static ErrorReportHandler handler;
    return handler;
}

ErrorReportWatch*& InnermostWatch()
{
    static ErrorReportWatch* watch = nullptr;
    return watch;
}

std::string& Title()
{
    static std::string title = "Tarnwick";
    return title;
}

} // namespace

std::string ErrorReportText(int16_t number, const std::string& description, const std::string& module,
                            const std::string& routine, const std::optional<std::string>& additionalInfo)
{
    std::string text = platform::Translate("ErrorReport", "The Following Error Occurred:\n\n");
    text += std::to_string(number) + " - " + description + "\n\n";
    text += platform::Translate("ErrorReport", "Module:  ") + module + "\n\n";
    text += platform::Translate("ErrorReport", "Routine: ") + routine + "\n\n";
    // With no additional info the label stays, with nothing after it.
    text += platform::Translate("ErrorReport", "Additional Info: ") + additionalInfo.value_or(std::string());
    return text;
}

void ReportError(int16_t number, const std::string& description, const std::string& module, const std::string& routine,
                 const std::optional<std::string>& additionalInfo)
{
    try {
        if (ErrorReportWatch::Hear(number, description, module, routine, additionalInfo))
            return;
        if (const ErrorReportHandler& handler = Handler()) {
            handler(number, description, module, routine, additionalInfo);
            return;
        }
        platform::MessageBoxA(ErrorReportText(number, description, module, routine, additionalInfo),
                              platform::Translate("ErrorReport", "Program Error"),
                              platform::MB_OK | platform::MB_ICONSTOP);
    } catch (...) {
        // The report is the last word on an error: nothing of its own may reach the caller.
    }
}

void SetErrorReportHandler(ErrorReportHandler handler)
{
    Handler() = std::move(handler);
}

ErrorReportWatch::ErrorReportWatch(Listener listener) : mListener(std::move(listener)), mOuter(InnermostWatch())
{
    InnermostWatch() = this;
}

ErrorReportWatch::~ErrorReportWatch()
{
    InnermostWatch() = mOuter;
}

bool ErrorReportWatch::Hear(int16_t number, const std::string& description, const std::string& module,
                            const std::string& routine, const std::optional<std::string>& additionalInfo)
{
    const ErrorReportWatch* watch = InnermostWatch();
    return watch != nullptr && watch->mListener &&
           watch->mListener(number, description, module, routine, additionalInfo);
}

// Call it while an exception is being handled: the bare throw below ends the program through
// std::terminate when there is none.
void ReportCurrentError(const std::string& module, const std::string& routine,
                        const std::optional<std::string>& additionalInfo)
{
    int16_t number = platform::ERR_INVALID_CALL;
    std::string description = "Unknown error";
    try {
        throw;
    } catch (const platform::RuntimeError& e) {
        number = e.number();
        description = e.description();
    } catch (const std::bad_alloc&) {
        // Caught ahead of std::exception, its base class, which would otherwise take it and leave
        // the default number.
        number = platform::ERR_OUT_OF_MEMORY;
        description = "Out of memory";
    } catch (const std::exception& e) {
        description = e.what();
    } catch (...) {
    }
    ReportError(number, description, module, routine, additionalInfo);
}

const std::string& ProgramTitle()
{
    // The reference is to the live string, so a later SetProgramTitle changes what a kept
    // reference reads.
    return Title();
}

void SetProgramTitle(const std::string& title)
{
    Title() = title;
}

} // namespace app
