#!/bin/sh
# Two package builds of the checked-out commit, each in a fresh clone at its
# own path, with its own umask, time zone and locale, and started at a
# different time, must give the same .deb bit for bit. Nobody sets
# SOURCE_DATE_EPOCH: the package workflow takes it from the commit, and
# every file in the package carries the commit's time.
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

# package_in CLONE_DIR UMASK TZ LOCALE
package_in() {
    git clone -q --no-hardlinks "$src" "$1" || return 1
    (
        cd "$1" && umask "$2" &&
            env -u SOURCE_DATE_EPOCH TZ="$3" LC_ALL="$4" cmake --workflow --preset package
    ) >"$1.log" 2>&1 || { echo "package build in $1 failed:"; tail -40 "$1.log"; return 1; }
}

first=$work/a/tavrin
second=$work/a-much-longer-directory-name/somewhere/else/tavrin-clone
mkdir -p "$(dirname "$first")" "$(dirname "$second")"
package_in "$first" 022 UTC C || exit 1
sleep 1
package_in "$second" 002 Pacific/Kiritimati C.UTF-8 || exit 1

deb_a=$(ls "$first"/build/release/tavrin_*.deb)
deb_b=$(ls "$second"/build/release/tavrin_*.deb)
sha256sum "$deb_a" "$deb_b"
if cmp -s "$deb_a" "$deb_b"; then
    pass
else
    fail "the two packages differ"
    for part in control.tar data.tar; do
        for deb in "$deb_a" "$deb_b"; do
            mkdir -p "$deb.x" && dpkg-deb --ctrl-tarfile "$deb" >"$deb.x/control.tar" && dpkg-deb --fsys-tarfile "$deb" >"$deb.x/data.tar"
            TZ=UTC tar -tvf "$deb.x/$part" --full-time >"$deb.x/$part.list"
        done
        diff "$deb_a.x/$part.list" "$deb_b.x/$part.list"
    done
    mkdir -p "$work/x_a" "$work/x_b"
    dpkg-deb -x "$deb_a" "$work/x_a" && dpkg-deb -x "$deb_b" "$work/x_b"
    diff -r "$work/x_a" "$work/x_b"
fi

# Every member of the package carries the commit's time.
commit_time=$(TZ=UTC git -C "$src" log -1 --format=%cd --date=format-local:'%Y-%m-%d %H:%M:%S')
other_times=$(dpkg-deb --fsys-tarfile "$deb_a" | TZ=UTC tar -tv --full-time | grep -v " $commit_time " || true)
if [ -z "$other_times" ]; then pass; else fail "members not at the commit's time $commit_time: $other_times"; fi

# So do the members of the outer archive, with mode 644 whatever the umask.
ar_time=$(TZ=UTC git -C "$src" log -1 --format=%cd --date=format-local:'%b %e %H:%M %Y' | tr -s ' ')
for deb in "$deb_a" "$deb_b"; do
    members=$(TZ=UTC ar tv "$deb" | tr -s ' ')
    expected=$(printf 'rw-r--r-- 0/0 %s %s %s\n' X "$ar_time" debian-binary X "$ar_time" control.tar.gz X "$ar_time" data.tar.gz)
    actual=$(echo "$members" | awk '{ $3 = "X"; print }')
    if [ "$actual" = "$expected" ]; then pass; else fail "archive members of $deb:"; echo "$members"; fi
done

finish
