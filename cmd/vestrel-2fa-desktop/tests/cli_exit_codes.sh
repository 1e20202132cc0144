#!/usr/bin/env bash
# Checks the program's own options: --version and --help print to standard
# output and exit 0, and unknown arguments (a launcher's file or "%U") are
# ignored with one log line: help and version still win, and otherwise the
# program goes on to start. No display is given, so that start fails after
# the log line, which is all these runs need to see.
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
expect unknown-then-version 0 '^vestrel-2fa-desktop [0-9]+\.[0-9]+' '' -- --bogus --version
expect unknown-then-help 0 '^Usage: vestrel-2fa-desktop' '' -- %U --help

# starts NAME ARGS...: the run gets past the options (no refusal, no usage
# text) and logs what it ignored in one line.
starts() {
  local name=$1 err
  shift
  err=$(mktemp)
  "$program" "$@" >/dev/null 2>"$err"
  local got=$?
  if [ "$got" -eq 2 ] || grep -q '^Usage:' "$err"; then
    echo "$name: refused the arguments (exit $got):" >&2
    cat "$err" >&2
    failures=$((failures + 1))
  fi
  if [ "$(grep -c 'ignoring unknown arguments' "$err")" -ne 1 ]; then
    echo "$name: want one log line naming the ignored arguments:" >&2
    cat "$err" >&2
    failures=$((failures + 1))
  fi
  rm -f "$err"
}
starts stray-argument data.cfg
starts launcher-arguments --key-file %U --session=abc

exit $((failures > 0))
