/*
 * Pins down the error report in two steps: the exact text built from a code, a message, a module,
 * a routine and optional extra information, then the message box that shows such a text for an
 * exception in flight.
 */
#include "common/ErrorReport.h"

#include "platform/Errors.h"
#include "platform/MessageBox.h"
#include "platform/Win32.h"

#include <gtest/gtest.h>

namespace {

TEST(ErrorReportTest, LayoutWithAndWithoutAdditionalInfo)
{
    EXPECT_EQ(app::ErrorReportText(53, "File not found", "Application", "ShredFile", std::string("/home/ann/a.txt")),
              "The Following Error Occurred:\n\n53 - File not found\n\nModule:  Application\n\nRoutine: ShredFile\n\n"
              "Additional Info: /home/ann/a.txt");
    // A negative code keeps its sign, and without extra information the label still ends the text,
    // trailing blank included.
    EXPECT_EQ(app::ErrorReportText(-5, "Bad", "RegistryAPI", "Query Value", std::nullopt),
              "The Following Error Occurred:\n\n-5 - Bad\n\nModule:  RegistryAPI\n\nRoutine: Query Value\n\n"
              "Additional Info: ");
}

TEST(ErrorReportTest, ShownAsAStopBoxTitledProgramError)
{
    platform::MessageBoxClearHistory();
    try {
        throw platform::RuntimeError(platform::ERR_PATH_ACCESS, "Path/File access error");
    } catch (...) {
        // Called inside the catch block because it gets no exception argument: the error must be
        // the one being handled.
        app::ReportCurrentError("Utilities", "CreateEmptyFile /tmp/x/1.tmp");
    }
    const auto& boxes = platform::MessageBoxHistory();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Program Error");
    EXPECT_EQ(boxes[0].style, platform::MB_OK | platform::MB_ICONSTOP);
    EXPECT_EQ(boxes[0].text, app::ErrorReportText(75, "Path/File access error", "Utilities",
                                                  "CreateEmptyFile /tmp/x/1.tmp", std::nullopt));
}

} // namespace
