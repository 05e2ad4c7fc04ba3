#!/bin/sh
# Builds the Debian package from the build, checks that its dependencies were
# read off the shared libraries, and opens the window from the packaged
# program. Runs on an X server (tools/with-x-server).
#   package_test.sh BUILD_DIR
set -u
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# shellcheck source=tools/test-lib.sh
. "$(dirname "$0")/../tools/test-lib.sh"

cpack -G DEB -B "$work" --config "$build/CPackConfig.cmake" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; exit 1; }
deb=$(ls "$work"/tavrin_*.deb)
depends=$(dpkg-deb -f "$deb" Depends)
# The packages that hold Qt's libraries and its SVG icon engine on this
# release: Debian 13 names Qt's libraries libqt6core6t64 and so on, and has
# the icon engine in qt6-svg-plugins, not in libqt6svg6.
holder() { dpkg-query -S "$1" 2>/dev/null | head -1 | cut -d: -f1; }
qt=""
for file in libQt6Core.so.6 libQt6Gui.so.6 libQt6Widgets.so.6 "*/qt6/plugins/iconengines/libqsvgicon.so"; do
    package=$(holder "$file")
    [ -n "$package" ] || { fail "no installed package holds $file"; continue; }
    qt="$qt $package"
done
for library in libc6 libstdc++6 libxcb1 fonts-yanone-kaffeesatz $qt; do
    case "$depends" in *"$library "*|*"$library,"*|*"$library") pass ;; *) fail "Depends lacks $library: $depends" ;; esac
done
# The Wayland platform is for a desktop without XWayland only.
check "qt6-wayland recommended, not required" test "$(dpkg-deb -f "$deb" Recommends)" = qt6-wayland
case "$depends" in *qt6-wayland*) fail "Depends names qt6-wayland: $depends" ;; *) pass ;; esac
check "package name" test "$(dpkg-deb -f "$deb" Package)" = tavrin

dpkg-deb -x "$deb" "$work/root"
"$work/root/usr/games/tavrin" &
app=$!
if win=$(window_of $app); then
    pass
    wmctrl -i -c "$win"
    if wait $app; then pass; else fail "the packaged program did not end with status 0"; fi
else
    fail "the packaged program opened no window"
    kill $app
fi

finish
