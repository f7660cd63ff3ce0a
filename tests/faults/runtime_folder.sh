#!/bin/bash
# Without XDG_RUNTIME_DIR, the channel between starts lives in the user's
# cache folder, which no other user can claim: another user's folder at the
# old shared name /tmp/pelmoru-UID does not switch it off, and a second start
# hands over instead of opening a second window on the same settings file.
# A start that has no private folder at all says so on stderr.
. "${BASH_SOURCE[0]%/*}/faults-lib.sh"
faults_init runtime_folder "$@"
faults_start_x

user=nobody
group=$(id -gn "$user" 2>/dev/null) || e2e_skip "needs the user $user"
other=daemon
id "$other" >/dev/null 2>&1 || e2e_skip "needs the user $other"
faults_for_user "$user" "$group"
# A socket's whole name must fit 108 bytes: a home of a short name.
user_home=$(mktemp -d /tmp/pelmoru-home.XXXXXX)
chown "$user:$group" "$user_home"

# Another user's folder at the name a start once fell back to.
claimed=/tmp/pelmoru-$(id -u "$user")
[ -e "$claimed" ] && e2e_skip "$claimed is there already"
mkdir -m 700 "$claimed"
chown "$other" "$claimed"
remove_claimed() { rm -rf "$claimed" "$user_home"; }
FAULTS_CLEANUP_HOOK=remove_claimed

work=$E2E_TMP/work
files=$E2E_TMP/files
mkdir -m 755 "$work" "$files"
write_settings "$work" nomal 200 300 "DATA END"
touch "$files/a b.txt"
chown -R "$user:$group" "$work"
chmod 755 "$E2E_TMP"

as_user=(env -u XDG_RUNTIME_DIR HOME="$user_home" XDG_CONFIG_HOME="$user_home/.config"
    XDG_CACHE_HOME="$user_home/.cache" XDG_DATA_HOME="$user_home/.local/share"
    setpriv --reuid="$user" --regid="$group" --clear-groups)

faults_start "$work" "${as_user[@]}"
check "pelmoru runs as $user" test "$(stat -c %U "/proc/$PELMORU_PID")" = "$user"
check "the first start listens in the user's cache folder" \
    wait_until 10 sh -c "ls '$user_home/.cache/pelmoru/'pelmoru-*.socket >/dev/null 2>&1"
check "the cache folder is the user's alone" \
    test "$(stat -c '%U %a' "$user_home/.cache/pelmoru")" = "$user 700"

printf 'old' | xclip -selection clipboard -i
(cd "$work" && timeout 30 "${as_user[@]}" "$PELMORU" --clip "$files/a b.txt") >>"$E2E_TMP/later.log" 2>&1
later=$?
check "a second start in the folder hands over with status 0" test "$later" = 0
[ "$later" = 0 ] || sed 's/^/      /' "$E2E_TMP/later.log"
printf '%s\r\n' "$files/a b.txt" >"$E2E_TMP/expected"
check "the running pelmoru copied the second start's name" \
    wait_until 10 sh -c "xclip -selection clipboard -o | cmp -s '$E2E_TMP/expected' -"
check "there is one window" test "$(xdotool search --onlyvisible --name '^pelmoru$' | wc -l)" = 1
check "the other user's folder is left as it was" \
    test "$(stat -c '%U %a' "$claimed"):$(ls -A "$claimed")" = "$other 700:"

# No private folder at all: no runtime folder, and a cache folder that
# another user can write to. The start says so in one line.
open_cache=$E2E_TMP/open-cache
mkdir -m 1777 "$open_cache"
(cd "$work" && env -u DISPLAY -u XDG_RUNTIME_DIR XDG_CACHE_HOME="$open_cache" timeout 30 \
    setpriv --reuid="$user" --regid="$group" --clear-groups "$PELMORU") >"$E2E_TMP/alone.log" 2>&1
check "a start with no private folder says so on stderr" grep -q 'pelmoru\.dat' "$E2E_TMP/alone.log"
check "it says so in one line" test "$(grep -c 'pelmoru\.dat' "$E2E_TMP/alone.log")" = 1
check "it made nothing in the open folder" test -z "$(ls -A "$open_cache")"

faults_signal TERM
faults_check_ends 20 "SIGTERM ends pelmoru"
e2e_finish
