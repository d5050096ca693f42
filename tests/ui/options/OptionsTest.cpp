// The options dialog with real widgets, a real hive and real shortcut files in a folder of the test's own: the
// enabling rules, the folder list (adding, removing, dropping), the passwords and the placeholder that keeps a stored
// one, what OK writes and in what shape, the shortcuts brought in line, and Cancel writing nothing.
#include "app/PasswordVerifier.h"
#include "app/Settings.h"
#include "app/Shortcuts.h"
#include "common/RegistryAPI.h"
#include "platform/MessageBox.h"
#include "platform/Win32.h"
#include "support/ModalWatch.h"
#include "support/SavedOptions.h"
#include "support/TestSupport.h"
#include "ui/messages/frmMessage.h"
#include "ui/options/frmOptions.h"
#include "ui/options/frmSelectDrive.h"

#include <functional>
#include <memory>

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <sys/stat.h>
#include <unistd.h>

using options::frmOptions;
using platform::MessageBoxHistory;
using testsupport::Exists;

namespace {

const std::string kFolderWarning = "WARNING!  You have selected a folder to be shredded at logoff.  Although the "
                                   "actual folder will not be shredded, ALL FILES AND FOLDERS under it will be "
                                   "shredded!";

// The options dialog itself is what the tests drive; the watchers leave it alone.
bool IsOptionsDialog(QWidget* modal)
{
    return qobject_cast<frmOptions*>(modal) != nullptr;
}

std::vector<std::string> BoxTexts()
{
    std::vector<std::string> texts;
    for (const platform::MessageBoxRecord& box : MessageBoxHistory())
        texts.push_back(box.text);
    return texts;
}

// Names separated by commas.
QStringList Names(const char* names)
{
    return QString::fromLatin1(names).split(QLatin1Char(','));
}

void MakeFolder(const std::string& path)
{
    QCOMPARE(testsupport::System("mkdir -p '" + path + "'"), 0);
}

} // namespace

class OptionsTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<testsupport::IsolatedEnvironment> mEnv;
    std::unique_ptr<frmOptions> mDialog;

    std::string operator/(const std::string& name) const { return *mEnv / name; }

    static void Store(const std::string& key, const std::string& name, const std::string& value)
    {
        app::SetKeyValue(app::HKEY_LOCAL_MACHINE, key, name, value, app::REG_SZ);
    }

    // A stored text, or "(missing)".
    static std::string Stored(const std::string& name, const std::string& key = app::kProductKey)
    {
        return testsupport::StoredValue(name, key);
    }

    // Every key and value of the hive, one a line.
    std::string HiveDump() const
    {
        const testsupport::ProgramResult dump = testsupport::RunProgram(
            {"/usr/bin/sqlite3", mEnv->hive(),
             "SELECT path FROM reg_keys ORDER BY path; SELECT path, name, type, hex(data) FROM reg_values "
             "ORDER BY path, name;"});
        return dump.out;
    }

    // The names of the values under the folder key.
    std::string UserFolderNames() const
    {
        return testsupport::RunProgram({"/usr/bin/sqlite3", mEnv->hive(),
                                        "SELECT '[' || name || ']' FROM reg_values WHERE path = "
                                        "'HKEY_LOCAL_MACHINE\\SOFTWARE\\Tarnwick\\UserFolders' ORDER BY name;"})
            .out;
    }

    // A new dialog, shown on this tab.
    frmOptions& Open(int tab = options::TabShredLevel)
    {
        mDialog = std::make_unique<frmOptions>();
        mDialog->show();
        [&] { QVERIFY(QTest::qWaitForWindowExposed(mDialog.get())); }();
        mDialog->tabOptions->setCurrentIndex(tab);
        return *mDialog;
    }

    // Drags these paths from the file manager onto the folder list and lets them drop; true when the list took the
    // drag.
    bool Drop(const std::vector<std::string>& paths)
    {
        QWidget* target = mDialog->lstUserDir->viewport();
        QMimeData data;
        QList<QUrl> urls;
        for (const std::string& path : paths)
            urls << QUrl::fromLocalFile(QString::fromStdString(path));
        data.setUrls(urls);
        const QPointF at(10, 10);
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        if (!enter.isAccepted())
            return false;
        QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
        // The drop is handled once the event loop is back: this marker, queued after it, runs once it was.
        bool handled = false;
        QTimer::singleShot(0, mDialog.get(), [&handled] { handled = true; });
        return QTest::qWaitFor([&handled] { return handled; }, 30000) && drop.isAccepted();
    }

    // Clicks a check box on its box: the middle of a stretched check box is not part of it.
    static void Click(QCheckBox* box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2)); }

    void ClickOK() { QTest::mouseClick(mDialog->cmdOK, Qt::LeftButton); }

private slots:
    void initTestCase() { QApplication::setAttribute(Qt::AA_DontUseNativeDialogs); }

    void init()
    {
        mEnv = std::make_unique<testsupport::IsolatedEnvironment>();
        QVERIFY(app::CreateRegKeys());
        app::Password.clear();
        QVERIFY(app::LoadGlobalsFromRegistry());
        app::ShowMsg[3] = 0;
        platform::MessageBoxClearHistory();
    }

    void cleanup()
    {
        mDialog.reset();
        mEnv.reset();
    }

    void freeDiskSpaceBoxEnablesSelectDrivesEachTime()
    {
        Store(app::kProductKey, "AutoShredFreeDiskSpace", "1");
        Store(app::kProductKey, "AutoShredFreeDiskSpaceDrives", "CE");
        frmOptions& dialog = Open(options::TabAutoShred);
        QVERIFY(dialog.chkFreeDiskSpace->isChecked());
        QCOMPARE(dialog.lblDrives->text(), QStringLiteral("CE"));
        for (const bool enabled : {true, false, true, false, true}) {
            QCOMPARE(dialog.cmdSelectDrives->isEnabled(), enabled);
            Click(dialog.chkFreeDiskSpace);
        }
        QVERIFY(!dialog.cmdSelectDrives->isEnabled());
    }

    void selectDrivesHandsTheLettersThroughTheDriveDialog()
    {
        testsupport::TempDir roots;
        MakeFolder(roots / "c");
        MakeFolder(roots / "e");
        ::setenv("TARNWICK_DRIVES", ("C=" + (roots / "c") + ";E=" + (roots / "e")).c_str(), 1);
        Store(app::kProductKey, "AutoShredFreeDiskSpace", "1");
        Store(app::kProductKey, "AutoShredFreeDiskSpaceDrives", "C");
        frmOptions& dialog = Open(options::TabAutoShred);

        std::vector<Qt::CheckState> ticksOnOpen;
        testsupport::ModalWatcher watcher(
            [&](QWidget* modal) {
                auto* drives = qobject_cast<options::frmSelectDrive*>(modal);
                QVERIFY(drives != nullptr);
                QVERIFY(drives->mbMultiSelect);
                for (int row = 0; row < drives->lstDrives->count(); ++row)
                    ticksOnOpen.push_back(drives->lstDrives->item(row)->checkState());
                drives->lstDrives->item(1)->setCheckState(Qt::Checked);
                QTest::mouseClick(drives->cmdOK, Qt::LeftButton);
            },
            IsOptionsDialog);
        QTest::mouseClick(dialog.cmdSelectDrives, Qt::LeftButton);
        QCOMPARE(ticksOnOpen, (std::vector<Qt::CheckState>{Qt::Checked, Qt::Unchecked}));
        QCOMPARE(dialog.lblDrives->text(), QStringLiteral("ce"));
        ::unsetenv("TARNWICK_DRIVES");
    }

    void addFolderWarnsOnlyWhileTheMessageIsOn_data()
    {
        QTest::addColumn<int>("showMsg3");
        QTest::newRow("message on") << 1;
        QTest::newRow("message switched off") << 0;
    }

    void addFolderWarnsOnlyWhileTheMessageIsOn()
    {
        QFETCH(int, showMsg3);
        app::ShowMsg[3] = static_cast<int16_t>(showMsg3);
        const std::string folder = *this / "home/Secret Stuff";
        MakeFolder(folder);
        frmOptions& dialog = Open(options::TabAutoShred);
        Click(dialog.chkUserDefined);
        QVERIFY(dialog.cmdAddFolder->isEnabled());
        QVERIFY(!dialog.cmdRemoveItem->isEnabled()); // the list is empty

        std::vector<std::string> messages;
        testsupport::ModalWatcher watcher(
            [&](QWidget* modal) {
                if (auto* picker = qobject_cast<QFileDialog*>(modal)) {
                    QCOMPARE(picker->windowTitle(), QStringLiteral("Select A Folder"));
                    picker->setDirectory(QString::fromStdString(folder)); // a folder picker takes the folder it shows
                    QMetaObject::invokeMethod(picker, "accept");
                } else if (auto* message = qobject_cast<messages::frmMessage*>(modal)) {
                    messages.push_back(message->msMessage);
                    QCOMPARE(message->mnWarning, int16_t{3});
                }
            },
            IsOptionsDialog);
        // The picker and the warning are modal: the click returns once both are closed.
        QTest::mouseClick(dialog.cmdAddFolder, Qt::LeftButton);
        QCOMPARE(dialog.UserFolders(), std::vector<std::string>{folder});
        QVERIFY(dialog.cmdRemoveItem->isEnabled());
        QCOMPARE(messages, showMsg3 == 1 ? std::vector<std::string>{kFolderWarning} : std::vector<std::string>{});
    }

    void removeItemAsksForASelection()
    {
        Store(app::kProductKey, "AutoShredUserDefined", "1");
        app::CreateNewKey(app::HKEY_LOCAL_MACHINE, app::kUserFoldersKey);
        Store(app::kUserFoldersKey, "", "2");
        Store(app::kUserFoldersKey, "1", "/srv/one");
        Store(app::kUserFoldersKey, "2", "/srv/two");
        frmOptions& dialog = Open(options::TabAutoShred);
        QCOMPARE(dialog.UserFolders(), (std::vector<std::string>{"/srv/one", "/srv/two"}));
        dialog.lstUserDir->clearSelection();
        QTest::mouseClick(dialog.cmdRemoveItem, Qt::LeftButton);
        QCOMPARE(BoxTexts(), std::vector<std::string>{"Select A Folder First"});
        dialog.lstUserDir->item(0)->setSelected(true);
        QTest::mouseClick(dialog.cmdRemoveItem, Qt::LeftButton);
        dialog.lstUserDir->item(0)->setSelected(true);
        QTest::mouseClick(dialog.cmdRemoveItem, Qt::LeftButton);
        QVERIFY(dialog.UserFolders().empty());
        QVERIFY(!dialog.cmdRemoveItem->isEnabled());
    }

    void droppingTakesOneFolderAndRefusesFiles_data()
    {
        QTest::addColumn<QStringList>("dropped"); // under the isolated root
        QTest::addColumn<QStringList>("boxes");
        QTest::addColumn<QStringList>("listed");
        const QString one = QStringLiteral("You May Only Drop One At A Time");
        const QString onlyFolders = QStringLiteral("Only Folders Can Be Dropped Here");
        QTest::newRow("one folder") << Names("a") << QStringList{} << Names("a");
        QTest::newRow("three folders") << Names("a,b,c") << QStringList{one} << Names("a");
        QTest::newRow("a file") << Names("file.txt") << QStringList{onlyFolders} << QStringList{};
        QTest::newRow("a file, then a folder") << Names("file.txt,a") << QStringList{one, onlyFolders} << QStringList{};
        QTest::newRow("a link to a folder") << Names("link") << QStringList{onlyFolders} << QStringList{};
    }

    void droppingTakesOneFolderAndRefusesFiles()
    {
        QFETCH(QStringList, dropped);
        QFETCH(QStringList, boxes);
        QFETCH(QStringList, listed);
        for (const char* folder : {"a", "b", "c"})
            MakeFolder(*this / folder);
        testsupport::WriteFile(*this / "file.txt", "x");
        QCOMPARE(::symlink((*this / "a").c_str(), (*this / "link").c_str()), 0);
        Store(app::kProductKey, "AutoShredUserDefined", "1");
        frmOptions& dialog = Open(options::TabAutoShred);

        std::vector<std::string> paths;
        for (const QString& name : dropped)
            paths.push_back(*this / name.toStdString());
        QVERIFY(Drop(paths));
        QStringList shown;
        for (const std::string& text : BoxTexts())
            shown << QString::fromStdString(text);
        QCOMPARE(shown, boxes);
        std::vector<std::string> expected;
        for (const QString& name : listed)
            expected.push_back(*this / name.toStdString());
        QCOMPARE(dialog.UserFolders(), expected);
        QCOMPARE(dialog.cmdRemoveItem->isEnabled(), !expected.empty());
    }

    void aDragOfTextIsRefused()
    {
        Store(app::kProductKey, "AutoShredUserDefined", "1");
        Open();
        QMimeData data;
        data.setText(QStringLiteral("/etc"));
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(mDialog->lstUserDir->viewport(), &enter);
        QVERIFY(!enter.isAccepted());
    }

    void passwordEntries_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<bool>("saved");
        QTest::addColumn<QString>("password"); // what the stored verifier accepts; empty: no password
        QTest::newRow("only the second entry") << QString() << QStringLiteral("abc") << true << QString();
        QTest::newRow("different entries") << QStringLiteral("abc") << QStringLiteral("abd") << false << QString();
        QTest::newRow("the same in both")
            << QStringLiteral("Tr0ub4dor") << QStringLiteral("Tr0ub4dor") << true << QStringLiteral("Tr0ub4dor");
    }

    void passwordEntries()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(bool, saved);
        QFETCH(QString, password);
        frmOptions& dialog = Open(options::TabPassword);
        QCOMPARE(dialog.txtPassword->text(), QString()); // no password set
        QTest::keyClicks(dialog.txtPassword, first);
        QTest::keyClicks(dialog.txtPasswordAgain, second);
        ClickOK();

        QCOMPARE(dialog.isVisible(), !saved);
        if (!saved) {
            QCOMPARE(MessageBoxHistory().size(), size_t{1});
            QCOMPARE(MessageBoxHistory()[0].text, std::string("Passwords Must Be Identical!\n"));
            QCOMPARE(MessageBoxHistory()[0].caption, std::string("Options"));
            QCOMPARE(MessageBoxHistory()[0].style, platform::MB_ICONSTOP);
            QCOMPARE(dialog.tabOptions->currentIndex(), int{options::TabPassword});
            QCOMPARE(Stored("StartUpMode"), std::string("(missing)")); // nothing written
            QCOMPARE(Stored("Password"), std::string());
            return;
        }
        const std::string stored = Stored("Password");
        QCOMPARE(stored, app::Password);
        if (password.isEmpty()) {
            QCOMPARE(stored, std::string());
        } else {
            QVERIFY(login::VerifyPassword(stored, password.toStdString()));
            QVERIFY(stored.find(password.toStdString()) == std::string::npos);
        }
    }

    void aStoredPasswordSurvivesTheOptionsUnseen()
    {
        frmOptions& first = Open(options::TabPassword);
        QTest::keyClicks(first.txtPassword, QStringLiteral("secret"));
        QTest::keyClicks(first.txtPasswordAgain, QStringLiteral("secret"));
        ClickOK();
        QVERIFY(!first.isVisible());
        const std::string verifier = Stored("Password");
        QVERIFY(login::VerifyPassword(verifier, "secret"));

        // Reopened: the entries hold the placeholder, never the password or its verifier; OK keeps the verifier.
        frmOptions& second = Open(options::TabPassword);
        const QString placeholder = QString::fromStdString(app::kPasswordPlaceholder);
        QCOMPARE(second.txtPassword->text(), placeholder);
        QCOMPARE(second.txtPasswordAgain->text(), placeholder);
        ClickOK();
        QVERIFY(!second.isVisible());
        QCOMPARE(Stored("Password"), verifier);
        QVERIFY(login::VerifyPassword(app::Password, "secret"));

        // Typing over the placeholder in one entry only is a new password that the other does not repeat.
        frmOptions& third = Open(options::TabPassword);
        third.txtPassword->setFocus();
        // The entry selects its text once it has the focus.
        QTRY_COMPARE_WITH_TIMEOUT(third.txtPassword->selectionLength(), int(placeholder.size()), 30000);
        QTest::keyClicks(third.txtPassword, QStringLiteral("other"));
        QCOMPARE(third.txtPassword->text(), QStringLiteral("other"));
        ClickOK();
        QVERIFY(third.isVisible());
        QCOMPARE(Stored("Password"), verifier);

        // Clearing the first entry removes the password.
        third.txtPassword->clear();
        ClickOK();
        QVERIFY(!third.isVisible());
        QCOMPARE(Stored("Password"), std::string());
        QCOMPARE(app::Password, std::string());
        for (const std::string& text : BoxTexts())
            QVERIFY(text.find("secret") == std::string::npos && text.find("other") == std::string::npos);
    }

    void okStoresTheSettingsAndReloadsThem()
    {
        Store(app::kProductKey, "ShredLevel", "1");
        frmOptions& dialog = Open(options::TabMiscellaneous);
        dialog.sldUpdateScreen->setFocus();
        dialog.sldUpdateScreen->setValue(59);
        QTest::keyClick(dialog.sldUpdateScreen, Qt::Key_Right);
        QCOMPARE(dialog.txtUpdateScreen->text(), QStringLiteral("60"));
        Click(dialog.chkAutoShred);
        Click(dialog.chkShowDeletePrompt);
        QVERIFY(!dialog.chkVerifyLastPass->isChecked());
        QVERIFY(dialog.chkTrimFreeSpace->isChecked());
        Click(dialog.chkVerifyLastPass);
        Click(dialog.chkTrimFreeSpace);
        QVERIFY(dialog.chkShredTraces->isChecked());
        Click(dialog.chkShredTraces);
        dialog.tabOptions->setCurrentIndex(options::TabAutoShred);
        Click(dialog.chkRecycleBin);
        ClickOK();
        QVERIFY(!dialog.isVisible());

        const std::vector<std::string> differences = testsupport::DifferencesFromTheChoicesSaved("");
        QVERIFY2(differences.empty(), differences.empty() ? "" : differences.front().c_str());
    }

    void theFolderKeyIsRewrittenWhole()
    {
        app::CreateNewKey(app::HKEY_LOCAL_MACHINE, app::kUserFoldersKey);
        Store(app::kUserFoldersKey, "", "3");
        for (const char* name : {"1", "2", "3", "7"})
            Store(app::kUserFoldersKey, name, std::string("/old/") + name);
        Store(app::kProductKey, "AutoShredUserDefined", "1");
        frmOptions& dialog = Open(options::TabAutoShred);
        QCOMPARE(dialog.UserFolders(), (std::vector<std::string>{"/old/1", "/old/2", "/old/3"}));
        dialog.lstUserDir->item(0)->setSelected(true);
        QTest::mouseClick(dialog.cmdRemoveItem, Qt::LeftButton);
        ClickOK();
        QVERIFY(!dialog.isVisible());
        QCOMPARE(QString::fromStdString(UserFolderNames()), QStringLiteral("[]\n[1]\n[2]\n"));
        QCOMPARE(Stored("", app::kUserFoldersKey), std::string("2"));
        QCOMPARE(Stored("1", app::kUserFoldersKey), std::string("/old/2"));
        QCOMPARE(Stored("2", app::kUserFoldersKey), std::string("/old/3"));

        // An empty list leaves the count alone.
        Open(options::TabAutoShred);
        for (int i = 0; i < 2; ++i) {
            mDialog->lstUserDir->item(0)->setSelected(true);
            QTest::mouseClick(mDialog->cmdRemoveItem, Qt::LeftButton);
        }
        ClickOK();
        QCOMPARE(UserFolderNames(), std::string("[]\n"));
        QCOMPARE(Stored("", app::kUserFoldersKey), std::string("0"));
    }

    void theShortcutsFollowTheirBoxes()
    {
        const char* const files[] = {
            "config/autostart/Tarnwick.desktop",  "home/Desktop/Tarnwick.desktop",
            "data/applications/Tarnwick.desktop", "data/applications/Tarnwick/Tarnwick.desktop",
            "data/nautilus/scripts/Tarnwick",     "data/tarnwick/quicklaunch/Tarnwick.desktop",
        }; // by box index
        app::UpdateShortcut(app::ProductName, *this / "ravelin", true, true, true, true, true, true);
        frmOptions& dialog = Open();
        for (QCheckBox* box : dialog.chkShortcut)
            QVERIFY(box->isChecked());
        for (size_t index = 0; index < dialog.chkShortcut.size(); ++index)
            dialog.chkShortcut[index]->setChecked(index == options::ShortcutDesktop);
        ClickOK();
        QVERIFY(!dialog.isVisible());
        for (size_t index = 0; index < std::size(files); ++index)
            QCOMPARE(Exists(*this / files[index]), index == options::ShortcutDesktop);
        // The desktop's shortcut starts the running program.
        char self[4096] = {};
        QVERIFY(::readlink("/proc/self/exe", self, sizeof self - 1) > 0);
        QVERIFY(testsupport::ReadFile(*this / files[options::ShortcutDesktop])
                    .find("\nExec=" + std::string(self) + " %F\n") != std::string::npos);
        QVERIFY(MessageBoxHistory().empty());

        // A place that cannot be written: one box with its line; the save goes on and the dialog closes.
        QCOMPARE(::rmdir((*this / "config/autostart").c_str()), 0);
        testsupport::WriteFile(*this / "config/autostart", "a file where the folder should be");
        frmOptions& again = Open();
        QVERIFY(again.chkShortcut[options::ShortcutDesktop]->isChecked());
        QVERIFY(!again.chkShortcut[options::ShortcutStartup]->isChecked());
        again.chkShortcut[options::ShortcutStartup]->setChecked(true);
        ClickOK();
        QVERIFY(!again.isVisible());
        QCOMPARE(BoxTexts(), std::vector<std::string>{"Couldn't Create Startup Shortcut\n"});
        QVERIFY(Exists(*this / files[options::ShortcutDesktop]));
    }

    void cancelAndEscapeWriteNothing_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Cancel") << false;
        QTest::newRow("Escape") << true;
    }

    void cancelAndEscapeWriteNothing()
    {
        QFETCH(bool, escape);
        MakeFolder(*this / "a");
        Store(app::kProductKey, "AutoShredUserDefined", "1");
        const std::string before = HiveDump();
        QVERIFY(!before.empty());
        frmOptions& dialog = Open(options::TabMiscellaneous);
        dialog.sldUpdateScreen->setValue(90);
        Click(dialog.chkAutoShred);
        dialog.tabOptions->setCurrentIndex(options::TabPassword);
        QTest::keyClicks(dialog.txtPassword, QStringLiteral("abc"));
        QTest::keyClicks(dialog.txtPasswordAgain, QStringLiteral("abc"));
        dialog.chkShortcut[options::ShortcutDesktop]->setChecked(true);
        QVERIFY(Drop({*this / "a"}));
        if (escape)
            QTest::keyClick(&dialog, Qt::Key_Escape);
        else
            QTest::mouseClick(dialog.cmdCancel, Qt::LeftButton);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(HiveDump(), before);
        QVERIFY(!Exists(*this / "home/Desktop/Tarnwick.desktop"));
        QCOMPARE(app::UpdateScreen, int16_t{25});
    }

    void eachTabHasItsHelpPage()
    {
        frmOptions& dialog = Open();
        QCOMPARE(dialog.HelpTopic, std::string("tabshredlevel.htm"));
        const char* const topics[] = {"tabshredlevel.htm", "tabmisc.htm", "tabpassword.htm", "tabautoshred.htm",
                                      "tabsystemoptions.htm"};
        for (int tab : {4, 2, 0, 3, 1}) {
            dialog.tabOptions->setCurrentIndex(tab);
            QCOMPARE(dialog.HelpTopic, std::string(topics[tab]));
        }
    }
};

QTEST_MAIN(OptionsTest)
#include "OptionsTest.moc"
