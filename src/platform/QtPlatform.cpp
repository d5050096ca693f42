#include "QtPlatform.h"

#include "FileDialog.h"
#include "Translate.h"
#include "Win32.h"
#include "Yield.h"

#include <cstdio>

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QLabel>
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

// What the box's picture says, for a screen reader: the kind of message it marks.
QString IconName(QMessageBox::Icon icon)
{
    switch (icon) {
    case QMessageBox::Critical:
        return QCoreApplication::translate("platform::QtPlatform", "Error");
    case QMessageBox::Question:
        return QCoreApplication::translate("platform::QtPlatform", "Question");
    case QMessageBox::Warning:
        return QCoreApplication::translate("platform::QtPlatform", "Warning");
    case QMessageBox::Information:
        return QCoreApplication::translate("platform::QtPlatform", "Information");
    default:
        return {};
    }
}

const char* const kAccessibleRoleProperty = "tarnwickAccessibleRole";

// The accessible side of a plain widget that AnnounceAsWindow marked: the role it was given in place of a filler's.
QAccessibleInterface* MarkedWindowFactory(const QString& className, QObject* object)
{
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget == nullptr || className != QLatin1String(object->metaObject()->className()))
        return nullptr;
    const QVariant role = widget->property(kAccessibleRoleProperty);
    if (!role.isValid())
        return nullptr;
    return new QAccessibleWidget(widget, static_cast<QAccessible::Role>(role.toInt()));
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
    if (auto* picture = messageBox.findChild<QLabel*>(QStringLiteral("qt_msgboxex_icon_label")))
        picture->setAccessibleName(IconName(messageBox.icon()));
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

void AnnounceAsWindow(QWidget* window, QAccessible::Role role)
{
    static const bool installed = [] {
        QAccessible::installFactory(MarkedWindowFactory);
        return true;
    }();
    (void)installed;
    window->setProperty(kAccessibleRoleProperty, static_cast<int>(role));
}

void CentreWithoutOwner(QWidget* window)
{
    if (window->parentWidget() == nullptr && window->screen() != nullptr)
        window->move(window->screen()->availableGeometry().center() - window->rect().center());
}

} // namespace platform
