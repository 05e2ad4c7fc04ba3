#!/bin/sh
# Without a display the program says so in one line and exits non-zero,
# instead of the toolkit aborting.
#   no_display_test.sh PATH/TO/tavrin
set -u
tavrin=$1
# shellcheck source=tools/test-lib.sh
. "$(dirname "$0")/../tools/test-lib.sh"

check() {
    name=$1; shift
    err=$(mktemp)
    env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$@" "$tavrin" 2>"$err" >/dev/null
    status=$?
    lines=$(wc -l <"$err")
    if [ "$status" -eq 1 ] && [ "$lines" -eq 1 ] && grep -q '^tavrin: .*display' "$err"; then
        pass
    else
        fail "$name: status $status, stderr: $(cat "$err")"
    fi
    rm -f "$err"
}

check "no DISPLAY" -u DISPLAY
check "a display nobody serves" DISPLAY=:4711
check "xcb chosen, no DISPLAY" -u DISPLAY QT_QPA_PLATFORM=xcb
# On a Wayland desktop with XWayland the X11 display is the one tried.
check "XWayland preferred" DISPLAY=:4711 WAYLAND_DISPLAY=wayland-4711

finish
