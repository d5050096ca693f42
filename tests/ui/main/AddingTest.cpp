// Adding files and folders to the real main window: the file dialog answered through its seam, the real folder
// picker, drops of file lists sent to the list, real files in temporary folders, and runs that show what a link
// added as itself leaves behind.
#include "app/Settings.h"
#include "common/RegistryAPI.h"
#include "platform/FileDialog.h"
#include "platform/Files.h"
#include "platform/FolderWalk.h"
#include "platform/MessageBox.h"
#include "platform/Win32.h"
#include "platform/Yield.h"
#include "support/AdversarialTree.h"
#include "support/MainWindow.h"
#include "support/TestSupport.h"
#include "ui/main/frmMain.h"
#include "ui/messages/frmMessage.h"

#include <cstdlib>
#include <functional>
#include <map>
#include <memory>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDropEvent>
#include <QFileDialog>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using mainwindow::frmMain;
using mainwindowtest::BoxTexts;
using mainwindowtest::Texts;
using platform::MessageBoxHistory;
using testsupport::Exists;
using testsupport::TempDir;
using testsupport::WriteFile;

namespace {

// One pass of zero bytes, no truncation: the cheapest template that still overwrites.
const std::string kLimitMessage = "The Combined File Name Length Limit (254 Bytes) Was Exceeded.\r\n\r\n"
                                  "SOLUTION:  Drag-n-Drop From Explorer When Selecting Multiple Files/Folders";
const std::string kFolderWarning = "WARNING!  You have selected a folder to be shredded.  The Folder, and ALL FILES "
                                   "AND FOLDERS UNDER IT will be shredded!";
const std::string kTrashRefusal = "Warning!  If you want to shred Recycle Bin files, please select File|Add "
                                  "Special|Recycle Bin Files from the Tarnwick Menu.";
const std::string kInternetFilesRefusal = "Tarnwick Cannot Shred Objects In The '\\Windows\\Temporary Internet "
                                          "Files' directory (These are not files).";

void MakeFolder(const std::string& path)
{
    QVERIFY2(::mkdir(path.c_str(), 0700) == 0, path.c_str());
}

// A file URI with every byte outside the unreserved ones escaped, so any name goes through as its bytes.
QByteArray FileUri(const std::string& path)
{
    return "file://" + QByteArray::fromStdString(path).toPercentEncoding("/");
}

QByteArray UriList(const std::vector<std::string>& paths)
{
    QByteArray list;
    for (const std::string& path : paths)
        list += FileUri(path) + "\r\n";
    return list;
}

// What a modal message window showed, as the user saw it.
struct ShownMessage
{
    std::string text;
    int16_t number = 0;
    bool checkBox = false;
};

} // namespace

class AddingTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TempDir> mDrives;
    std::unique_ptr<testsupport::IsolatedEnvironment> mEnv;
    std::unique_ptr<frmMain> mWindow;
    int mYields = 0;
    // Modal windows met while a command runs: message windows are recorded and closed, a folder picker is handed
    // to mFolderAnswer (or cancelled).
    QTimer* mModalWatch = nullptr;
    std::vector<ShownMessage> mMessages;
    std::function<void(QFileDialog&)> mFolderAnswer;

    frmMain& Window() { return *mWindow; }
    std::string DriveD() const { return *mDrives / "d"; }

    void WatchModals()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* message = qobject_cast<messages::frmMessage*>(modal)) {
            mMessages.push_back({message->msMessage, message->mnWarning, !message->chkDontShow->isHidden()});
            message->done(0);
        } else if (auto* picker = qobject_cast<QFileDialog*>(modal)) {
            std::function<void(QFileDialog&)> answer = std::move(mFolderAnswer);
            mFolderAnswer = {};
            if (answer)
                answer(*picker);
            if (picker->isVisible())
                picker->reject();
        }
    }

    // The folder picker answers with this folder.
    void PickFolder(const std::string& folder)
    {
        mFolderAnswer = [folder](QFileDialog& picker) {
            const QString chosen = QString::fromStdString(folder);
            picker.setDirectory(QString::fromStdString(platform::ParentFolder(folder)));
            // Typed as the user types it: the picker takes a typed path over what its list shows.
            auto* name = picker.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            QVERIFY(name != nullptr);
            name->setText(chosen);
            QCOMPARE(picker.selectedFiles(), QStringList{chosen});
            QMetaObject::invokeMethod(&picker, "accept");
        };
    }

    // The file dialog answers with these paths (nothing: Cancel), and keeps the record it was shown with.
    void ChooseFiles(std::optional<std::vector<std::string>> paths, platform::OPENFILENAMEA* shown = nullptr)
    {
        platform::SetOpenFileChooser([paths, shown](const platform::OPENFILENAMEA& ofn) {
            if (shown != nullptr)
                *shown = ofn;
            return paths;
        });
    }

    // Sends a drag over the list and then the drop, as the file manager does; the drop's work runs once the event
    // loop is back. Returns whether the list took the drag.
    bool Drop(const QByteArray& uriList, Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction)
    {
        QMimeData data;
        data.setData(QStringLiteral("text/uri-list"), uriList);
        return Drop(data, offered);
    }

    bool Drop(const QMimeData& data, Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction)
    {
        QWidget* viewport = Window().lvwShred->viewport();
        const QPointF at(20, 20);
        QDragEnterEvent enter(at.toPoint(), offered, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &enter);
        const bool taken = enter.isAccepted() && enter.dropAction() == Qt::CopyAction;
        if (!taken)
            return false;
        QDropEvent drop(at, offered, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &drop);
        QCoreApplication::processEvents();
        return drop.isAccepted();
    }

    void AddFileRow(const std::string& path) { Window().AddRow(path, QString(), QString(), QString(), ""); }

private slots:
    void initTestCase() { QApplication::setAttribute(Qt::AA_DontUseNativeDialogs); }

    void init()
    {
        mDrives = std::make_unique<TempDir>();
        ::mkdir(DriveD().c_str(), 0755);
        mEnv = std::make_unique<testsupport::IsolatedEnvironment>("C=/;D=" + DriveD());
        QVERIFY(mainwindowtest::PrepareSettings(1));
        app::ShowMsg[5] = 1;
        platform::SetMessageBoxHandler({});
        platform::SetOpenFileChooser({});
        mMessages.clear();
        mFolderAnswer = {};
        mYields = 0;
        platform::SetYieldHook([this] { ++mYields; });
        mWindow = mainwindowtest::LoadedWindow(false);
        mModalWatch = new QTimer(mWindow.get());
        connect(mModalWatch, &QTimer::timeout, this, &AddingTest::WatchModals);
        mModalWatch->start(10);
    }

    void cleanup()
    {
        mWindow.reset();
        platform::SetYieldHook({});
        platform::SetOpenFileChooser({});
        platform::SetMessageBoxHandler({});
        mEnv.reset();
        mDrives.reset();
    }

    // The dialog is asked with the record the command describes; Cancel adds nothing and shows nothing.
    void cancelledDialogAddsNothing()
    {
        app::AutoShred = 1;
        platform::OPENFILENAMEA shown;
        ChooseFiles(std::nullopt, &shown);
        mainwindowtest::Trigger(Window().mnuFileAddFiles);
        QCOMPARE(Window().RowCount(), 0);
        QVERIFY(MessageBoxHistory().empty());
        QVERIFY(mMessages.empty());

        QCOMPARE(shown.lStructSize, 76u);
        QCOMPARE(shown.hwndOwner, static_cast<QWidget*>(mWindow.get()));
        QCOMPARE(shown.lpstrFilter, std::string("All Files (*.*)\0*.*\0", 20));
        QCOMPARE(shown.nFilterIndex, 1u);
        QCOMPARE(shown.lpstrFile, std::string(257, '\0'));
        QCOMPARE(shown.nMaxFile, 256u);
        QCOMPARE(shown.lpstrFileTitle, std::string(257, '\0'));
        QCOMPARE(shown.nMaxFileTitle, 256u);
        QCOMPARE(shown.lpstrInitialDir, std::string(std::getenv("HOME"))); // where the folder picker opens
        QCOMPARE(shown.lpstrTitle, std::string("Select One Or More Files To Shred (SHIFT-Click For Multi-Files)"));
        QCOMPARE(shown.Flags, 0x380A04u);
    }

    // A selection over the buffer shows the limit message once; automatic shredding still runs over the rows that
    // were there.
    void overflowingSelectionShowsTheLimitOnce()
    {
        TempDir dir;
        const std::string earlier = dir / "earlier.txt";
        WriteFile(earlier, "listed before");
        AddFileRow(earlier);
        std::vector<std::string> chosen;
        for (int i = 0; i < 12; ++i) {
            chosen.push_back(dir / ("a-rather-long-file-name-number-" + std::to_string(i) + ".txt"));
            WriteFile(chosen.back(), "x");
        }
        app::AutoShred = 1;
        ChooseFiles(chosen);
        mainwindowtest::Trigger(Window().tbButtons[mainwindow::ButtonAddFiles]);

        QCOMPARE(mMessages.size(), size_t{1});
        QCOMPARE(mMessages[0].text, kLimitMessage);
        QCOMPARE(mMessages[0].number, int16_t{2});
        QVERIFY(!mMessages[0].checkBox);
        QVERIFY(!Exists(earlier));
        QVERIFY(Exists(chosen[0]));
        QCOMPARE(Window().RowCount(), 0);
        QCOMPARE(BoxTexts(), QStringList{QStringLiteral("All Objects Shredded Successfully.")});
    }

    // A selection that fits the buffer but runs past 254 characters is refused as well, without a run.
    void selectionPast254CharactersIsRefused()
    {
        TempDir dir;
        const std::string name(255 - dir.path().size() - 1, 'n');
        const std::string path = dir / name;
        QCOMPARE(path.size(), size_t{255});
        WriteFile(path, "x");
        app::AutoShred = 1;
        ChooseFiles(std::vector<std::string>{path});
        mainwindowtest::Trigger(Window().mnuFileAddFiles);
        QCOMPARE(mMessages.size(), size_t{1});
        QCOMPARE(mMessages[0].text, kLimitMessage);
        QCOMPARE(Window().RowCount(), 0);
        QVERIFY(MessageBoxHistory().empty());
    }

    void chosenFilesBecomeRows_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("sizes");
        QTest::newRow("one file, grouped size")
            << QStringList{QStringLiteral("b.txt")} << QStringList{QStringLiteral("1,234")};
        QTest::newRow("zero bytes show 0") << QStringList{QStringLiteral("empty")} << QStringList{QStringLiteral("0")};
        QTest::newRow("two files in one folder") << QStringList{QStringLiteral("a.txt"), QStringLiteral("b.txt")}
                                                 << QStringList{QStringLiteral("7"), QStringLiteral("1,234")};
        QTest::newRow("a link as itself") << QStringList{QStringLiteral("link")} << QStringList{QStringLiteral("6")};
    }

    void chosenFilesBecomeRows()
    {
        QFETCH(QStringList, names);
        QFETCH(QStringList, sizes);
        TempDir dir;
        WriteFile(dir / "a.txt", "seven!!");
        WriteFile(dir / "b.txt", std::string(1234, 'b'));
        WriteFile(dir / "empty", "");
        QCOMPARE(::symlink("/etc/x", (dir / "link").c_str()), 0);
        std::vector<std::string> chosen;
        for (const QString& name : names)
            chosen.push_back(dir / name.toStdString());
        ChooseFiles(chosen);
        mainwindowtest::Trigger(Window().mnuFileAddFiles);

        QCOMPARE(Window().RowCount(), static_cast<int>(names.size()));
        for (int i = 0; i < Window().RowCount(); ++i) {
            // Descending order: the last chosen name stands first.
            const std::string& path = chosen[chosen.size() - 1 - static_cast<size_t>(i)];
            const mainwindow::ShredRow& row = Window().Row(i);
            QCOMPARE(row.text, path);
            QCOMPARE(row.size, sizes[sizes.size() - 1 - i]);
            QCOMPARE(row.modified, mainwindow::ModifiedText(platform::LStatA(path).modified));
            QVERIFY(row.status.isEmpty());
            QVERIFY(row.kind.empty());
        }
        QCOMPARE(Window().sbPanels[1]->text(), QStringLiteral("Objects To Be Shredded: %1").arg(names.size()));
        QVERIFY(Window().mnuFileShred->isEnabled());
        QVERIFY(MessageBoxHistory().empty());
    }

    // A chosen file gone before it is added ends the command with "File Not Found"; the rows before it stay and
    // automatic shredding does not start.
    void vanishedFileEndsTheCommand()
    {
        TempDir dir;
        WriteFile(dir / "a.txt", "a");
        app::AutoShred = 1;
        ChooseFiles(std::vector<std::string>{dir / "a.txt", dir / "gone.txt"});
        mainwindowtest::Trigger(Window().mnuFileAddFiles);
        QCOMPARE(Texts(Window()), QStringList{QString::fromStdString(dir / "a.txt")});
        QCOMPARE(MessageBoxHistory().size(), size_t{1});
        QCOMPARE(MessageBoxHistory()[0].text, std::string("File Not Found"));
        QCOMPARE(MessageBoxHistory()[0].caption, std::string("Warning"));
        QCOMPARE(MessageBoxHistory()[0].style, platform::MB_OK | platform::MB_ICONEXCLAMATION);
        QVERIFY(Exists(dir / "a.txt"));
    }

    // The file manager that cannot be started is reported the File menu's way, from the menu and the toolbar.
    void missingFileManagerIsReported()
    {
        TempDir emptyBin;
        const std::string oldPath = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
        ::setenv("PATH", emptyBin.path().c_str(), 1);
        mainwindowtest::Trigger(Window().mnuFileAddExplorer);
        mainwindowtest::Trigger(Window().tbButtons[mainwindow::ButtonDragAndShred]);
        ::setenv("PATH", oldPath.c_str(), 1);
        QCOMPARE(MessageBoxHistory().size(), size_t{2});
        for (const platform::MessageBoxRecord& box : MessageBoxHistory()) {
            QCOMPARE(box.text, std::string("Windows Explorer Was Not Found."));
            QCOMPARE(box.caption, std::string("Warning"));
            QCOMPARE(box.style, platform::MB_OK | platform::MB_ICONSTOP);
        }
    }

    // The picked folder: the warning first (its box offered), then the folder's row and everything beneath it;
    // never an automatic run. With the warning switched off it is not shown.
    void pickedFolderIsAddedWithItsContents()
    {
        TempDir dir;
        const std::string folder = dir / "docs";
        MakeFolder(folder);
        WriteFile(folder + "/a.txt", "a");
        app::AutoShred = 1;
        PickFolder(folder);
        mainwindowtest::Trigger(Window().mnuFileAddFolder);
        QCOMPARE(mMessages.size(), size_t{1});
        QCOMPARE(mMessages[0].text, kFolderWarning);
        QCOMPARE(mMessages[0].number, int16_t{5});
        QVERIFY(mMessages[0].checkBox);
        QCOMPARE(Texts(Window()),
                 (QStringList{QString::fromStdString(folder + "/a.txt"), QString::fromStdString(folder)}));
        QCOMPARE(Window().Row(1).size, mainwindow::kFolderSize);
        QCOMPARE(Window().Row(0).size, QStringLiteral("1"));
        QVERIFY(Window().mnuFileShred->isEnabled());
        QVERIFY(Exists(folder + "/a.txt"));
        QVERIFY(MessageBoxHistory().empty());

        app::ShowMsg[5] = 0;
        PickFolder(folder);
        mainwindowtest::Trigger(Window().tbButtons[mainwindow::ButtonAddFolder]);
        QCOMPARE(mMessages.size(), size_t{1});
        QCOMPARE(Window().RowCount(), 4);
    }

    // The root folder of a drive is refused before anything else; a cancelled picker does nothing.
    void driveRootIsRefused()
    {
        PickFolder(DriveD());
        mainwindowtest::Trigger(Window().mnuFileAddFolder);
        QCOMPARE(Window().RowCount(), 0);
        QVERIFY(mMessages.empty());
        QCOMPARE(MessageBoxHistory().size(), size_t{1});
        QVERIFY(MessageBoxHistory()[0].text.rfind("Cannot Shred A Drive With This Method.\r\n\r\nTo Shred an entire "
                                                  "drive, open Windows Explorer",
                                                  0) == 0);
        QCOMPARE(MessageBoxHistory()[0].caption, std::string("Error"));
        QCOMPARE(MessageBoxHistory()[0].style, platform::MB_OK | platform::MB_ICONEXCLAMATION);

        platform::MessageBoxClearHistory();
        mainwindowtest::Trigger(Window().mnuFileAddFolder); // no answer: the picker is cancelled
        QCOMPARE(Window().RowCount(), 0);
        QVERIFY(MessageBoxHistory().empty());
        QVERIFY(mMessages.empty());
    }

    void refusalsEmptyTheList_data()
    {
        QTest::addColumn<bool>("drop");
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("message");
        const QString trash = QString::fromStdString(kTrashRefusal);
        const QString internet = QString::fromStdString(kInternetFilesRefusal);
        QTest::newRow("picked trash files folder") << false << "trash/files" << trash;
        QTest::newRow("picked browser cache") << false << "cache/Temporary Internet Files" << internet;
        QTest::newRow("dropped trashed file") << true << "trash/files/old.txt" << trash;
        QTest::newRow("dropped home trash itself") << true << "trash" << trash;
        QTest::newRow("dropped browser cache file") << true << "cache/Temporary Internet Files/x.htm" << internet;
    }

    // Both refusals show their box and empty the whole list, rows from before included.
    void refusalsEmptyTheList()
    {
        QFETCH(bool, drop);
        QFETCH(QString, where);
        QFETCH(QString, message);
        const std::string trash = *mEnv / "data/Trash";
        MakeFolder(trash);
        MakeFolder(trash + "/files");
        WriteFile(trash + "/files/old.txt", "thrown away");
        MakeFolder(*mEnv / "cache/Temporary Internet Files");
        WriteFile(*mEnv / "cache/Temporary Internet Files/x.htm", "page");
        const std::string path = where.startsWith(QStringLiteral("trash")) ? trash + where.mid(5).toStdString()
                                                                           : *mEnv / where.toStdString();
        AddFileRow("/listed/before");
        Window().SetObjectCount(1);

        if (drop) {
            QVERIFY(Drop(UriList({path})));
        } else {
            PickFolder(path);
            mainwindowtest::Trigger(Window().mnuFileAddFolder);
        }
        QCOMPARE(Window().RowCount(), 0);
        QCOMPARE(Window().sbPanels[1]->text(), QStringLiteral("Objects To Be Shredded: 0"));
        QVERIFY(!Window().mnuFileShred->isEnabled());
        QCOMPARE(MessageBoxHistory().size(), size_t{1});
        QCOMPARE(QString::fromStdString(MessageBoxHistory()[0].text), message);
        QCOMPARE(MessageBoxHistory()[0].caption, std::string("Warning"));
        QCOMPARE(MessageBoxHistory()[0].style, platform::MB_OK | platform::MB_ICONSTOP);
        QVERIFY(Exists(trash + "/files/old.txt"));
    }

    // Of three dropped files the second is refused: the first is in the list when the refusal shows, and the list
    // ends empty, the third never added; nothing is shredded even with automatic shredding on.
    void refusalInTheMiddleOfADrop()
    {
        TempDir dir;
        MakeFolder(dir / "Temporary Internet Files");
        const std::vector<std::string> paths = {dir / "a.txt", dir / "Temporary Internet Files/b.htm", dir / "c.txt"};
        for (const std::string& path : paths)
            WriteFile(path, "x");
        app::AutoShred = 1;
        QStringList listedAtTheBox;
        platform::SetMessageBoxHandler([&](const platform::MessageBoxRecord&) {
            listedAtTheBox = Texts(Window());
            return platform::IDOK;
        });
        QVERIFY(Drop(UriList(paths)));
        QCOMPARE(listedAtTheBox, QStringList{QString::fromStdString(paths[0])});
        QCOMPARE(BoxTexts(), QStringList{QString::fromStdString(kInternetFilesRefusal)});
        QCOMPARE(Window().RowCount(), 0);
        for (const std::string& path : paths)
            QVERIFY(Exists(path));
        QVERIFY(QApplication::overrideCursor() == nullptr);
    }

    // Dropped files: sizes blank at zero, names taken byte for byte from the list, a missing path still a row with
    // nothing known of it; the count follows and the list commands come on.
    void droppedFilesBecomeRows()
    {
        TempDir dir;
        const std::string empty = dir / "empty";
        const std::string spaced = dir / "with blank & 100%.txt";
        const std::string latin1 = dir / "caf\xe9";
        const std::string missing = dir / "missing";
        WriteFile(empty, "");
        WriteFile(spaced, std::string(2048, 's'));
        WriteFile(latin1, "c");
        QVERIFY(Drop(UriList({empty, spaced, missing, latin1})));
        QCOMPARE(Window().RowCount(), 4);
        for (int i = 0; i < 4; ++i) {
            const mainwindow::ShredRow& row = Window().Row(i);
            if (row.text == empty) {
                QVERIFY(row.size.isEmpty());
                QVERIFY(!row.modified.isEmpty());
            } else if (row.text == spaced) {
                QCOMPARE(row.size, QStringLiteral("2,048"));
            } else if (row.text == latin1) {
                QCOMPARE(row.size, QStringLiteral("1"));
            } else {
                QCOMPARE(row.text, missing);
                QVERIFY(row.size.isEmpty());
                QVERIFY(row.modified.isEmpty());
            }
        }
        QCOMPARE(Window().sbPanels[1]->text(), QStringLiteral("Objects To Be Shredded: 4"));
        QVERIFY(Window().mnuFileShred->isEnabled());
        QVERIFY(MessageBoxHistory().empty());
        QVERIFY(QApplication::overrideCursor() == nullptr);
    }

    // A dropped folder: every entry beneath it, hidden ones too, each folder before its contents in the adding and
    // below them in the list; a link to a folder elsewhere is one file row and nothing of its target is listed.
    void droppedFolderBringsEverythingBeneathIt()
    {
        TempDir dir;
        const std::string folder = dir / "top";
        const std::string outside = dir / "outside";
        MakeFolder(folder);
        MakeFolder(outside);
        WriteFile(outside + "/keep.txt", "not chosen");
        WriteFile(folder + "/.hidden", "h");
        MakeFolder(folder + "/.config");
        WriteFile(folder + "/.config/inner", "i");
        MakeFolder(folder + "/sub");
        MakeFolder(folder + "/sub/deeper");
        WriteFile(folder + "/sub/deeper/file", std::string(1500, 'f'));
        QCOMPARE(::symlink(outside.c_str(), (folder + "/link").c_str()), 0);
        QCOMPARE(::mkfifo((folder + "/pipe").c_str(), 0600), 0);

        QVERIFY(Drop(UriList({folder})));
        const QStringList expected = {QString::fromStdString(folder + "/sub/deeper/file"),
                                      QString::fromStdString(folder + "/sub/deeper"),
                                      QString::fromStdString(folder + "/sub"),
                                      QString::fromStdString(folder + "/pipe"),
                                      QString::fromStdString(folder + "/link"),
                                      QString::fromStdString(folder + "/.hidden"),
                                      QString::fromStdString(folder + "/.config/inner"),
                                      QString::fromStdString(folder + "/.config"),
                                      QString::fromStdString(folder)};
        QCOMPARE(Texts(Window()), expected);
        QStringList sizes;
        for (int i = 0; i < Window().RowCount(); ++i)
            sizes << Window().Row(i).size;
        const QString linkSize = QString::number(outside.size());
        QCOMPARE(sizes, (QStringList{QStringLiteral("1500"), QStringLiteral("[DIR]"), QStringLiteral("[DIR]"),
                                     QStringLiteral("0"), linkSize, QStringLiteral("1"), QStringLiteral("1"),
                                     QStringLiteral("[DIR]"), QStringLiteral("[DIR]")}));

        // Shredding it all removes the link and leaves what it points to.
        QVERIFY(Window().StartShredding());
        QVERIFY(!Exists(folder + "/link"));
        QVERIFY(Exists(outside + "/keep.txt"));
        QCOMPARE(testsupport::ReadFile(outside + "/keep.txt"), std::string("not chosen"));
    }

    // A folder of the chosen tree that another process swaps, for a link to a folder outside or for that folder
    // itself, while the tree is listed or between adding and the run: nothing outside is listed or shredded, and the
    // swapped folder's rows end with an error.
    void swappedFolderIsRefused_data()
    {
        QTest::addColumn<bool>("whileListed");
        QTest::addColumn<bool>("link");
        QTest::newRow("link, while listed") << true << true;
        QTest::newRow("folder, while listed") << true << false;
        QTest::newRow("link, before the run") << false << true;
        QTest::newRow("folder, before the run") << false << false;
    }

    void swappedFolderIsRefused()
    {
        QFETCH(bool, whileListed);
        QFETCH(bool, link);
        TempDir dir;
        const std::string chosen = dir / "chosen";
        MakeFolder(dir / "outside");
        WriteFile(dir / "outside/f1", "precious 1");
        WriteFile(dir / "outside/f2", "precious 2");
        MakeFolder(chosen);
        MakeFolder(chosen + "/d");
        WriteFile(chosen + "/a", "chosen");
        WriteFile(chosen + "/d/f1", "chosen");
        WriteFile(chosen + "/d/f2", "chosen");
        QCOMPARE(::symlink((dir / "outside").c_str(), (dir / "link").c_str()), 0);
        const std::string standIn = dir / (link ? "link" : "outside");
        const std::string outsideNow = link ? dir / "outside" : chosen + "/d";
        const auto exchange = [&](int parentFd) {
            QCOMPARE(::renameat2(parentFd, "d", AT_FDCWD, standIn.c_str(), RENAME_EXCHANGE), 0);
        };
        if (whileListed) {
            platform::SetFolderOpenHook([&](const platform::FolderHandle& parent, const std::string& name) {
                if (name == "d") {
                    platform::SetFolderOpenHook({});
                    exchange(parent.fd());
                }
            });
        }
        QVERIFY(!Window().AddPathRow(chosen));
        platform::SetFolderOpenHook({});
        const QStringList texts = Texts(Window());
        QCOMPARE(texts.contains(QString::fromStdString(chosen + "/d/f1")), !whileListed);
        if (whileListed) {
            QCOMPARE(MessageBoxHistory().size(), size_t{1});
            QVERIFY(MessageBoxHistory()[0].text.find("Routine: Get_Files") != std::string::npos);
        } else {
            const int fd = ::open(chosen.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            exchange(fd);
            ::close(fd);
        }
        QVERIFY(Window().StartShredding());
        QCOMPARE(testsupport::ReadFile(outsideNow + "/f1"), std::string("precious 1"));
        QCOMPARE(testsupport::ReadFile(outsideNow + "/f2"), std::string("precious 2"));
        QVERIFY(!Exists(chosen + "/a"));
        std::map<QString, QString> status;
        for (int i = 0; i < Window().RowCount(); ++i)
            status[QString::fromStdString(Window().Row(i).text)] = Window().Row(i).status;
        QCOMPARE(status[QString::fromStdString(chosen + "/d")], QStringLiteral("ERROR!"));
        if (!whileListed)
            QCOMPARE(status[QString::fromStdString(chosen + "/d/f1")], QStringLiteral("ERROR!"));
        QCOMPARE(status[QString::fromStdString(chosen)], QStringLiteral("NOT EMPTY!"));
    }

    // The tree that tries every way out of the chosen folder, added and shredded: nothing outside changes, and only
    // what may not be shredded stays, as errors.
    void adversarialTreeChangesNothingOutside()
    {
        TempDir dir;
        const testsupport::AdversarialTree tree = testsupport::BuildAdversarialTree(dir.path());
        QVERIFY(!Window().AddPathRow(tree.chosen));
        QVERIFY(Texts(Window()).contains(QString::fromStdString(tree.deepest + "/deep-file")));
        QVERIFY(Window().StartShredding());
        QVERIFY(testsupport::Record(tree.outside) == tree.before);
        std::map<std::string, QString> status;
        for (int i = 0; i < Window().RowCount(); ++i)
            status[Window().Row(i).text] = Window().Row(i).status;
        const std::map<std::string, QString> expected = {{tree.chosen, QStringLiteral("NOT EMPTY!")},
                                                         {tree.hardLinked, QStringLiteral("ERROR!")},
                                                         {tree.chosen + "/pipe", QStringLiteral("ERROR!")},
                                                         {tree.chosen + "/socket", QStringLiteral("ERROR!")}};
        QVERIFY(status == expected);
        QVERIFY(!BoxTexts().filter(QStringLiteral("has other names (hard links)")).isEmpty());
        QVERIFY(!Exists(tree.deepest));
    }

    // A dropped path whose name no filesystem takes is reported as too long, not as refused.
    void nameTooLongIsToldAsSuch()
    {
        TempDir dir;
        QVERIFY(Drop(UriList({dir / std::string(300, 'n')})));
        QCOMPARE(MessageBoxHistory().size(), size_t{1});
        QVERIFY2(MessageBoxHistory()[0].text.find("too long for the system") != std::string::npos,
                 MessageBoxHistory()[0].text.c_str());
    }

    // A folder of 120 entries lets the window breathe at least twice while it is listed.
    void listingYieldsEvery50Entries()
    {
        TempDir dir;
        for (int i = 0; i < 120; ++i)
            WriteFile(dir / ("f" + std::to_string(i)), "");
        mYields = 0;
        QVERIFY(Window().Get_Files(dir.path(), true));
        QVERIFY2(mYields >= 2, qPrintable(QString::number(mYields)));
        QCOMPARE(Window().RowCount(), 120);
        QCOMPARE(Window().Row(0).size, QStringLiteral("0"));
    }

    // A tree deeper than the longest path the system takes in one piece is listed whole: the listing goes down by
    // folder handles, so the length of the path text never matters.
    void folderDeeperThanTheLongestPathIsListedWhole()
    {
        TempDir dir;
        const std::string top = dir / "top";
        MakeFolder(top);
        WriteFile(top + "/keep.txt", "k");
        MakeFolder(top + "/deep");
        int folder = ::open((top + "/deep").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        QVERIFY(folder >= 0);
        const std::string name(200, 'x');
        std::string deepest = top + "/deep";
        while (deepest.size() < 4200) {
            QCOMPARE(::mkdirat(folder, name.c_str(), 0700), 0);
            const int inner = ::openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            ::close(folder);
            folder = inner;
            QVERIFY(folder >= 0);
            deepest += "/" + name;
        }
        QCOMPARE(::close(::openat(folder, "last.txt", O_WRONLY | O_CREAT | O_CLOEXEC, 0600)), 0);
        ::close(folder);
        QVERIFY(Window().Get_Files(top, true));
        QVERIFY(MessageBoxHistory().empty());
        const QStringList texts = Texts(Window());
        QVERIFY(texts.contains(QString::fromStdString(top + "/keep.txt")));
        QVERIFY(texts.contains(QString::fromStdString(deepest)));
        QVERIFY(texts.contains(QString::fromStdString(deepest + "/last.txt")));
    }

    void dragsOfOtherDataAreRefused_data()
    {
        QTest::addColumn<QByteArray>("uriList");
        QTest::addColumn<bool>("plainText");
        QTest::addColumn<int>("offered");
        QTest::addColumn<bool>("taken");
        const int both = Qt::CopyAction | Qt::MoveAction;
        QTest::newRow("text") << QByteArray() << true << both << false;
        QTest::newRow("web address") << QByteArray("https://example.org/a\r\n") << false << both << false;
        QTest::newRow("file and web address")
            << QByteArray("file:///tmp/a\r\nhttps://example.org/a\r\n") << false << both << false;
        QTest::newRow("another machine's file") << QByteArray("file://far/tmp/a\r\n") << false << both << false;
        QTest::newRow("NUL in the name") << QByteArray("file:///tmp/a%00b\r\n") << false << both << false;
        QTest::newRow("empty list") << QByteArray("# nothing\r\n") << false << both << false;
        QTest::newRow("move only") << QByteArray("file:///tmp/a\r\n") << false << int(Qt::MoveAction) << false;
        QTest::newRow("local file") << QByteArray("file:///tmp/a\r\n") << false << both << true;
        QTest::newRow("localhost") << QByteArray("file://localhost/tmp/a\r\n") << false << both << true;
    }

    // Only a list of local files can be dropped, and only as a copy: the file manager's files are never moved.
    void dragsOfOtherDataAreRefused()
    {
        QFETCH(QByteArray, uriList);
        QFETCH(bool, plainText);
        QFETCH(int, offered);
        QFETCH(bool, taken);
        QMimeData data;
        if (plainText)
            data.setText(QStringLiteral("/tmp/a"));
        else
            data.setData(QStringLiteral("text/uri-list"), uriList);
        QWidget* viewport = Window().lvwShred->viewport();
        QDragEnterEvent enter(QPoint(20, 20), Qt::DropActions(offered), &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &enter);
        QCOMPARE(enter.isAccepted() && enter.dropAction() == Qt::CopyAction, taken);
        QDragMoveEvent move(QPoint(30, 30), Qt::DropActions(offered), &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
        QCOMPARE(move.isAccepted() && move.dropAction() == Qt::CopyAction, taken);
        if (!taken) {
            QDropEvent drop(QPointF(20, 20), Qt::DropActions(offered), &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(viewport, &drop);
            QCoreApplication::processEvents();
            QCOMPARE(Window().RowCount(), 0);
        }
    }

    // With automatic shredding on a drop starts a run at once; the folder picker never does (above).
    void dropStartsAnAutomaticRun()
    {
        TempDir dir;
        const std::string folder = dir / "drop";
        MakeFolder(folder);
        WriteFile(folder + "/a.txt", "a");
        app::AutoShred = 1;
        QVERIFY(Drop(UriList({folder})));
        QCOMPARE(Window().RowCount(), 0);
        QVERIFY(!Exists(folder));
        QCOMPARE(BoxTexts(), QStringList{QStringLiteral("All Objects Shredded Successfully.")});
    }

    // While a run is in progress the list takes no drop, and a drop that was on its way adds nothing.
    void noDropDuringARun()
    {
        TempDir dir;
        const std::string late = dir / "late.txt";
        WriteFile(late, "dropped while the run went on");
        for (int i = 0; i < 3; ++i)
            AddFileRow(*mEnv / ("missing-" + std::to_string(i)));
        app::UpdateScreen = 1;
        bool takenDuringRun = false;
        platform::SetYieldHook([&] {
            if (!Window().IsShredding())
                return;
            takenDuringRun = takenDuringRun || Window().lvwShred->acceptDrops();
            Window().lvwShred_OLEDragDrop({late});
        });
        QVERIFY(Window().StartShredding());
        QVERIFY(!takenDuringRun);
        QVERIFY(Window().lvwShred->acceptDrops());
        QVERIFY(!Texts(Window()).contains(QString::fromStdString(late)));
        QVERIFY(Exists(late));
    }

    // While a dropped folder is still being listed the list is not complete: no run starts and no list command is
    // on until the listing is done, and no second drop is taken.
    void nothingStartsWhileAFolderIsListed()
    {
        TempDir dir;
        const std::string folder = dir / "big";
        MakeFolder(folder);
        for (int i = 0; i < 120; ++i)
            WriteFile(folder + "/f" + std::to_string(i), "x");
        int listingYields = 0;
        bool shredListOn = false;
        bool runStarted = false;
        bool secondDropTaken = false;
        platform::SetYieldHook([&] {
            ++listingYields;
            shredListOn = shredListOn || Window().tbButtons[mainwindow::ButtonShredList]->isEnabled() ||
                          Window().mnuFileShred->isEnabled() || Window().mnuPopupShred->isEnabled();
            runStarted = runStarted || Window().StartShredding();
            secondDropTaken = secondDropTaken || Window().lvwShred->acceptDrops();
        });
        QVERIFY(Drop(UriList({folder})));
        QVERIFY(listingYields >= 2);
        QVERIFY(!shredListOn);
        QVERIFY(!runStarted);
        QVERIFY(!secondDropTaken);
        QCOMPARE(Window().RowCount(), 121);
        QCOMPARE(Window().Row(120).text, folder);
        QCOMPARE(mainwindowtest::Statuses(Window()), QStringList(121, QString()));
        QVERIFY(Exists(folder + "/f0"));
        QVERIFY(Window().tbButtons[mainwindow::ButtonShredList]->isEnabled());
        QVERIFY(Window().lvwShred->acceptDrops());
    }

    // Rows put in together stand where one-by-one adding puts them, same texts in the order they came, and a
    // selected row stays selected.
    void batchOfRowsMergesIntoTheList()
    {
        frmMain& window = Window();
        for (const char* text : {"/m/b", "/m/d", "/m/f"})
            window.AddRow(text, QStringLiteral("old"), QString(), QString(), "");
        window.lvwShred->selectionModel()->select(window.mShredList->index(1, 0), // "/m/d"
                                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
        std::vector<mainwindow::ShredRow> rows;
        for (const char* text : {"/m/a", "/m/d", "/m/g", "/m/c", "/m/d", "/m/e"})
            rows.push_back({text, QStringLiteral("new"), QString(), QString(), ""});
        QCOMPARE(window.AddRows(rows), 6);
        QStringList got;
        for (int i = 0; i < window.RowCount(); ++i)
            got << QString::fromStdString(window.Row(i).text) + QLatin1Char(':') + window.Row(i).status;
        QCOMPARE(got,
                 (QStringList{QStringLiteral("/m/g:new"), QStringLiteral("/m/f:old"), QStringLiteral("/m/e:new"),
                              QStringLiteral("/m/d:old"), QStringLiteral("/m/d:new"), QStringLiteral("/m/d:new"),
                              QStringLiteral("/m/c:new"), QStringLiteral("/m/b:old"), QStringLiteral("/m/a:new")}));
        const QModelIndexList selected = window.lvwShred->selectionModel()->selectedRows();
        QCOMPARE(selected.size(), 1);
        QCOMPARE(selected[0].row(), 3);
        QCOMPARE(window.sbPanels[1]->text(), QStringLiteral("Objects To Be Shredded: 9"));
    }
};

QTEST_MAIN(AddingTest)
#include "AddingTest.moc"
