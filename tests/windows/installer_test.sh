#!/bin/bash
# The installer as a Windows user runs it, silently (/S), on a fresh Windows
# (a new Wine prefix): it puts the program into Program Files with a Start
# menu entry and an entry among the installed programs, the installed
# program runs, and its uninstaller, silent too, takes all of it away again.
#   installer_test.sh SETUP_EXE WORK_DIR VERSION OBJDUMP QT_PLUGINS
set -euo pipefail
setup=$1 work=$2 version=$3 objdump=$4 qt_plugins=$5
# shellcheck source=tests/windows/package-lib.sh
. "$(dirname "$0")/package-lib.sh"

[ -f "$setup" ] || fail "no installer $setup"
rm -rf "$work"
mkdir -p "$work"
fresh_prefix "$work/wine"

# What a Windows machine holds: its files, and its registry as Wine keeps it
# (in text files, written when the prefix's programs have all ended).
snapshot() {
    "$wine_run" --prefix "$prefix" --wait
    (cd "$prefix/drive_c" && find . | sort) >"$work/$1.files"
    cat "$prefix"/*.reg >"$work/$1.registry"
}
snapshot before
! grep -qi tavrin "$work/before.registry" || fail "a fresh prefix already knows Tavrin"

cp "$setup" "$work/wine/drive_c/setup.exe"
in_prefix 'C:\setup.exe' /S || fail "the installer failed"
rm "$work/wine/drive_c/setup.exe"
snapshot installed

folder=$prefix/drive_c/Program\ Files/Tavrin
[ -d "$folder" ] || fail "nothing in C:\\Program Files\\Tavrin"
check_program_folder "$folder" "$objdump" "$qt_plugins"
[ -f "$folder/Uninstall.exe" ] || fail "no uninstaller"

# The Start menu entry, for every user, opens the installed program.
entry=$prefix/drive_c/ProgramData/Microsoft/Windows/Start\ Menu/Programs/Tavrin/Tavrin.lnk
[ -f "$entry" ] || fail "no Start menu entry Tavrin"
tr -d '\0' <"$entry" | grep -qF 'C:\Program Files\Tavrin\tavrin.exe' ||
    fail "the Start menu entry does not open C:\\Program Files\\Tavrin\\tavrin.exe"

# Listed among the installed programs, with its version, and uninstalled by
# its own uninstaller.
key='[Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Uninstall\\\\Tavrin]'
awk -v key="$key" 'index($0, key) == 1 { inside = 1; next } /^\[/ { inside = 0 } inside' \
    "$work/installed.registry" >"$work/uninstall-entry"
[ -s "$work/uninstall-entry" ] || fail "no entry among the installed programs"
grep -qxF "\"DisplayVersion\"=\"$version\"" "$work/uninstall-entry" || fail "the entry does not say version $version"
grep -qxF '"UninstallString"="\"C:\\Program Files\\Tavrin\\Uninstall.exe\""' "$work/uninstall-entry" ||
    fail "the entry does not name the uninstaller"

check_version 'C:\Program Files\Tavrin\tavrin.exe' "$version"

# NSIS's uninstaller runs from a copy of itself in the user's temporary
# folder, which Windows deletes at the next start: the test restarts Wine's
# Windows too. What it leaves is that folder's empty folder (~nsu*.tmp),
# which Wine's restart does not remove.
in_prefix 'C:\Program Files\Tavrin\Uninstall.exe' /S || fail "the uninstaller failed"
"$wine_run" --prefix "$prefix" --wait
in_prefix wineboot --restart
snapshot uninstalled
left=$(comm -13 "$work/before.files" "$work/uninstalled.files" | grep -vE '^\./users/[^/]+/(AppData/Local/)?Temp/~nsu[^/]*\.tmp$' || true)
[ -z "$left" ] || fail "the uninstaller left: $left"
gone=$(comm -23 "$work/before.files" "$work/uninstalled.files")
[ -z "$gone" ] || fail "installing and uninstalling took away: $gone"
comm -13 "$work/before.files" "$work/uninstalled.files" | while read -r empty; do
    [ -z "$(ls -A "$prefix/drive_c/$empty")" ] || fail "the uninstaller left files in $empty"
done
! grep -i tavrin "$work/uninstalled.registry" || fail "the uninstaller left Tavrin in the registry"
echo "installed, ran and uninstalled on a fresh Windows"
