"""Runs one end-to-end scenario: python3 main.py SCENARIO --lang en|ru
--program PATH --server PATH --shots DIR. Exit code 0 when it passed."""

import argparse
import importlib
import signal
import sys
import traceback
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))

from desktop import Desktop  # noqa: E402
from run import Run  # noqa: E402


def main() -> int:
    parser = argparse.ArgumentParser()
    parser.add_argument("scenario")
    parser.add_argument("--lang", default="en", choices=["en", "ru"])
    parser.add_argument("--program", type=Path, required=True)
    parser.add_argument("--server", type=Path, required=True)
    parser.add_argument("--shots", type=Path, required=True)
    args = parser.parse_args()

    # A test runner's time-out stops the driver with SIGTERM; the desktop's
    # processes are then still ended on the way out.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    scenario = importlib.import_module(f"scenarios.{args.scenario}")
    desktop = Desktop(args.program.resolve())
    run = Run(desktop, args.server.resolve(), args.lang, args.shots.resolve())
    try:
        desktop.start()
        run.start_server(args.server.resolve())
        scenario.scenario(run)
        print(f"e2e {args.scenario} ({args.lang}): passed")
        return 0
    except Exception:
        traceback.print_exc()
        if run.screen is not None:
            try:
                print("--- what the screen showed ---\n" + run.screen.dump(), file=sys.stderr)
                run.shot(f"failed-{args.scenario}")
            except Exception as error:
                print(f"(no screen dump: {error})", file=sys.stderr)
        for log in ("program", "org-server"):
            print(f"--- {log} log ---\n{desktop.log_text(log)}", file=sys.stderr)
        return 1
    finally:
        desktop.stop()


if __name__ == "__main__":
    sys.exit(main())
