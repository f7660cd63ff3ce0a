#!/bin/bash
# The target of a drag from pelmoru's picture is killed while the drag is
# over it. pelmoru's drag ends when the button is let go, and pelmoru stays
# responsive: it takes a hand-over and a drop, and the next drag from the
# picture delivers the names to a live target.
. "${BASH_SOURCE[0]%/*}/faults-lib.sh"
faults_init hold_target_crash "$@"
. "$E2E_DIR/hold-lib.sh"
[ -x "${DROPTARGET:-}" ] || e2e_skip "needs the drop target in DROPTARGET (tests/e2e/droptarget.cpp)"
faults_start_x
# The hand-over goes through the session bus.
e2e_start_session_bus

faults_drop_folders
held="$files/held name.txt"
live=$files/live.txt
: >"$held"
: >"$live"
faults_start "$work"

hold_from_shell "$held"
check "the name is handed over to be held" test "$HOLD_STATUS" = 0

out=$E2E_TMP/crashed
if ! start_droptarget "$out" --crash; then
    fail "the crashing drop target's window appears"
    e2e_finish
fi
crashed_pid=$TARGET_PID
target_gone() { ! kill -0 "$crashed_pid" 2>/dev/null; }
press_picture_and_move "$TARGET_X" "$TARGET_Y"
check "the target dies while the drag is over it" wait_until 10 target_gone
# The drag goes on over the place the target was, then ends there.
xdotool mousemove $((TARGET_X + 5)) $((TARGET_Y + 5)) sleep 0.2 mousemove "$TARGET_X" "$TARGET_Y" sleep 0.2 mouseup 1
check "pelmoru lives on" pelmoru_alive

hold_from_shell "$held"
check "pelmoru answers the next hand-over" test "$HOLD_STATUS" = 0
clear_records
drop_paths "$live"
check "pelmoru takes the next drop" grep -q 'status accept.*finished accept' <<<"$XDND_REPORT"
check "the drop opens its name" wait_record 1

out=$E2E_TMP/dropped
if start_droptarget "$out"; then
    drag_picture_to_target "the next drag from the picture reaches a live target" "$out"
    hold_uri "$live" >"$E2E_TMP/expected"
    check_same_file "it carries the name of the last drop" "$E2E_TMP/expected" "$out.uri-list"
else
    fail "the live drop target's window appears"
fi

close_pelmoru
check_exit "pelmoru ends with status 0"
e2e_finish
