#include "frmMessage.h"

#include "app/Help.h"
#include "app/Settings.h"
#include "common/RegistryAPI.h"
#include "platform/QtPlatform.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

namespace messages {

namespace {

QString MessageText(const std::string& text)
{
    QString result = QString::fromStdString(text);
    result.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return result;
}

bool IsSuppressible(int16_t number)
{
    return number >= 1 && number < static_cast<int16_t>(app::ShowMsg.size());
}

} // namespace

frmMessage::frmMessage(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                         Qt::MSWindowsFixedSizeDialogHint)
{
    using platform::TwipsToPixels;
    setWindowTitle(tr("Tarnwick Message"));
    setModal(true);
    setFixedSize(platform::TwipsToSize(5160, 2640, this));

    const int iconSize = TwipsToPixels(480, this);
    picIcon = new QLabel(this);
    picIcon->setGeometry(TwipsToPixels(120, this), TwipsToPixels(120, this), iconSize, iconSize);
    picIcon->setAccessibleName(tr("Information"));
    picIcon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation, nullptr, this).pixmap(iconSize));

    lblMessage = new QLabel(this);
    lblMessage->setGeometry(TwipsToPixels(720, this), TwipsToPixels(120, this), TwipsToPixels(4320, this),
                            TwipsToPixels(1890, this));
    lblMessage->setTextFormat(Qt::PlainText);
    lblMessage->setWordWrap(true);
    lblMessage->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    chkDontShow = new QCheckBox(tr("&Don't Show This Message Again"), this);
    chkDontShow->setGeometry(TwipsToPixels(120, this), TwipsToPixels(2130, this), TwipsToPixels(3600, this),
                             TwipsToPixels(390, this));

    cmdClose = new QPushButton(tr("&Close"), this);
    cmdClose->setGeometry(TwipsToPixels(3840, this), TwipsToPixels(2130, this), TwipsToPixels(1200, this),
                          TwipsToPixels(390, this));
    cmdClose->setDefault(true);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::close);

    // The window sees every key before its controls do.
    installEventFilter(this);
    for (QWidget* control : {static_cast<QWidget*>(picIcon), static_cast<QWidget*>(lblMessage),
                             static_cast<QWidget*>(chkDontShow), static_cast<QWidget*>(cmdClose)})
        control->installEventFilter(this);
}

void frmMessage::showEvent(QShowEvent* event)
{
    if (!mLoaded) {
        mLoaded = true;
        Form_Load();
    }
    QDialog::showEvent(event);
    platform::CentreWithoutOwner(this);
}

void frmMessage::Form_Load()
{
    lblMessage->setText(MessageText(msMessage));
    chkDontShow->setVisible(mbShowCheckBox);
    cmdClose->setFocus();
}

bool frmMessage::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && Form_KeyDown(static_cast<QKeyEvent*>(event)->key()))
        return true;
    return QDialog::eventFilter(watched, event);
}

bool frmMessage::Form_KeyDown(int key)
{
    if (key == Qt::Key_Escape) {
        close();
        return true;
    }
    if (key == Qt::Key_F1) {
        app::ShowHelpTopic("warnings.htm");
        return true;
    }
    return false;
}

void frmMessage::done(int result)
{
    // A box that was not offered is never ticked.
    if (mbShowCheckBox && chkDontShow->isChecked() && IsSuppressible(mnWarning)) {
        // A failed write leaves the message switched off for this run only.
        app::ShowMsg[static_cast<size_t>(mnWarning)] = 0;
        try {
            app::SetKeyValue(app::HKEY_LOCAL_MACHINE, app::kProductKey, "ShowMsg" + std::to_string(mnWarning),
                             std::string("0"), app::REG_SZ);
        } catch (...) {
        }
    }
    QDialog::done(result);
}

void ShowSuppressibleMessage(QWidget* owner, int16_t number, const std::string& text)
{
    // Message 2 (and any number outside 1 to 6) cannot be switched off.
    const bool suppressible = IsSuppressible(number) && number != 2;
    if (suppressible && app::ShowMsg[static_cast<size_t>(number)] == 0)
        return;
    frmMessage window(owner);
    window.msMessage = text;
    window.mnWarning = number;
    window.mbShowCheckBox = suppressible;
    window.exec();
}

} // namespace messages
