#!/bin/bash
# A FIFO where pelmoru.dat should be: the start does not wait for a writer,
# it reports the file as one it cannot open, and the window opens at its
# designed place. The close never writes into the FIFO nor replaces it, and
# pelmoru ends.
. "${BASH_SOURCE[0]%/*}/faults-lib.sh"
faults_init fifo_settings "$@"
faults_start_x

work=$E2E_TMP/work
mkdir "$work"
mkfifo -m 644 "$work/pelmoru.dat"
inode=$(stat -c %i "$work/pelmoru.dat")

faults_start "$work"
if [ "$STARTUP_BOX" = "ﾌｧｲﾙ $work/pelmoru.dat は開けません." ]; then
    pass "the FIFO is reported at start as a file that cannot be opened"
else
    fail "the FIFO is reported at start as a file that cannot be opened"
    e2e_log "      shown: '${STARTUP_BOX:-(no box)}'"
fi
check "the window opens with its designed place (left 322, top 177)" e2e_frame_at 322 177

# A reader waits on the FIFO through the close: whatever pelmoru might write
# into it ends up here.
captured=$E2E_TMP/captured
: >"$captured"
cat "$work/pelmoru.dat" >"$captured" 2>/dev/null &
reader=$!
E2E_PIDS+=("$reader")

menu_on_top yes
check "the on-top choice can be made" is_above
faults_signal TERM
faults_check_ends 20 "SIGTERM ends pelmoru"
sleep 0.3
check "nothing was written into the FIFO" test ! -s "$captured"
check "pelmoru.dat is still the same FIFO" test "$(stat -c %F:%i:%a "$work/pelmoru.dat")" = "fifo:$inode:644"
check "nothing else is written into the folder" test -z "$(leftovers "$work")"
{ kill "$reader" && wait "$reader"; } 2>/dev/null

e2e_finish
