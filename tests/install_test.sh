#!/bin/sh
# Installs the build into a scratch root and checks what a desktop finds
# there: the program, a valid desktop entry, the icons, a valid AppStream file.
#   install_test.sh BUILD_DIR
set -u
build=$1
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
# shellcheck source=tools/test-lib.sh
. "$(dirname "$0")/../tools/test-lib.sh"

DESTDIR="$root" cmake --install "$build" --prefix /usr >/dev/null || { echo "FAIL: install"; exit 1; }
share="$root/usr/share"
id=org.tavrin.Tavrin

check "program installed" test -x "$root/usr/bin/tavrin"
check "desktop entry valid" desktop-file-validate "$share/applications/$id.desktop"
check "desktop entry runs the program" grep -qx "Exec=tavrin" "$share/applications/$id.desktop"
check "desktop entry names the icon" grep -qx "Icon=$id" "$share/applications/$id.desktop"
check "AppStream metadata valid" appstreamcli validate --no-net "$share/metainfo/$id.metainfo.xml"
check "AppStream names the desktop entry" grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$share/metainfo/$id.metainfo.xml"
check "AppStream has a screenshot" grep -q "<screenshot type=\"default\">" "$share/metainfo/$id.metainfo.xml"
check "scalable icon" grep -q "<svg" "$share/icons/hicolor/scalable/apps/$id.svg"
for size in 16 24 32 48 64 128 256; do
    check "${size}px icon" sh -c "file '$share/icons/hicolor/${size}x${size}/apps/$id.png' | grep -q 'PNG image data, $size x $size'"
done

finish
