#!/bin/sh
# Builds the Debian package from the build, checks that its dependencies were
# read off the shared libraries, and opens the window from the packaged
# program. Runs on an X server (tools/with-x-server).
#   package_test.sh BUILD_DIR
set -u
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
passes=0
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { passes=$((passes + 1)); }

cpack -G DEB -B "$work" --config "$build/CPackConfig.cmake" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; exit 1; }
deb=$(ls "$work"/tavrin_*.deb)
depends=$(dpkg-deb -f "$deb" Depends)
for library in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libxcb1 qt6-wayland libqt6svg6; do
    case "$depends" in *"$library "*|*"$library,"*|*"$library") pass ;; *) fail "Depends lacks $library: $depends" ;; esac
done
[ "$(dpkg-deb -f "$deb" Package)" = tavrin ] && pass || fail "package name"

dpkg-deb -x "$deb" "$work/root"
"$work/root/usr/bin/tavrin" & app=$!
win=""
for _ in $(seq 100); do
    win=$(xdotool search --onlyvisible --pid $app --name '^Tavrin$' 2>/dev/null | head -1)
    [ -n "$win" ] && break
    sleep 0.1
done
if [ -n "$win" ]; then
    pass
    wmctrl -i -c "$win"
    wait $app && pass || fail "the packaged program did not end with status 0"
else
    fail "the packaged program opened no window"
    kill $app
fi

echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ]
