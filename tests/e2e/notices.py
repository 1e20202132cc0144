"""The desktop around the program's window: another program's window that
has the keyboard, the window's requests for attention, and the test's own
notification service with the calls it recorded."""

import json
import os
from pathlib import Path

import dbus
import dbus.bus
from Xlib import X, Xutil, display

from wait import until

HERE = Path(__file__).resolve().parent
TITLE = "Vestrel 2FA Desktop"


class XDesktop:
    def __init__(self):
        self.d = display.Display()
        self.root = self.d.screen().root
        # A mapped window asks the window manager to change its state with a
        # client message to the root window; there is no window manager
        # here, so the test listens in as one would.
        self.root.change_attributes(event_mask=X.StructureNotifyMask | X.SubstructureNotifyMask)
        self.d.sync()
        self._net_wm_state = self.d.intern_atom("_NET_WM_STATE")
        self._demands_attention = self.d.intern_atom("_NET_WM_STATE_DEMANDS_ATTENTION")
        self._attention: list[int] = []

    def other_window(self):
        """Maps a small window of another program and gives it the keyboard,
        as a browser in front would have it."""
        win = self.root.create_window(500, 50, 200, 100, 0, self.d.screen().root_depth,
                                      background_pixel=self.d.screen().white_pixel,
                                      event_mask=X.StructureNotifyMask)
        win.set_wm_name("another program")
        win.map()
        self.d.sync()
        until(lambda: win.get_attributes().map_state == X.IsViewable, 10, "the other window on screen")
        win.set_input_focus(X.RevertToParent, X.CurrentTime)
        self.d.sync()
        until(lambda: self.focus() == win.id, 10, "the keyboard on the other window")
        return win

    def program_window(self):
        def find():
            for child in self.root.query_tree().children:
                try:
                    if child.get_wm_name() == TITLE and child.get_attributes().map_state == X.IsViewable:
                        return child
                except Exception:
                    continue
            return None

        return until(find, 10, "the program's X window")

    def pointer_over(self, win) -> None:
        geometry = win.get_geometry()
        for step in (10, 20):
            self.root.warp_pointer(geometry.x + step, geometry.y + step)
            self.d.sync()

    def focus(self) -> int:
        focus = self.d.get_input_focus().focus
        return focus.id if hasattr(focus, "id") else int(focus)

    def asked_for_attention(self, win) -> bool:
        """Whether `win` asked for attention since this desktop was made: the
        urgency hint in its WM_HINTS, or a request to add the "demands
        attention" state (what Qt sends for a mapped window)."""
        hints = win.get_wm_hints()
        if hints and hints.flags & Xutil.UrgencyHint:
            return True
        while self.d.pending_events():
            event = self.d.next_event()
            if event.type == X.ClientMessage and event.client_type == self._net_wm_state:
                action, first, second = event.data[1][:3]
                if action == 1 and self._demands_attention in (first, second):
                    self._attention.append(event.window.id)
        return win.id in self._attention


class FakeNotifications:
    """The fake service (fake_notifications.py) started on the desktop's bus."""

    def __init__(self, desktop):
        self.log = desktop.root / "notifications.jsonl"
        self.proc = desktop.spawn(["/usr/bin/python3", str(HERE / "fake_notifications.py"), str(self.log)],
                                  log="notifications")
        until(lambda: self.log.exists() or self.proc.poll() is not None, 10, "the notification service")
        if self.proc.poll() is not None:
            raise AssertionError("the notification service ended: " + desktop.log_text("notifications"))

    def calls(self, kind: str | None = None) -> list[dict]:
        lines = self.log.read_text().splitlines() if self.log.exists() else []
        return [c for c in map(json.loads, lines) if kind is None or c["call"] == kind]

    def invoke_default(self, nid: int) -> None:
        bus = dbus.bus.BusConnection(os.environ["DBUS_SESSION_BUS_ADDRESS"])
        service = bus.get_object("org.freedesktop.Notifications", "/org/freedesktop/Notifications")
        service.InvokeDefault(dbus.UInt32(nid), dbus_interface="net.vestrel.e2e.NotificationControl")
        bus.close()

    def stop(self) -> None:
        self.proc.terminate()
        self.proc.wait(timeout=10)
