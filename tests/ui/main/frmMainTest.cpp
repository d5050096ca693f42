// The main window with real widgets and a real hive: the list commands' states, removing rows, the list's order,
// the toolbar, and shredding runs over real files.
#include "ui/main/frmMain.h"

#include "app/Settings.h"
#include "common/RegistryAPI.h"
#include "engine/Template.h"
#include "platform/MessageBox.h"
#include "platform/QtPlatform.h"
#include "platform/Win32.h"
#include "platform/Yield.h"
#include "support/MainWindow.h"
#include "support/ModalWatch.h"
#include "support/TestSupport.h"
#include "ui/main/frmFreeShred.h"
#include "ui/options/ShredLevelPage.h"
#include "ui/options/frmOptions.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <random>

#include <QAbstractItemView>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <fcntl.h>
#include <unistd.h>

using mainwindow::frmMain;
using mainwindowtest::BoxTexts;
using mainwindowtest::kOnePassRecord;
using mainwindowtest::Statuses;
using mainwindowtest::Texts;
using platform::MessageBoxHistory;
using testsupport::Exists;
using testsupport::TempDir;

namespace {

// One pass of zero bytes, no truncation: the cheapest template that still overwrites.

// The eight commands that need a non-empty list.
std::vector<QAction*> ListCommands(const frmMain& window)
{
    return {window.tbButtons[mainwindow::ButtonClearList],
            window.tbButtons[mainwindow::ButtonShredList],
            window.mnuEditClear,
            window.mnuEditRemove,
            window.mnuFileShred,
            window.mnuPopupRemove,
            window.mnuPopupClear,
            window.mnuPopupShred};
}

// Every other command: none of them follows the list.
std::vector<QAction*> OtherCommands(const frmMain& window)
{
    return {window.mnuFileAddExplorer,
            window.mnuFileAddFiles,
            window.mnuFileAddFolder,
            window.mnuSpecialRecycleBin,
            window.mnuSpecialFreeSpace,
            window.mnuFileExit,
            window.mnuViewToolbar,
            window.mnuToolsExplorer,
            window.mnuToolsOptions,
            window.mnuHelpContents,
            window.mnuHelpAbout,
            window.tbButtons[mainwindow::ButtonDragAndShred],
            window.tbButtons[mainwindow::ButtonAddFiles],
            window.tbButtons[mainwindow::ButtonAddFolder],
            window.tbButtons[mainwindow::ButtonOptions]};
}

// "all on", "all off", or a list of which are on.
QString States(const std::vector<QAction*>& commands)
{
    int on = 0;
    for (QAction* command : commands)
        on += command->isEnabled() ? 1 : 0;
    if (on == static_cast<int>(commands.size()))
        return QStringLiteral("all on");
    if (on == 0)
        return QStringLiteral("all off");
    QString which;
    for (QAction* command : commands)
        which += command->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
    return which;
}

bool CancelEnabled(const frmMain& window)
{
    return window.mnuFileCancel->isEnabled() && window.tbButtons[mainwindow::ButtonCancel]->isEnabled();
}

bool CancelDisabled(const frmMain& window)
{
    return !window.mnuFileCancel->isEnabled() && !window.tbButtons[mainwindow::ButtonCancel]->isEnabled();
}

QRect TwipsRect(int left, int top, int width, int height)
{
    return {QPoint(platform::TwipsToPixels(left), platform::TwipsToPixels(top)), platform::TwipsToSize(width, height)};
}

std::string ReadValue(const std::string& key, const std::string& name)
{
    app::RegValue value;
    return app::QueryValue(app::HKEY_LOCAL_MACHINE, key, name, value) ? app::RegValueText(value) : std::string("-");
}

} // namespace

class MainWindowTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<testsupport::IsolatedEnvironment> mEnv;
    std::unique_ptr<frmMain> mWindow;
    int mYields = 0;
    std::function<void(int)> mOnYield;

    frmMain& Window() { return *mWindow; }

    // Rows for files that do not exist: a run reaches each, shreds nothing and leaves "NOT FOUND".
    void AddMissingRows(int count, const QString& status = QString())
    {
        for (int i = 0; i < count; ++i)
            Window().AddRow(mEnv->root() + "/missing/" + std::to_string(10000 + i), status, QString(), QString(), "");
    }

    void AddFileRow(const std::string& path) { Window().AddRow(path, QString(), QString(), QString(), ""); }
    void AddFolderRow(const std::string& path) { Window().AddRow(path, QString(), mainwindow::kFolderSize, {}, ""); }

    // Drive D on a small tmpfs of its own, listed with its free-space row and the row of its file "file.txt".
    testsupport::MountedFs ListFreeSpaceAndAFileOnIt()
    {
        testsupport::MountedFs drive = testsupport::MountedFs::Tmpfs(4 << 20);
        if (!drive.ok())
            return drive;
        ::setenv("TARNWICK_DRIVES", ("D=" + drive.path()).c_str(), 1);
        app::FreeBuffer = "1000000";
        testsupport::WriteFile(drive / "file.txt", "on the drive");
        Window().AddRow("*** FREE DISK SPACE ON DRIVE D ***", QString(), QStringLiteral("1"), QString(), "2d");
        AddFileRow(drive / "file.txt");
        Window().SetObjectCount(2);
        return drive;
    }

private slots:
    void init()
    {
        mEnv = std::make_unique<testsupport::IsolatedEnvironment>();
        engine::TemplateFields fields;
        QVERIFY(engine::ParseTemplate(kOnePassRecord, fields));
        QCOMPARE(fields.passCount, int16_t{1});
        QVERIFY(mainwindowtest::PrepareSettings(1));
        app::UpdateScreen = 25;
        mYields = 0;
        platform::SetYieldHook([this] {
            ++mYields;
            if (mOnYield)
                mOnYield(mYields);
        });
        mWindow = mainwindowtest::LoadedWindow(false);
    }

    void cleanup()
    {
        mWindow.reset();
        platform::SetYieldHook({});
        mOnYield = {};
        mainwindow::CommandLineArguments.clear();
        mEnv.reset();
    }

    // The menu and the toolbar open the options; the template chosen there shows in the status bar at once.
    void optionsChangeTheTemplatePanelWhenTheyClose()
    {
        for (QAction* command : {Window().mnuToolsOptions, Window().tbButtons[mainwindow::ButtonOptions]}) {
            const QString before = Window().sbPanels[2]->text();
            int16_t chosen = 0;
            testsupport::OnNextModal<options::frmOptions>(nullptr, [&](options::frmOptions* dialog) {
                QComboBox* list = dialog->pagShredLevel->cboTemplate;
                list->setCurrentIndex((list->currentIndex() + 1) % list->count());
                chosen = static_cast<int16_t>(list->currentIndex() + 1);
                QTest::mouseClick(dialog->cmdOK, Qt::LeftButton);
            });
            mainwindowtest::Trigger(command);
            QVERIFY(chosen > 0);
            QCOMPARE(ReadValue(app::kProductKey, "SelectedTemplate"), std::to_string(chosen));
            QCOMPARE(Window().sbPanels[2]->text(), QStringLiteral(" Shredding Template: ") +
                                                       QString::fromStdString(app::GetSelectedTemplateName(chosen)));
            QVERIFY(Window().sbPanels[2]->text() != before);
        }
    }

    void loadingSetsTheIdleState()
    {
        QCOMPARE(States(ListCommands(Window())), QStringLiteral("all off"));
        QVERIFY(CancelDisabled(Window()));
        QCOMPARE(States(OtherCommands(Window())), QStringLiteral("all on"));
        QCOMPARE(Window().sbPanels[1]->text(), QStringLiteral("Objects To Be Shredded: 0"));
        QCOMPARE(Window().sbPanels[2]->text(), QStringLiteral(" Shredding Template: One Pass"));
        QCOMPARE(Window().ProgressBar1->value(), 0);
        QVERIFY(Window().windowTitle().startsWith(QStringLiteral("Tarnwick ")));
        QVERIFY(!Window().tbToolBar->isHidden());
        QVERIFY(Window().mnuViewToolbar->isChecked());
    }

    // Adding refreshes only the count; SetObjectCount and ClearList set exactly the eight commands.
    void listCommandsFollowCountClearAndRemove()
    {
        AddMissingRows(2);
        QCOMPARE(Window().sbPanels[1]->text(), QStringLiteral("Objects To Be Shredded: 2"));
        QCOMPARE(States(ListCommands(Window())), QStringLiteral("all off"));

        Window().SetObjectCount(2);
        QCOMPARE(States(ListCommands(Window())), QStringLiteral("all on"));
        QVERIFY(CancelDisabled(Window()));

        Window().mnuFileAddFiles->setEnabled(false); // a state of its own that the list commands leave alone
        Window().ClearList();
        QCOMPARE(Window().RowCount(), 0);
        QCOMPARE(Window().sbPanels[1]->text(), QStringLiteral("Objects To Be Shredded: 0"));
        QCOMPARE(States(ListCommands(Window())), QStringLiteral("all off"));
        QVERIFY(!Window().mnuFileAddFiles->isEnabled());
        Window().mnuFileAddFiles->setEnabled(true);
        QCOMPARE(States(OtherCommands(Window())), QStringLiteral("all on"));

        // Clearing an empty list changes nothing.
        Window().tbButtons[mainwindow::ButtonClearList]->setEnabled(true);
        Window().ClearList();
        QCOMPARE(States(ListCommands(Window())), QStringLiteral("all off"));

        // Removing every row switches them off.
        AddMissingRows(3);
        Window().SetObjectCount(3);
        Window().lvwShred->selectAll();
        mainwindowtest::Trigger(Window().mnuEditRemove);
        QCOMPARE(Window().RowCount(), 0);
        QCOMPARE(States(ListCommands(Window())), QStringLiteral("all off"));
        QVERIFY(MessageBoxHistory().empty());
    }

    void removingSelectedRowsKeepsRecycleBinRows()
    {
        const std::vector<std::pair<std::string, std::string>> rows = {
            {"/t/a", ""}, {"/t/b", "1"}, {"/t/c", ""}, {"/t/d", ""}, {"/t/e", "1"}, {"/t/f", ""}, {"/t/g", ""}};
        for (const auto& [text, kind] : rows)
            Window().AddRow(text, QString(), QStringLiteral("1"), QString(), kind);
        Window().SetObjectCount(Window().RowCount());

        // Nothing selected: nothing happens.
        Window().RemoveSelectedRows();
        QCOMPARE(Window().RowCount(), 7);
        QVERIFY(MessageBoxHistory().empty());

        // Three file rows and two Recycle Bin rows, the selection broken by unselected rows.
        QItemSelectionModel* selection = Window().lvwShred->selectionModel();
        for (const char* text : {"/t/a", "/t/b", "/t/d", "/t/e", "/t/g"}) {
            const int row = static_cast<int>(Texts(Window()).indexOf(QString::fromLatin1(text)));
            selection->select(Window().mShredList->index(row, 0),
                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
        mainwindowtest::Trigger(Window().mnuPopupRemove);
        QCOMPARE(Texts(Window()), (QStringList{QStringLiteral("/t/f"), QStringLiteral("/t/e"), QStringLiteral("/t/c"),
                                               QStringLiteral("/t/b")}));
        QCOMPARE(Window().sbPanels[1]->text(), QStringLiteral("Objects To Be Shredded: 4"));
        QCOMPARE(MessageBoxHistory().size(), size_t{1});
        QCOMPARE(MessageBoxHistory()[0].text, std::string("No Recycle Bin files were removed from the Tarnwick list.  "
                                                          "Shredding Recycle Bin Files is an All-Or-Nothing Event."));
        QCOMPARE(MessageBoxHistory()[0].caption, std::string("Tarnwick"));
        QCOMPARE(MessageBoxHistory()[0].style, platform::MB_OK | platform::MB_ICONEXCLAMATION);
        QCOMPARE(States(ListCommands(Window())), QStringLiteral("all on"));
    }

    // Removing yields after every row: meanwhile the list and adding commands are off and no run starts.
    void nothingStartsWhileRowsAreRemoved()
    {
        AddMissingRows(4);
        Window().SetObjectCount(4);
        QItemSelectionModel* selection = Window().lvwShred->selectionModel();
        for (int row : {0, 2})
            selection->select(Window().mShredList->index(row, 0),
                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
        QString listDuring, addingDuring;
        bool runStarted = false;
        mOnYield = [&](int) {
            listDuring = States(ListCommands(Window()));
            addingDuring = States({Window().mnuFileAddFiles, Window().mnuFileAddFolder, Window().mnuSpecialRecycleBin,
                                   Window().tbButtons[mainwindow::ButtonAddFiles]});
            runStarted = runStarted || Window().StartShredding();
        };
        mainwindowtest::Trigger(Window().mnuEditRemove);
        QVERIFY(mYields >= 2);
        QCOMPARE(listDuring, QStringLiteral("all off"));
        QCOMPARE(addingDuring, QStringLiteral("all off"));
        QVERIFY(!runStarted);
        QCOMPARE(Window().RowCount(), 2);
        QCOMPARE(Statuses(Window()), QStringList(2, QString()));
        QCOMPARE(States(ListCommands(Window())), QStringLiteral("all on"));
        QCOMPARE(States(OtherCommands(Window())), QStringLiteral("all on"));
    }

    // Descending byte order on every insertion: contents above their folder, non-ASCII names above ASCII ones,
    // free space below every path.
    void rowsStayInDescendingByteOrder()
    {
        Window().AddRow("*** FREE DISK SPACE ON DRIVE D ***", QString(), QStringLiteral("1,000"), QString(), "2d");
        AddFolderRow("/data");
        AddFileRow("/data/a.txt");
        AddFolderRow("/data/sub");
        AddFileRow("/data/sub/z");
        AddFileRow("/data-2");
        AddFileRow("/\xc3\xa9t\xc3\xa9");
        AddFileRow("/data/a.txt");
        AddFileRow("/z");
        const std::vector<std::string> expected = {"/\xc3\xa9t\xc3\xa9",
                                                   "/z",
                                                   "/data/sub/z",
                                                   "/data/sub",
                                                   "/data/a.txt",
                                                   "/data/a.txt",
                                                   "/data-2",
                                                   "/data",
                                                   "*** FREE DISK SPACE ON DRIVE D ***"};
        QCOMPARE(Window().RowCount(), static_cast<int>(expected.size()));
        for (int i = 0; i < Window().RowCount(); ++i)
            QCOMPARE(Window().Row(i).text, expected[static_cast<size_t>(i)]);
        QCOMPARE(Window().mShredList->data(Window().mShredList->index(0, 0), Qt::DisplayRole).toString(),
                 QStringLiteral("/\u00e9t\u00e9"));
    }

    void sizeAndTimeFormats()
    {
        QCOMPARE(mainwindow::SizeGrouped(0), QStringLiteral("0"));
        QCOMPARE(mainwindow::SizeGroupedBlankZero(0), QString());
        QCOMPARE(mainwindow::SizeGrouped(999), QStringLiteral("999"));
        QCOMPARE(mainwindow::SizeGroupedBlankZero(1234567), QStringLiteral("1,234,567"));
        QCOMPARE(mainwindow::SizePlain(1234567), QStringLiteral("1234567"));
        QCOMPARE(mainwindow::BytesGrouped(5000000000000ULL), QStringLiteral("5,000,000,000,000"));

        const char* oldTz = std::getenv("TZ");
        const std::string savedTz = oldTz != nullptr ? oldTz : "";
        ::setenv("TZ", "UTC", 1);
        ::tzset();
        const int64_t afternoon = 1614863109; // 2021-03-04 13:05:09 UTC
        const int64_t midnight = 1609459205;  // 2021-01-01 00:00:05 UTC
        QCOMPARE(mainwindow::ModifiedText(afternoon), QStringLiteral("03/04/2021 01:05:09 PM"));
        QCOMPARE(mainwindow::ModifiedText(midnight), QStringLiteral("01/01/2021 12:00:05 AM"));

        // Every other locale's own order of day, month and year and its own clock, all in digits, with the seconds.
        const std::pair<QLocale, QStringList> locales[] = {
            {QLocale(QLocale::English, QLocale::UnitedStates),
             {QStringLiteral("03/04/2021 01:05:09 PM"), QStringLiteral("01/01/2021 12:00:05 AM")}},
            {QLocale(QLocale::English, QLocale::UnitedKingdom),
             {QStringLiteral("04/03/2021 13:05:09"), QStringLiteral("01/01/2021 00:00:05")}},
            {QLocale(QLocale::German, QLocale::Germany),
             {QStringLiteral("04.03.2021 13:05:09"), QStringLiteral("01.01.2021 00:00:05")}},
            {QLocale(QLocale::Japanese, QLocale::Japan),
             {QStringLiteral("2021/03/04 13:05:09"), QStringLiteral("2021/01/01 00:00:05")}},
            {QLocale(QLocale::Korean, QLocale::SouthKorea),
             {QStringLiteral("2021. 03. 04. ") + QLocale(QLocale::Korean).pmText() + QStringLiteral(" 01:05:09"),
              QStringLiteral("2021. 01. 01. ") + QLocale(QLocale::Korean).amText() + QStringLiteral(" 12:00:05")}},
        };
        for (const auto& [locale, texts] : locales) {
            QLocale::setDefault(locale);
            QCOMPARE(QStringList({mainwindow::ModifiedText(afternoon), mainwindow::ModifiedText(midnight)}), texts);
        }
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        QCOMPARE(mainwindow::SizeGrouped(1234567), QStringLiteral("1.234.567"));
        QLocale::setDefault(QLocale::c());

        if (oldTz != nullptr)
            ::setenv("TZ", savedTz.c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }

    // Nothing the window shows is cut: a "Modified Last" cell holds the widest times of a year, morning and
    // evening, and the status bar holds its framed panels.
    void datesAndPanelsAreNotCut()
    {
        for (const QDateTime& time :
             {QDateTime(QDate(2028, 12, 28), QTime(22, 58, 58)), QDateTime(QDate(2008, 8, 8), QTime(8, 8, 8))})
            Window().AddRow("/t/" + std::to_string(time.toSecsSinceEpoch()), QString(), QString(),
                            mainwindow::ModifiedText(time.toSecsSinceEpoch()), "");
        Window().show();
        QVERIFY(QTest::qWaitForWindowExposed(&Window()));
        const auto* view = static_cast<const QAbstractItemView*>(Window().lvwShred);
        QVERIFY(Window().lvwShred->columnWidth(mainwindow::ColumnModified) >=
                view->sizeHintForColumn(mainwindow::ColumnModified));
        QVERIFY(Window().lvwShred->columnWidth(mainwindow::ColumnModified) >=
                platform::TwipsToPixels(mainwindow::kColumnWidthTwips[mainwindow::ColumnModified]));
        for (QLabel* panel : {Window().sbPanels[1], Window().sbPanels[2]}) {
            QVERIFY(panel->height() >= panel->sizeHint().height());
            QVERIFY(Window().statusBar()->rect().contains(panel->geometry()));
            QVERIFY(Window().rect().contains(QRect(panel->mapTo(&Window(), QPoint(0, 0)), panel->size())));
        }
    }

    void hidingTheToolbarMovesTheListAndIsStored()
    {
        QCOMPARE(Window().lvwShred->geometry(), TwipsRect(60, 930, 9465, 4340));
        mainwindowtest::Trigger(Window().mnuViewToolbar);
        QVERIFY(Window().tbToolBar->isHidden());
        QVERIFY(!Window().mnuViewToolbar->isChecked());
        QCOMPARE(Window().lvwShred->geometry(), TwipsRect(60, 135, 9465, 5130));
        QCOMPARE(ReadValue(app::kProductKey, "Toolbar"), std::string("0"));

        // The next start shows no toolbar.
        QVERIFY(app::LoadGlobalsFromRegistry());
        frmMain next;
        next.Form_Load();
        QVERIFY(next.tbToolBar->isHidden());
        QCOMPARE(next.lvwShred->geometry(), TwipsRect(60, 135, 9465, 5130));

        mainwindowtest::Trigger(Window().mnuViewToolbar);
        QVERIFY(!Window().tbToolBar->isHidden());
        QCOMPARE(ReadValue(app::kProductKey, "Toolbar"), std::string("1"));
        QCOMPARE(Window().lvwShred->geometry(), TwipsRect(60, 930, 9465, 4340));
    }

    // The design's size is the smallest; what the window gains goes to the list (and to the path column), the
    // progress frame and the logo keep to the bottom; the size and time columns never narrow below their text.
    void theWindowGrowsFromItsDesignSize()
    {
        Window().show();
        QVERIFY(QTest::qWaitForWindowExposed(&Window()));
        const QSize design = Window().size();
        const int pathWidth = Window().lvwShred->columnWidth(mainwindow::ColumnObject);
        const QRect logo = Window().picLogo->geometry();
        Window().resize(design.width() - 100, design.height() - 100);
        QTRY_COMPARE(Window().size(), design);

        Window().resize(design + QSize(300, 200));
        QTRY_COMPARE(Window().lvwShred->geometry(), TwipsRect(60, 930, 9465, 4340).adjusted(0, 0, 300, 200));
        QCOMPARE(Window().fraProgress->geometry(),
                 TwipsRect(75, 5295, 6630, 450).translated(0, 200).adjusted(0, 0, 300, 0));
        QCOMPARE(Window().picLogo->geometry(), logo.translated(300, 200));
        QCOMPARE(Window().lvwShred->columnWidth(mainwindow::ColumnObject), pathWidth + 300);
        QCOMPARE(Window().lvwShred->textElideMode(), Qt::ElideMiddle);

        const auto* view = static_cast<const QAbstractItemView*>(Window().lvwShred);
        Window().AddRow("/t/big", QString(), mainwindow::SizeGrouped(999999999999999), QString(), "");
        for (const int column : {mainwindow::ColumnSize, mainwindow::ColumnModified}) {
            Window().lvwShred->horizontalHeader()->resizeSection(column, 5);
            QVERIFY(Window().lvwShred->columnWidth(column) >= view->sizeHintForColumn(column));
        }
    }

    // Closing stores the window's size and the widths of the columns; the next start takes them back.
    void sizeAndColumnsAreKeptForTheNextStart()
    {
        Window().show();
        QVERIFY(QTest::qWaitForWindowExposed(&Window()));
        const QSize wanted = Window().size() + QSize(120, 80);
        Window().resize(wanted);
        QTRY_COMPARE(Window().size(), wanted);
        Window().lvwShred->setColumnWidth(mainwindow::ColumnStatus, 211);
        QVERIFY(Window().close());
        QVERIFY(ReadValue(app::kProductKey, "WindowSize") != "-");
        QVERIFY(ReadValue(app::kProductKey, "ColumnWidths") != "-");

        frmMain next;
        next.Form_Load();
        // Twips hold a pixel to within one at any resolution.
        QVERIFY(std::abs(next.width() - wanted.width()) <= 1 && std::abs(next.height() - wanted.height()) <= 1);
        QVERIFY(std::abs(next.lvwShred->columnWidth(mainwindow::ColumnStatus) - 211) <= 1);

        // A stored text that is not a size leaves the design's.
        app::SetKeyValue(app::HKEY_LOCAL_MACHINE, app::kProductKey, "WindowSize", std::string("big,x"), app::REG_SZ);
        frmMain third;
        third.Form_Load();
        QCOMPARE(third.lvwShred->geometry(), TwipsRect(60, 930, 9465, 4340));
    }

    void toolbarHasItsTenPositions()
    {
        const QStringList captions = {QStringLiteral("Drag-n-Shred"),
                                      QStringLiteral("Add File(s)"),
                                      QStringLiteral("Add Folder"),
                                      QString(),
                                      QStringLiteral("Options"),
                                      QString(),
                                      QStringLiteral("Clear List"),
                                      QStringLiteral("Shred List"),
                                      QString(),
                                      QStringLiteral("Cancel")};
        const QList<QAction*> actions = Window().tbToolBar->actions();
        QCOMPARE(actions.size(), qsizetype{10});
        for (int position = 1; position <= 10; ++position) {
            QAction* action = actions[position - 1];
            QCOMPARE(action, Window().tbButtons[static_cast<size_t>(position)]);
            QCOMPARE(action->isSeparator(), captions[position - 1].isEmpty());
            if (!action->isSeparator()) {
                QCOMPARE(action->text(), captions[position - 1]);
                QVERIFY(!action->toolTip().isEmpty());
                QVERIFY(!action->icon().isNull());
            }
        }
    }

    void contextMenuOpensOnRightButtonRelease()
    {
        Window().show();
        QVERIFY(QTest::qWaitForWindowExposed(&Window()));
        QWidget* viewport = Window().lvwShred->viewport();
        QTest::mouseRelease(viewport, Qt::RightButton, Qt::NoModifier, QPoint(20, 20));
        QTRY_VERIFY(Window().mnuPopup->isVisible());
        QVERIFY(!Window().mnuPopupRemove->isEnabled());
        QVERIFY(!Window().mnuPopupClear->isEnabled());
        QVERIFY(!Window().mnuPopupShred->isEnabled());
        Window().mnuPopup->hide();
    }

    void f1OpensTheHelpFromTheList()
    {
        Window().show();
        QVERIFY(QTest::qWaitForWindowActive(&Window()));
        Window().lvwShred->setFocus();
        QTest::keyClick(Window().lvwShred, Qt::Key_F1);
        // No help pages lie beside the test program: the help says so.
        QCOMPARE(BoxTexts(), QStringList{QStringLiteral("Help Topic Not Found!")});
    }

    void explorerNotFound()
    {
        // No session bus (the tests have none) and no xdg-open on the path.
        TempDir emptyBin;
        const std::string oldPath = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
        ::setenv("PATH", emptyBin.path().c_str(), 1);
        mainwindowtest::Trigger(Window().mnuToolsExplorer);
        ::setenv("PATH", oldPath.c_str(), 1);
        QCOMPARE(MessageBoxHistory().size(), size_t{1});
        QCOMPARE(MessageBoxHistory()[0].text, std::string("Explorer Not Found."));
        QCOMPARE(MessageBoxHistory()[0].caption, std::string("Warning"));
        QCOMPARE(MessageBoxHistory()[0].style, platform::MB_OK | platform::MB_ICONSTOP);
    }

    // xdg-open is there but no program for folders is set up: the user hears it, and xdg-open is not started to fail
    // unseen.
    void explorerNotFoundWithoutAProgramForFolders()
    {
        TempDir bin;
        const std::string log = bin / "args";
        testsupport::WriteFile(bin / "xdg-open", "#!/bin/sh\necho started > '" + log + "'\n");
        testsupport::WriteFile(bin / "xdg-mime", "#!/bin/sh\n[ \"$*\" = 'query default inode/directory' ]\n");
        QCOMPARE(testsupport::System("chmod +x '" + bin / "xdg-open" + "' '" + bin / "xdg-mime" + "'"), 0);
        const std::string oldPath = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
        ::setenv("PATH", bin.path().c_str(), 1);
        mainwindowtest::Trigger(Window().mnuToolsExplorer);
        ::setenv("PATH", oldPath.c_str(), 1);
        QCOMPARE(BoxTexts(), QStringList{QStringLiteral("Explorer Not Found.")});
        QVERIFY(!testsupport::Exists(log));
    }

    void explorerThroughXdgOpen()
    {
        // A stand-in xdg-open that writes down its arguments, one per line.
        TempDir bin;
        const std::string log = bin / "args";
        testsupport::WriteFile(bin / "xdg-open",
                               "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + log + "'\n");
        QCOMPARE(testsupport::System("chmod +x '" + bin / "xdg-open" + "'"), 0);
        const std::string home = std::getenv("HOME");
        const std::string oldPath = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
        ::setenv("PATH", bin.path().c_str(), 1);
        mainwindowtest::Trigger(Window().mnuToolsExplorer);
        ::setenv("PATH", oldPath.c_str(), 1);
        QVERIFY(MessageBoxHistory().empty());
        QTRY_COMPARE_WITH_TIMEOUT(testsupport::ReadFile(log), home + "\n", 30000);
    }

    // The rows the run leaves keep their status words in the list, the shredded ones leave it, and the summary says
    // how many are left.
    void runLeavesTheFailedRowsWithTheirWords()
    {
        TempDir dir;
        const std::string plain = dir / "plain.txt";
        const std::string missing = dir / "missing.txt";
        const std::string kept = dir / "kept";
        const std::string pipe = kept + "/pipe"; // never overwritten
        QCOMPARE(testsupport::System("mkdir '" + kept + "' && mkfifo '" + pipe + "'"), 0);
        testsupport::WriteFile(plain, "secret contents");
        AddFileRow(plain);
        AddFileRow(missing);
        AddFileRow(pipe);
        AddFolderRow(kept);
        Window().SetObjectCount(Window().RowCount());

        QVERIFY(Window().StartShredding());

        QCOMPARE(Texts(Window()), (QStringList{QString::fromStdString(missing), QString::fromStdString(pipe),
                                               QString::fromStdString(kept)}));
        QCOMPARE(Statuses(Window()),
                 (QStringList{QStringLiteral("NOT FOUND"), QStringLiteral("ERROR!"), QStringLiteral("NOT EMPTY!")}));
        QVERIFY(!Exists(plain));
        // Each row left says why, and so does the summary.
        const QString missingWhy = QStringLiteral("it no longer exists");
        const QString pipeWhy = QStringLiteral("it is not a regular file, and only regular files are overwritten");
        const QString keptWhy = QStringLiteral("the folder still holds files or folders");
        QCOMPARE(BoxTexts(),
                 QStringList{QStringLiteral("Warning!  3 object(s) could not be shredded.  Please review the list.\r\n"
                                            "\r\n") +
                             QString::fromStdString(missing) + QStringLiteral(": ") + missingWhy +
                             QStringLiteral("\r\n") + QString::fromStdString(pipe) + QStringLiteral(": ") + pipeWhy +
                             QStringLiteral("\r\n") + QString::fromStdString(kept) + QStringLiteral(": ") + keptWhy});
        QCOMPARE(MessageBoxHistory()[0].style, platform::MB_OK | platform::MB_ICONEXCLAMATION);
        const mainwindow::ShredListModel& model = *Window().mShredList;
        QCOMPARE(model.data(model.index(0, mainwindow::ColumnStatus), Qt::ToolTipRole).toString(),
                 QStringLiteral("NOT FOUND: ") + missingWhy);
        QCOMPARE(model.data(model.index(1, mainwindow::ColumnObject), Qt::ToolTipRole).toString(),
                 QString::fromStdString(pipe) + QStringLiteral("\nERROR!: ") + pipeWhy);
        QCOMPARE(model.data(model.index(2, mainwindow::ColumnSize), Qt::ToolTipRole).toString(),
                 QStringLiteral("[DIR]\nNOT EMPTY!: ") + keptWhy);
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(Window().lvwShred);
        QVERIFY(list != nullptr && list->tableInterface() != nullptr);
        QCOMPARE(list->tableInterface()->cellAt(1, 0)->text(QAccessible::Description),
                 QStringLiteral("Status: ERROR! (") + pipeWhy + QStringLiteral("), Size: "));
        // A row worked on again no longer tells the old reason.
        Window().mShredList->SetStatus(1, mainwindow::kStatusShredding);
        QCOMPARE(model.data(model.index(1, mainwindow::ColumnStatus), Qt::ToolTipRole).toString(),
                 mainwindow::kStatusShredding);
        QCOMPARE(Window().sbPanels[1]->text(), QStringLiteral("Objects To Be Shredded: 3"));
        QCOMPARE(States(ListCommands(Window())), QStringLiteral("all on"));
        QCOMPARE(States(OtherCommands(Window())), QStringLiteral("all on"));
        QVERIFY(CancelDisabled(Window()));
        QCOMPARE(Window().ProgressBar1->value(), 0);

        // The next run writes over the old words only as it reaches each row.
        platform::MessageBoxClearHistory();
        QStringList seen;
        mOnYield = [&](int yield) {
            if (yield == 1)
                seen = Statuses(Window());
        };
        app::UpdateScreen = 1;
        QVERIFY(Window().StartShredding());
        QCOMPARE(seen.size(), qsizetype{3});
        QCOMPARE(seen[0], QStringLiteral("SHREDDING..."));
        QCOMPARE(seen[2], QStringLiteral("NOT EMPTY!"));
    }

    // While the run goes on: the eight commands and the adding commands off, Cancel on, no rows taken.
    void stateDuringARun()
    {
        AddMissingRows(3);
        Window().SetObjectCount(3);
        QString listDuring, addingDuring;
        bool cancelDuring = false;
        int addedDuring = 0;
        bool secondRun = true;
        mOnYield = [&](int) {
            listDuring = States(ListCommands(Window()));
            addingDuring = States({Window().mnuFileAddFiles, Window().mnuFileAddFolder, Window().mnuFileAddExplorer,
                                   Window().mnuSpecialRecycleBin, Window().mnuSpecialFreeSpace});
            cancelDuring = CancelEnabled(Window());
            addedDuring = Window().AddRow("/late", QString(), QString(), QString(), "");
            secondRun = Window().StartShredding();
        };
        app::UpdateScreen = 1;
        QVERIFY(Window().StartShredding());
        QCOMPARE(listDuring, QStringLiteral("all off"));
        QCOMPARE(addingDuring, QStringLiteral("all off"));
        QVERIFY(cancelDuring);
        QCOMPARE(addedDuring, -1);
        QVERIFY(!secondRun);
        QCOMPARE(Window().RowCount(), 3);
        QCOMPARE(States(OtherCommands(Window())), QStringLiteral("all on"));
    }

    void notConfirmedLeavesEverything_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("No") << platform::IDNO;
        QTest::newRow("Cancel") << platform::IDCANCEL;
    }

    void notConfirmedLeavesEverything()
    {
        QFETCH(int, answer);
        TempDir dir;
        testsupport::WriteFile(dir / "keep.txt", "x");
        AddFileRow(dir / "keep.txt");
        Window().AddRow(dir / "gone.txt", QStringLiteral("ERROR!"), QString(), QString(), "");
        Window().SetObjectCount(2);
        app::ShowDeletePrompt = 1;
        platform::MessageBoxSetNextAnswer(answer);
        QVERIFY(!Window().StartShredding());
        QCOMPARE(MessageBoxHistory().size(), size_t{1});
        QCOMPARE(MessageBoxHistory()[0].text, std::string("Are you sure you want to delete these?"));
        QCOMPARE(MessageBoxHistory()[0].style,
                 platform::MB_YESNOCANCEL | platform::MB_ICONQUESTION | platform::MB_DEFBUTTON2);
        QVERIFY(Exists(dir / "keep.txt"));
        QCOMPARE(Window().RowCount(), 2);
        QCOMPARE(Statuses(Window()), (QStringList{QString(), QStringLiteral("ERROR!")}));
        QCOMPARE(States(ListCommands(Window())), QStringLiteral("all on"));
        QCOMPARE(mYields, 0);
    }

    void noDefaultTemplate()
    {
        app::SelectedTemplate = 77;
        QVERIFY(!Window().StartShredding()); // even with an empty list
        TempDir dir;
        testsupport::WriteFile(dir / "keep.txt", "x");
        AddFileRow(dir / "keep.txt");
        QVERIFY(!Window().StartShredding());
        const QString warning =
            QStringLiteral("No Default Template Was Found.  Set Default Template From The Tools|Options menu.");
        QCOMPARE(BoxTexts(), (QStringList{warning, warning}));
        QCOMPARE(MessageBoxHistory()[0].style, platform::MB_OK | platform::MB_ICONEXCLAMATION);
        QVERIFY(Exists(dir / "keep.txt"));
        QCOMPARE(Window().RowCount(), 1);
    }

    // A default template whose record is torn or garbled would shred as a template of no passes, a plain delete.
    // The run is refused before any row is touched: a box names the template, and the files, the free space and
    // the rows stay as they were.
    void damagedTemplateShredsNothing_data()
    {
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<QString>("named");
        std::string bytes(80, ' ');
        std::mt19937 random(5);
        for (char& c : bytes)
            c = static_cast<char>(1 + random() % 255);
        bytes[0] = 'x';
        const std::string basic = engine::BuiltInTemplates()[0].record;
        QTest::newRow("cut after its description")
            << QByteArray("011Basic Shred003abc") << QStringLiteral("\"Basic Shred\"");
        QTest::newRow("cut before its version")
            << QByteArray::fromStdString(basic.substr(0, basic.size() - 3)) << QStringLiteral("\"Basic Shred\"");
        QTest::newRow("garbage") << QByteArray("garbage") << QStringLiteral("number 9");
        QTest::newRow("random bytes") << QByteArray::fromStdString(bytes) << QStringLiteral("number 9");
    }

    void damagedTemplateShredsNothing()
    {
        QFETCH(QByteArray, record);
        QFETCH(QString, named);
        app::SetKeyValue(app::HKEY_LOCAL_MACHINE, app::kUserTemplatesKey, "9", record.toStdString(), app::REG_SZ);
        testsupport::MountedFs drive = ListFreeSpaceAndAFileOnIt();
        if (!drive.ok())
            QSKIP(drive.reason().c_str());
        Window().AddRow(drive / "failed.txt", QStringLiteral("ERROR!"), QString(), QString(), "");
        testsupport::WriteFile(drive / "failed.txt", "failed before");
        Window().SetObjectCount(3);
        const QStringList rows = Texts(Window());
        const QStringList statuses = Statuses(Window());

        QVERIFY(!Window().StartShredding());
        QCOMPARE(BoxTexts(),
                 QStringList{QStringLiteral("The default template ") + named +
                             QStringLiteral(" is damaged: its record in the settings is not a template record.  "
                                            "Nothing was shredded.  Set another default template from the "
                                            "Tools|Options menu.")});
        QCOMPARE(MessageBoxHistory()[0].style, platform::MB_OK | platform::MB_ICONSTOP);
        QCOMPARE(testsupport::ReadFile(drive / "file.txt"), std::string("on the drive"));
        QCOMPARE(testsupport::ReadFile(drive / "failed.txt"), std::string("failed before"));
        QVERIFY(!Exists(drive / "SSTEMP"));
        QCOMPARE(Texts(Window()), rows);
        QCOMPARE(Statuses(Window()), statuses);
        QCOMPARE(mYields, 0);
        QCOMPARE(States(ListCommands(Window())), QStringLiteral("all on"));
        QVERIFY(CancelDisabled(Window()));
    }

    void emptyListRunsWithoutSummary()
    {
        QVERIFY(Window().StartShredding());
        QVERIFY(MessageBoxHistory().empty());
        QVERIFY(CancelDisabled(Window()));
        QCOMPARE(Window().ProgressBar1->value(), 0);
    }

    // Cancel pressed while the third of ten rows is being worked on: that row is finished, the fourth is not begun.
    void cancelDuringTheThirdRow()
    {
        TempDir dir;
        for (int i = 0; i < 10; ++i) {
            const std::string path = dir / ("f" + std::to_string(i));
            testsupport::WriteFile(path, "data");
            Window().AddRow(path, QStringLiteral("NOT FOUND"), QString(), QString(), "");
        }
        Window().SetObjectCount(10);
        app::UpdateScreen = 1;
        int progressAtCancel = 0;
        mOnYield = [&](int yield) {
            if (yield == 3) {
                progressAtCancel = Window().ProgressBar1->value();
                mainwindowtest::Trigger(Window().tbButtons[mainwindow::ButtonCancel]);
            }
        };
        // Each box shows over the window as the run left it.
        QStringList seenUnderBoxes;
        platform::SetMessageBoxHandler([&](const platform::MessageBoxRecord& box) {
            seenUnderBoxes << Window().sbPanels[1]->text() +
                                  (CancelDisabled(Window()) ? QStringLiteral(", off") : QStringLiteral(", on"));
            return platform::DefaultButtonOf(box.style);
        });
        QVERIFY(Window().StartShredding());
        QCOMPARE(seenUnderBoxes, QStringList{QStringLiteral("Objects To Be Shredded: 7, off")});
        QCOMPARE(progressAtCancel, 3);
        QCOMPARE(mYields, 3);
        QCOMPARE(Window().RowCount(), 7);
        for (int i = 0; i < 7; ++i)
            QCOMPARE(Window().Row(i).status, QStringLiteral("NOT FOUND"));
        QCOMPARE(MessageBoxHistory().size(), size_t{1});
        QCOMPARE(MessageBoxHistory()[0].text, std::string("Shredding Aborted."));
        QCOMPARE(MessageBoxHistory()[0].caption, std::string("Abort"));
        QCOMPARE(MessageBoxHistory()[0].style, platform::MB_OK | platform::MB_ICONINFORMATION);
        QVERIFY(!Window().AbortRequested);
        QVERIFY(CancelDisabled(Window()));
        QCOMPARE(States(ListCommands(Window())), QStringLiteral("all on"));
        QCOMPARE(Window().sbPanels[1]->text(), QStringLiteral("Objects To Be Shredded: 7"));
        QCOMPARE(Window().ProgressBar1->value(), 0);

        // A request left over from before is no reason to stop the next run.
        mOnYield = {};
        platform::MessageBoxClearHistory();
        Window().AbortRequested = true;
        seenUnderBoxes.clear();
        QVERIFY(Window().StartShredding());
        platform::SetMessageBoxHandler({});
        QCOMPARE(Window().RowCount(), 0);
        QCOMPARE(BoxTexts(), QStringList{QStringLiteral("All Objects Shredded Successfully.")});
        QCOMPARE(seenUnderBoxes, QStringList{QStringLiteral("Objects To Be Shredded: 0, off")});
    }

    // Without the summary and without a command line, failures show no message at all.
    void failuresShowNoMessageWithoutSummaryOrCommandLine()
    {
        AddMissingRows(3);
        app::ShowFinishedPrompt = 0;
        QVERIFY(Window().StartShredding());
        QCOMPARE(Window().RowCount(), 3);
        QVERIFY(MessageBoxHistory().empty());
        QCOMPARE(Window().sbPanels[1]->text(), QStringLiteral("Objects To Be Shredded: 3"));
    }

    // Shredded rows leave the list in stretches, not one by one: whatever the pattern of kept and shredded rows, and
    // however the yields of the run and of the engine fall, each status lands on its own row and the run ends with
    // exactly the failed rows, in their order. Every other yield waits long enough for the list to paint in the next.
    void shreddedRowsLeaveInStretches_data()
    {
        QTest::addColumn<int>("updateScreen");
        QTest::addColumn<QByteArray>("record");
        const QByteArray onePass = QByteArray::fromStdString(kOnePassRecord);
        QTest::newRow("a yield every row") << 1 << onePass;
        QTest::newRow("a yield every third row") << 3 << onePass;
        QTest::newRow("no yield of the run") << 100 << onePass;
        QTest::newRow("the engine yields at the seventh pass")
            << 100 << QByteArray("005Seven000007????0000????0255????0000????00011.0");
    }

    void shreddedRowsLeaveInStretches()
    {
        QFETCH(int, updateScreen);
        QFETCH(QByteArray, record);
        app::SetKeyValue(app::HKEY_LOCAL_MACHINE, app::kUserTemplatesKey, "9", record.toStdString(), app::REG_SZ);
        TempDir dir;
        // Names in descending order are the run's order: a row is kept where its number's pattern says so.
        const auto kept = [](int i) { return i % 7 == 0 || i % 11 == 3 || (i > 20 && i < 24); };
        std::vector<std::string> shredded, missing;
        for (int i = 0; i < 40; ++i) {
            const std::string path = dir / ("f" + std::to_string(900 - i));
            if (kept(i)) {
                missing.push_back(path);
            } else {
                testsupport::WriteFile(path, "secret");
                shredded.push_back(path);
            }
            AddFileRow(path);
        }
        Window().SetObjectCount(Window().RowCount());
        QStringList wrong;
        mOnYield = [&](int yield) {
            for (int i = 0; i < Window().RowCount(); ++i) {
                const mainwindow::ShredRow& row = Window().Row(i);
                const bool isMissing = std::find(missing.begin(), missing.end(), row.text) != missing.end();
                if (!row.status.isEmpty() && row.status != QStringLiteral("SHREDDING...") &&
                    !(isMissing && row.status == QStringLiteral("NOT FOUND")))
                    wrong << QString::fromStdString(row.text) + QLatin1Char(' ') + row.status;
            }
            if (yield % 2 == 0)
                QTest::qWait(45);
        };
        // The summary shows over the list as it is then, painting again.
        bool paintsUnderTheBox = false;
        int rowsUnderTheBox = -1;
        platform::SetMessageBoxHandler([&](const platform::MessageBoxRecord& box) {
            paintsUnderTheBox = Window().lvwShred->updatesEnabled();
            rowsUnderTheBox = Window().RowCount();
            return platform::DefaultButtonOf(box.style);
        });
        app::UpdateScreen = static_cast<int16_t>(updateScreen);
        const bool ran = Window().StartShredding();
        platform::SetMessageBoxHandler({});
        QVERIFY(ran);

        QCOMPARE(wrong, QStringList());
        QVERIFY(paintsUnderTheBox);
        QCOMPARE(rowsUnderTheBox, static_cast<int>(missing.size()));
        QStringList expected;
        for (const std::string& path : missing)
            expected << QString::fromStdString(path);
        QCOMPARE(Texts(Window()), expected);
        QCOMPARE(Statuses(Window()), QStringList(expected.size(), QStringLiteral("NOT FOUND")));
        for (const std::string& path : shredded)
            QVERIFY2(!Exists(path), path.c_str());
        QCOMPARE(Window().sbPanels[1]->text(), QStringLiteral("Objects To Be Shredded: %1").arg(expected.size()));
        QVERIFY(Window().lvwShred->updatesEnabled());
        // The list takes rows at their places after the run as before it.
        AddFileRow(dir / "f999");
        AddFileRow(dir / "f0");
        QCOMPARE(Texts(Window()).front(), QString::fromStdString(dir / "f999"));
        QCOMPARE(Texts(Window()).back(), QString::fromStdString(dir / "f0"));
        QCOMPARE(Window().mShredList->rowCount(), expected.size() + 2);
    }

    void commandLineRunWarnsWithoutSummary()
    {
        mainwindow::CommandLineArguments = {"/somewhere"};
        app::ShowFinishedPrompt = 0;
        AddMissingRows(2);
        QVERIFY(Window().StartShredding());
        const QString missing = QString::fromStdString(mEnv->root() + "/missing/");
        QCOMPARE(BoxTexts(),
                 QStringList{QStringLiteral("Warning!  2 object(s) could not be shredded.  Please review the list.\r\n"
                                            "\r\n") +
                             missing + QStringLiteral("10001: it no longer exists\r\n") + missing +
                             QStringLiteral("10000: it no longer exists")});
    }

    // An error that ends a run leaves the window idle again, with the rows there are.
    void errorEndsTheRunInTheIdleState()
    {
        AddMissingRows(5);
        Window().SetObjectCount(5);
        app::UpdateScreen = 1;
        mOnYield = [&](int yield) {
            if (yield == 2)
                Window().mShredList->Clear(); // the rows vanish under the run
        };
        QVERIFY(!Window().StartShredding());
        QCOMPARE(MessageBoxHistory().size(), size_t{1});
        QCOMPARE(MessageBoxHistory()[0].caption, std::string("Program Error"));
        QVERIFY(MessageBoxHistory()[0].text.find("Module:  frmMain") != std::string::npos);
        QVERIFY(MessageBoxHistory()[0].text.find("Routine: StartShredding") != std::string::npos);
        QVERIFY(CancelDisabled(Window()));
        QCOMPARE(Window().ProgressBar1->value(), 0);
        QCOMPARE(States(ListCommands(Window())), QStringLiteral("all off"));
        QCOMPARE(States(OtherCommands(Window())), QStringLiteral("all on"));
        QCOMPARE(Window().sbPanels[1]->text(), QStringLiteral("Objects To Be Shredded: 0"));
        QVERIFY(!Window().IsShredding());
    }

    // A free-space row goes through the free-space shredder after the files of its drive.
    void freeSpaceRowIsShreddedLast()
    {
        testsupport::MountedFs drive = ListFreeSpaceAndAFileOnIt();
        if (!drive.ok())
            QSKIP(drive.reason().c_str());
        const std::string file = drive / "file.txt";
        QVERIFY(Window().StartShredding());
        QCOMPARE(Window().RowCount(), 0);
        QVERIFY(!Exists(file));
        QVERIFY(!Exists(drive / "SSTEMP"));
        QCOMPARE(BoxTexts(), QStringList{QStringLiteral("All Objects Shredded Successfully.")});
        QCOMPARE(States(ListCommands(Window())), QStringLiteral("all off"));
    }

    // Cancelled in its progress window, a free-space row stays with "CANCELLED", never "ERROR!", and the rows
    // above it are shredded as usual.
    void cancelledFreeSpaceRowSaysSo()
    {
        testsupport::MountedFs drive = ListFreeSpaceAndAFileOnIt();
        if (!drive.ok())
            QSKIP(drive.reason().c_str());
        const std::string file = drive / "file.txt";
        bool cancelled = false;
        mOnYield = [&](int) {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                auto* progress = qobject_cast<mainwindow::frmFreeShred*>(widget);
                if (progress != nullptr && progress->isVisible() && !cancelled) {
                    progress->cmdCancel->click();
                    cancelled = true;
                }
            }
        };
        QVERIFY(Window().StartShredding());
        QVERIFY(cancelled);
        QCOMPARE(Statuses(Window()), QStringList{QStringLiteral("CANCELLED")});
        QVERIFY(!Exists(file));
        QVERIFY(!Exists(drive / "SSTEMP"));
        QCOMPARE(BoxTexts(),
                 QStringList{QStringLiteral("Warning!  1 object(s) could not be shredded.  Please review the list.\r\n"
                                            "\r\n*** FREE DISK SPACE ON DRIVE D ***: the shredding of the free space "
                                            "was cancelled")});
    }
};

QTEST_MAIN(MainWindowTest)
#include "frmMainTest.moc"
