#!/bin/sh
# The program on an X server of 8 bits a pixel, where Qt cannot draw a
# window: one line on stderr saying so, status 1, and no window left black.
#   colour_depth_test.sh PATH/TO/tavrin   (run under tools/with-x-server --depth 8)
set -u
tavrin=$1
# shellcheck source=tools/test-lib.sh
. "$(dirname "$0")/../tools/test-lib.sh"

errors=$(mktemp)
trap 'rm -f "$errors"' EXIT
# timeout ends a program that does not end by itself, with status 124.
status=0
timeout 30 "$tavrin" 2>"$errors" || status=$?
check "status 1, not $status" test "$status" -eq 1
check "one line on stderr: $(head -c 300 "$errors")" test "$(wc -l <"$errors")" -eq 1
check "the line names the depth" grep -q "8 bits" "$errors"
check "no window" sh -c '! xdotool search --name "^Tavrin$" >/dev/null 2>&1'
finish
