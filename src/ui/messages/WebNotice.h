// Opening a web page from a window: first, while the user has not switched it off (ShowMsg1), the notice that the
// browser is about to go online; then the page in the default browser. Local help pages get no notice.
#pragma once

#include <string>

class QWidget;

namespace messages {

// The notice, lines broken by carriage return and line feed.
extern const char* const kWebNoticeText;

// Shows the notice as message 1 while ShowMsg1 is on, then opens `address` with `owner` as the owner window.
// Errors are passed over.
void OpenWebPage(QWidget* owner, const std::string& address);

} // namespace messages
