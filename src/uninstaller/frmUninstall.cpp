#include "frmUninstall.h"

#include "platform/QtPlatform.h"

#include <QCoreApplication>
#include <QVBoxLayout>

namespace uninstaller {

frmUninstall::frmUninstall() : QWidget(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    platform::AnnounceAsWindow(this, QAccessible::Dialog);
    setFixedSize(platform::TwipsToSize(4815, 1140));
    lblMessage = new QLabel(
        QCoreApplication::translate("frmUninstall", "Please wait while the Uninstall program loads..."), this);
    lblMessage->setAlignment(Qt::AlignCenter);
    lblMessage->setWordWrap(true); // a longer translation takes a second line
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblMessage);
}

void frmUninstall::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    platform::CentreWithoutOwner(this);
}

} // namespace uninstaller
