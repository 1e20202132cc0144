#!/usr/bin/env bash
# Starts the program three times by the same user under a virtual X display:
# the first start shows the 320 x 480 main window, the second the 280 x 160
# alert window, the third ends at once with exit code 1.
#
# Usage: start_copies.sh PROGRAM
# Needs Xvfb (xvfb-run) and xwininfo/xprop (x11-utils).
set -euo pipefail

program=$(realpath "$1")

# Copies elsewhere on the machine must not count (see pidns.sh).
source "$(dirname "$0")/support/pidns.sh"

if [ -z "${START_COPIES_IN_XVFB:-}" ]; then
  for tool in xvfb-run xwininfo xprop; do
    command -v "$tool" >/dev/null || { echo "start_copies: $tool is missing" >&2; exit 1; }
  done
  START_COPIES_IN_XVFB=1 exec xvfb-run -a -s "-screen 0 800x600x24" "$0" "$@"
fi

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

mkdir -m 700 "$work/config" "$work/data" "$work/runtime"
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work/runtime"
# The copies must show real windows on the virtual display, whatever platform
# the calling environment chose (the other tests run with "offscreen").
export QT_QPA_PLATFORM=xcb
title="Vestrel 2FA Desktop"

# The id of the program's window of the given size.
window_of_size() {
  xwininfo -root -tree | awk -v t="\"$title\":" -v s="$1" '$2" "$3" "$4 ~ t && index($0, " " s "+") { print $1; exit }'
}

# Polls in short steps, for at most ten seconds, until that window is on screen.
wait_for_window() {
  local id
  for _ in $(seq 100); do
    id=$(window_of_size "$1")
    if [ -n "$id" ] && xwininfo -id "$id" | grep -q "Map State: IsViewable"; then
      echo "$id"
      return 0
    fi
    sleep 0.1
  done
  echo "start_copies: no $1 window appeared" >&2
  xwininfo -root -tree >&2
  return 1
}

owner_pid() {
  xprop -id "$1" _NET_WM_PID | awk '{ print $3 }'
}

"$program" 2>"$work/first.log" &
pids+=($!)
first=$(wait_for_window 320x480)
[ "$(owner_pid "$first")" = "${pids[0]}" ] || { echo "start_copies: 320x480 window is not the first copy's" >&2; exit 1; }
[ -f "$XDG_CONFIG_HOME/vestrel-2fa-desktop/data.cfg" ] || { echo "start_copies: data.cfg was not created" >&2; exit 1; }

"$program" 2>"$work/second.log" &
pids+=($!)
second=$(wait_for_window 280x160)
[ "$(owner_pid "$second")" = "${pids[1]}" ] || { echo "start_copies: 280x160 window is not the second copy's" >&2; exit 1; }

set +e
timeout 20 "$program" 2>"$work/third.log"
rc=$?
set -e
[ "$rc" -eq 1 ] || { echo "start_copies: third start ended with $rc, not 1" >&2; exit 1; }

# Asking for the version is not a further copy: it answers even now.
set +e
version=$(timeout 20 "$program" --version 2>"$work/version.log")
rc=$?
set -e
[ "$rc" -eq 0 ] && [[ "$version" == vestrel-2fa-desktop\ * ]] ||
  { echo "start_copies: --version beside two copies ended with $rc: $version" >&2; exit 1; }

for pid in "${pids[@]}"; do
  kill -0 "$pid" || { echo "start_copies: copy $pid ended early" >&2; exit 1; }
done
echo "start_copies: main window, alert window, exit code 1: as expected"
