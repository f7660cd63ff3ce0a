# shellcheck shell=bash
# An X server of a chosen size with a chosen window manager, for the drivers
# that test the window's place: sourced after e2e-lib.sh and called after
# e2e_init, it starts a second server and moves DISPLAY there (the first
# server and its window manager stay idle until the clean-up's stop_x ends
# them all).
#
#   e2e_wm_session WM [WIDTHxHEIGHT]
#       WM: openbox, xfwm4, fluxbox, metacity, marco, icewm, mutter or kwin_x11

e2e_wm_session() {
    local wm=$1 size=${2:-1280x1024} logs=$E2E_TMP/x-$1
    if ! xsession_wm_command "$wm"; then
        e2e_log "usage: window manager openbox, xfwm4, fluxbox, metacity, marco, icewm, mutter or kwin_x11, not '$wm'"
        exit 2
    fi
    command -v "$wm" >/dev/null || e2e_skip "needs $wm (not installed; Debian: $wm)"
    if [[ $wm =~ ^(xfwm4|mutter|kwin_x11)$ ]] && ! command -v dbus-run-session >/dev/null; then
        e2e_skip "$wm needs dbus-daemon"
    fi
    # Logs of their own, beside those of the first server.
    mkdir -p "$logs"
    if ! XSESSION_LOGS=$logs XSESSION_SCREEN=${size}x24 start_x_with_wm "$wm" 2>&1; then
        e2e_log "FAIL: no X server of $size with $wm"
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
