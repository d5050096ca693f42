// The one message box of both programs: Win32 style values in (icon, buttons, default button), Win32 button codes
// out. Windows install a handler that shows a real box; without one the box goes to standard error and the default
// button answers, so headless programs never block. Tests queue answers through the seam below.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace platform {

struct MessageBoxRecord
{
    std::string text;
    std::string caption;
    unsigned style = 0;
};

using MessageBoxHandler = std::function<int(const MessageBoxRecord&)>;

// Shows the box and returns the button pressed (IDOK, IDCANCEL, IDYES, IDNO).
int MessageBoxA(const std::string& text, const std::string& caption, unsigned style);

// Replaces the handler that shows boxes; an empty handler brings back the standard-error one.
void SetMessageBoxHandler(MessageBoxHandler handler);

// The button a box of this style answers when nobody presses one.
int DefaultButtonOf(unsigned style);

// Test seam: a queued answer is taken by the next box instead of showing it. Every box, shown or answered from the
// queue, is recorded until the record is cleared.
void MessageBoxSetNextAnswer(int answer);
const std::vector<MessageBoxRecord>& MessageBoxHistory();
void MessageBoxClearHistory();

} // namespace platform
