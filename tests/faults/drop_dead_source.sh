#!/bin/bash
# A drag source that dies over the window never sends XdndLeave; the toolkit
# then announces the next drag, from another source, with no enter. The drop
# of that next drag acts on its own names, never on the dead drag's: after a
# dead drag of a local name, and after a dead drag of a remote one (a link,
# which pelmoru would only hold).
. "${BASH_SOURCE[0]%/*}/faults-lib.sh"
faults_init drop_dead_source "$@"
faults_start_x

faults_drop_folders
dead=$files/dead.txt
live=$files/live.txt
: >"$dead"
: >"$live"
faults_start "$work"

# dies_over_window XDNDSEND-OPTIONS...: a source enters, moves, hears the
# answer, and ends without a word more.
dies_over_window() {
    xdnd_drop --die "$@"
    xdnd_collect
    grep -q 'status' <<<"$XDND_REPORT"
}

# live_drop_acts WHAT: the next drop, of live.txt, is taken and opens
# live.txt alone.
live_drop_acts() {
    clear_records
    drop_paths "$live"
    check "$1: the live drop is taken" grep -q 'status accept.*finished accept' <<<"$XDND_REPORT"
    check "$1: one program starts" wait_record 1
    check_argv "$1: it opens the live drag's name" "$rec" "$live"
}

printf '%s\0' "$dead" >"$E2E_TMP/dead-paths"
check "a source dies over the window after pelmoru took its drag" dies_over_window --paths "$E2E_TMP/dead-paths"
live_drop_acts "after a dead drag of a local name"

printf 'sftp://host%s\r\n' "$dead" >"$E2E_TMP/dead-remote"
check "a source of a remote name dies over the window" dies_over_window --uri-list "$E2E_TMP/dead-remote"
live_drop_acts "after a dead drag of a remote name"

# The ordinary drop still asks its source for the data once.
clear_records
drop_paths "$live"
check "an ordinary drop fetches its data once" grep -q 'requests 1$' <<<"$(grep '^drop 1' <<<"$XDND_REPORT")"
check "an ordinary drop starts one program" wait_record 1

faults_signal TERM
faults_check_ends 30 "SIGTERM ends pelmoru"
e2e_finish
