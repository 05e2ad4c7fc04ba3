#!/bin/sh
# The program's own options: a lone --help or --version answers on standard
# output and ends with status 0 at once, with no display at all; an answer
# that cannot be written ends with status 1 and says so. Any other command
# line opens the window, Qt's options (-platform) and a --help among other
# arguments included; Qt's options that would make it hang, crash or abort
# (a platform the program does not run on, an X visual, a display that
# cannot be opened) end it at once with one line. Runs on an X server
# (tools/with-x-server).
#   program_options_test.sh PATH/TO/tavrin VERSION
set -u
tavrin=$1
version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# shellcheck source=tools/test-lib.sh
. "$(dirname "$0")/../tools/test-lib.sh"

# answers OPTION EXPECTED_FIRST_LINE LINES: with no display nor platform.
answers() {
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 20 "$tavrin" "$1" >"$work/out" 2>"$work/err"
    status=$?
    if [ "$status" -eq 0 ] && [ "$(head -1 "$work/out")" = "$2" ] && [ "$(wc -l <"$work/out")" -eq "$3" ] &&
        [ ! -s "$work/err" ]; then
        pass
    else
        fail "$1: status $status, stdout: $(cat "$work/out"), stderr: $(cat "$work/err")"
    fi
}
answers --version "tavrin $version" 1
answers --help "Usage: tavrin [--help | --version]" 7
check "--help names the manual" grep -qx "The manual: man tavrin" "$work/out"

for option in --help --version; do
    env -u DISPLAY timeout 20 "$tavrin" "$option" >/dev/full 2>"$work/err"
    status=$?
    if [ "$status" -eq 1 ] && [ "$(cat "$work/err")" = "tavrin: cannot write to standard output" ]; then
        pass
    else
        fail "$option into a full disk: status $status, stderr: $(cat "$work/err")"
    fi
done

# opens ARGS...: the window appears, and closing it ends the program with 0.
opens() {
    timeout 30 "$tavrin" "$@" >/dev/null 2>"$work/err" &
    app=$!
    wait_until 5 pgrep -P "$app" >/dev/null
    if win=$(window_of "$(pgrep -P "$app")"); then
        wmctrl -i -c "$win"
        wait $app
        status=$?
        if [ "$status" -eq 0 ]; then pass; else fail "$*: status $status after close"; fi
    else
        fail "$*: no window appeared: $(cat "$work/err")"
        kill $app
        wait $app
    fi
}
opens -platform xcb
opens --help --version
opens --verbose
# Qt takes "-platform=NAME" for no option of its own, and a -platform that
# is the value of another option for none either.
opens -platform=offscreen
opens -qwindowtitle -platform offscreen
opens -display "$DISPLAY"

# refused STATUS LINE ARGS...: the program ends at once with STATUS and the
# one LINE on stderr, before Qt starts (Qt would hang, crash or abort).
refused() {
    want_status=$1 line=$2
    shift 2
    env -u WAYLAND_DISPLAY timeout -k 5 30 "$tavrin" "$@" >/dev/null 2>"$work/err"
    status=$?
    if [ "$status" -eq "$want_status" ] && [ "$(cat "$work/err")" = "$line" ]; then pass; else
        fail "$*: status $status, stderr: $(cat "$work/err")"; fi
}
runs_on="which this program does not run on (it runs on xcb and wayland)"
refused 2 "tavrin: -platform names the platform \"offscreen\", $runs_on" -platform offscreen
refused 2 "tavrin: -platform names the platform \"bogus\", $runs_on" --platform bogus
refused 2 "tavrin: -platform names the platform \"vnc\", $runs_on" -platform "xcb;vnc"
refused 2 "tavrin: -platform names the platform \"minimal\", $runs_on" -platform xcb -platform minimal
refused 2 "tavrin: -visual \"12345\" is not taken: the window opens on the X screen's own visual" -visual 12345
refused 1 "tavrin: cannot open the X11 display \":97\"" -display :97
# Qt's own option takes effect: a platform that does not exist stops the
# program, before Qt.
env -u WAYLAND_DISPLAY timeout 20 "$tavrin" -platform nonesuch >/dev/null 2>"$work/err"
status=$?
if [ "$status" -ne 0 ] && grep -q 'nonesuch' "$work/err"; then pass; else
    fail "-platform nonesuch: status $status, stderr: $(cat "$work/err")"; fi

finish
