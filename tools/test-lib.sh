# Shell helpers the tests and tools share. Source it:  . tools/test-lib.sh
# shellcheck shell=sh

passes=0
failures=0

# pass / fail NAME...: count a check, and say what failed.
pass() { passes=$((passes + 1)); }
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# check NAME COMMAND...: passes when the command succeeds; shows its output
# when it does not.
check() {
    check_name=$1
    shift
    if check_output=$("$@" 2>&1); then
        pass
    else
        fail "$check_name"
        printf '%s\n' "$check_output"
    fi
}

# finish: the closing line, and the exit status of the whole script.
finish() {
    echo "$passes passed, $failures failed"
    [ "$failures" -eq 0 ]
}

# window_of PID: waits up to 10 s for the visible "Tavrin" window of a process
# and prints its id.
window_of() {
    for _ in $(seq 100); do
        window_id=$(xdotool search --onlyvisible --pid "$1" --name '^Tavrin$' 2>/dev/null | head -1)
        [ -n "$window_id" ] && { echo "$window_id"; return 0; }
        sleep 0.1
    done
    return 1
}

# wait_until SECONDS COMMAND...: runs the command every 0.1 s until it
# succeeds; fails once the seconds have passed.
wait_until() {
    wait_tries=$(($1 * 10))
    shift
    for _ in $(seq "$wait_tries"); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}
