#!/bin/bash
# Any client may write _NET_FRAME_EXTENTS on pelmoru's window. Extents that
# cannot be the frame's (larger than the screen, 2^31 and more, or wider than
# the window manager's frame window) are not taken: the close saves the
# frame's place all the same, and the next start opens there.
. "${BASH_SOURCE[0]%/*}/faults-lib.sh"
faults_init forged_extents "$@"
faults_start_x

work=$E2E_TMP/work
mkdir "$work"

# The frame's top-left, from the client area and the extents the window
# manager set before the forgery.
true_frame_at() {
    window_geometry && [ "$((WX - TRUE_LEFT)),$((WY - TRUE_TOP))" = "$1,$2" ]
}

# left, right, top, bottom
for forged in 4000,4000,3000,3000 3677,0,2803,0 2147483648,2147483648,4294967295,4294967295 1279,0,1023,0 \
    0,500,0,500; do
    write_settings "$work" nomal 177 322 "DATA END"
    faults_start "$work"
    TRUE_LEFT=$FRAME_LEFT TRUE_TOP=$FRAME_TOP
    xdotool windowmove "$WIN" 611 433
    if ! wait_until 5 true_frame_at 611 433; then
        fail "extents $forged: the window is moved to 611,433"
        continue
    fi
    xprop -id "$WIN" -f _NET_FRAME_EXTENTS 32c -set _NET_FRAME_EXTENTS "$forged"
    check "extents $forged: the forged property is on the window" \
        test "$(xprop -id "$WIN" _NET_FRAME_EXTENTS | sed -n 's/.*= *//p' | tr -d ' ')" = "$forged"
    close_pelmoru
    check_exit "extents $forged: pelmoru ends with status 0"
    check_saved_place "$work" "extents $forged: the close saves the frame's place" 433 611
    faults_start "$work"
    TRUE_LEFT=$FRAME_LEFT TRUE_TOP=$FRAME_TOP
    check "extents $forged: the next start opens the frame at 611,433" wait_until 5 true_frame_at 611 433
    close_pelmoru
done
e2e_finish
