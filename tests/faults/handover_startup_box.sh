#!/bin/bash
# A later start while the first pelmoru of the folder shows its start-up
# error box: it hands over at once and ends with status 0, the box stays the
# only one, and its names act once the box is closed and the window is up.
. "${BASH_SOURCE[0]%/*}/faults-lib.sh"
faults_init handover_startup_box "$@"
faults_start_x
# The hand-over goes through the session bus.
e2e_start_session_bus

work=$E2E_TMP/work
files=$E2E_TMP/files
mkdir "$work" "$files"
# A FIFO as the settings file makes the start report a file it cannot open.
mkfifo -m 644 "$work/pelmoru.dat"
touch "$files/a b.txt"
printf 'old' | xclip -selection clipboard -i

faults_launch "$work"
check "the first start shows its start-up error box" wait_until 30 find_box

(cd "$work" && timeout 30 "$PELMORU" --clip "$files/a b.txt") >>"$E2E_TMP/later.log" 2>&1
later=$?
check "a later start during the box hands over with status 0" test "$later" = 0
[ "$later" = 0 ] || sed 's/^/      /' "$E2E_TMP/later.log"
check "the later start said nothing" test ! -s "$E2E_TMP/later.log"
check "the start-up box is still the only window" test "$(xdotool search --onlyvisible --name '^pelmoru$' | wc -l)" = 1
check "nothing was copied while the box is up" sh -c "[ \"\$(xclip -selection clipboard -o)\" = old ]"

read_error_box
check "the box said the settings file cannot be opened" test "$BOX_TEXT" = "ﾌｧｲﾙ $work/pelmoru.dat は開けません."
check "the window comes up after the box" wait_until 20 find_window
printf '%s\r\n' "$files/a b.txt" >"$E2E_TMP/expected"
check "the later start's name was copied once the window was up" \
    wait_until 10 sh -c "xclip -selection clipboard -o | cmp -s '$E2E_TMP/expected' -"
check "there is one window" test "$(xdotool search --onlyvisible --name '^pelmoru$' | wc -l)" = 1

faults_signal TERM
faults_check_ends 20 "SIGTERM ends pelmoru"
e2e_finish
