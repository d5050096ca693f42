// The main window's command that opens the options dialog.
#include "common/ErrorReport.h"
#include "frmMain.h"
#include "ui/options/frmOptions.h"

namespace mainwindow {

void frmMain::mnuToolsOptions_Click()
{
    try {
        {
            options::frmOptions dialog(this);
            dialog.exec();
        }
        // The default template may have changed.
        UpdateStatusPanels();
    } catch (...) {
        app::ReportCurrentError("frmMain", "mnutools");
    }
}

} // namespace mainwindow
