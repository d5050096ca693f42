// Shredding at the end of the session, with real widgets, a real hive and real files, against a stand-in session
// manager and a stand-in logind on private buses: which close requests are refused, the tick that fills the list
// and shreds, the countdown and what it asks for, and the real program ending with the session.
#include "common/RegistryAPI.h"
#include "platform/Instance.h"
#include "platform/Session.h"
#include "platform/Win32.h"
#include "support/MainWindow.h"
#include "support/ModalWatch.h"
#include "support/PrivateBuses.h"
#include "support/SessionStandIns.h"
#include "support/TestSupport.h"
#include "ui/main/frmMain.h"
#include "ui/main/frmShutdown.h"
#include "ui/messages/frmAbout.h"
#include "ui/messages/frmMessage.h"

#include <functional>
#include <memory>

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <unistd.h>

using mainwindow::frmMain;
using mainwindow::frmShutdown;
using mainwindowtest::Texts;
using testsupport::OnNextModal;
using testsupport::StandInLogind;
using testsupport::StandInSessionManager;

namespace {

QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

void SetProductValue(const std::string& name, const std::string& value)
{
    app::SetKeyValue(app::HKEY_LOCAL_MACHINE, app::kProductKey, name, value, app::REG_SZ);
}

void SetUserFolders(const std::string& count, const std::vector<std::pair<std::string, std::string>>& values)
{
    app::CreateNewKey(app::HKEY_LOCAL_MACHINE, app::kUserFoldersKey);
    app::SetKeyValue(app::HKEY_LOCAL_MACHINE, app::kUserFoldersKey, "", count, app::REG_SZ);
    for (const auto& [name, folder] : values)
        app::SetKeyValue(app::HKEY_LOCAL_MACHINE, app::kUserFoldersKey, name, folder, app::REG_SZ);
}

void MakeFolder(const std::string& path)
{
    QCOMPARE(testsupport::System("mkdir -p '" + path + "'"), 0);
}

} // namespace

class LogoffTest : public QObject
{
    Q_OBJECT

public:
    explicit LogoffTest(const testsupport::PrivateBuses& buses) : mBuses(buses) {}

private:
    const testsupport::PrivateBuses& mBuses;
    std::unique_ptr<testsupport::IsolatedEnvironment> mEnv;
    std::unique_ptr<testsupport::ChildProcess> mFirstCopy;
    std::unique_ptr<StandInSessionManager> mManager;
    std::unique_ptr<StandInLogind> mLogind;
    std::unique_ptr<frmMain> mWindow;
    std::unique_ptr<QObject> mWatches = std::make_unique<QObject>(); // the dialogs a test waits for

    frmMain& Window() { return *mWindow; }

    // Fresh locations over this drive table and settings as a test wants them, with the stand-ins asked for.
    void Prepare(const std::string& drives, bool manager, bool logind)
    {
        mWindow.reset();
        mManager.reset();
        mLogind.reset();
        mFirstCopy.reset();
        mEnv = std::make_unique<testsupport::IsolatedEnvironment>(drives);
        QVERIFY(mainwindowtest::PrepareSettings(0));
        mainwindow::ShutdownHandled = false;
        app::IsWindowsNT = true;
        if (manager) {
            mManager = std::make_unique<StandInSessionManager>(mBuses, "gnome");
            QVERIFY(mManager->ok());
        }
        if (logind) {
            mLogind = std::make_unique<StandInLogind>(mBuses);
            QVERIFY(mLogind->ok());
        }
    }

    // Fresh settings with the session manager (and logind when asked) where one user folder holding one file is
    // shredded at logoff, the question before the run on, and the window loaded. Returns the folder.
    std::string PrepareOneChosenFolder(bool logind)
    {
        Prepare("", true, logind);
        SetProductValue("AutoShredUserDefined", "1");
        const std::string folder = *mEnv / "chosen";
        MakeFolder(folder);
        testsupport::WriteFile(folder + "/file.txt", "secret");
        SetUserFolders("1", {{"1", folder}});
        app::ShowDeletePrompt = 1;
        Load();
        return folder;
    }

    // The window loaded and shown; with the session manager, once it has registered.
    void Load()
    {
        mWindow = mainwindowtest::LoadedWindow();
        if (mManager)
            QCOMPARE(mManager->Calls().value(0), QStringLiteral("RegisterClient Tarnwick "));
    }

    // The session manager asks once more; the answer it got.
    QString Query(qint64 timeout = 30000)
    {
        const qsizetype before = mManager->Calls().size();
        if (!mManager->Send(QStringLiteral("Query")))
            return QStringLiteral("not sent");
        QElapsedTimer waited;
        waited.start();
        while (mManager->Calls().size() == before && waited.elapsed() < timeout)
            QTest::qWait(10);
        return mManager->Calls().value(before);
    }

    static QString Refusal()
    {
        return QStringLiteral("EndSessionResponse false ") + platform::SessionClient::RefusalReason();
    }

private slots:
    // Never a step against any bus but ours.
    void init() { QVERIFY2(testsupport::BusProblem(mBuses).isEmpty(), qPrintable(testsupport::BusProblem(mBuses))); }

    void cleanup()
    {
        platform::SetMessageBoxHandler({});
        mWatches = std::make_unique<QObject>();
        mWindow.reset();
        mManager.reset();
        mLogind.reset();
        mFirstCopy.reset();
        mEnv.reset();
    }

    // Only a session end with a category on is refused, and only by the first copy; the refusal arms the tick.
    void closeRequests_data()
    {
        QTest::addColumn<QString>("trash");
        QTest::addColumn<QString>("folders");
        QTest::addColumn<QString>("freeSpace");
        QTest::addColumn<int>("reason");
        QTest::addColumn<bool>("secondCopy");
        QTest::addColumn<bool>("refused");
        const QString off = QStringLiteral("0");
        const QString on = QStringLiteral("1");
        const QString none;
        QTest::newRow("all off") << off << off << off << 2 << false << false;
        QTest::newRow("none stored") << none << none << none << 2 << false << false;
        QTest::newRow("the Trash") << on << off << off << 2 << false << true;
        QTest::newRow("the folders") << none << on << none << 2 << false << true;
        QTest::newRow("the free space") << off << off << on << 2 << false << true;
        QTest::newRow("1.0 is 1") << QStringLiteral("1.0") << off << off << 2 << false << true;
        QTest::newRow("2 is not 1") << QStringLiteral("2") << QStringLiteral("yes") << off << 2 << false << false;
        QTest::newRow("close box") << on << on << on << 0 << false << false;
        QTest::newRow("the program") << on << on << on << 1 << false << false;
        QTest::newRow("another program") << on << on << on << 3 << false << false;
        QTest::newRow("second copy") << on << on << on << 2 << true << false;
    }

    void closeRequests()
    {
        QFETCH(QString, trash);
        QFETCH(QString, folders);
        QFETCH(QString, freeSpace);
        QFETCH(int, reason);
        QFETCH(bool, secondCopy);
        QFETCH(bool, refused);
        Prepare("", false, false);
        const std::pair<const char*, QString> values[] = {
            {"AutoShredRecycleBin", trash}, {"AutoShredUserDefined", folders}, {"AutoShredFreeDiskSpace", freeSpace}};
        for (const auto& [name, value] : values) {
            if (!value.isNull())
                SetProductValue(name, value.toStdString());
        }
        if (secondCopy) {
            // The first copy holds the lock before this one loads.
            mFirstCopy = std::make_unique<testsupport::ChildProcess>(
                std::vector<std::string>{testsupport::kPython, "-c",
                                         "import fcntl, sys, time\n"
                                         "lock = open(sys.argv[1], 'a')\n"
                                         "fcntl.flock(lock, fcntl.LOCK_EX)\n"
                                         "print('locked', flush=True)\n"
                                         "time.sleep(60)\n",
                                         platform::InstanceLockPath()},
                "locked");
            QVERIFY(mFirstCopy->ok());
        }
        // Without a session manager the notice comes once the window loads, when a category is on.
        OnNextModal<messages::frmMessage>(mWatches.get(), [](messages::frmMessage* notice) { notice->accept(); });
        Load();

        QCOMPARE(Window().Form_QueryUnload(reason), refused);
        QCOMPARE(Window().tmrShutdown->isActive(), refused);
        if (!refused)
            return;
        // Refused again until the program ends or the countdown opens.
        QVERIFY(Window().Form_QueryUnload(reason));
        Window().tmrShutdown->stop();
    }

    // A category on, but the user closes the window: it closes and nothing is shredded.
    void exitClosesWithoutShredding()
    {
        Prepare("", true, false);
        SetProductValue("AutoShredUserDefined", "1");
        const std::string folder = *mEnv / "keep";
        MakeFolder(folder);
        testsupport::WriteFile(folder + "/file.txt", "kept");
        SetUserFolders("1", {{"1", folder}});
        Load();
        QVERIFY(QApplication::activeModalWidget() == nullptr); // no notice: a session manager asks
        mainwindowtest::Trigger(Window().mnuFileExit);
        QVERIFY(!Window().isVisible());
        QVERIFY(!Window().tmrShutdown->isActive()); // nothing is left to shred later
        QCOMPARE(Window().RowCount(), 0);
        QVERIFY(testsupport::Exists(folder + "/file.txt"));
    }

    // The whole sequence twice: the Trash, two user folders (a numbered value empty, a link to a folder, one beyond
    // the count)
    // and the free space of a drive go into the list, are shredded, and the countdown opens; a second request
    // meanwhile is refused and starts nothing. Cancelling leaves the program running without the shredded rows;
    // the next session end goes through it all again, and "Do It Now" with restart reaches logind.
    void logoffShredding()
    {
        testsupport::MountedFs d = testsupport::MountedFs::Tmpfs(1 << 20);
        if (!d.ok())
            QSKIP(d.reason().c_str());
        Prepare("D=" + d.path() + ",type=3", true, true);
        const std::string trash = *mEnv / "data/Trash";
        MakeFolder(trash + "/files");
        MakeFolder(trash + "/info");
        testsupport::WriteFile(trash + "/files/t.txt", "trashed");
        testsupport::WriteFile(trash + "/info/t.txt.trashinfo", "[Trash Info]\nPath=/t.txt\n");
        const std::string a = *mEnv / "a";
        const std::string b = *mEnv / "b";
        const std::string beyond = *mEnv / "beyond";
        MakeFolder(a + "/sub");
        MakeFolder(b);
        MakeFolder(beyond);
        testsupport::WriteFile(a + "/a.txt", "secret a");
        testsupport::WriteFile(a + "/sub/.b", "secret b");
        testsupport::WriteFile(b + "/c.txt", "secret c");
        testsupport::WriteFile(beyond + "/d.txt", "not chosen");
        SetProductValue("AutoShredRecycleBin", "1");
        SetProductValue("AutoShredUserDefined", "1");
        SetProductValue("AutoShredFreeDiskSpace", "1");
        SetProductValue("AutoShredFreeDiskSpaceDrives", "D");
        // A folder named through a link is never listed through it.
        const std::string link = *mEnv / "link";
        QCOMPARE(::symlink(beyond.c_str(), link.c_str()), 0);
        SetUserFolders("4", {{"1", a}, {"2", ""}, {"3", b}, {"4", link}, {"5", beyond}});
        app::ShowDeletePrompt = 1;
        Load();

        // At the question before the run: what went into the list, and a second request.
        QStringList listed;
        QString secondAnswer;
        bool rearmed = true;
        platform::SetMessageBoxHandler([&](const platform::MessageBoxRecord& box) {
            if (box.text != "Are you sure you want to delete these?")
                return platform::DefaultButtonOf(box.style);
            listed = Texts(Window());
            secondAnswer = Query();
            rearmed = Window().tmrShutdown->isActive();
            return platform::IDYES;
        });
        QStringList atCountdown;
        bool countedDown = false;
        OnNextModal<frmShutdown>(mWatches.get(), [&](frmShutdown* countdown) {
            countedDown = true;
            atCountdown = Texts(Window());
            QVERIFY(mainwindow::ShutdownHandled);
            QTest::mouseClick(countdown->cmd[1], Qt::LeftButton);
        });
        QCOMPARE(Query(), Refusal());
        QVERIFY(Window().tmrShutdown->isActive());
        QTRY_VERIFY_WITH_TIMEOUT(countedDown, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(QApplication::activeModalWidget() == nullptr, 15000);

        // A trashed file's record goes after the file.
        const QStringList expected = {Q(trash + "/files/t.txt"),
                                      Q(trash + "/info/t.txt.trashinfo"),
                                      Q(b + "/c.txt"),
                                      Q(a + "/sub/.b"),
                                      Q(a + "/sub"),
                                      Q(a + "/a.txt"),
                                      QStringLiteral("*** FREE DISK SPACE ON DRIVE D ***")};
        QCOMPARE(listed, expected);
        QCOMPARE(secondAnswer, Refusal());
        QVERIFY(!rearmed);
        QCOMPARE(atCountdown, QStringList());
        // Cancelled: the program runs on, and only what was chosen is gone.
        QVERIFY(Window().isVisible());
        QVERIFY(!mainwindow::ShutdownHandled);
        QVERIFY(!Window().tmrShutdown->isActive());
        for (const std::string& gone :
             {trash + "/files/t.txt", trash + "/info/t.txt.trashinfo", a + "/a.txt", a + "/sub", b + "/c.txt"})
            QVERIFY2(!testsupport::Exists(gone), gone.c_str());
        for (const std::string& kept : {trash + "/files", a, b, link, beyond + "/d.txt"})
            QVERIFY2(testsupport::Exists(kept), kept.c_str());
        QVERIFY(mLogind->Calls().filter(QStringLiteral("Reboot")).isEmpty());

        // The next session end: again the whole way, now to a restart.
        app::ShowDeletePrompt = 0;
        OnNextModal<frmShutdown>(mWatches.get(), [](frmShutdown* countdown) {
            countdown->opt[1]->setChecked(true);
            QTest::mouseClick(countdown->cmd[0], Qt::LeftButton);
        });
        QCOMPARE(Query(), Refusal());
        QTRY_VERIFY_WITH_TIMEOUT(!Window().isVisible(), 20000);
        QCOMPARE(mLogind->Calls().filter(QStringLiteral("Reboot")), QStringList{QStringLiteral("Reboot True")});
        QVERIFY(mManager->Calls().filter(QStringLiteral("Logout")).isEmpty());
        // The countdown is over: a session end now lets the program go.
        QCOMPARE(Query(), QStringLiteral("EndSessionResponse true "));
    }

    // The user closes the window while the logoff shredding is at work: the program ends, and no countdown opens
    // that could end the session after it.
    void exitDuringTheLogoffShredding()
    {
        PrepareOneChosenFolder(true);
        bool asked = false;
        platform::SetMessageBoxHandler([&](const platform::MessageBoxRecord& box) {
            asked = true;
            mainwindowtest::Trigger(Window().mnuFileExit);
            return box.text == "Are you sure you want to delete these?" ? platform::IDNO
                                                                        : platform::DefaultButtonOf(box.style);
        });
        bool countedDown = false;
        OnNextModal<frmShutdown>(mWatches.get(), [&countedDown](frmShutdown*) { countedDown = true; });
        bool tickEnded = false;
        QObject watch; // after the window's own handler, so told once the tick has returned
        connect(Window().tmrShutdown, &QTimer::timeout, &watch, [&tickEnded] { tickEnded = true; });
        QCOMPARE(Query(), Refusal());
        QTRY_VERIFY_WITH_TIMEOUT(tickEnded, 30000);
        QVERIFY(asked);
        QVERIFY(!Window().tmrShutdown->isActive());
        QVERIFY(!Window().isVisible());
        QVERIFY(!countedDown);
        QVERIFY(!mainwindow::ShutdownHandled);
        QVERIFY(mLogind->Calls().filter(QRegularExpression(QStringLiteral("^(PowerOff|Reboot|Terminate)"))).isEmpty());
        QVERIFY(mManager->Calls().filter(QStringLiteral("Logout")).isEmpty());
    }

    // A damaged default template shreds nothing at logoff either: the box names it, the chosen file keeps its
    // contents and its row, and the countdown comes as after any run.
    void damagedTemplateShredsNothing()
    {
        const std::string folder = PrepareOneChosenFolder(false);
        app::SetKeyValue(app::HKEY_LOCAL_MACHINE, app::kUserTemplatesKey, "9", "garbage", app::REG_SZ);
        platform::MessageBoxSetNextAnswer(platform::IDYES);
        QStringList atCountdown;
        OnNextModal<frmShutdown>(mWatches.get(), [&](frmShutdown* countdown) {
            atCountdown = Texts(Window());
            QTest::mouseClick(countdown->cmd[1], Qt::LeftButton);
        });
        QCOMPARE(Query(), Refusal());
        QTRY_COMPARE_WITH_TIMEOUT(atCountdown, QStringList{Q(folder + "/file.txt")}, 20000);
        QCOMPARE(testsupport::ReadFile(folder + "/file.txt"), std::string("secret"));
        QCOMPARE(mainwindowtest::BoxTexts(),
                 (QStringList{QStringLiteral("Are you sure you want to delete these?"),
                              QStringLiteral("The default template number 9 is damaged: its record in the settings "
                                             "is not a template record.  Nothing was shredded.  Set another default "
                                             "template from the Tools|Options menu.")}));
    }

    // A dialog is open when the session end comes: the logoff shredding waits for it to close, then goes in full.
    void waitsForAnOpenDialog()
    {
        const std::string folder = PrepareOneChosenFolder(false);
        int rowsMeanwhile = -1;
        bool countdownMeanwhile = true;
        QString answer;
        int ticks = 0;
        QObject watch; // after the window's own handler, so told once each tick has returned
        connect(Window().tmrShutdown, &QTimer::timeout, &watch, [&ticks] { ++ticks; });
        OnNextModal<messages::frmAbout>(mWatches.get(), [&](messages::frmAbout* about) {
            answer = Query();
            // Two ticks while the dialog is open: each found it open and looked again later.
            QTRY_VERIFY_WITH_TIMEOUT(ticks >= 2, 30000);
            QVERIFY(Window().tmrShutdown->isActive());
            rowsMeanwhile = Window().RowCount();
            countdownMeanwhile = qobject_cast<frmShutdown*>(QApplication::activeModalWidget()) != nullptr;
            about->accept();
        });
        QStringList atCountdown;
        OnNextModal<frmShutdown>(mWatches.get(), [&](frmShutdown* countdown) {
            atCountdown = Texts(Window());
            QTest::mouseClick(countdown->cmd[1], Qt::LeftButton);
        });
        platform::MessageBoxSetNextAnswer(platform::IDNO);
        mainwindowtest::Trigger(Window().mnuHelpAbout);
        QCOMPARE(answer, Refusal());
        QCOMPARE(rowsMeanwhile, 0);
        QVERIFY(!countdownMeanwhile);
        QTRY_COMPARE_WITH_TIMEOUT(atCountdown, QStringList{Q(folder + "/file.txt")}, 30000);
        QVERIFY(Window().isVisible());
    }

    // Categories on but nothing to add: no run, yet the countdown opens and the choice (log off, chosen first on
    // this system) reaches the desktop's logout.
    void nothingToAddStillCountsDown()
    {
        Prepare("", true, true);
        SetProductValue("AutoShredRecycleBin", "1");
        SetProductValue("AutoShredUserDefined", "1");
        SetProductValue("AutoShredFreeDiskSpace", "1");
        SetUserFolders("0", {});
        app::ShowDeletePrompt = 1;
        Load();
        bool preselected = false;
        OnNextModal<frmShutdown>(mWatches.get(), [&preselected](frmShutdown* countdown) {
            preselected = countdown->opt[2]->isChecked() && countdown->lblNT->isVisible();
            QTest::mouseClick(countdown->cmd[0], Qt::LeftButton);
        });
        QCOMPARE(Query(), Refusal());
        QTRY_VERIFY_WITH_TIMEOUT(!Window().isVisible(), 10000);
        QVERIFY(preselected);
        QVERIFY(platform::MessageBoxHistory().empty()); // no question: there was no run
        QCOMPARE(mManager->Calls().filter(QStringLiteral("Logout")), QStringList{QStringLiteral("Logout 1")});
        QVERIFY(mLogind->Calls().filter(QRegularExpression(QStringLiteral("^(PowerOff|Reboot|Terminate)"))).isEmpty());
    }

    // Nobody takes the shut-down request (no logind on the bus): the program ends all the same.
    void failingExitWindowsExStillEnds()
    {
        Prepare("", true, false);
        SetProductValue("AutoShredUserDefined", "1");
        Load();
        OnNextModal<frmShutdown>(mWatches.get(), [](frmShutdown* countdown) {
            countdown->opt[0]->setChecked(true);
            QTest::mouseClick(countdown->cmd[0], Qt::LeftButton);
        });
        QCOMPARE(Query(), Refusal());
        QTRY_VERIFY_WITH_TIMEOUT(!Window().isVisible(), 10000);
        QVERIFY(mManager->Calls().filter(QStringLiteral("Logout")).isEmpty());
    }

    // Where no session manager asks, a category on is pointed out once, and nothing else happens.
    void withoutSessionManager()
    {
        Prepare("", false, false);
        SetProductValue("AutoShredFreeDiskSpace", "1");
        QString notice;
        OnNextModal<messages::frmMessage>(mWatches.get(), [&notice](messages::frmMessage* window) {
            notice = Q(window->msMessage);
            window->accept();
        });
        Load();
        QCOMPARE(notice, QStringLiteral("Shredding at logoff needs a desktop session manager."));
        Window().CheckSessionManager();
        QVERIFY(QApplication::activeModalWidget() == nullptr);
    }

    // The countdown: 10 down to 0 a tick apart, a tick being a second, then the option selected at that moment.
    void countdown()
    {
        app::IsWindowsNT = false;
        frmShutdown window;
        QCOMPARE(window.Timer1->interval(), 1000);
        // The ticks come as fast as the event loop turns: what is tested is the count, not the machine's pace.
        window.Timer1->setInterval(0);
        QStringList shown;
        // After the window's own handler: every tick is seen as it leaves the label.
        connect(window.Timer1, &QTimer::timeout, &window, [&] {
            shown << window.lblSeconds->text();
            if (window.lblSeconds->text() == QLatin1String("5"))
                window.opt[1]->setChecked(true);
        });
        QCOMPARE(window.exec(), int(QDialog::Accepted));
        app::IsWindowsNT = true;
        QStringList expected;
        for (int i = 9; i >= 0; --i)
            expected << QString::number(i);
        QCOMPARE(shown, expected);
        QVERIFY(!window.mbCancel);
        QCOMPARE(window.mnShutDownType, int16_t(1));
        QVERIFY(window.lblNT->isHidden());
    }

    // Every way of closing the countdown but "Do It Now" and the end of the countdown is a cancel.
    void closingTheCountdown_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("cancelled");
        QTest::newRow("Do It Now") << QStringLiteral("now") << false;
        QTest::newRow("&Cancel ") << QStringLiteral("cancel") << true;
        QTest::newRow("close box") << QStringLiteral("close") << true;
        QTest::newRow("Esc") << QStringLiteral("escape") << true;
    }

    void closingTheCountdown()
    {
        QFETCH(QString, how);
        app::IsWindowsNT = true;
        frmShutdown window;
        QTimer::singleShot(100, &window, [&window, how] {
            if (how == QLatin1String("now"))
                QTest::mouseClick(window.cmd[0], Qt::LeftButton);
            else if (how == QLatin1String("cancel"))
                QTest::mouseClick(window.cmd[1], Qt::LeftButton);
            else if (how == QLatin1String("close"))
                window.close();
            else
                QTest::keyClick(&window, Qt::Key_Escape);
        });
        const int result = window.exec();
        QTEST(window.mbCancel, "cancelled");
        QCOMPARE(result == QDialog::Accepted, !window.mbCancel);
        QCOMPARE(window.mnShutDownType, int16_t(window.mbCancel ? 0 : 2));
        QVERIFY(!window.Timer1->isActive());
        QCOMPARE(window.lblSeconds->text(), QStringLiteral("10"));
    }

    // The real program: with every category off it ends with the session; with one on it refuses the question,
    // and still ends when the session ends regardless.
    void theProgramEndsWithTheSession_data()
    {
        QTest::addColumn<bool>("categoryOn");
        QTest::newRow("all off") << false;
        QTest::newRow("a category on") << true;
    }

    void theProgramEndsWithTheSession()
    {
        QFETCH(bool, categoryOn);
        Prepare("", true, false);
        if (categoryOn)
            SetProductValue("AutoShredRecycleBin", "1");
        QProcess program;
        program.setProgram(QStringLiteral(TARNWICK_RAVELIN));
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start();
        QVERIFY(program.waitForStarted());
        QTRY_COMPARE_WITH_TIMEOUT(mManager->Calls().value(0), QStringLiteral("RegisterClient Tarnwick "), 10000);

        // The program listens for the question once its registration has come back to it, a moment after the
        // stand-in saw the call: a question sent in between goes unheard, so it is asked again until answered.
        QString answer;
        for (int attempt = 0; attempt < 10 && answer.isEmpty(); ++attempt)
            answer = Query(1000);
        QCOMPARE(answer, categoryOn ? Refusal() : QStringLiteral("EndSessionResponse true "));
        QCOMPARE(program.state(), QProcess::Running);
        QVERIFY(mManager->Send(QStringLiteral("End")));
        const bool ended = program.waitForFinished(5000);
        if (!ended)
            program.kill();
        QVERIFY(ended);
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        QVERIFY(mManager->Calls().contains(QStringLiteral("EndSessionResponse true ")));
    }
};

int main(int argc, char** argv)
{
    // The buses come first: nothing may connect to another one before.
    testsupport::PrivateBuses buses;
    QApplication application(argc, argv);
    LogoffTest test(buses);
    return QTest::qExec(&test, argc, argv);
}

#include "LogoffTest.moc"
