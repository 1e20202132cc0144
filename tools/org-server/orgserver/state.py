"""Where a running server leaves its address and admin token for the control
commands: a file of mode 0600 in a folder of mode 0700."""

import json
import os
import tempfile
from pathlib import Path


def default_dir() -> Path:
    runtime = os.environ.get("XDG_RUNTIME_DIR")
    if runtime:
        return Path(runtime) / "org-server"
    return Path(tempfile.gettempdir()) / f"org-server-{os.getuid()}"


def _private_dir(folder: Path) -> None:
    folder.mkdir(mode=0o700, parents=True, exist_ok=True)
    info = folder.stat()
    if info.st_uid != os.getuid() or info.st_mode & 0o077:
        raise SystemExit(f"org-server: {folder} must be a folder of this user with mode 0700")


def write(folder: Path, address: str, token: str) -> Path:
    _private_dir(folder)
    path = folder / "state.json"
    fd, temp = tempfile.mkstemp(dir=folder)  # created with mode 0600
    with os.fdopen(fd, "w") as out:
        json.dump({"address": address, "token": token}, out)
    os.replace(temp, path)
    return path


def read(folder: Path) -> dict:
    path = folder / "state.json"
    try:
        with open(path) as f:
            return json.load(f)
    except FileNotFoundError:
        raise SystemExit(f"org-server: no running server ({path} is missing); start it with: org-server serve") from None
