// Where the keyboard starts in the windows that move on by Enter, and what Enter does there: the countdown starts on
// the selected choice and Enter never ends a session the user did not pick; each step of the template wizard
// starts on its own controls, and the name's first text is selected so that typing replaces it.
#include "app/Settings.h"
#include "support/MainWindow.h"
#include "support/TestSupport.h"
#include "ui/main/frmShutdown.h"
#include "ui/options/frmTemplateWizard.h"

#include <memory>

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

// Shows a window as the user meets it: exposed and active, the keyboard where the window put it.
bool ShowActive(QWidget& window)
{
    window.show();
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
}

void Press(Qt::Key key)
{
    QTest::keyClick(QApplication::focusWidget(), key);
}

} // namespace

class KeyboardStartTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<testsupport::IsolatedEnvironment> mEnv;

private slots:
    void init()
    {
        mEnv = std::make_unique<testsupport::IsolatedEnvironment>();
        QVERIFY(mainwindowtest::PrepareSettings(0));
    }
    void cleanup()
    {
        app::IsWindowsNT = false;
        mEnv.reset();
    }

    // The countdown opens on the choice it selected; Enter there cancels, on any choice the arrows move to;
    // "Do It Now" reached by Tab commits the choice the user moved to.
    void countdownStartsOnTheSelectedChoice_data()
    {
        QTest::addColumn<bool>("loggingOffFirst");
        QTest::newRow("shutting down selected") << false;
        QTest::newRow("logging off selected") << true;
    }
    void countdownStartsOnTheSelectedChoice()
    {
        QFETCH(bool, loggingOffFirst);
        app::IsWindowsNT = loggingOffFirst;
        const size_t selected = loggingOffFirst ? 2 : 0;
        {
            mainwindow::frmShutdown countdown;
            QVERIFY(ShowActive(countdown));
            QCOMPARE(QApplication::focusWidget(), countdown.opt[selected]);
            QVERIFY(countdown.opt[selected]->isChecked());
            Press(Qt::Key_Return);
            QVERIFY(!countdown.isVisible());
            QVERIFY(countdown.mbCancel);
        }
        {
            mainwindow::frmShutdown countdown;
            QVERIFY(ShowActive(countdown));
            Press(loggingOffFirst ? Qt::Key_Up : Qt::Key_Down);
            QVERIFY(countdown.opt[1]->isChecked());
            Press(Qt::Key_Enter);
            QVERIFY(countdown.mbCancel);
        }
        {
            mainwindow::frmShutdown countdown;
            QVERIFY(ShowActive(countdown));
            Press(loggingOffFirst ? Qt::Key_Up : Qt::Key_Down);
            Press(Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), countdown.cmd[0]);
            Press(Qt::Key_Return);
            QVERIFY(!countdown.isVisible());
            QVERIFY(!countdown.mbCancel);
            QCOMPARE(countdown.mnShutDownType, int16_t{1});
        }
    }

    // A new template made by Enter alone, and a name typed over the first one: each step starts inside its own
    // frame, and the template stored is named as typed.
    void wizardStepsStartOnTheirOwnControls()
    {
        options::frmTemplateWizard wizard;
        QVERIFY(ShowActive(wizard));
        for (int16_t step = 1; step <= 5; ++step) {
            QCOMPARE(wizard.CurrentStep, step);
            QWidget* focus = QApplication::focusWidget();
            QVERIFY2(focus != nullptr && wizard.fraStep[static_cast<size_t>(step)]->isAncestorOf(focus),
                     qPrintable(QStringLiteral("step %1: %2")
                                    .arg(step)
                                    .arg(focus != nullptr ? focus->objectName() + QLatin1Char(' ') +
                                                                QString::fromLatin1(focus->metaObject()->className())
                                                          : QStringLiteral("nothing"))));
            if (step == 1)
                QTest::keyClicks(focus, QStringLiteral("1"));
            if (step == 4) {
                QCOMPARE(wizard.txtTemplateName->selectedText(), wizard.txtTemplateName->text());
                QTest::keyClicks(focus, QStringLiteral("KB Template"));
                QCOMPARE(wizard.txtTemplateName->text(), QStringLiteral("KB Template"));
            }
            Press(Qt::Key_Return);
        }
        QVERIFY(!wizard.isVisible());
        QCOMPARE(wizard.result(), int(QDialog::Accepted));
        QCOMPARE(mainwindowtest::BoxTexts(), QStringList({QStringLiteral("Shredding Template Saved.")}));
    }
};

QTEST_MAIN(KeyboardStartTest)
#include "KeyboardStartTest.moc"
