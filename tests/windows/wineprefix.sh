#!/bin/sh
# Creates or removes the Wine prefix of the Windows platform tests; WINEPREFIX
# and the other Wine variables come from CTest.
#   wineprefix.sh create <prefix>   a new prefix, the old one removed first
#   wineprefix.sh remove <prefix>   stops the prefix's wineserver, removes it
set -eu
prefix=$2
case "$1" in
  create)
    rm -rf "$prefix"
    mkdir -p "$prefix"
    nice -n 10 wine wineboot -i
    ;;
  remove)
    "${WINESERVER:-wineserver}" -k 2>/dev/null || true
    rm -rf "$prefix"
    ;;
  *)
    echo "usage: wineprefix.sh create|remove <prefix>" >&2
    exit 2
    ;;
esac
