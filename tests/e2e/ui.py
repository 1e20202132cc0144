"""The program seen from outside: its accessibility tree (AT-SPI) for
finding widgets and reading texts, xdotool for the mouse and the keyboard,
xclip for the clipboard and ImageMagick's import for screenshots.

Import this module only after the desktop has set DISPLAY and the D-Bus
session address: pyatspi connects on import."""

import subprocess
import time
from pathlib import Path

import pyatspi

from wait import until

# Deadlines: the program draws a page within a fraction of a second; these
# only bound how long a broken program is waited for.
SHORT = 20
NETWORK = 30


def _showing(node) -> bool:
    return node.getState().contains(pyatspi.STATE_SHOWING)


def walk(node):
    """Every showing node under `node`, depth first. Hidden subtrees are
    left out: a hidden page or pop-up must not be found."""
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is None or not _showing(child):
            continue
        yield child
        yield from walk(child)


def text_of(node) -> str:
    try:
        return node.queryText().getText(0, -1)
    except NotImplementedError:
        return ""


def enabled(node) -> bool:
    return node.getState().contains(pyatspi.STATE_ENABLED)


def focused(node) -> bool:
    return node.getState().contains(pyatspi.STATE_FOCUSED)


class Screen:
    def __init__(self, env: dict, pid: int):
        self.env = env
        self.pid = pid

    # --- the tree ---

    def app(self):
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.get_process_id() == self.pid:
                app.clear_cache()
                return app
        return None

    def all(self, role: str, name: str | None = None, contains: str | None = None) -> list:
        app = self.app()
        if app is None:
            return []
        found = []
        for node in walk(app):
            if node.getRoleName() != role:
                continue
            if name is not None and node.name != name:
                continue
            if contains is not None and contains not in node.name:
                continue
            found.append(node)
        return found

    def find(self, role: str, name: str | None = None, contains: str | None = None, timeout: float = SHORT):
        """The first showing node of that role and name, waited for."""
        what = f"{role} {name or contains or ''!r}".strip()
        return until(lambda: next(iter(self.all(role, name, contains)), None), timeout, what)

    def gone(self, role: str, name: str | None = None, contains: str | None = None, timeout: float = SHORT):
        until(lambda: self.app() is not None and not self.all(role, name, contains), timeout,
              f"{role} {name or contains!r} to disappear")

    def names(self, role: str = "label") -> list[str]:
        return [n.name for n in self.all(role)]

    def dump(self) -> str:
        """The showing tree, for a failure report."""
        app = self.app()
        if app is None:
            return "(the program has no accessible application)"
        lines = []

        def visit(node, depth):
            for i in range(node.childCount):
                child = node.getChildAtIndex(i)
                if child is None or not _showing(child):
                    continue
                state = "" if enabled(child) else " [disabled]"
                text = text_of(child) if child.getRoleName() in ("text", "password text") else ""
                lines.append("  " * depth + f"{child.getRoleName()} {child.name!r}{state}"
                             + (f" text={text!r}" if text else ""))
                visit(child, depth + 1)

        visit(app, 0)
        return "\n".join(lines)

    # --- input ---

    def _xdotool(self, *args: str) -> None:
        subprocess.run(["xdotool", *args], env=self.env, check=True, capture_output=True)

    def centre(self, node) -> tuple[int, int]:
        box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        return box.x + box.width // 2, box.y + box.height // 2

    def click(self, node) -> None:
        x, y = self.centre(node)
        # No --sync: it waits for the pointer to move, which it never does
        # when it is already there. The server handles the move before the
        # click anyway.
        self._xdotool("mousemove", str(x), str(y), "click", "1")

    def click_enabled(self, role: str, name: str, timeout: float = SHORT) -> None:
        """Clicks the button once it is showing and enabled."""
        node = until(lambda: next((n for n in self.all(role, name) if enabled(n)), None), timeout,
                     f"{role} {name!r} to be enabled")
        self.click(node)

    def type(self, text: str) -> None:
        self._xdotool("type", "--delay", "15", text)

    def key(self, *names: str) -> None:
        self._xdotool("key", *names)

    def focus_key(self):
        """Which node has the keyboard focus, as (role, name, place); None for none."""
        app = self.app()
        if app is None:
            return None
        for node in walk(app):
            if focused(node):
                box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
                return node.getRoleName(), node.name, (box.x, box.y)
        return None

    def focus_window(self, title: str) -> None:
        """Gives the program's window the keyboard, as a desktop does with a
        window that opens (the test display runs no window manager)."""
        self._xdotool("search", "--sync", "--onlyvisible", "--name", title, "windowfocus", "--sync")

    def tab_to(self, role: str, name: str, most: int = 20) -> None:
        """Presses Tab until the showing `role` named `name` has the keyboard
        focus, as a person who cannot use the mouse does: one press at a time,
        each waited for until the focus has moved."""
        for _ in range(most):
            now = self.focus_key()
            if now is not None and now[0] == role and now[1] == name:
                return
            self.key("Tab")
            until(lambda: self.focus_key() not in (None, now), SHORT, f"the focus to move on from {now}")
        raise AssertionError(f"Tab never reached {role} {name!r}\n{self.dump()}")

    def type_into(self, node, text: str) -> None:
        """Clicks the entry, types the text and waits until the entry holds it."""
        self.click(node)
        self.type(text)
        if node.getRoleName() == "password text":
            # A password entry tells its length, never its text.
            until(lambda: node.queryText().characterCount == len(text), SHORT,
                  f"{len(text)} characters in {node.name!r}")
        else:
            until(lambda: text_of(node) == text, SHORT, f"{text!r} in {node.name!r}")

    # --- clipboard ---

    def set_clipboard(self, text: str) -> None:
        """Puts a non-empty text on the clipboard and waits until it is there:
        xclip takes the selection in a background process of its own, which
        must not overtake a later copy by the program."""
        assert text, "an empty clipboard cannot be told from a missing one"
        subprocess.run(["xclip", "-selection", "clipboard", "-i"], input=text.encode(), env=self.env, check=True,
                       stderr=subprocess.DEVNULL)
        until(lambda: self.clipboard() == text, SHORT, "xclip to hold the clipboard")

    def clipboard(self) -> str:
        done = subprocess.run(["xclip", "-selection", "clipboard", "-o"], env=self.env, capture_output=True,
                              timeout=SHORT)
        return done.stdout.decode() if done.returncode == 0 else ""

    # --- screenshots ---

    def screenshot(self, path: Path) -> None:
        """The program's window only, as it is on screen now."""
        window = until(lambda: self.app().getChildAtIndex(0), SHORT, "the program's window")
        box = window.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        path.parent.mkdir(parents=True, exist_ok=True)
        # A moment for the last change to be painted after the tree showed it.
        time.sleep(0.3)
        subprocess.run(["import", "-window", "root", "-crop", f"{box.width}x{box.height}+{box.x}+{box.y}",
                        "+repage", str(path)], env=self.env, check=True, capture_output=True)
