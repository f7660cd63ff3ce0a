# shellcheck shell=bash
# An X server of a chosen size with a chosen window manager, for the drivers
# that test the window's place: sourced after e2e-lib.sh and called after
# e2e_init, it starts a second server and moves DISPLAY there (the first
# server and its openbox stay idle until the clean-up ends them all).
#
#   e2e_wm_session WM [WIDTHxHEIGHT]    WM: openbox, xfwm4 or fluxbox

e2e_wm_session() {
    local wm=$1 size=${2:-1280x1024} display_file=$E2E_TMP/display-$1
    command -v "$wm" >/dev/null || e2e_skip "needs $wm (not installed; Debian: $wm)"
    if [ "$wm" = xfwm4 ]; then
        command -v dbus-daemon >/dev/null || e2e_skip "xfwm4 needs dbus-daemon for its settings"
    fi

    e2e_spawn Xvfb -displayfd 3 -nolisten tcp -noreset -screen 0 "${size}x24" \
        3>"$display_file" 2>"$E2E_TMP/xvfb-$wm.log"
    if ! wait_until 20 test -s "$display_file"; then
        cat "$E2E_TMP/xvfb-$wm.log"
        e2e_log "FAIL: Xvfb ($size) did not start"
        exit 1
    fi
    DISPLAY=":$(head -n1 "$display_file")"
    export DISPLAY
    if ! wait_until 10 xdpyinfo >/dev/null 2>&1; then
        e2e_log "FAIL: the X server at $DISPLAY does not answer"
        exit 1
    fi

    case $wm in
    openbox) e2e_spawn openbox --sm-disable >"$E2E_TMP/$wm.log" 2>&1 ;;
    fluxbox) e2e_spawn fluxbox >"$E2E_TMP/$wm.log" 2>&1 ;;
    xfwm4)
        # xfwm4 reads its settings over a session bus: one of its own, which
        # pelmoru never sees, and no accessibility bus.
        local bus_file=$E2E_TMP/xfwm4-bus
        e2e_spawn dbus-daemon --session --nofork --print-address=3 3>"$bus_file" 2>"$E2E_TMP/dbus.log"
        wait_until 10 test -s "$bus_file"
        e2e_spawn env DBUS_SESSION_BUS_ADDRESS="$(head -n1 "$bus_file")" NO_AT_BRIDGE=1 \
            xfwm4 --compositor=off --sm-client-disable >"$E2E_TMP/$wm.log" 2>&1
        ;;
    *)
        e2e_log "usage: window manager openbox, xfwm4 or fluxbox, not '$wm'"
        exit 2
        ;;
    esac
    if ! wait_until 20 e2e_wm_ready; then
        cat "$E2E_TMP/$wm.log"
        e2e_log "FAIL: $wm did not start"
        exit 1
    fi
    e2e_log "($E2E_NAME: X server $DISPLAY of $size with $wm)"
}

# The frame's place and the screen it must lie on, for failure messages.
e2e_describe_frame() {
    window_geometry
    e2e_log "      frame at $FX,$FY (client area at $WX,$WY, $(xwininfo -id "$WIN" | sed -n 's/.*Width: *//p')" \
        "x $(xwininfo -id "$WIN" | sed -n 's/.*Height: *//p'), frame extents $(xprop -id "$WIN" _NET_FRAME_EXTENTS | sed -n 's/.*= *//p'))"
}

# check_frame_at DESCRIPTION LEFT TOP: the frame's top-left is there.
check_frame_at() {
    if wait_until 5 e2e_frame_at "$2" "$3"; then
        pass "$1"
    else
        fail "$1"
        e2e_log "      expected the frame at $2,$3"
        e2e_describe_frame
    fi
}
