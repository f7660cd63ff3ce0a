#!/bin/bash
# One pelmoru per settings file: a second start in the same folder shows the
# running window and hands it its names; another folder gets a window of its
# own; a socket left by a killed pelmoru does not stop the next start; and
# the channel turns away other users and messages that are not its own.
CLIENT=${4:-}
. "${BASH_SOURCE[0]%/*}/e2e-lib.sh"
e2e_init instance "$@"

work="$E2E_TMP/work folder"
other=$E2E_TMP/other
files="$E2E_TMP/files"
mkdir -p "$work" "$other" "$files"
write_settings "$work" nomal 200 300 "DATA END"
write_settings "$other" nomal 200 500 "DATA END"

# check_clipboard DESCRIPTION NAME: the clipboard holds NAME and CR LF.
check_clipboard() {
    printf '%s\r\n' "$2" >"$E2E_TMP/expected-clipboard"
    if wait_until 5 clipboard_is "$E2E_TMP/expected-clipboard"; then
        pass "$1"
    else
        fail "$1"
        e2e_dump "expected" "$E2E_TMP/expected-clipboard"
        e2e_dump "clipboard" "$E2E_TMP/clipboard"
    fi
}

clipboard_is() {
    xclip -selection clipboard -o >"$E2E_TMP/clipboard" 2>/dev/null && cmp -s "$1" "$E2E_TMP/clipboard"
}

answers_requests() {
    printf 'pelmoru-instance 1 showing 0\n' | "$CLIENT" "$socket" 2>/dev/null | grep -qx 'answer: ok'
}

windows_showing() {
    xdotool search --onlyvisible --name '^pelmoru$' 2>/dev/null | wc -l
}

# later_start DIR ARG...: a start in DIR that is to hand over and end; its
# status goes to LATER_STATUS.
later_start() {
    local dir=$1
    shift
    (cd "$dir" && timeout 20 "$PELMORU" "$@") >>"$E2E_TMP/later.log" 2>&1
    LATER_STATUS=$?
}

# An existing settings file is known by its device and inode.
hash=$(stat -L -c 'file %d %i' "$work/pelmoru.dat" | tr -d '\n' | sha256sum | cut -c1-32)
socket=$XDG_RUNTIME_DIR/pelmoru-$hash.socket
lock=$XDG_RUNTIME_DIR/pelmoru-$hash.lock

start_pelmoru "$work"
first_pid=$PELMORU_PID first_win=$WIN
check "the first start listens at a socket named after its settings file" wait_until 10 test -S "$socket"
check "the socket's folder is the user's alone" test "$(stat -c %a "$XDG_RUNTIME_DIR")" = 700

touch "$files/a b.txt" "$work/memo.txt"
printf 'old text' | xclip -selection clipboard -i
later_start "$work" --clip "$files/a b.txt"
check "a second start with --clip NAME ends with status 0" test "$LATER_STATUS" = 0
check_clipboard "the running pelmoru copied the second start's name" "$files/a b.txt"
check "there is still one window" test "$(windows_showing)" = 1
check "the first pelmoru still runs" kill -0 "$first_pid"

# Without a tab option the names drop on the tab showing, now CLIP; a
# relative name is taken in the second start's folder.
later_start "$work" memo.txt
check "a second start with a relative name ends with status 0" test "$LATER_STATUS" = 0
check_clipboard "the relative name dropped on the tab showing" "$work/memo.txt"

# A minimized window comes back for a start in its folder.
xdotool windowminimize --sync "$first_win" 2>/dev/null
wait_until 5 sh -c "! xdotool search --onlyvisible --name '^pelmoru\$' | grep -q ." 
later_start "$work"
check "a bare second start ends with status 0" test "$LATER_STATUS" = 0
check "a bare second start shows the minimized window again" wait_until 10 find_window
check "the shown window has the focus" wait_until 5 sh -c "[ \"\$(xdotool getactivewindow 2>/dev/null)\" = $first_win ]"

# The same file by other names: a hard link in another folder, and a
# symbolic link to it in a third.
hard="$E2E_TMP/hard link" symbolic="$E2E_TMP/symbolic link"
mkdir -p "$hard" "$symbolic"
ln "$work/pelmoru.dat" "$hard/pelmoru.dat"
ln -s "$work/pelmoru.dat" "$symbolic/pelmoru.dat"
later_start "$hard" --clip "$files/a b.txt"
check "a start on a hard link to the settings file hands over" test "$LATER_STATUS" = 0
later_start "$symbolic" --clip "$work/memo.txt"
check "a start on a symbolic link to the settings file hands over" test "$LATER_STATUS" = 0
check_clipboard "the running pelmoru copied the linked start's name" "$work/memo.txt"
check "there is still one window after starts on links" test "$(windows_showing)" = 1

# Another folder: a window of its own.
start_pelmoru "$other"
check "a start in another folder opens a second window" wait_until 20 sh -c "[ \$(xdotool search --onlyvisible --name '^pelmoru\$' | wc -l) = 2 ]"
# Both windows look alike: end this one by its process.
kill -TERM "$PELMORU_PID"
wait_pelmoru_exit
check_exit "the other folder's pelmoru ends with status 0"
check "the first pelmoru runs on" kill -0 "$first_pid"

# A killed pelmoru leaves its socket behind; the next start replaces it.
kill -KILL "$first_pid"
wait "$first_pid" 2>/dev/null
check "kill -9 leaves the socket file" test -S "$socket"
start_pelmoru "$work"
second_pid=$PELMORU_PID
check "a start after kill -9 opens its window" test -n "$WIN"
check "the new pelmoru listens again" wait_until 10 answers_requests
later_start "$work" --clip "$files/a b.txt"
check "the new pelmoru takes a later start's names" test "$LATER_STATUS" = 0
check_clipboard "the new pelmoru copied the name" "$files/a b.txt"

# Strangers: bytes that are not a request, another version, a message too
# long, and a request from another user.
printf 'keep' | xclip -selection clipboard -i
for bytes in 'GET / HTTP/1.0\r\n\r\n' 'pelmoru-instance 2 clip 0\n' 'pelmoru-instance 1 clip 99999999\n' \
    'pelmoru-instance 1 clip 3\n\x01\x02\x03'; do
    printf "$bytes" | "$CLIENT" "$socket" >"$E2E_TMP/client.out" 2>&1
    check "a malformed message is answered with an error ($(head -c 24 <<<"$bytes"))" grep -qx 'answer: error' "$E2E_TMP/client.out"
done
check "pelmoru runs on after malformed messages" kill -0 "$second_pid"
printf 'keep' >"$E2E_TMP/keep"
check "malformed messages left the clipboard alone" cmp -s "$E2E_TMP/keep" <(xclip -selection clipboard -o)

body="file://$files/a%20b.txt"$'\r\n'
printf 'pelmoru-instance 1 clip %d\n%s' "${#body}" "$body" >"$E2E_TMP/request"
# Let the other user reach the socket, to show that pelmoru itself refuses it.
chmod 711 "$E2E_TMP" "$XDG_RUNTIME_DIR"
chmod 777 "$socket"
setpriv --reuid=65534 --regid=65534 --clear-groups "$CLIENT" "$socket" <"$E2E_TMP/request" >"$E2E_TMP/client.out" 2>&1
check "a request of another user is closed without an answer" grep -qx 'closed' "$E2E_TMP/client.out"
[ "$(cat "$E2E_TMP/client.out")" = closed ] || sed 's/^/      /' "$E2E_TMP/client.out"
check "another user's request left the clipboard alone" cmp -s "$E2E_TMP/keep" <(xclip -selection clipboard -o)
"$CLIENT" "$socket" <"$E2E_TMP/request" >"$E2E_TMP/client.out" 2>&1
check "the same request of this user is taken" grep -qx 'answer: ok' "$E2E_TMP/client.out"
check_clipboard "this user's request copied the name" "$files/a b.txt"
chmod 700 "$E2E_TMP" "$XDG_RUNTIME_DIR"

PELMORU_PID=$second_pid
find_window
close_pelmoru
check_exit "pelmoru closes with status 0"
check "the closed pelmoru removed its socket" test ! -e "$socket"
check "the closed pelmoru removed its lock file" test ! -e "$lock"
e2e_finish
