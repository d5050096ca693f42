// Start-up with a real hive: the first start, the version reminder by the program file's age, the password, and
// the platform's answers start-up relies on (another copy running, the system's version).
#include "app/Crypt.h"
#include "app/PasswordVerifier.h"
#include "app/Settings.h"
#include "common/RegistryAPI.h"
#include "platform/Instance.h"
#include "platform/MessageBox.h"
#include "platform/Registry.h"
#include "platform/Version.h"
#include "platform/Win32.h"
#include "support/ModalWatch.h"
#include "support/TestSupport.h"
#include "ui/login/frmLogin.h"
#include "ui/main/Main.h"
#include "ui/messages/frmMessage.h"
#include "ui/options/frmOptions.h"

#include <functional>
#include <memory>

#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

using mainwindow::frmMain;
using platform::MessageBoxHistory;

namespace {

// Sets a file's last-modified time to this many days before now, at the present time of day.
void AgeFile(const std::string& path, int days)
{
    const qint64 when = QDateTime::currentDateTime().addDays(-days).toSecsSinceEpoch();
    struct timespec times[2] = {{when, 0}, {when, 0}};
    QCOMPARE(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

} // namespace

class StartupTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<testsupport::IsolatedEnvironment> mEnv;
    std::string mProgramFile; // a file of our own standing in for the program file

    // A second start: the keys exist, the settings have been written once.
    void StartedBefore()
    {
        QVERIFY(app::CreateRegKeys());
        QVERIFY(app::LoadGlobalsFromRegistry());
    }

    void SetStored(const std::string& name, const std::string& value)
    {
        app::SetKeyValue(app::HKEY_LOCAL_MACHINE, app::kProductKey, name, value, app::REG_SZ);
    }

private slots:
    void init()
    {
        mEnv = std::make_unique<testsupport::IsolatedEnvironment>();
        mProgramFile = *mEnv / "ravelin";
        testsupport::WriteFile(mProgramFile, "program");
        app::FirstRun = false;
        app::Password.clear();
        mainwindow::CommandLineArguments.clear();
        platform::MessageBoxClearHistory();
    }

    void cleanup() { mEnv.reset(); }

    void firstStart()
    {
        QStringList modals;
        testsupport::ModalWatcher watcher(
            [&](QWidget* modal) { modals << QString::fromLatin1(modal->metaObject()->className()); });
        std::unique_ptr<frmMain> window = mainwindow::Main({mProgramFile});
        QVERIFY(window != nullptr);
        QVERIFY(window->isVisible());
        QVERIFY(app::FirstRun);
        // No login, no reminder: the options dialog alone, after the two boxes.
        QCOMPARE(modals, QStringList{QStringLiteral("options::frmOptions")});

        const auto& boxes = MessageBoxHistory();
        QCOMPARE(boxes.size(), size_t{2});
        QCOMPARE(boxes[0].caption, std::string("Welcome!"));
        QCOMPARE(boxes[0].style, platform::MB_OK | platform::MB_ICONINFORMATION);
        QCOMPARE(boxes[0].text,
                 std::string("\n\nThis appears to be your first time running Tarnwick.  A few things to remember:\n\n"
                             "     -Help is always available from the menu or by pressing F1.\n"
                             "     -The Tarnwick web site is https://tarnwick.example.\n"
                             "     -Tarnwick's powerful options are available from the 'Tools' menu.\n\n"
                             "Thanks for using Tarnwick!"));
        QCOMPARE(boxes[1].text, std::string("You will now be shown the Options screen."));

        // The keys, the built-in templates and every setting exist now.
        QVERIFY(app::RegKeyExist(app::HKEY_LOCAL_MACHINE, app::kUserTemplatesKey));
        QVERIFY(!app::GetSelectedTemplateName(1).empty());
        QCOMPARE(window->sbPanels[2]->text(),
                 QStringLiteral(" Shredding Template: ") + QString::fromStdString(app::GetSelectedTemplateName(1)));
        app::RegValue toolbar;
        QVERIFY(app::QueryValue(app::HKEY_LOCAL_MACHINE, app::kProductKey, "Toolbar", toolbar));
        // The main program records itself for the uninstaller.
        app::RegValue path;
        QVERIFY(app::QueryValue(app::HKEY_LOCAL_MACHINE, app::kProductKey, "Path", path));
        QCOMPARE(app::RegValueText(path), QFile::symLinkTarget(QStringLiteral("/proc/self/exe")).toStdString());

        // The next start greets no one.
        window.reset();
        app::FirstRun = false;
        platform::MessageBoxClearHistory();
        window = mainwindow::Main({mProgramFile});
        QVERIFY(window != nullptr);
        QVERIFY(!app::FirstRun);
        QVERIFY(MessageBoxHistory().empty());
    }

    // A "Send To" before the program was ever opened: the paths wait for the options the first run shows, and are
    // shredded as the user set things up there, once the dialog has closed.
    void firstStartShredsTheCommandLineOnlyAfterTheOptions()
    {
        const std::string file = *mEnv / "sent.txt";
        testsupport::WriteFile(file, "private");
        mainwindow::CommandLineArguments = {file};
        bool keptWhileOpen = false;
        testsupport::ModalWatcher watcher([&](QWidget* modal) {
            auto* dialog = qobject_cast<options::frmOptions*>(modal);
            QVERIFY(dialog != nullptr);
            // Should the command line's timer run meanwhile, it has gone off before the file is looked at.
            auto* main = qobject_cast<frmMain*>(dialog->parentWidget());
            QVERIFY(main != nullptr);
            if (main->Timer2->isActive()) {
                bool fired = false;
                QObject watch;
                connect(main->Timer2, &QTimer::timeout, &watch, [&fired] { fired = true; });
                QVERIFY(QTest::qWaitFor([&fired] { return fired; }, 30000));
                QCoreApplication::processEvents();
            }
            keptWhileOpen = testsupport::Exists(file);
            // What the user chooses here holds for the job: no question before shredding.
            dialog->tabOptions->setCurrentIndex(options::TabMiscellaneous);
            dialog->chkShowDeletePrompt->setChecked(false);
            QTest::mouseClick(dialog->cmdOK, Qt::LeftButton);
        });
        std::unique_ptr<frmMain> window = mainwindow::Main({mProgramFile});
        QVERIFY(window != nullptr);
        QVERIFY(keptWhileOpen);
        QTRY_VERIFY_WITH_TIMEOUT(!testsupport::Exists(file), 10000);
        QTRY_VERIFY(!window->isVisible()); // the command-line job closes the program
        for (const platform::MessageBoxRecord& box : MessageBoxHistory())
            QVERIFY(box.text != "Are you sure you want to delete these?");
    }

    void versionReminder_data()
    {
        QTest::addColumn<int>("age");
        QTest::addColumn<QString>("flag");
        QTest::addColumn<bool>("shown");
        QTest::newRow("180 days") << 180 << QStringLiteral("1") << false;
        QTest::newRow("181 days") << 181 << QStringLiteral("1") << true;
        QTest::newRow("181 days, switched off") << 181 << QStringLiteral("0") << false;
        QTest::newRow("no program file") << -1 << QStringLiteral("1") << true;
    }

    void versionReminder()
    {
        QFETCH(int, age);
        QFETCH(QString, flag);
        QFETCH(bool, shown);
        StartedBefore();
        SetStored("ShowMsg4", flag.toStdString());
        if (age >= 0)
            AgeFile(mProgramFile, age);
        else
            QCOMPARE(::unlink(mProgramFile.c_str()), 0);

        std::vector<std::string> messages;
        std::vector<int16_t> numbers;
        testsupport::ModalWatcher watcher([&](QWidget* modal) {
            if (auto* message = qobject_cast<messages::frmMessage*>(modal)) {
                messages.push_back(message->msMessage);
                numbers.push_back(message->mnWarning);
                QVERIFY(message->chkDontShow->isVisibleTo(message));
            }
        });
        std::unique_ptr<frmMain> window = mainwindow::Main({mProgramFile});
        QVERIFY(window != nullptr);
        if (!shown) {
            QVERIFY(messages.empty());
            return;
        }
        QCOMPARE(messages.size(), size_t{1});
        QCOMPARE(numbers[0], int16_t{4});
        QCOMPARE(messages[0], std::string("This version of Tarnwick appears to be about 6 months old.\r\n\r\n"
                                          "We suggest you check the Tarnwick web site (https://tarnwick.example) "
                                          "for a newer version."));
    }

    void calendarDaysCountMidnights()
    {
        // Late yesterday is one day ago, however few hours have passed.
        const QDateTime lateYesterday(QDate::currentDate().addDays(-1), QTime(23, 59, 59));
        struct timespec times[2] = {{lateYesterday.toSecsSinceEpoch(), 0}, {lateYesterday.toSecsSinceEpoch(), 0}};
        QCOMPARE(::utimensat(AT_FDCWD, mProgramFile.c_str(), times, 0), 0);
        int64_t days = -1;
        QVERIFY(mainwindow::DaysSinceModified(mProgramFile, days));
        QCOMPARE(days, int64_t{1});
        QVERIFY(!mainwindow::DaysSinceModified(*mEnv / "nothing", days));
    }

    void passwordEndsStartUpAfterThreeWrongEntries()
    {
        StartedBefore();
        SetStored("Password", login::MakePasswordVerifier("Open Sesame"));
        int logins = 0;
        testsupport::ModalWatcher watcher([&](QWidget* modal) {
            auto* window = qobject_cast<login::frmLogin*>(modal);
            if (window == nullptr)
                return;
            ++logins;
            for (const char* wrong : {"one", "two", "three"}) {
                window->txtPassword->selectAll();
                QTest::keyClicks(window->txtPassword, QString::fromLatin1(wrong));
                QTest::mouseClick(window->cmdOK, Qt::LeftButton);
            }
        });
        std::unique_ptr<frmMain> window = mainwindow::Main({mProgramFile});
        QVERIFY(window == nullptr);
        QCOMPARE(logins, 1);
        for (QWidget* top : QApplication::topLevelWidgets())
            QVERIFY(qobject_cast<frmMain*>(top) == nullptr);
        QCOMPARE(MessageBoxHistory().back().text, std::string("Password Invalid."));
        QCOMPARE(MessageBoxHistory().back().caption, std::string("Password Attempts Exceeded"));
    }

    void rightPasswordInAnyCaseOpensTheWindow()
    {
        StartedBefore();
        SetStored("Password", login::MakePasswordVerifier("Open Sesame"));
        testsupport::ModalWatcher watcher([&](QWidget* modal) {
            if (auto* window = qobject_cast<login::frmLogin*>(modal)) {
                QTest::keyClicks(window->txtPassword, QStringLiteral("OPEN SESAME"));
                QTest::mouseClick(window->cmdOK, Qt::LeftButton);
            }
        });
        std::unique_ptr<frmMain> window = mainwindow::Main({mProgramFile});
        QVERIFY(window != nullptr);
        QVERIFY(window->isVisible());
    }

    // A password an earlier version stored as a cipher text is replaced in the hive by its verifier as soon as the
    // login accepts it, not only at the next save of the options.
    void legacyPasswordIsStoredAsAVerifierOnceAccepted()
    {
        StartedBefore();
        login::Crypt crypt;
        crypt.msKey = app::CryptKey;
        crypt.mlMagic1 = app::CryptMagic1;
        crypt.mlMagic2 = app::CryptMagic2;
        SetStored("Password", crypt.Encrypt("Open Sesame"));
        testsupport::ModalWatcher watcher([&](QWidget* modal) {
            if (auto* window = qobject_cast<login::frmLogin*>(modal)) {
                QTest::keyClicks(window->txtPassword, QStringLiteral("open sesame"));
                QTest::mouseClick(window->cmdOK, Qt::LeftButton);
            }
        });
        std::unique_ptr<frmMain> window = mainwindow::Main({mProgramFile});
        QVERIFY(window != nullptr);
        app::RegValue stored;
        QVERIFY(app::QueryValue(app::HKEY_LOCAL_MACHINE, app::kProductKey, "Password", stored));
        const std::string text = app::RegValueText(stored);
        QVERIFY(login::IsPasswordVerifier(text));
        QVERIFY(login::VerifyPassword(text, "OPEN SESAME"));
    }

    // A hive on a filesystem that has become read-only: its settings and its password still hold (no welcome, the
    // login is asked), and the user is told once where the file is and that changes will not be kept.
    void readOnlyHiveIsReadAndTheUserTold()
    {
        testsupport::MountedFs fs = testsupport::MountedFs::Tmpfs(16 << 20);
        if (!fs.ok())
            QSKIP(fs.reason().c_str());
        const std::string hive = fs / "tarnwick/registry.sqlite3";
        ::setenv("TARNWICK_REGISTRY", hive.c_str(), 1);
        StartedBefore();
        SetStored("Password", login::MakePasswordVerifier("Open Sesame"));
        SetStored("UpdateScreen", "7");
        platform::CloseRegistryHive(); // a filesystem with a file open for writing cannot be made read-only
        QCOMPARE(::mount(nullptr, fs.path().c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
        app::UpdateScreen = 25;
        app::Password.clear();
        platform::MessageBoxClearHistory();

        int logins = 0;
        testsupport::ModalWatcher watcher([&](QWidget* modal) {
            if (auto* window = qobject_cast<login::frmLogin*>(modal)) {
                ++logins;
                QTest::keyClicks(window->txtPassword, QStringLiteral("open sesame"));
                QTest::mouseClick(window->cmdOK, Qt::LeftButton);
            }
        });
        std::unique_ptr<frmMain> window = mainwindow::Main({mProgramFile});
        QVERIFY(window != nullptr);
        QVERIFY(!app::FirstRun);
        QCOMPARE(logins, 1);
        QCOMPARE(app::UpdateScreen, int16_t(7));
        const auto& boxes = MessageBoxHistory();
        QCOMPARE(boxes.size(), size_t{1});
        QVERIFY(boxes[0].text.find(hive) != std::string::npos);
        QVERIFY(boxes[0].text.find("will not be kept") != std::string::npos);
        QCOMPARE(boxes[0].style, platform::MB_OK | platform::MB_ICONEXCLAMATION);
        window.reset();
        ::mount(nullptr, fs.path().c_str(), nullptr, MS_REMOUNT, nullptr);
    }

    // A hive that is no database is set aside, and the user hears where the old file now is before the welcome.
    void damagedHiveIsNamedWhereItWasSetAside()
    {
        const std::string garbage = "no database, but someone's bytes\n";
        testsupport::WriteFile(mEnv->hive(), garbage);
        testsupport::ModalWatcher watcher([](QWidget*) {}); // the first run's options dialog closes unchanged
        std::unique_ptr<frmMain> window = mainwindow::Main({mProgramFile});
        QVERIFY(window != nullptr);
        const auto& boxes = MessageBoxHistory();
        QVERIFY(boxes.size() >= 2);
        const std::string prefix = mEnv->hive() + ".broken-";
        const size_t at = boxes[0].text.find(prefix);
        QVERIFY(at != std::string::npos);
        const std::string aside = boxes[0].text.substr(at, boxes[0].text.find('\r', at) - at);
        QCOMPARE(testsupport::ReadFile(aside), garbage);
        QCOMPARE(boxes[1].caption, std::string("Welcome!"));
    }

    // Another copy holds the lock: this one is not asked for the password.
    void secondCopyIsNotAskedForThePassword()
    {
        StartedBefore();
        SetStored("Password", login::MakePasswordVerifier("Open Sesame"));
        const int other = ::open(platform::InstanceLockPath().c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        QVERIFY(other >= 0);
        QCOMPARE(::flock(other, LOCK_EX | LOCK_NB), 0);
        int logins = 0;
        testsupport::ModalWatcher watcher([&](QWidget* modal) {
            if (qobject_cast<login::frmLogin*>(modal) != nullptr)
                ++logins;
        });
        std::unique_ptr<frmMain> window = mainwindow::Main({mProgramFile});
        ::close(other);
        QVERIFY(window != nullptr);
        QCOMPARE(logins, 0);
    }

    void theLockIsHeldForTheProgramsLife()
    {
        const std::string lock = platform::InstanceLockPath();
        QCOMPARE(lock, *mEnv / "runtime/tarnwick.lock");
        QVERIFY(!platform::AnotherCopyRunning());
        QVERIFY(!platform::AnotherCopyRunning()); // asking again is no other copy
        // Another process sees it taken.
        QCOMPARE(testsupport::RunProgram({"/usr/bin/flock", "-n", lock, "/bin/true"}).exitCode, 1);

        // Without a runtime folder the lock lies beside the hive.
        ::unsetenv("XDG_RUNTIME_DIR");
        QCOMPARE(platform::InstanceLockPath(), *mEnv / "config/tarnwick/tarnwick.lock");
        QVERIFY(!platform::AnotherCopyRunning());
        QCOMPARE(testsupport::RunProgram({"/usr/bin/flock", "-n", lock, "/bin/true"}).exitCode, 0);
    }

    void versionIsTheKernels()
    {
        platform::OSVERSIONINFOA info;
        QCOMPARE(platform::GetVersionExA(&info), 1);
        QCOMPARE(info.dwPlatformId, platform::VER_PLATFORM_WIN32_NT);
        struct utsname names = {};
        QCOMPARE(::uname(&names), 0);
        QVERIFY(QString::fromLatin1(names.release)
                    .startsWith(QStringLiteral("%1.%2").arg(info.dwMajorVersion).arg(info.dwMinorVersion)));
        bool isNT = false;
        QVERIFY(mainwindow::CheckWindowsVersion(isNT));
        QVERIFY(isNT);

        platform::OSVERSIONINFOA wrongSize;
        wrongSize.dwOSVersionInfoSize = 156;
        QCOMPARE(platform::GetVersionExA(&wrongSize), 0);
    }
};

QTEST_MAIN(StartupTest)
#include "StartupTest.moc"
