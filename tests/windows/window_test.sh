#!/bin/bash
# The Windows program under Wine, on a private Xvfb display, in Wine's
# virtual desktop (Windows' own frames, drawn by Wine): at 96 dpi and at
# Windows scales 125, 150 and 200 % (the session's LogPixels), with Wine's
# own fonts and with no font at all besides what the program carries, the
# window is a tool window of the designed client size with the keyboard in
# it; a battle runs by keyboard; the agility boxes keep every character
# apart and every caption stays whole; the refused start's box comes up in
# front and gives the keyboard back; closing ends the program with status
# 0; a second start brings the first forward and ends with status 0; and
# the installed program opens its window.
#
# What is known of the windows comes from Wine (window_probe: styles, client
# area, foreground, keyboard) and from the screen's pixels; the expected
# values are worked out here from the design's twips (15 to a pixel at
# 96 dpi), not taken from the program.
#   window_test.sh [--shots DIR] PROGRAM-DIR PROBE.EXE
#   window_test.sh --installer SETUP.EXE INSTALLED-EXE PROBE.EXE
# PROGRAM-DIR holds tavrin.exe with the DLLs and plugins it runs with, as
# the zip does. With --installer, only the installer's program is tried:
# INSTALLED-EXE is the Windows path the installer puts it at.
set -u
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tools/test-lib.sh
. "$here/../../tools/test-lib.sh"

installer="" installed_exe="" shots=""
while :; do
    case "${1:-}" in
    --installer) installer=$2; installed_exe=$3; shift 3 ;;
    --shots) shots=$2; shift 2 ;;
    *) break ;;
    esac
done
usage="usage: window_test.sh [--shots DIR] PROGRAM-DIR PROBE.EXE | --installer SETUP.EXE INSTALLED-EXE PROBE.EXE"
if [ -n "$installer" ]; then
    [ $# -eq 1 ] || { echo "$usage" >&2; exit 2; }
    [ -f "$installer" ] || { echo "window_test: no installer $installer" >&2; exit 2; }
    probe_file=$1
else
    [ $# -eq 2 ] || { echo "$usage" >&2; exit 2; }
    program_dir=$(cd "$1" && pwd)
    [ -f "$program_dir/tavrin.exe" ] || { echo "window_test: no tavrin.exe in $program_dir" >&2; exit 2; }
    probe_file=$2
fi
probe=$(cd "$(dirname "$probe_file")" && pwd)/$(basename "$probe_file")

runtime=$(mktemp -d)
[ -n "$shots" ] || shots=$runtime/shots
mkdir -p "$shots"
xvfb=""
cleanup() {
    for prefix in "$runtime"/prefix-*; do
        [ -d "$prefix" ] && WINEPREFIX=$prefix wineserver -k 2>/dev/null
    done
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$runtime"
}
trap cleanup EXIT INT TERM

Xvfb -displayfd 3 -screen 0 1024x768x24 -dpi 96 -nolisten tcp -noreset 3>"$runtime/display" >"$runtime/xvfb.log" 2>&1 &
xvfb=$!
wait_until 60 test -s "$runtime/display" || { echo "window_test: Xvfb did not start" >&2; exit 1; }
DISPLAY=":$(cat "$runtime/display")"
export DISPLAY

# Nothing of the user's or the machine's: Wine's own messages off, no Mono
# or Gecko, no menu entries; no font of the machine's reaches Wine through
# fontconfig, so the fonts are exactly the prefix's.
export WINEDEBUG=-all WINEARCH=win64 WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export HOME=$runtime/home LANG=C.UTF-8 LC_ALL=C.UTF-8 FONTCONFIG_FILE=$here/../no-fonts.conf
export XDG_CACHE_HOME=$runtime/cache XDG_CONFIG_HOME=$runtime/config XDG_DATA_HOME=$runtime/data
mkdir -p "$HOME"
unset WINEPATH QT_PLUGIN_PATH QT_QPA_PLATFORM QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_FONT_DPI

windows_path() { printf 'Z:%s' "$1" | tr / "\\\\"; }

# prefix NAME FONTS: a new prefix, its programs in one virtual desktop; with
# FONTS "wine", Wine's own fonts (Debian's fonts-wine) in its Fonts folder.
prefix() {
    export WINEPREFIX=$runtime/prefix-$1
    wine wineboot --init >/dev/null 2>&1
    wineserver -w
    wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null 2>&1
    wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1024x768 /f >/dev/null 2>&1
    if [ "$2" = wine ]; then
        cp /usr/share/wine/fonts/* "$WINEPREFIX/drive_c/windows/Fonts/"
    fi
    # Screen fonts smoothed with ClearType, as Windows has them from the
    # start; Wine's own start has them unsmoothed, and its Tahoma then loses
    # strokes below 9 points (docs/windows.md).
    wine reg add 'HKCU\Control Panel\Desktop' /v FontSmoothing /d 2 /f >/dev/null 2>&1
    wine reg add 'HKCU\Control Panel\Desktop' /v FontSmoothingType /t REG_DWORD /d 2 /f >/dev/null 2>&1
    wineserver -w
}

# scale DPI: the Windows scale of the prefix's session, from its next start.
scale() {
    wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1
    wineserver -w
}

probe() { wine "$probe" "$@" 2>/dev/null | tr -d '\r'; }
# The probe's line for the main window (a tool window) or the box (not one).
main_window() { probe list | grep ' tool=1 ' | head -1; }
box_window() { probe list | grep ' tool=0 ' | head -1; }
field() { printf '%s\n' "$1" | tr ' ' '\n' | sed -n "s/^$2=//p"; }
has_main() { [ -n "$(main_window)" ]; }
has_box() { [ -n "$(box_window)" ]; }
no_box() { [ -z "$(box_window)" ]; }
main_has_keyboard() { main_window | grep -q ' foreground=1 keyboard=1 '; }
box_has_keyboard() { box_window | grep -q ' foreground=1 keyboard=1 '; }
ended() { ! kill -0 "$1" 2>/dev/null; }
# ends_with_zero SECONDS PID WHAT: the process ends within SECONDS, with
# status 0; one that does not end is killed.
ends_with_zero() {
    if wait_until "$1" ended "$2"; then
        wait "$2"
        status=$?
        [ "$status" -eq 0 ] || fail "$3 ended with status $status"
    else
        fail "$3 did not end"
        kill "$2" 2>/dev/null
    fi
}

# keys KEY...: typed at the seat, into the virtual desktop that has the
# X keyboard focus (Wine 8 names its X window "Default - Wine desktop",
# Wine 10 "Wine Desktop"; xdotool matches names whatever their case).
keys() {
    xdotool windowfocus --sync "$(xdotool search --name '(^| - )Wine desktop$' | head -1)" 2>/dev/null
    xdotool key --delay 60 "$@"
    sleep 0.5
}

# Pixels: a screenshot of the display, and what a rectangle of it holds, in
# device pixels of the screen. A rectangle is given in the design's twips
# within the client area and turned into the device pixels it covers at the
# scale, less `inset` device pixels on each side (the boxes' and buttons'
# edges are left out).
shoot() { import -window root "$runtime/screen.png"; }
# inked LEFT TOP WIDTH HEIGHT INSET: "GROUPS LEFT RIGHT WIDTH" of the dark
# pixels within (darker than 200 of 255: the window is 240 and more, a
# box's inside 255, text from black to the grey of locked and antialiased
# text): how many runs of columns hold any, where the first and last
# such column stand from the rectangle's left, and its width; "0" if none.
inked() {
    python3 - "$runtime/screen.png" "$origin_x" "$origin_y" "$ratio" "$@" <<'EOF'
import subprocess, sys
shot, ox, oy, ratio, left, top, width, height, inset = sys.argv[1:]
ratio = float(ratio)
to_device = lambda twips: round(int(twips) / 15 * ratio)
x0 = int(ox) + to_device(left) + int(inset)
y0 = int(oy) + to_device(top) + int(inset)
x1 = int(ox) + to_device(int(left) + int(width)) - int(inset)
y1 = int(oy) + to_device(int(top) + int(height)) - int(inset)
w, h = x1 - x0, y1 - y0
pgm = subprocess.run(["convert", shot, "-crop", f"{w}x{h}+{x0}+{y0}", "+repage", "-colorspace", "Gray",
                      "-depth", "8", "pgm:-"], check=True, capture_output=True).stdout
fields, at = [], 0
while len(fields) < 4:
    while pgm[at:at + 1].isspace():
        at += 1
    end = at
    while not pgm[end:end + 1].isspace():
        end += 1
    fields.append(pgm[at:end])
    at = end
pixels = pgm[at + 1:]
cw, ch = int(fields[1]), int(fields[2])
columns = [any(pixels[y * cw + x] < 200 for y in range(ch)) for x in range(cw)]
groups = sum(1 for x in range(cw) if columns[x] and (x == 0 or not columns[x - 1]))
inked_columns = [x for x in range(cw) if columns[x]]
print(groups, inked_columns[0], inked_columns[-1], cw) if inked_columns else print(0)
EOF
}
groups_in() { inked "$@" | cut -d' ' -f1; }
# whole LEFT TOP WIDTH HEIGHT INSET: the rectangle holds ink with a clear
# column on both sides of it: a caption cut by its control's edge would
# run into the edge. ends_inside: on the right side only, for the headings,
# which start at their left edge.
whole() {
    read -r -a ink <<<"$(inked "$@")"
    [ "${ink[0]}" -gt 0 ] && [ "${ink[1]}" -ge 1 ] && [ "${ink[2]}" -le $((ink[3] - 2)) ]
}
ends_inside() {
    read -r -a ink <<<"$(inked "$@")"
    [ "${ink[0]}" -gt 0 ] && [ "${ink[2]}" -le $((ink[3] - 2)) ]
}
# The design's rectangles, in twips of the client area, for a row: its name
# box, agility box and marker; and how many characters each shows.
row_top() { echo $((1320 + 240 * ($1 - 1))); }
in_name_box() { groups_in 120 "$(row_top "$1")" 1095 195 2; }
in_agility_box() { groups_in 1320 "$(row_top "$1")" 255 195 2; }
marked() { [ "$(groups_in 1680 "$(row_top "$1")" 375 195 0)" != 0 ]; }
unmarked() { [ "$(groups_in 1680 "$(row_top "$1")" 375 195 0)" = 0 ]; }
save_shot() { cp "$runtime/screen.png" "$shots/$1.png"; }
# settles COMMAND...: the screen comes to show what the command tells within
# 15 s (a busy machine paints late); the last screenshot is kept.
shown() { shoot && "$@"; }
settles() { wait_until 15 shown "$@"; }
agility_shows() { [ "$(in_agility_box "$1")" = "$2" ]; }
named() { [ "$(in_name_box "$1")" != 0 ]; }
unnamed() { [ "$(in_name_box "$1")" = 0 ]; }
turn_of() { marked "$1" && unmarked "$2"; }
no_turn() { unmarked 1 && unmarked 2; }

# The client area the design gives (2175 x 3735 twips, 145 x 249 pixels at
# 96 dpi), at each scale, rounded as Windows rounds a scaled length.
expected_client() {
    case "$1" in
    96) echo 145x249 ;;
    120) echo 181x311 ;;
    144) echo 218x374 ;;
    192) echo 290x498 ;;
    esac
}

# run FONTS DPI: one whole session of the program.
run() {
    fonts=$1 dpi=$2
    what="$fonts fonts, $dpi dpi"
    ratio=$(awk -v d="$dpi" 'BEGIN { print d / 96 }')
    failures_before=$failures
    wine "$program" >/dev/null 2>&1 &
    app=$!
    if ! wait_until 120 has_main; then
        fail "$what: no window appeared"
        shoot
        save_shot "$fonts-$dpi-no-window"
        probe list
        kill "$app" 2>/dev/null
        wineserver -k
        return
    fi
    line=$(main_window)
    origin_x=$(field "$line" origin | cut -d, -f1)
    origin_y=$(field "$line" origin | cut -d, -f2)
    client=$(field "$line" client)
    [ "$client" = "$(expected_client "$dpi")" ] ||
        fail "$what: client area $client, not $(expected_client "$dpi")"
    printf '%s\n' "$line" | grep -q ' tool=1 appwindow=0 sysmenu=1 minbox=0 maxbox=0 sizable=0 caption=1 ' ||
        fail "$what: not a fixed tool window with a close box alone: $line"
    wait_until 10 main_has_keyboard || fail "$what: the new window does not have the keyboard"

    shoot
    save_shot "$fonts-$dpi-opening"
    # Every caption whole: the buttons' inside their frames and the focused
    # one's focus rectangle (4 pixels in at 96 dpi), the headings' within
    # their places.
    inset=$(awk -v r="$ratio" 'BEGIN { print int(4 * r + 0.5) + 1 }')
    for rectangle in "120 120 735 255" "960 120 1095 255" "120 480 1935 375"; do
        read -r -a at <<<"$rectangle"
        whole "${at[@]}" "$inset" || fail "$what: a button's caption at $rectangle is cut or missing"
    done
    for rectangle in "120 960 1095 255" "1320 960 255 255" "1680 960 375 255"; do
        read -r -a at <<<"$rectangle"
        ends_inside "${at[@]}" 0 || fail "$what: a heading at $rectangle is cut or missing"
    done
    [ "$(in_agility_box 1)" = 1 ] || fail "$what: row 1's agility does not read as one character"

    # A battle by keyboard: Ann and Bob at agility 100 act in turn, whatever
    # the start rolled: both reach 100 at the first tick, row 1 first.
    keys Tab A n n Tab ctrl+a 1 0 0 Tab B o b Tab ctrl+a 1 0 0
    settles agility_shows 2 3 || fail "$what: row 2's agility 100 does not show three characters"
    [ "$(in_agility_box 1)" = 3 ] || fail "$what: row 1's agility 100 does not show three characters"
    [ "$(in_name_box 2)" != 0 ] || fail "$what: row 2's name does not show"
    keys shift+Tab shift+Tab shift+Tab shift+Tab Return
    sleep 1
    shoot
    { unmarked 1 && unmarked 2; } || fail "$what: a turn is marked before Next"
    for row in 1 2 1; do
        other=$((3 - row))
        keys Return
        settles turn_of "$row" "$other" || fail "$what: Next did not mark row $row alone"
    done
    save_shot "$fonts-$dpi-battle"
    # Restart, from Next back through the locked table to the last button.
    keys shift+Tab Return
    settles no_turn || fail "$what: Restart left a turn marked"
    settles unnamed 1 || fail "$what: Restart left row 1's name"
    [ "$(in_agility_box 2)" = 1 ] || fail "$what: Restart did not put row 2's agility back to 0"

    # Every character apart: four of them in a box (the widest digits, a
    # point, a minus), each with background around it.
    keys Tab Tab Tab ctrl+a 8 8 8 8 Tab Tab ctrl+a 1 2 period 5 Tab Tab ctrl+a minus 7 period 5 Tab
    settles agility_shows 3 4 || fail "$what: row 3's agility does not show four characters apart"
    save_shot "$fonts-$dpi-characters"
    for row in 1 2; do
        [ "$(in_agility_box "$row")" = 4 ] ||
            fail "$what: row $row's agility does not show four characters apart"
    done

    # The refused start: row 1 at 0, Start Battle; the box is in front with
    # the keyboard, over the window, and gives it back when dismissed.
    keys shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab ctrl+a 0 shift+Tab shift+Tab Return
    if wait_until 10 box_has_keyboard; then
        box=$(box_window)
        [ "$(field "$box" owner)" = "$(field "$line" window)" ] || fail "$what: the box is not the window's own"
        shoot
        save_shot "$fonts-$dpi-refused"
        box_client=$(field "$box" client)
        origin_x=$(field "$box" origin | cut -d, -f1) origin_y=$(field "$box" origin | cut -d, -f2)
        # Its text: one line of ink, as wide as a sentence of 31 characters
        # is at the least (3 device pixels each at 96 dpi).
        twips_w=$((${box_client%x*} * 15 * 96 / dpi)) twips_h=$((${box_client#*x} * 15 * 96 / dpi))
        read -r -a ink <<<"$(inked 0 0 "$twips_w" "$((twips_h / 2))" 0)"
        sentence=$(awk -v r="$ratio" 'BEGIN { print int(93 * r) }')
        if [ "${ink[0]}" -eq 0 ] || [ $((ink[2] - ink[1])) -lt "$sentence" ]; then
            fail "$what: the box shows no message"
        fi
        keys Return
        wait_until 10 no_box || fail "$what: Return did not dismiss the box"
        wait_until 10 main_has_keyboard || fail "$what: the keyboard did not come back to the window"
    else
        fail "$what: no box in front with the keyboard after a refused start"
    fi

    # Closing by the keyboard's close (the close box's key) ends the program.
    keys alt+F4
    ends_with_zero 10 "$app" "$what: the program, its window closed,"
    wineserver -w
    [ "$failures" -eq "$failures_before" ] && pass
}

# once: a second start while one runs (and another program has the
# foreground) brings the running window forward with the keyboard, opens no
# window of its own, ends with status 0, and leaves the table as it was.
once() {
    failures_before=$failures
    ratio=1
    wine "$program" >/dev/null 2>&1 &
    first=$!
    wait_until 60 has_main || { fail "one instance: no window appeared"; wineserver -k; return; }
    line=$(main_window)
    origin_x=$(field "$line" origin | cut -d, -f1) origin_y=$(field "$line" origin | cut -d, -f2)
    keys Tab A n n
    settles named 1 || fail "one instance: row 1's name does not show"
    wine notepad >/dev/null 2>&1 &
    wait_until 20 eval '! main_has_keyboard' || fail "one instance: notepad did not take the foreground"
    wine "$program" >/dev/null 2>&1 &
    second=$!
    # A Wine start on two busy cores, with the other Windows tests running
    # beside this one, has taken longer than 30 s.
    ends_with_zero 90 "$second" "one instance: the second start"
    [ "$(probe list | grep -c ' tool=1 ')" = 1 ] || fail "one instance: a second window opened"
    [ "$(field "$(main_window)" window)" = "$(field "$line" window)" ] || fail "one instance: not the first window"
    wait_until 30 main_has_keyboard || fail "one instance: the running window did not come forward with the keyboard"
    settles named 1 || fail "one instance: row 1's name is gone"
    keys alt+F4
    wait_until 10 ended "$first" || fail "one instance: the first did not end when closed"
    wineserver -k
    [ "$failures" -eq "$failures_before" ] && pass
}

# installed: the installer shows the program's icon and, run silently, puts
# a program that opens its window; Windows finds the program's icon in it.
installed() {
    failures_before=$failures
    setup=$(windows_path "$(cd "$(dirname "$installer")" && pwd)/$(basename "$installer")")
    # The installer shows the program's icon, not NSIS's own (whose small
    # drawing leaves 34 of its 256 pixels clear).
    probe icon "$setup" | grep -qx 'icons=1 small-opaque=256' || fail "installer: it does not show the program's icon"
    if ! wine "$setup" /S >/dev/null 2>&1; then
        fail "installer: it failed"
        return
    fi
    wineserver -w
    wine "$installed_exe" >/dev/null 2>&1 &
    app=$!
    if wait_until 60 has_main; then
        [ "$(field "$(main_window)" client)" = 145x249 ] || fail "installed: client area $(field "$(main_window)" client)"
        keys alt+F4
        wait_until 10 ended "$app" || fail "installed: it did not end when closed"
    else
        fail "installed: no window appeared"
    fi
    probe icon "$installed_exe" | grep -q '^icons=[1-9]' || fail "installed: Windows finds no icon in it"
    wineserver -k
    [ "$failures" -eq "$failures_before" ] && pass
}

if [ -n "$installer" ]; then
    prefix installed wine
    scale 96
    installed
    finish
    exit
fi

program=$(windows_path "$program_dir/tavrin.exe")
# TAVRIN_WINDOW_RUNS narrows the runs while the test is worked on, e.g.
# "none:96 wine:144"; the test command runs them all.
for fonts in wine none; do
    prefix "$fonts" "$fonts"
    for dpi in 96 120 144 192; do
        case " ${TAVRIN_WINDOW_RUNS:-$fonts:$dpi} " in
        *" $fonts:$dpi "*) ;;
        *) continue ;;
        esac
        scale "$dpi"
        run "$fonts" "$dpi"
    done
done
export WINEPREFIX=$runtime/prefix-wine
scale 96
once
# The icon Windows shows for the program (Explorer, the Start menu's entry):
# the drawing of the 16-pixel icon covers all of its pixels.
if probe icon "$program" | grep -qx 'icons=1 small-opaque=256'; then
    pass
else
    fail "Windows finds no icon in the program"
fi
echo "screenshots: $shots"
finish
