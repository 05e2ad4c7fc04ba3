#!/bin/sh
# The package's autopkgtest (debian/tests), run by autopkgtest itself on this
# system (the null runner): it installs the package and what the tests
# depend on, and runs the tests against the installed program. The package
# is purged again afterwards unless it was installed before. Installing
# wants root: as another user the test is skipped.
#   autopkgtest_test.sh PACKAGE_DIR   (made by package_build.sh)
set -u
dir=$1
if [ "$(id -u)" -ne 0 ]; then
    echo "NOT RUN: autopkgtest's null runner installs the package, which needs root"
    exit 77
fi
work=$(mktemp -d)
# shellcheck source=tools/test-lib.sh
. "$(dirname "$0")/../tools/test-lib.sh"

# Where another program holds dpkg's lock, apt waits for it.
printf 'DPkg::Lock::Timeout "600";\n' >"$work/apt.conf"
export APT_CONFIG="$work/apt.conf"
installed_before=$(dpkg-query -W -f='${db:Status-Status}' tavrin 2>/dev/null)
restore() {
    [ "$installed_before" = installed ] || apt-get purge -y -q tavrin >/dev/null 2>&1
    rm -rf "$work"
}
trap restore EXIT

dsc=$(ls "$dir"/tavrin_*.dsc) || exit 1
deb=$(ls "$dir"/tavrin_*.deb) || exit 1
autopkgtest --output-dir "$work/out" "$dsc" "$deb" -- null >"$work/log" 2>&1
status=$?
summary=$work/out/summary
cat "$summary" 2>/dev/null
check "autopkgtest passed (status $status)" test "$status" -eq 0
# Both tests ran and passed: none skipped, none missing.
for test in command1 no-display; do
    if grep -q "^$test *PASS" "$summary" 2>/dev/null; then pass; else fail "$test did not pass"; fi
done
[ "$failures" -eq 0 ] || tail -60 "$work/log"
finish
