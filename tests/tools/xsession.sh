# shellcheck shell=bash
# An X server of the caller's own (Xvfb) with a real window manager on it,
# for the end-to-end and fault drivers and for the benchmarks. Sourced.
#
#   start_x_with_wm [WM]
#       WM: openbox (the default), xfwm4, fluxbox, metacity, marco,
#       icewm, mutter or kwin_x11. The server picks a free display number
#       itself (-displayfd), so any number of callers can start servers at
#       once. Exports DISPLAY and sets XVFB_PID and WM_PID. The screen is
#       XSESSION_SCREEN (1024x768x24); the logs, xvfb.log and WM.log, go to
#       XSESSION_LOGS (required).
#       Returns 1, having shown the log, when the server or the window
#       manager does not start. A caller may start more than one server:
#       DISPLAY, XVFB_PID and WM_PID then name the newest.
#   stop_x
#       Ends every window manager started, each with all it started, then
#       every server, newest first.
#   wait_until SECONDS COMMAND...
#       Polls until the command succeeds, for at most that many seconds of
#       wall-clock time.

XVFB_PID=
WM_PID=
# The configuration of every session bus the tests start: none of the
# machine's services is started on demand.
XSESSION_BUS_CONFIG=$(cd "${BASH_SOURCE[0]%/*}" && pwd -P)/session-bus.conf
# All that the starts spawned, for stop_x.
XSESSION_WM_PIDS=()
XSESSION_XVFB_PIDS=()

wait_until() {
    local deadline=$((${EPOCHREALTIME//[!0-9]/} + $1 * 1000000))
    shift
    while true; do
        "$@" && return 0
        [ "${EPOCHREALTIME//[!0-9]/}" -lt "$deadline" ] || return 1
        sleep 0.1
    done
}

# The command that runs each window manager in the foreground, without a
# session manager, a compositor or panels.
xsession_wm_command() {
    case $1 in
    openbox) XSESSION_WM=(openbox --sm-disable) ;;
    # xfwm4 reads its settings through xfconf, on a session bus: one of its
    # own, and no accessibility bus.
    xfwm4) XSESSION_WM=(env NO_AT_BRIDGE=1 dbus-run-session --config-file="$XSESSION_BUS_CONFIG" -- xfwm4 --compositor=off --sm-client-disable) ;;
    fluxbox) XSESSION_WM=(fluxbox) ;;
    # metacity and marco keep their settings in memory (no dconf to write),
    # compositing off.
    metacity) XSESSION_WM=(env GSETTINGS_BACKEND=memory NO_AT_BRIDGE=1 metacity --sm-disable --no-composite) ;;
    marco) XSESSION_WM=(env GSETTINGS_BACKEND=memory NO_AT_BRIDGE=1 marco --sm-disable --no-composite) ;;
    # icewm alone, without the session that starts its tray programs.
    icewm) XSESSION_WM=(icewm) ;;
    # GNOME's and KDE's window managers as X11 window managers, each on a
    # session bus of its own (both register there), settings in memory.
    mutter) XSESSION_WM=(env GSETTINGS_BACKEND=memory NO_AT_BRIDGE=1 dbus-run-session --config-file="$XSESSION_BUS_CONFIG" -- mutter --x11 --sm-disable) ;;
    kwin_x11) XSESSION_WM=(env NO_AT_BRIDGE=1 QT_QPA_PLATFORM=xcb dbus-run-session --config-file="$XSESSION_BUS_CONFIG" -- kwin_x11) ;;
    *) return 1 ;;
    esac
}

start_x_with_wm() {
    local wm=${1:-openbox}
    : "${XSESSION_LOGS:?the folder for the X logs}"
    if ! xsession_wm_command "$wm"; then
        echo "start_x_with_wm: no such window manager: $wm (openbox, xfwm4, fluxbox, metacity, marco, icewm, mutter, kwin_x11)" >&2
        return 1
    fi
    xsession_start_xvfb || return 1
    # A process group of its own: stop_x ends it with all it started.
    setsid "${XSESSION_WM[@]}" >"$XSESSION_LOGS/$wm.log" 2>&1 &
    WM_PID=$!
    XSESSION_WM_PIDS+=("$WM_PID")
    if ! wait_until 20 xsession_wm_ready; then
        cat "$XSESSION_LOGS/$wm.log" >&2
        echo "$wm did not start on $DISPLAY" >&2
        return 1
    fi
}

stop_x() {
    local i
    for ((i = ${#XSESSION_WM_PIDS[@]} - 1; i >= 0; i--)); do
        xsession_end "-${XSESSION_WM_PIDS[i]}"
    done
    for ((i = ${#XSESSION_XVFB_PIDS[@]} - 1; i >= 0; i--)); do
        xsession_end "${XSESSION_XVFB_PIDS[i]}"
    done
    XSESSION_WM_PIDS=()
    XSESSION_XVFB_PIDS=()
    WM_PID=
    XVFB_PID=
}

# xsession_end PID, or -PGID: ends it, by force when it does not end in time.
xsession_end() {
    kill -TERM -- "$1" 2>/dev/null || return 0
    wait_until 2 xsession_gone "$1" || kill -KILL -- "$1" 2>/dev/null
    wait "${1#-}" 2>/dev/null
}

# xsession_gone PID, or -PGID: nothing of it runs any more.
xsession_gone() { ! kill -0 -- "$1" 2>/dev/null; }

# A window manager that follows the desktop conventions names its check
# window on the root window.
xsession_wm_ready() {
    kill -0 "$WM_PID" 2>/dev/null && xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'
}

# The server picks a free display number itself and writes it to fd 3.
xsession_start_xvfb() {
    local numbers=$XSESSION_LOGS/display
    : >"$numbers"
    Xvfb -displayfd 3 -nolisten tcp -noreset -screen 0 "${XSESSION_SCREEN:-1024x768x24}" \
        3>"$numbers" 2>"$XSESSION_LOGS/xvfb.log" &
    XVFB_PID=$!
    XSESSION_XVFB_PIDS+=("$XVFB_PID")
    if ! wait_until 20 test -s "$numbers"; then
        cat "$XSESSION_LOGS/xvfb.log" >&2
        echo "Xvfb did not start" >&2
        return 1
    fi
    DISPLAY=":$(head -n1 "$numbers")"
    export DISPLAY
    if ! wait_until 10 xdpyinfo >/dev/null 2>&1; then
        echo "the X server at $DISPLAY does not answer" >&2
        return 1
    fi
}
