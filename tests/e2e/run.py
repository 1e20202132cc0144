"""One scenario's world: the desktop, the organisation server, the program
(started and restarted as a person would) and the texts of the language."""

import json
import subprocess
import sys
import time
from pathlib import Path

from desktop import Desktop
from texts import TEXTS
from wait import until


class Run:
    def __init__(self, desktop: Desktop, server_dir: Path, lang: str, shots: Path):
        self.desktop = desktop
        self.lang = lang
        self.shots = shots
        self.program = None
        self.screen = None
        self._server_dir = server_dir
        self.server = None

    def t(self, key: str) -> str:
        return TEXTS[self.lang][key]

    # --- the organisation server ---

    def start_server(self, script: Path) -> None:
        self.server = self._serve(script, "org-server")

    def start_other_server(self, name: str):
        """A second organisation beside run.server, with its own state folder
        and log named `name`; its control."""
        return self._serve(self._server_dir, name)

    def _serve(self, script: Path, name: str):
        sys.path.insert(0, str(script.parent))
        from orgserver.control import Control

        state_dir = self.desktop.root / name
        proc = self.desktop.spawn(["/usr/bin/python3", str(script), "--state-dir", str(state_dir), "serve"],
                                  log=name)
        state_file = state_dir / "state.json"
        until(lambda: state_file.exists() or proc.poll() is not None, 10, "the organisation server")
        if proc.poll() is not None:
            raise AssertionError("the organisation server ended: " + self.desktop.log_text(name))
        found = json.loads(state_file.read_text())
        return Control(found["address"], found["token"])

    # --- the program ---

    def preset_language(self) -> None:
        """A user who chose this language before: the program's own settings
        file, as the language page writes it."""
        folder = self.desktop.config / "vestrel-2fa-desktop"
        folder.mkdir(mode=0o700, exist_ok=True)
        (folder / "settings.cfg").write_text(json.dumps({"language": self.lang}))

    def start(self) -> None:
        from ui import Screen

        self.program = self.desktop.start_program()
        self.screen = Screen(self.desktop.env, self.program)
        until(lambda: self.screen.app() is not None and self.screen.app().childCount > 0, 20,
              "the program's window in the accessibility tree")

    def restart(self) -> None:
        self.desktop.end_program(self.program)
        self.start()

    def shot(self, name: str) -> None:
        self.screen.screenshot(self.shots / f"e2e-{name}-{self.lang}.png")

    # --- independent code computation ---

    @staticmethod
    def oathtool(secret: str, *, hotp_counter: int | None = None, at: float | None = None) -> str:
        if hotp_counter is not None:
            argv = ["oathtool", "--hotp", "-b", "-c", str(hotp_counter), secret]
        else:
            argv = ["oathtool", "--totp", "-b", "-N", f"@{int(at)}", secret]
        return subprocess.run(argv, check=True, capture_output=True, text=True).stdout.strip()

    def totp_codes_between(self, secret: str, start: float, end: float) -> set[str]:
        """Every code valid at some moment between start and end."""
        return {self.oathtool(secret, at=t) for t in (start, end)}

    def now(self) -> float:
        return time.time()
