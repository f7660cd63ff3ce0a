#!/bin/bash
# A close while another client holds the X server grabbed (a hung or busy
# X server): SIGTERM saves without waiting for the server, so that the
# session's SIGKILL that follows finds the run's changes in pelmoru.dat:
# the place the window was moved to and the on-top choice.
. "${BASH_SOURCE[0]%/*}/faults-lib.sh"
faults_init grabbed_close "$@"
XGRAB=${RECORDER%/*}/xgrab
if [ ! -x "$XGRAB" ]; then
    e2e_log "usage: the tool xgrab is built beside the recorder ($XGRAB)"
    exit 2
fi
faults_start_x

work=$E2E_TMP/work
mkdir "$work"
rec=$RECORDER
printf '%s\n' nomal 200 300 TXT "$rec" txt "$rec" "DATA END" >"$work/pelmoru.dat"
printf '%s\r\n' ontop 320 450 TXT "$rec" txt "$rec" "DATA END" >"$E2E_TMP/expected.dat"

faults_start "$work"
menu_on_top yes
check "the on-top choice is made" wait_until 5 is_above
xdotool windowmove "$WIN" 450 320
check "the window is moved to 450,320" wait_until 5 e2e_frame_at 450 320

# The grab starts once pelmoru has handled all that came before (xgrab pings
# its window first), and lasts until the end of the test.
mkfifo "$E2E_TMP/xgrab.in"
"$XGRAB" "$WIN" <>"$E2E_TMP/xgrab.in" >"$E2E_TMP/xgrab.out" 2>&1 &
grab_pid=$!
E2E_PIDS+=("$grab_pid")
if ! wait_until 30 grep -q '^grabbed' "$E2E_TMP/xgrab.out"; then
    fail "another client grabs the X server"
    cat "$E2E_TMP/xgrab.out"
    e2e_finish
fi

saved() { cmp -s "$E2E_TMP/expected.dat" "$work/pelmoru.dat"; }
faults_signal TERM
wait_until 20 saved
{ kill -KILL "$PELMORU_PID"; faults_wait_end 10; :; } 2>/dev/null
# The grab ends before anything is checked: a failure's screenshot needs the
# server.
{ kill -TERM "$grab_pid"; wait "$grab_pid"; :; } 2>/dev/null
check_same_file "SIGTERM with the X server grabbed, then SIGKILL: pelmoru.dat holds the moved place and the on-top choice" \
    "$E2E_TMP/expected.dat" "$work/pelmoru.dat"
check "no temporary file is left" test -z "$(leftovers "$work")"
e2e_finish
