// The login window, driven as a user drives it: typing into the password box, pressing OK, Enter or Cancel.
#include "app/Crypt.h"
#include "app/PasswordVerifier.h"
#include "app/Settings.h"
#include "common/RegistryAPI.h"
#include "platform/MessageBox.h"
#include "platform/Win32.h"
#include "support/TestSupport.h"
#include "ui/login/frmLogin.h"

#include <functional>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using login::frmLogin;

// Drives a real login window through its widgets and checks how it ends. Each test builds a
// frmLogin, puts the stored password in msPassword and hands its steps to RunLogin, which runs
// them inside the window's own modal loop. When that loop has ended, the test reads mbSuccess,
// FailedAttempts and the recorded message boxes. The box history is shared by the whole process,
// so it is emptied before each test.
class LoginTest : public QObject
{
    Q_OBJECT

private:
    // Made once: each verifier costs a slow hash.
    std::string mVerifier;

    // Shows the window modally as start-up does and runs `steps` inside it. A window still open after the steps is
    // closed, so a fault cannot hang the test; the result says whether the steps closed it.
    static bool RunLogin(frmLogin& dialog, const std::function<void()>& steps)
    {
        bool closedBySteps = false;
        // Queued before exec(), which blocks until the window closes; the zero delay makes it fire
        // once that loop runs. Capturing by reference works because this frame stays alive
        // meanwhile.
        QTimer::singleShot(0, &dialog, [&] {
            QVERIFY(QTest::qWaitForWindowActive(&dialog));
            steps();
            // Read before the forced close below, so that done(-1) never counts as the steps' own
            // doing.
            closedBySteps = !dialog.isVisible();
            if (!closedBySteps)
                dialog.done(-1);
        });
        dialog.exec();
        return closedBySteps;
    }

    // Types at the cursor without clearing the box, so a second call replaces the earlier text
    // only if the window has left it selected. The click is handled before this returns, so
    // callers can check the outcome on the next line.
    static void Enter(frmLogin& dialog, const QString& text)
    {
        QTest::keyClicks(dialog.txtPassword, text);
        QTest::mouseClick(dialog.cmdOK, Qt::LeftButton);
    }

private slots:
    // Mixed case on purpose: the tests type it in upper, lower and capitalised form, and each must
    // match.
    void initTestCase() { mVerifier = login::MakePasswordVerifier("SeCret Word"); }
    void init() { platform::MessageBoxClearHistory(); }

    void windowAsShown()
    {
        frmLogin dialog;
        dialog.msPassword = mVerifier;
        // The result is ignored: these steps only look, so RunLogin closes the window itself, and
        // that must not count as a success.
        RunLogin(dialog, [&] {
            QCOMPARE(dialog.windowTitle(), QStringLiteral("Tarnwick Login"));
            QCOMPARE(dialog.txtPassword->echoMode(), QLineEdit::Password);
            QVERIFY(dialog.cmdOK->isDefault());
            QVERIFY(dialog.txtPassword->hasFocus());
            QVERIFY(!(dialog.windowFlags() & Qt::WindowCloseButtonHint));
        });
        QVERIFY(!dialog.mbSuccess);
    }

    void rightPasswordInUpperCasePassesAtOnce()
    {
        frmLogin dialog;
        dialog.msPassword = mVerifier;
        QVERIFY(RunLogin(dialog, [&] { Enter(dialog, QStringLiteral("SECRET WORD")); }));
        QVERIFY(dialog.mbSuccess);
        QCOMPARE(dialog.FailedAttempts, int16_t(0));
        QVERIFY(platform::MessageBoxHistory().empty());
    }

    void enterPressesOK()
    {
        frmLogin dialog;
        dialog.msPassword = mVerifier;
        QVERIFY(RunLogin(dialog, [&] {
            QTest::keyClicks(dialog.txtPassword, QStringLiteral("secret word"));
            // Sent to the text box, not the button: the dialog passes Return on to its default
            // button.
            QTest::keyClick(dialog.txtPassword, Qt::Key_Return);
        }));
        QVERIFY(dialog.mbSuccess);
    }

    // After each wrong entry the whole text is selected, so the next one typed replaces it.
    void twoWrongEntriesThenTheRightOne()
    {
        frmLogin dialog;
        dialog.msPassword = mVerifier;
        QVERIFY(RunLogin(dialog, [&] {
            // Set before the click, because the box is asked for while the click is still being
            // handled.
            platform::MessageBoxSetNextAnswer(platform::IDOK);
            Enter(dialog, QStringLiteral("secret"));
            QVERIFY(dialog.isVisible());
            QCOMPARE(dialog.txtPassword->selectedText(), QStringLiteral("secret"));
            platform::MessageBoxSetNextAnswer(platform::IDOK);
            Enter(dialog, QStringLiteral("wrong"));
            QVERIFY(dialog.isVisible());
            Enter(dialog, QStringLiteral("Secret Word"));
        }));
        QVERIFY(dialog.mbSuccess);
        // The right entry does not reset the count: two wrong ones leave it at 2.
        QCOMPARE(dialog.FailedAttempts, int16_t(2));
        const auto& boxes = platform::MessageBoxHistory();
        QCOMPARE(boxes.size(), size_t(2));
        for (const auto& box : boxes) {
            QCOMPARE(box.text, std::string("Password Invalid!"));
            QCOMPARE(box.caption, std::string("Tarnwick Login"));
            QCOMPARE(box.style, platform::MB_ICONSTOP);
        }
    }

    void thirdWrongEntryEndsTheLogin()
    {
        frmLogin dialog;
        dialog.msPassword = mVerifier;
        QVERIFY(RunLogin(dialog, [&] {
            // The last entry is the right password plus one letter, so a comparison of the
            // beginning alone would let it pass.
            for (const char* entry : {"one", "two", "SECRET WORDS"}) {
                platform::MessageBoxSetNextAnswer(platform::IDOK);
                Enter(dialog, QString::fromLatin1(entry));
            }
        }));
        QVERIFY(!dialog.mbSuccess);
        QCOMPARE(dialog.FailedAttempts, int16_t(3));
        const auto& boxes = platform::MessageBoxHistory();
        QCOMPARE(boxes.size(), size_t(3));
        QCOMPARE(boxes[1].text, std::string("Password Invalid!"));
        QCOMPARE(boxes[2].text, std::string("Password Invalid."));
        QCOMPARE(boxes[2].caption, std::string("Password Attempts Exceeded"));
        QCOMPARE(boxes[2].style, platform::MB_ICONINFORMATION);
    }

    void cancelEndsWithoutSuccess()
    {
        frmLogin dialog;
        dialog.msPassword = mVerifier;
        QVERIFY(RunLogin(dialog, [&] {
            // The right password is typed but never confirmed, so a success here would mean that
            // typing alone logs in.
            QTest::keyClicks(dialog.txtPassword, QStringLiteral("SECRET WORD"));
            QTest::mouseClick(dialog.cmdCancel, Qt::LeftButton);
        }));
        QVERIFY(!dialog.mbSuccess);
        QVERIFY(platform::MessageBoxHistory().empty());
    }

    // When the hashing library cannot start, OK reports it and closes the window unopened; nothing escapes the click.
    void passwordLibraryThatCannotStartIsReported()
    {
        const auto previous = login::SetPasswordLibraryStartForTesting([] { return -1; });
        frmLogin dialog;
        dialog.msPassword = mVerifier;
        const bool closed = RunLogin(dialog, [&] { Enter(dialog, QStringLiteral("SECRET WORD")); });
        // Put back before the checks, since a failing QVERIFY leaves the function at once and
        // later tests would inherit the failing start.
        login::SetPasswordLibraryStartForTesting(previous);
        QVERIFY(closed);
        QVERIFY(!dialog.mbSuccess);
        const auto& boxes = platform::MessageBoxHistory();
        QCOMPARE(boxes.size(), size_t(1));
        QCOMPARE(boxes[0].caption, std::string("Program Error"));
        QVERIFY(boxes[0].text.find("cmdOK_Click") != std::string::npos);
    }

    // A password saved as a cipher text by an earlier version opens the program once the settings are loaded.
    void legacyCipherTextStillLogsIn()
    {
        // Comes before any registry call, so that the keys and the password are written to a
        // temporary hive.
        testsupport::IsolatedEnvironment environment;
        login::Crypt crypt;
        // Encrypted with the program's own key and magic values, as the test hands no others to
        // the loading code.
        crypt.msKey = app::CryptKey;
        crypt.mlMagic1 = app::CryptMagic1;
        crypt.mlMagic2 = app::CryptMagic2;
        QVERIFY(app::CreateRegKeys());
        QVERIFY(app::SetKeyValue(app::HKEY_LOCAL_MACHINE, app::kProductKey, "Password", crypt.Encrypt("Old Secret"),
                                 app::REG_SZ));
        QVERIFY(app::LoadGlobalsFromRegistry());

        frmLogin dialog;
        // Read only after loading, which fills this global from the value saved above.
        dialog.msPassword = app::Password;
        QVERIFY(RunLogin(dialog, [&] { Enter(dialog, QStringLiteral("OLD SECRET")); }));
        QVERIFY(dialog.mbSuccess);
        QVERIFY(platform::MessageBoxHistory().empty());
    }

    void focusSelectsTheWholeText()
    {
        frmLogin dialog;
        dialog.msPassword = mVerifier;
        RunLogin(dialog, [&] {
            QTest::keyClicks(dialog.txtPassword, QStringLiteral("typed"));
            // Moves the focus away first, so that the click below has to bring it back; the check
            // after it shows that no earlier selection is left over.
            dialog.cmdCancel->setFocus(Qt::TabFocusReason);
            QVERIFY(!dialog.txtPassword->hasSelectedText());
            QTest::mouseClick(dialog.txtPassword, Qt::LeftButton);
            // Retried while events run, as the selection may come only after the click itself has
            // been handled.
            QTRY_COMPARE(dialog.txtPassword->selectedText(), QStringLiteral("typed"));
        });
    }
};

QTEST_MAIN(LoginTest)
#include "LoginTest.moc"
