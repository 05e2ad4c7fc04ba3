# What the Windows package tests share (sourced): a fresh Wine prefix, as a
# new Windows machine is, and the checks of a folder of the program as a
# package puts it there. Each failed check says what and ends the test.
# shellcheck shell=bash

export LC_ALL=C
source_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
wine_run=$source_dir/tools/wine-run

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# fresh_prefix DIR: a new Wine prefix in DIR, whose server is ended when the
# test ends, however it ends. It is not started to stay (--start): the tests
# wait for it to end on its own, when the prefix's programs have all ended
# and its registry is on disk (tools/wine-run --wait).
fresh_prefix() {
    prefix=$1
    rm -rf "$prefix" "$prefix.home"
    trap '"$wine_run" --prefix "$prefix" --shutdown' EXIT
    "$wine_run" --prefix "$prefix" --init
}

# in_prefix PROGRAM [ARGUMENT...]: runs a program in the prefix, and finds no
# DLL but the program's own and Windows'.
in_prefix() {
    "$wine_run" --prefix "$prefix" "$@"
}

# The files every package carries, relative to the program's folder.
required_files=(
    tavrin.exe
    Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll
    platforms/qwindows.dll imageformats/qico.dll
    libgcc_s_seh-1.dll libstdc++-6.dll libwinpthread-1.dll
    licenses/Tavrin/LICENSE.txt
    licenses/Qt/LGPL-3.0-only.txt licenses/Qt/GPL-3.0-only.txt licenses/Qt/debian-copyright
    licenses/MinGW-w64/gcc-mingw-w64-copyright.txt licenses/MinGW-w64/mingw-w64-copyright.txt
    licenses/MinGW-w64/GPL-3.txt
)

# check_program_folder DIR OBJDUMP QT_PLUGINS: DIR holds every file a package
# must, and the native widget style of the Qt it was built with (the style
# plugin in QT_PLUGINS/styles, whose name changes with Qt's version), the
# licence texts are the ones they claim to be, and every DLL that a program or
# DLL there imports is either there (beside tavrin.exe, where Windows looks
# first) or one of Windows' own: in the prefix's system32, or an API set
# (api-ms-*, ext-ms-*), which Windows' loader maps to its own DLLs.
check_program_folder() {
    local folder=$1 objdump=$2 qt_plugins=$3 file dll style styles=0
    for file in "${required_files[@]}"; do
        [ -f "$folder/$file" ] || fail "no $file in the package"
    done
    for style in "$qt_plugins"/styles/*.dll; do
        [ -f "$style" ] || continue
        styles=$((styles + 1))
        [ -f "$folder/styles/${style##*/}" ] || fail "no styles/${style##*/} (Qt's native style) in the package"
    done
    [ "$styles" -gt 0 ] || fail "Qt for Windows has no style plugin in $qt_plugins/styles"
    cmp -s "$folder/licenses/Tavrin/LICENSE.txt" "$source_dir/LICENSE" || fail "Tavrin's licence text is not LICENSE"
    grep -q "GNU LESSER GENERAL PUBLIC LICENSE" "$folder/licenses/Qt/LGPL-3.0-only.txt" || fail "no LGPL text for Qt"
    grep -q "GCC RUNTIME LIBRARY EXCEPTION" "$folder/licenses/MinGW-w64/gcc-mingw-w64-copyright.txt" ||
        fail "no GCC runtime library exception"
    grep -qi "winpthreads" "$folder/licenses/MinGW-w64/mingw-w64-copyright.txt" || fail "no licence of winpthreads"
    [ -n "$(find "$folder/licenses/Qt/third-party" -name qt_attribution.json -print -quit)" ] ||
        fail "no third-party notices of Qt"

    local present system32=$prefix/drive_c/windows/system32
    present=$( (ls "$folder"; ls "$system32") | tr '[:upper:]' '[:lower:]' | sort -u)
    while IFS= read -r -d '' file; do
        while read -r dll; do
            [[ ! "${dll,,}" =~ ^(api|ext)-ms- ]] || continue
            grep -qxF "$(tr '[:upper:]' '[:lower:]' <<<"$dll")" <<<"$present" ||
                fail "${file#"$folder"/} needs $dll, which neither the package nor Windows has"
        done < <("$objdump" -p "$file" | sed -n 's/^[[:space:]]*DLL Name: //p')
    done < <(find "$folder" -type f \( -iname '*.exe' -o -iname '*.dll' \) -print0)
}

# check_version DIR VERSION: tavrin.exe in the prefix's folder DIR (as
# Windows names it) says its version.
check_version() {
    local exe=$1 version=$2 answer
    answer=$(in_prefix "$exe" --version) || fail "$exe --version failed"
    [ "$answer" = "tavrin $version" ] || fail "$exe --version said '$answer', not 'tavrin $version'"
}
