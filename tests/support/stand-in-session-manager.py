#!/usr/bin/python3
"""A stand-in for a desktop's session manager on a test's private session bus. It does nothing but record.

    stand-in-session-manager.py gnome|kde|xfce LOG

gnome: org.gnome.SessionManager with RegisterClient, UnregisterClient and Logout, and a client object per
registration whose EndSessionResponse is recorded. kde: org.kde.Shutdown's logout. xfce: org.xfce.SessionManager's
Logout. Every call goes to LOG as one line: the method's name and its arguments, separated by blanks.

The test drives it through the interface "test.StandIn" on /: Query() sends QueryEndSession to every client,
End() sends EndSession, Cancel() CancelEndSession. It prints "ready" once its name is taken, and ends on SIGTERM.
"""
import os
import signal
import sys

import dbus
import dbus.mainloop.glib
import dbus.service
from gi.repository import GLib

GNOME = 'org.gnome.SessionManager'
CLIENT = 'org.gnome.SessionManager.ClientPrivate'
CONTROL = 'test.StandIn'

log_path = sys.argv[2]


def record(*words):
    with open(log_path, 'a', encoding='utf-8') as log:
        log.write(' '.join(str(w) for w in words) + '\n')


def text(value):
    if isinstance(value, dbus.Boolean):
        return 'true' if value else 'false'
    return str(value)


class Client(dbus.service.Object):
    def __init__(self, bus, path):
        super().__init__(bus, path)

    @dbus.service.method(CLIENT, in_signature='bs', out_signature='')
    def EndSessionResponse(self, is_ok, reason):
        record('EndSessionResponse', text(is_ok), reason)

    @dbus.service.signal(CLIENT, signature='u')
    def QueryEndSession(self, flags):
        pass

    @dbus.service.signal(CLIENT, signature='u')
    def EndSession(self, flags):
        pass

    @dbus.service.signal(CLIENT, signature='')
    def CancelEndSession(self):
        pass


class Gnome(dbus.service.Object):
    def __init__(self, bus):
        super().__init__(bus, '/org/gnome/SessionManager')
        self.bus = bus
        self.clients = []

    @dbus.service.method(GNOME, in_signature='ss', out_signature='o')
    def RegisterClient(self, app_id, startup_id):
        record('RegisterClient', app_id, startup_id)
        path = '/org/gnome/SessionManager/Client%d' % (len(self.clients) + 1)
        self.clients.append(Client(self.bus, path))
        return dbus.ObjectPath(path)

    @dbus.service.method(GNOME, in_signature='o', out_signature='')
    def UnregisterClient(self, path):
        record('UnregisterClient', path)

    @dbus.service.method(GNOME, in_signature='u', out_signature='')
    def Logout(self, mode):
        record('Logout', mode)


class Kde(dbus.service.Object):
    def __init__(self, bus):
        super().__init__(bus, '/Shutdown')

    @dbus.service.method('org.kde.Shutdown', in_signature='', out_signature='')
    def logout(self):
        record('logout')


class Xfce(dbus.service.Object):
    def __init__(self, bus):
        super().__init__(bus, '/org/xfce/SessionManager')

    @dbus.service.method('org.xfce.Session.Manager', in_signature='bb', out_signature='')
    def Logout(self, show_dialog, allow_save):
        record('Logout', text(show_dialog), text(allow_save))


class Control(dbus.service.Object):
    def __init__(self, bus, gnome):
        super().__init__(bus, '/')
        self.gnome = gnome

    def clients(self):
        return self.gnome.clients if self.gnome is not None else []

    @dbus.service.method(CONTROL, in_signature='', out_signature='')
    def Query(self):
        for client in self.clients():
            client.QueryEndSession(dbus.UInt32(0))

    @dbus.service.method(CONTROL, in_signature='', out_signature='')
    def End(self):
        for client in self.clients():
            client.EndSession(dbus.UInt32(0))

    @dbus.service.method(CONTROL, in_signature='', out_signature='')
    def Cancel(self):
        for client in self.clients():
            client.CancelEndSession()


def main():
    kind = sys.argv[1]
    dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
    address = os.environ.get('DBUS_SESSION_BUS_ADDRESS', '')
    if not address or '/run/user/' in address:
        sys.exit('no private session bus')
    bus = dbus.bus.BusConnection(address)
    gnome = None
    if kind == 'gnome':
        gnome = Gnome(bus)
        name = dbus.service.BusName(GNOME, bus)
    elif kind == 'kde':
        kde = Kde(bus)
        name = dbus.service.BusName('org.kde.Shutdown', bus)
    elif kind == 'xfce':
        xfce = Xfce(bus)
        name = dbus.service.BusName('org.xfce.SessionManager', bus)
    else:
        sys.exit('unknown kind ' + kind)
    control = Control(bus, gnome)
    loop = GLib.MainLoop()
    GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGTERM, loop.quit)
    print('ready', flush=True)
    loop.run()
    del name, control


if __name__ == '__main__':
    main()
