"""Waiting for a condition with a deadline, polling in short steps."""

import time

STEP = 0.1


def until(condition, timeout: float, what: str):
    """The first true value of condition(); fails naming `what` when the
    deadline passes. Exceptions of a condition count as "not yet"."""
    deadline = time.monotonic() + timeout
    last_error = None
    while True:
        try:
            value = condition()
            if value:
                return value
        except Exception as error:  # the tree may change under a walk
            last_error = error
        if time.monotonic() >= deadline:
            detail = f" (last error: {last_error})" if last_error else ""
            raise AssertionError(f"timed out after {timeout:g} s waiting for {what}{detail}")
        time.sleep(STEP)
