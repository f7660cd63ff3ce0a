#!/bin/bash
# What the save at close keeps of the user's pelmoru.dat: the file itself
# where a new file cannot take its place (a folder the user may not write, a
# file with other hard links), and the owner, group and mode of a user's
# file that root saves. Each run makes a change (the on-top choice) and ends
# by SIGTERM; the file must then hold the change, every line in CR LF.
. "${BASH_SOURCE[0]%/*}/faults-lib.sh"
faults_init save_keeps "$@"
faults_start_x

user=nobody
group=$(id -gn "$user" 2>/dev/null) || e2e_skip "needs the user $user"
uid=$(id -u "$user")
gid=$(getent group "$group" | cut -d: -f3)

# Everything the user needs lies under the test's folder.
faults_for_user "$user" "$group"
as_user=(env HOME="$user_home" XDG_RUNTIME_DIR="$user_home/run" XDG_CONFIG_HOME="$user_home/.config"
    XDG_CACHE_HOME="$user_home/.cache" XDG_DATA_HOME="$user_home/.local/share"
    setpriv --reuid="$user" --regid="$group" --clear-groups)

rec=$RECORDER
# The old file has LF breaks and a record; the run turns on-top on.
write_old() {
    printf '%s\n' nomal 200 300 TXT "$rec" txt "$rec" "DATA END" >"$1"
}
expected=$E2E_TMP/expected.dat
printf '%s\r\n' ontop 200 300 TXT "$rec" txt "$rec" "DATA END" >"$expected"

# run_and_close WHAT DIR [WRAPPER...]: starts pelmoru in DIR, makes the
# on-top choice, and ends it by SIGTERM.
run_and_close() {
    local what=$1 dir=$2
    shift 2
    faults_start "$dir" "$@"
    ran_as=$(stat -c %U "/proc/$PELMORU_PID")
    check "$what: no error at start" test -z "$STARTUP_BOX"
    [ -n "$STARTUP_BOX" ] && e2e_log "      shown: '$STARTUP_BOX'"
    menu_on_top yes
    check "$what: the on-top choice is made" is_above
    faults_signal TERM
    faults_check_ends 20 "$what: SIGTERM saves and ends pelmoru"
}

# --- a folder the user may not write: the file is written over -------------------
locked=$E2E_TMP/locked
mkdir -m 755 "$locked"
write_old "$locked/pelmoru.dat"
chown "$user:$group" "$locked/pelmoru.dat"
chmod 640 "$locked/pelmoru.dat"
inode=$(stat -c %i "$locked/pelmoru.dat")
check "locked folder: the folder is root's and not writable by $user" \
    setpriv --reuid="$user" --regid="$group" --clear-groups sh -c "! test -w '$locked'"
run_and_close "locked folder, pelmoru as $user" "$locked" "${as_user[@]}"
check "locked folder: pelmoru ran as $user" test "$ran_as" = "$user"
check_same_file "locked folder: pelmoru.dat holds the change, every line in CR LF" "$expected" "$locked/pelmoru.dat"
check "locked folder: pelmoru.dat is the same file (same inode)" test "$(stat -c %i "$locked/pelmoru.dat")" = "$inode"
check "locked folder: pelmoru.dat keeps owner $user:$group and mode 640" \
    test "$(stat -c %U:%G:%a "$locked/pelmoru.dat")" = "$user:$group:640"
check "locked folder: nothing else is in the folder" test -z "$(leftovers "$locked")"

# --- a file with other hard links: every name sees the new text ----------------
linked=$E2E_TMP/linked
mkdir "$linked" "$E2E_TMP/elsewhere"
write_old "$linked/pelmoru.dat"
ln "$linked/pelmoru.dat" "$linked/backup.dat"
ln "$linked/pelmoru.dat" "$E2E_TMP/elsewhere/pelmoru.dat"
inode=$(stat -c %i "$linked/pelmoru.dat")
run_and_close "hard links, pelmoru as root" "$linked"
for name in "$linked/pelmoru.dat" "$linked/backup.dat" "$E2E_TMP/elsewhere/pelmoru.dat"; do
    check "hard links: $name is still the same file" test "$(stat -c %i "$name")" = "$inode"
    check_same_file "hard links: $name holds the change" "$expected" "$name"
done
check "hard links: the file has its three names" test "$(stat -c %h "$linked/pelmoru.dat")" = 3
check "hard links: nothing else is in the folder" test -z "$(leftovers "$linked" backup.dat)"

# --- root saves a user's file: owner, group and mode stay the user's ----------
owned=$E2E_TMP/owned
mkdir "$owned"
write_old "$owned/pelmoru.dat"
chown "$user:$group" "$owned/pelmoru.dat"
chmod 604 "$owned/pelmoru.dat"
run_and_close "a file of $user, pelmoru as root" "$owned"
check_same_file "a file of $user: pelmoru.dat holds the change" "$expected" "$owned/pelmoru.dat"
check "a file of $user: owner and group stay $uid:$gid" test "$(stat -c %u:%g "$owned/pelmoru.dat")" = "$uid:$gid"
check "a file of $user: the mode stays 604" test "$(stat -c %a "$owned/pelmoru.dat")" = 604
check "a file of $user: nothing else is in the folder" test -z "$(leftovers "$owned")"
# The user can still change their file.
check "a file of $user: $user may still write it" \
    setpriv --reuid="$user" --regid="$group" --clear-groups sh -c "test -w '$owned/pelmoru.dat'"

e2e_finish
