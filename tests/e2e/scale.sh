#!/bin/bash
# The window's place at scale factors, under openbox on a 2560 x 1024 screen
# shown as two monitors side by side (LEFT and RIGHT, 1280 x 1024 each):
# pelmoru.dat holds the frame's place in the screen's own pixels, and three
# starts in a row open the frame exactly there, at places that logical
# pixels cannot reach, also after a move and on a monitor of another scale.
. "${BASH_SOURCE[0]%/*}/e2e-lib.sh"
. "${BASH_SOURCE[0]%/*}/wm-session.sh"
e2e_init scale "$@"
command -v xrandr >/dev/null || e2e_skip "needs xrandr (not installed; Debian: x11-xserver-utils)"
e2e_wm_session openbox 2560x1024
# LEFT takes the server's one output, which then makes no monitor of its own.
xrandr --setmonitor LEFT 1280/338x1024/270+0+0 screen >/dev/null &&
    xrandr --setmonitor RIGHT 1280/338x1024/270+1280+0 none >/dev/null
if [ "$(xrandr --listmonitors | sed -n 's/^Monitors: //p')" != 2 ]; then
    xrandr --listmonitors
    e2e_skip "the X server does not take RandR monitors"
fi

work=$E2E_TMP/work
mkdir -p "$work"

# At a scale factor the window is larger than 108 x 86 on the screen; the
# client area is looked for at the size the factor makes it.
WIN_W=108 WIN_H=86

# restarts_keep_place WHAT LEFT TOP
restarts_keep_place() {
    local run
    for run in 1 2 3; do
        start_pelmoru "$work"
        check_frame_at "$1, start $run: the frame opens at $2,$3" "$2" "$3"
        close_pelmoru
        check_exit "$1, start $run: pelmoru ends with status 0"
        check_saved_place "$work" "$1, start $run: pelmoru.dat keeps top $3 and left $2" "$3" "$2"
    done
}

# Each row: what, the scale settings, the window's size on the screen, the
# saved place (left top) and the place the window manager moves it to.
rows=(
    "QT_SCALE_FACTOR 1.5|QT_SCALE_FACTOR=1.5|162 129|451 321|700 517"
    "QT_SCALE_FACTOR 1.75|QT_SCALE_FACTOR=1.75|189 151|451 321|1601 611"
    "LEFT at 1, RIGHT at 1.75, on RIGHT|QT_SCREEN_SCALE_FACTORS=LEFT=1;RIGHT=1.75|189 151|1701 321|2001 517"
    "LEFT at 1.5, RIGHT at 1, on LEFT|QT_SCREEN_SCALE_FACTORS=LEFT=1.5;RIGHT=1|162 129|451 321|611 433"
    "LEFT at 1, RIGHT at 2, on RIGHT|QT_SCREEN_SCALE_FACTORS=LEFT=1;RIGHT=2|216 172|1701 321|1999 519"
)
for row in "${rows[@]}"; do
    IFS='|' read -r what setting size place moved <<<"$row"
    read -r WIN_W WIN_H <<<"$size"
    read -r left top <<<"$place"
    read -r new_left new_top <<<"$moved"
    unset QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS
    export "${setting?}"
    write_settings "$work" nomal "$top" "$left" "DATA END"
    restarts_keep_place "$what" "$left" "$top"

    start_pelmoru "$work"
    xdotool windowmove "$WIN" "$new_left" "$new_top"
    check_frame_at "$what: the window manager moves the frame to $new_left,$new_top" "$new_left" "$new_top"
    close_pelmoru
    check_saved_place "$work" "$what: the close saves the moved place" "$new_top" "$new_left"
    restarts_keep_place "$what, moved" "$new_left" "$new_top"
done
e2e_finish
