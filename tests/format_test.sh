#!/bin/sh
# The C++ sources are formatted as .clang-format says.
#   format_test.sh SOURCE_DIR
set -u
cd "$1" || exit 1
# shellcheck source=tools/test-lib.sh
. tools/test-lib.sh
for file in $(find engine commands window app tests fuzz benchmarks -name '*.cpp' -o -name '*.h' | sort); do
    check "$file is formatted" clang-format --dry-run --Werror "$file"
done
finish
