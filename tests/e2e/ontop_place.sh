#!/bin/bash
# After a switch of the on-top state (which Qt may carry out by mapping the
# window anew), the place saved at the next close must still be the window's
# place, or the window creeps by the frame's size on every run. Each round
# starts from the same file, switches once with the menu and ends by Alt+F4
# or SIGTERM.
. "${BASH_SOURCE[0]%/*}/e2e-lib.sh"
e2e_init ontop_place "$@"

work=$E2E_TMP/work
mkdir -p "$work"

for round in 1 2 3 4 5 6; do
    if [ $((round % 2)) = 1 ]; then from=nomal to=ontop choice=yes; else from=ontop to=nomal choice=no; fi
    if [ $(((round + 1) % 4)) -lt 2 ]; then ending=SIGTERM; else ending="Alt+F4"; fi
    write_settings "$work" "$from" 200 300 "DATA END"
    start_pelmoru "$work"
    menu_on_top "$choice"
    if [ "$choice" = yes ]; then wait_until 5 is_above; else wait_until 5 is_not_above; fi
    window_geometry
    if [ "$ending" = SIGTERM ]; then
        kill -TERM "$PELMORU_PID"
        wait_pelmoru_exit
    else
        close_pelmoru
    fi
    check_exit "round $round ($from, switched to $to, ended by $ending): pelmoru ends with status 0"
    check "round $round: line 0 becomes \"$to\"" test "$(settings_line "$work" 0)" = "$to"
    if ! check_saved_place "$work" "round $round: the saved place is the window's place (top 200, left 300)" 200 300; then
        e2e_log "      openbox has the frame at top $FY, left $FX (frame extents: left $FRAME_LEFT, top $FRAME_TOP)"
    fi
done
e2e_finish
