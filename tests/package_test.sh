#!/bin/sh
# Checks the package's relationships, read off what debhelper made of
# debian/control: the shared libraries the program links, the face the boxes
# are drawn in, Qt's SVG icon engine in the package of this release that holds
# it, the Wayland platform only recommended. Then opens the window from the
# packaged program. Runs on an X server (tools/with-x-server).
#   package_test.sh PACKAGE_DIR   (made by package_build.sh)
set -u
dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# shellcheck source=tools/test-lib.sh
. "$(dirname "$0")/../tools/test-lib.sh"

deb=$(ls "$dir"/tavrin_*.deb) || exit 1
check "package name" test "$(dpkg-deb -f "$deb" Package)" = tavrin

# Where Qt's SVG icon engine is packaged: in the library's own package up to
# Debian 12, in a package of Qt's SVG plugins from Debian 13 on.
case "$(sed -n 's/^VERSION_ID="*\([0-9]*\).*/\1/p' /etc/os-release)" in
    12) icon_engine=libqt6svg6 ;;
    *) icon_engine=qt6-svg-plugins ;;
esac
depends=$(dpkg-deb -f "$deb" Depends)
for package in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libxcb1 fonts-yanone-kaffeesatz "$icon_engine"; do
    # libqt6core6 is libqt6core6t64 from Debian 13 on.
    case ", $depends," in *", $package "* | *", $package,"* | *", ${package}t64 "*) pass ;; *) fail "Depends lacks $package: $depends" ;; esac
done
# The Wayland platform is for a desktop without XWayland only.
check "qt6-wayland recommended, not required" test "$(dpkg-deb -f "$deb" Recommends)" = qt6-wayland
case "$depends" in *qt6-wayland*) fail "Depends names qt6-wayland: $depends" ;; *) pass ;; esac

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
