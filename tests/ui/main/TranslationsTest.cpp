// The languages the windows speak: the translation a locale gets, and every window under the English translation
// walked widget by widget for texts that name Windows things.
#include "ui/messages/Translations.h"

#include "support/MainWindow.h"
#include "support/TestSupport.h"
#include "ui/login/frmLogin.h"
#include "ui/main/ShredList.h"
#include "ui/main/frmFreeShred.h"
#include "ui/main/frmMain.h"
#include "ui/main/frmShutdown.h"
#include "ui/messages/frmAbout.h"
#include "ui/messages/frmMessage.h"
#include "ui/options/frmOptions.h"
#include "ui/options/frmSelectDrive.h"
#include "ui/options/frmTemplateWizard.h"

#include <functional>
#include <memory>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#ifndef TARNWICK_TRANSLATIONS_DIR
#error "TARNWICK_TRANSLATIONS_DIR comes from the build"
#endif

namespace {

const QString kFolder = QStringLiteral(TARNWICK_TRANSLATIONS_DIR);

QString Translated(const char* context, const char* text)
{
    return QCoreApplication::translate(context, text);
}

// Every text a user can see of a window and everything in it: captions, labels, buttons, frames, tabs, menus and
// their items, tooltips, list headers and cells, the text of text boxes.
QStringList ShownTexts(QWidget* window)
{
    QStringList texts;
    QList<QWidget*> widgets = window->findChildren<QWidget*>();
    widgets.prepend(window);
    for (QWidget* widget : widgets) {
        texts << widget->windowTitle() << widget->toolTip() << widget->statusTip() << widget->accessibleName()
              << widget->accessibleDescription();
        if (auto* label = qobject_cast<QLabel*>(widget))
            texts << label->text();
        if (auto* button = qobject_cast<QAbstractButton*>(widget))
            texts << button->text();
        if (auto* frame = qobject_cast<QGroupBox*>(widget))
            texts << frame->title();
        if (auto* edit = qobject_cast<QLineEdit*>(widget))
            texts << edit->text() << edit->placeholderText();
        if (auto* edit = qobject_cast<QPlainTextEdit*>(widget))
            texts << edit->toPlainText();
        if (auto* menu = qobject_cast<QMenu*>(widget))
            texts << menu->title();
        if (auto* tabs = qobject_cast<QTabWidget*>(widget)) {
            for (int i = 0; i < tabs->count(); ++i)
                texts << tabs->tabText(i) << tabs->tabToolTip(i);
        }
        if (auto* combo = qobject_cast<QComboBox*>(widget)) {
            for (int i = 0; i < combo->count(); ++i)
                texts << combo->itemText(i);
        }
        if (auto* view = qobject_cast<QAbstractItemView*>(widget); view != nullptr && view->model() != nullptr) {
            const QAbstractItemModel* model = view->model();
            for (int column = 0; column < model->columnCount(); ++column) {
                texts << model->headerData(column, Qt::Horizontal).toString();
                for (int row = 0; row < model->rowCount(); ++row)
                    texts << model->index(row, column).data().toString();
            }
        }
        if (auto* tree = qobject_cast<QTreeWidget*>(widget)) {
            for (int column = 0; column < tree->columnCount(); ++column)
                texts << tree->headerItem()->text(column);
        }
    }
    for (const QAction* action : window->findChildren<QAction*>())
        texts << action->text() << action->toolTip() << action->statusTip();
    texts.removeAll(QString());
    return texts;
}

QStringList WindowsWords(const QStringList& texts)
{
    static const QRegularExpression words(
        QStringLiteral("\\bWindows\\b|Explorer|Start ?Menu|Recycle ?Bin|Quick ?Launch|Send ?To"),
        QRegularExpression::CaseInsensitiveOption);
    QStringList found;
    for (const QString& text : texts) {
        if (words.match(text).hasMatch())
            found << text;
    }
    return found;
}

// The texts of a window shown without waiting for it, as loading it fills some of them.
template <typename Window>
QStringList TextsOfShown(const std::function<void(Window&)>& prepare = {})
{
    Window window;
    if (prepare)
        prepare(window);
    window.show();
    QApplication::processEvents();
    QStringList texts = ShownTexts(&window);
    window.hide();
    return texts;
}

} // namespace

class TranslationsTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<testsupport::IsolatedEnvironment> mEnv;

private slots:
    void init()
    {
        mEnv = std::make_unique<testsupport::IsolatedEnvironment>("C=/;D=/tmp");
        QVERIFY(mainwindowtest::PrepareSettings(1));
    }

    void cleanup()
    {
        messages::InstallTranslations(QString());
        mEnv.reset();
    }

    // German locales get German, Qt's own texts included; English, C and every language without a translation of
    // its own get this system's English.
    void localeChoosesTheLanguage_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("trash");
        const QString english = QStringLiteral("T&rash Files");
        QTest::newRow("C") << QStringLiteral("C") << QStringLiteral("en") << english;
        QTest::newRow("en_US") << QStringLiteral("en_US") << QStringLiteral("en") << english;
        QTest::newRow("en_GB") << QStringLiteral("en_GB") << QStringLiteral("en") << english;
        QTest::newRow("fr_FR") << QStringLiteral("fr_FR") << QStringLiteral("en") << english;
        QTest::newRow("de_DE") << QStringLiteral("de_DE") << QStringLiteral("de")
                               << QStringLiteral("&Papierkorb-Dateien");
        QTest::newRow("de_AT") << QStringLiteral("de_AT") << QStringLiteral("de")
                               << QStringLiteral("&Papierkorb-Dateien");
    }

    void localeChoosesTheLanguage()
    {
        QFETCH(QString, locale);
        QFETCH(QString, language);
        QFETCH(QString, trash);
        QCOMPARE(messages::InstallTranslations(kFolder, QLocale(locale)), language);
        QCOMPARE(Translated("mainwindow::frmMain", "&Recycle Bin Files"), trash);
        // The texts of the modules without windows go through the same translation.
        QVERIFY(Translated("app::Shortcuts", "Couldn't Create 'SendTo' Shortcut") !=
                QLatin1String("Couldn't Create 'SendTo' Shortcut"));
        const QString save = Translated("QPlatformTheme", "Save");
        QCOMPARE(save, language == QLatin1String("de") ? QStringLiteral("Speichern") : QStringLiteral("Save"));
    }

    // Without its files the program shows the source texts.
    void noTranslationLeavesTheSourceTexts()
    {
        QCOMPARE(messages::InstallTranslations(QString::fromStdString(mEnv->root()), QLocale(QStringLiteral("de_DE")))
                     .isNull(),
                 true);
        QCOMPARE(Translated("mainwindow::frmMain", "&Recycle Bin Files"), QStringLiteral("&Recycle Bin Files"));
    }

    // Under English no window shows a text that names Windows, Explorer, the Start Menu or the Recycle Bin.
    void englishNamesNoWindowsThings()
    {
        QCOMPARE(messages::InstallTranslations(kFolder, QLocale::c()), QStringLiteral("en"));
        QStringList texts;
        {
            mainwindow::frmMain window;
            window.Form_Load();
            // A row of each kind and every status word, as the list shows them.
            window.AddRow("/tmp/folder", QString(), mainwindow::kFolderSize, QString(), "");
            QVERIFY(window.AddFreeDiskSpaceToList("d: [/tmp]"));
            for (const QString& status :
                 {mainwindow::kStatusShredding, mainwindow::kStatusFileOpen, mainwindow::kStatusNotFound,
                  mainwindow::kStatusNotEmpty, mainwindow::kStatusCancelled, mainwindow::kStatusError})
                window.AddRow("/tmp/" + status.toStdString(), status, QStringLiteral("1"), QString(), "");
            window.show();
            QApplication::processEvents();
            texts << ShownTexts(&window);
            window.hide();
        }
        texts << TextsOfShown<options::frmOptions>();
        texts << TextsOfShown<options::frmTemplateWizard>();
        texts << TextsOfShown<options::frmSelectDrive>();
        texts << TextsOfShown<login::frmLogin>();
        texts << TextsOfShown<messages::frmAbout>();
        texts << TextsOfShown<messages::frmMessage>();
        texts << TextsOfShown<mainwindow::frmShutdown>();
        texts << TextsOfShown<mainwindow::frmFreeShred>([](mainwindow::frmFreeShred& window) { window.psDrive = "D"; });
        QVERIFY(texts.size() > 200);
        QCOMPARE(WindowsWords(texts), QStringList());
        // The walk sees what the source texts would have shown.
        messages::InstallTranslations(QString());
        QVERIFY(!WindowsWords(TextsOfShown<options::frmOptions>()).isEmpty());
    }
};

QTEST_MAIN(TranslationsTest)
#include "TranslationsTest.moc"
