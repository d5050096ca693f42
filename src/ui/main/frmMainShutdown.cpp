// Closing the main window, and the shredding at the end of the session. Every close request passes through
// Form_QueryUnload. A session end with a category on (the Trash, the contents of the user's folders, the free space
// of chosen drives) is refused; a second later the categories go into the list and are shredded, and after a
// ten-second countdown the program ends the session, powers off or restarts as the user chose, and ends.
// The categories are read from the registry each time, never from memory: the options may have changed them.
#include "app/Settings.h"
#include "common/ErrorReport.h"
#include "common/RegistryAPI.h"
#include "engine/Template.h"
#include "frmMain.h"
#include "frmShutdown.h"
#include "platform/Files.h"
#include "platform/Instance.h"
#include "platform/Session.h"
#include "platform/Yield.h"
#include "ui/messages/frmMessage.h"

#include <QApplication>
#include <QTimer>

namespace mainwindow {

namespace {

const char* const kRecycleBin = "AutoShredRecycleBin";
const char* const kUserDefined = "AutoShredUserDefined";
const char* const kFreeDiskSpace = "AutoShredFreeDiskSpace";
const char* const kFreeDiskSpaceDrives = "AutoShredFreeDiskSpaceDrives";

// A value of the product key as text; empty when it is missing.
std::string ProductValue(const std::string& name)
{
    app::RegValue value;
    if (!app::QueryValue(app::HKEY_LOCAL_MACHINE, app::kProductKey, name, value))
        return {};
    return app::RegValueText(value);
}

// A category is on when its value's number is exactly 1; missing, not a number or out of range is off.
bool CategoryOn(const char* name)
{
    try {
        return engine::NumericValue(ProductValue(name)) == 1;
    } catch (...) {
        return false;
    }
}

// The Trash is there on every system this program runs on, so its category counts everywhere.
bool AnyCategoryOn()
{
    return CategoryOn(kRecycleBin) || CategoryOn(kUserDefined) || CategoryOn(kFreeDiskSpace);
}

} // namespace

bool frmMain::Form_QueryUnload(int UnloadMode)
{
    if (mbSecondCopy || ShutdownHandled)
        return false;
    if (isMinimized())
        showNormal();
    if (UnloadMode != CloseBySessionEnd || !AnyCategoryOn())
        return false;
    // A second request while the shredding is at work is refused too, but starts nothing more.
    if (!mbLogoffRun)
        tmrShutdown->start();
    return true;
}

void frmMain::tmrShutdown_Timer()
{
    tmrShutdown->stop();
    if (mbLogoffRun || mbSessionEnded)
        return;
    // Work the user started, or a dialog that is open, is let finish first: the categories could not go into the
    // list under it. The tick looks again a second later.
    if (IsBusy() || QApplication::activeModalWidget() != nullptr) {
        tmrShutdown->start();
        return;
    }
    mbLogoffRun = true;
    try {
        if (CategoryOn(kRecycleBin))
            AddRecycleBinToList();
        if (CategoryOn(kUserDefined))
            AddUserFolders();
        if (CategoryOn(kFreeDiskSpace)) {
            for (const char letter : ProductValue(kFreeDiskSpaceDrives))
                AddFreeDiskSpaceToList(std::string(1, letter));
        }
        RefreshObjectCount();
        platform::DoEvents();
        if (RowCount() > 0) {
            EnableListCommands(true);
            StartShredding();
        }
        // Closed meanwhile (the session ended, or the user closed the window): nothing more is asked or done.
        if (mbSessionEnded || !isVisible()) {
            mbLogoffRun = false;
            return;
        }

        ShutdownHandled = true;
        bool chosen = false;
        int16_t type = 0;
        {
            frmShutdown window(this);
            // Only a committed choice counts: a window that went away any other way is a cancel.
            chosen = window.exec() == QDialog::Accepted && !window.mbCancel;
            type = window.mnShutDownType;
        }
        mbLogoffRun = false;
        if (!chosen) {
            ShutdownHandled = false;
            return;
        }
        // Whether the request was taken is not looked at: the program ends either way.
        if (!mbSessionEnded) {
            switch (type) {
            case 0:
                platform::ExitWindowsEx(platform::EWX_SHUTDOWN, 0);
                break;
            case 1:
                platform::ExitWindowsEx(platform::EWX_REBOOT, 0);
                break;
            case 2:
                platform::ExitWindowsEx(platform::EWX_LOGOFF, 0);
                break;
            default:
                break;
            }
        }
        close();
    } catch (...) {
        mbLogoffRun = false;
        app::ReportCurrentError("frmMain", "tmrShutdown");
    }
}

// Everything inside each of the user's folders, subfolders and their contents included, but not the folders
// themselves. Exactly the number of folders the count names is looked at; a numbered value that is missing or
// empty, and a folder that is gone, add nothing.
void frmMain::AddUserFolders()
{
    app::RegValue count;
    if (!app::QueryValue(app::HKEY_LOCAL_MACHINE, app::kUserFoldersKey, "", count))
        return;
    const int folders = engine::NumericValue(app::RegValueText(count));
    for (int i = 1; i <= folders; ++i) {
        app::RegValue value;
        if (!app::QueryValue(app::HKEY_LOCAL_MACHINE, app::kUserFoldersKey, std::to_string(i), value))
            continue;
        const std::string folder = app::RegValueText(value);
        if (folder.empty() || platform::LStatA(folder).kind == platform::FileKind::Missing)
            continue;
        Get_Files(folder, true);
    }
}

void frmMain::StartSessionClient()
{
    mbSecondCopy = platform::AnotherCopyRunning();
    if (mSession == nullptr) {
        mSession = new platform::SessionClient([this] { return Form_QueryUnload(CloseBySessionEnd); },
                                               [this] { SessionEnded(); }, this);
        mSession->Register(QString::fromStdString(app::ProductName));
    }
    CheckSessionManager();
}

void frmMain::CheckSessionManager()
{
    if (mbSecondCopy || mbSessionNoticeShown || (mSession != nullptr && mSession->Registered()) || !AnyCategoryOn())
        return;
    mbSessionNoticeShown = true;
    show();
    platform::DoEvents();
    messages::ShowSuppressibleMessage(this, 0,
                                      tr("Shredding at logoff needs a desktop session manager.").toStdString());
}

void frmMain::SessionEnded()
{
    mbSessionEnded = true;
    tmrShutdown->stop();
    close();
    QApplication::quit();
}

} // namespace mainwindow
