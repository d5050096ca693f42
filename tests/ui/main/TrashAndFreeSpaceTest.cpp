// The special rows of the main window with real widgets, a real hive and real trash folders: the Trash of two
// drives (the home trash, a .Trash-$uid and a shared .Trash/$uid), the home trash off the fixed drives, the
// all-or-nothing rule, shredding the whole Trash, and free-space rows chosen through the drive selection dialog.
#include "app/Settings.h"
#include "app/Traces.h"
#include "common/RegistryAPI.h"
#include "platform/Files.h"
#include "platform/MessageBox.h"
#include "platform/Trash.h"
#include "platform/Win32.h"
#include "platform/Yield.h"
#include "support/MainWindow.h"
#include "support/ModalWatch.h"
#include "support/TestSupport.h"
#include "ui/main/frmMain.h"
#include "ui/options/frmSelectDrive.h"

#include <algorithm>
#include <functional>
#include <memory>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <sys/stat.h>
#include <unistd.h>

using mainwindow::frmMain;
using mainwindowtest::BoxTexts;
using mainwindowtest::Texts;
using platform::MessageBoxHistory;
using testsupport::Exists;
using testsupport::TempDir;

namespace {

std::string Uid()
{
    return std::to_string(::getuid());
}

void MakeFolder(const std::string& path, mode_t mode = 0700)
{
    QCOMPARE(testsupport::System("mkdir -p '" + path + "'"), 0);
    QCOMPARE(::chmod(path.c_str(), mode), 0);
}

// Throws a file or a folder into a trash folder the way a file manager does: the object under files/, its
// .trashinfo under info/.
void Trash(const std::string& trash, const std::string& name, const std::string& contents)
{
    MakeFolder(trash + "/files");
    MakeFolder(trash + "/info");
    testsupport::WriteFile(trash + "/files/" + name, contents);
    testsupport::WriteFile(trash + "/info/" + name + ".trashinfo",
                           "[Trash Info]\nPath=/somewhere/" + name + "\nDeletionDate=2024-01-01T00:00:00\n");
}

// Throws an empty folder into a trash folder; the test fills it.
void TrashFolder(const std::string& trash, const std::string& name)
{
    Trash(trash, name, "");
    QCOMPARE(::unlink((trash + "/files/" + name).c_str()), 0);
    MakeFolder(trash + "/files/" + name);
}

// The names in a folder (without "." and ".."), sorted; "-" when it cannot be read.
QStringList Names(const std::string& folder)
{
    platform::FolderListing listing(folder);
    if (!listing.valid())
        return {QStringLiteral("-")};
    QStringList names;
    std::string name;
    while (listing.Next(name)) {
        if (name != "." && name != "..")
            names << QString::fromStdString(name);
    }
    names.sort();
    return names;
}

// The trashed item an info file describes ("T/info/N.trashinfo" describes "T/files/N"); empty for other paths.
std::string ItemOf(const std::string& path)
{
    const std::string suffix = ".trashinfo";
    const size_t info = path.rfind("/info/");
    if (info == std::string::npos || !path.ends_with(suffix))
        return {};
    return path.substr(0, info) + "/files/" + path.substr(info + 6, path.size() - info - 6 - suffix.size());
}

// Texts in the list's order: descending bytes, except that an item's info file stands right below the item.
QStringList Descending(std::vector<std::string> texts)
{
    const auto key = [](const std::string& text) {
        const std::string item = ItemOf(text);
        return std::make_pair(item.empty() ? text : item, item.empty() ? 0 : 1);
    };
    std::sort(texts.begin(), texts.end(), [&](const std::string& a, const std::string& b) {
        const auto first = key(a);
        const auto second = key(b);
        return first.first != second.first ? first.first > second.first : first.second < second.second;
    });
    QStringList sorted;
    for (const std::string& text : texts)
        sorted << QString::fromStdString(text);
    return sorted;
}

// Chooses the entry in the drive selection dialog and presses OK, or presses Cancel when the entry is empty.
void ChooseDrive(const QString& entry)
{
    testsupport::OnNextModal<QDialog>(nullptr, [entry](QDialog* modal) {
        auto* dialog = qobject_cast<options::frmSelectDrive*>(modal);
        QVERIFY(dialog != nullptr);
        QVERIFY(!dialog->mbMultiSelect);
        if (entry.isEmpty()) {
            QTest::mouseClick(dialog->cmdCancel, Qt::LeftButton);
            return;
        }
        const int index = dialog->drvDrive->findText(entry);
        QVERIFY2(index >= 0, qPrintable(entry));
        dialog->drvDrive->setCurrentIndex(index);
        QTest::mouseClick(dialog->cmdOK, Qt::LeftButton);
    });
}

} // namespace

class SpecialRowsTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<testsupport::IsolatedEnvironment> mEnv;
    std::unique_ptr<frmMain> mWindow;

    frmMain& Window() { return *mWindow; }

    // A fresh environment over this drive table, settings as a user left them, and the window loaded.
    void Start(const std::string& drives)
    {
        mWindow.reset();
        mEnv.reset();
        mEnv = std::make_unique<testsupport::IsolatedEnvironment>(drives);
        QVERIFY(mainwindowtest::PrepareSettings(1));
        mWindow = mainwindowtest::LoadedWindow();
    }

    std::string HomeTrash() const { return *mEnv / "data/Trash"; }

private slots:
    void cleanup()
    {
        mWindow.reset();
        mEnv.reset();
    }

    // C holds the home trash and a .Trash-$uid of its own; D, a filesystem of its own, a shared .Trash/$uid and a
    // .Trash-$uid. Everything in them becomes a row, folders with their contents above them; the rows go only all
    // together; each add lists every entry again.
    void trashOfTwoDrives()
    {
        TempDir c;
        testsupport::MountedFs d = testsupport::MountedFs::Tmpfs(4 << 20);
        if (!d.ok())
            QSKIP(d.reason().c_str());
        Start("C=" + c.path() + ",type=3;D=" + d.path() + ",type=3");

        const std::string home = HomeTrash();
        Trash(home, "a.txt", "aaa");
        TrashFolder(home, "Old Folder");
        MakeFolder(home + "/files/Old Folder/nested");
        testsupport::WriteFile(home + "/files/Old Folder/.hidden", "h");
        testsupport::WriteFile(home + "/files/Old Folder/nested/deep.txt", std::string(1234, 'x'));
        testsupport::WriteFile(home + "/directorysizes", "4096 1700000000 Old%20Folder\n");
        const std::string cTrash = c / (".Trash-" + Uid());
        Trash(cTrash, "c.txt", "");
        MakeFolder(d / ".Trash", 01777);
        const std::string dShared = d / (".Trash/" + Uid());
        Trash(dShared, "locked.txt", "was read-only");
        QCOMPARE(::chmod((dShared + "/files/locked.txt").c_str(), 0), 0);
        const std::string dOwn = d / (".Trash-" + Uid());
        Trash(dOwn, "e.txt", "e");
        MakeFolder(dOwn + "/expunged/half-gone");
        testsupport::WriteFile(dOwn + "/expunged/half-gone/rest", "r");

        const std::vector<std::string> expected = {home + "/files/a.txt",
                                                   home + "/files/Old Folder",
                                                   home + "/files/Old Folder/.hidden",
                                                   home + "/files/Old Folder/nested",
                                                   home + "/files/Old Folder/nested/deep.txt",
                                                   home + "/info/a.txt.trashinfo",
                                                   home + "/info/Old Folder.trashinfo",
                                                   home + "/directorysizes",
                                                   cTrash + "/files/c.txt",
                                                   cTrash + "/info/c.txt.trashinfo",
                                                   dShared + "/files/locked.txt",
                                                   dShared + "/info/locked.txt.trashinfo",
                                                   dOwn + "/files/e.txt",
                                                   dOwn + "/info/e.txt.trashinfo",
                                                   dOwn + "/expunged/half-gone",
                                                   dOwn + "/expunged/half-gone/rest"};

        mainwindowtest::Trigger(Window().mnuSpecialRecycleBin);
        QCOMPARE(Texts(Window()), Descending(expected));
        QVERIFY(BoxTexts().isEmpty());
        for (int i = 0; i < Window().RowCount(); ++i) {
            const mainwindow::ShredRow& row = Window().Row(i);
            QCOMPARE(row.kind, std::string("1"));
            QVERIFY(!row.modified.isEmpty());
            const bool folder =
                row.text.ends_with("/Old Folder") || row.text.ends_with("/nested") || row.text.ends_with("/half-gone");
            if (folder)
                QCOMPARE(row.size, QStringLiteral("[DIR]"));
        }
        const auto at = [&](const std::string& text) { return Texts(Window()).indexOf(QString::fromStdString(text)); };
        QVERIFY(at(home + "/files/Old Folder/nested/deep.txt") < at(home + "/files/Old Folder/nested"));
        QVERIFY(at(home + "/files/Old Folder/nested") < at(home + "/files/Old Folder"));
        QCOMPARE(Window().Row(at(home + "/files/Old Folder/nested/deep.txt")).size, QStringLiteral("1,234"));
        QCOMPARE(Window().Row(at(cTrash + "/files/c.txt")).size, QStringLiteral("0"));
        QCOMPARE(at(home + "/info/Old Folder.trashinfo"), at(home + "/files/Old Folder") + 1);
        QCOMPARE(at(dShared + "/info/locked.txt.trashinfo"), at(dShared + "/files/locked.txt") + 1);
        QCOMPARE(Window().sbPanels[1]->text(), QStringLiteral("Objects To Be Shredded: 16"));
        QVERIFY(Window().mnuFileShred->isEnabled());

        // Removing one is refused, whatever else is selected.
        Window().lvwShred->selectionModel()->select(Window().mShredList->index(3, 0),
                                                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
        mainwindowtest::Trigger(Window().mnuEditRemove);
        QCOMPARE(Window().RowCount(), 16);
        QCOMPARE(BoxTexts(), QStringList{QStringLiteral("No Recycle Bin files were removed from the Tarnwick list.  "
                                                        "Shredding Recycle Bin Files is an All-Or-Nothing Event.")});
        QCOMPARE(MessageBoxHistory()[0].style, platform::MB_OK | platform::MB_ICONEXCLAMATION);

        // Clearing takes them all, and adding changed no permissions; each add lists everything again, once per
        // add.
        mainwindowtest::Trigger(Window().mnuEditClear);
        QCOMPARE(Window().RowCount(), 0);
        struct stat st = {};
        QCOMPARE(::stat((dShared + "/files/locked.txt").c_str(), &st), 0);
        QCOMPARE(st.st_mode & 07777, 0u);
        QCOMPARE(Window().AddRecycleBinToList(), 16);
        QCOMPARE(Window().AddRecycleBinToList(), 16);
        QStringList doubled;
        for (const QString& text : Descending(expected))
            doubled << text << text;
        QCOMPARE(Texts(Window()), doubled);
        QCOMPARE(Window().sbPanels[1]->text(), QStringLiteral("Objects To Be Shredded: 32"));

        // One drive alone.
        Window().ClearList();
        QCOMPARE(Window().AddRecycleBinFiles("d"), 6);
        QCOMPARE(Window().AddRecycleBinFiles(""), 0);
        QCOMPARE(Window().RowCount(), 6);
    }

    // With automatic shredding a run follows the add and leaves every trash folder with nothing but its empty
    // folders. A link in the Trash goes as itself: what it points to stays. "desktop.ini" among the names thrown
    // away is never taken (inside a trashed folder it is), and an entry whose permissions cannot be opened up is
    // left out without a word; an item left out keeps its info file.
    void shreddingTheWholeTrash()
    {
        TempDir c;
        Start("C=" + c.path() + ",type=3");
        app::AutoShred = 1;
        const std::string outside = c / "keep.txt";
        testsupport::WriteFile(outside, "not in the trash");
        const std::string home = HomeTrash();
        Trash(home, "a.txt", "secret");
        TrashFolder(home, "Folder");
        MakeFolder(home + "/files/Folder/sub");
        testsupport::WriteFile(home + "/files/Folder/sub/b.txt", "secret too");
        testsupport::WriteFile(home + "/files/Folder/desktop.ini", "the user's own");
        QCOMPARE(::symlink(outside.c_str(), (home + "/files/link").c_str()), 0);
        QCOMPARE(::symlink((c.path()).c_str(), (home + "/files/folder-link").c_str()), 0);
        testsupport::WriteFile(home + "/directorysizes", "");
        const std::string own = c / (".Trash-" + Uid());
        Trash(own, "desktop.ini", "[.ShellClassInfo]");
        Trash(own, "pinned.txt", "immutable");
        QCOMPARE(::chmod((own + "/files/pinned.txt").c_str(), 0400), 0);
        const bool immutable = testsupport::System("chattr +i '" + own + "/files/pinned.txt' 2>/dev/null") == 0;

        mainwindowtest::Trigger(Window().mnuSpecialRecycleBin);

        QCOMPARE(BoxTexts(), QStringList{QStringLiteral("All Objects Shredded Successfully.")});
        QCOMPARE(Window().RowCount(), 0);
        QCOMPARE(Names(home), (QStringList{QStringLiteral("files"), QStringLiteral("info")}));
        QCOMPARE(Names(home + "/files"), QStringList());
        QCOMPARE(Names(home + "/info"), QStringList());
        QCOMPARE(testsupport::ReadFile(outside), std::string("not in the trash"));
        QStringList left = {QStringLiteral("desktop.ini")};
        if (immutable)
            left << QStringLiteral("pinned.txt");
        QCOMPARE(Names(own + "/files"), left);
        for (QString& name : left)
            name += QStringLiteral(".trashinfo");
        QCOMPARE(Names(own + "/info"), left);
        QCOMPARE(Names(own), (QStringList{QStringLiteral("files"), QStringLiteral("info")}));
    }

    // An item goes before its info file, which goes only once the item is gone: an item that cannot be shredded
    // keeps its info, and at no time does an info file lack while its item is there.
    void itemGoesBeforeItsInfo()
    {
        TempDir c;
        Start("C=" + c.path() + ",type=3");
        const std::string home = HomeTrash();
        Trash(home, "a.txt", "a");
        Trash(home, "z.txt", "kept");
        TrashFolder(home, "Folder");
        testsupport::WriteFile(home + "/files/Folder/inside.txt", "i");
        QVERIFY(Window().AddRecycleBinToList() == 7);
        Window().SetObjectCount(Window().RowCount());
        const std::string pinned = home + "/files/z.txt";
        if (testsupport::System("chattr +i '" + pinned + "' 2>/dev/null") != 0)
            QSKIP("this filesystem cannot make a file immutable (chattr +i)");
        QStringList orphans;
        app::UpdateScreen = 1;
        platform::SetYieldHook([&] {
            for (const char* name : {"a.txt", "z.txt", "Folder"}) {
                if (Exists(home + "/files/" + name) && !Exists(home + "/info/" + name + ".trashinfo"))
                    orphans << QString::fromLatin1(name);
            }
        });
        const bool ran = Window().StartShredding();
        platform::SetYieldHook({});
        testsupport::System("chattr -i '" + pinned + "'");
        QVERIFY(ran);
        QCOMPARE(orphans, QStringList());
        QCOMPARE(Names(home + "/files"), QStringList{QStringLiteral("z.txt")});
        QCOMPARE(Names(home + "/info"), QStringList{QStringLiteral("z.txt.trashinfo")});
        QCOMPARE(Texts(Window()), Descending({pinned, home + "/info/z.txt.trashinfo"}));
        QCOMPARE(mainwindowtest::Statuses(Window()), (QStringList{QStringLiteral("ERROR!"), QStringLiteral("ERROR!")}));
    }

    // An empty Trash adds nothing and, with automatic shredding on, starts no run.
    // A run of the window takes the traces of every object it shreds: a file row, the files of a folder walked, a
    // Trash item by the place it was thrown away from. A row that fails keeps its traces, and the setting off keeps
    // them all.
    void tracesGoWithTheRows_data()
    {
        QTest::addColumn<bool>("on");
        QTest::newRow("on") << true;
        QTest::newRow("off") << false;
    }
    void tracesGoWithTheRows()
    {
        QFETCH(bool, on);
        TempDir c;
        Start("C=" + c.path() + ",type=3");
        app::ShredTraces = on ? 1 : 0;
        const std::string home = *mEnv / "home";
        MakeFolder(home + "/folder");
        const std::string file = home + "/a.txt", inFolder = home + "/folder/b.txt", failing = home + "/c.txt";
        const std::string original = home + "/thrown away.txt";
        for (const std::string& path : {file, inFolder, failing})
            testsupport::WriteFile(path, "secret");
        Trash(HomeTrash(), "t.txt", "secret");
        testsupport::WriteFile(HomeTrash() + "/info/t.txt.trashinfo",
                               "[Trash Info]\nPath=" + app::FileUri(original).substr(7) +
                                   "\nDeletionDate=2026-12-01T10:00:00\n");
        const std::string thumbnails = *mEnv / "cache/thumbnails/normal";
        MakeFolder(thumbnails);
        std::vector<std::string> traces;
        for (const std::string& path : {file, inFolder, failing, original}) {
            traces.push_back(thumbnails + "/" + app::ThumbnailName(app::FileUri(path)));
            testsupport::WriteFile(traces.back(), "a thumbnail");
        }
        if (testsupport::System("chattr +i '" + failing + "' 2>/dev/null") != 0)
            QSKIP("chattr +i is refused here: no row can be made to fail");

        QVERIFY(!Window().AddPathRow(file));
        QVERIFY(!Window().AddPathRow(home + "/folder"));
        QVERIFY(!Window().AddPathRow(failing));
        QVERIFY(Window().AddRecycleBinToList() > 0);
        QVERIFY(Window().StartShredding());
        testsupport::System("chattr -i '" + failing + "' 2>/dev/null");

        QCOMPARE(Texts(Window()), QStringList{QString::fromStdString(failing)});
        QCOMPARE(Exists(traces[0]), !on);
        QCOMPARE(Exists(traces[1]), !on);
        QVERIFY(Exists(traces[2]));
        QCOMPARE(Exists(traces[3]), !on);
    }

    void emptyTrashStartsNoRun()
    {
        TempDir c;
        Start("C=" + c.path() + ",type=3");
        app::AutoShred = 1;
        app::ShowDeletePrompt = 1;
        MakeFolder(HomeTrash() + "/files");
        mainwindowtest::Trigger(Window().mnuSpecialRecycleBin);
        QCOMPARE(Window().RowCount(), 0);
        QVERIFY(BoxTexts().isEmpty());
        QVERIFY(!Window().mnuFileShred->isEnabled());
    }

    // The home trash is the user's Recycle Bin wherever the home lies: listed once, with the fixed drives' own.
    void homeTrashWhereverTheHomeLies_data()
    {
        QTest::addColumn<QString>("homeDrives"); // the drives on the home's filesystem: E, or E and F
        QTest::newRow("on a fixed drive") << QStringLiteral("E=%1,type=3");
        QTest::newRow("on two fixed drives") << QStringLiteral("E=%1,type=3;F=%2,type=3");
        QTest::newRow("on a removable drive") << QStringLiteral("E=%1,type=2");
        QTest::newRow("on no drive") << QString();
    }

    void homeTrashWhereverTheHomeLies()
    {
        QFETCH(QString, homeDrives);
        TempDir beside; // the same filesystem as the home
        MakeFolder(beside / "e");
        MakeFolder(beside / "f");
        testsupport::MountedFs other = testsupport::MountedFs::Tmpfs(1 << 20);
        if (!other.ok())
            QSKIP(other.reason().c_str());
        std::string drives = "C=" + other.path() + ",type=3";
        if (!homeDrives.isNull())
            drives += ";" + homeDrives.replace(QStringLiteral("%1"), QString::fromStdString(beside / "e"))
                                .replace(QStringLiteral("%2"), QString::fromStdString(beside / "f"))
                                .toStdString();
        Start(drives);
        Trash(HomeTrash(), "h.txt", "h");
        Trash(other / (".Trash-" + Uid()), "o.txt", "o");

        QCOMPARE(Window().AddRecycleBinToList(), 4);
        QCOMPARE(Texts(Window()), Descending({HomeTrash() + "/files/h.txt", HomeTrash() + "/info/h.txt.trashinfo",
                                              other / (".Trash-" + Uid() + "/files/o.txt"),
                                              other / (".Trash-" + Uid() + "/info/o.txt.trashinfo")}));
    }

    // The free space of the drive chosen in the dialog: its letter upper-cased and its label or folder as it is, its
    // grouped free bytes, the code "2" and the letter as chosen; the same drive text never twice; a bare letter is
    // another text.
    void freeSpaceRows()
    {
        testsupport::MountedFs drive = testsupport::MountedFs::Tmpfs(1 << 20);
        if (!drive.ok())
            QSKIP(drive.reason().c_str());
        TempDir other;
        Start("C=" + drive.path() + ",type=3,label=Data;E=" + other.path() + ",type=3,label=OTHER");
        const std::string label = "*** FREE DISK SPACE ON DRIVE C: [Data] ***";

        ChooseDrive(QStringLiteral("c: [Data]"));
        mainwindowtest::Trigger(Window().mnuSpecialFreeSpace);
        QCOMPARE(Window().RowCount(), 1);
        const mainwindow::ShredRow& row = Window().Row(0);
        QCOMPARE(row.text, label);
        QCOMPARE(row.size, QStringLiteral("1,048,576"));
        QCOMPARE(row.modified, QString());
        QCOMPARE(row.kind, std::string("2c"));
        QCOMPARE(row.status, QString());
        QVERIFY(Window().mnuFileShred->isEnabled());
        QCOMPARE(Window().sbPanels[1]->text(), QStringLiteral("Objects To Be Shredded: 1"));

        ChooseDrive(QStringLiteral("c: [Data]"));
        mainwindowtest::Trigger(Window().mnuSpecialFreeSpace);
        QCOMPARE(Window().RowCount(), 1);
        ChooseDrive(QString());
        mainwindowtest::Trigger(Window().mnuSpecialFreeSpace);
        QCOMPARE(Window().RowCount(), 1);
        QVERIFY(!Window().AddFreeDiskSpaceToList(""));
        QVERIFY(!Window().AddFreeDiskSpaceToList("c: [Data]"));
        QVERIFY(!Window().AddFreeDiskSpaceToList("C: [Data]"));
        QVERIFY(Window().AddFreeDiskSpaceToList("c"));
        QVERIFY(Window().AddFreeDiskSpaceToList("e: [/media/ann/stick]"));
        QCOMPARE(Texts(Window()),
                 (QStringList{QStringLiteral("*** FREE DISK SPACE ON DRIVE E: [/media/ann/stick] ***"),
                              QString::fromStdString(label), QStringLiteral("*** FREE DISK SPACE ON DRIVE C ***")}));
        QCOMPARE(Window().Row(2).kind, std::string("2c"));
        QVERIFY(BoxTexts().isEmpty());
        // A path row stands above both.
        Window().AddRow(other / "x", QString(), QString(), QString(), "");
        QCOMPARE(Texts(Window()).first(), QString::fromStdString(other / "x"));
    }

    // A free-space row whose filling ends before the drive is full (its inodes run out first) stays with its status
    // word, and its tooltip and the summary say why and how far the filling got; one whose drive fills up leaves the
    // list.
    void freeSpaceRowThatIsNotFilledSaysWhy()
    {
        testsupport::MountedFs few = testsupport::MountedFs::LoopImage("mkfs.ext4 -q -F -N 16", 32 << 20);
        testsupport::MountedFs full = testsupport::MountedFs::Tmpfs(1 << 20);
        if (!few.ok() || !full.ok())
            QSKIP((few.reason() + full.reason()).c_str());
        Start("C=" + few.path() + ",type=3;D=" + full.path() + ",type=3");
        app::FreeBuffer = "100000";
        app::TrimFreeSpace = 0;
        QVERIFY(Window().AddFreeDiskSpaceToList("c"));
        QVERIFY(Window().AddFreeDiskSpaceToList("d"));

        QVERIFY(Window().StartShredding());

        QCOMPARE(Texts(Window()), QStringList{QStringLiteral("*** FREE DISK SPACE ON DRIVE C ***")});
        QCOMPARE(Window().Row(0).status, QStringLiteral("ERROR!"));
        const QStringList boxes = BoxTexts();
        QCOMPARE(boxes.size(), 1);
        QVERIFY2(boxes[0].startsWith(QStringLiteral("Warning!  1 object(s) could not be shredded.")),
                 qPrintable(boxes[0]));
        const QString why = Window().Row(0).reason;
        QVERIFY2(why.startsWith(QStringLiteral("Free space of drive C: not shredded: the filesystem has no inode left "
                                               "for another file (")),
                 qPrintable(why));
        QVERIFY2(why.endsWith(QStringLiteral(" free bytes written).")), qPrintable(why));
        QVERIFY2(boxes[0].endsWith(QStringLiteral("\r\n\r\n*** FREE DISK SPACE ON DRIVE C ***: ") + why),
                 qPrintable(boxes[0]));
        QVERIFY(!Exists(few / "SSTEMP"));
    }
};

QTEST_MAIN(SpecialRowsTest)
#include "TrashAndFreeSpaceTest.moc"
