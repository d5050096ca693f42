#include "WebNotice.h"

#include "app/Settings.h"
#include "app/WebBrowser.h"
#include "frmMessage.h"

#include <QCoreApplication>

namespace messages {

const char* const kWebNoticeText = QT_TRANSLATE_NOOP(
    "messages::WebNotice",
    "This command will load your web browser and attempt to go to the site specified.\r\n\r\n"
    "If you aren't online now, or don't have your dialer set up to auto-dial, you may want to connect to the "
    "internet before clicking 'Close' here.");

void OpenWebPage(QWidget* owner, const std::string& address)
{
    try {
        if (app::ShowMsg[1] != 0)
            ShowSuppressibleMessage(owner, 1,
                                    QCoreApplication::translate("messages::WebNotice", kWebNoticeText).toStdString());
        app::LoadWebBrowser(owner, address);
    } catch (...) {
    }
}

} // namespace messages
