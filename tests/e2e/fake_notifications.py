"""A desktop notification service of the test's own, on the session bus
named by DBUS_SESSION_BUS_ADDRESS: python3 fake_notifications.py LOG.

It records every Notify and CloseNotification call as one JSON line in LOG
(created once the service owns its bus name) and offers the test one more
method, InvokeDefault(id) on the interface CONTROL, which does what a
desktop does when the user clicks a notification: the activation token, the
default action, then the notification closes."""

import json
import sys

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

NAME = "org.freedesktop.Notifications"
PATH = "/org/freedesktop/Notifications"
CONTROL = "net.vestrel.e2e.NotificationControl"
CLOSED_DISMISSED, CLOSED_BY_CALL = 2, 3


class Notifications(dbus.service.Object):
    def __init__(self, bus, log: str):
        super().__init__(bus, PATH)
        self.log = log
        self.last_id = 0
        self.open: set[int] = set()

    def record(self, **call) -> None:
        with open(self.log, "a") as out:
            out.write(json.dumps(call) + "\n")

    @dbus.service.method(NAME, in_signature="", out_signature="as")
    def GetCapabilities(self):
        # With markup, a body's "&" and "<" must arrive escaped.
        return ["body", "body-markup", "actions"]

    @dbus.service.method(NAME, in_signature="", out_signature="ssss")
    def GetServerInformation(self):
        return "e2e-notifications", "vestrel-e2e", "1", "1.2"

    @dbus.service.method(NAME, in_signature="susssasa{sv}i", out_signature="u")
    def Notify(self, app_name, replaces_id, app_icon, summary, body, actions, hints, timeout):
        if replaces_id in self.open:
            nid = int(replaces_id)
        else:
            self.last_id += 1
            nid = self.last_id
        self.open.add(nid)
        self.record(call="Notify", id=nid, replaces_id=int(replaces_id), app_name=str(app_name),
                    summary=str(summary), body=str(body), actions=[str(a) for a in actions],
                    hints={str(k): str(v) for k, v in hints.items()})
        return nid

    @dbus.service.method(NAME, in_signature="u", out_signature="")
    def CloseNotification(self, nid):
        self.record(call="CloseNotification", id=int(nid))
        if nid in self.open:
            self.open.discard(nid)
            self.NotificationClosed(nid, CLOSED_BY_CALL)

    @dbus.service.signal(NAME, signature="uu")
    def NotificationClosed(self, nid, reason):
        pass

    @dbus.service.signal(NAME, signature="us")
    def ActionInvoked(self, nid, key):
        pass

    @dbus.service.signal(NAME, signature="us")
    def ActivationToken(self, nid, token):
        pass

    @dbus.service.method(CONTROL, in_signature="u", out_signature="")
    def InvokeDefault(self, nid):
        self.ActivationToken(nid, "e2e-activation-token")
        self.ActionInvoked(nid, "default")
        self.open.discard(nid)
        self.NotificationClosed(nid, CLOSED_DISMISSED)


def main() -> None:
    DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    service = Notifications(bus, sys.argv[1])
    name = dbus.service.BusName(NAME, bus, do_not_queue=True)  # noqa: F841 (held while running)
    open(sys.argv[1], "a").close()
    GLib.MainLoop().run()


if __name__ == "__main__":
    main()
