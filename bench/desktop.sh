#!/usr/bin/env bash
# Start-up, memory and idle cost of the program beside an empty Qt window of
# the same size (bench/reference), under a private Xvfb. Each case starts the
# program and the reference alternately, N times each, every start with a
# fresh home and in a PID namespace of its own; bench/desktop/watch.py
# measures one start, bench/desktop/summary.py prints the table.
#
#   bench/desktop.sh [-n N] [--settle S] [--cpu-seconds S] [--cases "first pin main"]
#                    [--memory-at "60 590"] [--lock-period S] [--smaps DIR] [--no-bus]
#                    [--build DIR] [--raw FILE]
#
# Cases: first (no data.cfg: the set-PIN page), pin (a 100-account store:
# the PIN page), main (the same store, PIN typed: the main page).
# --cpu-seconds shortens the 30 s idle measurement for quick runs.
# --memory-at takes RSS and PSS again at these seconds after the last paint
# (memory over time: the main page's refresh must not make it grow).
# --lock-period is the store's lock period (120 s unless given): the main
# page locks itself that long after it was shown, so a memory figure of the
# main page must come before it (600 s, the longest, allows "60 590").
# --smaps keeps /proc/PID/smaps of every start, taken with the first memory
# figure, as DIR/CASE-PROGRAM-I.smaps, and with each --memory-at figure as
# DIR/CASE-PROGRAM-I.smaps.<S>s (bench/desktop/smaps.py breaks them down).
# Both programs share one private D-Bus session bus without services, so
# neither starts dbus-launch; --no-bus leaves the bus out.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
repo=$(dirname "$here")
runs=5
settle=5
cpu_seconds=30
cases="first pin main"
build="$repo/build"
raw=""
memory_at=""
lock_period=120
smaps=""
bus=1
while [ $# -gt 0 ]; do
  case "$1" in
    -n) runs=$2; shift 2 ;;
    --settle) settle=$2; shift 2 ;;
    --cpu-seconds) cpu_seconds=$2; shift 2 ;;
    --cases) cases=$2; shift 2 ;;
    --build) build=$2; shift 2 ;;
    --raw) raw=$2; shift 2 ;;
    --memory-at) memory_at=$2; shift 2 ;;
    --lock-period) lock_period=$2; shift 2 ;;
    --smaps) smaps=$2; shift 2 ;;
    --no-bus) bus=0; shift ;;
    *) echo "desktop.sh: unknown option $1" >&2; exit 2 ;;
  esac
done

program="$build/cmd/vestrel-2fa-desktop/vestrel-2fa-desktop"
reference="$build/bench/reference/qt_reference_window"
seed="$build/bench/desktop/seed_store"
for f in "$program" "$reference" "$seed"; do
  [ -x "$f" ] || { echo "desktop.sh: $f is not built" >&2; exit 1; }
done
# python3-xlib is a Debian package: use the system's interpreter.
python=/usr/bin/python3
accounts=100
# A made-up PIN for the benchmark's own throw-away store.
pin=246813

work=$(mktemp -d "${TMPDIR:-/tmp}/desktop-bench-XXXXXX")
xvfb_pid=""
bus_pid=""
cleanup() {
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi
  if [ -n "$bus_pid" ]; then kill "$bus_pid" 2>/dev/null || true; wait "$bus_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display number itself and writes it to fd 3.
Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
[ -s "$work/display" ] || { echo "desktop.sh: Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }
display=":$(head -n1 "$work/display")"

# A session bus for both programs. Without one, the first D-Bus client in
# each (Qt's accessibility bridge) autolaunches a bus with dbus-launch: a
# second X client and two processes more, started within the measured time.
# This bus has no service files, so nothing can be started on it.
bus_env=()
if [ "$bus" = 1 ]; then
  cat >"$work/bus.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path=$work/bus</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
  dbus-daemon --nofork --config-file="$work/bus.conf" 2>"$work/bus.log" &
  bus_pid=$!
  for _ in $(seq 100); do
    [ -S "$work/bus" ] && break
    sleep 0.1
  done
  [ -S "$work/bus" ] || { echo "desktop.sh: dbus-daemon did not start" >&2; cat "$work/bus.log" >&2; exit 1; }
  bus_env=(DBUS_SESSION_BUS_ADDRESS="unix:path=$work/bus")
fi
if [ -n "$smaps" ]; then mkdir -p "$smaps"; fi

# The program counts its running copies through /proc; in a PID namespace of
# its own it sees only itself. Plain as root, inside a user namespace otherwise.
isolate=(unshare --pid --fork --kill-child --mount-proc)
if ! "${isolate[@]}" true 2>/dev/null; then
  isolate=(unshare --user --map-root-user --pid --fork --kill-child --mount-proc)
fi

results="$work/results.jsonl"
: >"$results"

# CASE WHICH(program|reference) BINARY I
start_one() {
  local case=$1 which=$2 binary=$3 i=$4
  local home="$work/start"
  rm -rf "$home"
  mkdir -m 700 -p "$home/home" "$home/config" "$home/data" "$home/runtime"
  local env=(env -i PATH="$PATH" DISPLAY="$display" LANG=C.UTF-8 QT_QPA_PLATFORM=xcb
             HOME="$home/home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data"
             XDG_RUNTIME_DIR="$home/runtime" VESTREL_KEY_STORE=file "${bus_env[@]}")
  local extra=()
  if [ -n "$memory_at" ]; then extra+=(--memory-at "$memory_at"); fi
  if [ -n "$smaps" ]; then extra+=(--smaps "$smaps/$case-$which-$i.smaps"); fi
  if [ "$case" != first ] && [ "$which" = program ]; then
    (umask 077; printf '%s' "$pin" >"$home/pin")
    "${env[@]}" "$seed" "$accounts" "$lock_period" <"$home/pin"
    if [ "$case" = main ]; then extra+=(--pin-file "$home/pin"); fi
  fi
  local line
  line=$("${env[@]}" "${isolate[@]}" "$python" "$here/desktop/watch.py" \
           --settle "$settle" --cpu-seconds "$cpu_seconds" "${extra[@]}" -- "$binary")
  printf '{"case": "%s", "program": "%s", %s\n' "$case" "$which" "${line#\{}" | tee -a "$results" >&2
}

for case in $cases; do
  for i in $(seq "$runs"); do
    start_one "$case" program "$program" "$i"
    start_one "$case" reference "$reference" "$i"
  done
done

if [ -n "$raw" ]; then cp "$results" "$raw"; fi
echo "load average before the table: $(cut -d' ' -f1-3 /proc/loadavg)"
"$python" "$here/desktop/summary.py" <"$results"
