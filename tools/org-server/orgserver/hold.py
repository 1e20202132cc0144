"""Holding the answers to "/updateTokens": while held, each poll waits (up to
HOLD_LIMIT seconds, under the program's own request time-out) and is
answered from the state at its release, so a test can let a poll begin on
one page and answer it on another."""

import threading

HOLD_LIMIT = 50.0


class PollHold:
    def __init__(self):
        self._cond = threading.Condition()
        self._held = False
        self._waiting = 0

    def set(self, held: bool) -> dict:
        with self._cond:
            self._held = held
            self._cond.notify_all()
            return {"held": self._held, "waiting": self._waiting}

    def status(self) -> dict:
        with self._cond:
            return {"held": self._held, "waiting": self._waiting}

    def wait(self) -> None:
        with self._cond:
            if not self._held:
                return
            self._waiting += 1
            try:
                self._cond.wait_for(lambda: not self._held, timeout=HOLD_LIMIT)
            finally:
                self._waiting -= 1
