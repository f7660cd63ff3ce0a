#!/bin/bash
# One pelmoru per table, through a session bus of the test's own: a second
# start on the same table shows the running window and hands it its names,
# also through a linked folder or a link to the file, and after the file was
# replaced by a save; another folder gets a window of its own; a killed
# pelmoru's name is free for the next start; a stranger's calls on the bus
# are refused and change nothing; and without a session bus pelmoru runs
# alone and says so.
. "${BASH_SOURCE[0]%/*}/e2e-lib.sh"
e2e_init instance "$@"
e2e_start_session_bus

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

windows_showing() {
    xdotool search --onlyvisible --name '^pelmoru$' 2>/dev/null | wc -l
}

# later_start DIR ARG...: a start in DIR that is to hand over and end; its
# status goes to LATER_STATUS, its output to later.log.
later_start() {
    local dir=$1
    shift
    (cd "$dir" && timeout 20 "$PELMORU" "$@") >"$E2E_TMP/later.log" 2>&1
    LATER_STATUS=$?
}

# The table's name on the bus: its folder by device and inode, and the file's
# name there.
name=io.github.pelmoru.Pelmoru.T$(printf '%s pelmoru.dat' "$(stat -c '%d %i' "$work")" | sha256sum | cut -c1-32)
owned() {
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner "string:$name" 2>/dev/null | grep -q 'boolean true'
}
# call PAGE LIST HOLD: a call of the running pelmoru's one method, as any
# program on the bus can make it; its answer goes to call.out.
call() {
    dbus-send --session --print-reply --reply-timeout=5000 --dest="$name" /io/github/pelmoru/Pelmoru \
        io.github.pelmoru.Pelmoru.Instance.Open "$@" >"$E2E_TMP/call.out" 2>&1
}

start_pelmoru "$work"
first_pid=$PELMORU_PID first_win=$WIN
check "the first start owns the bus name of its table" owned

touch "$files/a b.txt" "$work/memo.txt"
printf 'old text' | xclip -selection clipboard -i
later_start "$work" --clip "$files/a b.txt"
check "a second start with --clip NAME ends with status 0" test "$LATER_STATUS" = 0
check "the second start said nothing" test ! -s "$E2E_TMP/later.log"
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

# The same table by other ways: its folder through a symbolic link, and a
# symbolic link to the file in another folder.
ln -s "$work" "$E2E_TMP/linked folder"
symbolic="$E2E_TMP/symbolic link"
mkdir -p "$symbolic"
ln -s "$work/pelmoru.dat" "$symbolic/pelmoru.dat"
later_start "$E2E_TMP/linked folder" --clip "$files/a b.txt"
check "a start through a symbolically linked folder hands over" test "$LATER_STATUS" = 0
check_clipboard "the running pelmoru copied the linked folder's start's name" "$files/a b.txt"
later_start "$symbolic" --clip "$work/memo.txt"
check "a start on a symbolic link to the settings file hands over" test "$LATER_STATUS" = 0
check_clipboard "the running pelmoru copied the linked file's start's name" "$work/memo.txt"

# A save by another program writes a new file and renames it over the old:
# the table is still the one whose pelmoru runs.
inode_before=$(stat -c %i "$work/pelmoru.dat")
cp -p "$work/pelmoru.dat" "$work/new"
mv "$work/new" "$work/pelmoru.dat"
check "the file was replaced by another" test "$(stat -c %i "$work/pelmoru.dat")" != "$inode_before"
later_start "$work" --clip "$files/a b.txt"
check "a start after the file was replaced hands over" test "$LATER_STATUS" = 0
check_clipboard "the running pelmoru copied the name after the replacement" "$files/a b.txt"
check "there is still one window after starts by other ways" test "$(windows_showing)" = 1

# Names whose list is over the hand-over's limit: refused by the start, with
# one line; nothing acts.
long=$(printf 'n%.0s' $(seq 200))
touch "$work/$long"
names=()
for _ in $(seq 5500); do names+=("$long"); done
printf 'keep' | xclip -selection clipboard -i
later_start "$work" --clip "${names[@]}"
check "a list over the limit is not handed over: status 1" test "$LATER_STATUS" = 1
check "the start says so in one line" \
    test "$(grep -c 'pelmoru: 名前が長すぎて' "$E2E_TMP/later.log")" = 1
[ "$(wc -l <"$E2E_TMP/later.log")" = 1 ] || sed 's/^/      /' "$E2E_TMP/later.log"
check "the list over the limit left the clipboard alone" sh -c "[ \"\$(xclip -selection clipboard -o)\" = keep ]"

# Another folder: a window of its own.
start_pelmoru "$other"
check "a start in another folder opens a second window" wait_until 20 sh -c "[ \$(xdotool search --onlyvisible --name '^pelmoru\$' | wc -l) = 2 ]"
# Both windows look alike: end this one by its process.
kill -TERM "$PELMORU_PID"
wait_pelmoru_exit
check_exit "the other folder's pelmoru ends with status 0"
check "the first pelmoru runs on" kill -0 "$first_pid"

# A killed pelmoru's name goes with its connection; the next start owns it.
kill -KILL "$first_pid"
wait "$first_pid" 2>/dev/null
check "a killed pelmoru's name is free" wait_until 10 sh -c "! dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus org.freedesktop.DBus.NameHasOwner string:$name | grep -q 'boolean true'"
start_pelmoru "$work"
second_pid=$PELMORU_PID
check "a start after kill -9 opens its window" test -n "$WIN"
check "the new pelmoru owns the name" owned
later_start "$work" --clip "$files/a b.txt"
check "the new pelmoru takes a later start's names" test "$LATER_STATUS" = 0
check_clipboard "the new pelmoru copied the name" "$files/a b.txt"

# Strangers on the bus: calls that are no request are refused, and nothing
# acts; another user cannot reach the bus at all.
printf 'keep' | xclip -selection clipboard -i
uri="file://$files/a%20b.txt"$'\r\n'
while IFS='|' read -r what args; do
    # shellcheck disable=SC2086 # the arguments are split on purpose
    call $args
    check "a call with $what is refused" grep -q 'io.github.pelmoru.Pelmoru.Error.BadRequest' "$E2E_TMP/call.out"
done <<'EOF'
an unknown page|string:showing string: boolean:false
a hold of nothing|string: string: boolean:true
the arguments missing|string:clip
arguments of other types|string:clip int32:7 boolean:false
EOF
call string:clip "string:file:///tmp/a$(printf '\001')b" boolean:false
check "a call with a control character in the list is refused" grep -q 'BadRequest' "$E2E_TMP/call.out"
check "pelmoru runs on after the strangers' calls" kill -0 "$second_pid"
check "the strangers' calls left the clipboard alone" sh -c "[ \"\$(xclip -selection clipboard -o)\" = keep ]"
chmod 711 "$E2E_TMP"
setpriv --reuid=65534 --regid=65534 --clear-groups dbus-send --session --print-reply --dest="$name" \
    /io/github/pelmoru/Pelmoru io.github.pelmoru.Pelmoru.Instance.Open string:clip "string:$uri" boolean:false \
    >"$E2E_TMP/call.out" 2>&1
check "another user's call does not reach pelmoru" test $? != 0
check "another user's call left the clipboard alone" sh -c "[ \"\$(xclip -selection clipboard -o)\" = keep ]"
chmod 700 "$E2E_TMP"
call string:clip "string:$uri" boolean:false
check "the same call of this user is taken" test $? = 0
check_clipboard "this user's call copied the name" "$files/a b.txt"

PELMORU_PID=$second_pid
find_window
close_pelmoru
check_exit "pelmoru closes with status 0"
check "the closed pelmoru's name is free" sh -c "! dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus org.freedesktop.DBus.NameHasOwner string:$name | grep -q 'boolean true'"

# Without a session bus each start runs alone and says so, once.
export DBUS_SESSION_BUS_ADDRESS=unix:path=$E2E_TMP/no-session-bus
: >"$E2E_TMP/pelmoru.log"
start_pelmoru "$work"
alone_pid=$PELMORU_PID
check "without a session bus pelmoru says so in one line" \
    wait_until 5 sh -c "[ \$(grep -c 'pelmoru: セッションバス' '$E2E_TMP/pelmoru.log') = 1 ]"
check "it says nothing else" test "$(wc -l <"$E2E_TMP/pelmoru.log")" = 1
start_pelmoru "$work"
check "a second start without a session bus runs alone" wait_until 20 sh -c "[ \$(xdotool search --onlyvisible --name '^pelmoru\$' | wc -l) = 2 ]"
kill -TERM "$PELMORU_PID"
wait_pelmoru_exit
check_exit "the second pelmoru without a bus ends with status 0"
PELMORU_PID=$alone_pid
kill -TERM "$PELMORU_PID"
wait_pelmoru_exit
check_exit "the first pelmoru without a bus ends with status 0"
e2e_finish
