// Every window of both programs, walked control by control in every language the program ships: each control a
// screen reader can land on has a name, each captioned control an access key that no other control shown with it
// shares (but for the clashes the windows' own captions make, listed here), Tab goes in reading order, Escape cancels
// every dialog, no caption is cut and the toolbar shows every command at the smallest size, also at twice the scale
// on a screen 1280 pixels wide.
#include "AllWindows.h"
#include "platform/MessageBox.h"
#include "platform/Win32.h"
#include "support/MainWindow.h"
#include "support/TestSupport.h"
#include "ui/main/frmFreeShred.h"
#include "ui/main/frmShutdown.h"
#include "ui/messages/Translations.h"
#include "ui/options/frmTemplateWizard.h"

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
#include <QScopeGuard>
#include <QScreen>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>

namespace {

using windowcatalogue::Window;
using windowcatalogue::Windows;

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

// Shows every window of both programs, each of its views in turn (tabs, steps), and hands each to visit with
// where it is ("title/view").
void ForEachView(const std::function<void(const QString& where, QWidget* window)>& visit)
{
    for (auto& [title, build] : Windows()) {
        Window window = build();
        window.widget->show();
        for (auto& [view, showView] : window.views) {
            showView();
            visit(title + QLatin1Char('/') + view, window.widget.get());
        }
    }
}

// The languages the windows are walked in: the source texts, and each translation the program ships.
void AddLanguageRows()
{
    QTest::addColumn<QString>("language");
    QTest::newRow("source texts") << QString();
    QTest::newRow("English") << QStringLiteral("en");
    QTest::newRow("German") << QStringLiteral("de");
}

// Installs the translation of the row's language (none for the source texts); the source texts come back when the
// returned guard goes.
[[nodiscard]] auto SpeakRowLanguage()
{
    QFETCH(QString, language);
    if (!language.isEmpty() &&
        messages::InstallTranslations(QStringLiteral(TARNWICK_TRANSLATIONS_DIR), QLocale(language)) != language)
        qFatal("no translation for %s", qPrintable(language));
    return qScopeGuard([] { messages::InstallTranslations(QString()); });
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
        ForEachView([&](const QString& where, QWidget* window) {
            for (QWidget* widget : window->findChildren<QWidget*>()) {
                if (Internal(widget) || !widget->isVisibleTo(window) || !(Focusable(widget) || IsPicture(widget)))
                    continue;
                QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
                if (accessible == nullptr || accessible->text(QAccessible::Name).trimmed().isEmpty())
                    unnamed << where + QLatin1Char('/') + QString::fromLatin1(widget->metaObject()->className()) +
                                   QLatin1Char(' ') + widget->objectName();
            }
        });
        unnamed.removeDuplicates();
        QCOMPARE(unnamed.join(QLatin1Char('\n')), QString());
    }

    // Every window tells assistive technology it is one: a window or a dialog, never a filler inside another.
    void everyWindowIsAnnouncedAsOne()
    {
        QStringList wrong;
        for (auto& [title, build] : Windows()) {
            Window window = build();
            window.widget->show();
            const QAccessible::Role role = QAccessible::queryAccessibleInterface(window.widget.get())->role();
            if (role != QAccessible::Window && role != QAccessible::Dialog)
                wrong << title + QStringLiteral(": role %1").arg(role);
        }
        QCOMPARE(wrong.join(QLatin1Char('\n')), QString());
    }

    // Lists, window by window and view by view, captions without an access key and access keys that two controls
    // shown together share. The one clash left is the menu's own captions', kept as they are.
    void accessKeysAreThereAndApart_data() { AddLanguageRows(); }
    void accessKeysAreThereAndApart()
    {
        QFETCH(QString, language);
        const auto sourceTexts = SpeakRowLanguage();
        QStringList problems;
        ForEachView([&](const QString& where, QWidget* window) { KeyProblems(where, Captions(window), problems); });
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
        // The web menu's two pages both begin with the letter of the program's name in English.
        const QStringList kept =
            language == QLatin1String("de")
                ? QStringList()
                : QStringList(
                      {QStringLiteral("menu &Vontrel On The Web: shared t: &Tarnwick Home Page | &Technical Support")});
        QCOMPARE(problems.join(QLatin1Char('\n')), kept.join(QLatin1Char('\n')));
    }

    // Tab goes through the controls shown in reading order: down the window, and left to right along a row.
    void tabOrderReadsDownTheWindow()
    {
        QStringList wrong;
        ForEachView([&](const QString& where, QWidget* window) {
            QList<QWidget*> chain;
            for (QWidget* next = window->nextInFocusChain(); next != window; next = next->nextInFocusChain()) {
                if ((next->focusPolicy() & Qt::TabFocus) != 0 && next->isVisibleTo(window) && next->isEnabled() &&
                    !Internal(next))
                    chain << next;
            }
            for (qsizetype i = 1; i < chain.size(); ++i) {
                const QRect before(chain[i - 1]->mapTo(window, QPoint()), chain[i - 1]->size());
                const QRect after(chain[i]->mapTo(window, QPoint()), chain[i]->size());
                const bool sameRow = after.top() < before.bottom() && before.top() < after.bottom();
                if (sameRow ? after.left() < before.left() : after.top() < before.top())
                    wrong << where + QStringLiteral(": ") +
                                 QString::fromLatin1(chain[i - 1]->metaObject()->className()) + QLatin1Char(' ') +
                                 chain[i - 1]->property("text").toString() + QStringLiteral(" -> ") +
                                 QString::fromLatin1(chain[i]->metaObject()->className()) + QLatin1Char(' ') +
                                 chain[i]->property("text").toString();
            }
        });
        wrong.removeDuplicates();
        QCOMPARE(wrong.join(QLatin1Char('\n')), QString());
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
    void noCaptionIsCut_data() { AddLanguageRows(); }
    void noCaptionIsCut()
    {
        const auto sourceTexts = SpeakRowLanguage();
        QStringList cut;
        ForEachView([&](const QString& where, QWidget* window) {
            for (QWidget* widget : window->findChildren<QWidget*>()) {
                if (Internal(widget) || !widget->isVisibleTo(window))
                    continue;
                QSize needed;
                if (auto* label = qobject_cast<QLabel*>(widget); label != nullptr && !label->text().isEmpty())
                    needed =
                        label->wordWrap() ? QSize(0, label->heightForWidth(label->width())) : label->minimumSizeHint();
                else if (auto* button = qobject_cast<QAbstractButton*>(widget);
                         button != nullptr && !button->text().isEmpty())
                    needed = button->minimumSizeHint();
                else
                    continue;
                if (needed.width() > widget->width() || needed.height() > widget->height())
                    cut << QStringLiteral("%1/%2 \"%3\": %4x%5 in %6x%7")
                               .arg(where, QString::fromLatin1(widget->metaObject()->className()),
                                    widget->property("text").toString().left(40))
                               .arg(needed.width())
                               .arg(needed.height())
                               .arg(widget->width())
                               .arg(widget->height());
            }
        });
        cut.removeDuplicates();
        QCOMPARE(cut.join(QLatin1Char('\n')), QString());
    }

    // At its smallest the main window shows every toolbar command, none of them behind the toolbar's "more" button,
    // with the toolbar on and with the toolbar off and on again. Run at QT_SCALE_FACTOR=2 too (see the CMake file).
    void toolbarShowsEveryCommandAtTheSmallestSize_data() { AddLanguageRows(); }
    void toolbarShowsEveryCommandAtTheSmallestSize()
    {
        const auto sourceTexts = SpeakRowLanguage();
        app::Toolbar = 1;
        mainwindow::frmMain window;
        window.Form_Load();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.resize(window.minimumSize());
        QApplication::processEvents();
        QStringList hidden;
        for (QAction* command : window.tbToolBar->actions()) {
            const QWidget* button = window.tbToolBar->widgetForAction(command);
            if (!command->isSeparator() &&
                (button == nullptr || !button->isVisible() || !window.tbToolBar->rect().contains(button->geometry())))
                hidden << command->text();
        }
        QCOMPARE(hidden, QStringList());
        const auto* more = window.tbToolBar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"));
        QVERIFY(more == nullptr || !more->isVisible());
        // The window's smallest size still fits the screen.
        QVERIFY2(window.frameGeometry().width() <= window.screen()->availableGeometry().width() ||
                     window.width() <= window.screen()->availableGeometry().width(),
                 qPrintable(QStringLiteral("%1 wide on a screen of %2")
                                .arg(window.width())
                                .arg(window.screen()->availableGeometry().width())));
    }
};

QTEST_MAIN(WindowAccessTest)
#include "WindowAccessTest.moc"
