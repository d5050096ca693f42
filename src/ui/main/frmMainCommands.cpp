// The main window's commands whose dialogs and timers are not part of the program yet: the options and the logoff
// timer. Each does nothing for now.
#include "frmMain.h"

namespace mainwindow {

void frmMain::mnuToolsOptions_Click() {}

void frmMain::tmrShutdown_Timer() {}

} // namespace mainwindow
