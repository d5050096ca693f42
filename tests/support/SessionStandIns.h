// Stand-ins for the desktop's session manager and for logind on a test's private buses, and the check that the
// process talks to those buses and no other. Each stand-in records every call it gets in a log file; nothing they
// are asked does anything.
#pragma once

#include "PrivateBuses.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <QTest>
#include <QVariant>

#include <unistd.h>

namespace testsupport {

inline const char* const kPython = "/usr/bin/python3";

// The bus's own id, as the bus tells it; empty when it does not answer.
inline QString BusId(const QDBusConnection& bus)
{
    const QDBusMessage reply = bus.call(
        QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                       QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetId")));
    return reply.type() == QDBusMessage::ReplyMessage ? reply.arguments().value(0).toString() : QString();
}

// Empty when both buses of the environment are the private ones and this process's own connections reach them
// (each answers with the id of the bus that a connection made to the private address reaches); otherwise what is
// wrong.
inline QString BusProblem(const PrivateBuses& buses)
{
    const std::string problem = buses.IsolationProblem();
    if (!problem.empty())
        return QString::fromStdString(problem);
    const std::pair<QDBusConnection, std::string> connections[] = {
        {QDBusConnection::sessionBus(), buses.sessionAddress()}, {QDBusConnection::systemBus(), buses.systemAddress()}};
    for (const auto& [bus, address] : connections) {
        const QString name = QStringLiteral("check-") + QString::fromStdString(address);
        const QString expected = BusId(QDBusConnection::connectToBus(QString::fromStdString(address), name));
        QDBusConnection::disconnectFromBus(name);
        if (!bus.isConnected() || expected.isEmpty() || BusId(bus) != expected)
            return QStringLiteral("a connection reaches another bus than ") + QString::fromStdString(address);
    }
    return {};
}

// The calls a stand-in recorded, one a line, without dbusmock's timestamps.
inline QStringList Recorded(const std::string& log)
{
    QFile file(QString::fromStdString(log));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    static const QRegularExpression timestamp(QStringLiteral("^[0-9]+\\.[0-9]+ "));
    for (QString& line : lines)
        line.remove(timestamp);
    return lines;
}

// A log file of its own for each stand-in a test starts.
inline std::string NewLog(const PrivateBuses& buses, const std::string& name)
{
    static int count = 0;
    return buses.folder() + "/" + name + "-" + std::to_string(++count) + ".log";
}

inline bool WaitForName(const QDBusConnection& bus, const QString& name)
{
    const QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired()) {
        if (bus.interface() != nullptr && bus.interface()->isServiceRegistered(name).value())
            return true;
        QTest::qWait(20);
    }
    return false;
}

// A desktop's session manager: "gnome", "kde" or "xfce" (tests/support/stand-in-session-manager.py).
class StandInSessionManager
{
public:
    StandInSessionManager(const PrivateBuses& buses, const std::string& kind)
        : mLog(NewLog(buses, kind)),
          mProcess({kPython, TARNWICK_TEST_SUPPORT_DIR "/stand-in-session-manager.py", kind, mLog}, "ready")
    {}

    bool ok() const { return mProcess.ok(); }
    QStringList Calls() const { return Recorded(mLog); }
    // Sends QueryEndSession ("Query"), EndSession ("End") or CancelEndSession ("Cancel") to every client.
    bool Send(const QString& what) const
    {
        const QDBusMessage reply = QDBusConnection::sessionBus().call(QDBusMessage::createMethodCall(
            QStringLiteral("org.gnome.SessionManager"), QStringLiteral("/"), QStringLiteral("test.StandIn"), what));
        return reply.type() == QDBusMessage::ReplyMessage;
    }

private:
    std::string mLog;
    ChildProcess mProcess;
};

// logind: python3-dbusmock's template, with one session "c1" that XDG_SESSION_ID names while the object lives.
class StandInLogind
{
public:
    explicit StandInLogind(const PrivateBuses& buses)
        : mLog(NewLog(buses, "logind")), mProcess({kPython, "-m", "dbusmock", "--system", "-t", "logind", "-l", mLog})
    {
        mOk = mProcess.ok() && WaitForName(QDBusConnection::systemBus(), QStringLiteral("org.freedesktop.login1"));
        if (!mOk)
            return;
        QDBusMessage add = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
            QStringLiteral("org.freedesktop.DBus.Mock"), QStringLiteral("AddSession"));
        add << QStringLiteral("c1") << QStringLiteral("seat0") << static_cast<uint>(::getuid())
            << QStringLiteral("tester") << true;
        mOk = QDBusConnection::systemBus().call(add).type() == QDBusMessage::ReplyMessage;
        ::setenv("XDG_SESSION_ID", "c1", 1);
    }
    ~StandInLogind() { ::unsetenv("XDG_SESSION_ID"); }
    StandInLogind(const StandInLogind&) = delete;
    StandInLogind& operator=(const StandInLogind&) = delete;

    bool ok() const { return mOk; }
    QStringList Calls() const { return Recorded(mLog); }

private:
    std::string mLog;
    ChildProcess mProcess;
    bool mOk = false;
};

} // namespace testsupport
