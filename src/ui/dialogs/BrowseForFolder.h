// The folder picker that more than one window opens.
#pragma once

#include <string>

class QWidget;

namespace dialogs {

// The folder picker; empty when cancelled.
std::string BrowseForFolder(QWidget* owner, const std::string& prompt);

} // namespace dialogs
