#!/bin/bash
# The zip as a Windows user gets it: unpacked on a fresh Windows (a new Wine
# prefix), its folder holds the program with every DLL and plugin it loads
# and the licence texts, and tavrin.exe runs from there.
#   zip_test.sh ZIP WORK_DIR VERSION OBJDUMP QT_PLUGINS
set -euo pipefail
zip=$1 work=$2 version=$3 objdump=$4 qt_plugins=$5
# shellcheck source=tests/windows/package-lib.sh
. "$(dirname "$0")/package-lib.sh"

[ -f "$zip" ] || fail "no zip $zip"
rm -rf "$work"
mkdir -p "$work"
fresh_prefix "$work/wine"

name=$(basename "$zip" .zip)
ls -A "$prefix/drive_c" >"$work/before"
(cd "$prefix/drive_c" && cmake -E tar xf "$zip")
ls -A "$prefix/drive_c" >"$work/after"
[ "$(comm -13 "$work/before" "$work/after")" = "$name" ] || fail "the zip does not unpack into one folder $name"
folder=$prefix/drive_c/$name

check_program_folder "$folder" "$objdump" "$qt_plugins"
check_version "C:\\$name\\tavrin.exe" "$version"
echo "the zip's $name runs on a fresh Windows"
