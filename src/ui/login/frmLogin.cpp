#include "frmLogin.h"

#include "app/PasswordVerifier.h"
#include "common/ErrorReport.h"
#include "platform/MessageBox.h"
#include "platform/QtPlatform.h"
#include "platform/Win32.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

namespace login {

namespace {

constexpr int16_t kAttemptsAllowed = 3;

} // namespace

frmLogin::frmLogin(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setWindowTitle(tr("Tarnwick Login"));
    setModal(true);

    lblPassword = new QLabel(tr("&Password"), this);
    txtPassword = new QLineEdit(this);
    txtPassword->setEchoMode(QLineEdit::Password);
    txtPassword->setStyleSheet(QStringLiteral("lineedit-password-character: 42")); // every character shown as "*"
    txtPassword->setMinimumWidth(200);
    lblPassword->setBuddy(txtPassword);
    txtPassword->installEventFilter(this);

    cmdOK = new QPushButton(tr("&OK"), this);
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(tr("&Cancel"), this);
    cmdCancel->setAutoDefault(false);

    auto* layout = new QGridLayout(this);
    layout->addWidget(lblPassword, 0, 0);
    layout->addWidget(txtPassword, 0, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    layout->addLayout(buttons, 1, 0, 1, 2);
    layout->setSizeConstraint(QLayout::SetFixedSize); // a fixed dialog border

    connect(cmdOK, &QPushButton::clicked, this, &frmLogin::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmLogin::cmdCancel_Click);
    txtPassword->setFocus();
}

bool frmLogin::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtPassword && event->type() == QEvent::FocusIn)
        txtPassword_GotFocus();
    return QDialog::eventFilter(watched, event);
}

void frmLogin::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    platform::CentreWithoutOwner(this);
}

void frmLogin::cmdOK_Click()
{
    bool right = false;
    try {
        right = VerifyPassword(msPassword, txtPassword->text().toStdString());
    } catch (...) {
        // The entry cannot be checked, now or on another try: the window closes as after a wrong one.
        app::ReportCurrentError("frmLogin", "cmdOK_Click");
        reject();
        return;
    }
    if (right) {
        mbSuccess = true;
        accept();
        return;
    }
    ++FailedAttempts;
    if (FailedAttempts >= kAttemptsAllowed) {
        platform::MessageBoxA(tr("Password Invalid."), tr("Password Attempts Exceeded"), platform::MB_ICONINFORMATION);
        reject();
        return;
    }
    platform::MessageBoxA(tr("Password Invalid!"), tr("Tarnwick Login"), platform::MB_ICONSTOP);
    // The box took the focus away and gives it back; either way the wrong entry is selected, to be typed over.
    txtPassword->setFocus();
    txtPassword->selectAll();
}

void frmLogin::cmdCancel_Click()
{
    reject();
}

// Selected after the click that gave the focus has placed the cursor, so the whole text stays selected.
void frmLogin::txtPassword_GotFocus()
{
    QTimer::singleShot(0, txtPassword, &QLineEdit::selectAll);
}

} // namespace login
