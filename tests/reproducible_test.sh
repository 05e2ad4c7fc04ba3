#!/bin/sh
# Two package builds of the checked-out commit, each with dpkg-buildpackage in
# a fresh clone at its own path, with its own umask, time zone and locale, and
# started at a different time, must give the same packages bit for bit: the
# program's and its -dbgsym. The second build runs no tests (nocheck), which
# must change nothing in them. Each build leaves its clone's `git status`
# clean. Nobody sets SOURCE_DATE_EPOCH: dpkg-buildpackage
# takes it from debian/changelog, and every member of the packages carries
# the time of the newest release there.
#   reproducible_test.sh SOURCE_DIR
# Builds what is committed, not what is only in the working tree.
set -u
src=$1
if ! git -C "$src" rev-parse --verify -q HEAD >/dev/null 2>&1; then
    echo "not a git checkout: nothing to clone"
    exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# shellcheck source=tools/test-lib.sh
. "$(dirname "$0")/../tools/test-lib.sh"

# package_in CLONE_DIR UMASK TZ LOCALE BUILD_OPTIONS: the packages land
# beside CLONE_DIR.
package_in() {
    git clone -q --no-hardlinks "$src" "$1" || return 1
    (
        cd "$1" && umask "$2" &&
            env -u SOURCE_DATE_EPOCH -u DEB_BUILD_PROFILES -u DEB_BUILD_MAINT_OPTIONS \
                -u CFLAGS -u CXXFLAGS -u CPPFLAGS -u LDFLAGS -u MAKEFLAGS TZ="$3" LC_ALL="$4" DEB_BUILD_OPTIONS="$5" \
                dpkg-buildpackage -b -us -uc
    ) >"$1.log" 2>&1 || { echo "package build in $1 failed:"; tail -40 "$1.log"; return 1; }
    left=$(git -C "$1" status --porcelain --ignored=no)
    if [ -z "$left" ]; then pass; else fail "the package build in $1 leaves git status unclean:"; echo "$left"; fi
}

first=$work/a/tavrin
second=$work/a-much-longer-directory-name/somewhere/else/tavrin-clone
mkdir -p "$(dirname "$first")" "$(dirname "$second")"
package_in "$first" 022 UTC C "" || exit 1
sleep 1
package_in "$second" 002 Pacific/Kiritimati C.UTF-8 nocheck || exit 1
# The first ran the tests, the second none.
check "the first build ran tests" grep -q '^100% tests passed, 0 tests failed out of [1-9]' "$first.log"
check "the nocheck build ran none" sh -c "! grep -q -e 'tests passed' -e 'tests failed' '$second.log'"

for package in tavrin tavrin-dbgsym; do
    deb_a=$(ls "$(dirname "$first")/${package}_"*.deb)
    deb_b=$(ls "$(dirname "$second")/${package}_"*.deb)
    sha256sum "$deb_a" "$deb_b"
    if cmp -s "$deb_a" "$deb_b"; then
        pass
    else
        fail "the two $package packages differ"
        for deb in "$deb_a" "$deb_b"; do
            mkdir -p "$deb.x" && dpkg-deb --fsys-tarfile "$deb" | TZ=UTC tar -tv --full-time >"$deb.x/list"
            dpkg-deb -R "$deb" "$deb.x/root"
        done
        diff "$deb_a.x/list" "$deb_b.x/list"
        diff -r "$deb_a.x/root" "$deb_b.x/root"
    fi
done

# Every member of the package, and of its outer archive, carries the time of
# the newest release, and the outer members have mode 644 whatever the umask.
deb=$(ls "$(dirname "$first")"/tavrin_*.deb)
seconds=$(dpkg-parsechangelog -l "$src/debian/changelog" -S Timestamp)
release_time=$(TZ=UTC date -d "@$seconds" '+%Y-%m-%d %H:%M:%S')
other_times=$(dpkg-deb --fsys-tarfile "$deb" | TZ=UTC tar -tv --full-time | grep -v " $release_time " || true)
if [ -z "$other_times" ]; then pass; else fail "members not at the release's time $release_time: $other_times"; fi
ar_time=$(TZ=UTC date -d "@$seconds" '+%b %e %H:%M %Y' | tr -s ' ')
members=$(TZ=UTC ar tv "$deb" | tr -s ' ' | awk '{ $3 = "X"; print }')
expected=$(printf 'rw-r--r-- 0/0 X %s %s\n' "$ar_time" debian-binary "$ar_time" control.tar.xz "$ar_time" data.tar.xz)
if [ "$members" = "$expected" ]; then pass; else fail "archive members of $deb:"; echo "$members"; fi

finish
