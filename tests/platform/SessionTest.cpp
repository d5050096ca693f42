// The end of the session over D-Bus, against stand-ins on private buses: what each ExitWindowsEx request reaches,
// and the session manager's questions and the answers the program gives.
#include "platform/Session.h"

#include "support/PrivateBuses.h"
#include "support/SessionStandIns.h"

#include <initializer_list>
#include <memory>

#include <QCoreApplication>
#include <QTest>

using testsupport::StandInLogind;
using testsupport::StandInSessionManager;

namespace {

QStringList Lines(std::initializer_list<const char*> lines)
{
    QStringList list;
    for (const char* line : lines)
        list << QString::fromUtf8(line);
    return list;
}

} // namespace

class SessionTest : public QObject
{
    Q_OBJECT

public:
    explicit SessionTest(const testsupport::PrivateBuses& buses) : mBuses(buses) {}

private:
    const testsupport::PrivateBuses& mBuses;

private slots:
    // Never a step against any bus but ours.
    void init() { QVERIFY2(testsupport::BusProblem(mBuses).isEmpty(), qPrintable(testsupport::BusProblem(mBuses))); }

    // The check itself: an address that is unset, or names the machine's bus or any bus but ours, is a problem.
    void isolationCheck_data()
    {
        QTest::addColumn<QString>("system"); // null: unset
        QTest::newRow("unset") << QString();
        QTest::newRow("the machine's") << QStringLiteral("unix:path=/run/dbus/system_bus_socket");
        QTest::newRow("a user's") << QStringLiteral("unix:path=/run/user/0/bus");
        QTest::newRow("another") << QStringLiteral("unix:path=/tmp/elsewhere");
    }

    void isolationCheck()
    {
        QFETCH(QString, system);
        const QByteArray ours = qgetenv("DBUS_SYSTEM_BUS_ADDRESS");
        if (system.isNull())
            qunsetenv("DBUS_SYSTEM_BUS_ADDRESS");
        else
            qputenv("DBUS_SYSTEM_BUS_ADDRESS", system.toUtf8());
        const std::string problem = mBuses.IsolationProblem();
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", ours);
        QVERIFY(!problem.empty());
        QVERIFY(mBuses.IsolationProblem().empty());
    }

    void exitWindowsEx_data()
    {
        QTest::addColumn<uint>("flags");
        QTest::addColumn<QString>("desktop"); // the session manager on the bus, or none
        QTest::addColumn<bool>("logind");
        QTest::addColumn<int>("result");
        QTest::addColumn<QStringList>("desktopCalls");
        QTest::addColumn<QStringList>("logindCalls");
        const QStringList none;
        QTest::newRow("shut down") << 1u << QStringLiteral("gnome") << true << 1 << none << Lines({"PowerOff True"});
        QTest::newRow("restart") << 2u << QStringLiteral("") << true << 1 << none << Lines({"Reboot True"});
        QTest::newRow("log off, GNOME") << 0u << QStringLiteral("gnome") << true << 1 << Lines({"Logout 1"}) << none;
        QTest::newRow("log off, KDE") << 0u << QStringLiteral("kde") << true << 1 << Lines({"logout"}) << none;
        QTest::newRow("log off, XFCE") << 0u << QStringLiteral("xfce") << false << 1 << Lines({"Logout false true"})
                                       << none;
        QTest::newRow("log off, no desktop")
            << 0u << QStringLiteral("") << true << 1 << none << Lines({"GetSession \"c1\"", "Terminate"});
        QTest::newRow("log off, nobody") << 0u << QStringLiteral("") << false << 0 << none << none;
        QTest::newRow("restart without logind") << 2u << QStringLiteral("gnome") << false << 0 << none << none;
        QTest::newRow("other flags") << 4u << QStringLiteral("gnome") << true << 0 << none << none;
    }

    void exitWindowsEx()
    {
        QFETCH(uint, flags);
        QFETCH(QString, desktop);
        QFETCH(bool, logind);
        std::unique_ptr<StandInSessionManager> manager;
        if (!desktop.isEmpty()) {
            manager = std::make_unique<StandInSessionManager>(mBuses, desktop.toStdString());
            QVERIFY(manager->ok());
        }
        std::unique_ptr<StandInLogind> login;
        if (logind) {
            login = std::make_unique<StandInLogind>(mBuses);
            QVERIFY(login->ok());
        }

        QTEST(platform::ExitWindowsEx(flags, 0), "result");

        if (manager)
            QTEST(manager->Calls(), "desktopCalls");
        if (login) {
            QStringList calls = login->Calls().filter(
                QRegularExpression(QStringLiteral("^(PowerOff|Reboot|GetSession|Terminate|Kill)")));
            QTEST(calls, "logindCalls");
        }
    }

    // Registration under the program's id and the start-up id, the answers to the questions, the end, and going.
    void gnomeClient()
    {
        StandInSessionManager manager(mBuses, "gnome");
        QVERIFY(manager.ok());
        bool refuse = true;
        int ended = 0;
        ::setenv("DESKTOP_AUTOSTART_ID", "start-1", 1);
        auto client = std::make_unique<platform::SessionClient>([&refuse] { return refuse; }, [&ended] { ++ended; });
        QVERIFY(client->Register(QStringLiteral("Tarnwick")));
        QVERIFY(client->Registered());
        QVERIFY(qEnvironmentVariableIsEmpty("DESKTOP_AUTOSTART_ID"));
        const QString refusal = QStringLiteral("EndSessionResponse false ") + platform::SessionClient::RefusalReason();

        QVERIFY(manager.Send(QStringLiteral("Query")));
        QTRY_COMPARE(manager.Calls(), Lines({"RegisterClient Tarnwick start-1"}) << refusal);
        refuse = false;
        QVERIFY(manager.Send(QStringLiteral("Query")));
        QTRY_COMPARE(manager.Calls().size(), 3);
        QCOMPARE(manager.Calls().last(), QStringLiteral("EndSessionResponse true "));
        QCOMPARE(ended, 0);
        QVERIFY(manager.Send(QStringLiteral("Cancel")));
        QVERIFY(manager.Send(QStringLiteral("End")));
        QTRY_COMPARE(ended, 1);
        QCOMPARE(manager.Calls().size(), 4);
        QCOMPARE(manager.Calls().last(), QStringLiteral("EndSessionResponse true "));

        client.reset();
        QTRY_COMPARE(manager.Calls().last(), QStringLiteral("UnregisterClient /org/gnome/SessionManager/Client1"));
    }

    // The questions and the end count only from the session manager itself: another program on the bus that
    // sends them (to the program alone, or to everyone) is not heard, and the manager's own still are.
    void othersAreNotHeard()
    {
        StandInSessionManager manager(mBuses, "gnome");
        QVERIFY(manager.ok());
        int asked = 0;
        int ended = 0;
        platform::SessionClient client(
            [&asked] {
                ++asked;
                return false;
            },
            [&ended] { ++ended; });
        QVERIFY(client.Register(QStringLiteral("Tarnwick")));
        const QString path = QStringLiteral("/org/gnome/SessionManager/Client1");
        const QString interface = QStringLiteral("org.gnome.SessionManager.ClientPrivate");
        const QString target = QDBusConnection::sessionBus().baseService();
        QDBusConnection other = QDBusConnection::connectToBus(QString::fromStdString(mBuses.sessionAddress()),
                                                              QStringLiteral("another program"));
        QVERIFY(other.isConnected());
        for (const char* name : {"QueryEndSession", "EndSession", "Stop"}) {
            const QString signal = QString::fromLatin1(name);
            QDBusMessage direct = QDBusMessage::createTargetedSignal(target, path, interface, signal);
            QDBusMessage everyone = QDBusMessage::createSignal(path, interface, signal);
            if (signal != QStringLiteral("Stop")) {
                direct << 0u;
                everyone << 0u;
            }
            QVERIFY(other.send(direct));
            QVERIFY(other.send(everyone));
        }
        // The manager's own question comes after all of them: once it is answered, they have all been seen.
        QVERIFY(manager.Send(QStringLiteral("Query")));
        QTRY_COMPARE(manager.Calls().size(), 2);
        QCOMPARE(manager.Calls().last(), QStringLiteral("EndSessionResponse true "));
        QCOMPARE(asked, 1);
        QCOMPARE(ended, 0);
        QDBusConnection::disconnectFromBus(QStringLiteral("another program"));
    }

    // With no session manager that asks (KDE's logout alone is not one), nothing is registered.
    void noSessionManager()
    {
        StandInSessionManager kde(mBuses, "kde");
        QVERIFY(kde.ok());
        platform::SessionClient client([] { return true; }, [] {});
        QVERIFY(!client.Register(QStringLiteral("Tarnwick")));
        QVERIFY(!client.Registered());
        QVERIFY(kde.Calls().isEmpty());
    }
};

int main(int argc, char** argv)
{
    // The buses come first: nothing may connect to another one before.
    testsupport::PrivateBuses buses;
    QCoreApplication application(argc, argv);
    SessionTest test(buses);
    return QTest::qExec(&test, argc, argv);
}

#include "SessionTest.moc"
