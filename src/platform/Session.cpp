#include "Session.h"

#include <QDBusAbstractInterface>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QGuiApplication>
#include <QList>
#include <QSessionManager>
#include <QTimer>
#include <QVariant>

namespace platform {

namespace {

const QString kGnomeService = QStringLiteral("org.gnome.SessionManager");
const QString kGnomePath = QStringLiteral("/org/gnome/SessionManager");
const QString kGnomeInterface = QStringLiteral("org.gnome.SessionManager");
const char* const kGnomeClientInterface = "org.gnome.SessionManager.ClientPrivate";

const QString kLogindService = QStringLiteral("org.freedesktop.login1");
const QString kLogindPath = QStringLiteral("/org/freedesktop/login1");
const QString kLogindManager = QStringLiteral("org.freedesktop.login1.Manager");
const QString kLogindSession = QStringLiteral("org.freedesktop.login1.Session");

// A service that has not answered in this time is taken as gone; the session manager itself waits about as long
// for an answer before it goes on without one.
constexpr int kBusTimeoutMs = 5000;

// GNOME's Logout mode that shows no confirmation: the user confirmed already.
constexpr uint kLogoutWithoutConfirmation = 1;

struct DesktopLogout
{
    QString service;
    QString path;
    QString interface;
    QString method;
    QList<QVariant> arguments;
};

// The desktops' own logouts, asked in this order; the first whose service is on the bus and answers ends the
// session.
QList<DesktopLogout> DesktopLogouts()
{
    return {
        {kGnomeService, kGnomePath, kGnomeInterface, QStringLiteral("Logout"), {kLogoutWithoutConfirmation}},
        {QStringLiteral("org.kde.Shutdown"),
         QStringLiteral("/Shutdown"),
         QStringLiteral("org.kde.Shutdown"),
         QStringLiteral("logout"),
         {}},
        // No dialog of its own, and the programs may save their work.
        {QStringLiteral("org.xfce.SessionManager"),
         QStringLiteral("/org/xfce/SessionManager"),
         QStringLiteral("org.xfce.Session.Manager"),
         QStringLiteral("Logout"),
         {false, true}},
    };
}

bool HasOwner(const QDBusConnection& bus, const QString& service)
{
    const QDBusConnectionInterface* names = bus.interface();
    return names != nullptr && names->isServiceRegistered(service).value();
}

// True when the call got a reply that is not an error.
bool Call(const QDBusConnection& bus, const QString& service, const QString& path, const QString& interface,
          const QString& method, const QList<QVariant>& arguments, QDBusMessage* reply = nullptr)
{
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, method);
    call.setArguments(arguments);
    const QDBusMessage answer = bus.call(call, QDBus::Block, kBusTimeoutMs);
    if (reply != nullptr)
        *reply = answer;
    return answer.type() == QDBusMessage::ReplyMessage;
}

bool DesktopLogOff()
{
    const QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    for (const DesktopLogout& logout : DesktopLogouts()) {
        if (HasOwner(bus, logout.service) &&
            Call(bus, logout.service, logout.path, logout.interface, logout.method, logout.arguments))
            return true;
    }
    return false;
}

// logind's Terminate of the session this program runs in: the one XDG_SESSION_ID names, else the one logind
// finds for the caller ("auto").
bool TerminateOwnSession()
{
    const QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected())
        return false;
    QString id = qEnvironmentVariable("XDG_SESSION_ID");
    if (id.isEmpty())
        id = QStringLiteral("auto");
    QDBusMessage reply;
    if (!Call(bus, kLogindService, kLogindPath, kLogindManager, QStringLiteral("GetSession"), {id}, &reply) ||
        reply.arguments().isEmpty())
        return false;
    const QString session = qvariant_cast<QDBusObjectPath>(reply.arguments().constFirst()).path();
    if (session.isEmpty())
        return false;
    return Call(bus, kLogindService, session, kLogindSession, QStringLiteral("Terminate"), {});
}

// PowerOff or Reboot, interactive: logind asks the user for the right where the system wants it.
bool LogindManager(const QString& method)
{
    const QDBusConnection bus = QDBusConnection::systemBus();
    return bus.isConnected() && Call(bus, kLogindService, kLogindPath, kLogindManager, method, {true});
}

} // namespace

// The signals GNOME's session manager sends to one registered client. Only the manager's are heard: the interface
// names its service, so a signal counts only when its sender owns that name on the bus; another program sending
// QueryEndSession, EndSession or Stop, to this client or to everyone, changes nothing.
class GnomeClientPrivate final : public QDBusAbstractInterface
{
    Q_OBJECT

public:
    GnomeClientPrivate(const QString& path, const QDBusConnection& bus, QObject* parent)
        : QDBusAbstractInterface(kGnomeService, path, kGnomeClientInterface, bus, parent)
    {}

signals:
    void QueryEndSession(uint flags);
    void EndSession(uint flags);
    void CancelEndSession();
    void Stop();
};

int ExitWindowsEx(uint32_t uFlags, uint32_t dwReserved)
{
    (void)dwReserved;
    switch (uFlags) {
    case EWX_LOGOFF:
        return DesktopLogOff() || TerminateOwnSession() ? 1 : 0;
    case EWX_SHUTDOWN:
        return LogindManager(QStringLiteral("PowerOff")) ? 1 : 0;
    case EWX_REBOOT:
        return LogindManager(QStringLiteral("Reboot")) ? 1 : 0;
    default:
        return 0;
    }
}

SessionClient::SessionClient(std::function<bool()> refuses, std::function<void()> ends, QObject* parent)
    : QObject(parent), mRefuses(std::move(refuses)), mEnds(std::move(ends))
{}

SessionClient::~SessionClient()
{
    if (mGnome != nullptr) {
        // Not waited for: the program is on its way out.
        QDBusMessage call = QDBusMessage::createMethodCall(kGnomeService, kGnomePath, kGnomeInterface,
                                                           QStringLiteral("UnregisterClient"));
        call << QVariant::fromValue(QDBusObjectPath(mClientPath));
        mGnome->connection().call(call, QDBus::NoBlock);
    }
}

QString SessionClient::RefusalReason()
{
    return QCoreApplication::translate("platform::SessionClient",
                                       "Tarnwick shreds the chosen files before the session ends.");
}

bool SessionClient::Register(const QString& appId)
{
    if (Registered())
        return true;
    const QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected() && HasOwner(bus, kGnomeService)) {
        // A program the session started hands its start-up id back once, and no program it starts inherits it.
        const QString startupId = qEnvironmentVariable("DESKTOP_AUTOSTART_ID");
        qunsetenv("DESKTOP_AUTOSTART_ID");
        QDBusMessage reply;
        if (Call(bus, kGnomeService, kGnomePath, kGnomeInterface, QStringLiteral("RegisterClient"), {appId, startupId},
                 &reply) &&
            !reply.arguments().isEmpty()) {
            mClientPath = qvariant_cast<QDBusObjectPath>(reply.arguments().constFirst()).path();
            if (!mClientPath.isEmpty()) {
                mGnome = new GnomeClientPrivate(mClientPath, bus, this);
                connect(mGnome, &GnomeClientPrivate::QueryEndSession, this, &SessionClient::QueryEndSession);
                connect(mGnome, &GnomeClientPrivate::EndSession, this, &SessionClient::EndSession);
                connect(mGnome, &GnomeClientPrivate::Stop, this, [this] { mEnds(); });
                return true;
            }
        }
    }
    // XSMP: Qt is a client of the session manager already when there is one; it only needs our answer.
    if (auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
        application != nullptr && !application->sessionId().isEmpty()) {
        connect(application, &QGuiApplication::commitDataRequest, this, &SessionClient::CommitDataRequest,
                Qt::DirectConnection);
        mXsmp = true;
    }
    return mXsmp;
}

void SessionClient::QueryEndSession()
{
    const bool refused = mRefuses();
    EndSessionResponse(!refused, refused ? RefusalReason() : QString());
}

void SessionClient::EndSession()
{
    // The answer goes first: the manager waits for it, and the program is gone once it has ended.
    EndSessionResponse(true, QString());
    QTimer::singleShot(0, this, [this] { mEnds(); });
}

void SessionClient::CommitDataRequest(QSessionManager& manager)
{
    if (mRefuses() && manager.allowsInteraction()) {
        manager.cancel();
        manager.release();
    }
}

void SessionClient::EndSessionResponse(bool isOk, const QString& reason)
{
    QDBusMessage call = QDBusMessage::createMethodCall(
        kGnomeService, mClientPath, QString::fromLatin1(kGnomeClientInterface), QStringLiteral("EndSessionResponse"));
    call << isOk << reason;
    mGnome->connection().call(call, QDBus::Block, kBusTimeoutMs);
}

} // namespace platform

#include "Session.moc"
