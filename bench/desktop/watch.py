#!/usr/bin/env python3
"""Starts one program on the current X display and measures it; prints one
JSON line.

  watch.py [--pin-file F] [--settle S] [--cpu-seconds S] [--memory-at "60 600"]
           [--smaps FILE] -- PROGRAM [ARGS...]

- paint_ms: from just before exec to the first screen damage inside the
  window whose _NET_WM_PID is the child's, after that window was mapped
  (map_ms). The X server reports both as events; nothing is polled.
- unlock_ms (with --pin-file): after the first page is painted and quiet, the
  PIN is typed with xdotool and Return is sent through XTEST; from Return to
  the last damage of the burst that follows (the burst ends after QUIET
  seconds without damage).
- paint_cpu_ms: the run time of all the child's threads (schedstat) when
  the first paint arrived: the work the program did to show its first
  page, which varies far less with the machine's load than paint_ms.
- rss_kb, pss_kb: /proc/PID/smaps_rollup, --settle seconds after the last
  page was painted.
- cpu_pct: run time of the child's threads (schedstat) over the next
  --cpu-seconds, as a percentage of one core.
- rss_<S>s_kb, pss_<S>s_kb (with --memory-at): the same memory figures again
  S seconds after the last page was painted, for each S given.
- --smaps FILE keeps a copy of /proc/PID/smaps taken with rss_kb, and one
  as FILE.<S>s with each later figure.

Run it in a PID namespace of its own together with the child, so
_NET_WM_PID (the child's own getpid()) matches the PID seen here.
"""

import argparse
import json
import os
import select
import signal
import subprocess
import sys
import time

from Xlib import X, display
from Xlib.ext import damage, xtest

QUIET = 0.3        # seconds without damage that end a burst of painting
START_LIMIT = 30.0  # a program that shows nothing by then has failed


def now() -> float:
    return time.monotonic()


class Screen:
    def __init__(self):
        self.d = display.Display()
        if not self.d.has_extension("DAMAGE"):
            sys.exit("watch.py: the X server has no DAMAGE extension")
        self.d.damage_query_version()
        self.root = self.d.screen().root
        # Top-level windows are children of the root (no window manager), so
        # their map events arrive through the root's substructure.
        self.root.change_attributes(event_mask=X.SubstructureNotifyMask)
        # Damage on the root covers drawing into every window on the screen.
        self.root.damage_create(damage.DamageReportRawRectangles)
        self.pid_atom = self.d.intern_atom("_NET_WM_PID")
        self.d.sync()
        # A new damage object first reports the whole screen; drop that.
        for _ in self.events(now()):
            pass

    def events(self, until: float):
        """Yields (time, event) as they arrive, until the monotonic deadline."""
        while True:
            while self.d.pending_events():
                yield now(), self.d.next_event()
            left = until - now()
            if left <= 0:
                return
            # pending_events() above reads whatever the socket holds.
            select.select([self.d.fileno()], [], [], left)

    def window_pid(self, window) -> int | None:
        try:
            prop = window.get_full_property(self.pid_atom, X.AnyPropertyType)
        except Exception:  # the window went away meanwhile
            return None
        return int(prop.value[0]) if prop and len(prop.value) else None


def inside(ev, geo) -> bool:
    a = ev.area
    return (a.x < geo[0] + geo[2] and geo[0] < a.x + a.width
            and a.y < geo[1] + geo[3] and geo[1] < a.y + a.height)


def first_paint(screen: Screen, child: int, t0: float):
    """Waits for the child's window to be mapped and painted."""
    window = geo = t_map = None
    for t, ev in screen.events(t0 + START_LIMIT):
        if ev.type == X.MapNotify and window is None:
            if screen.window_pid(ev.window) == child:
                window, t_map = ev.window, t
                g = window.get_geometry()
                geo = (g.x, g.y, g.width, g.height)
        elif window is not None and ev.type == screen.d.extension_event.DamageNotify:
            if inside(ev, geo):
                return window, geo, t_map, t
    sys.exit(f"watch.py: no window of PID {child} painted within {START_LIMIT} s")


def burst_end(screen: Screen, geo, start: float) -> float:
    """The time of the last damage inside geo before QUIET seconds pass
    without any."""
    last = start
    deadline = start + QUIET
    while True:
        got = False
        for t, ev in screen.events(deadline):
            if ev.type == screen.d.extension_event.DamageNotify and inside(ev, geo):
                last, deadline, got = t, t + QUIET, True
                break
        if not got:
            return last
        if last - start > START_LIMIT:
            sys.exit("watch.py: the window never stopped painting")


def unlock(screen: Screen, window, geo, pin_file: str) -> float:
    burst_end(screen, geo, now())  # let the first page settle
    # Qt takes keys from the X focus window; without a window manager
    # nobody else sets it.
    window.set_input_focus(X.RevertToParent, X.CurrentTime)
    screen.d.sync()
    # The page holds the focus; Tab moves it into the PIN entry.
    subprocess.run(["xdotool", "key", "Tab"], check=True)
    subprocess.run(["xdotool", "type", "--delay", "20", "--file", pin_file], check=True)
    burst_end(screen, geo, now())  # the echo of the typed digits
    keycode = screen.d.keysym_to_keycode(0xFF0D)  # Return
    t_enter = now()
    xtest.fake_input(screen.d, X.KeyPress, keycode)
    xtest.fake_input(screen.d, X.KeyRelease, keycode)
    screen.d.sync()
    t_painted = burst_end(screen, geo, t_enter)
    if t_painted == t_enter:
        sys.exit("watch.py: nothing was painted after the PIN and Return")
    return t_painted - t_enter


def memory(pid: int) -> tuple[int, int]:
    values = {}
    with open(f"/proc/{pid}/smaps_rollup") as f:
        for line in f:
            parts = line.split()
            if parts[0] in ("Rss:", "Pss:"):
                values[parts[0]] = int(parts[1])
    return values["Rss:"], values["Pss:"]


def keep_smaps(pid: int, path: str) -> None:
    with open(f"/proc/{pid}/smaps") as src, open(path, "w") as dst:
        dst.write(src.read())


def cpu_ns(pid: int) -> dict[str, int]:
    """Run time of each thread in nanoseconds. /proc/PID/stat counts in
    10 ms ticks, too coarse for an idle program; a thread that ends during
    the measurement takes its time with it."""
    times = {}
    for tid in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{tid}/schedstat") as f:
                times[tid] = int(f.read().split()[0])
        except FileNotFoundError:
            pass
    return times


def main() -> None:
    p = argparse.ArgumentParser()
    p.add_argument("--pin-file")
    p.add_argument("--settle", type=float, default=5.0)
    p.add_argument("--cpu-seconds", type=float, default=30.0)
    p.add_argument("--memory-at", default="", help="seconds after the last paint, blank-separated")
    p.add_argument("--smaps")
    p.add_argument("program", nargs=argparse.REMAINDER)
    a = p.parse_args()
    argv = a.program[1:] if a.program[:1] == ["--"] else a.program

    screen = Screen()
    t0 = now()
    child = os.posix_spawn(argv[0], argv, os.environ)
    result = {}
    try:
        window, geo, t_map, t_paint = first_paint(screen, child, t0)
        paint_cpu = sum(cpu_ns(child).values())
        result["map_ms"] = round((t_map - t0) * 1000, 1)
        result["paint_ms"] = round((t_paint - t0) * 1000, 1)
        result["paint_cpu_ms"] = round(paint_cpu / 1e6, 1)
        if a.pin_file:
            result["unlock_ms"] = round(unlock(screen, window, geo, a.pin_file) * 1000, 1)
        t_last = now()
        # Events keep arriving (the program repaints); drain them while waiting.
        for _ in screen.events(t_last + a.settle):
            pass
        result["rss_kb"], result["pss_kb"] = memory(child)
        if a.smaps:
            keep_smaps(child, a.smaps)
        before, t_cpu = cpu_ns(child), now()
        for _ in screen.events(t_cpu + a.cpu_seconds):
            pass
        after = cpu_ns(child)
        used = sum(ns - before.get(tid, 0) for tid, ns in after.items()) / 1e9
        result["cpu_pct"] = round(100 * used / (now() - t_cpu), 3)
        for at in sorted(float(x) for x in a.memory_at.split()):
            for _ in screen.events(t_last + at):
                pass
            label = f"{at:g}s"
            result[f"rss_{label}_kb"], result[f"pss_{label}_kb"] = memory(child)
            if a.smaps:
                keep_smaps(child, f"{a.smaps}.{label}")
    finally:
        os.kill(child, signal.SIGTERM)
        os.waitpid(child, 0)
    print(json.dumps(result), flush=True)


if __name__ == "__main__":
    main()
