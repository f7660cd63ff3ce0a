#!/bin/bash
# A table a few bytes under the most a settings file may hold: a
# registration that would take it past that is refused with the error the
# loader gives for a file too large, and changes nothing. The close then
# writes back the very file, and the next start loads it without an error.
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

e2e_finish
