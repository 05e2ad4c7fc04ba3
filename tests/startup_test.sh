#!/bin/sh
# The program's start on an X server with a window manager (run under
# tools/with-x-server), where the environment is against it:
# - Qt's settings out of the range the window can be drawn at, and platforms
#   the program does not run on: one line and status 2, before Qt starts;
#   a value Qt passes over: one line, and the window opens.
# - A session bus or an accessibility bus that takes connections and never
#   answers (a stopped dbus-daemon): the window opens without the screen
#   reader bridge, with one line saying so, and closes as usual. A stopped
#   launcher of the accessibility bus: the same, and the program joins the
#   bus once the launcher goes on.
#   With live buses the program joins the accessibility bus, also when its
#   launcher starts after the program (as the toolkit watches for it). The
#   toolkit cannot join a bus started anew: the program says so.
# - The window destroyed by another client: the program ends with status 0.
#   startup_test.sh PATH/TO/tavrin
set -u
tavrin=$1
# shellcheck source=tools/test-lib.sh
. "$(dirname "$0")/../tools/test-lib.sh"
work=$(mktemp -d)
bus=""
launcher=""
owner=""
stopped=""
end_buses() {
    # shellcheck disable=SC2086 # lists of process ids
    [ -z "$stopped" ] || kill -CONT $stopped 2>/dev/null
    # shellcheck disable=SC2086
    [ -z "$launcher$owner$bus" ] || kill $launcher $owner $bus 2>/dev/null
    # shellcheck disable=SC2086
    [ -z "$launcher$bus" ] || wait $launcher $bus 2>/dev/null
    bus="" launcher="" owner="" stopped=""
}
trap 'end_buses; rm -rf "$work"' EXIT

# refused NAME LINE ENV...: the program ends at once with status 2 and LINE.
refused() {
    name=$1 line=$2
    shift 2
    env "$@" timeout -k 5 30 "$tavrin" >/dev/null 2>"$work/err"
    status=$?
    if [ "$status" -eq 2 ] && [ "$(cat "$work/err")" = "$line" ]; then
        pass
    else
        fail "$name: status $status, stderr: $(cat "$work/err")"
    fi
}

range="the window can be drawn at 0.25 to 16 times its size"
for factor in -1 0 1e-9 1000; do
    refused "QT_SCALE_FACTOR=$factor" "tavrin: QT_SCALE_FACTOR \"$factor\" is out of range: $range" \
        QT_SCALE_FACTOR="$factor"
done
refused "QT_SCREEN_SCALE_FACTORS=1000" "tavrin: QT_SCREEN_SCALE_FACTORS entry \"1000\" is out of range: $range" \
    QT_SCREEN_SCALE_FACTORS=1000
refused "QT_FONT_DPI=1" "tavrin: QT_FONT_DPI \"1\" is out of range: it is taken from 24 to 1536" QT_FONT_DPI=1
for platform in offscreen minimal vnc bogus "xcb;offscreen"; do
    named=${platform#xcb;}
    refused "QT_QPA_PLATFORM=$platform" \
        "tavrin: QT_QPA_PLATFORM names the platform \"$named\", which this program does not run on (it runs on xcb and wayland)" \
        QT_QPA_PLATFORM="$platform"
done

# on_accessibility_bus: the accessibility registry lists an application,
# the program's (it is the only one on these private buses).
on_accessibility_bus() {
    a11y_address=$(dbus-send --session --print-reply=literal --dest=org.a11y.Bus /org/a11y/bus \
        org.a11y.Bus.GetAddress 2>/dev/null | tr -d ' ')
    [ -n "$a11y_address" ] || return 1
    dbus-send --bus="$a11y_address" --print-reply=literal --dest=org.a11y.atspi.Registry \
        /org/a11y/atspi/accessible/root org.freedesktop.DBus.Properties.Get \
        string:org.a11y.atspi.Accessible string:ChildCount 2>/dev/null | grep -q 'int32 [1-9]'
}

# opens NAME STDERR HOW ENV...: the window opens, within the buses' 5 s and
# a busy machine's start, the program says STDERR (a pattern; empty: says
# nothing), and ends with status 0 at once when its window is closed through
# the window manager (HOW = close) or destroyed by another client (destroy).
# HOW = listed first waits for the program on the accessibility bus; join
# starts the bus's launcher first; restart then ends the launcher and its bus
# and starts a new launcher; resume lets the stopped process go on and waits
# for the program on the accessibility bus.
opens() {
    name=$1 said=$2 how=$3
    shift 3
    env "$@" timeout -k 5 60 "$tavrin" >/dev/null 2>"$work/err" &
    app=$!
    win=""
    for _ in $(seq 300); do
        app_pid=$(pgrep -P "$app")
        [ -n "$app_pid" ] && win=$(xdotool search --onlyvisible --pid "$app_pid" --name '^Tavrin$' 2>/dev/null | head -1)
        [ -n "$win" ] && break
        kill -0 "$app" 2>/dev/null || break
        sleep 0.1
    done
    if [ -z "$win" ]; then
        fail "$name: no window appeared: $(cat "$work/err")"
        kill "$app" 2>/dev/null
        wait "$app"
        return
    fi
    case $how in
    join)
        /usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
        launcher=$! ;;
    esac
    case $how in
    resume)
        # shellcheck disable=SC2086 # a process id
        kill -CONT $stopped
        stopped=""
        wait_until 30 on_accessibility_bus || fail "$name: the program is not on the accessibility bus"
        wmctrl -i -c "$win" ;;
    listed | join)
        wait_until 30 on_accessibility_bus || fail "$name: the program is not on the accessibility bus"
        wmctrl -i -c "$win" ;;
    restart)
        # The launcher and its bus go away, and a new launcher starts one.
        wait_until 30 on_accessibility_bus || fail "$name: the program is not on the accessibility bus"
        kill "$owner" "$a11y_bus" 2>/dev/null
        /usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
        launcher="$launcher $!"
        wait_until 30 grep -q . "$work/err" || fail "$name: nothing said of the new bus"
        wmctrl -i -c "$win" ;;
    close) wmctrl -i -c "$win" ;;
    destroy) xdotool windowclose "$win" ;;
    esac
    # The program has 10 s to end; timeout's 60 s end it otherwise.
    (sleep 10 && kill "$app" 2>/dev/null) &
    watchdog=$!
    wait "$app"
    status=$?
    kill "$watchdog" 2>/dev/null
    wait "$watchdog" 2>/dev/null
    if [ "$status" -ne 0 ]; then
        fail "$name: status $status once the window was gone, stderr: $(cat "$work/err")"
    elif [ -z "$said" ] && [ -s "$work/err" ]; then
        fail "$name: said $(cat "$work/err")"
    elif [ -n "$said" ] && { [ "$(wc -l <"$work/err")" -ne 1 ] || ! grep -q -x -e "$said" "$work/err"; }; then
        fail "$name: said $(cat "$work/err"), not $said"
    else
        pass
    fi
}

opens "QT_SCALE_FACTOR=abc" 'tavrin: QT_SCALE_FACTOR "abc" is not a number: ignored' close QT_SCALE_FACTOR=abc
opens "destroyed by another client" "" destroy

# A private session bus with the accessibility bus a launcher starts on it,
# as a desktop has them; with "session", the session bus alone.
start_buses() {
    rm -f "$work/bus"
    dbus-daemon --session --nofork --nopidfile --print-address=3 3>"$work/bus" >/dev/null 2>&1 &
    bus=$!
    wait_until 30 test -s "$work/bus" || { fail "no session bus"; return 1; }
    DBUS_SESSION_BUS_ADDRESS=$(head -1 "$work/bus")
    export DBUS_SESSION_BUS_ADDRESS
    [ "${1:-}" = session ] && return 0
    /usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
    launcher=$!
    a11y_up() {
        dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null 2>&1
    }
    wait_until 30 a11y_up || { fail "no accessibility bus"; return 1; }
    # The bus is the child of the launcher that owns the name: the session
    # bus may have started one of its own for the first question.
    owner=$(dbus-send --session --print-reply=literal --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.GetConnectionUnixProcessID string:org.a11y.Bus 2>/dev/null | awk '{print $NF}')
    a11y_bus_process() { a11y_bus=$(pgrep -P "$owner" -x dbus-daemon); [ -n "$a11y_bus" ]; }
    wait_until 30 a11y_bus_process ||
        { fail "no accessibility bus process: launcher ${owner:-unknown}: $(ps -o pid,args --ppid "${owner:-1}")"; return 1; }
}

without_bridge=": the window opens without the screen reader bridge"
if start_buses; then
    opens "live buses" "" listed
    end_buses
fi
if start_buses session; then
    opens "accessibility bus started later" "" join
    end_buses
fi
if start_buses; then
    opens "accessibility bus started anew" \
        "tavrin: the accessibility bus started anew: screen readers reach the window again once the program is started again" \
        restart
    end_buses
fi
if start_buses; then
    kill -STOP "$bus"
    stopped=$bus
    opens "stopped session bus" "tavrin: the session bus \".*\" does not answer$without_bridge" close
    end_buses
fi
if start_buses; then
    kill -STOP "$a11y_bus"
    stopped=$a11y_bus
    opens "stopped accessibility bus" "tavrin: the accessibility bus \".*\" does not answer$without_bridge" close
    end_buses
fi
# The launcher alone stopped: the session bus is left to the program, and
# the bridge joins the accessibility bus once the launcher answers.
if start_buses; then
    kill -STOP "$owner"
    stopped=$owner
    opens "stopped accessibility bus launcher" \
        "tavrin: the accessibility bus launcher (org.a11y.Bus) does not answer$without_bridge until it answers" resume
    end_buses
fi

finish
