# shellcheck shell=bash
# Shared by the end-to-end drivers: an X server of their own (Xvfb) with a
# window manager (E2E_WM: openbox unless set; xfwm4 and fluxbox work too), the
# real pelmoru, a drag source in another process driven by xdotool, stand-in
# programs first on PATH, and PASS/FAIL lines.
#
# A driver is called as: driver.sh PELMORU DRAGSOURCE [RECORDER]
# and starts with:       . "${BASH_SOURCE[0]%/*}/e2e-lib.sh"; e2e_init NAME "$@"
#
# The stand-ins in E2E_FAKES are the recorder (tests/tools/recorder.cpp) under
# the names pelmoru starts. check_argv compares the path the kernel ran
# (pelmoru finds "xdg-open" on PATH and runs that file) and the arguments
# after it, exactly as pelmoru gave them.

E2E_DIR=$(cd "${BASH_SOURCE[0]%/*}" && pwd -P)
# shellcheck source=../tools/xsession.sh
. "$E2E_DIR/../tools/xsession.sh"
E2E_FAILS=0
E2E_PASSES=0
E2E_PIDS=()
PELMORU_PID=
WIN=

# --- reporting ---------------------------------------------------------------

e2e_log() { printf '%s\n' "$*"; }

# Saves a picture of the whole screen, for failures.
e2e_screenshot() {
    local shot
    shot="/tmp/e2e-$E2E_NAME-$(date +%H%M%S)-$E2E_FAILS.png"
    if command -v import >/dev/null && import -window root "$shot" 2>/dev/null; then
        if [ -n "${PELMORU_PID:-}" ] && ! kill -0 "$PELMORU_PID" 2>/dev/null; then
            e2e_log "      screenshot: $shot (pelmoru had already ended)"
        else
            e2e_log "      screenshot: $shot"
        fi
    else
        e2e_log "      (no screenshot: ImageMagick's import is missing or failed)"
    fi
}

pass() {
    E2E_PASSES=$((E2E_PASSES + 1))
    e2e_log "PASS: $*"
}

fail() {
    E2E_FAILS=$((E2E_FAILS + 1))
    e2e_log "FAIL: $*"
    [ -n "${DISPLAY:-}" ] && e2e_screenshot
}

# check DESCRIPTION COMMAND...: PASS when the command succeeds.
check() {
    local what=$1
    shift
    if "$@"; then pass "$what"; else fail "$what"; fi
}

# Shows a file's bytes, for failure messages.
e2e_dump() {
    local label=$1 file=$2
    e2e_log "      $label:"
    if [ -e "$file" ]; then od -An -c "$file" | sed 's/^/        /'; else e2e_log "        (missing)"; fi
}

e2e_finish() {
    if [ "$E2E_FAILS" -gt 0 ]; then
        e2e_log "$E2E_NAME: $E2E_FAILS check(s) FAILED, $E2E_PASSES passed"
        if [ -s "$E2E_TMP/pelmoru.log" ]; then
            e2e_log "--- pelmoru's output ---"
            cat "$E2E_TMP/pelmoru.log"
        fi
        E2E_KEEP=1
        exit 1
    fi
    e2e_log "$E2E_NAME: all $E2E_PASSES checks passed"
    exit 0
}

# --- set-up and clean-up -----------------------------------------------------

e2e_cleanup() {
    local i pid
    # Clients first, newest first, and the X server last.
    for ((i = ${#E2E_PIDS[@]} - 1; i >= 0; i--)); do
        pid=${E2E_PIDS[i]}
        kill -0 "$pid" 2>/dev/null || continue
        kill -TERM "$pid" 2>/dev/null
        wait_until 2 e2e_gone "$pid" || kill -KILL "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    done
    stop_x
    if [ -n "${E2E_TMP:-}" ]; then
        if [ "${E2E_KEEP:-0}" = 1 ]; then
            e2e_log "(files of this run kept in $E2E_TMP)"
        else
            rm -rf "$E2E_TMP"
        fi
    fi
}

e2e_gone() { ! kill -0 "$1" 2>/dev/null; }

e2e_skip() {
    e2e_log "SKIP: $E2E_NAME: $*"
    exit 77
}

# Runs a command in the background and remembers it for the clean-up.
e2e_spawn() {
    "$@" &
    E2E_PIDS+=("$!")
}

# A session bus of the test's own, ended with the test, as its session bus
# (DBUS_SESSION_BUS_ADDRESS). Arguments go to dbus-daemon (the default: the
# tests' bus configuration, which starts none of the machine's services).
# Exits with a failure when the bus does not start.
e2e_start_session_bus() {
    [ $# -gt 0 ] || set -- --config-file="$XSESSION_BUS_CONFIG"
    e2e_spawn dbus-daemon "$@" --nofork --nopidfile --print-address=3 3>"$E2E_TMP/bus" 2>"$E2E_TMP/bus.log"
    if ! wait_until 10 test -s "$E2E_TMP/bus"; then
        cat "$E2E_TMP/bus.log"
        e2e_log "FAIL: the private session bus did not start"
        exit 1
    fi
    DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$E2E_TMP/bus")
    export DBUS_SESSION_BUS_ADDRESS
}

# A home of its own in E2E_TMP, so that nothing of the user's desktop takes
# part, and no session bus: an address that leads nowhere, so that libdbus
# neither autolaunches a bus on the display (one that would outlive the test)
# nor shows dbus-launch in a trace.
e2e_private_session() {
    export HOME=$E2E_TMP/home XDG_RUNTIME_DIR=$E2E_TMP/run
    export XDG_CONFIG_HOME=$HOME/.config XDG_CACHE_HOME=$HOME/.cache XDG_DATA_HOME=$HOME/.local/share
    mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_DATA_HOME"
    mkdir -m 700 "$XDG_RUNTIME_DIR"
    unset SESSION_MANAGER WAYLAND_DISPLAY XAUTHORITY
    export DBUS_SESSION_BUS_ADDRESS=unix:path=$E2E_TMP/no-session-bus
    export QT_QPA_PLATFORM=xcb LANG=C.UTF-8 LC_ALL=C.UTF-8
}

# link_stand_ins DIR RECORDER NAME...: DIR holds the recorder under each name,
# and comes first on PATH. Each start writes a record into RECORDER_RECORDS.
link_stand_ins() {
    local dir=$1 recorder=$2 name
    shift 2
    mkdir -p "$dir"
    for name in "$@"; do
        ln -sf "$recorder" "$dir/$name"
    done
    export PATH="$dir:$PATH"
}

e2e_init() {
    E2E_NAME=$1
    PELMORU=${2:-}
    DRAGSOURCE=${3:-}
    # The test tree's, as the test says, when the driver is not given it.
    E2E_RECORDER=${4:-${E2E_DEFAULT_RECORDER:-}}
    local wm=${E2E_WM:-openbox}

    local tool missing=()
    for tool in Xvfb "$wm" xdotool xclip xprop xdpyinfo xwininfo; do
        command -v "$tool" >/dev/null || missing+=("$tool")
    done
    [ ${#missing[@]} -eq 0 ] ||
        e2e_skip "needs ${missing[*]} (not installed; Debian: xvfb $wm xdotool xclip x11-utils)"
    if [ ! -x "$PELMORU" ]; then
        e2e_log "usage: $0 PELMORU [DRAGSOURCE [RECORDER]] (built executables)"
        exit 2
    fi

    E2E_TMP=$(mktemp -d "/tmp/pelmoru-e2e-$E2E_NAME.XXXXXX")
    E2E_TMP=$(cd "$E2E_TMP" && pwd -P)
    trap e2e_cleanup EXIT
    trap 'exit 130' INT TERM HUP

    e2e_private_session

    # The stand-ins come first on PATH; each writes a record per start.
    export E2E_RECORDS=$E2E_TMP/records RECORDER_RECORDS=$E2E_TMP/records
    mkdir "$E2E_RECORDS"
    E2E_FAKES=$E2E_TMP/fakes
    if [ -x "$E2E_RECORDER" ]; then
        E2E_RECORDER=$(readlink -f "$E2E_RECORDER")
        link_stand_ins "$E2E_FAKES" "$E2E_RECORDER" open-with xdg-open xclipboard x-terminal-emulator
    fi

    if ! XSESSION_LOGS=$E2E_TMP start_x_with_wm "$wm" 2>&1; then
        e2e_log "FAIL: no X server with $wm"
        exit 1
    fi
    e2e_log "($E2E_NAME: X server $DISPLAY with $wm; files in $E2E_TMP)"
}

# e2e_folders [WORK [FILES]]: makes pelmoru's start folder (work, by default
# $E2E_TMP/work) and the folder of the dropped files (files, by default
# $E2E_TMP/files); prog is the stand-in program that records its starts.
e2e_folders() {
    work=${1:-$E2E_TMP/work}
    files=${2:-$E2E_TMP/files}
    mkdir -p "$work" "$files"
    prog=$E2E_FAKES/open-with
}

# --- the settings file -------------------------------------------------------

# write_settings DIR LINE...: pelmoru.dat made of the lines, each ended by CR LF.
write_settings() {
    local dir=$1
    shift
    printf '%s\r\n' "$@" >"$dir/pelmoru.dat"
}

# settings_line DIR N: line N (from 0) of pelmoru.dat, without its line break.
settings_line() {
    sed -n "$(($2 + 1))p" "$1/pelmoru.dat" | tr -d '\r'
}

# check_saved_place DIR WHAT TOP LEFT: lines 1 and 2 of DIR/pelmoru.dat hold
# TOP and LEFT. Returns 1 when they do not.
check_saved_place() {
    local saved
    saved="$(settings_line "$1" 1),$(settings_line "$1" 2)"
    if [ "$saved" = "$3,$4" ]; then
        pass "$2"
    else
        fail "$2"
        e2e_log "      expected top,left $3,$4 in pelmoru.dat, found $saved"
        return 1
    fi
}

# --- pelmoru -----------------------------------------------------------------

# The visible pelmoru window of WIN_W x WIN_H pixels (108 x 86 unless a
# driver sets them: at a scale factor the window is larger), if there is one.
find_window() {
    local id
    for id in $(xdotool search --onlyvisible --name '^pelmoru$' 2>/dev/null); do
        if xwininfo -id "$id" 2>/dev/null | grep -q "Width: ${WIN_W:-108}$" &&
            xwininfo -id "$id" 2>/dev/null | grep -q "Height: ${WIN_H:-86}$"; then
            WIN=$id
            return 0
        fi
    done
    return 1
}

# Window geometry, into WX WY (the client area's top-left on the screen) and
# FX FY (the top-left of the window manager's frame around it).
window_geometry() {
    local info extents
    info=$(xwininfo -id "$WIN") || return 1
    WX=$(sed -n 's/.*Absolute upper-left X: *\(-\?[0-9]*\).*/\1/p' <<<"$info")
    WY=$(sed -n 's/.*Absolute upper-left Y: *\(-\?[0-9]*\).*/\1/p' <<<"$info")
    # _NET_FRAME_EXTENTS(CARDINAL) = left, right, top, bottom
    extents=$(xprop -id "$WIN" _NET_FRAME_EXTENTS | sed -n 's/.*= *//p' | tr -d ' ')
    FRAME_LEFT=${extents%%,*}
    FRAME_TOP=$(cut -d, -f3 <<<"$extents")
    FX=$((WX - ${FRAME_LEFT:-0}))
    FY=$((WY - ${FRAME_TOP:-0}))
}

# shellcheck disable=SC2317 # called through wait_until
e2e_clipboard_is() {
    xclip -selection clipboard -o >"$E2E_TMP/clipboard" 2>/dev/null && cmp -s "$1" "$E2E_TMP/clipboard"
}

# check_clipboard_bytes DESCRIPTION FILE: the clipboard holds the bytes of
# FILE exactly.
check_clipboard_bytes() {
    : >"$E2E_TMP/clipboard"
    wait_until 5 e2e_clipboard_is "$2"
    if cmp -s "$2" "$E2E_TMP/clipboard"; then
        pass "$1"
    else
        fail "$1"
        e2e_dump "expected" "$2"
        e2e_dump "clipboard" "$E2E_TMP/clipboard"
    fi
}

# pelmoru_in_env VAR=VALUE...: PELMORU becomes a wrapper that starts the
# program with these variables set (a PATH among them limits what it finds).
pelmoru_in_env() {
    local wrapper=$E2E_TMP/pelmoru-in-env
    {
        printf '#!/bin/bash\nexec /usr/bin/env'
        printf ' %q' "$@" "$PELMORU"
        printf '\n'
    } >"$wrapper"
    chmod +x "$wrapper"
    PELMORU=$wrapper
}

# start_on_dos_page: pelmoru with a fresh table, showing the DOS page, and a
# file to drop: $readme, in $folder, whose path holds a blank.
start_on_dos_page() {
    work=$E2E_TMP/work
    folder="$E2E_TMP/dropped files/sub dir"
    mkdir -p "$work" "$folder"
    readme="$folder/readme.txt"
    touch "$readme"
    write_settings "$work" nomal 200 300 "DATA END"
    start_pelmoru "$work"
    select_tab "$TAB_DOS"
}

# start_pelmoru DIR: starts the program in DIR and waits for its window.
start_pelmoru() {
    local dir=$1
    (cd "$dir" && exec "$PELMORU") >>"$E2E_TMP/pelmoru.log" 2>&1 &
    PELMORU_PID=$!
    E2E_PIDS+=("$PELMORU_PID")
    WIN=
    if ! wait_until 20 find_window; then
        fail "pelmoru's window appears (started in $dir)"
        e2e_report_missing_window
        e2e_finish
    fi
    # Wait until the window manager has framed and placed it.
    wait_until 5 e2e_framed
    window_geometry
}

# What there is to know when the window did not appear: whether pelmoru
# still runs, and where it waits; the windows the server has.
e2e_report_missing_window() {
    if pelmoru_running; then
        e2e_log "      pelmoru $PELMORU_PID still runs: $(grep -E '^State:' "/proc/$PELMORU_PID/status" 2>/dev/null | tr -s '\t ' ' '), waiting in $(cat "/proc/$PELMORU_PID/wchan" 2>/dev/null); threads: $(cat /proc/"$PELMORU_PID"/task/*/comm 2>/dev/null | tr '\n' ' ')"
        if command -v gdb >/dev/null; then
            timeout 20 gdb -q -batch -p "$PELMORU_PID" -ex 'thread apply all bt 12' 2>/dev/null | grep -E '^(Thread|#)' | sed 's/^/        /' | head -80
        fi
    else
        wait "$PELMORU_PID"
        e2e_log "      pelmoru $PELMORU_PID ended, status $?"
    fi
    e2e_log "      windows named pelmoru, mapped or not: $(xdotool search --name '^pelmoru$' 2>/dev/null | tr '\n' ' ')"
    e2e_log "      the window manager $([ -n "${WM_PID:-}" ] && kill -0 "$WM_PID" 2>/dev/null && echo runs || echo does not run)"
}

e2e_framed() {
    xprop -id "$WIN" _NET_FRAME_EXTENTS 2>/dev/null | grep -q '='
}

pelmoru_running() { kill -0 "$PELMORU_PID" 2>/dev/null; }

# Waits for pelmoru to end; its exit status goes to PELMORU_STATUS (or
# "running" when it did not end in time).
wait_pelmoru_exit() {
    PELMORU_STATUS=running
    local i
    for ((i = 0; i < 150; i++)); do
        pelmoru_running || break
        sleep 0.1
    done
    pelmoru_running && return 1
    wait "$PELMORU_PID"
    PELMORU_STATUS=$?
    return 0
}

# check_exit DESCRIPTION: pelmoru ended with status 0.
check_exit() {
    if [ "$PELMORU_STATUS" = 0 ]; then
        pass "$1"
    else
        fail "$1 (status: $PELMORU_STATUS)"
    fi
}

# Closes pelmoru's window the way the user does: the window manager's Alt+F4,
# which sends WM_DELETE_WINDOW to the focused window.
close_pelmoru() {
    press alt+F4
    wait_pelmoru_exit
}

# The page control lies at 8,8 in the client area; the tabs are 30 x 14.
# shellcheck disable=SC2034 # used by the drivers
TAB_EXE=0 TAB_CLIP=1 TAB_DOS=2

# press KEY...: the keys, on pelmoru's window, made the active one first.
press() {
    timeout 5 xdotool windowactivate --sync "$WIN" 2>/dev/null
    xdotool key --clearmodifiers "$@"
}

# click_at X Y [BUTTON]: clicks at a point of the client area. (No --sync:
# xdotool then waits for a motion that never comes when the pointer is
# already there; the server keeps the order of the move and the click.)
click_at() {
    xdotool mousemove $((WX + $1)) $((WY + $2)) sleep 0.1 click "${3:-1}"
    sleep 0.2
}

select_tab() {
    click_at $((8 + 15 + 30 * $1)) $((8 + 7))
}

# Where drops go: the page's empty strip below the icon and the buttons.
DROP_X=60
DROP_Y=74

# --- dragging ----------------------------------------------------------------

# drag_files FILE...: drags the files from the drag source in another process
# and drops them on pelmoru's page. Succeeds when the source saw the drop
# accepted. The source keeps running, since the target fetches the data after
# the drop; the next drag or end_drag ends it.
drag_files() {
    end_drag
    if [ ! -x "$DRAGSOURCE" ]; then
        e2e_log "      no drag source given"
        return 1
    fi
    local log=$E2E_TMP/dragsource.log
    : >"$log"
    "$DRAGSOURCE" "$@" >>"$log" 2>&1 &
    DRAG_PID=$!
    E2E_PIDS+=("$DRAG_PID")
    wait_until 10 grep -q 'ready' "$log"
    local source
    source=$(timeout 10 xdotool search --sync --onlyvisible --name '^dragsource$' | head -n1)
    if [ -z "$source" ]; then
        e2e_log "      the drag source's window did not appear"
        cat "$log"
        return 1
    fi
    wait_until 5 e2e_window_framed "$source"

    xdotool mousemove --window "$source" 60 40 sleep 0.2 mousedown 1
    if ! wait_until 10 grep -q 'drag started' "$log"; then
        xdotool mouseup 1
        e2e_log "      the drag did not start"
        cat "$log"
        return 1
    fi
    # Small steps with short pauses, as a hand would move, then a little
    # wobble over the target so that it answers the last position. The button
    # is released once the target has said that it takes the drop.
    local tx=$((WX + DROP_X)) ty=$((WY + DROP_Y)) step moves=()
    local sx sy X Y SCREEN WINDOW # set by the eval
    eval "$(xdotool getmouselocation --shell)"
    : "$SCREEN" "$WINDOW"
    sx=$X sy=$Y
    for step in 1 2 3 4 5 6 7 8; do
        moves+=(mousemove $((sx + (tx - sx) * step / 8)) $((sy + (ty - sy) * step / 8)) sleep 0.05)
    done
    xdotool "${moves[@]}" mousemove $((tx + 2)) $((ty + 1)) sleep 0.1 mousemove "$tx" "$ty"
    if ! wait_until 10 grep -q 'target answers copy' "$log"; then
        xdotool mousemove $((tx + 1)) "$ty" sleep 0.2 mousemove "$tx" "$ty"
        wait_until 5 grep -q 'target answers copy' "$log"
    fi
    sleep 0.1
    xdotool mouseup 1
    if ! wait_until 10 grep -q 'drag finished' "$log"; then
        e2e_log "      the drag did not finish"
        cat "$log"
        return 1
    fi
    grep -q 'drag finished: copy' "$log" && return 0
    grep 'drag finished' "$log" | sed 's/^/      /'
    return 1
}

# Ends the drag source of the last drag.
end_drag() {
    if [ -n "${DRAG_PID:-}" ]; then
        kill "$DRAG_PID" 2>/dev/null
        wait "$DRAG_PID" 2>/dev/null
        DRAG_PID=
    fi
}

e2e_window_framed() {
    xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | grep -q '='
}

# check_drop DESCRIPTION FILE...: drags the files and checks that the drop
# was taken.
check_drop() {
    local what=$1
    shift
    if drag_files "$@"; then
        pass "$what: the drop is accepted"
    else
        fail "$what: the drop is accepted"
    fi
}

# --- records of the stand-in programs ----------------------------------------

clear_records() {
    rm -rf "${E2E_RECORDS:?}"/*
}

# The finished records, oldest first.
records() {
    find "$E2E_RECORDS" -mindepth 1 -maxdepth 1 -name '[0-9]*' | sort
}

record_count() {
    records | wc -l
}

# wait_record [N]: waits until N (1) records exist, gives time for more to
# show up, and sets RECORD to the newest. Fails when there are not N exactly.
wait_record() {
    local want=${1:-1}
    RECORD=
    wait_until 10 e2e_records_at_least "$want"
    sleep 0.5
    local have
    have=$(record_count)
    RECORD=$(records | tail -n1)
    if [ "$have" -ne "$want" ]; then
        e2e_log "      expected $want start(s), saw $have:"
        show_records
        return 1
    fi
}

e2e_records_at_least() {
    [ "$(record_count)" -ge "$1" ]
}

show_records() {
    local r
    for r in $(records); do
        e2e_log "      $(cat "$r/name") in $(cat "$r/cwd") (PWD=$(cat "$r/env-pwd")):"
        sed 's/^/        /' "$r/args.txt"
    done
}

# check_argv DESCRIPTION ARG...: the newest record's argument vector is
# exactly ARG..., byte for byte, with the path the kernel ran first.
check_argv() {
    local what=$1
    shift
    local expected=$E2E_TMP/expected-argv
    printf '%s\0' "$@" >"$expected"
    if [ -n "$RECORD" ] && cmp -s "$expected" "$RECORD/exec-argv"; then
        pass "$what"
    else
        fail "$what"
        e2e_dump "expected argv (NUL-separated)" "$expected"
        if [ -n "$RECORD" ]; then e2e_dump "started with" "$RECORD/exec-argv"; fi
    fi
}

# check_record_file DESCRIPTION FILE EXPECTED: a file of the newest record
# holds exactly EXPECTED.
check_record_file() {
    local what=$1 file=$2 expected=$3
    local actual=
    [ -n "$RECORD" ] && actual=$(cat "$RECORD/$file")
    if [ -n "$RECORD" ] && [ "$actual" = "$expected" ]; then
        pass "$what"
    else
        fail "$what"
        e2e_log "      expected: '$expected'"
        e2e_log "      actual:   '$actual'"
    fi
}

# --- window manager state ----------------------------------------------------

# Whether the window manager keeps the window above the others.
is_above() {
    find_window && xprop -id "$WIN" _NET_WM_STATE | grep -q '_NET_WM_STATE_ABOVE'
}

is_not_above() {
    find_window && ! xprop -id "$WIN" _NET_WM_STATE | grep -q '_NET_WM_STATE_ABOVE'
}

# How many windows of pelmoru are showing (the main window, open menus).
e2e_windows_showing() {
    xdotool search --onlyvisible --pid "$PELMORU_PID" 2>/dev/null | wc -l
}

e2e_windows_more_than() {
    [ "$(e2e_windows_showing)" -gt "$1" ]
}

# menu_on_top yes|no: right-click on the page control and choose
# 設定 > 常に前面に表示する (yes) or 設定 > 常に前面に表示しない (no) with the keys,
# each step once the menu it needs is showing.
menu_on_top() {
    local before
    before=$(e2e_windows_showing)
    click_at "$DROP_X" "$DROP_Y" 3
    if ! wait_until 5 e2e_windows_more_than "$before"; then
        e2e_log "      the right-click menu did not open"
        return 1
    fi
    xdotool key Down Right
    if ! wait_until 5 e2e_windows_more_than $((before + 1)); then
        e2e_log "      the submenu 設定 did not open"
        xdotool key Escape Escape
        return 1
    fi
    if [ "$1" = no ]; then xdotool key Down; fi
    xdotool key Return
    sleep 0.5
    wait_until 5 find_window
    window_geometry
}

# e2e_frame_at LEFT TOP: the frame's top-left is there.
e2e_frame_at() {
    window_geometry && [ "$FX,$FY" = "$1,$2" ]
}
