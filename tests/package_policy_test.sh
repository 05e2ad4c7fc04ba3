#!/bin/sh
# Checks the Debian package the way a Debian packager would: lintian
# --pedantic reports no error and no warning; the program is hardened (PIE,
# stack protector, RELRO with immediate binding, fortified sources) and has
# no RPATH or RUNPATH; the package carries a machine-readable copyright file,
# a changelog and a manual page in the forms Debian asks for.
#   package_policy_test.sh SOURCE_DIR BUILD_DIR
set -u
src=$1
build=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# shellcheck source=tools/test-lib.sh
. "$(dirname "$0")/../tools/test-lib.sh"

cpack -G DEB -B "$work" --config "$build/CPackConfig.cmake" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; exit 1; }
deb=$(ls "$work"/tavrin_*.deb)
root=$work/root
dpkg-deb -x "$deb" "$root"
program=$root/usr/games/tavrin

# The version and date of the newest release, read straight off CHANGELOG.md.
heading=$(grep -m1 '^## ' "$src/CHANGELOG.md")
version=$(echo "$heading" | sed -n 's/^## \([0-9.]*\) (.*$/\1/p')
date=$(echo "$heading" | sed -n 's/^.*(\([0-9-]*\))$/\1/p')
if [ -n "$version" ] && [ -n "$date" ]; then pass; else fail "no release heading in CHANGELOG.md: $heading"; fi

# --- lintian ---------------------------------------------------------------
# As root lintian only warns about it; its own E:/W: tags are what count.
lintian --pedantic --display-info --display-experimental --tag-display-limit 0 "$deb" >"$work/lintian.log" 2>&1
if grep -q '^[EW]: ' "$work/lintian.log"; then
    fail "lintian reports errors or warnings"; grep '^[EW]: ' "$work/lintian.log"
else
    pass
fi
# Informational tags do not fail the test; show them so they are seen.
grep '^[IPX]: ' "$work/lintian.log" || true

# --- Section and place ------------------------------------------------------
if [ "$(dpkg-deb -f "$deb" Section)" = games ]; then pass; else fail "Section is $(dpkg-deb -f "$deb" Section), not games"; fi
if [ "$(dpkg-deb -f "$deb" Version)" = "$version" ]; then pass; else fail "package version $(dpkg-deb -f "$deb" Version), CHANGELOG.md has $version"; fi
check "program in /usr/games" test -x "$program"
check "nothing in /usr/bin" test ! -e "$root/usr/bin"
case "$(dpkg-deb -f "$deb" Description)" in
    *"is is"*) fail "the description reads \"is is\"" ;;
    *) pass ;;
esac

# --- hardening --------------------------------------------------------------
# Debian 12's C library start files carry no CET note, so no program built
# on it shows control-flow protection; that check is left out.
hardening=$(hardening-check --nocfprotection "$program" 2>&1)
for line in "Position Independent Executable: yes" "Stack protected: yes" \
            "Read-only relocations: yes" "Immediate binding: yes"; do
    case "$hardening" in *"$line"*) pass ;; *) fail "hardening-check lacks \"$line\":"; echo "$hardening" ;; esac
done
# Fortification only shows in a binary where a call's buffer size is known
# at compile time; where none is, hardening-check finds only plain calls.
# The compile commands tell whether every source of the program was
# compiled fortified, optimised and with the stack protector.
case "$hardening" in
    *"Fortify Source functions: yes"* | *"Fortify Source functions: no, only unprotected functions found!"*) pass ;;
    *) fail "hardening-check on fortification:"; echo "$hardening" ;;
esac
# The compile command of each object of the program's targets (named in
# hardened-targets.txt), one per line.
commands=$build/compile_commands.json
targets=$build/hardened-targets.txt
if [ -f "$commands" ] && [ -f "$targets" ]; then
    # An object of target T is written to CMakeFiles/T.dir/.
    awk -v targets="$(cat "$targets")" '
        BEGIN { n = split(targets, t, "\n") }
        /^ *"command":/ { for (i = 1; i <= n; i++) if (t[i] != "" && index($0, "CMakeFiles/" t[i] ".dir/")) print }
    ' "$commands" >"$work/program-commands"
    objects=$(wc -l <"$work/program-commands")
    if [ "$objects" -gt 3 ]; then pass; else fail "only $objects compile commands for the program's targets ($(tr '\n' ' ' <"$targets"))"; fi
    for flag in "-D_FORTIFY_SOURCE=2( |$)" "-fstack-protector-strong" " -O[1-3s]( |$)" " -fPI[CE]( |$)"; do
        without=$(grep -v -c -E -- "$flag" "$work/program-commands" || true)
        if [ "$without" -eq 0 ]; then pass; else fail "$without of $objects of the program's objects compiled without $flag"; fi
    done
else
    fail "no $commands or $targets"
fi

dynamic=$(readelf -d "$program")
case "$dynamic" in *RPATH* | *RUNPATH*) fail "the program has a search path:"; echo "$dynamic" | grep PATH ;; *) pass ;; esac
case "$dynamic" in *"(FLAGS)"*BIND_NOW*) pass ;; *) fail "no BIND_NOW in the dynamic section" ;; esac
case "$dynamic" in *"(FLAGS_1)"*"Flags: NOW PIE"*) pass ;; *) fail "FLAGS_1 is not NOW PIE" ;; esac
check "GNU_RELRO segment" sh -c "readelf -lW '$program' | grep -q GNU_RELRO"
check "stripped" sh -c "file '$program' | grep -q ', stripped'"

# --- documents --------------------------------------------------------------
doc=$root/usr/share/doc/tavrin
copyright=$doc/copyright
check "copyright file" test -f "$copyright"
check "copyright-format 1.0" sh -c "head -1 '$copyright' | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/'"
check "copyright: every file under the MIT (Expat) licence" sh -c "grep -A2 -x 'Files: \*' '$copyright' | grep -qx 'License: Expat'"
# The licence text in the copyright file is LICENSE's, line for line.
sed -n '/^Permission is hereby granted/,$p' "$src/LICENSE" | sed 's/^$/./; s/^/ /' >"$work/license.expected"
sed -n '/^License: Expat$/,$p' "$copyright" | sed -n '/^ Permission/,$p' >"$work/license.shipped"
check "copyright carries LICENSE's text" diff "$work/license.expected" "$work/license.shipped"

# gzip -9n: FLG byte without FNAME, MTIME zero, XFL 2 (best compression).
gzip_header_ok() {
    # shellcheck disable=SC2046 # one word a byte
    set -- $(od -An -tu1 -N10 "$1")
    [ "$1" -eq 31 ] && [ "$2" -eq 139 ] && [ $(($4 & 8)) -eq 0 ] &&
        [ "$5$6$7$8" = 0000 ] && [ "$9" -eq 2 ]
}
changelog=$doc/changelog.gz
check "changelog.gz" test -f "$changelog"
check "changelog.gz made by gzip -9n" gzip_header_ok "$changelog"
zcat "$changelog" >"$work/changelog"
check "changelog parses" dpkg-parsechangelog -l "$work/changelog"
if [ "$(dpkg-parsechangelog -l "$work/changelog" -S Version)" = "$version" ]; then pass; else
    fail "changelog's version: $(dpkg-parsechangelog -l "$work/changelog" -S Version), not $version"
fi
if [ "$(date -u -d "$(dpkg-parsechangelog -l "$work/changelog" -S Date)" +%F)" = "$date" ]; then pass; else
    fail "changelog's date: $(dpkg-parsechangelog -l "$work/changelog" -S Date), not $date"
fi
releases=$(grep -c '^## ' "$src/CHANGELOG.md")
if [ "$(grep -c '^tavrin (' "$work/changelog")" -eq "$releases" ]; then pass; else fail "changelog has not all $releases releases"; fi

man=$root/usr/share/man/man6/tavrin.6.gz
check "manual page in section 6" test -f "$man"
check "manual page made by gzip -9n" gzip_header_ok "$man"
# man -l renders it; --warnings shows groff's complaints on stderr.
rendered=$(MANWIDTH=80 LC_ALL=C.UTF-8 man --warnings -l "$man" 2>"$work/man.err")
if [ -s "$work/man.err" ]; then fail "man -l warns:"; cat "$work/man.err"; else pass; fi
for section in NAME SYNOPSIS DESCRIPTION KEYBOARD ACCESSIBILITY OPTIONS FILES "EXIT STATUS" ENVIRONMENT; do
    if echo "$rendered" | grep -qx "$section"; then pass; else fail "manual page lacks the section $section"; fi
done
for variable in QT_QPA_PLATFORM QT_SCALE_FACTOR DISPLAY; do
    if echo "$rendered" | grep -q "^ *$variable\$"; then pass; else fail "manual page does not describe $variable"; fi
done
if echo "$rendered" | grep -q "Tavrin $version"; then pass; else fail "manual page is not of version $version"; fi
if echo "$rendered" | grep -q "$date"; then pass; else fail "manual page is not dated $date"; fi

finish
