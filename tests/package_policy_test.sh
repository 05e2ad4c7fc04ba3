#!/bin/sh
# Checks the Debian package the way a Debian packager would: lintian
# --pedantic reports nothing on the source package nor on the upload (both
# packages and the build information); the program is hardened (hardening-check
# on the binary, blhc on every compile and link line of the build log). Then
# what those tools leave to the package itself: the source package holds
# only files git tracks; the program's place; its debugging symbols in
# the -dbgsym package; the licence's text in the copyright file; and a manual
# page of this release that describes what it should.
#   package_policy_test.sh SOURCE_DIR PACKAGE_DIR   (made by package_build.sh)
set -u
src=$1
dir=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# shellcheck source=tools/test-lib.sh
. "$(dirname "$0")/../tools/test-lib.sh"

deb=$(ls "$dir"/tavrin_*.deb) || exit 1
dbgsym=$(ls "$dir"/tavrin-dbgsym_*.deb) || exit 1
changes=$(ls "$dir"/tavrin_*.changes) || exit 1
dsc=$(ls "$dir"/tavrin_*.dsc) || exit 1
root=$work/root
dpkg-deb -x "$deb" "$root"
program=$root/usr/games/tavrin

# The version and date of the release built, read off the release record.
version=$(sed -n 's/^Version: //p' "$src/NEWS.yaml" | head -1)
date=$(sed -n 's/^Date: //p' "$src/NEWS.yaml" | head -1)

# --- lintian ---------------------------------------------------------------
# As root lintian says it should not be; no tag of any level may show.
lintian --pedantic --display-info --display-experimental --tag-display-limit 0 "$dsc" "$changes" >"$work/lintian.log" 2>&1
tags=$(grep -v '^running with root privileges' "$work/lintian.log")
# The package states the policy of the oldest release it is built for,
# Debian 12's 4.6.2, the newest its lintian knows; a later
# release's lintian notes that a newer policy exists.
tags=$(printf '%s\n' "$tags" | grep -v '^I: tavrin source: out-of-date-standards-version 4\.6\.2 ')
# lintian's AppStream check fails on any warning of the validator's; the one
# it may give here is AppStream 1.0's for a file without a home page.
metainfo=$root/usr/share/metainfo/org.tavrin.Tavrin.metainfo.xml
if ! appstreamcli validate --no-net "$metainfo" >/dev/null 2>&1 && metainfo_valid "$metainfo" --no-net >/dev/null; then
    tags=$(printf '%s\n' "$tags" | grep -v '^W: tavrin: appstream-metadata-validation-failed ')
fi
if [ -z "$tags" ]; then pass; else fail "lintian --pedantic:"; echo "$tags"; fi

# --- the source package -----------------------------------------------------
# Nothing but files git tracks, whatever else lies in the work tree (build
# folders of any name); dpkg-source leaves out a few of those (.gitignore).
if git -C "$src" rev-parse --verify -q HEAD >/dev/null 2>&1; then
    tarball=$(ls "$dir"/tavrin_*.tar.*)
    tar -tf "$tarball" | sed -n 's,^[^/]*/,,p' | grep -v '/$' | grep -v '^$' | sort >"$work/source.files"
    (cd "$src" && git ls-files --cached | while read -r f; do [ -e "$f" ] && echo "$f"; done) | sort >"$work/git.files"
    untracked=$(comm -13 "$work/git.files" "$work/source.files")
    if [ -z "$untracked" ]; then pass; else fail "the source package holds files git does not track:"; echo "$untracked"; fi
    check "the source package holds the sources" grep -qx CMakeLists.txt "$work/source.files"
fi

# --- Section and place ------------------------------------------------------
check "Section games" test "$(dpkg-deb -f "$deb" Section)" = games
check "program in /usr/games" test -x "$program"
check "nothing in /usr/bin" test ! -e "$root/usr/bin"

# --- hardening --------------------------------------------------------------
# The linker marks a program as protected against control-flow attacks only
# when every object it links is: on Debian 12 the C library's start files are
# not, and on 13 the program shows no such mark either. Branch protection is
# arm64's, which hardening-check from Debian 13 on also asks of amd64 programs.
# Fortification shows in a binary only where a call's buffer size is known at
# compile time; blhc below confirms that every source was compiled with it.
ignored="--nocfprotection --nofortify"
if hardening-check --help 2>&1 | grep -q -- --nobranchprotection; then ignored="$ignored --nobranchprotection"; fi
# shellcheck disable=SC2086 # one word an option
check "hardening-check" hardening-check $ignored "$program"
check "blhc: every compile and link line hardened" blhc --bindnow "$dir/build.log"
# The -dbgsym package holds the debugging symbols under the program's build ID.
build_id=$(readelf -n "$program" | sed -n 's/^ *Build ID: *//p')
dpkg-deb -x "$dbgsym" "$work/dbgsym"
debug=$work/dbgsym/usr/lib/debug/.build-id/$(echo "$build_id" | cut -c1-2)/$(echo "$build_id" | cut -c3-).debug
check "debugging symbols of build ID ${build_id:-none}" sh -c "file -L '$debug' | grep -q 'with debug_info'"

# --- documents --------------------------------------------------------------
copyright=$root/usr/share/doc/tavrin/copyright
check "copyright: every file under the MIT (Expat) licence" sh -c "grep -A2 -x 'Files: \*' '$copyright' | grep -qx 'License: Expat'"
# The licence text in the copyright file is LICENSE's, line for line.
sed -n '/^Permission is hereby granted/,$p' "$src/LICENSE" | sed 's/^$/./; s/^/ /' >"$work/license.expected"
sed -n '/^License: Expat$/,$p' "$copyright" | sed -n '/^ Permission/,$p' >"$work/license.shipped"
check "copyright carries LICENSE's text" diff "$work/license.expected" "$work/license.shipped"

man=$root/usr/share/man/man6/tavrin.6.gz
check "manual page in section 6" test -f "$man"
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
