#!/bin/sh
# The C++ sources are formatted as .clang-format says. The house style is
# what clang-format 14 makes of .clang-format; other versions lay out the same
# sources differently, so with none of version 14 the sources are not checked,
# and the test says so and is reported as skipped (exit status 77).
#   format_test.sh SOURCE_DIR [CLANG_FORMAT]
set -u
cd "$1" || exit 1
formatter=${2:-clang-format}
# shellcheck source=tools/test-lib.sh
. tools/test-lib.sh
version=$("$formatter" --version 2>/dev/null | sed -n 's/.*clang-format version \([0-9][0-9]*\)\..*/\1/p')
if [ "$version" != 14 ]; then
    echo "NOT CHECKED: the house style is clang-format 14's, and $formatter is" \
        "${version:+version $version}${version:-not there}"
    exit 77
fi
for file in $(find engine commands window app tests fuzz benchmarks -name '*.cpp' -o -name '*.h' | sort); do
    check "$file is formatted" "$formatter" --dry-run --Werror "$file"
done
finish
