"""A private desktop for one scenario: a temporary home, a virtual X display,
a D-Bus session with the accessibility bus, and the program's processes."""

import os
import shutil
import signal
import subprocess
import tempfile
import time
from pathlib import Path

from wait import until

SCREEN = "800x600x24"
# -noreset: an X server otherwise resets whenever its last client leaves
# (each xdotool or xclip call is a client), refusing connections meanwhile.


def isolation() -> list[str]:
    """The unshare command line that gives a process a PID namespace here:
    plain as root, inside a user namespace otherwise."""
    for argv in (["unshare", "--pid", "--kill-child", "--mount-proc"],
                 ["unshare", "--user", "--map-root-user", "--pid", "--kill-child", "--mount-proc"]):
        if subprocess.run([*argv, "true"], capture_output=True).returncode == 0:
            return argv
    raise RuntimeError("unshare cannot make a PID namespace here")


class Desktop:
    def __init__(self, program: Path):
        self.program = program
        self.root = Path(tempfile.mkdtemp(prefix="e2e-"))
        self.home = self.root / "home"
        self.config = self.home / ".config"
        self.data = self.home / ".local" / "share"
        runtime = self.root / "runtime"
        for folder in (self.home, self.config, self.data, runtime):
            folder.mkdir(mode=0o700, parents=True, exist_ok=True)
        self._children: list[subprocess.Popen] = []
        self._launcher = None  # the unshare process of the running program
        self.env = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "HOME": str(self.home),
            "XDG_CONFIG_HOME": str(self.config),
            "XDG_DATA_HOME": str(self.data),
            "XDG_RUNTIME_DIR": str(runtime),
            "LANG": "C.UTF-8",
        }

    def start(self) -> None:
        self.env["DISPLAY"] = ":" + self._start_with_fd(
            ["Xvfb", "-displayfd", "{fd}", "-noreset", "-screen", "0", SCREEN, "-nolisten", "tcp"])
        self.env["DBUS_SESSION_BUS_ADDRESS"] = self._start_with_fd(
            ["dbus-daemon", "--session", "--nofork", "--print-address={fd}"])
        self.spawn(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"], log="atspi")
        # The driver itself talks to the same display and buses.
        os.environ.update(self.env)

    def _start_with_fd(self, argv: list[str]) -> str:
        """Starts a server that writes its address to a pipe once it is ready."""
        read_end, write_end = os.pipe()
        argv = [a.replace("{fd}", str(write_end)) for a in argv]
        self.spawn(argv, log=Path(argv[0]).name, pass_fds=(write_end,))
        os.close(write_end)
        text = b""
        with os.fdopen(read_end, "rb") as pipe:
            while not text.endswith(b"\n"):
                chunk = pipe.read(1)
                if not chunk:
                    break
                text += chunk
        if not text.strip():
            raise RuntimeError(f"{argv[0]} did not start")
        return text.decode().strip()

    def spawn(self, argv, log: str, env=None, **kwargs) -> subprocess.Popen:
        out = open(self.root / f"{log}.log", "ab")
        child = subprocess.Popen(argv, env=env or self.env, stdout=out, stderr=out,
                                 stdin=subprocess.DEVNULL, **kwargs)
        out.close()
        self._children.append(child)
        return child

    def start_program(self) -> int:
        """Starts the program in a PID namespace of its own and returns its
        process id. The program counts its other copies in /proc: scenarios
        running side by side, or anybody else's copy on this machine, must
        not count. The display and the buses stay shared with the driver."""
        env = dict(self.env, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        self._launcher = self.spawn([*isolation(), str(self.program)], log="program", env=env)
        # unshare forks the program; the child's id is what the accessibility
        # bus reports for it.
        children = Path(f"/proc/{self._launcher.pid}/task/{self._launcher.pid}/children")
        pid = until(lambda: children.read_text().split()[0] if children.read_text().split() else None,
                    10, "the program's process")
        return int(pid)

    def end_program(self, pid: int) -> None:
        """Ends the program as a shut-down session would; there is no window
        manager here to close its window, and every change is already on
        disk. The program is the first process of its namespace, which takes
        from outside only the signal that cannot be caught; it installs no
        handler for the others, so their effect would be the same."""
        os.kill(pid, signal.SIGKILL)
        try:
            self._launcher.wait(timeout=10)
        except subprocess.TimeoutExpired:
            raise AssertionError("the program did not end") from None

    def log_text(self, name: str) -> str:
        path = self.root / f"{name}.log"
        return path.read_text(errors="replace") if path.exists() else ""

    def stop(self) -> None:
        for child in reversed(self._children):
            if child.poll() is None:
                child.send_signal(signal.SIGTERM)
        deadline = time.monotonic() + 5
        for child in reversed(self._children):
            try:
                child.wait(timeout=max(0.1, deadline - time.monotonic()))
            except subprocess.TimeoutExpired:
                child.kill()
        shutil.rmtree(self.root, ignore_errors=True)
