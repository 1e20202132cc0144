#!/usr/bin/env bash
# Compiles the Windows-only files that need Qt with the MinGW-w64 compiler,
# syntax only: Debian has no Qt built for Windows, so its Linux headers stand
# in (Qt picks its Windows branches from the compiler's _WIN32). This shows
# that the Windows branches parse and type-check against Qt's API; it links
# and runs nothing.
#   qt_syntax.sh COMPILER QT_HEADERS NLOHMANN_PARENT SOURCE_ROOT FILE...
set -euo pipefail
compiler=$1 qt=$2 json=$3 root=$4
shift 4
# Only nlohmann/json from the host's include folder: the rest of it (the C
# library) must come from MinGW's own.
inc=$(mktemp -d)
trap 'rm -rf "$inc"' EXIT
ln -s "$json/nlohmann" "$inc/nlohmann"
for file in "$@"; do
  echo "$file"
  "$compiler" -std=c++23 -fsyntax-only -Wno-attributes \
    -I "$root/internal" -I "$inc" \
    -I "$qt" -I "$qt/QtCore" -I "$qt/QtGui" -I "$qt/QtWidgets" -I "$qt/QtDBus" \
    "$root/$file"
done
