#!/usr/bin/env bash
# Usage: package_install.sh BUILD_DIR
#
# Makes the .deb from the build folder with CPack, runs lintian (no errors
# allowed), desktop-file-validate and appstreamcli on what it installs,
# checks its dependencies and files, unpacks it into a temporary root with
# dpkg -x and starts the unpacked program: --version, then its window under
# Xvfb.
set -euo pipefail

build=$(realpath "$1")

# Copies elsewhere on the machine must not count (see pidns.sh).
source "$(dirname "$0")/../../tests/support/pidns.sh"

if [ -z "${PACKAGE_TEST_IN_XVFB:-}" ]; then
  for tool in cpack lintian dpkg-deb readelf desktop-file-validate appstreamcli xvfb-run xwininfo; do
    command -v "$tool" >/dev/null || { echo "package_install: $tool is missing" >&2; exit 1; }
  done
  PACKAGE_TEST_IN_XVFB=1 exec xvfb-run -a -s "-screen 0 800x600x24" "$0" "$@"
fi

work=$(mktemp -d)
pid=""
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "package_install: $*" >&2; exit 1; }

echo "== cpack"
(cd "$build" && cpack -G DEB -B "$work/out" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log" >&2; fail "cpack failed"; }
deb=$(ls "$work"/out/*.deb)
echo "$(basename "$deb")"

echo "== dependencies"
depends=$(dpkg-deb -f "$deb" Depends)
echo "$depends"
for needed in libqt6widgets6 libqt6svg6 libsecret-1-0 libcurl4 libssl3 qt6-qpa-plugins; do
  [[ "$depends" == *"$needed"* ]] || fail "Depends lacks $needed"
done

echo "== lintian"
# Errors fail the test; warnings are printed for the record.
lintian --fail-on error --tag-display-limit 0 "$deb" || fail "lintian reported errors"

echo "== contents"
root="$work/root"
dpkg -x "$deb" "$root"
app=net.vestrel.twofactordesktop
for file in \
  usr/bin/vestrel-2fa-desktop \
  usr/share/applications/$app.desktop \
  usr/share/metainfo/$app.metainfo.xml \
  usr/share/icons/hicolor/scalable/apps/$app.svg \
  usr/share/icons/hicolor/{48x48,64x64,128x128,256x256}/apps/$app.png \
  usr/share/man/man1/vestrel-2fa-desktop.1.gz \
  usr/share/doc/vestrel-2fa-desktop/copyright; do
  [ -s "$root/$file" ] || fail "the package lacks $file"
done
for size in 48 64 128 256; do
  png="$root/usr/share/icons/hicolor/${size}x${size}/apps/$app.png"
  # PNG width and height are the big-endian words at bytes 16 and 20.
  dims=$(od -An -tu1 -j16 -N8 "$png" | awk '{ print $3*256+$4 "x" $7*256+$8 }')
  [ "$dims" = "${size}x${size}" ] || fail "$png is $dims"
done

echo "== libraries opened at first use"
# libcurl, libsecret (with GIO) and libcrypto are opened when first needed,
# so they must not be among the libraries the program loads before main().
needed=$(readelf -d "$root/usr/bin/vestrel-2fa-desktop" | awk '/\(NEEDED\)/ { print $NF }')
for lazy in libcurl libsecret libgio libgobject libcrypto; do
  [[ "$needed" != *"[$lazy"* ]] || fail "the program links $lazy; it must open it at first use"
done

echo "== desktop-file-validate"
desktop-file-validate "$root/usr/share/applications/$app.desktop" || fail "desktop entry invalid"
echo "== appstreamcli validate"
appstreamcli validate --no-net --pedantic "$root/usr/share/metainfo/$app.metainfo.xml" || fail "metainfo invalid"

echo "== installed program"
program="$root/usr/bin/vestrel-2fa-desktop"
version=$("$program" --version)
[[ "$version" == "vestrel-2fa-desktop "* ]] || fail "--version printed: $version"
echo "$version"

mkdir -m 700 "$work/config" "$work/data" "$work/runtime"
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work/runtime"
export QT_QPA_PLATFORM=xcb VESTREL_KEY_STORE=file
"$program" 2>"$work/program.log" &
pid=$!
title="Vestrel 2FA Desktop"
for _ in $(seq 100); do
  tree=$(xwininfo -root -tree)
  if awk -v t="\"$title\":" 'index($0, t) && index($0, " 320x480+") { found = 1 } END { exit !found }' <<<"$tree"; then
    kill -0 "$pid" || fail "the program ended"
    [ -f "$XDG_CONFIG_HOME/vestrel-2fa-desktop/data.cfg" ] || fail "data.cfg was not created"
    echo "the installed program shows its 320x480 window"
    exit 0
  fi
  kill -0 "$pid" 2>/dev/null || { cat "$work/program.log" >&2; fail "the program ended before showing a window"; }
  sleep 0.1
done
cat "$work/program.log" >&2
fail "no 320x480 window appeared"
