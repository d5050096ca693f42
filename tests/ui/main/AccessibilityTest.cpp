// The main window as assistive technology meets it: commands pressed through their accessible actions answer at once
// and open their windows afterwards, the list tells each row's object, status and size and only the columns shown,
// and the keyboard alone moves through the list and removes rows.
#include "support/MainWindow.h"
#include "support/ModalWatch.h"
#include "support/TestSupport.h"
#include "ui/main/frmMain.h"
#include "ui/messages/Translations.h"
#include "ui/messages/frmAbout.h"
#include "ui/options/frmOptions.h"
#include "ui/options/frmSelectDrive.h"

#include <memory>
#include <string>
#include <vector>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleTableInterface>
#include <QApplication>
#include <QDialog>
#include <QItemSelectionModel>
#include <QMenu>
#include <QScopeGuard>
#include <QTableView>
#include <QTest>
#include <QToolBar>

using mainwindow::frmMain;

namespace {

// The accessible object of a menu's item, found by its text as a screen reader reads it.
QAccessibleInterface* MenuItem(QMenu* menu, const QString& name)
{
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(menu);
    for (int i = 0; list != nullptr && i < list->childCount(); ++i) {
        if (QAccessibleInterface* item = list->child(i); item != nullptr && item->text(QAccessible::Name) == name)
            return item;
    }
    return nullptr;
}

} // namespace

class AccessibilityTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<testsupport::IsolatedEnvironment> mEnv;
    std::unique_ptr<frmMain> mWindow;

    frmMain& Window() { return *mWindow; }

    void AddRows(const std::vector<std::string>& names)
    {
        for (const std::string& name : names)
            Window().AddRow(mEnv->root() + "/" + name, QString(), QStringLiteral("1"), QString(), "");
        Window().SetObjectCount(Window().RowCount());
    }

    QAccessibleInterface* Command(const QString& where, const QString& name)
    {
        if (where == QLatin1String("toolbar")) {
            for (QAction* button : Window().tbButtons) {
                if (button != nullptr && button->text() == name)
                    return QAccessible::queryAccessibleInterface(Window().tbToolBar->widgetForAction(button));
            }
            return nullptr;
        }
        QMenu* menu = where == QLatin1String("tools")     ? Window().mnuTools
                      : where == QLatin1String("help")    ? Window().mnuHelp
                      : where == QLatin1String("special") ? Window().mnuFileSpecial
                                                          : nullptr;
        return menu != nullptr ? MenuItem(menu, name) : nullptr;
    }

private slots:
    void init()
    {
        mEnv = std::make_unique<testsupport::IsolatedEnvironment>();
        QVERIFY(mainwindowtest::PrepareSettings(0));
        mWindow = mainwindowtest::LoadedWindow();
        QVERIFY(QTest::qWaitForWindowExposed(&Window()));
    }

    void cleanup()
    {
        mWindow.reset();
        mEnv.reset();
    }

    // A screen reader's press returns before the window it opens runs its loop; the window opens afterwards, modal
    // as ever.
    void commandsAnswerBeforeTheirWindowOpens_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("opens");
        QTest::newRow("toolbar Options") << "toolbar"
                                         << "Options"
                                         << "options::frmOptions";
        QTest::newRow("Tools, Options...") << "tools"
                                           << "Options..."
                                           << "options::frmOptions";
        QTest::newRow("Help, About") << "help"
                                     << "About Tarnwick"
                                     << "messages::frmAbout";
        QTest::newRow("Add Special, Free Disk Space...") << "special"
                                                         << "Free Disk Space..."
                                                         << "options::frmSelectDrive";
    }
    void commandsAnswerBeforeTheirWindowOpens()
    {
        QFETCH(QString, where);
        QFETCH(QString, name);
        QFETCH(QString, opens);
        QAccessibleInterface* command = Command(where, name);
        QVERIFY2(command != nullptr && command->actionInterface() != nullptr, qPrintable(name));

        QString opened;
        bool answered = false;
        bool answeredFirst = false;
        bool wasModal = false;
        testsupport::OnNextModal<QDialog>(this, [&](QDialog* dialog) {
            opened = QString::fromLatin1(dialog->metaObject()->className());
            answeredFirst = answered;
            wasModal = dialog->isModal();
        });
        command->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        answered = true;
        QTRY_COMPARE_WITH_TIMEOUT(opened, opens, 30000);
        QVERIFY(answeredFirst);
        QVERIFY(wasModal);
    }

    // Each row is read out as its object with its status and size; the kind code is in no column.
    void listTellsRowsAndOnlyTheColumnsShown()
    {
        const std::string path = mEnv->root() + "/kept.txt";
        Window().AddRow(path, mainwindow::kStatusNotFound, QStringLiteral("1,024"), QString(), "1");
        Window().AddRow(mEnv->root() + "/folder", QString(), mainwindow::kFolderSize, QString(), "");
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(Window().lvwShred);
        QVERIFY(list != nullptr && list->tableInterface() != nullptr);
        QCOMPARE(list->text(QAccessible::Name), QStringLiteral("Objects To Be Shredded"));
        QAccessibleTableInterface* table = list->tableInterface();
        QCOMPARE(table->columnCount(), 4);
        QStringList captions;
        for (int column = 0; column < table->columnCount(); ++column)
            captions << table->columnDescription(column);
        QCOMPARE(captions, QStringList({QStringLiteral("Object To Be Shredded"), QStringLiteral("Status"),
                                        QStringLiteral("Size"), QStringLiteral("Modified Last")}));

        QAccessibleInterface* file = table->cellAt(0, 0);
        QVERIFY(file != nullptr);
        QCOMPARE(file->text(QAccessible::Name), QString::fromStdString(path));
        QCOMPARE(file->text(QAccessible::Description), QStringLiteral("Status: NOT FOUND, Size: 1,024"));
        QCOMPARE(table->cellAt(1, 0)->text(QAccessible::Description), QStringLiteral("Size: [DIR]"));
    }

    // The words a row is read out with, its status and a folder's size among them, are the ones the list shows, in
    // the user's language.
    void rowsAreReadOutInTheUsersLanguage()
    {
        QCOMPARE(
            messages::InstallTranslations(QStringLiteral(TARNWICK_TRANSLATIONS_DIR), QLocale(QStringLiteral("de"))),
            QStringLiteral("de"));
        const auto sourceTexts = qScopeGuard([] { messages::InstallTranslations(QString()); });
        Window().AddRow(mEnv->root() + "/kept.txt", mainwindow::kStatusNotFound, QStringLiteral("1"), QString(), "");
        Window().AddRow(mEnv->root() + "/folder", mainwindow::kStatusCancelled, mainwindow::kFolderSize, QString(), "");
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(Window().lvwShred);
        QVERIFY(list != nullptr && list->tableInterface() != nullptr);
        QAccessibleTableInterface* table = list->tableInterface();
        QCOMPARE(table->cellAt(0, 0)->text(QAccessible::Description),
                 QStringLiteral("Status: NICHT GEFUNDEN, Größe: 1"));
        QCOMPARE(table->cellAt(1, 0)->text(QAccessible::Description),
                 QStringLiteral("Status: ABGEBROCHEN, Größe: [ORDNER]"));
        // A status the run sets later is read out as the list shows it.
        Window().mShredList->SetStatus(0, mainwindow::kStatusShredding);
        QCOMPARE(table->cellAt(0, 1)->text(QAccessible::Name), QStringLiteral("WIRD VERNICHTET..."));
        QCOMPARE(table->cellAt(0, 0)->text(QAccessible::Description),
                 QStringLiteral("Status: WIRD VERNICHTET..., Größe: 1"));
    }

    // The arrow keys move the selection through the list; Delete removes the selected rows as the Edit menu does.
    void keyboardMovesThroughTheListAndDeletes()
    {
        AddRows({"c", "b", "a"});
        Window().lvwShred->setFocus();
        QTest::keyClick(Window().lvwShred, Qt::Key_Home);
        QTest::keyClick(Window().lvwShred, Qt::Key_Down);
        QItemSelectionModel* selection = Window().lvwShred->selectionModel();
        QCOMPARE(selection->selectedRows().size(), 1);
        QCOMPARE(selection->selectedRows().first().row(), 1);

        QTest::keyClick(Window().lvwShred, Qt::Key_Delete);
        QTRY_COMPARE(Window().RowCount(), 2);
        const QStringList left = mainwindowtest::Texts(Window());
        QCOMPARE(left, QStringList(
                           {QString::fromStdString(mEnv->root() + "/c"), QString::fromStdString(mEnv->root() + "/a")}));
        QCOMPARE(Window().sbPanels[1]->text(), QStringLiteral("Objects To Be Shredded: 2"));
    }
};

QTEST_MAIN(AccessibilityTest)
#include "AccessibilityTest.moc"
