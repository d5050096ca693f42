// The message window, the web notice and the About box, driven as a user drives them, against a real hive and a
// stand-in browser in a temporary folder.
#include "app/Help.h"
#include "app/Settings.h"
#include "app/SiteAddresses.h"
#include "app/Utility.h"
#include "app/WebBrowser.h"
#include "common/RegistryAPI.h"
#include "platform/MessageBox.h"
#include "platform/QtPlatform.h"
#include "platform/Win32.h"
#include "support/ModalWatch.h"
#include "support/StandInBrowser.h"
#include "support/TestSupport.h"
#include "ui/messages/WebNotice.h"
#include "ui/messages/frmAbout.h"
#include "ui/messages/frmHelp.h"
#include "ui/messages/frmMessage.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QToolButton>

using messages::frmAbout;
using messages::frmMessage;
using testsupport::IsolatedEnvironment;
using testsupport::StandInBrowser;

class MessagesTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<IsolatedEnvironment> mEnvironment;
    std::unique_ptr<StandInBrowser> mBrowser;

    // The stored "ShowMsg" + number, when there is one.
    static std::optional<std::string> Stored(int number)
    {
        app::RegValue value;
        if (!app::QueryValue(app::HKEY_LOCAL_MACHINE, app::kProductKey, "ShowMsg" + std::to_string(number), value))
            return std::nullopt;
        return app::RegValueText(value);
    }

    // Shows the dialog modally and runs `steps` inside it. A dialog still open afterwards is closed so that a fault
    // cannot hang the test; the result says whether the steps closed it.
    static bool RunModal(QDialog& dialog, const std::function<void()>& steps)
    {
        bool closedBySteps = false;
        QTimer::singleShot(0, &dialog, [&] {
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            steps();
            closedBySteps = !dialog.isVisible();
            if (!closedBySteps)
                dialog.QDialog::done(-1);
        });
        dialog.exec();
        return closedBySteps;
    }

    // Runs `call`; when it shows a message window, runs `inside` on it and closes it with "&Close". True when a
    // message window was shown.
    static bool WithMessageWindow(const std::function<void()>& call, const std::function<void(frmMessage&)>& inside)
    {
        return testsupport::WithNextModal<frmMessage>(
                   call, inside, [](frmMessage& window) { QTest::mouseClick(window.cmdClose, Qt::LeftButton); })
            .shown;
    }

    static void CloseBy(frmMessage& window, const QString& way)
    {
        if (way == QLatin1String("Close"))
            QTest::mouseClick(window.cmdClose, Qt::LeftButton);
        else if (way == QLatin1String("Esc"))
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        else if (way == QLatin1String("Esc on the box"))
            QTest::keyClick(window.chkDontShow, Qt::Key_Escape);
        else
            window.close(); // the title bar's close box
    }

private slots:
    void initTestCase() { platform::InstallQtPlatform(); }
    void cleanupTestCase() { platform::RemoveQtPlatform(); }

    void init()
    {
        mEnvironment = std::make_unique<IsolatedEnvironment>();
        mBrowser = std::make_unique<StandInBrowser>(*mEnvironment);
        mBrowser->InstallDefaults();
        QVERIFY(app::CreateNewKey(app::HKEY_LOCAL_MACHINE, app::kProductKey));
        app::ShowMsg = {0, 1, 1, 1, 1, 1, 1};
        platform::MessageBoxClearHistory();
    }

    void cleanup()
    {
        mBrowser.reset();
        mEnvironment.reset();
        app::ShowMsg = {0, 1, 1, 1, 1, 1, 1};
    }

    // With no browser for local pages a help topic opens in the program's own help window, which follows its links
    // and goes back and forward; every topic after it uses the same window. A web address keeps its box.
    void helpWithoutABrowserOpensTheHelpWindow()
    {
        mBrowser->ClearDefaults();
        QVERIFY(StandInBrowser::WaitForDefault(StandInBrowser::kPagesType, ""));
        messages::InstallHelpWindow();
        const auto shows = [](const messages::frmHelp* help, const char* page) {
            return help->txtPage->source().toLocalFile().endsWith(QStringLiteral("/help/") + QLatin1String(page));
        };
        app::ShowHelpTopic("index.htm");
        messages::frmHelp* help = messages::OpenHelpWindow();
        QVERIFY(help != nullptr);
        QVERIFY(help->isVisible());
        QCOMPARE(help->windowTitle(), QStringLiteral("Tarnwick Help"));
        QVERIFY(shows(help, "index.htm"));
        QVERIFY(help->txtPage->toPlainText().contains(QStringLiteral("Tarnwick")));
        QVERIFY(!help->cmdBack->isEnabled());

        emit help->txtPage->anchorClicked(QUrl(QStringLiteral("tabshredlevel.htm")));
        QVERIFY(shows(help, "tabshredlevel.htm"));
        QTest::mouseClick(help->cmdBack, Qt::LeftButton);
        QVERIFY(shows(help, "index.htm"));
        QVERIFY(help->cmdForward->isEnabled());
        QTest::mouseClick(help->cmdForward, Qt::LeftButton);
        QVERIFY(shows(help, "tabshredlevel.htm"));

        app::ShowHelpTopic("warnings.htm");
        QCOMPARE(messages::OpenHelpWindow(), help);
        QVERIFY(shows(help, "warnings.htm"));
        QVERIFY(platform::MessageBoxHistory().empty());

        platform::MessageBoxSetNextAnswer(platform::IDOK);
        QVERIFY(app::LoadWebBrowser(nullptr, "https://tarnwick.example"));
        QCOMPARE(platform::MessageBoxHistory().size(), size_t{1});
        QCOMPARE(platform::MessageBoxHistory()[0].text, std::string("Could not find Web Browser!"));

        help->close();
        QTRY_VERIFY(messages::OpenHelpWindow() == nullptr);
        app::SetLocalPageViewer({});
    }

    // A screen reader meets the help as a window with a named page whose links it lists and follows; Escape
    // closes it.
    void helpWindowTellsItsPageAndLinks()
    {
        mBrowser->ClearDefaults();
        QVERIFY(StandInBrowser::WaitForDefault(StandInBrowser::kPagesType, ""));
        messages::InstallHelpWindow();
        app::ShowHelpTopic("index.htm");
        messages::frmHelp* help = messages::OpenHelpWindow();
        QVERIFY(help != nullptr);
        QVERIFY(QTest::qWaitForWindowActive(help));
        QCOMPARE(QAccessible::queryAccessibleInterface(help)->role(), QAccessible::Window);

        QAccessibleInterface* page = QAccessible::queryAccessibleInterface(help->txtPage);
        QCOMPARE(page->text(QAccessible::Name), QStringLiteral("Tarnwick Help"));
        QVERIFY(page->textInterface() != nullptr);
        QVERIFY(page->textInterface()
                    ->text(0, page->textInterface()->characterCount())
                    .contains(QStringLiteral("Tarnwick destroys files")));
        QAccessibleInterface* templates = nullptr;
        QStringList links;
        for (int i = 0; i < page->childCount(); ++i) {
            QAccessibleInterface* link = page->child(i);
            QCOMPARE(link->role(), QAccessible::Link);
            QCOMPARE(link->parent(), page);
            QCOMPARE(page->indexOfChild(link), i);
            links << link->text(QAccessible::Name);
            if (link->text(QAccessible::Name) == QLatin1String("Templates"))
                templates = link;
        }
        QVERIFY2(links.contains(QStringLiteral("What shredding cannot reach")), qPrintable(links.join(u'|')));
        QVERIFY(templates != nullptr);
        QCOMPARE(templates->text(QAccessible::Description), QStringLiteral("tabshredlevel.htm"));
        QVERIFY(templates->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
        templates->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QVERIFY(help->txtPage->source().toLocalFile().endsWith(QStringLiteral("/help/tabshredlevel.htm")));
        // The new page's own name and links.
        QCOMPARE(page->text(QAccessible::Name), help->txtPage->documentTitle());
        QVERIFY(page->childCount() > 0);
        QVERIFY(page->child(0)->text(QAccessible::Name) == QLatin1String("Tarnwick Help"));

        QTest::keyClick(help, Qt::Key_Escape);
        QTRY_VERIFY(messages::OpenHelpWindow() == nullptr);
        app::SetLocalPageViewer({});
    }

    void windowShowsTheCallersTextAndBox_data()
    {
        QTest::addColumn<bool>("offered");
        QTest::newRow("box offered") << true;
        QTest::newRow("box not offered") << false;
    }

    void windowShowsTheCallersTextAndBox()
    {
        QFETCH(bool, offered);
        frmMessage window;
        window.msMessage = "First line.\r\n\r\nThird line.";
        window.mnWarning = 5;
        window.mbShowCheckBox = offered;
        QVERIFY(RunModal(window, [&] {
            QCOMPARE(window.windowTitle(), QStringLiteral("Tarnwick Message"));
            QCOMPARE(window.lblMessage->text(), QStringLiteral("First line.\n\nThird line."));
            QCOMPARE(window.chkDontShow->isVisible(), offered);
            QCOMPARE(window.chkDontShow->text(), QStringLiteral("&Don't Show This Message Again"));
            QCOMPARE(window.cmdClose->text(), QStringLiteral("&Close"));
            QCOMPARE(window.size(), platform::TwipsToSize(5160, 2640, &window));
            QVERIFY(!(window.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
            QTest::mouseClick(window.cmdClose, Qt::LeftButton);
        }));
    }

    void closingWithTheBoxTickedSwitchesTheMessageOff_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<int>("number");
        for (const char* way : {"Close", "Esc", "Esc on the box", "close box"}) {
            for (int number : {1, 3, 4, 5, 6})
                QTest::newRow(QStringLiteral("%1, message %2").arg(QLatin1String(way)).arg(number).toUtf8().constData())
                    << QString::fromLatin1(way) << number;
        }
    }

    void closingWithTheBoxTickedSwitchesTheMessageOff()
    {
        QFETCH(QString, way);
        QFETCH(int, number);
        frmMessage window;
        window.msMessage = "Notice";
        window.mnWarning = static_cast<int16_t>(number);
        window.mbShowCheckBox = true;
        QVERIFY(RunModal(window, [&] {
            QTest::mouseClick(window.chkDontShow, Qt::LeftButton);
            QVERIFY(window.chkDontShow->isChecked());
            CloseBy(window, way);
        }));
        QCOMPARE(Stored(number), std::optional<std::string>("0"));
        QCOMPARE(app::ShowMsg[static_cast<size_t>(number)], int16_t(0));
        for (int other = 1; other <= 6; ++other) {
            if (other != number) {
                QCOMPARE(Stored(other), std::nullopt);
                QCOMPARE(app::ShowMsg[static_cast<size_t>(other)], int16_t(1));
            }
        }
    }

    void nothingIsStoredWithoutATickedOfferedBoxForMessages1To6_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<bool>("offered");
        QTest::addColumn<bool>("ticked");
        QTest::newRow("message 0, box ticked") << 0 << true << true;
        QTest::newRow("message 7, box ticked") << 7 << true << true;
        QTest::newRow("message -1, box ticked") << -1 << true << true;
        QTest::newRow("box not offered, ticked behind the scenes") << 3 << false << true;
        QTest::newRow("box offered, not ticked") << 3 << true << false;
    }

    void nothingIsStoredWithoutATickedOfferedBoxForMessages1To6()
    {
        QFETCH(int, number);
        QFETCH(bool, offered);
        QFETCH(bool, ticked);
        frmMessage window;
        window.mnWarning = static_cast<int16_t>(number);
        window.mbShowCheckBox = offered;
        QVERIFY(RunModal(window, [&] {
            window.chkDontShow->setChecked(ticked);
            QTest::keyClick(window.cmdClose, Qt::Key_Escape);
        }));
        for (int n = 1; n <= 6; ++n) {
            QCOMPARE(Stored(n), std::nullopt);
            QCOMPARE(app::ShowMsg[static_cast<size_t>(n)], int16_t(1));
        }
    }

    // F1 on any control opens the help on warnings, and the window stays.
    void f1OpensTheWarningsTopic()
    {
        frmMessage window;
        window.mnWarning = 1;
        window.mbShowCheckBox = true;
        QVERIFY(RunModal(window, [&] {
            QTest::keyClick(window.cmdClose, Qt::Key_F1);
            QVERIFY(window.isVisible());
            QTest::mouseClick(window.cmdClose, Qt::LeftButton);
        }));
        const auto calls = mBrowser->WaitForCalls(1);
        QCOMPARE(calls.size(), size_t(1));
        QCOMPARE(calls[0], (std::vector<std::string>{"html", app::GetWindowsFolder() + "help/warnings.htm"}));
        QVERIFY(platform::MessageBoxHistory().empty());
    }

    // Message 2 offers no box and is shown even when its flag is off; the others are not shown once switched off.
    void suppressibleMessagesFollowTheirFlags()
    {
        app::ShowMsg[2] = 0;
        QVERIFY(WithMessageWindow([] { messages::ShowSuppressibleMessage(nullptr, 2, "Limit"); },
                                  [](frmMessage& window) {
                                      QCOMPARE(window.mnWarning, int16_t(2));
                                      QVERIFY(!window.chkDontShow->isVisible());
                                  }));
        QVERIFY(WithMessageWindow([] { messages::ShowSuppressibleMessage(nullptr, 3, "Folder"); },
                                  [](frmMessage& window) {
                                      QVERIFY(window.chkDontShow->isVisible());
                                      QTest::mouseClick(window.chkDontShow, Qt::LeftButton);
                                  }));
        QCOMPARE(Stored(3), std::optional<std::string>("0"));
        QVERIFY(
            !WithMessageWindow([] { messages::ShowSuppressibleMessage(nullptr, 3, "Folder"); }, [](frmMessage&) {}));
        QCOMPARE(Stored(2), std::nullopt);
    }

    // The notice comes first and the page opens only once it is closed; ticking its box ends the notices.
    void webNoticeComesBeforeThePageWhileShowMsg1IsOn()
    {
        const std::string address = app::TechnicalSupportPage();
        QVERIFY(WithMessageWindow([&] { messages::OpenWebPage(nullptr, address); },
                                  [&](frmMessage& window) {
                                      QCOMPARE(window.mnWarning, int16_t(1));
                                      QVERIFY(window.chkDontShow->isVisible());
                                      QCOMPARE(window.msMessage, std::string(messages::kWebNoticeText));
                                      QVERIFY(mBrowser->Calls().empty());
                                  }));
        QCOMPARE(mBrowser->WaitForCalls(1).size(), size_t(1));
        QVERIFY(WithMessageWindow([&] { messages::OpenWebPage(nullptr, address); },
                                  [](frmMessage& window) { QTest::mouseClick(window.chkDontShow, Qt::LeftButton); }));
        QCOMPARE(app::ShowMsg[1], int16_t(0));
        QCOMPARE(Stored(1), std::optional<std::string>("0"));
        QVERIFY(!WithMessageWindow([&] { messages::OpenWebPage(nullptr, address); }, [](frmMessage&) {}));
        const auto calls = mBrowser->WaitForCalls(3);
        QCOMPARE(calls.size(), size_t(3));
        for (const auto& call : calls)
            QCOMPARE(call, (std::vector<std::string>{"web", address}));
    }

    void webPagesAreBuiltFromTheTwoSites()
    {
        QCOMPARE(app::ProductHomePage(), app::ProductSiteAddress);
        QCOMPARE(app::CompanyHomePage(), app::CompanySiteAddress);
        QCOMPARE(app::OtherProductsPage(), app::CompanySiteAddress + "/software.htm");
        QCOMPARE(app::TechnicalSupportPage(), app::CompanySiteAddress + "/shred/support.htm");
        for (const std::string& site : {app::ProductSiteAddress, app::CompanySiteAddress}) {
            QVERIFY(site.rfind("https://", 0) == 0);
            QVERIFY(site.size() > 8 && site.back() != '/');
            QVERIFY(site.find(".example") == site.size() - 8);
        }
    }

    void aboutShowsTheVersionLine()
    {
        QCOMPARE(frmAbout::VersionLine(1, 1, ""), std::string("Version 1.1  "));
        QCOMPARE(frmAbout::VersionLine(2, 10, "Pro"), std::string("Version 2.10 Pro "));
        frmAbout about;
        about.mnMajor = 1;
        about.mnMinor = 1;
        QVERIFY(RunModal(about, [&] {
            QCOMPARE(about.windowTitle(), QStringLiteral("About"));
            QCOMPARE(about.lblVersion->text(), QStringLiteral("Version 1.1  "));
            QCOMPARE(about.lblVersion->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
            QVERIFY(!about.txtContact->toPlainText().isEmpty());
            QVERIFY(about.txtContact->isReadOnly());
            QVERIFY(!about.lblLegal->text().isEmpty());
            // The notice wraps at the box's width and shows all of it: its own line breaks end sentences.
            for (const QString& line : about.lblLegal->text().split(QLatin1Char('\n')))
                QVERIFY2(line.endsWith(QLatin1Char('.')) || line.endsWith(QStringLiteral(".\"")), qPrintable(line));
            QVERIFY(about.lblLegal->heightForWidth(about.lblLegal->width()) <= about.lblLegal->height());
            QVERIFY(!about.pic->pixmap().isNull());
            QVERIFY(!(about.windowFlags() & Qt::WindowCloseButtonHint));
            QCOMPARE(about.cmdOK->text(), QStringLiteral("&OK"));
            QTest::mouseClick(about.cmdOK, Qt::LeftButton);
        }));
    }

    // The logo is the owner's own logo picture when it has one.
    void aboutTakesTheOwnersLogo()
    {
        QWidget owner;
        auto* picLogo = new QLabel(&owner);
        picLogo->setObjectName(QStringLiteral("picLogo"));
        QPixmap logo(17, 5);
        logo.fill(Qt::red);
        picLogo->setPixmap(logo);
        frmAbout about(&owner);
        QVERIFY(RunModal(about, [&] {
            QCOMPARE(about.pic->pixmap().size(), QSize(17, 5));
            QTest::mouseClick(about.cmdOK, Qt::LeftButton);
        }));
    }

    // Link 0 opens the maker's site, link 1 the product's; the notice comes first while ShowMsg1 is on.
    void aboutLinksOpenTheTwoSites()
    {
        frmAbout about;
        QVERIFY(RunModal(about, [&] {
            for (messages::WebLink* link : about.lblWeb) {
                QCOMPARE(link->cursor().shape(), Qt::PointingHandCursor);
                QVERIFY(link->font().underline());
                QCOMPARE(link->palette().color(QPalette::WindowText), QColor(Qt::blue));
            }
            QCOMPARE(about.lblWeb[0]->text().toStdString(), app::CompanySiteAddress);
            QCOMPARE(about.lblWeb[1]->text().toStdString(), app::ProductSiteAddress);
            QVERIFY(WithMessageWindow([&] { QTest::mouseClick(about.lblWeb[0], Qt::LeftButton); },
                                      [](frmMessage& window) { QCOMPARE(window.mnWarning, int16_t(1)); }));
            app::ShowMsg[1] = 0;
            QVERIFY(
                !WithMessageWindow([&] { QTest::mouseClick(about.lblWeb[1], Qt::LeftButton); }, [](frmMessage&) {}));
            QTest::mouseClick(about.cmdOK, Qt::LeftButton);
        }));
        // The two launches run side by side, so either may record first.
        auto calls = mBrowser->WaitForCalls(2);
        std::sort(calls.begin(), calls.end());
        auto expected =
            std::vector<std::vector<std::string>>{{"web", app::CompanySiteAddress}, {"web", app::ProductSiteAddress}};
        std::sort(expected.begin(), expected.end());
        QCOMPARE(calls, expected);
    }
};

QTEST_MAIN(MessagesTest)
#include "MessagesTest.moc"
