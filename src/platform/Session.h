// The end of the desktop session. The session manager asks the program whether the session may end (GNOME's
// session manager over the session bus, or XSMP through Qt on X11), and the program may end the session, power the
// computer off or restart it itself. All of it goes over D-Bus, to the buses that DBUS_SESSION_BUS_ADDRESS and
// DBUS_SYSTEM_BUS_ADDRESS name: nothing here starts a program or asks the kernel directly.
#pragma once

#include <cstdint>
#include <functional>

#include <QObject>
#include <QString>

class QSessionManager;

namespace platform {

// What ExitWindowsEx is asked to do.
inline constexpr uint32_t EWX_LOGOFF = 0;
inline constexpr uint32_t EWX_SHUTDOWN = 1;
inline constexpr uint32_t EWX_REBOOT = 2;

// Ends the session (EWX_LOGOFF: the desktop's own logout, GNOME, KDE or XFCE, whichever answers on the session bus;
// else logind's Terminate of this session), powers the computer off (EWX_SHUTDOWN) or restarts it (EWX_REBOOT)
// through logind, which may ask the user for the right to. Nonzero when a service took the request; 0 when none
// did or the flags are none of these three, which make no call. The reserved value is not looked at.
int ExitWindowsEx(uint32_t uFlags, uint32_t dwReserved);

class GnomeClientPrivate;

// The program as a client of the desktop's session manager. Each time the manager asks whether the session may
// end, `refuses` is asked: true keeps the session (the manager is told why), false lets it end. When the session
// ends whatever the answer (the manager says so, or the user forced it), `ends` is told: the program must end now.
class SessionClient final : public QObject
{
public:
    SessionClient(std::function<bool()> refuses, std::function<void()> ends, QObject* parent = nullptr);
    ~SessionClient() override;
    SessionClient(const SessionClient&) = delete;
    SessionClient& operator=(const SessionClient&) = delete;

    // Registers under the application's id with GNOME's session manager when one is on the session bus, and
    // otherwise listens to an XSMP session manager through Qt when the application is connected to one. True when a
    // session manager will ask.
    bool Register(const QString& appId);
    bool Registered() const { return mGnome != nullptr || mXsmp; }

    // The reason the manager is given for a refusal.
    static QString RefusalReason();

private:
    void QueryEndSession();
    void EndSession();
    void CommitDataRequest(QSessionManager& manager);
    void EndSessionResponse(bool isOk, const QString& reason);

    std::function<bool()> mRefuses;
    std::function<void()> mEnds;
    GnomeClientPrivate* mGnome = nullptr;
    QString mClientPath;
    bool mXsmp = false;
};

} // namespace platform
