// A big file shows its own progress on the main window's bar while it is overwritten, with the time it still needs,
// and the bar counts the rows again once the file is done.
#include "platform/QtPlatform.h"
#include "platform/Yield.h"
#include "support/MainWindow.h"
#include "support/TestSupport.h"

#include <QProgressBar>
#include <QTest>

using mainwindow::frmMain;

class RunProgressTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { platform::InstallQtPlatform(); }

    void aBigFileShowsItsProgressOnTheBar()
    {
        auto fs = testsupport::MountedFs::Tmpfs(64 << 20);
        if (!fs.ok())
            QSKIP(fs.reason().c_str());
        testsupport::IsolatedEnvironment environment;
        QVERIFY(mainwindowtest::PrepareSettings(0));
        // Sixty passes over 16 MiB: the engine yields inside the file many times.
        std::string record = "004Test000060";
        for (int k = 0; k < 60; ++k)
            record += "0085";
        app::SetKeyValue(app::HKEY_LOCAL_MACHINE, app::kUserTemplatesKey, "9", record + "00011.0", app::REG_SZ);
        testsupport::WriteFile(fs / "big", std::string(16 << 20, 'x'));
        testsupport::WriteFile(fs / "small", "x");

        frmMain window;
        window.Form_Load();
        QVERIFY(!window.AddPathRow(fs / "big").has_value());
        QVERIFY(!window.AddPathRow(fs / "small").has_value());
        // The writes take their time by the test's clock, not the machine's: the big file takes ten seconds, the
        // small one no time to speak of. The bar is read as each yield would paint it.
        const testsupport::PacedDisk disk(100'000'000);
        QStringList texts;
        const platform::BeforeYield watch([&] {
            if (window.ProgressBar1->isTextVisible())
                texts << window.ProgressBar1->text();
        });

        QVERIFY(window.StartShredding());

        QCOMPARE(window.RowCount(), 0);
        QVERIFY2(!texts.isEmpty(), "the bar never showed the file's progress");
        for (const QString& text : texts)
            QVERIFY2(text.contains(QStringLiteral("% of 17 MB in 60 passes")), qPrintable(text));
        QVERIFY2(texts.last().contains(QStringLiteral(" s left")), qPrintable(texts.last()));
        QVERIFY(!window.ProgressBar1->isTextVisible());
    }
};

QTEST_MAIN(RunProgressTest)
#include "RunProgressTest.moc"
