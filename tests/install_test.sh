#!/bin/sh
# Installs the build into a scratch root and checks what a desktop finds
# there: the program (in games/, with no search path of its own, telling its
# version), a valid desktop entry, the icons, a valid AppStream file of this
# release with no address nobody serves, the manual page, the licence and the
# release notes. Then once more with the prefix the build was configured with.
#   install_test.sh BUILD_DIR
set -u
build=$1
src=$(cd "$(dirname "$0")/.." && pwd)
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
# shellcheck source=tools/test-lib.sh
. "$(dirname "$0")/../tools/test-lib.sh"

DESTDIR="$root" cmake --install "$build" --prefix /usr >/dev/null || { echo "FAIL: install"; exit 1; }
share="$root/usr/share"
id=org.tavrin.Tavrin

# The version and date of the newest release, and the number of releases,
# read off the release record.
record=$src/NEWS.yaml
version=$(sed -n 's/^Version: //p' "$record" | head -1)
date=$(sed -n 's/^Date: //p' "$record" | head -1)
releases=$(grep -c '^Version: ' "$record")
metainfo=$share/metainfo/$id.metainfo.xml

check "program installed in games" test -x "$root/usr/games/tavrin"
check "nothing in bin" test ! -e "$root/usr/bin"
check "no RPATH or RUNPATH" sh -c "! readelf -d '$root/usr/games/tavrin' | grep -E 'RPATH|RUNPATH'"
check "desktop entry valid" desktop-file-validate "$share/applications/$id.desktop"
check "desktop entry runs the program" grep -qx "Exec=tavrin" "$share/applications/$id.desktop"
check "desktop entry names the icon" grep -qx "Icon=$id" "$share/applications/$id.desktop"
check "AppStream metadata valid" metainfo_valid "$metainfo" --no-net
# With no address in it there is nothing to fetch, so the check that follows
# links passes too (even offline).
check "AppStream metadata valid with the network checks" metainfo_valid "$metainfo"
check "AppStream names the desktop entry" grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo"
check "AppStream: MIT licence" grep -q "<project_license>MIT</project_license>" "$metainfo"
# As AppStream before 1.0 writes the developer, or as 1.0 does.
check "AppStream: developer" sh -c "tr -d '\\n' <'$metainfo' | grep -Eq '<developer_name>The Tavrin developers</developer_name>|<developer id=\"org.tavrin\"> *<name>The Tavrin developers</name>'"
check "AppStream: keyboard and pointing" sh -c "tr -d ' \n' <'$metainfo' | grep -q '<supports><control>keyboard</control><control>pointing</control></supports>'"
check "AppStream: no address by default" sh -c "! grep -E '<url|<screenshot|https?://[^ ]*tavrin' '$metainfo'"
check "AppStream: this release and its date" grep -Eq "<release [^>]*version=\"$version\" date=\"$date(T00:00:00Z)?\"" "$metainfo"
check "AppStream: every release" test "$(grep -c '<release ' "$metainfo")" -eq "$releases"
check "scalable icon" grep -q "<svg" "$share/icons/hicolor/scalable/apps/$id.svg"
for size in 16 24 32 48 64 128 256; do
    check "${size}px icon" sh -c "file '$share/icons/hicolor/${size}x${size}/apps/$id.png' | grep -q 'PNG image data, $size x $size'"
done
# The small icons come from their own drawings: their pixels are whole
# colours of the drawing (under 30), where the large icon scaled down to 16 px
# blurs into more than a hundred.
for size in 16 24; do
    colours=$(convert "$share/icons/hicolor/${size}x${size}/apps/$id.png" -alpha off -format %k info:)
    check "${size}px icon drawn on its grid ($colours colours)" test "$colours" -le 48
done
check "manual page" test -f "$share/man/man6/tavrin.6"
check "the licence" cmp "$share/doc/tavrin/LICENSE" "$src/LICENSE"
check "the release record" cmp "$share/doc/tavrin/NEWS.yaml" "$record"
check "the program's version" test "$("$root/usr/games/tavrin" --version)" = "tavrin $version"

# The configured prefix (/usr/local unless the build says otherwise), as
# `cmake --install` without --prefix uses it.
prefix=$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' "$build/CMakeCache.txt")
plain=$(mktemp -d)
trap 'rm -rf "$root" "$plain"' EXIT
if DESTDIR="$plain" cmake --install "$build" >/dev/null; then
    check "default prefix: program in games" test -x "$plain$prefix/games/tavrin"
    check "default prefix: manual page" test -f "$plain$prefix/share/man/man6/tavrin.6"
    check "default prefix: desktop entry" test -f "$plain$prefix/share/applications/$id.desktop"
else
    echo "FAIL: install with the default prefix"; failures=$((failures + 1))
fi

finish
