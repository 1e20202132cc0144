#!/usr/bin/env bash
# Checks the program's own options: --version and --help print to standard
# output and exit 0, an unknown option prints the usage to standard error and
# exits 2. No display is given, so opening a window would fail the run.
#
# Usage: cli_exit_codes.sh PROGRAM
set -uo pipefail

program=$1
unset DISPLAY WAYLAND_DISPLAY
export QT_QPA_PLATFORM=xcb
failures=0

# Whether FILE matches the extended regular expression PATTERN; an empty
# pattern asks for an empty file.
matches() {
  if [ -z "$2" ]; then
    [ ! -s "$1" ]
  else
    grep -Eq "$2" "$1"
  fi
}

# expect NAME CODE STDOUT-PATTERN STDERR-PATTERN -- ARGS...
expect() {
  local name=$1 code=$2 out_pattern=$3 err_pattern=$4
  shift 5
  local out err got
  out=$(mktemp) err=$(mktemp)
  "$program" "$@" >"$out" 2>"$err"
  got=$?
  if [ "$got" -ne "$code" ]; then
    echo "$name: exit code $got, want $code" >&2
    failures=$((failures + 1))
  fi
  if ! matches "$out" "$out_pattern"; then
    echo "$name: standard output does not match /$out_pattern/:" >&2
    cat "$out" >&2
    failures=$((failures + 1))
  fi
  if ! matches "$err" "$err_pattern"; then
    echo "$name: standard error does not match /$err_pattern/:" >&2
    cat "$err" >&2
    failures=$((failures + 1))
  fi
  rm -f "$out" "$err"
}

expect version 0 '^vestrel-2fa-desktop [0-9]+\.[0-9]+' '' -- --version
expect help 0 '^Usage: vestrel-2fa-desktop' '' -- --help
expect short-help 0 '^Usage: vestrel-2fa-desktop' '' -- -h
expect unknown 2 '' 'unknown option --bogus' -- --bogus
expect stray-argument 2 '' '^Usage: vestrel-2fa-desktop' -- data.cfg

exit $((failures > 0))
