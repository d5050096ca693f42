#include "QtPlatform.h"

#include "FileDialog.h"
#include "Translate.h"
#include "Win32.h"
#include "Yield.h"

#include <cstdio>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QWidget>

namespace platform {

namespace {

constexpr unsigned kIconMask = 0xF0;
constexpr unsigned kButtonsMask = 0xF;
constexpr unsigned kDefaultButton3 = 0x200;

QString BoxText(const std::string& text)
{
    QString result = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    result.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    result.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return result;
}

QMessageBox::Icon IconOf(unsigned style)
{
    switch (style & kIconMask) {
    case MB_ICONSTOP:
        return QMessageBox::Critical;
    case MB_ICONQUESTION:
        return QMessageBox::Question;
    case MB_ICONEXCLAMATION:
        return QMessageBox::Warning;
    case MB_ICONINFORMATION:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

struct ButtonSet
{
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton defaultButton;
    QMessageBox::StandardButton escapeButton;
};

ButtonSet ButtonsOf(unsigned style)
{
    const bool second = (style & MB_DEFBUTTON2) != 0;
    const bool third = (style & kDefaultButton3) != 0;
    switch (style & kButtonsMask) {
    case MB_OKCANCEL:
        return {QMessageBox::Ok | QMessageBox::Cancel, second ? QMessageBox::Cancel : QMessageBox::Ok,
                QMessageBox::Cancel};
    case MB_YESNOCANCEL:
        return {QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                third ? QMessageBox::Cancel : (second ? QMessageBox::No : QMessageBox::Yes), QMessageBox::Cancel};
    case MB_YESNO:
        return {QMessageBox::Yes | QMessageBox::No, second ? QMessageBox::No : QMessageBox::Yes, QMessageBox::No};
    default:
        return {QMessageBox::Ok, QMessageBox::Ok, QMessageBox::Ok};
    }
}

int AnswerOf(QMessageBox::StandardButton button)
{
    switch (button) {
    case QMessageBox::Cancel:
        return IDCANCEL;
    case QMessageBox::Yes:
        return IDYES;
    case QMessageBox::No:
        return IDNO;
    default:
        return IDOK;
    }
}

} // namespace

int ShowQtMessageBox(const MessageBoxRecord& box)
{
    // Without a widget application (before it exists, or after it ended) there is nothing to show a box on.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
        std::fprintf(stderr, "%s\n%s\n\n", box.caption.c_str(), box.text.c_str());
        return DefaultButtonOf(box.style);
    }
    const ButtonSet set = ButtonsOf(box.style);
    QMessageBox messageBox(IconOf(box.style), BoxText(box.caption), BoxText(box.text), set.buttons,
                           QApplication::activeWindow());
    messageBox.setTextFormat(Qt::PlainText);
    messageBox.setDefaultButton(set.defaultButton);
    messageBox.setEscapeButton(set.escapeButton);
    messageBox.exec();
    QAbstractButton* clicked = messageBox.clickedButton();
    const QMessageBox::StandardButton button =
        clicked != nullptr ? messageBox.standardButton(clicked) : set.escapeButton;
    return AnswerOf(button == QMessageBox::NoButton ? set.escapeButton : button);
}

int MessageBoxA(const QString& text, const QString& caption, unsigned style)
{
    return MessageBoxA(text.toStdString(), caption.toStdString(), style);
}

int MessageBoxA(const QString& text, const std::string& caption, unsigned style)
{
    return MessageBoxA(text.toStdString(), caption, style);
}

void InstallQtPlatform()
{
    KeepNoFileDialogHistory();
    SetMessageBoxHandler(ShowQtMessageBox);
    SetYieldHook([] { QCoreApplication::processEvents(); });
    SetTranslator(
        [](const char* context, const char* text) { return QCoreApplication::translate(context, text).toStdString(); });
}

void RemoveQtPlatform()
{
    SetMessageBoxHandler({});
    SetYieldHook({});
    SetTranslator({});
}

int TwipsToPixels(int twips, const QWidget* widget)
{
    const QScreen* screen = widget != nullptr ? widget->screen() : nullptr;
    if (screen == nullptr)
        screen = QGuiApplication::primaryScreen();
    const double dpi = screen != nullptr ? screen->logicalDotsPerInch() : 96.0;
    return qRound(twips * dpi / 1440.0);
}

QSize TwipsToSize(int widthTwips, int heightTwips, const QWidget* widget)
{
    return {TwipsToPixels(widthTwips, widget), TwipsToPixels(heightTwips, widget)};
}

void CentreWithoutOwner(QWidget* window)
{
    if (window->parentWidget() == nullptr && window->screen() != nullptr)
        window->move(window->screen()->availableGeometry().center() - window->rect().center());
}

} // namespace platform
