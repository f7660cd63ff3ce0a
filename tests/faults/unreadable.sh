#!/bin/bash
# A pelmoru.dat that exists but cannot be read (mode 000, pelmoru running as
# an ordinary user): the start reports it, and no close ever replaces it,
# even with the folder writable and a change made during the run.
. "${BASH_SOURCE[0]%/*}/faults-lib.sh"
faults_init unreadable "$@"
faults_start_x

user=nobody
group=$(id -gn "$user" 2>/dev/null) || e2e_skip "needs the user $user"

# Everything the user needs lies under the test's folder.
faults_for_user "$user" "$group"

work=$E2E_TMP/work
mkdir "$work"
printf '%s\r\n' ontop 200 300 TXT /usr/bin/true txt /usr/bin/true "DATA END" >"$work/pelmoru.dat"
cp "$work/pelmoru.dat" "$E2E_TMP/old.dat"
chown -R "$user:$group" "$work"
chmod 000 "$work/pelmoru.dat"
inode=$(stat -c %i "$work/pelmoru.dat")

as_user=(env HOME="$user_home" XDG_RUNTIME_DIR="$user_home/run" XDG_CONFIG_HOME="$user_home/.config"
    XDG_CACHE_HOME="$user_home/.cache" XDG_DATA_HOME="$user_home/.local/share"
    setpriv --reuid="$user" --regid="$group" --clear-groups)

faults_start "$work" "${as_user[@]}"
check "pelmoru runs as $user" test "$(stat -c %U "/proc/$PELMORU_PID")" = "$user"
if [ "$STARTUP_BOX" = "ﾌｧｲﾙ $work/pelmoru.dat は開けません." ]; then
    pass "the unreadable file is reported at start"
else
    fail "the unreadable file is reported at start"
    e2e_log "      shown: '$STARTUP_BOX'"
fi
check "the window opens with its designed place (left 322, top 177)" e2e_frame_at 322 177
check "the window opens in the normal style" is_not_above

# A change of the run, then the close: the file is still not replaced.
menu_on_top yes
check "the on-top choice can be made" is_above
faults_signal TERM
faults_check_ends 20 "SIGTERM ends pelmoru"
check "pelmoru.dat keeps mode 000" test "$(stat -c %a "$work/pelmoru.dat")" = 0
check "pelmoru.dat is the same file (same inode)" test "$(stat -c %i "$work/pelmoru.dat")" = "$inode"
check_same_file "pelmoru.dat keeps its bytes" "$E2E_TMP/old.dat" "$work/pelmoru.dat"
check "nothing else is written into the folder" test -z "$(leftovers "$work")"

e2e_finish
