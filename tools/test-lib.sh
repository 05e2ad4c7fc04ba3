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

# metainfo_valid FILE [appstreamcli validate's options]: the AppStream file
# validates. AppStream 1.0 also warns when a file names no home page; the
# project has none to give unless one is configured, so a file without one
# is valid when that warning is the validator's only finding above an info.
metainfo_valid() {
    metainfo_file=$1
    shift
    metainfo_report=$(appstreamcli validate "$@" "$metainfo_file" 2>&1) && return 0
    if ! grep -q '<url type="homepage">' "$metainfo_file" &&
        printf '%s\n' "$metainfo_report" | grep -q '^W: .*: url-homepage-missing$' &&
        ! printf '%s\n' "$metainfo_report" | grep '^[EW]: ' | grep -qv ': url-homepage-missing$'; then
        return 0
    fi
    printf '%s\n' "$metainfo_report"
    return 1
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

# private_session DIR: the command's own home, settings, caches and runtime
# directory under DIR, so that nothing of the user's desktop reaches it;
# a settings directory the caller chose (a desktop's font setup) is kept.
# And no session bus: libdbus starts one of its own (with dbus-launch, which
# outlives everything) for any program that finds no address, so the
# address given names a socket nobody listens on.
private_session() {
    export HOME="$1/home" XDG_CACHE_HOME="$1/cache" XDG_DATA_HOME="$1/data" XDG_RUNTIME_DIR="$1"
    export XDG_CONFIG_HOME="${XDG_CONFIG_HOME:-$1/config}" GSETTINGS_BACKEND=memory
    export DBUS_SESSION_BUS_ADDRESS="unix:path=$1/no-session-bus"
    mkdir -p "$HOME" "$XDG_CACHE_HOME" "$XDG_DATA_HOME" "$XDG_CONFIG_HOME"
    chmod 700 "$1"
}


# processes_with NAME=VALUE: the ids of the processes started with that
# entry in their environment.
processes_with() {
    grep -l -s -z -x -F "$1" /proc/[0-9]*/environ | sed -n 's,^/proc/\([0-9]*\)/environ$,\1,p'
}

# end_session DIR: ends every process still running in the session of
# private_session DIR (all that the run started, and what those started in
# turn: buses, the services they activated), waits until they are gone, and
# removes DIR.
end_session() {
    for signal in TERM TERM TERM TERM TERM KILL; do
        session_pids=$(processes_with "XDG_RUNTIME_DIR=$1" | grep -v -x -e "$$")
        [ -z "$session_pids" ] && break
        # shellcheck disable=SC2086 # a list of process ids
        kill -s "$signal" $session_pids 2>/dev/null || true
        sleep 0.2
    done
    rm -rf "$1"
}
