// The folder picker, answered as a user answers it: a folder chosen, or Cancel.
#include "ui/dialogs/BrowseForFolder.h"

#include "support/ModalWatch.h"
#include "support/TestSupport.h"

#include <functional>

#include <QApplication>
#include <QFileDialog>
#include <QTest>
#include <QTimer>

#include <sys/stat.h>

class BrowseForFolderTest : public QObject
{
    Q_OBJECT

private:
    // The picker keeps its history in the user's settings: those live in a folder of the test's own.
    testsupport::IsolatedEnvironment mEnv;

    // Opens the picker and, once it shows, hands it to `answer`. A picker still open after that is cancelled, so
    // a fault cannot hang the test.
    static std::string Browse(const std::function<void(QFileDialog&)>& answer, QString* title = nullptr)
    {
        std::string chosen;
        const testsupport::ModalRun run = testsupport::WithNextModal<QFileDialog>(
            [&] { chosen = dialogs::BrowseForFolder(nullptr, "Select A Folder"); },
            [&](QFileDialog& dialog) {
                if (title != nullptr)
                    *title = dialog.windowTitle();
                answer(dialog);
            });
        QTest::qVerify(run.shown, "run.shown", "the picker shows", __FILE__, __LINE__);
        return chosen;
    }

private slots:
    void initTestCase() { QApplication::setAttribute(Qt::AA_DontUseNativeDialogs); }

    void chosenFolderIsReturned()
    {
        testsupport::TempDir dir;
        const std::string folder = dir / "with blank";
        QVERIFY(::mkdir(folder.c_str(), 0700) == 0);
        QString title;
        const std::string chosen = Browse(
            [&](QFileDialog& dialog) {
                dialog.setDirectory(QString::fromStdString(dir.path()));
                dialog.selectFile(QString::fromStdString(folder));
                QMetaObject::invokeMethod(&dialog, "accept"); // as the Choose button does
            },
            &title);
        QCOMPARE(chosen, folder);
        QCOMPARE(title, QStringLiteral("Select A Folder"));
    }

    void cancelGivesEmpty()
    {
        QCOMPARE(Browse([](QFileDialog& dialog) { dialog.reject(); }), std::string());
    }
};

QTEST_MAIN(BrowseForFolderTest)
#include "BrowseForFolderTest.moc"
