#!/bin/sh
# The program itself on an X server with a window manager: closing its window
# through the window manager ends it at once with status 0, in either phase.
#   program_test.sh PATH/TO/tavrin
set -u
tavrin=$1
failures=0

fail() { echo "FAIL: $*"; failed_here=1; }

window_of() {
    for _ in $(seq 100); do
        win=$(xdotool search --onlyvisible --pid "$1" --name '^Tavrin$' 2>/dev/null | head -1)
        [ -n "$win" ] && { echo "$win"; return 0; }
        sleep 0.1
    done
    return 1
}

close_in() {
    phase=$1
    failed_here=0
    # timeout ends a program that does not end by itself, with status 124.
    timeout 10 "$tavrin" & app=$!
    win=$(window_of "$(pgrep -P $app)") || { fail "$phase: no window appeared"; kill $app; return; }
    active=""
    for _ in $(seq 20); do
        active=$(xdotool getactivewindow 2>/dev/null) && [ "$active" = "$win" ] && break
        sleep 0.1
    done
    [ "$active" = "$win" ] || fail "$phase: the new window does not have the keyboard"
    if [ "$phase" = running ]; then
        # Agility 10 in row 1 (Tab, Tab from Start Battle), then Start Battle and Next.
        xdotool key Tab Tab ctrl+a 1 0
        xdotool mousemove --window "$win" 100 16 click 1
        sleep 0.2
        xdotool mousemove --window "$win" 72 44 click 1
        sleep 0.2
    fi
    closed=$(date +%s%N)
    wmctrl -i -c "$win"
    wait $app
    status=$?
    elapsed_ms=$((($(date +%s%N) - closed) / 1000000))
    [ "$status" -eq 0 ] || fail "$phase: exit status $status after close"
    [ "$elapsed_ms" -lt 2000 ] || fail "$phase: took $elapsed_ms ms to end after its window was closed"
    failures=$((failures + failed_here))
}

close_in setup
close_in running

if [ "$failures" -eq 0 ]; then echo "2 passed, 0 failed"; else echo "$((2 - failures)) passed, $failures failed"; exit 1; fi
