// The free-space progress window over a real run on a tmpfs: what it shows, the owner disabled meanwhile, and its
// Cancel button.
#include "ui/main/frmFreeShred.h"

#include "engine/FreeSpaceTestSupport.h"
#include "engine/Template.h"
#include "platform/Yield.h"

#include <optional>

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>

namespace {

mainwindow::frmFreeShred* ProgressWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<mainwindow::frmFreeShred*>(widget); window != nullptr && window->isVisible())
            return window;
    }
    return nullptr;
}

} // namespace

class frmFreeShredTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        mFs.emplace(testsupport::MountedFs::Tmpfs(5 << 20));
        if (!mFs->ok())
            QSKIP(mFs->reason().c_str());
        mEnv.emplace("D=" + mFs->path());
        app::CreateNewKey(app::HKEY_LOCAL_MACHINE, app::kProductKey);
        platform::SetYieldHook([] { QCoreApplication::processEvents(); });
    }
    void cleanup()
    {
        platform::SetYieldHook({});
        mEnv.reset();
        mFs.reset();
    }

    void runShowsItsProgressOverADisabledOwner()
    {
        QWidget owner;
        owner.show();
        const uint64_t before = freespacetest::FreeBytes(mFs->path());
        QStringList shredded;
        QStringList remaining;
        QString drive;
        QString caption;
        bool ownerDisabled = true;
        bool windowEnabled = true;
        platform::SetYieldHook([&] {
            QCoreApplication::processEvents();
            mainwindow::frmFreeShred* window = ProgressWindow();
            if (window == nullptr)
                return;
            if (shredded.isEmpty() || shredded.last() != window->lblBytesShredded->text())
                shredded << window->lblBytesShredded->text();
            if (remaining.isEmpty() || remaining.last() != window->lblBytesRemaining->text())
                remaining << window->lblBytesRemaining->text();
            drive = window->lblDrive->text();
            caption = window->windowTitle();
            ownerDisabled = ownerDisabled && !owner.isEnabled();
            windowEnabled = windowEnabled && window->isEnabled() && window->cmdCancel->isEnabled();
        });

        QCOMPARE(mainwindow::ShredFreeSpace("d", engine::BuiltInTemplates()[0].record, "2000000", &owner),
                 engine::FREE_SPACE_DONE);

        QCOMPARE(caption, QStringLiteral("Free Disk Space Shredding Status"));
        QCOMPARE(drive, QStringLiteral("Drive D:"));
        QVERIFY(ownerDisabled);
        QVERIFY(windowEnabled);
        QVERIFY(owner.isEnabled());
        QCOMPARE(ProgressWindow(), nullptr);
        QVERIFY(shredded.size() >= 4);
        QCOMPARE(shredded[0], QStringLiteral("0")); // as the window opens
        QCOMPARE(shredded[1], QString());           // the first update: nothing shredded shows as an empty label
        QCOMPARE(shredded[2], QStringLiteral("2,000,000"));
        QCOMPARE(shredded[3], QStringLiteral("4,000,000"));
        QCOMPARE(before, uint64_t{5} << 20);
        QVERIFY(remaining.size() >= 2);
        QCOMPARE(remaining[1], QStringLiteral("5,242,880"));
        QCOMPARE(freespacetest::FreeBytes(mFs->path()), before);
    }

    void cancelButtonEndsTheRunAfterTheCurrentFile()
    {
        QWidget owner;
        owner.show();
        bool clicked = false;
        platform::SetYieldHook([&] {
            QCoreApplication::processEvents();
            mainwindow::frmFreeShred* window = ProgressWindow();
            if (!clicked && window != nullptr && window->lblBytesShredded->text() == QStringLiteral("2,000,000")) {
                clicked = true;
                QTest::mouseClick(window->cmdCancel, Qt::LeftButton);
                QVERIFY(window->mbCancel);
            }
        });

        QCOMPARE(mainwindow::ShredFreeSpace("D", engine::BuiltInTemplates()[0].record, "2000000", &owner),
                 engine::FREE_SPACE_CANCELLED);
        QVERIFY(clicked);
        QVERIFY(owner.isEnabled());
        QVERIFY(!testsupport::Exists(mFs->path() + "/SSTEMP"));
        QCOMPARE(QString::fromStdString(freespacetest::Marker()), QString());
    }

    // A torn or garbled record would fill the drive and call it shredded with no pass written: the run fails before
    // its window opens or anything is written.
    void damagedTemplateBeginsNothing()
    {
        QWidget owner;
        owner.show();
        bool windowShown = false;
        platform::SetYieldHook([&] {
            QCoreApplication::processEvents();
            windowShown = windowShown || ProgressWindow() != nullptr;
        });
        for (const char* record : {"011Basic Shred003abc", "garbage", "004Ones0000010255000"}) {
            QCOMPARE(mainwindow::ShredFreeSpace("D", record, "2000000", &owner), engine::FREE_SPACE_FAILED);
            QVERIFY2(!windowShown, record);
            QVERIFY(owner.isEnabled());
            QVERIFY(!testsupport::Exists(mFs->path() + "/SSTEMP"));
            QCOMPARE(freespacetest::Marker(), std::string("(missing)")); // never written
        }
    }

    void ownerGoingAwayLeavesTheRunGoing()
    {
        QPointer<QWidget> owner = new QWidget;
        owner->show();
        platform::SetYieldHook([&] {
            QCoreApplication::processEvents();
            if (owner != nullptr && ProgressWindow() != nullptr)
                delete owner.data();
        });
        QCOMPARE(mainwindow::ShredFreeSpace("D", engine::BuiltInTemplates()[0].record, "2000000", owner.data()),
                 engine::FREE_SPACE_DONE);
        QVERIFY(owner == nullptr);
        QVERIFY(!testsupport::Exists(mFs->path() + "/SSTEMP"));
    }

    void windowCannotBeClosedWhileTheRunGoesOn()
    {
        mainwindow::frmFreeShred window;
        window.psDrive = std::string(1, 'e');
        window.Begin();
        QCOMPARE(window.lblDrive->text(), QStringLiteral("Drive E:"));
        QCOMPARE(window.lblBytesShredded->text(), QStringLiteral("0"));
        QVERIFY(!window.close());
        QVERIFY(window.isVisible());
        window.End();
        QVERIFY(!window.isVisible());
    }

    void formatBytes_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<double>("bytes");
        QTest::addColumn<QString>("text");
        const QLocale c = QLocale::c();
        const QLocale german(QLocale::German, QLocale::Germany);
        QTest::newRow("zero is empty") << c << 0.0 << QString();
        QTest::newRow("below a thousand") << c << 999.0 << QStringLiteral("999");
        QTest::newRow("default buffer") << c << 2000000.0 << QStringLiteral("2,000,000");
        QTest::newRow("past 2^32") << c << 1234567890123.0 << QStringLiteral("1,234,567,890,123");
        QTest::newRow("rounded to whole bytes") << c << 1999.6 << QStringLiteral("2,000");
        QTest::newRow("locale's separator") << german << 2000000.0 << QStringLiteral("2.000.000");
    }
    void formatBytes()
    {
        QFETCH(QLocale, locale);
        QFETCH(double, bytes);
        QFETCH(QString, text);
        const QLocale saved;
        QLocale::setDefault(locale);
        const QString shown = mainwindow::frmFreeShred::FormatBytes(bytes);
        QLocale::setDefault(saved);
        QCOMPARE(shown, text);
    }

private:
    std::optional<testsupport::MountedFs> mFs;
    std::optional<testsupport::IsolatedEnvironment> mEnv;
};

QTEST_MAIN(frmFreeShredTest)
#include "frmFreeShredTest.moc"
