#!/bin/bash
# The window's place and the on-top switch under one window manager, named
# by the first argument (openbox, xfwm4, fluxbox, metacity, marco, icewm,
# mutter or kwin_x11) and started by the test on a 1280 x 1024 screen: the saved place comes back
# over restarts, also after the window was moved, after a maximize and after
# a full-screen request (a fixed-size window, which some window managers
# maximize or make full-screen all the same); the on-top switch puts the
# window above the others and back, keeping its place.
#
# Called as: wm.sh WM PELMORU DRAGSOURCE
. "${BASH_SOURCE[0]%/*}/e2e-lib.sh"
. "${BASH_SOURCE[0]%/*}/wm-session.sh"
wm=${1:-}
shift
e2e_init "wm_$wm" "$@"
command -v wmctrl >/dev/null || e2e_skip "needs wmctrl (not installed; Debian: wmctrl)"
e2e_wm_session "$wm"

work=$E2E_TMP/work
mkdir -p "$work"
write_settings "$work" nomal 320 450 "DATA END"

# restarts_keep_place WHAT LEFT TOP: three starts in a row open the frame
# there, and each close saves it again.
restarts_keep_place() {
    local run
    for run in 1 2 3; do
        start_pelmoru "$work"
        check_frame_at "$wm, $1, start $run: the frame opens at $2,$3" "$2" "$3"
        close_pelmoru
        check_exit "$wm, $1, start $run: pelmoru ends with status 0"
        check_saved_place "$work" "$wm, $1, start $run: pelmoru.dat keeps top $3 and left $2" "$3" "$2"
    done
}

has_state() {
    xprop -id "$WIN" _NET_WM_STATE 2>/dev/null | grep -q "$1"
}

restarts_keep_place "the saved place" 450 320

start_pelmoru "$work"
xdotool windowmove "$WIN" 611 433
check_frame_at "$wm: the window manager moves the frame to 611,433" 611 433
close_pelmoru
check_saved_place "$work" "$wm: the close saves the moved place" 433 611
restarts_keep_place "a moved window" 611 433

# How the window manager is asked to maximize the window or make it
# full-screen: requests of _NET_WM_STATE, and fluxbox's own key.
requests=(maximize full-screen)
[ "$wm" = fluxbox ] && requests+=("Alt+F10")
for request in "${requests[@]}"; do
    start_pelmoru "$work"
    case $request in
    maximize)
        wmctrl -i -r "$WIN" -b add,maximized_vert,maximized_horz
        state=_NET_WM_STATE_MAXIMIZED
        ;;
    full-screen)
        wmctrl -i -r "$WIN" -b add,fullscreen
        state=_NET_WM_STATE_FULLSCREEN
        ;;
    Alt+F10)
        press alt+F10
        state=_NET_WM_STATE_MAXIMIZED
        ;;
    esac
    if wait_until 3 has_state "$state"; then
        window_geometry
        e2e_log "      ($wm took the $request request: the client area is at $WX,$WY)"
    else
        e2e_log "      ($wm left the fixed-size window as it was after the $request request)"
    fi
    close_pelmoru
    check_exit "$wm, after a $request request: pelmoru ends with status 0"
    check_saved_place "$work" "$wm, after a $request request: the close saves the normal place" 433 611
    start_pelmoru "$work"
    check_frame_at "$wm, after a $request request: the next start opens at the normal place" 611 433
    close_pelmoru
done

# The on-top switch: above the others and back, keeping the place.
start_pelmoru "$work"
check "$wm: with line 0 \"nomal\" the window starts in the normal layer" wait_until 5 is_not_above
menu_on_top yes
check "$wm: 常に前面に表示する puts the window above the others" wait_until 5 is_above
check_frame_at "$wm: switched on top, the frame keeps its place" 611 433
close_pelmoru
check "$wm: the close saves line 0 as \"ontop\"" test "$(settings_line "$work" 0)" = ontop
check_saved_place "$work" "$wm: the close after the switch saves the place" 433 611

start_pelmoru "$work"
check "$wm: with line 0 \"ontop\" the window starts above the others" wait_until 5 is_above
check_frame_at "$wm: on top, the frame opens at its place" 611 433
menu_on_top no
check "$wm: 常に前面に表示しない takes the window out of the above layer" wait_until 5 is_not_above
check_frame_at "$wm: switched to normal, the frame keeps its place" 611 433
close_pelmoru
check "$wm: the close saves line 0 as \"nomal\"" test "$(settings_line "$work" 0)" = nomal
check_saved_place "$work" "$wm: the close after the switch back saves the place" 433 611
e2e_finish
