#!/bin/bash
# A name is never markup. A program named '<img src="FIFO">', FIFO being a
# real FIFO, cannot start; the red margin's tooltip names it. With the
# pointer resting on the margin the tooltip shows the name as text, and
# nothing opens the FIFO (rich text would, and block for good), so SIGTERM
# still saves and ends pelmoru.
. "${BASH_SOURCE[0]%/*}/faults-lib.sh"
faults_init markup_names "$@"
faults_start_x

work=$E2E_TMP/work
files=$E2E_TMP/files
mkdir -p "$work" "$files"
fifo=$E2E_TMP/fifo
mkfifo "$fifo"
program="$files/<img src=\"$fifo\">"
# LF line breaks: the close writes CR LF, which shows that it saved.
printf '%s\n' nomal 200 300 TXT "$program" txt "$program" "DATA END" >"$work/pelmoru.dat"
: >"$files/memo.txt"

# A tooltip of pelmoru's: a visible window of its process besides the main
# window and a box.
tooltip_shown() {
    local id
    for id in $(xdotool search --onlyvisible --pid "$PELMORU_PID" 2>/dev/null); do
        [ "$id" = "$WIN" ] && continue
        find_box && [ "$id" = "$FAULTS_BOX" ] && continue
        return 0
    done
    return 1
}

faults_start "$work"
check "no box at start" test -z "$STARTUP_BOX"
# The pointer rests on the left margin before the drop comes.
timeout 5 xdotool windowactivate --sync "$WIN" 2>/dev/null
xdotool mousemove --window "$WIN" 3 40
drop_paths "$files/memo.txt"
check "the failed start is told on stderr" wait_until 10 grep -qF \
    "pelmoru: $program を起動できません: No such file or directory" "$E2E_TMP/pelmoru.log"
# A small move wakes the tooltip, as a hand resting on the mouse does.
xdotool mousemove --window "$WIN" 2 41
check "the margin's tooltip shows" wait_until 4 tooltip_shown
check_no_box "no box"

faults_signal TERM
faults_check_ends 20 "SIGTERM ends pelmoru while its tooltip names the FIFO"
printf '%s\r\n' nomal 200 300 TXT "$program" txt "$program" "DATA END" >"$E2E_TMP/expected"
check_same_file "the close saved the table" "$E2E_TMP/expected" "$work/pelmoru.dat"

e2e_finish
