#!/bin/sh
# The package builds whatever valid Debian version its changelog gives: here
# an epoch, a release candidate's tilde, an NMU's plus, a Debian revision and
# a binNMU's +b1 at once, in an entry of a team upload whose notes are
# grouped under the names of those who made them. The package takes that
# version; the program still tells the project's. Builds what is committed,
# in a fresh clone, without running the tests again (nocheck).
#   package_versions_test.sh SOURCE_DIR PROJECT_VERSION
set -u
src=$1
project_version=$2
if ! git -C "$src" rev-parse --verify -q HEAD >/dev/null 2>&1; then
    echo "not a git checkout: nothing to clone"
    exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# shellcheck source=tools/test-lib.sh
. "$(dirname "$0")/../tools/test-lib.sh"

version="1:$project_version~rc1+nmu1-1+b1"
clone=$work/tavrin
git clone -q --no-hardlinks "$src" "$clone" || exit 1
{
    printf 'tavrin (%s) unstable; urgency=medium\n\n' "$version"
    printf '  * Team upload.\n\n  [ Ann Example ]\n  * Rebuilt for a new version.\n\n'
    printf '  [ Bo Example ]\n  * Another note.\n\n'
    printf ' -- Ann Example <ann@example.org>  Sat, 19 Dec 2026 00:00:00 +0000\n\n'
    cat "$clone/debian/changelog"
} >"$work/changelog" && mv "$work/changelog" "$clone/debian/changelog"
if (cd "$clone" && env -u SOURCE_DATE_EPOCH -u DEB_BUILD_PROFILES -u DEB_BUILD_MAINT_OPTIONS -u CFLAGS -u CXXFLAGS \
    -u CPPFLAGS -u LDFLAGS -u MAKEFLAGS DEB_BUILD_OPTIONS=nocheck dpkg-buildpackage -b -us -uc) >"$work/build.log" 2>&1; then
    pass
else
    fail "the package build of $version"
    tail -40 "$work/build.log"
    finish
    exit
fi
deb=$(ls "$work"/tavrin_*.deb)
check "the package's version is $version" test "$(dpkg-deb -f "$deb" Version)" = "$version"
dpkg-deb -x "$deb" "$work/root"
check "the program tells the project's version" test "$("$work/root/usr/games/tavrin" --version)" = "tavrin $project_version"
finish
