# shellcheck shell=bash
# An X server of the caller's own (Xvfb) with a real window manager on it,
# for the end-to-end and fault drivers and for the benchmarks. Sourced.
#
#   start_x_with_wm [WM [FIRST LAST]]
#       WM: openbox (the default), xfwm4, fluxbox, metacity, marco,
#       icewm, mutter or kwin_x11. With FIRST and LAST the server takes
#       the first free display of :FIRST to :LAST; without them it picks a
#       free display number itself. Exports DISPLAY and sets XVFB_PID and WM_PID. The screen is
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
    xfwm4) XSESSION_WM=(env NO_AT_BRIDGE=1 dbus-run-session -- xfwm4 --compositor=off --sm-client-disable) ;;
    fluxbox) XSESSION_WM=(fluxbox) ;;
    # metacity and marco keep their settings in memory (no dconf to write),
    # compositing off.
    metacity) XSESSION_WM=(env GSETTINGS_BACKEND=memory NO_AT_BRIDGE=1 metacity --sm-disable --no-composite) ;;
    marco) XSESSION_WM=(env GSETTINGS_BACKEND=memory NO_AT_BRIDGE=1 marco --sm-disable --no-composite) ;;
    # icewm alone, without the session that starts its tray programs.
    icewm) XSESSION_WM=(icewm) ;;
    # GNOME's and KDE's window managers as X11 window managers, each on a
    # session bus of its own (both register there), settings in memory.
    mutter) XSESSION_WM=(env GSETTINGS_BACKEND=memory NO_AT_BRIDGE=1 dbus-run-session -- mutter --x11 --sm-disable) ;;
    kwin_x11) XSESSION_WM=(env NO_AT_BRIDGE=1 QT_QPA_PLATFORM=xcb dbus-run-session -- kwin_x11) ;;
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
    if [ $# -ge 3 ]; then
        xsession_start_xvfb_in "$2" "$3" || return 1
    else
        xsession_start_xvfb || return 1
    fi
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

# The first free display of :FIRST to :LAST. The server that holds the lock
# file is ours; a server that ends at once found the display taken by
# another.
xsession_start_xvfb_in() {
    local n xvfb i
    for ((n = $1; n <= $2; n++)); do
        xsession_display_taken "$n" && continue
        Xvfb ":$n" -nolisten tcp -noreset -screen 0 "${XSESSION_SCREEN:-1024x768x24}" \
            >"$XSESSION_LOGS/xvfb.log" 2>&1 &
        xvfb=$!
        for ((i = 0; i < 100; i++)); do
            kill -0 "$xvfb" 2>/dev/null || break
            if xsession_x_up "$n" "$xvfb"; then
                XVFB_PID=$xvfb
                XSESSION_XVFB_PIDS+=("$XVFB_PID")
                export DISPLAY=":$n"
                return 0
            fi
            sleep 0.1
        done
        kill "$xvfb" 2>/dev/null
        wait "$xvfb" 2>/dev/null
    done
    cat "$XSESSION_LOGS/xvfb.log" >&2
    echo "no X server could start on the displays :$1 to :$2" >&2
    return 1
}

# A display whose lock file names a live process is taken; a stale lock file
# is Xvfb's own to clear.
xsession_display_taken() {
    local pid
    [ -e "/tmp/.X$1-lock" ] || return 1
    pid=$(tr -d ' \n' 2>/dev/null <"/tmp/.X$1-lock")
    [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null
}

xsession_x_up() {
    local n=$1 pid=$2
    [ -e "/tmp/.X$n-lock" ] && [ "$(tr -d ' \n' <"/tmp/.X$n-lock")" = "$pid" ] || return 1
    DISPLAY=":$n" xdpyinfo >/dev/null 2>&1
}
