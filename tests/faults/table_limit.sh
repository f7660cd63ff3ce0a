#!/bin/bash
# A table a few bytes under the most a settings file may hold: a
# registration that would take it past that is refused with the error the
# loader gives for a file too large, and changes nothing. The close then
# writes back the very file, and the next start loads it without an error.
# At the limit exactly, a move to a longer place is saved as the old place.
. "${BASH_SOURCE[0]%/*}/faults-lib.sh"
faults_init table_limit "$@"
faults_start_x

work=$E2E_TMP/work
mkdir "$work"
limit=$((16 * 1024 * 1024))
room=20

# Exactly limit - room bytes: the head lines, one long record, DATA END.
head=$'nomal\r\n200\r\n300\r\nTXT\r\n' tail=$'\r\ntxt\r\n/opt/p\r\nDATA END\r\n'
{
    printf '%s' "$head"
    head -c $((limit - room - ${#head} - ${#tail})) /dev/zero | tr '\0' 'p'
    printf '%s' "$tail"
} >"$E2E_TMP/old.dat"
cp "$E2E_TMP/old.dat" "$work/pelmoru.dat"

# The program to register: its record (2 x its name + 14 bytes) does not fit.
program=$work/program.bin
cp "$RECORDER" "$program"

faults_start "$work"
check "the table at the limit loads without an error" test -z "$STARTUP_BOX"
check "the window opens at left,top 300,200" e2e_frame_at 300 200

# The settings panel, an extension, then the program dropped on it.
click_at 74 62
xdotool type --delay 40 abc
sleep 0.1
clear_records
drop_paths "$program"
check_box "a registration past the limit is refused with the size error" '文字列の大きさが ﾒﾓ の制限を越えました.'
sleep 0.3
check "the refused registration starts nothing" test "$(record_count)" -eq 0
check "pelmoru runs on" pelmoru_alive

faults_signal TERM
faults_check_ends 30 "SIGTERM saves and ends pelmoru"
check_same_file "the close writes back the very file: the refused record is not in it" "$E2E_TMP/old.dat" "$work/pelmoru.dat"

faults_start "$work"
check "the next start loads the saved file without an error" test -z "$STARTUP_BOX"
[ -n "$STARTUP_BOX" ] && e2e_log "      shown: '$STARTUP_BOX'"
check "the next start opens at left,top 300,200" e2e_frame_at 300 200
faults_signal TERM
faults_check_ends 30 "SIGTERM ends the second run"
check_same_file "the second close leaves the file as it was" "$E2E_TMP/old.dat" "$work/pelmoru.dat"

# A table at the limit exactly, at left,top 30,20, moved to 450,320: the
# longer place does not fit. The close goes ahead with the old place, and
# one line on stderr says so.
head=$'nomal\r\n20\r\n30\r\nTXT\r\n'
{
    printf '%s' "$head"
    head -c $((limit - ${#head} - ${#tail})) /dev/zero | tr '\0' 'p'
    printf '%s' "$tail"
} >"$E2E_TMP/full.dat"
cp "$E2E_TMP/full.dat" "$work/pelmoru.dat"
faults_start "$work"
check "the full table loads without an error" test -z "$STARTUP_BOX"
xdotool windowmove "$WIN" 450 320
wait_until 5 e2e_frame_at 450 320
check "the window moves to 450,320" e2e_frame_at 450 320
faults_signal TERM
faults_check_ends 30 "SIGTERM saves and ends pelmoru at the limit"
check_same_file "the close at the limit keeps the table and its old place" "$E2E_TMP/full.dat" "$work/pelmoru.dat"
check "one line on stderr says the old place was kept" \
    test "$(grep -c '^pelmoru: pelmoru.dat .*\(制限\|size limit\)' "$E2E_TMP/pelmoru.log")" -eq 1
[ "$(grep -c '^pelmoru: pelmoru.dat ' "$E2E_TMP/pelmoru.log")" -eq 1 ] || e2e_dump "pelmoru's output" "$E2E_TMP/pelmoru.log"

e2e_finish
