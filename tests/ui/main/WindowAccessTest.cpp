// Every window of both programs, walked control by control: each control a screen reader can land on has a name,
// each captioned control an access key that no other control shown with it shares (but for the clashes the
// windows' own captions make, listed here), Escape cancels every dialog, and no caption is cut, also at twice the
// scale.
#include "MainWindowTestSupport.h"
#include "platform/MessageBox.h"
#include "platform/Win32.h"
#include "support/TestSupport.h"
#include "ui/login/frmLogin.h"
#include "ui/main/frmFreeShred.h"
#include "ui/main/frmMain.h"
#include "ui/main/frmShutdown.h"
#include "ui/messages/frmAbout.h"
#include "ui/messages/frmMessage.h"
#include "ui/options/frmOptions.h"
#include "ui/options/frmSelectDrive.h"
#include "ui/options/frmTemplateWizard.h"
#include "uninstaller/frmUninstall.h"

#include <functional>
#include <map>
#include <memory>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QToolBar>

namespace {

// One window and the ways it shows its controls: each view is one tab or step, with the controls around it.
struct Window
{
    std::unique_ptr<QWidget> widget;
    std::vector<std::pair<QString, std::function<void()>>> views;
};

using Builder = std::function<Window()>;

Window Plain(QWidget* widget)
{
    Window window{std::unique_ptr<QWidget>(widget), {}};
    window.views.emplace_back(QString(), [] {});
    return window;
}

std::map<QString, Builder> Windows()
{
    std::map<QString, Builder> windows;
    windows[QStringLiteral("main window")] = [] {
        auto* main = new mainwindow::frmMain;
        main->Form_Load();
        return Plain(main);
    };
    windows[QStringLiteral("options")] = [] {
        auto* options = new options::frmOptions;
        Window window{std::unique_ptr<QWidget>(options), {}};
        for (int tab = 0; tab < options->tabOptions->count(); ++tab)
            window.views.emplace_back(options->tabOptions->tabText(tab),
                                      [options, tab] { options->tabOptions->setCurrentIndex(tab); });
        return window;
    };
    windows[QStringLiteral("template wizard")] = [] {
        auto* wizard = new options::frmTemplateWizard;
        Window window{std::unique_ptr<QWidget>(wizard), {}};
        for (int16_t step = 1; step <= 5; ++step)
            window.views.emplace_back(QStringLiteral("step %1").arg(step), [wizard, step] {
                wizard->PassCount = 1;
                wizard->PassCodes.assign(2, "0000");
                wizard->ShowStep(step, 1);
            });
        return window;
    };
    windows[QStringLiteral("drive selection, one drive")] = [] { return Plain(new options::frmSelectDrive); };
    windows[QStringLiteral("drive selection, several drives")] = [] {
        auto* drives = new options::frmSelectDrive;
        drives->mbMultiSelect = true;
        return Plain(drives);
    };
    windows[QStringLiteral("login")] = [] { return Plain(new login::frmLogin); };
    windows[QStringLiteral("message window")] = [] {
        auto* message = new messages::frmMessage;
        message->msMessage = "A notice.";
        message->mnWarning = 1;
        message->mbShowCheckBox = true;
        return Plain(message);
    };
    windows[QStringLiteral("About")] = [] { return Plain(new messages::frmAbout); };
    windows[QStringLiteral("countdown")] = [] { return Plain(new mainwindow::frmShutdown); };
    windows[QStringLiteral("free-space progress")] = [] {
        auto* progress = new mainwindow::frmFreeShred;
        progress->psDrive = "c";
        return Plain(progress);
    };
    windows[QStringLiteral("uninstaller")] = [] { return Plain(new uninstaller::frmUninstall); };
    return windows;
}

// Controls of Qt's own making inside others (a combo box's list, a scroll area's bars) are reached through their
// owner.
bool Internal(const QWidget* widget)
{
    return widget->objectName().startsWith(QLatin1String("qt_")) &&
           widget->objectName() != QLatin1String("qt_toolbar_ext_button") &&
           widget->objectName() != QLatin1String("qt_tabwidget_tabbar");
}

bool Focusable(const QWidget* widget)
{
    return qobject_cast<const QAbstractButton*>(widget) != nullptr ||
           qobject_cast<const QComboBox*>(widget) != nullptr || qobject_cast<const QLineEdit*>(widget) != nullptr ||
           qobject_cast<const QPlainTextEdit*>(widget) != nullptr ||
           qobject_cast<const QTextEdit*>(widget) != nullptr ||
           (qobject_cast<const QAbstractSlider*>(widget) != nullptr &&
            qobject_cast<const QScrollBar*>(widget) == nullptr) ||
           (qobject_cast<const QAbstractItemView*>(widget) != nullptr &&
            qobject_cast<const QHeaderView*>(widget) == nullptr) ||
           qobject_cast<const QProgressBar*>(widget) != nullptr || qobject_cast<const QTabBar*>(widget) != nullptr ||
           qobject_cast<const QToolBar*>(widget) != nullptr;
}

bool IsPicture(const QWidget* widget)
{
    const auto* label = qobject_cast<const QLabel*>(widget);
    return label != nullptr && label->text().isEmpty() && !label->pixmap().isNull();
}

// The letter after a single "&", lower-cased; none for a caption without one.
QChar AccessKey(const QString& caption)
{
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != u'&')
            continue;
        if (caption[i + 1] == u'&') {
            ++i;
            continue;
        }
        return caption[i + 1].toLower();
    }
    return {};
}

// The captions of the controls of one view that the keyboard reaches by an access key: buttons, labels of a field,
// tabs and menus.
QStringList Captions(QWidget* window)
{
    QStringList captions;
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (Internal(widget) || !widget->isVisibleTo(window))
            continue;
        if (auto* button = qobject_cast<QAbstractButton*>(widget);
            button != nullptr && !button->text().isEmpty() && qobject_cast<QToolBar*>(widget->parent()) == nullptr)
            captions << button->text();
        else if (auto* label = qobject_cast<QLabel*>(widget); label != nullptr && label->buddy() != nullptr)
            captions << label->text();
        else if (auto* tabs = qobject_cast<QTabBar*>(widget))
            for (int tab = 0; tab < tabs->count(); ++tab)
                captions << tabs->tabText(tab);
        else if (auto* bar = qobject_cast<QMenuBar*>(widget))
            for (QAction* menu : bar->actions())
                captions << menu->text();
    }
    return captions;
}

// Adds to `problems` each caption of one view without an access key, and each key two of its captions share.
void KeyProblems(const QString& where, const QStringList& captions, QStringList& problems)
{
    std::map<QChar, QStringList> byKey;
    for (const QString& caption : captions) {
        if (const QChar key = AccessKey(caption); key.isNull())
            problems << where + QStringLiteral(": no key: ") + caption;
        else
            byKey[key] << caption;
    }
    for (auto& [key, shared] : byKey) {
        if (shared.size() > 1)
            problems << where + QStringLiteral(": shared ") + key + QStringLiteral(": ") +
                            shared.join(QStringLiteral(" | "));
    }
}

} // namespace

class WindowAccessTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<testsupport::IsolatedEnvironment> mEnv;

private slots:
    void init()
    {
        mEnv = std::make_unique<testsupport::IsolatedEnvironment>();
        QVERIFY(mainwindowtest::PrepareSettings(0));
    }
    void cleanup() { mEnv.reset(); }

    void everyControlHasAName()
    {
        QStringList unnamed;
        for (auto& [title, build] : Windows()) {
            Window window = build();
            window.widget->show();
            for (auto& [view, showView] : window.views) {
                showView();
                for (QWidget* widget : window.widget->findChildren<QWidget*>()) {
                    if (Internal(widget) || !widget->isVisibleTo(window.widget.get()) ||
                        !(Focusable(widget) || IsPicture(widget)))
                        continue;
                    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
                    if (accessible == nullptr || accessible->text(QAccessible::Name).trimmed().isEmpty())
                        unnamed << title + QLatin1Char('/') + view + QLatin1Char('/') +
                                       QString::fromLatin1(widget->metaObject()->className()) + QLatin1Char(' ') +
                                       widget->objectName();
                }
            }
        }
        unnamed.removeDuplicates();
        QCOMPARE(unnamed.join(QLatin1Char('\n')), QString());
    }

    // Lists, window by window and view by view, captions without an access key and access keys that two controls
    // shown together share. The one clash left is the menu's own captions', kept as they are.
    void accessKeysAreThereAndApart()
    {
        QStringList problems;
        for (auto& [title, build] : Windows()) {
            Window window = build();
            window.widget->show();
            for (auto& [view, showView] : window.views) {
                showView();
                KeyProblems(title + QLatin1Char('/') + view, Captions(window.widget.get()), problems);
            }
        }
        // Each menu is a view of its own: its items' keys work only while it is open.
        Window main = Windows()[QStringLiteral("main window")]();
        for (QMenu* menu : main.widget->findChildren<QMenu*>()) {
            QStringList items;
            for (QAction* item : menu->actions()) {
                if (!item->isSeparator())
                    items << item->text();
            }
            KeyProblems(QStringLiteral("menu ") + menu->title(), items, problems);
        }
        problems.removeDuplicates();
        QCOMPARE(problems, QStringList({QStringLiteral(
                               "menu &Vontrel On The Web: shared t: &Tarnwick Home Page | &Technical Support")}));
    }

    // Escape leaves every dialog as its cancelling button does; the wizard asks first, as its Cancel does.
    void escapeCancelsEveryDialog()
    {
        for (auto& [title, build] : Windows()) {
            if (title == QLatin1String("main window") || title == QLatin1String("uninstaller"))
                continue; // a main window, and a notice that stays for as long as the uninstall runs
            Window window = build();
            window.widget->show();
            QVERIFY(QTest::qWaitForWindowExposed(window.widget.get()));
            window.widget->activateWindow();
            platform::MessageBoxClearHistory();
            platform::MessageBoxSetNextAnswer(platform::IDYES);
            QTest::keyClick(window.widget.get(), Qt::Key_Escape);
            if (auto* progress = qobject_cast<mainwindow::frmFreeShred*>(window.widget.get())) {
                QVERIFY2(progress->mbCancel, qPrintable(title));
                continue; // the run closes it once it has seen the cancel
            }
            QVERIFY2(!window.widget->isVisible(), qPrintable(title));
            if (auto* countdown = qobject_cast<mainwindow::frmShutdown*>(window.widget.get()))
                QVERIFY(countdown->mbCancel);
            if (qobject_cast<options::frmTemplateWizard*>(window.widget.get()) != nullptr)
                QCOMPARE(mainwindowtest::BoxTexts(), QStringList({QStringLiteral("Cancel Template Wizard?")}));
        }
    }

    // Every caption fits its control: a label, a button or a box whose text is wider or taller than its place cuts
    // it. Run at QT_SCALE_FACTOR=2 too (see the CMake file).
    void noCaptionIsCut()
    {
        QStringList cut;
        for (auto& [title, build] : Windows()) {
            Window window = build();
            window.widget->show();
            for (auto& [view, showView] : window.views) {
                showView();
                for (QWidget* widget : window.widget->findChildren<QWidget*>()) {
                    if (Internal(widget) || !widget->isVisibleTo(window.widget.get()))
                        continue;
                    QSize needed;
                    if (auto* label = qobject_cast<QLabel*>(widget); label != nullptr && !label->text().isEmpty())
                        needed = label->wordWrap() ? QSize(0, label->heightForWidth(label->width()))
                                                   : label->minimumSizeHint();
                    else if (auto* button = qobject_cast<QAbstractButton*>(widget);
                             button != nullptr && !button->text().isEmpty())
                        needed = button->minimumSizeHint();
                    else
                        continue;
                    if (needed.width() > widget->width() || needed.height() > widget->height())
                        cut << QStringLiteral("%1/%2/%3 \"%4\": %5x%6 in %7x%8")
                                   .arg(title, view, QString::fromLatin1(widget->metaObject()->className()),
                                        widget->property("text").toString().left(40))
                                   .arg(needed.width())
                                   .arg(needed.height())
                                   .arg(widget->width())
                                   .arg(widget->height());
                }
            }
        }
        cut.removeDuplicates();
        QCOMPARE(cut.join(QLatin1Char('\n')), QString());
    }
};

QTEST_MAIN(WindowAccessTest)
#include "WindowAccessTest.moc"
