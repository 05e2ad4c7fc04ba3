#!/bin/sh
# The program itself on Weston (run under tools/with-weston). Through
# XWayland: its window opens with the keyboard, and its close box ends the
# program with status 0. With --native (a stale DISPLAY, as with-weston
# --native sets): the program opens its window on Wayland instead of giving
# up on the X display, also when QT_QPA_PLATFORM lists X11 first.
#   weston_program_test.sh [--native] PATH/TO/tavrin
set -u
native=""
[ "$1" = --native ] && { native=1; shift; }
tavrin=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# native_window [ENV...]: the program opens its window on Wayland.
native_window() {
    # WAYLAND_DEBUG writes an object as interface@id up to libwayland 1.21
    # and as interface#id from 1.22 on.
    env WAYLAND_DEBUG=1 "$@" timeout 20 "$tavrin" 2>"$work/err" & app=$!
    for _ in $(seq 100); do
        grep -q 'xdg_toplevel[@#][0-9]*\.set_title("Tavrin")' "$work/err" && break
        kill -0 $app 2>/dev/null || break
        sleep 0.1
    done
    if ! kill -0 $app 2>/dev/null; then
        echo "FAIL: $*: the program ended: $(grep -v '^\[' "$work/err" | head -3)"; exit 1
    fi
    grep -q 'xdg_toplevel[@#][0-9]*\.set_title("Tavrin")' "$work/err" || { echo "FAIL: $*: no Wayland window"; kill $app; exit 1; }
    kill $app
    wait $app 2>/dev/null
}

if [ -n "$native" ]; then
    native_window
    # Qt's list of platforms, X11 first: the dead X display is passed over
    # as Qt would pass it over.
    native_window QT_QPA_PLATFORM="xcb;wayland"
    echo "2 passed, 0 failed"
    exit 0
fi

timeout 60 "$tavrin" & app=$!
win=""
for _ in $(seq 100); do
    win=$(xdotool search --onlyvisible --name '^Tavrin$' 2>/dev/null | head -1) && [ -n "$win" ] && break
    sleep 0.1
done
[ -n "$win" ] || { echo "FAIL: no window appeared"; kill $app; exit 1; }
active=""
for _ in $(seq 50); do
    active=$(xprop -root _NET_ACTIVE_WINDOW | awk '{print $NF}')
    [ "$((active))" = "$win" ] && break
    sleep 0.1
done
[ "$((active))" = "$win" ] || { echo "FAIL: the window is not active ($active, not $win)"; kill $app; exit 1; }

# Weston's frame puts the close box 14 pixels in from the client area's right
# edge and 14 above it (measured); XWayland's coordinates are the seat's.
# Now and then, on a busy machine, Weston's frame of a window that has had no
# click yet lights its close box and does nothing (measured: no
# WM_DELETE_WINDOW reaches the program, however often it is clicked); a click
# into the window first, as a user's would be, ends that. So: a click on the
# last row's turn marker, where it does nothing, then the close box; up to five
# times, looking where the window is each time.
for _ in 1 2 3 4 5; do
    info=$(xwininfo -id "$win")
    x=$(echo "$info" | awk '/Absolute upper-left X/{print $4}')
    y=$(echo "$info" | awk '/Absolute upper-left Y/{print $4}')
    w=$(echo "$info" | awk '/Width:/{print $2}')
    if [ -z "$x" ] || [ -z "$y" ] || [ -z "$w" ]; then break; fi
    DISPLAY=$TAVRIN_SEAT_DISPLAY xdotool mousemove $((x + 135)) $((y + 240)) sleep 0.2 click 1 sleep 0.3 \
        mousemove $((x + w - 14)) $((y - 14)) sleep 0.2 click 1
    for _ in $(seq 20); do
        kill -0 $app 2>/dev/null || break 2
        sleep 0.1
    done
done
if kill -0 $app 2>/dev/null; then
    if xwininfo -id "$win" 2>/dev/null | grep -q IsViewable; then
        echo "FAIL: the window is still open after five clicks on its close box" \
            "(pointer: $(DISPLAY=$TAVRIN_SEAT_DISPLAY xdotool getmouselocation 2>&1))"
    else
        echo "FAIL: the window closed, but the program did not end"
    fi
    kill $app
    exit 1
fi
wait $app
status=$?
[ "$status" -eq 0 ] || { echo "FAIL: exit status $status after the close box"; exit 1; }
echo "1 passed, 0 failed"
