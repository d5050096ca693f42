// The uninstaller against a real hive and real files on a small tmpfs: finding the product (only the uninstaller's
// own folder), reading the uninstall log, deleting what the log does not list (and nothing through a link or out of
// the folder), the shortcuts, the keys and the hive, the whole run with its answers, and the program itself. The
// final step is a stand-in, copied into the product folder, that records its arguments.
#include "uninstaller/Subs.h"

#include "common/ErrorReport.h"
#include "common/RegistryAPI.h"
#include "common/UtilityCommon.h"
#include "platform/Drives.h"
#include "platform/Files.h"
#include "platform/MessageBox.h"
#include "platform/Registry.h"
#include "platform/ShellLink.h"
#include "platform/Win32.h"
#include "support/TestSupport.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <ftw.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using testsupport::Exists;
using testsupport::ReadFile;
using testsupport::WriteFile;

namespace {

const char* const kPlaceFolders[] = {
    "..\\..\\Desktop",
    "..\\..\\Application Data\\Microsoft\\Internet Explorer\\Quick Launch",
    "",
    "\\Startup",
    "..\\..\\Start Menu",
    "..\\..\\SendTo",
};

// Every name under a folder with its kind and mode, links not followed: what "nothing changed" compares.
std::vector<std::string>* gListing = nullptr;
std::vector<std::string> Listing(const std::string& root)
{
    std::vector<std::string> listing;
    gListing = &listing;
    ::nftw(
        root.c_str(),
        [](const char* path, const struct stat* st, int, struct FTW*) {
            gListing->push_back(std::string(path) + " " + std::to_string(st->st_mode));
            return 0;
        },
        16, FTW_PHYS);
    gListing = nullptr;
    std::sort(listing.begin(), listing.end());
    return listing;
}

bool KeyExists(const std::string& key)
{
    return app::RegKeyExist(app::HKEY_LOCAL_MACHINE, key);
}

} // namespace

class SubsTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<testsupport::IsolatedEnvironment> mEnv;
    std::optional<testsupport::MountedFs> mFs;
    std::string mProduct; // the product folder, ending in "/"
    std::string mOutside; // a folder beside it that nothing may touch
    std::string mRecord;  // where the final step's stand-in writes its arguments

    // A product folder as the installation leaves it: the programs, the final step and the log listing them (and
    // itself). The uninstaller runs from it.
    void Install(const std::string& log, bool storePath = true)
    {
        WriteFile(mProduct + "ravelin", "program");
        WriteFile(mProduct + "ravelout", "uninstaller");
        WriteFile(mProduct + "ST5UNST.LOG", log);
        QCOMPARE(testsupport::System("cp '" + app::GetWindowsFolder() + "ST5UNST' '" + mProduct + "ST5UNST'"), 0);
        uninstaller::ProgramFolder = mProduct;
        QVERIFY(app::CreateNewKey(app::HKEY_LOCAL_MACHINE, app::kProductKey));
        if (storePath)
            app::SetKeyValue(app::HKEY_LOCAL_MACHINE, app::kProductKey, "Path", mProduct + "ravelin", app::REG_SZ);
    }

    std::string StandardLog() const
    {
        return "PrivateFile: \"" + mProduct + "ravelin\"\n" + "PrivateFile: \"" + mProduct + "ravelout\"\n" +
               "PrivateFile: \"" + mProduct + "ST5UNST\"\n" + "PrivateFile: \"" + mProduct + "ST5UNST.LOG\"\n";
    }

    void MakeKeysAndShortcuts()
    {
        for (const std::string& key : {app::kUserTemplatesKey, app::kUserFoldersKey})
            QVERIFY(app::CreateNewKey(app::HKEY_LOCAL_MACHINE, key));
        app::SetKeyValue(app::HKEY_LOCAL_MACHINE, app::kUserFoldersKey, "1", std::string("/home/x"), app::REG_SZ);
        for (const char* folder : kPlaceFolders)
            QVERIFY(platform::fCreateShellLink(folder, "Tarnwick", mProduct + "ravelin", ""));
    }

    int ShortcutsLeft() const
    {
        int left = 0;
        for (const char* folder : kPlaceFolders)
            left += platform::ShellLinkExists(*platform::ShellPlaceOfLinkFolder(folder), "Tarnwick") ? 1 : 0;
        return left;
    }

private slots:
    void init()
    {
        mEnv = std::make_unique<testsupport::IsolatedEnvironment>();
        mFs.emplace(testsupport::MountedFs::Tmpfs(32u << 20));
        if (!mFs->ok())
            QSKIP(("a tmpfs cannot be mounted here: " + mFs->reason()).c_str());
        mProduct = *mFs / "lib/tarnwick/";
        mOutside = *mFs / "outside/";
        QCOMPARE(testsupport::System("mkdir -p '" + mProduct + "' '" + mOutside + "folder'"), 0);
        WriteFile(mOutside + "secret", "keep me");
        WriteFile(mOutside + "folder/inner", "keep me too");
        mRecord = *mEnv / "final-step";
        ::setenv("TARNWICK_TEST_FINAL_STEP_RECORD", mRecord.c_str(), 1);
        uninstaller::InstallFolder.clear();
        uninstaller::ProgramFolder = mProduct;
        platform::MessageBoxClearHistory();
    }

    void cleanup()
    {
        ::unsetenv("TARNWICK_TEST_FINAL_STEP_RECORD");
        uninstaller::ProgramFolder.clear();
        platform::CloseRegistryHive();
        mFs.reset();
        mEnv.reset();
    }

    void filePathBreakDown_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("folder");
        QTest::newRow("program") << "/usr/lib/tarnwick/ravelin" << true << "ravelin"
                                 << "/usr/lib/tarnwick/";
        QTest::newRow("at the root") << "/ravelin" << true << "ravelin"
                                     << "/";
        QTest::newRow("folder only") << "/opt/t/" << true << ""
                                     << "/opt/t/";
        QTest::newRow("no slash") << "ravelin" << true << "ravelin"
                                  << "";
        QTest::newRow("empty leaves both") << "" << false << "untouched"
                                           << "untouched";
    }

    void filePathBreakDown()
    {
        QFETCH(QString, path);
        QFETCH(bool, result);
        QFETCH(QString, fileName);
        QFETCH(QString, folder);
        std::string name = "untouched";
        std::string folderPart = "untouched";
        QCOMPARE(uninstaller::FilePathBreakDown(path.toStdString(), name, folderPart), result);
        QCOMPARE(QString::fromStdString(name), fileName);
        QCOMPARE(QString::fromStdString(folderPart), folder);
    }

    // The product folder is the uninstaller's own; "Path" counts only when it names a file in that very folder,
    // whichever links it goes through. A folder of the user's that happens to hold a log is no product folder.
    void findProduct_data()
    {
        QTest::addColumn<QString>("path"); // <product>, <outside>, <linked> (a link to the product) stand for folders
        QTest::addColumn<bool>("found");
        QTest::newRow("its own folder") << "<product>ravelin" << true;
        QTest::newRow("through a linked folder") << "<linked>/ravelin" << true;
        QTest::newRow("another folder with a log") << "<outside>ravelin" << false;
        QTest::newRow("a file its folder lacks") << "<product>ravelin-old" << false;
        QTest::newRow("its folder itself") << "<product>" << false;
        QTest::newRow("missing") << "<missing>" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("no folder") << "ravelin" << false;
        QTest::newRow("relative") << "lib/tarnwick/ravelin" << false;
    }

    void findProduct()
    {
        QFETCH(QString, path);
        QFETCH(bool, found);
        Install(StandardLog(), false);
        WriteFile(mOutside + "ST5UNST.LOG", "");
        WriteFile(mOutside + "ravelin", "a copy");
        QCOMPARE(::symlink(mProduct.c_str(), (*mFs / "linked").c_str()), 0);
        std::string stored = path.toStdString();
        for (const auto& [name, folder] : {std::pair<std::string, std::string>{"<product>", mProduct},
                                           {"<outside>", mOutside},
                                           {"<linked>", *mFs / "linked"}}) {
            if (stored.rfind(name, 0) == 0)
                stored = folder + stored.substr(name.size());
        }
        if (path != QLatin1String("<missing>"))
            app::SetKeyValue(app::HKEY_LOCAL_MACHINE, app::kProductKey, "Path", stored, app::REG_SZ);
        QCOMPARE(uninstaller::FindProduct(), found);
        QCOMPARE(uninstaller::InstallFolder, found ? mProduct : std::string());
    }

    void knownFiles()
    {
        uninstaller::InstallFolder = mProduct;
        WriteFile(mProduct + "ST5UNST.LOG", "[Files]\n"
                                            "PrivateFile: \"/opt/T/Ravelin\"\n"
                                            "  x PrivateFile:  \"/opt/t/with blank\"   \r\n"
                                            "SharedFile: \"/opt/t/shared\"\n"
                                            "PrivateFile: \"/opt/t/tab and \"quote\"\"\t\r\n"
                                            "PrivateFile: /opt/t/unquoted\n"
                                            "PrivateFile:\n");
        std::vector<std::string> files;
        QVERIFY(uninstaller::GetKnownFiles(files, "ST5UNST.LOG"));
        // Read as the final step reads it: blanks, tabs and a carriage return around the quoted path do not count,
        // quotes inside it do, and a line without a quoted path names no file.
        QCOMPARE(files, (std::vector<std::string>{"", "\"/opt/T/Ravelin\"", "\"/opt/t/with blank\"",
                                                  "\"/opt/t/tab and \"quote\"\""}));
        QVERIFY(uninstaller::IsKnownFile("/opt/T/Ravelin", files));
        QVERIFY(uninstaller::IsKnownFile("/opt/t/with blank", files));
        // Paths are compared as the filesystem compares them: another letter case is another file.
        QVERIFY(!uninstaller::IsKnownFile("/opt/t/ravelin", files));
        QVERIFY(!uninstaller::IsKnownFile("/OPT/T/WITH BLANK", files));
        QVERIFY(!uninstaller::IsKnownFile("/opt/t/shared", files));
        QVERIFY(!uninstaller::IsKnownFile("/opt/t/ravelin", {}));
        QVERIFY(platform::MessageBoxHistory().empty());
    }

    // What goes and what stays in the product folder: listed files, the log and files named after it stay; every
    // other file goes, hidden and read-only ones too; a link goes as itself and what it points to stays; folders and
    // special files stay.
    void deleteUnknownFiles()
    {
        Install(StandardLog());
        uninstaller::InstallFolder = mProduct;
        WriteFile(mProduct + ".hidden", "left by the user");
        ::chmod((mProduct + ".hidden").c_str(), 0400);
        WriteFile(mProduct + "notes.txt", "notes");
        WriteFile(mProduct + "old-st5unst.log.bak", "an older log");
        QCOMPARE(::symlink((mOutside + "secret").c_str(), (mProduct + "link-to-file").c_str()), 0);
        QCOMPARE(::symlink((mOutside + "folder").c_str(), (mProduct + "link-to-folder").c_str()), 0);
        QCOMPARE(::mkdir((mProduct + "help").c_str(), 0755), 0);
        WriteFile(mProduct + "help/index.htm", "help");
        QCOMPARE(::mkfifo((mProduct + "pipe").c_str(), 0600), 0);
        const std::vector<std::string> outside = Listing(mOutside);

        uninstaller::DeleteUnknownFiles(mProduct, "ST5UNST.LOG");

        for (const char* kept : {"ravelin", "ravelout", "ST5UNST.LOG", "old-st5unst.log.bak", "help/index.htm", "pipe"})
            QVERIFY2(Exists(mProduct + kept), kept);
        for (const char* gone : {".hidden", "notes.txt", "link-to-file", "link-to-folder"})
            QVERIFY2(!Exists(mProduct + gone), gone);
        QCOMPARE(Listing(mOutside), outside);
        QCOMPARE(ReadFile(mOutside + "secret"), std::string("keep me"));
        QVERIFY(platform::MessageBoxHistory().empty());
    }

    void deleteUnknownFilesWithoutAUsableLog_data()
    {
        QTest::addColumn<QString>("log"); // the log's kind: "missing", "link", "no lines"
        QTest::newRow("missing") << "missing";
        QTest::newRow("a link in its place") << "link";
        QTest::newRow("without PrivateFile lines") << "no lines";
    }

    // Without a log in the folder nothing is deleted; a log that lists nothing keeps only itself.
    void deleteUnknownFilesWithoutAUsableLog()
    {
        QFETCH(QString, log);
        Install("[Setup]\nTitle=Tarnwick\n");
        uninstaller::InstallFolder = mProduct;
        if (log == QLatin1String("missing"))
            QCOMPARE(::unlink((mProduct + "ST5UNST.LOG").c_str()), 0);
        if (log == QLatin1String("link")) {
            WriteFile(mOutside + "ST5UNST.LOG", StandardLog());
            QCOMPARE(::unlink((mProduct + "ST5UNST.LOG").c_str()), 0);
            QCOMPARE(::symlink((mOutside + "ST5UNST.LOG").c_str(), (mProduct + "ST5UNST.LOG").c_str()), 0);
        }
        WriteFile(mProduct + "notes.txt", "notes");

        uninstaller::DeleteUnknownFiles(mProduct, "ST5UNST.LOG");

        const bool usable = log == QLatin1String("no lines");
        for (const char* file : {"ravelin", "ravelout", "notes.txt"})
            QCOMPARE(Exists(mProduct + file), !usable);
        QCOMPARE(Exists(mProduct + "ST5UNST.LOG"), log != QLatin1String("missing"));
        const auto& boxes = platform::MessageBoxHistory();
        QCOMPARE(boxes.size(), size_t{usable ? 0u : 1u});
        if (!usable) {
            QCOMPARE(boxes[0].text, std::string("Could not find Tarnwick Uninstall Log File!"));
            QCOMPARE(boxes[0].style, platform::MB_OK | platform::MB_ICONEXCLAMATION);
        }
    }

    // The folder given must itself be a folder, and the log a name in it: a link in the folder's place, or a log
    // name that climbs out with "..", deletes nothing, neither there nor where it leads.
    void deleteUnknownFilesStaysInItsFolder_data()
    {
        QTest::addColumn<QString>("folder"); // <product>, or <link>: a link to the folder beside it
        QTest::addColumn<QString>("logName");
        QTest::newRow("a product folder that is a link") << "<link>"
                                                         << "ST5UNST.LOG";
        QTest::newRow("a log name with ..") << "<product>"
                                            << "../../outside/ST5UNST.LOG";
        QTest::newRow("a log name through a subfolder and ..") << "<product>"
                                                               << "help/../../../outside/ST5UNST.LOG";
    }

    void deleteUnknownFilesStaysInItsFolder()
    {
        QFETCH(QString, folder);
        QFETCH(QString, logName);
        Install(StandardLog());
        QCOMPARE(::mkdir((mProduct + "help").c_str(), 0755), 0);
        WriteFile(mProduct + "notes.txt", "notes");
        // A folder of the user's that holds a log listing nothing, as if everything in it were unknown.
        WriteFile(mOutside + "ST5UNST.LOG", "[Setup]\n");
        QCOMPARE(::symlink(mOutside.c_str(), (*mFs / "link").c_str()), 0);
        const std::vector<std::string> before = Listing(mFs->path());
        uninstaller::InstallFolder = folder == QLatin1String("<link>") ? *mFs / "link/" : mProduct;

        uninstaller::DeleteUnknownFiles(uninstaller::InstallFolder, logName.toStdString());

        QCOMPARE(Listing(mFs->path()), before);
        QCOMPARE(ReadFile(mOutside + "secret"), std::string("keep me"));
    }

    // Where no place can be known, one box lists all six, in the order the places are tried.
    void removeShortcutsReportsEveryPlaceThatFailed()
    {
        for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"})
            ::unsetenv(name);
        QVERIFY(uninstaller::RemoveShortcuts("Tarnwick"));
        const auto& boxes = platform::MessageBoxHistory();
        QCOMPARE(boxes.size(), size_t{1});
        QCOMPARE(boxes[0].text, std::string("Couldn't Remove Desktop Shortcut\n"
                                            "Couldn't Remove Quick Launch Shortcut\n"
                                            "Couldn't Remove Program Menu Shortcut\n"
                                            "Couldn't Remove Startup Shortcut\n"
                                            "Couldn't Remove Start Menu Shortcut\n"
                                            "Couldn't Remove 'SendTo' Shortcut\n"));
        QCOMPARE(boxes[0].style, platform::MB_OK | platform::MB_ICONSTOP);
        QCOMPARE(boxes[0].caption, app::ProgramTitle());
    }

    // Answered Yes: the unknown files, the six shortcuts and the three keys go (the keys in an order the hive allows:
    // a key with subkeys cannot be deleted), and the final step starts with -n and the log's path as they are.
    void runUninstallAnsweredYes_data()
    {
        QTest::addColumn<bool>("withLog");
        QTest::newRow("with the log") << true;
        QTest::newRow("without the log") << false;
    }

    void runUninstallAnsweredYes()
    {
        QFETCH(bool, withLog);
        // A product folder whose path holds a blank and a quote still reaches the final step as one argument.
        mProduct = *mFs / "pre fix \"q\"/lib/tarnwick/";
        QCOMPARE(testsupport::System("mkdir -p '" + mProduct + "'"), 0);
        Install(StandardLog());
        if (!withLog)
            QCOMPARE(::unlink((mProduct + "ST5UNST.LOG").c_str()), 0);
        WriteFile(mProduct + "notes.txt", "notes");
        MakeKeysAndShortcuts();
        QCOMPARE(ShortcutsLeft(), 6);
        platform::MessageBoxSetNextAnswer(platform::IDYES);
        // The boxes that come after the confirmation see the uninstaller's window up while the work runs.
        QStringList windows;
        platform::SetMessageBoxHandler([&](const platform::MessageBoxRecord&) {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                if (widget->isVisible())
                    windows << widget->windowTitle();
            }
            return platform::IDOK;
        });

        const pid_t finalStep = uninstaller::RunUninstall();
        platform::SetMessageBoxHandler({});

        if (!withLog)
            QCOMPARE(windows, QStringList{QStringLiteral("Uninstalling Tarnwick")});
        QVERIFY(QApplication::topLevelWidgets().isEmpty());
        QCOMPARE(Exists(mProduct + "notes.txt"), !withLog);
        QVERIFY(Exists(mProduct + "ravelin"));
        QCOMPARE(ShortcutsLeft(), 0);
        for (const std::string& key : {app::kUserTemplatesKey, app::kUserFoldersKey, app::kProductKey})
            QVERIFY2(!KeyExists(key), key.c_str());
        QVERIFY(!Exists(platform::RegistryHivePath()));
        // The folders the program made for itself, emptied, go with it.
        QVERIFY(!Exists(platform::ParentFolder(platform::RegistryHivePath())));
        QVERIFY(!Exists(*mEnv / "data/tarnwick"));
        QVERIFY(Exists(*mEnv / "data/applications"));
        QVERIFY(finalStep > 0);
        int status = -1;
        QCOMPARE(::waitpid(finalStep, &status, 0), finalStep);
        QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        QCOMPARE(ReadFile(mRecord), "-n\n" + mProduct + "ST5UNST.LOG\n");

        const auto& boxes = platform::MessageBoxHistory();
        QCOMPARE(boxes.size(), size_t{withLog ? 1u : 2u});
        QCOMPARE(boxes[0].caption, std::string("Confirm Uninstall"));
        QCOMPARE(boxes[0].style, platform::MB_YESNO | platform::MB_ICONQUESTION | platform::MB_DEFBUTTON2);
        QCOMPARE(boxes[0].text, std::string("Are you sure you want to uninstall Tarnwick?\n\n"
                                            "(Before uninstalling, ensure Tarnwick is not currently running)"));
    }

    // Answered No, not answered at all, or with no product to be found (also where "Path" names a folder of the
    // user's that holds a log, directly or through a link): nothing changes and the final step is not started.
    void runUninstallChangesNothing_data()
    {
        QTest::addColumn<QString>("path"); // what "Path" holds; "<missing>" for no value
        QTest::addColumn<bool>("asked");
        QTest::addColumn<int>("answer"); // 0: nobody answers, the box's default button does
        QTest::newRow("answered No") << "<product>" << true << platform::IDNO;
        QTest::newRow("not answered") << "<product>" << true << 0;
        QTest::newRow("Path missing") << "<missing>" << false << platform::IDYES;
        QTest::newRow("Path without a folder") << "ravelin" << false << platform::IDYES;
        QTest::newRow("Path in a folder of the user's") << "<outside>ravelin" << false << platform::IDYES;
        QTest::newRow("Path through a link to it") << "<linked>/ravelin" << false << platform::IDYES;
    }

    void runUninstallChangesNothing()
    {
        QFETCH(QString, path);
        QFETCH(bool, asked);
        QFETCH(int, answer);
        Install(StandardLog(), path == QLatin1String("<product>"));
        WriteFile(mProduct + "notes.txt", "notes");
        // The user's folder, as the program would see an installation there: a log, a program, two documents.
        WriteFile(mOutside + "ST5UNST.LOG", "PrivateFile: \"" + mOutside + "ravelin\"\n");
        WriteFile(mOutside + "ravelin", "a copy");
        WriteFile(mOutside + "letter.odt", "document");
        QCOMPARE(::symlink(mOutside.c_str(), (*mFs / "linked").c_str()), 0);
        MakeKeysAndShortcuts();
        std::string stored = path.toStdString();
        if (stored.rfind("<outside>", 0) == 0)
            stored = mOutside + stored.substr(9);
        if (stored.rfind("<linked>", 0) == 0)
            stored = *mFs / "linked" + stored.substr(8);
        if (path != QLatin1String("<product>") && path != QLatin1String("<missing>"))
            app::SetKeyValue(app::HKEY_LOCAL_MACHINE, app::kProductKey, "Path", stored, app::REG_SZ);
        const std::vector<std::string> files = Listing(mFs->path());
        const std::vector<std::string> home = Listing(mEnv->root());
        if (answer != 0)
            platform::MessageBoxSetNextAnswer(answer);

        QCOMPARE(uninstaller::RunUninstall(), pid_t{0});

        QCOMPARE(Listing(mFs->path()), files);
        QCOMPARE(Listing(mEnv->root()), home);
        QVERIFY(KeyExists(app::kUserFoldersKey));
        QVERIFY(!Exists(mRecord));
        const auto& boxes = platform::MessageBoxHistory();
        QCOMPARE(boxes.size(), size_t{1});
        if (asked) {
            QCOMPARE(boxes[0].caption, std::string("Confirm Uninstall"));
        } else {
            QCOMPARE(boxes[0].text, std::string("Tarnwick or one of it's components was not found.\n\n"
                                                "Use the 'Add/Remove Programs' from your control panel to uninstall "
                                                "instead."));
            QCOMPARE(boxes[0].style, platform::MB_OK | platform::MB_ICONEXCLAMATION);
            QCOMPARE(boxes[0].caption, app::ProgramTitle());
        }
    }

    // A package manager's installation (no log, no final step): the user's shortcuts and settings go, with the
    // desktop's trust in the desktop launcher (taken back while the launcher is still there to be named), every file
    // of the product folder stays, nothing is started, and the last box says what went and that the program is the
    // package manager's.
    void runUninstallOfAPackage()
    {
        // Settings kept in a folder of the user's: the file goes, the folder, emptied, stays.
        const std::string documents = *mEnv / "documents";
        QCOMPARE(::mkdir(documents.c_str(), 0700), 0);
        ::setenv("TARNWICK_REGISTRY", (documents + "/tarnwick.sqlite3").c_str(), 1);
        Install(StandardLog());
        for (const char* file : {"ST5UNST.LOG", "ST5UNST"})
            QCOMPARE(::unlink((mProduct + file).c_str()), 0);
        WriteFile(mProduct + "notes.txt", "notes");
        MakeKeysAndShortcuts();
        const std::string desktopEntry = platform::ShellLinkFile(platform::ShellPlace::Desktop, "Tarnwick");
        std::vector<std::string> untrusted;
        uninstaller::SetTrustedMarkRemoverForTesting(
            [&](const std::string& path) { untrusted.push_back(path + (Exists(path) ? "" : " (already gone)")); });
        const std::vector<std::string> files = Listing(mFs->path());
        platform::MessageBoxSetNextAnswer(platform::IDYES);

        const pid_t finalStep = uninstaller::RunUninstall();
        uninstaller::SetTrustedMarkRemoverForTesting({});

        QCOMPARE(finalStep, pid_t{0});
        QVERIFY(!Exists(mRecord));
        QCOMPARE(Listing(mFs->path()), files);
        QCOMPARE(ShortcutsLeft(), 0);
        QCOMPARE(untrusted, std::vector<std::string>{desktopEntry});
        QVERIFY(!KeyExists(app::kProductKey));
        QVERIFY(!Exists(documents + "/tarnwick.sqlite3"));
        QVERIFY(Exists(documents));
        QVERIFY(!Exists(*mEnv / "data/tarnwick"));
        const auto& boxes = platform::MessageBoxHistory();
        QCOMPARE(boxes.size(), size_t{2});
        QCOMPARE(boxes[1].text, std::string("Your Tarnwick shortcuts were removed.\n"
                                            "Your Tarnwick settings were removed.\n\n"
                                            "The program itself belongs to your package manager: use it to "
                                            "uninstall Tarnwick."));
        QCOMPARE(boxes[1].style, platform::MB_OK | platform::MB_ICONINFORMATION);
    }

    // A folder of the user's that holds copies or hard links of the programs and of an installation's log, with
    // "Path" naming it and the uninstaller run from it, is not an installation: its files all stay, nothing is
    // started, and a box says why. Only "<prefix>/lib/tarnwick" holding the final step is one.
    void runUninstallKeepsAFolderThatIsNoInstallation_data()
    {
        QTest::addColumn<QString>("folder"); // below the test's filesystem
        QTest::addColumn<QString>("how");    // "copies" or "hard links" of the product's files
        QTest::addColumn<bool>("finalStep"); // the final step among them
        QTest::newRow("copies in a folder of the user's") << "home/stuff/"
                                                          << "copies" << false;
        QTest::newRow("hard links in a folder of the user's") << "home/stuff/"
                                                              << "hard links" << false;
        QTest::newRow("with the final step too") << "home/stuff/"
                                                 << "copies" << true;
        QTest::newRow("named lib/tarnwick, without the final step") << "home/lib/tarnwick/"
                                                                    << "copies" << false;
    }

    void runUninstallKeepsAFolderThatIsNoInstallation()
    {
        QFETCH(QString, folder);
        QFETCH(QString, how);
        QFETCH(bool, finalStep);
        Install(StandardLog(), false);
        const std::string user = *mFs / folder.toStdString();
        QCOMPARE(testsupport::System("mkdir -p '" + user + "'"), 0);
        std::vector<std::string> names = {"ravelin", "ravelout", "ST5UNST.LOG"};
        if (finalStep)
            names.push_back("ST5UNST");
        for (const std::string& name : names) {
            const std::string command = how == QLatin1String("copies") ? "cp -p" : "ln";
            QCOMPARE(testsupport::System(command + " '" + mProduct + name + "' '" + user + name + "'"), 0);
        }
        for (const char* document : {"letter.odt", ".profile", "photo.jpg", "notes.txt"})
            WriteFile(user + document, "the user's");
        uninstaller::ProgramFolder = user;
        app::SetKeyValue(app::HKEY_LOCAL_MACHINE, app::kProductKey, "Path", user + "ravelin", app::REG_SZ);
        const std::vector<std::string> files = Listing(mFs->path());
        platform::MessageBoxSetNextAnswer(platform::IDYES);

        QCOMPARE(uninstaller::RunUninstall(), pid_t{0});

        QCOMPARE(Listing(mFs->path()), files);
        QVERIFY(!Exists(mRecord));
        const auto& boxes = platform::MessageBoxHistory();
        QCOMPARE(boxes.size(), size_t{2});
        QCOMPARE(boxes[1].text, "The files of this folder were kept: it is not the folder of a Tarnwick installation "
                                "(lib/tarnwick, holding ST5UNST and its log).\n\n" +
                                    user);
        QCOMPARE(boxes[1].style, platform::MB_OK | platform::MB_ICONEXCLAMATION);
    }

    // The hive goes, with SQLite's files beside it, when the settings are gone and only the drive table is left;
    // anything else in it keeps it.
    void removeEmptyHive_data()
    {
        QTest::addColumn<QString>("other"); // a key beside the drive table, or empty
        QTest::newRow("only the drive table") << "";
        QTest::newRow("another key") << "SOFTWARE\\Other";
        QTest::newRow("the settings still there") << "SOFTWARE\\Tarnwick";
        QTest::newRow("another program's table") << "CREATE TABLE bookmarks(url TEXT)";
    }

    void removeEmptyHive()
    {
        QFETCH(QString, other);
        QVERIFY(app::CreateNewKey(app::HKEY_LOCAL_MACHINE, platform::kDriveTableKey));
        app::SetKeyValue(app::HKEY_LOCAL_MACHINE, platform::kDriveTableKey, "\\DosDevices\\D:", std::string("/mnt"),
                         app::REG_SZ);
        QVERIFY(app::CreateNewKey(app::HKEY_LOCAL_MACHINE, app::kUserFoldersKey));
        uninstaller::DeleteRegistryKeys();
        const std::string hive = platform::RegistryHivePath();
        if (other.startsWith(QLatin1String("CREATE")))
            QCOMPARE(testsupport::RunProgram({"/usr/bin/sqlite3", hive, other.toStdString()}).exitCode, 0);
        else if (!other.isEmpty())
            QVERIFY(app::CreateNewKey(app::HKEY_LOCAL_MACHINE, other.toStdString()));
        QVERIFY(Exists(hive) && Exists(hive + "-wal") && Exists(hive + "-shm"));

        QCOMPARE(uninstaller::RemoveEmptyHive(), other.isEmpty());

        for (const std::string& file : {hive, hive + "-wal", hive + "-shm"})
            QCOMPARE(Exists(file), !other.isEmpty());
        if (!other.isEmpty())
            QVERIFY(KeyExists(platform::kDriveTableKey));
    }

    // The program itself, run from a copy in the product folder. It answers --help and --version and ends; without
    // a display it asks nothing and removes nothing unless given --yes; with --yes it removes only the installation
    // it lies in; in a package's installation only the user's things, sending the user to the package manager in
    // this system's English.
    void ravelout_data()
    {
        QTest::addColumn<QString>("arguments");   // separated by blanks
        QTest::addColumn<QString>("environment"); // entries beside the test's own, separated by blanks
        QTest::addColumn<QString>("path");        // what "Path" names: <product>, <outside> or <package>
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("said");    // a part of what it printed
        QTest::addColumn<QString>("outcome"); // nothing, uninstalled, or the user's things
        const char* const noDisplay = "QT_QPA_PLATFORM= DISPLAY= WAYLAND_DISPLAY=";
        QTest::newRow("--help") << "--help"
                                << ""
                                << "<product>" << 0 << "Usage: ravelout"
                                << "nothing";
        QTest::newRow("--version") << "--version"
                                   << ""
                                   << "<product>" << 0 << "ravelout (Tarnwick) 1."
                                   << "nothing";
        QTest::newRow("unknown argument") << "--force"
                                          << ""
                                          << "<product>" << 2 << "unknown argument: --force"
                                          << "nothing";
        QTest::newRow("offscreen") << ""
                                   << ""
                                   << "<product>" << 2 << "nothing was removed"
                                   << "nothing";
        QTest::newRow("no display") << "" << noDisplay << "<product>" << 2 << "nothing was removed"
                                    << "nothing";
        QTest::newRow("--yes, Path elsewhere")
            << "--yes" << noDisplay << "<outside>" << 0 << "or one of it's components was not found"
            << "nothing";
        QTest::newRow("--yes") << "--yes" << noDisplay << "<product>" << 0 << ""
                               << "uninstalled";
        QTest::newRow("--yes, a package")
            << "--yes" << noDisplay << "<package>" << 0 << "Your Tarnwick settings were removed."
            << "the user's things";
    }

    void ravelout()
    {
        QFETCH(QString, arguments);
        QFETCH(QString, environment);
        QFETCH(QString, path);
        QFETCH(int, status);
        QFETCH(QString, said);
        QFETCH(QString, outcome);
        Install(StandardLog(), false);
        QCOMPARE(testsupport::System("cp --remove-destination '" + std::string(TARNWICK_UNINSTALLER_PROGRAM) + "' '" +
                                     mProduct + "ravelout'"),
                 0);
        if (path == QLatin1String("<package>")) {
            for (const char* file : {"ST5UNST.LOG", "ST5UNST"})
                QCOMPARE(::unlink((mProduct + file).c_str()), 0);
            QCOMPARE(testsupport::System("mkdir '" + mProduct + "translations' && cp '" +
                                         std::string(TARNWICK_TRANSLATIONS_DIR) + "/tarnwick_en.qm' '" + mProduct +
                                         "translations/'"),
                     0);
        }
        WriteFile(mProduct + "notes.txt", "notes");
        WriteFile(mOutside + "ST5UNST.LOG", "PrivateFile: \"" + mOutside + "ravelin\"\n");
        WriteFile(mOutside + "ravelin", "a copy");
        MakeKeysAndShortcuts();
        app::SetKeyValue(app::HKEY_LOCAL_MACHINE, app::kProductKey, "Path",
                         (path == QLatin1String("<outside>") ? mOutside : mProduct) + "ravelin", app::REG_SZ);
        platform::CloseRegistryHive();
        const std::vector<std::string> files = Listing(mFs->path());
        const std::vector<std::string> home = Listing(mEnv->root());
        std::vector<std::string> argv = {mProduct + "ravelout"};
        for (const QString& argument : arguments.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            argv.push_back(argument.toStdString());
        std::vector<std::string> extra;
        for (const QString& entry : environment.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            extra.push_back(entry.toStdString());

        const testsupport::ProgramResult result = testsupport::RunProgram(argv, extra);

        QVERIFY2(result.exitCode == status, (std::to_string(result.exitCode) + ": " + result.out + result.err).c_str());
        QVERIFY2((result.out + result.err).find(said.toStdString()) != std::string::npos,
                 (result.out + result.err).c_str());
        if (outcome == QLatin1String("nothing")) {
            QCOMPARE(Listing(mFs->path()), files);
            QCOMPARE(Listing(mEnv->root()), home);
            QVERIFY(KeyExists(app::kUserFoldersKey));
            return;
        }
        QCOMPARE(ShortcutsLeft(), 0);
        QVERIFY(!Exists(platform::RegistryHivePath()));
        if (outcome == QLatin1String("uninstalled")) {
            QVERIFY(!Exists(mProduct + "notes.txt"));
            QTRY_VERIFY_WITH_TIMEOUT(Exists(mRecord), 10000);
            QCOMPARE(ReadFile(mRecord), "-n\n" + mProduct + "ST5UNST.LOG\n");
        } else {
            QCOMPARE(Listing(mFs->path()), files);
        }
    }
};

QTEST_MAIN(SubsTest)
#include "SubsTest.moc"
