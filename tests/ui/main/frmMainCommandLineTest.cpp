// A start with paths on the command line, with real widgets, a real hive and real files: the one-shot timer, the
// job that shreds and closes (also after No), the length limit, arguments that keep their blanks, paths made
// absolute without resolving links, and a trash path standing for the whole Trash.
#include "app/Settings.h"
#include "common/RegistryAPI.h"
#include "platform/MessageBox.h"
#include "platform/Win32.h"
#include "platform/Yield.h"
#include "support/MainWindow.h"
#include "support/TestSupport.h"
#include "ui/main/frmMain.h"

#include <algorithm>
#include <functional>
#include <memory>

#include <QCoreApplication>
#include <QLabel>
#include <QTest>
#include <QTimer>

#include <sys/stat.h>
#include <unistd.h>

using mainwindow::frmMain;
using mainwindowtest::BoxTexts;
using mainwindowtest::Statuses;
using mainwindowtest::Texts;
using platform::MessageBoxHistory;
using testsupport::Exists;
using testsupport::TempDir;

namespace {

const QString kLimitText = QStringLiteral(
    "Cannot Add To Shredding List with this method due to a limitation with the Windows operating system.\r\n\r\n"
    "Solution:  Drag and Drop those files/folders from Windows Explorer to an already running copy of Tarnwick.  "
    "Or, simply reduce the number of files selected to shred.");

void MakeFolder(const std::string& path)
{
    QCOMPARE(::mkdir(path.c_str(), 0700), 0);
}

// Works in another folder for the life of the object.
class WorkingFolder
{
public:
    explicit WorkingFolder(const std::string& folder)
    {
        char* old = ::getcwd(nullptr, 0);
        mOld = old != nullptr ? old : "/";
        std::free(old);
        mOk = ::chdir(folder.c_str()) == 0;
    }
    ~WorkingFolder() { (void)::chdir(mOld.c_str()); }
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;
    bool ok() const { return mOk; }

private:
    std::string mOld;
    bool mOk = false;
};

} // namespace

class CommandLineTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<testsupport::IsolatedEnvironment> mEnv;
    std::unique_ptr<TempDir> mDir; // the user's files
    std::unique_ptr<frmMain> mWindow;

    frmMain& Window() { return *mWindow; }
    std::string operator/(const std::string& name) const { return *mDir / name; }

    // The program started with these arguments: the window loaded and shown, as start-up leaves it.
    void Start(const std::vector<std::string>& arguments)
    {
        mainwindow::CommandLineArguments = arguments;
        mWindow = mainwindowtest::LoadedWindow();
    }

    // Waits for the job: the window closes once it is done.
    bool WaitForTheJob()
    {
        return QTest::qWaitFor([this] { return !Window().isVisible(); }, 30000);
    }

private slots:
    void init()
    {
        mDir = std::make_unique<TempDir>();
        mEnv = std::make_unique<testsupport::IsolatedEnvironment>("C=" + mDir->path() + ",type=3");
        QVERIFY(mainwindowtest::PrepareSettings(0));
    }

    void cleanup()
    {
        mWindow.reset();
        mainwindow::CommandLineArguments.clear();
        mEnv.reset();
        mDir.reset();
    }

    void timerOnlyWithACommandLine()
    {
        Start({});
        QVERIFY(!Window().Timer2->isActive());
        mWindow.reset();
        Start({*this / "a.txt"});
        QVERIFY(Window().Timer2->isActive());
        QVERIFY(Window().Timer2->isSingleShot());
        QCOMPARE(Window().Timer2->interval(), 1000);
    }

    // A file, a folder with a hidden file and a nested folder, and a path that is not there: everything there is
    // shredded whatever automatic shredding says, the missing path stays as the one failure, its warning is shown
    // although the summary is off, and the window closes.
    void jobShredsAndCloses()
    {
        const std::string file = *this / "a.txt";
        const std::string folder = *this / "Folder";
        testsupport::WriteFile(file, "secret");
        MakeFolder(folder);
        MakeFolder(folder + "/nested");
        testsupport::WriteFile(folder + "/.hidden", "hidden");
        testsupport::WriteFile(folder + "/nested/b.txt", "nested");
        const std::string missing = *this / "missing.txt";

        Start({file, folder, missing});
        QVERIFY(Window().isVisible());
        QVERIFY(WaitForTheJob());

        QVERIFY(!Exists(file));
        QVERIFY(!Exists(folder));
        QCOMPARE(Texts(Window()), QStringList{QString::fromStdString(missing)});
        QCOMPARE(Window().Row(0).status, QStringLiteral("NOT FOUND"));
        QCOMPARE(Window().Row(0).size, QString());
        QCOMPARE(Window().Row(0).modified, QString());
        QCOMPARE(BoxTexts(),
                 QStringList{QStringLiteral("Warning!  1 object(s) could not be shredded.  Please review the list.\r\n"
                                            "\r\n") +
                             QString::fromStdString(missing) + QStringLiteral(": it no longer exists")});
    }

    // The job's second passes while a run the user started is still going: the job waits for that run to end,
    // which shreds all its rows, and then does its own work and closes.
    void jobWaitsForARunUnderWay()
    {
        const std::string chosen = *this / "chosen.txt";
        testsupport::WriteFile(chosen, "from the command line");
        Start({chosen});
        std::vector<std::string> own;
        for (int i = 0; i < 3; ++i) {
            own.push_back(*this / ("own-" + std::to_string(i)));
            testsupport::WriteFile(own.back(), "the user's");
            Window().AddRow(own.back(), QString(), QString(), QString(), "");
        }
        Window().SetObjectCount(3);
        app::UpdateScreen = 1;
        bool waited = false;
        bool jobLooked = false;
        QObject watch; // the connection ends with the test
        connect(Window().Timer2, &QTimer::timeout, &watch, [&] { jobLooked = jobLooked || Window().IsShredding(); });
        platform::SetYieldHook([&] {
            if (!waited && Window().IsShredding()) {
                // The job's second passes inside the run, however long the machine takes to get there.
                waited = QTest::qWaitFor([&] { return jobLooked; }, 30000);
            }
            QCoreApplication::processEvents();
        });
        const bool ran = Window().StartShredding();
        const bool openAfterTheRun = Window().isVisible();
        const int rowsAfterTheRun = Window().RowCount();
        QVERIFY(WaitForTheJob());
        platform::SetYieldHook({});
        QVERIFY(waited);
        QVERIFY(ran);
        QVERIFY(openAfterTheRun);
        QCOMPARE(rowsAfterTheRun, 0);
        for (const std::string& path : own)
            QVERIFY(!Exists(path));
        QVERIFY(!Exists(chosen));
        QVERIFY(BoxTexts().isEmpty());
    }

    // No to "Are you sure" shreds nothing, and the program still closes.
    void closesAfterNo()
    {
        app::ShowDeletePrompt = 1;
        const std::string file = *this / "a.txt";
        testsupport::WriteFile(file, "kept");
        platform::MessageBoxSetNextAnswer(platform::IDNO);
        Start({file});
        QVERIFY(WaitForTheJob());
        QCOMPARE(testsupport::ReadFile(file), std::string("kept"));
        QCOMPARE(BoxTexts(), QStringList{QStringLiteral("Are you sure you want to delete these?")});
        QCOMPARE(Window().RowCount(), 1);
    }

    // A damaged default template shreds nothing from the command line either: the box names it, the file keeps its
    // contents, and the program closes as after No.
    void damagedTemplateShredsNothing()
    {
        app::SetKeyValue(app::HKEY_LOCAL_MACHINE, app::kUserTemplatesKey, "9", "011Basic Shred003abc", app::REG_SZ);
        const std::string file = *this / "a.txt";
        testsupport::WriteFile(file, "kept");
        Start({file});
        QVERIFY(WaitForTheJob());
        QCOMPARE(testsupport::ReadFile(file), std::string("kept"));
        QCOMPARE(BoxTexts(),
                 QStringList{QStringLiteral("The default template \"Basic Shred\" is damaged: its record in the "
                                            "settings is not a template record.  Nothing was shredded.  Set another "
                                            "default template from the Tools|Options menu.")});
        QCOMPARE(Statuses(Window()), QStringList{QString()});
    }

    // The arguments joined by single blanks: 253 characters go in, 254 are refused as a whole and the window
    // stays open with nothing in it.
    void lengthLimit_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("253") << 253 << true;
        QTest::newRow("254") << 254 << false;
        QTest::newRow("300") << 300 << false;
    }

    void lengthLimit()
    {
        QFETCH(int, length);
        QFETCH(bool, accepted);
        const std::string first = *this / std::string(100, 'a');
        const size_t rest = static_cast<size_t>(length) - first.size() - 1 - (mDir->path().size() + 1);
        QVERIFY(rest > 0 && rest < 256);
        const std::string second = *this / std::string(rest, 'b');
        QCOMPARE(first.size() + 1 + second.size(), static_cast<size_t>(length));
        testsupport::WriteFile(first, "one");
        testsupport::WriteFile(second, "two");

        Start({first, second});
        if (accepted) {
            QVERIFY(WaitForTheJob());
            QVERIFY(!Exists(first) && !Exists(second));
            QVERIFY(BoxTexts().isEmpty());
            return;
        }
        bool jobEnded = false;
        QObject watch; // after the window's own handler, so told once the job has returned
        connect(Window().Timer2, &QTimer::timeout, &watch, [&jobEnded] { jobEnded = true; });
        QTRY_VERIFY_WITH_TIMEOUT(jobEnded, 30000);
        QCOMPARE(BoxTexts(), QStringList{kLimitText});
        QCOMPARE(MessageBoxHistory()[0].caption, std::string("Error"));
        QCOMPARE(MessageBoxHistory()[0].style, platform::MB_OK | platform::MB_ICONEXCLAMATION);
        QVERIFY(!Window().Timer2->isActive()); // the job looks no more
        QCoreApplication::sendPostedEvents();
        QVERIFY(Window().isVisible());
        QCOMPARE(Window().RowCount(), 0);
        QVERIFY(!Window().IsShredding());
        QCOMPARE(testsupport::ReadFile(first), std::string("one"));
        QCOMPARE(testsupport::ReadFile(second), std::string("two"));
    }

    // An argument with blanks in it is one path: the files named by its pieces are never touched.
    void argumentWithABlankIsOnePath()
    {
        const std::string chosen = *this / "My File.txt";
        testsupport::WriteFile(chosen, "chosen");
        testsupport::WriteFile(*this / "My", "not chosen");
        testsupport::WriteFile(*this / "File.txt", "not chosen");
        WorkingFolder here(mDir->path());
        QVERIFY(here.ok());

        Start({"My File.txt"});
        QVERIFY(WaitForTheJob());
        QVERIFY(!Exists(chosen));
        QCOMPARE(testsupport::ReadFile(*this / "My"), std::string("not chosen"));
        QCOMPARE(testsupport::ReadFile(*this / "File.txt"), std::string("not chosen"));
        QVERIFY(BoxTexts().isEmpty());
    }

    // Each argument against the working folder, as the row's text. A link on the way is kept as it was given, and
    // so is "..", which only the system can resolve through a link.
    void argumentsMadeAbsolute_data()
    {
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QString>("row"); // the row's text, "~" standing for the working folder
        QTest::newRow("bare name") << QStringLiteral("f.txt") << QStringLiteral("~/f.txt");
        QTest::newRow("dots and doubled slashes") << QStringLiteral("./sub//./g.txt") << QStringLiteral("~/sub/g.txt");
        QTest::newRow("trailing slash") << QStringLiteral("sub/") << QStringLiteral("~/sub");
        QTest::newRow("through a link") << QStringLiteral("link/h.txt") << QStringLiteral("~/link/h.txt");
        QTest::newRow("dot-dot after a link") << QStringLiteral("link/../f.txt") << QStringLiteral("~/link/../f.txt");
        QTest::newRow("absolute") << QStringLiteral("//elsewhere/./x") << QStringLiteral("/elsewhere/x");
        QTest::newRow("empty") << QString() << QString();
    }

    void argumentsMadeAbsolute()
    {
        QFETCH(QString, argument);
        QFETCH(QString, row);
        TempDir elsewhere;
        MakeFolder(elsewhere / "real");
        MakeFolder(*this / "sub");
        QCOMPARE(::symlink((elsewhere / "real").c_str(), (*this / "link").c_str()), 0);
        WorkingFolder here(mDir->path());
        QVERIFY(here.ok());
        char* cwd = ::getcwd(nullptr, 0);
        const QString working = QString::fromUtf8(cwd);
        std::free(cwd);

        Start({});
        QVERIFY(Window().ParseCmdLine({argument.toStdString()}));
        QStringList expected;
        if (!row.isEmpty())
            expected << (row.startsWith(QLatin1Char('~')) ? working + row.mid(1) : row);
        QCOMPARE(Texts(Window()), expected);
        QCOMPARE(Window().sbPanels[1]->text(),
                 QStringLiteral("Objects To Be Shredded: ") + QString::number(Window().RowCount()));
    }

    // Without a working folder (it was removed) a relative argument names nothing: the job reports it and adds no
    // row, never one under the root folder.
    void relativeArgumentWithoutAWorkingFolderIsReported()
    {
        const std::string gone = *this / "gone";
        MakeFolder(gone);
        WorkingFolder here(gone);
        QVERIFY(here.ok());
        QCOMPARE(::rmdir(gone.c_str()), 0);
        Start({});
        platform::MessageBoxClearHistory();
        QVERIFY(!Window().ParseCmdLine({"f.txt"}));
        QCOMPARE(Window().RowCount(), 0);
        const auto& boxes = platform::MessageBoxHistory();
        QCOMPARE(boxes.size(), size_t(1));
        QCOMPARE(boxes[0].caption, std::string("Program Error"));
        QVERIFY(boxes[0].text.find("ParseCmdLine") != std::string::npos);
    }

    // A path inside the Trash stands for the whole Trash, taken once however many trash paths were given; the
    // other paths go in as they are.
    void trashPathStandsForTheWholeTrash()
    {
        const std::string trash = *mEnv / "data/Trash";
        QCOMPARE(testsupport::System("mkdir -p '" + trash + "/files' '" + trash + "/info'"), 0);
        testsupport::WriteFile(trash + "/files/one.txt", "1");
        testsupport::WriteFile(trash + "/files/two.txt", "2");
        testsupport::WriteFile(trash + "/info/one.txt.trashinfo", "[Trash Info]\n");
        testsupport::WriteFile(trash + "/info/two.txt.trashinfo", "[Trash Info]\n");
        const std::string other = *this / "other.txt";
        testsupport::WriteFile(other, "other");

        Start({trash + "/files/one.txt", other, trash + "/info/two.txt.trashinfo", trash});
        QVERIFY(Window().ParseCmdLine(mainwindow::CommandLineArguments));
        // Descending, each item's info file right below the item.
        std::vector<std::string> expected = {other, trash + "/files/two.txt", trash + "/files/one.txt"};
        std::sort(expected.begin(), expected.end(), std::greater<>());
        QStringList texts;
        for (const std::string& text : expected) {
            texts << QString::fromStdString(text);
            if (text != other)
                texts << QString::fromStdString(trash + "/info/" + text.substr(text.rfind('/') + 1) + ".trashinfo");
        }
        QCOMPARE(Texts(Window()), texts);
        for (int i = 0; i < Window().RowCount(); ++i)
            QCOMPARE(Window().Row(i).kind, Window().Row(i).text == other ? std::string() : std::string("1"));

        // The job itself: the Trash emptied, its folders kept.
        Window().ClearList();
        QVERIFY(WaitForTheJob());
        QVERIFY(!Exists(other));
        QVERIFY(!Exists(trash + "/files/one.txt") && !Exists(trash + "/info/two.txt.trashinfo"));
        QVERIFY(Exists(trash + "/files") && Exists(trash + "/info"));
        QVERIFY(BoxTexts().isEmpty());
    }
};

QTEST_MAIN(CommandLineTest)
#include "frmMainCommandLineTest.moc"
