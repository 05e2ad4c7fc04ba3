#!/bin/sh
# Builds the Debian package as the README says, with dpkg-buildpackage, from a
# copy of the files git tracks as they stand (uncommitted changes included;
# build folders and other untracked files never reach it), and
# leaves in OUT_DIR the .deb files, the .changes, the source package and the
# build log for the package tests. A variable of the caller's that changes what a package build
# makes (build options, flags, a time) does not reach it.
#   package_build.sh SOURCE_DIR OUT_DIR
set -u
src=$1
out=$2
rm -rf "$out"
mkdir -p "$out/source"
if git -C "$src" rev-parse --verify -q HEAD >/dev/null 2>&1; then
    # What git tracks; a tracked file deleted here is left out.
    (cd "$src" && git ls-files -z --cached) |
        (cd "$src" && tar --null --ignore-failed-read -T - -cf -) | tar -C "$out/source" -xf - || exit 1
else
    # Without git, what a build folder holds is left out by its cache file.
    (cd "$src" && find . -name CMakeCache.txt -printf '%h\n' >"$out/build-folders")
    tar -C "$src" --exclude-from="$out/build-folders" --exclude='./obj-*' --exclude=./debian/tavrin \
        --exclude=./debian/.debhelper -cf - . | tar -C "$out/source" -xf - || exit 1
fi
cd "$out/source" || exit 1
# The source package too, for lintian: made before the build leaves its files.
dpkg-source -b . >"$out/source.log" 2>&1 || { cat "$out/source.log"; exit 1; }
# The log opens as a build daemon's does, with the build's parallelism:
# blhc looks that many lines ahead of each of make's "Building" lines for the
# compiler command that belongs to it, which parallel jobs push further down.
jobs=$(nproc)
echo "DEB_BUILD_OPTIONS=parallel=$jobs" >"$out/build.log"
if env -u DEB_BUILD_OPTIONS -u DEB_BUILD_PROFILES -u DEB_BUILD_MAINT_OPTIONS -u SOURCE_DATE_EPOCH \
    -u CFLAGS -u CXXFLAGS -u CPPFLAGS -u LDFLAGS -u MAKEFLAGS \
    dpkg-buildpackage -b -us -uc -J"$jobs" >>"$out/build.log" 2>&1; then
    ls "$out"/*.deb
else
    tail -40 "$out/build.log"
    echo "FAIL: dpkg-buildpackage -b -us -uc (the whole log: $out/build.log)"
    exit 1
fi
