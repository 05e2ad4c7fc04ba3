#!/bin/sh
# Checks the package's relationships, read off what debhelper made of
# debian/control: the shared libraries the program links, the face the boxes
# are drawn in, Qt's SVG icon engine in whichever package holds it on each
# release, the Wayland platform only suggested; the version, whose upstream
# part is the project's; the build's own test run. Then opens the window from
# the packaged program. Runs on an X server (tools/with-x-server).
#   package_test.sh PACKAGE_DIR PROJECT_VERSION   (made by package_build.sh)
set -u
dir=$1
project_version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# shellcheck source=tools/test-lib.sh
. "$(dirname "$0")/../tools/test-lib.sh"

deb=$(ls "$dir"/tavrin_*.deb) || exit 1
check "package name" test "$(dpkg-deb -f "$deb" Package)" = tavrin

depends=$(dpkg-deb -f "$deb" Depends)
for package in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libxcb1 fonts-yanone-kaffeesatz; do
    # libqt6core6 is libqt6core6t64 from Debian 13 on.
    case ", $depends," in *", $package "* | *", $package,"* | *", ${package}t64 "*) pass ;; *) fail "Depends lacks $package: $depends" ;; esac
done

# The SVG icon engine: whether the part of Depends that names it holds, by
# dpkg's own reckoning, where the given packages (NAME=VERSION) are installed.
icon_engine_holds() {
    perl -MDpkg::Deps -e '
        my $depends = deps_parse(shift);
        my $facts = Dpkg::Deps::KnownFacts->new();
        for (@ARGV) { my ($name, $version) = split /=/; $facts->add_installed_package($name, $version, "amd64", "same"); }
        for my $clause ($depends->get_deps()) {
            exit($clause->get_evaluation($facts) ? 0 : 1) if "$clause" =~ /svg/;
        }
        exit 2;' "$depends" "$@"
}
# (holds? | installed) The engine is in libqt6svg6 on Debian 12 (6.4.2), in
# qt6-svg-plugins on Debian 13 (6.8.2), whose libqt6svg6 lacks it.
while IFS='|' read -r holds installed; do
    # shellcheck disable=SC2086 # one word a package
    icon_engine_holds $installed
    case "$holds:$?" in yes:0 | no:1) pass ;; *) fail "icon engine dependency with \"$installed\": not $holds: $depends" ;; esac
done <<'CASES'
yes|libqt6svg6=6.4.2-2
no|libqt6svg6=6.8.2-3
yes|libqt6svg6=6.8.2-3 qt6-svg-plugins=6.8.2-3
no|
CASES
# And here: the package holding the engine, at its installed version.
engine=$(dpkg-query -S "/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/qt6/plugins/iconengines/libqsvgicon.so" | cut -d: -f1)
check "the icon engine's package here ($engine) meets Depends" icon_engine_holds "$engine=$(dpkg-query -W -f='${Version}' "$engine")"

# The Wayland platform is for a desktop without XWayland only: apt's
# defaults install what is recommended, and it brings Qt Quick and more.
check "qt6-wayland suggested" test "$(dpkg-deb -f "$deb" Suggests)" = qt6-wayland
check "nothing recommended" test -z "$(dpkg-deb -f "$deb" Recommends)"
case "$depends" in *qt6-wayland*) fail "Depends names qt6-wayland: $depends" ;; *) pass ;; esac

# The Debian version's upstream part, as dpkg reads it, is the project's
# version, or extends it after a + (an NMU, a stable update) or a ~ (a
# release candidate, a backport).
version=$(dpkg-deb -f "$deb" Version)
upstream=$(perl -MDpkg::Version -e 'print Dpkg::Version->new($ARGV[0])->version()' "$version")
case "$upstream" in
"$project_version" | "$project_version"+* | "$project_version"~*) pass ;;
*) fail "the package's upstream version $upstream ($version) is not the project's $project_version" ;;
esac

# The build ran the unit and the differential tests, each selecting some.
ran=$(grep -c '^100% tests passed, 0 tests failed out of [1-9]' "$dir/build.log")
check "the package build ran its two test runs ($ran)" test "$ran" -eq 2
for label in unit differential; do
    check "the package build ran the $label tests" grep -q "^$label *= .*([1-9][0-9]* tests\?)" "$dir/build.log"
done

dpkg-deb -x "$deb" "$work/root"
check "the program tells the project's version" test "$("$work/root/usr/games/tavrin" --version)" = "tavrin $project_version"
"$work/root/usr/games/tavrin" &
app=$!
if win=$(window_of $app); then
    pass
    wmctrl -i -c "$win"
    if wait $app; then pass; else fail "the packaged program did not end with status 0"; fi
else
    fail "the packaged program opened no window"
    kill $app
fi

finish
