// The main window's commands whose dialogs are not part of the program yet: the options. It does nothing for now.
#include "frmMain.h"

namespace mainwindow {

void frmMain::mnuToolsOptions_Click() {}

} // namespace mainwindow
