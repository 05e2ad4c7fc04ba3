#!/bin/sh
# The program itself on an X server with a window manager: it opens with the
# keyboard, a battle runs through real key presses and clicks, and closing its
# window through the window manager ends it at once with status 0, in either
# phase. Each phase is proven from the window's pixels before it is closed.
#   program_test.sh PATH/TO/tavrin
set -u
tavrin=$1
# shellcheck source=tools/test-lib.sh
. "$(dirname "$0")/../tools/test-lib.sh"

# ink WINDOW X Y W H: whether the client area's rectangle holds dark pixels
# (text), read off a real screenshot of the window.
ink() {
    darkest=$(import -window "$1" -crop "$4x$5+$2+$3" +repage -colorspace Gray -format '%[fx:minima]' info: 2>/dev/null)
    [ -n "$darkest" ] && awk -v d="$darkest" 'BEGIN { exit !(d < 0.5) }'
}
# Row 1's marker stands at (112, 88), 25 x 13 pixels.
marker_one_shown() { ink "$1" 112 88 25 13; }
marker_one_empty() { ! ink "$1" 112 88 25 13; }
active_is() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ]; }

close_in() {
    phase=$1
    failures_before=$failures
    # timeout ends a program that does not end by itself, with status 124.
    timeout 20 "$tavrin" &
    app=$!
    wait_until 5 pgrep -P "$app" >/dev/null
    win=$(window_of "$(pgrep -P "$app")") || {
        fail "$phase: no window appeared"
        kill $app
        return
    }
    wait_until 5 active_is "$win" || fail "$phase: the new window does not have the keyboard"
    wait_until 5 marker_one_empty "$win" || fail "$phase: a turn is marked before any battle"
    if [ "$phase" = running ]; then
        # Agility 10 in row 1 (Tab, Tab from Start Battle), Start Battle by
        # mouse, then Next with the space bar: only row 1 can act.
        xdotool key Tab Tab ctrl+a 1 0
        xdotool mousemove --window "$win" 100 16 click 1
        xdotool mousemove --window "$win" 72 44 click 1
        wait_until 10 marker_one_shown "$win" || fail "$phase: no turn marked after Start Battle and Next"
    fi
    closed=$(date +%s%N)
    wmctrl -i -c "$win"
    wait $app
    status=$?
    elapsed_ms=$((($(date +%s%N) - closed) / 1000000))
    [ "$status" -eq 0 ] || fail "$phase: exit status $status after close"
    [ "$elapsed_ms" -lt 5000 ] || fail "$phase: took $elapsed_ms ms to end after its window was closed"
    [ "$failures" -eq "$failures_before" ] && pass
}

close_in setup
close_in running
finish
