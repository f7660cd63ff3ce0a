# shellcheck shell=bash
# Shared by the tests under a headless weston: reporting, waiting, and a
# session of their own with no X display and no session bus (the test
# under sway takes the reporting and waiting alone). A test is
# called as: test.sh PELMORU, and starts with
#   . "${BASH_SOURCE[0]%/*}/weston-lib.sh"; weston_init NAME "$@"
# then starts weston the way it needs, adding its pid to PIDS.
set -u
FAILS=0
PASSES=0

log() { printf '%s\n' "$*"; }
pass() { PASSES=$((PASSES + 1)); log "PASS: $*"; }
fail() { FAILS=$((FAILS + 1)); log "FAIL: $*"; }
skip() { log "SKIP: $WESTON_TEST: $*"; exit 77; }
check() {
    local what=$1
    shift
    if "$@"; then pass "$what"; else fail "$what"; fi
}

# wait_until SECONDS COMMAND...: polls until the command succeeds.
wait_until() {
    local deadline=$((${EPOCHREALTIME//[!0-9]/} + $1 * 1000000))
    shift
    until "$@"; do
        [ "${EPOCHREALTIME//[!0-9]/}" -lt "$deadline" ] || return 1
        sleep 0.1
    done
}

# Ends what the test started, the last first; keeps the files of a run
# that failed.
weston_cleanup() {
    local i
    for ((i = ${#PIDS[@]} - 1; i >= 0; i--)); do
        kill -TERM "${PIDS[i]}" 2>/dev/null && wait "${PIDS[i]}" 2>/dev/null
    done
    if [ "$FAILS" -gt 0 ]; then log "(files of this run kept in $TMP)"; else rm -rf "$TMP"; fi
}

# weston_init NAME PELMORU: PELMORU, and TMP with HOME and a runtime folder
# for the compositor's socket in it; skips where there is no weston.
weston_init() {
    WESTON_TEST=$1
    # shellcheck disable=SC2034 # used by the test that sources this
    PELMORU=$(realpath "${2:?usage: $1.sh PELMORU}")
    command -v weston >/dev/null || skip "needs weston (Debian: weston)"
    TMP=$(mktemp -d "/tmp/pelmoru-$WESTON_TEST.XXXXXX")
    PIDS=()
    trap weston_cleanup EXIT
    trap 'exit 130' INT TERM HUP
    export HOME=$TMP/home XDG_RUNTIME_DIR=$TMP/run
    mkdir -p "$HOME"
    mkdir -m 700 "$XDG_RUNTIME_DIR"
    unset DISPLAY XAUTHORITY SESSION_MANAGER QT_QPA_PLATFORMTHEME WAYLAND_DISPLAY
    export DBUS_SESSION_BUS_ADDRESS=unix:path=$TMP/no-session-bus LANG=C.UTF-8 LC_ALL=C.UTF-8
}
