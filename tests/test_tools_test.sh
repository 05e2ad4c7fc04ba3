#!/bin/sh
# The tools that give tests a display start what they use and nothing more:
# the program under them starts no bus of its own (libdbus does, through
# dbus-launch, for any program that finds no bus address), there is an
# accessibility bus only when one was asked for, and once a tool returns,
# nothing it started is left running.
#   test_tools_test.sh PATH/TO/tavrin
set -u
tavrin=$1
here=$(cd "$(dirname "$0")/../tools" && pwd)
# shellcheck source=tools/test-lib.sh
. "$here/test-lib.sh"

# marked RUN: the names of the running processes that carry RUN's mark.
marked() {
    for pid in $(processes_with "TAVRIN_TOOL_RUN=$1"); do
        basename "$(tr '\0' '\n' 2>/dev/null <"/proc/$pid/cmdline" | head -1)"
    done
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# run NAME BUSES TOOL...: runs the program under the tool and checks what
# ran beside it. BUSES is the number of dbus-daemons the run may have.
run() {
    name=$1 buses=$2
    shift 2
    mark="$$-$name"
    # Each run is bounded, so that a tool that hangs is named rather than
    # left to the test's own limit.
    # shellcheck disable=SC2016 # expanded by the inner shell
    env TAVRIN_TOOL_RUN="$mark" timeout -k 10 90 "$@" sh -c '
        . "$1/test-lib.sh"
        "$2" & app=$!
        # The program has started its platform (and any bus of its own) once
        # its window is up; a moment later, what runs beside it is listed.
        wait_until 20 sh -c "xdotool search --onlyvisible --pid $app >/dev/null 2>&1" || echo "no window" >"$3.err"
        sleep 1
        for pid in $(processes_with "TAVRIN_TOOL_RUN=$TAVRIN_TOOL_RUN"); do
            basename "$(tr "\0" "\n" 2>/dev/null <"/proc/$pid/cmdline" | head -1)"
        done >"$3"
        kill $app
        wait $app || true
    ' tool-test "$here" "$tavrin" "$work/$name" >"$work/$name.out" 2>&1 ||
        { fail "$name: the run failed"; cat "$work/$name.out"; }
    [ -s "$work/$name.err" ] && fail "$name: $(cat "$work/$name.err")"
    grep -q -x 'dbus-launch' "$work/$name" && fail "$name: a bus was started through dbus-launch"
    grep -q -x 'at-spi-bus-launcher' "$work/$name" && [ "$buses" -lt 2 ] &&
        fail "$name: an accessibility bus runs that was not asked for"
    daemons=$(grep -c -x 'dbus-daemon' "$work/$name")
    [ "$daemons" -le "$buses" ] || fail "$name: $daemons buses, not at most $buses"
    left=$(marked "$mark" | tr '\n' ' ')
    if [ -z "$left" ]; then pass; else fail "$name: left running: $left"; fi
}

run x-server 0 "$here/with-x-server"
run x-server-openbox 0 "$here/with-x-server" --wm openbox
# xfwm4 reads its settings over a bus of its own.
run x-server-xfwm4 1 "$here/with-x-server" --wm xfwm4
# A session bus and the accessibility bus.
run x-server-accessibility 2 "$here/with-x-server" --accessibility
run weston 0 "$here/with-weston"
# mutter's own session bus.
run mutter 1 "$here/with-compositor" mutter
finish
