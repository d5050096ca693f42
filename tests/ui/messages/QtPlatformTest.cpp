// The windows' side of the platform layer: real message boxes for the Win32 style values, the yield hook, twips.
#include "platform/QtPlatform.h"

#include "platform/FileDialog.h"
#include "platform/MessageBox.h"
#include "platform/Win32.h"
#include "platform/Yield.h"
#include "support/ModalWatch.h"
#include "support/TestSupport.h"

#include <functional>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

using namespace platform;

Q_DECLARE_METATYPE(QMessageBox::Icon)
Q_DECLARE_METATYPE(QMessageBox::StandardButtons)
Q_DECLARE_METATYPE(QMessageBox::StandardButton)

class QtPlatformTest : public QObject
{
    Q_OBJECT

private:
    // Shows a box through the one message box function and runs `inside` on it while it is up. A box still open
    // afterwards is closed, so that a fault cannot hang the test.
    static int WithBox(const std::string& text, const std::string& caption, unsigned style,
                       const std::function<void(QMessageBox&)>& inside)
    {
        int answer = 0;
        const testsupport::ModalRun run = testsupport::WithNextModal<QMessageBox>(
            [&] { answer = MessageBoxA(text, caption, style); }, inside, [](QMessageBox& box) { box.done(0); });
        QTest::qVerify(run.shown, "run.shown", "the box shows", __FILE__, __LINE__);
        return answer;
    }

private slots:
    void initTestCase() { InstallQtPlatform(); }
    void cleanupTestCase() { RemoveQtPlatform(); }
    void init() { MessageBoxClearHistory(); }

    // A file dialog, whether a file is chosen in it or it is cancelled, leaves nothing in the user's settings: Qt's
    // QtProject.conf would keep the folder last visited and the history.
    void fileDialogsKeepNoHistory()
    {
        const testsupport::IsolatedEnvironment env;
        const std::string folder = env / "private";
        QCOMPARE(testsupport::System("mkdir -p '" + folder + "'"), 0);
        testsupport::WriteFile(folder + "/letter.txt", "secret");
        for (const bool choose : {true, false}) {
            testsupport::OnNextModal<QFileDialog>(nullptr, [&](QFileDialog* dialog) {
                if (choose) {
                    dialog->selectFile(QString::fromStdString(folder + "/letter.txt"));
                    QMetaObject::invokeMethod(dialog, "accept");
                }
            });
            OPENFILENAMEA ofn;
            ofn.lpstrInitialDir = folder;
            ofn.nMaxFile = 4096;
            ofn.Flags = OFN_FILEMUSTEXIST | OFN_EXPLORER;
            QCOMPARE(GetOpenFileNameA(ofn), choose ? 1 : 0);
        }
        QVERIFY(!testsupport::Exists(env / "config/QtProject.conf"));
    }

    void stylesGiveTheirIconButtonsAndAnswers_data()
    {
        QTest::addColumn<unsigned>("style");
        QTest::addColumn<QMessageBox::Icon>("icon");
        QTest::addColumn<QMessageBox::StandardButtons>("buttons");
        QTest::addColumn<QMessageBox::StandardButton>("defaultButton");
        QTest::addColumn<QMessageBox::StandardButton>("press"); // NoButton: the Esc key
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("picture"); // what a screen reader says of the icon

        using B = QMessageBox;
        QTest::newRow("OK, information") << (MB_OK | MB_ICONINFORMATION) << B::Information << B::StandardButtons(B::Ok)
                                         << B::Ok << B::Ok << IDOK << QStringLiteral("Information");
        QTest::newRow("OK, no icon, Esc")
            << MB_OK << B::NoIcon << B::StandardButtons(B::Ok) << B::Ok << B::NoButton << IDOK << QString();
        QTest::newRow("OK and Cancel, Cancel pressed")
            << (MB_OKCANCEL | MB_ICONEXCLAMATION) << B::Warning << (B::Ok | B::Cancel) << B::Ok << B::Cancel << IDCANCEL
            << QStringLiteral("Warning");
        QTest::newRow("OK and Cancel, Esc")
            << MB_OKCANCEL << B::NoIcon << (B::Ok | B::Cancel) << B::Ok << B::NoButton << IDCANCEL << QString();
        QTest::newRow("Yes, No and Cancel with No the default, Yes pressed")
            << (MB_YESNOCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2) << B::Question << (B::Yes | B::No | B::Cancel)
            << B::No << B::Yes << IDYES << QStringLiteral("Question");
        QTest::newRow("Yes, No and Cancel, Esc")
            << (MB_YESNOCANCEL | MB_ICONQUESTION) << B::Question << (B::Yes | B::No | B::Cancel) << B::Yes
            << B::NoButton << IDCANCEL << QStringLiteral("Question");
        QTest::newRow("Yes and No, stop icon, No pressed")
            << (MB_YESNO | MB_ICONSTOP) << B::Critical << (B::Yes | B::No) << B::Yes << B::No << IDNO
            << QStringLiteral("Error");
        QTest::newRow("Yes and No with No the default, Esc")
            << (MB_YESNO | MB_DEFBUTTON2) << B::NoIcon << (B::Yes | B::No) << B::No << B::NoButton << IDNO << QString();
    }

    void stylesGiveTheirIconButtonsAndAnswers()
    {
        QFETCH(unsigned, style);
        QFETCH(QMessageBox::Icon, icon);
        QFETCH(QMessageBox::StandardButtons, buttons);
        QFETCH(QMessageBox::StandardButton, defaultButton);
        QFETCH(QMessageBox::StandardButton, press);
        QFETCH(int, answer);
        QFETCH(QString, picture);
        const int got = WithBox("text", "caption", style, [&](QMessageBox& box) {
            QCOMPARE(box.icon(), icon);
            if (const auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgboxex_icon_label"));
                label != nullptr && label->isVisibleTo(&box))
                QCOMPARE(QAccessible::queryAccessibleInterface(const_cast<QLabel*>(label))->text(QAccessible::Name),
                         picture);
            else
                QVERIFY(picture.isEmpty());
            QCOMPARE(box.standardButtons(), buttons);
            QCOMPARE(box.standardButton(box.defaultButton()), defaultButton);
            if (press == QMessageBox::NoButton)
                QTest::keyClick(&box, Qt::Key_Escape);
            else
                QTest::mouseClick(box.button(press), Qt::LeftButton);
            QVERIFY(!box.isVisible());
        });
        QCOMPARE(got, answer);
        QCOMPARE(MessageBoxHistory().size(), size_t(1));
    }

    void textIsUtf8WithItsLineBreaks()
    {
        WithBox("Größe:\r\nzwei Zeilen\rund drei", "Überschrift", MB_OK, [](QMessageBox& box) {
            QCOMPARE(box.text(), QStringLiteral("Größe:\nzwei Zeilen\nund drei"));
            QCOMPARE(box.windowTitle(), QStringLiteral("Überschrift"));
            QCOMPARE(box.textFormat(), Qt::PlainText); // "<b>" in a file name stays text
        });
    }

    void boxBelongsToTheActiveWindow()
    {
        QWidget window;
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        WithBox("text", "caption", MB_OK, [&](QMessageBox& box) { QCOMPARE(box.parentWidget(), &window); });
    }

    void yieldLetsPendingEventsThrough()
    {
        bool ran = false;
        QTimer::singleShot(0, qApp, [&] { ran = true; });
        DoEvents();
        QVERIFY(ran);
    }

    void twipsFollowTheScreensLogicalDpi()
    {
        const double dpi = QGuiApplication::primaryScreen()->logicalDotsPerInch();
        QCOMPARE(TwipsToPixels(1440), qRound(dpi));
        if (qFuzzyCompare(dpi, 96.0)) {
            QCOMPARE(TwipsToPixels(15), 1);
            QCOMPARE(TwipsToSize(5160, 2640), QSize(344, 176));
        }
    }
};

QTEST_MAIN(QtPlatformTest)
#include "QtPlatformTest.moc"
