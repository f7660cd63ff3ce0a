#!/bin/bash
# Paste while the clipboard's owner never answers (a hung program): pelmoru
# asks it for its formats once, decides from that (nothing offered), and
# asks nothing more; SIGTERM sent meanwhile ends pelmoru, with status 0,
# once that one question has timed out.
. "${BASH_SOURCE[0]%/*}/faults-lib.sh"
faults_init paste_deaf_owner "$@"
faults_start_x

work=$E2E_TMP/work
mkdir -p "$work"
printf '%s\r\n' nomal 200 300 "DATA END" >"$work/pelmoru.dat"
faults_start "$work"

deaf=${XDNDSEND%/*}/deafowner
"$deaf" >"$E2E_TMP/deaf.log" 2>&1 &
E2E_PIDS+=("$!")
check "a program owns the clipboard and never answers" wait_until 10 grep -q 'owns the clipboard' "$E2E_TMP/deaf.log"

press ctrl+v
check "the paste asks the owner for its formats" wait_until 10 grep -q '^request TARGETS$' "$E2E_TMP/deaf.log"
faults_signal TERM
faults_check_ends 60 "SIGTERM during the unanswered paste ends pelmoru"
check "the owner was asked once, and for nothing else" test "$(grep -c '^request' "$E2E_TMP/deaf.log")" -eq 1
grep '^request' "$E2E_TMP/deaf.log" | sed 's/^/      /'
check "no record of any start" test "$(record_count)" -eq 0

e2e_finish
