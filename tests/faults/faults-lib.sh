# Shared by the fault drivers. Builds on the end-to-end library (reporting,
# waiting, finding and clicking pelmoru's window) and adds what faults need:
# an X server of its own, the compiled recorder for
# every start, drops made with xdndsend, reading pelmoru's error box, and
# starting pelmoru under a wrapper (strace, setpriv) or on no display at all.
#
# A driver is called as: driver.sh PELMORU RECORDER XDNDSEND
# and starts with:       . "${BASH_SOURCE[0]%/*}/faults-lib.sh"; faults_init NAME "$@"

FAULTS_DIR=$(cd "${BASH_SOURCE[0]%/*}" && pwd -P)
. "$FAULTS_DIR/../e2e/e2e-lib.sh"

TRACER_PID=
BOX_TEXT=

faults_init() {
    E2E_NAME=$1
    PELMORU=${2:-}
    RECORDER=${3:-}
    XDNDSEND=${4:-}
    shift 4 2>/dev/null || shift $#

    if [ "$(id -u)" -ne 0 ]; then
        e2e_skip "needs root (mounts, another user through setpriv)"
    fi
    local tool missing=()
    for tool in Xvfb "${E2E_WM:-openbox}" xdotool xclip xprop xdpyinfo xwininfo strace setpriv unshare mount "$@"; do
        command -v "$tool" >/dev/null || missing+=("$tool")
    done
    [ ${#missing[@]} -eq 0 ] ||
        e2e_skip "needs ${missing[*]} (Debian: xvfb openbox xdotool xclip x11-utils strace util-linux)"
    if [ ! -x "$PELMORU" ] || [ ! -x "$RECORDER" ] || [ ! -x "$XDNDSEND" ]; then
        e2e_log "usage: $0 PELMORU RECORDER XDNDSEND (built executables)"
        exit 2
    fi
    PELMORU=$(readlink -f "$PELMORU")
    RECORDER=$(readlink -f "$RECORDER")
    XDNDSEND=$(readlink -f "$XDNDSEND")

    E2E_TMP=$(mktemp -d "/tmp/pelmoru-faults-$E2E_NAME.XXXXXX")
    E2E_TMP=$(cd "$E2E_TMP" && pwd -P)
    chmod 755 "$E2E_TMP"
    trap faults_cleanup EXIT
    trap 'exit 130' INT TERM HUP

    e2e_private_session
    unset DISPLAY

    # Every program pelmoru may start is the compiled recorder: a trace of
    # pelmoru's execve calls then holds no shell when all is well.
    export FAULTS_RECORDS=$E2E_TMP/records RECORDER_RECORDS=$E2E_TMP/records
    mkdir "$FAULTS_RECORDS"
    FAULTS_FAKES=$E2E_TMP/fakes
    link_stand_ins "$FAULTS_FAKES" "$RECORDER" xdg-open xclipboard x-terminal-emulator xterm
    # The end-to-end library's record helpers look here.
    E2E_RECORDS=$FAULTS_RECORDS
}

faults_cleanup() {
    local status=$?
    [ -n "${TRACER_PID:-}" ] && E2E_PIDS+=("$TRACER_PID")
    [ -n "${XDND_PID:-}" ] && E2E_PIDS+=("$XDND_PID")
    [ -n "${FAULTS_CLEANUP_HOOK:-}" ] && "$FAULTS_CLEANUP_HOOK"
    e2e_cleanup
    return $status
}

# Runs the rest of the driver in a mount namespace of its own, so that the
# file systems it mounts vanish with it, whatever way it ends.
faults_private_mounts() {
    [ -n "${FAULTS_IN_NAMESPACE:-}" ] && return 0
    if [ "$(id -u)" -ne 0 ] || ! unshare --mount --propagation private true 2>/dev/null; then
        e2e_log "SKIP: ${0##*/}: needs root and a mount namespace of its own (unshare --mount)"
        exit 77
    fi
    FAULTS_IN_NAMESPACE=1 exec unshare --mount --propagation private bash "$0" "$@"
}

# --- the X server ------------------------------------------------------------

# Starts Xvfb on a display number it picks itself, then the window manager
# (E2E_WM: openbox unless set).
faults_start_x() {
    local wm=${E2E_WM:-openbox}
    if ! XSESSION_LOGS=$E2E_TMP start_x_with_wm "$wm" 2>&1; then
        e2e_log "FAIL: no X server with $wm could start"
        exit 1
    fi
    e2e_log "($E2E_NAME: X server $DISPLAY with $wm; files in $E2E_TMP)"
}

# faults_drop_folders: the folders a drop test starts from. work is
# pelmoru's working folder, its pelmoru.dat associating .txt with the
# recorder (rec); files is where the dropped files go, empty.
faults_drop_folders() {
    work=$E2E_TMP/work
    files=$E2E_TMP/files
    rec=$RECORDER
    mkdir -p "$work" "$files"
    printf '%s\r\n' nomal 200 300 TXT "$rec" txt "$rec" "DATA END" >"$work/pelmoru.dat"
}

# --- pelmoru -----------------------------------------------------------------

# faults_launch DIR [WRAPPER...]: starts pelmoru in DIR, under the wrapper if
# one is given, without waiting for anything. PELMORU_PID is pelmoru itself;
# TRACER_PID is strace's when the wrapper is strace.
faults_launch() {
    local dir=$1
    shift
    : >"$E2E_TMP/pelmoru.log"
    (
        cd "$dir" || exit 1
        # The leak checker of a sanitized build refuses to run under ptrace.
        [ "${1:-}" = strace ] && export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0
        exec "$@" "$PELMORU"
    ) >>"$E2E_TMP/pelmoru.log" 2>&1 &
    PELMORU_PID=$!
    E2E_PIDS+=("$PELMORU_PID")
    TRACER_PID=
    WIN=
    if [ "${1:-}" = strace ]; then
        TRACER_PID=$PELMORU_PID
        wait_until 20 faults_traced_child
        PELMORU_PID=$FAULTS_CHILD
        E2E_PIDS+=("$PELMORU_PID")
    fi
}

faults_traced_child() {
    FAULTS_CHILD=$(awk '{print $1}' "/proc/$TRACER_PID/task/$TRACER_PID/children" 2>/dev/null)
    [ -n "$FAULTS_CHILD" ] && [ "$(readlink "/proc/$FAULTS_CHILD/exe" 2>/dev/null)" = "$(readlink -f "$PELMORU")" ]
}

# faults_start DIR [WRAPPER...]: starts pelmoru and waits for its window. An
# error box shown while it starts is read into STARTUP_BOX and closed.
faults_start() {
    faults_launch "$@"
    STARTUP_BOX=
    if ! wait_until 30 faults_window_or_box; then
        fail "pelmoru's window appears (started in $1)"
        e2e_report_missing_window
        e2e_finish
    fi
    if [ -n "$FAULTS_BOX" ]; then
        read_error_box
        STARTUP_BOX=$BOX_TEXT
        if ! wait_until 20 find_window; then
            fail "pelmoru's window appears after its start-up error box"
            e2e_finish
        fi
    fi
    wait_until 5 e2e_framed
    window_geometry
}

faults_window_or_box() {
    find_box && return 0
    find_window
}

pelmoru_alive() { kill -0 "$PELMORU_PID" 2>/dev/null && [ "$(faults_proc_state "$PELMORU_PID")" != Z ]; }

faults_proc_state() {
    sed -n 's/^State:[[:space:]]*\([A-Z]\).*/\1/p' "/proc/$1/status" 2>/dev/null
}

# faults_wait_end SECONDS: waits for pelmoru to end. PELMORU_STATUS is its
# exit status ("running" when it did not end) and PELMORU_END_MS the time
# since FAULTS_T0_US.
faults_wait_end() {
    # The shell's own note of a job ended by a signal ("Killed") comes with
    # some later command: keep it out of the log, the status tells it.
    faults_wait_end_quietly "$@" 2>/dev/null
}

faults_wait_end_quietly() {
    local deadline=$((${EPOCHREALTIME/./} + $1 * 1000000))
    PELMORU_STATUS=running
    # Decide once: a process in the middle of its exit can look alive to one
    # look at /proc and dead to the next.
    while pelmoru_alive; do
        [ "${EPOCHREALTIME/./}" -lt "$deadline" ] || return 1
        sleep 0.01
    done
    PELMORU_END_MS=$(((${EPOCHREALTIME/./} - ${FAULTS_T0_US:-0}) / 1000))
    if [ -n "$TRACER_PID" ]; then
        # strace ends with its child's status.
        wait "$TRACER_PID"
        PELMORU_STATUS=$?
        TRACER_PID=
    else
        wait "$PELMORU_PID"
        PELMORU_STATUS=$?
    fi
    :
}

# faults_check_ends SECONDS WHAT: pelmoru, just asked to close, ends within
# SECONDS with status 0. When it does not, the text of the error box that
# holds it open goes to the log.
faults_check_ends() {
    local seconds=$1 what=$2
    if faults_wait_end "$seconds"; then
        check "$what with status 0" test "$PELMORU_STATUS" = 0
    else
        fail "$what"
        find_box && read_error_box && e2e_log "      an error box says: '$BOX_TEXT'"
    fi
}

# faults_signal SIGNAL: sends the signal to pelmoru and notes the time,
# without starting a process.
faults_signal() {
    FAULTS_T0_US=${EPOCHREALTIME/./}
    kill -s "$1" "$PELMORU_PID"
}

# faults_kill_x: kills the X server, the way a crash would, and notes the
# time.
faults_kill_x() {
    FAULTS_T0_US=${EPOCHREALTIME/./}
    { kill -KILL "$XVFB_PID"; wait "$XVFB_PID"; :; } 2>/dev/null
    # What a killed server leaves behind: its lock file and its socket.
    local n=${DISPLAY#:}
    if [ "$(tr -d ' \n' 2>/dev/null <"/tmp/.X$n-lock")" = "$XVFB_PID" ]; then
        rm -f "/tmp/.X$n-lock" "/tmp/.X11-unix/X$n"
    fi
}

# faults_for_user USER GROUP: sets up what USER needs to run pelmoru under
# the test's folder: a copy of the program (PELMORU then names it), a home
# of USER's own (user_home) with a private runtime folder, and the leak
# suppressions of a sanitized build where USER can read them.
faults_for_user() {
    local user=$1 group=$2
    bin=$E2E_TMP/bin
    mkdir -m 755 "$bin"
    cp "$PELMORU" "$bin/pelmoru"
    chmod 755 "$bin/pelmoru"
    PELMORU=$bin/pelmoru
    if [[ "${LSAN_OPTIONS:-}" =~ suppressions=([^:]+) ]]; then
        cp "${BASH_REMATCH[1]}" "$bin/lsan.supp"
        chmod 644 "$bin/lsan.supp"
        LSAN_OPTIONS=${LSAN_OPTIONS/suppressions=${BASH_REMATCH[1]}/suppressions=$bin/lsan.supp}
    fi
    user_home=$E2E_TMP/user-home
    mkdir -p "$user_home/run"
    chmod 700 "$user_home/run"
    chown -R "$user:$group" "$user_home"
}

# --- the error box -----------------------------------------------------------

# A visible window titled "pelmoru" that is not the main window: the box of
# the program's error report. Its id goes to FAULTS_BOX.
find_box() {
    local id
    FAULTS_BOX=
    for id in $(xdotool search --onlyvisible --name '^pelmoru$' 2>/dev/null); do
        [ "$id" = "$WIN" ] && continue
        if xwininfo -id "$id" 2>/dev/null | grep -q 'Width: 108$' &&
            xwininfo -id "$id" 2>/dev/null | grep -q 'Height: 86$'; then
            continue
        fi
        FAULTS_BOX=$id
        return 0
    done
    return 1
}

no_box() { ! find_box; }

# read_error_box: waits for the error box, reads its text and closes it with
# Return. The box's label takes mouse selections: a triple click selects its
# whole paragraph, which X11 then offers as the PRIMARY selection.
read_error_box() {
    BOX_TEXT=
    wait_until 10 find_box || return 1
    local box=$FAULTS_BOX y
    timeout 5 xdotool windowactivate --sync "$box" 2>/dev/null
    for y in 16 12 20 26; do
        printf 'no text' | xclip -selection primary -i 2>/dev/null
        xdotool mousemove --window "$box" 70 "$y" click --repeat 3 --delay 60 1
        sleep 0.2
        BOX_TEXT=$(timeout 5 xclip -selection primary -o 2>/dev/null)
        [ -n "$BOX_TEXT" ] && [ "$BOX_TEXT" != 'no text' ] && break
        BOX_TEXT=
    done
    xdotool mousemove 0 0
    timeout 5 xdotool windowactivate --sync "$box" 2>/dev/null
    xdotool key --clearmodifiers Return
    wait_until 10 no_box
    local closed=$?
    # A drop that raised the box is answered now.
    xdnd_collect
    return $closed
}

# check_box DESCRIPTION EXPECTED: the error box shows exactly EXPECTED; it is
# closed afterwards.
check_box() {
    if ! read_error_box && [ -z "$BOX_TEXT" ]; then
        fail "$1 (no error box appeared)"
        return
    fi
    if [ "$BOX_TEXT" = "$2" ]; then
        pass "$1"
    else
        fail "$1"
        e2e_log "      expected: '$2'"
        e2e_log "      shown:    '$BOX_TEXT'"
    fi
}

# check_no_box DESCRIPTION [SECONDS]: no error box shows up.
check_no_box() {
    sleep "${2:-0.5}"
    if find_box; then
        read_error_box
        fail "$1"
        e2e_log "      an error box says: '$BOX_TEXT'"
    else
        pass "$1"
    fi
}

# --- drops -------------------------------------------------------------------

# xdnd_drop [XDNDSEND OPTIONS...]: one drop on pelmoru's page with xdndsend.
# Returns once the drop is done, or once an error box is up (the target
# answers the drop only after its box is closed): then the next
# xdnd_collect, or the next drop, takes the report. The report of the drop
# goes to XDND_REPORT.
xdnd_drop() {
    xdnd_collect
    "$XDNDSEND" "$@" "$WIN" "$DROP_X" "$DROP_Y" >"$E2E_TMP/xdndsend.out" 2>&1 &
    XDND_PID=$!
    local i
    for ((i = 0; i < 300; i++)); do
        kill -0 "$XDND_PID" 2>/dev/null || break
        find_box && return 0
        sleep 0.05
    done
    xdnd_collect
}

# xdnd_collect: waits for the last xdndsend and reads its report.
xdnd_collect() {
    [ -n "${XDND_PID:-}" ] || return 0
    wait "$XDND_PID"
    XDND_PID=
    XDND_REPORT=$(cat "$E2E_TMP/xdndsend.out")
}

# drop_paths PATH...: drops the names, in order, exactly as bytes.
drop_paths() {
    printf '%s\0' "$@" >"$E2E_TMP/drop-paths"
    xdnd_drop --paths "$E2E_TMP/drop-paths"
}

# --- records of the started programs -----------------------------------------

# check_record_bytes DESCRIPTION FILE EXPECTED-FILE: a file of the newest
# record equals the expected bytes.
check_record_bytes() {
    if [ -n "$RECORD" ] && cmp -s "$3" "$RECORD/$2"; then
        pass "$1"
    else
        fail "$1"
        e2e_dump "expected" "$3"
        [ -n "$RECORD" ] && e2e_dump "recorded $2" "$RECORD/$2"
    fi
}

# expect_argv ARG...: the expected argument vector, as the recorder writes it.
expect_argv() {
    printf '%s\0' "$@" >"$E2E_TMP/expected-argv"
}

# --- files -------------------------------------------------------------------

# check_same_file DESCRIPTION EXPECTED ACTUAL: byte for byte.
check_same_file() {
    if cmp -s "$2" "$3"; then
        pass "$1"
    else
        fail "$1"
        e2e_log "      $(cmp "$2" "$3" 2>&1 | head -n1)"
        if [ "$(stat -c %s "$2" 2>/dev/null || echo 0)" -lt 2000 ] &&
            [ "$(stat -c %s "$3" 2>/dev/null || echo 0)" -lt 2000 ]; then
            e2e_dump "expected" "$2"
            e2e_dump "actual" "$3"
        fi
    fi
}

# Names in DIR other than pelmoru.dat and the ones given: temporary files
# left behind by a save.
leftovers() {
    local dir=$1
    shift
    local keep=(pelmoru.dat "$@") name k found
    for name in "$dir"/* "$dir"/.[!.]*; do
        [ -e "$name" ] || [ -L "$name" ] || continue
        found=0
        for k in "${keep[@]}"; do
            [ "${name##*/}" = "$k" ] && found=1
        done
        [ $found = 1 ] || printf '%s\n' "${name##*/}"
    done
}
