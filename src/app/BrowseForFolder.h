// The folder picker, which needs the windows (Qt Widgets).
#pragma once

#include <string>

class QWidget;

namespace app {

// The folder picker; empty when cancelled.
std::string BrowseForFolder(QWidget* owner, const std::string& prompt);

} // namespace app
