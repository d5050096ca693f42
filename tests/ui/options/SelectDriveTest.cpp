// The drive selection dialog driven as a user drives it, over a drive table of our own ($TARNWICK_DRIVES) whose
// drive types are set entry by entry: choosing from the drop-down, ticking lines with the space bar, OK, Cancel.
#include "app/Utility.h"
#include "platform/Drives.h"
#include "platform/MessageBox.h"
#include "platform/Win32.h"
#include "support/StandInBrowser.h"
#include "support/TestSupport.h"
#include "ui/options/frmSelectDrive.h"

#include <functional>
#include <memory>
#include <vector>

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

#include <sys/stat.h>

using options::frmSelectDrive;

namespace {

const std::string kSuffix = "  Are you sure you want to select this drive?";

struct Drive
{
    char letter;
    unsigned type;
    std::string label;
};

// A drive table of real folders under a temporary folder, each drive's type and label given, for the life of the
// object; every other location points into a fresh folder as well.
class DriveTable
{
public:
    explicit DriveTable(const std::vector<Drive>& drives) : mEnvironment(Describe(mFolders, drives)) {}

    const testsupport::IsolatedEnvironment& environment() const { return mEnvironment; }

private:
    static std::string Describe(const testsupport::TempDir& folders, const std::vector<Drive>& drives)
    {
        std::string text;
        for (const Drive& drive : drives) {
            const std::string root = folders / std::string(1, drive.letter);
            ::mkdir(root.c_str(), 0700);
            if (!text.empty())
                text += ';';
            text += std::string(1, drive.letter) + "=" + root + ",type=" + std::to_string(drive.type) +
                    ",label=" + drive.label;
        }
        return text;
    }

    testsupport::TempDir mFolders;
    testsupport::IsolatedEnvironment mEnvironment;
};

// C fixed, then D of the type under test, then E a CD-ROM.
std::unique_ptr<DriveTable> TableWithD(unsigned typeOfD)
{
    return std::make_unique<DriveTable>(std::vector<Drive>{
        {'C', platform::DRIVE_FIXED, "SYSTEM"}, {'D', typeOfD, "DATA"}, {'E', platform::DRIVE_CDROM, "DISC"}});
}

// Shows the dialog modally as its callers do and runs `steps` inside it. A dialog still open after the steps is
// closed, so a fault cannot hang the test; the result says whether the steps closed it.
bool RunDialog(frmSelectDrive& dialog, const std::function<void()>& steps)
{
    bool closedBySteps = false;
    QTimer::singleShot(0, &dialog, [&] {
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        steps();
        closedBySteps = !dialog.isVisible();
        if (!closedBySteps)
            dialog.done(-1);
    });
    dialog.exec();
    return closedBySteps;
}

// Ticks or unticks a line the way a user does from the keyboard.
void ToggleLine(frmSelectDrive& dialog, int row)
{
    dialog.lstDrives->setFocus();
    dialog.lstDrives->setCurrentRow(row);
    QTest::keyClick(dialog.lstDrives, Qt::Key_Space);
}

QString TickedLines(const frmSelectDrive& dialog)
{
    QString ticked;
    for (int row = 0; row < dialog.lstDrives->count(); ++row) {
        if (dialog.lstDrives->item(row)->checkState() == Qt::Checked)
            ticked += dialog.lstDrives->item(row)->text().front();
    }
    return ticked;
}

void ExpectQuestion(const platform::MessageBoxRecord& box, const QString& warning)
{
    QCOMPARE(QString::fromStdString(box.text), warning + QString::fromStdString(kSuffix));
    QCOMPARE(box.caption, std::string("Tarnwick"));
    QCOMPARE(box.style, platform::MB_ICONQUESTION | platform::MB_YESNO);
}

} // namespace

class SelectDriveTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { platform::MessageBoxClearHistory(); }

    void bothModesAsShown()
    {
        // Given out of order: the lists keep letter order.
        DriveTable table({{'E', platform::DRIVE_CDROM, "DISC"},
                          {'C', platform::DRIVE_FIXED, "SYSTEM"},
                          {'D', platform::DRIVE_REMOTE, "SHARE"}});
        const QStringList entries = {QStringLiteral("c: [SYSTEM]"), QStringLiteral("d: [SHARE]"),
                                     QStringLiteral("e: [DISC]")};

        frmSelectDrive one;
        RunDialog(one, [&] {
            QCOMPARE(one.windowTitle(), QStringLiteral("Tarnwick"));
            QVERIFY(!(one.windowFlags() & Qt::WindowCloseButtonHint));
            QCOMPARE(one.minimumSize(), one.maximumSize());
            QCOMPARE(one.lblSelect->text(), QStringLiteral("Select &Drive:"));
            QVERIFY(one.drvDrive->isVisible());
            QVERIFY(!one.lstDrives->isVisible());
            QStringList shown;
            for (int index = 0; index < one.drvDrive->count(); ++index)
                shown << one.drvDrive->itemText(index);
            QCOMPARE(shown, entries);
            QCOMPARE(one.drvDrive->currentIndex(), 0);
            QVERIFY(one.cmdOK->isDefault());
            QCOMPARE(one.cmdCancel->text(), QStringLiteral("&Cancel"));
            QCOMPARE(one.cmdHelp->text(), QStringLiteral("&Help"));
            QVERIFY(one.IsLoaded);
        });

        frmSelectDrive several;
        several.mbMultiSelect = true;
        RunDialog(several, [&] {
            QCOMPARE(several.lblSelect->text(), QStringLiteral("Select One Or More &Drives:"));
            QVERIFY(!several.drvDrive->isVisible());
            QVERIFY(several.lstDrives->isVisible());
            QStringList shown;
            for (int row = 0; row < several.lstDrives->count(); ++row) {
                shown << several.lstDrives->item(row)->text();
                QVERIFY(several.lstDrives->item(row)->flags() & Qt::ItemIsUserCheckable);
            }
            QCOMPARE(shown, entries);
            QCOMPARE(TickedLines(several), QString());
        });
        QVERIFY(platform::MessageBoxHistory().empty());
    }

    // The right-hand column: what ticking a drive of each type asks. No takes the tick back, Yes keeps it.
    void tickingWarnsByType_data()
    {
        QTest::addColumn<unsigned>("type");
        QTest::addColumn<QString>("warning");
        QTest::newRow("undetermined") << platform::DRIVE_UNKNOWN << QStringLiteral("Drive Type Undetermined.");
        QTest::newRow("no root folder") << platform::DRIVE_NO_ROOT_DIR << QStringLiteral("Drive Root Not Found.");
        QTest::newRow("removable") << platform::DRIVE_REMOVABLE << QString();
        QTest::newRow("fixed") << platform::DRIVE_FIXED << QString();
        QTest::newRow("network") << platform::DRIVE_REMOTE << QString();
        QTest::newRow("CD-ROM") << platform::DRIVE_CDROM
                                << QStringLiteral("Drive Type Appears To Be Read-Only CD-ROM.");
        QTest::newRow("RAM disk") << platform::DRIVE_RAMDISK << QStringLiteral("Drive Type Appears To Be A Ramdisk.");
    }
    void tickingWarnsByType()
    {
        QFETCH(unsigned, type);
        QFETCH(QString, warning);
        const auto table = TableWithD(type);
        frmSelectDrive dialog;
        dialog.mbMultiSelect = true;
        QVERIFY(RunDialog(dialog, [&] {
            if (warning.isEmpty()) {
                ToggleLine(dialog, 1);
                QVERIFY(platform::MessageBoxHistory().empty());
                QCOMPARE(TickedLines(dialog), QStringLiteral("d"));
            } else {
                platform::MessageBoxSetNextAnswer(platform::IDNO);
                ToggleLine(dialog, 1);
                QCOMPARE(platform::MessageBoxHistory().size(), size_t(1));
                ExpectQuestion(platform::MessageBoxHistory()[0], warning);
                QCOMPARE(TickedLines(dialog), QString());

                platform::MessageBoxSetNextAnswer(platform::IDYES);
                ToggleLine(dialog, 1);
                QCOMPARE(platform::MessageBoxHistory().size(), size_t(2));
                ExpectQuestion(platform::MessageBoxHistory()[1], warning);
                QCOMPARE(TickedLines(dialog), QStringLiteral("d"));
            }
            // Unticking never asks.
            platform::MessageBoxClearHistory();
            ToggleLine(dialog, 1);
            QCOMPARE(TickedLines(dialog), QString());
            ToggleLine(dialog, 0);
            QVERIFY(platform::MessageBoxHistory().empty());
            QTest::mouseClick(dialog.cmdOK, Qt::LeftButton);
        }));
        QCOMPARE(dialog.msDriveSelected, std::string("c"));
    }

    // The one-drive column: what OK asks for the drive chosen in the drop-down. No keeps the dialog open with
    // nothing chosen; Yes takes the drive.
    // One drive is chosen first: the one that holds the user's home, below the root filesystem's C; the first
    // drive when none holds it.
    void theHomesDriveComesFirst()
    {
        const auto table = TableWithD(platform::DRIVE_FIXED);
        std::string root;
        for (const platform::DriveInfo& drive : platform::GetDriveTable()) {
            if (drive.letter == 'D')
                root = drive.root;
        }
        QVERIFY(!root.empty());
        const QByteArray home = qgetenv("HOME");
        const auto restore = qScopeGuard([&] { qputenv("HOME", home); });
        for (const auto& [where, current] : {std::pair{root + "/ann/projects", QStringLiteral("d: [DATA]")},
                                             std::pair{root + "-not/ann", QString()}}) {
            QCOMPARE(testsupport::System("mkdir -p '" + where + "'"), 0);
            qputenv("HOME", QByteArray::fromStdString(where));
            frmSelectDrive dialog;
            QCOMPARE(dialog.drvDrive->currentText(), current.isEmpty() ? QStringLiteral("c: [SYSTEM]") : current);
        }
    }

    void choosingOneWarnsByType_data()
    {
        QTest::addColumn<unsigned>("type");
        QTest::addColumn<QString>("warning");
        QTest::newRow("undetermined") << platform::DRIVE_UNKNOWN << QStringLiteral("Drive Type Undetermined.");
        QTest::newRow("no root folder") << platform::DRIVE_NO_ROOT_DIR << QStringLiteral("Drive Root Not Found.");
        QTest::newRow("removable") << platform::DRIVE_REMOVABLE << QString();
        QTest::newRow("fixed") << platform::DRIVE_FIXED << QString();
        QTest::newRow("network") << platform::DRIVE_REMOTE << QString();
        QTest::newRow("CD-ROM") << platform::DRIVE_CDROM << QStringLiteral("Drive Type Appears To Be CD-ROM.");
        QTest::newRow("RAM disk") << platform::DRIVE_RAMDISK << QStringLiteral("Drive Type Appears To Be A Ramdisk.");
    }
    void choosingOneWarnsByType()
    {
        QFETCH(unsigned, type);
        QFETCH(QString, warning);
        const auto table = TableWithD(type);
        frmSelectDrive dialog;
        QVERIFY(RunDialog(dialog, [&] {
            dialog.drvDrive->setFocus();
            QTest::keyClick(dialog.drvDrive, Qt::Key_Down);
            QCOMPARE(dialog.drvDrive->currentText(), QStringLiteral("d: [DATA]"));
            if (!warning.isEmpty()) {
                platform::MessageBoxSetNextAnswer(platform::IDNO);
                QTest::mouseClick(dialog.cmdOK, Qt::LeftButton);
                QVERIFY(dialog.isVisible());
                QCOMPARE(dialog.msDriveSelected, std::string());
                QCOMPARE(platform::MessageBoxHistory().size(), size_t(1));
                ExpectQuestion(platform::MessageBoxHistory()[0], warning);
                platform::MessageBoxSetNextAnswer(platform::IDYES);
            }
            QTest::mouseClick(dialog.cmdOK, Qt::LeftButton);
        }));
        QCOMPARE(dialog.msDriveSelected, std::string("d: [DATA]"));
        QCOMPARE(platform::MessageBoxHistory().size(), size_t(warning.isEmpty() ? 0 : 2));
    }

    // The letters handed in tick their lines without a question, a CD-ROM among them; order and case do not
    // matter, and a letter without a drive ticks nothing.
    void lettersHandedInAreTickedWithoutAsking_data()
    {
        QTest::addColumn<QString>("letters");
        QTest::addColumn<QString>("ticked");
        QTest::newRow("ce") << QStringLiteral("ce") << QStringLiteral("ce");
        QTest::newRow("EC") << QStringLiteral("EC") << QStringLiteral("ce");
        QTest::newRow("letter of no drive") << QStringLiteral("xE") << QStringLiteral("e");
        QTest::newRow("nothing") << QString() << QString();
    }
    void lettersHandedInAreTickedWithoutAsking()
    {
        QFETCH(QString, letters);
        QFETCH(QString, ticked);
        const auto table = TableWithD(platform::DRIVE_RAMDISK);
        frmSelectDrive dialog;
        dialog.mbMultiSelect = true;
        dialog.msDriveSelected = letters.toStdString();
        QVERIFY(RunDialog(dialog, [&] {
            QCOMPARE(TickedLines(dialog), ticked);
            QTest::mouseClick(dialog.cmdOK, Qt::LeftButton);
        }));
        QVERIFY(platform::MessageBoxHistory().empty());
        QCOMPARE(QString::fromStdString(dialog.msDriveSelected), ticked);
    }

    void okWithNothingTickedGivesEmpty()
    {
        const auto table = TableWithD(platform::DRIVE_FIXED);
        frmSelectDrive dialog;
        dialog.mbMultiSelect = true;
        dialog.msDriveSelected = "C";
        QVERIFY(RunDialog(dialog, [&] {
            ToggleLine(dialog, 0);
            QCOMPARE(TickedLines(dialog), QString());
            QTest::mouseClick(dialog.cmdOK, Qt::LeftButton);
        }));
        QCOMPARE(dialog.msDriveSelected, std::string());
    }

    // Cancel, and Esc which stands for it, hand back what came in: the letters in the several-drives mode even after
    // ticks were changed, nothing in the one-drive mode even after another drive was chosen.
    void cancelKeepsWhatCameIn_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Cancel") << false;
        QTest::newRow("Esc") << true;
    }
    void cancelKeepsWhatCameIn()
    {
        QFETCH(bool, escape);
        const auto table = TableWithD(platform::DRIVE_FIXED);
        const auto cancel = [&](frmSelectDrive& dialog) {
            if (escape)
                QTest::keyClick(&dialog, Qt::Key_Escape);
            else
                QTest::mouseClick(dialog.cmdCancel, Qt::LeftButton);
        };

        frmSelectDrive several;
        several.mbMultiSelect = true;
        several.msDriveSelected = "Ec";
        QVERIFY(RunDialog(several, [&] {
            ToggleLine(several, 1);
            ToggleLine(several, 2);
            QCOMPARE(TickedLines(several), QStringLiteral("cd"));
            cancel(several);
        }));
        QCOMPARE(several.msDriveSelected, std::string("Ec"));

        frmSelectDrive one;
        QVERIFY(RunDialog(one, [&] {
            QTest::keyClick(one.drvDrive, Qt::Key_Down);
            cancel(one);
        }));
        QCOMPARE(one.msDriveSelected, std::string());
        QVERIFY(platform::MessageBoxHistory().empty());
    }

    // Enter in the drop-down answers the default button.
    void enterTakesTheCurrentDrive()
    {
        const auto table = TableWithD(platform::DRIVE_FIXED);
        frmSelectDrive dialog;
        QVERIFY(RunDialog(dialog, [&] {
            dialog.drvDrive->setFocus();
            QTest::keyClick(dialog.drvDrive, Qt::Key_Return);
        }));
        QCOMPARE(dialog.msDriveSelected, std::string("c: [SYSTEM]"));
    }

    // Help opens the page on free disk space from beside the program in the page handler (a stand-in that records
    // its arguments); the dialog stays open as it was.
    void helpOpensItsPage()
    {
        DriveTable table({{'C', platform::DRIVE_FIXED, "SYSTEM"}, {'D', platform::DRIVE_FIXED, "DATA"}});
        // The table's environment is the one the stand-in hides the machine's own handlers in.
        testsupport::StandInBrowser browser(table.environment());
        browser.InstallDefaults();
        frmSelectDrive dialog;
        dialog.mbMultiSelect = true;
        dialog.msDriveSelected = "d";
        RunDialog(dialog, [&] {
            // Alt+H, from the list that has the focus; the button's click follows a moment later.
            QTest::keyClick(dialog.lstDrives, Qt::Key_H, Qt::AltModifier);
            QTRY_COMPARE_WITH_TIMEOUT(browser.Calls().size(), size_t(1), 20000);
            const auto calls = browser.Calls();
            QCOMPARE(calls[0], (std::vector<std::string>{"html", app::GetWindowsFolder() + "help/freediskspace.htm"}));
            QVERIFY(dialog.isVisible());
            QCOMPARE(TickedLines(dialog), QStringLiteral("d"));
        });
        QVERIFY(platform::MessageBoxHistory().empty());
    }
};

QTEST_MAIN(SelectDriveTest)
#include "SelectDriveTest.moc"
