#!/bin/bash
# Files for programs in a sandbox, through the real document portal
# (xdg-document-portal) on a private session bus that starts it on demand:
# a drag of the held names also carries the portal's transfer key, and a
# program that reads only that key gets the very files; a drop that carries
# only a key is taken, and names under the portal's mount are copied by CLIP
# and opened by DOS as their paths on the disk, opened by EXE as they are.
# Called as: portal_transfer.sh PELMORU DRAGSOURCE RECORDER PORTALPEER
. "${BASH_SOURCE[0]%/*}/e2e-lib.sh"
E2E_NAME=portal_transfer
PORTAL=/usr/libexec/xdg-document-portal
[ -x "$PORTAL" ] || e2e_skip "needs the document portal $PORTAL (Debian: xdg-desktop-portal)"
if [ ! -r /dev/fuse ] || [ ! -w /dev/fuse ]; then
    e2e_skip "needs a usable /dev/fuse for the document portal's mount"
fi
command -v fusermount3 >/dev/null || e2e_skip "needs fusermount3 (Debian: fuse3)"
e2e_init portal_transfer "$@"
PORTALPEER=$4
[ -x "$PORTALPEER" ] || e2e_skip "needs the portal's peer (tests/e2e/portalpeer.cpp)"

# The bus of the tests, which also starts the document portal, and only it,
# on the first call to its name.
mkdir -p "$E2E_TMP/services"
printf '[D-BUS Service]\nName=org.freedesktop.portal.Documents\nExec=%s\n' "$PORTAL" \
    >"$E2E_TMP/services/org.freedesktop.portal.Documents.service"
sed "s|</busconfig>|  <servicedir>$E2E_TMP/services</servicedir>\n</busconfig>|" "$XSESSION_BUS_CONFIG" \
    >"$E2E_TMP/bus.conf"
e2e_start_session_bus --config-file="$E2E_TMP/bus.conf"
MOUNT=$XDG_RUNTIME_DIR/doc
# The portal's mount goes before the folders it is in.
trap 'fusermount3 -u -z "$MOUNT" 2>/dev/null; e2e_cleanup' EXIT

portal_running() {
    gdbus call --session -d org.freedesktop.DBus -o /org/freedesktop/DBus \
        -m org.freedesktop.DBus.NameHasOwner org.freedesktop.portal.Documents 2>/dev/null | grep -q true
}

# Starts the portal, and remembers it for the clean-up.
start_portal() {
    gdbus call --session -d org.freedesktop.portal.Documents -o /org/freedesktop/portal/documents \
        -m org.freedesktop.portal.Documents.GetMountPoint >"$E2E_TMP/mount" 2>>"$E2E_TMP/portal.log" || return 1
    local pid
    pid=$(gdbus call --session -d org.freedesktop.DBus -o /org/freedesktop/DBus \
        -m org.freedesktop.DBus.GetConnectionUnixProcessID org.freedesktop.portal.Documents |
        sed -n 's/.*uint32 \([0-9]*\).*/\1/p')
    [ -n "$pid" ] && E2E_PIDS+=("$pid")
    mountpoint -q "$MOUNT"
}

# shellcheck disable=SC2034 # for hold-lib.sh
DROPTARGET=$PORTALPEER
. "$E2E_DIR/hold-lib.sh"
e2e_folders
write_settings "$work" nomal 200 300 TXT "$prog" txt "$prog" "DATA END"
start_pelmoru "$work"
# (a) A drag of the held names to a program that reads only the key. The
# names are handed over once pelmoru's start is done: the portal has not
# been started for it.
# A folder among them goes by its name alone: the portal takes files only.
names=("$files/a b.txt" "$files/メモ 2024.bin")
printf 'original\n' >"${names[0]}"
head -c 4096 /dev/urandom >"${names[1]}"
mkdir "$files/a folder"
hold_from_shell "${names[0]}" "$files/a folder" "${names[1]}"
check "pelmoru --hold hands the names over" test "$HOLD_STATUS" = 0
portal_running_not() { ! portal_running; }
check "pelmoru's start and a hand-over leave the portal alone: it is not running" portal_running_not
if ! start_portal; then
    cat "$E2E_TMP/portal.log"
    fail "the document portal starts with its mount at $MOUNT"
    e2e_finish
fi

out=$E2E_TMP/received
if ! start_droptarget "$out" receive; then
    fail "the receiving program's window appears"
    e2e_finish
fi
drag_picture_to "$TARGET_X" "$TARGET_Y" grep -q 'drag entered' "$TARGET_LOG"
check "the receiver takes the drag" wait_until 10 test -e "$out.done"
check "the portal hands the receiver the files" grep -qx ok "$out.done"
check "the drag offers the portal's key" grep -qx 'application/vnd.portal.filetransfer' "$out.formats"
check "the drag still offers text/uri-list" grep -qx 'text/uri-list' "$out.formats"
check "the drag still offers text/plain" grep -qx 'text/plain' "$out.formats"
check "the receiver gets exactly two files" test "$(tr -cd '\0' <"$out.files" | wc -c)" = 2
for i in 0 1; do
    check_bytes "the bytes of file $i that arrive are the original's" "${names[i]}" "$out.$i"
done
check "holding and dragging started nothing" test "$(record_count)" = 0

# (b) A drop that carries only a key, of files shared under the portal's
# mount: CLIP copies each file's own path.
select_tab "$TAB_CLIP"
shared="$files/shared file.txt"
printf 'shared\n' >"$shared"
DRAGSOURCE_SAVED=$DRAGSOURCE
DRAGSOURCE=$PORTALPEER
check_drop "a drop of the portal's key alone" send --export "$shared"
doc=$(sed -n "s|^dragsource: offers \($MOUNT/.*\)|\1|p" "$E2E_TMP/dragsource.log" | head -n1)
check "the drag source named the file under the portal's mount" test -n "$doc"
printf '%s\r\n' "$shared" >"$E2E_TMP/expected-clipboard"
check_clipboard_bytes "CLIP copies the file's own path" "$E2E_TMP/expected-clipboard"
check_drop "a drop of the portal's key for a file as it is" send "${names[0]}"
printf '%s\r\n' "${names[0]}" >"$E2E_TMP/expected-clipboard"
check_clipboard_bytes "CLIP copies that path" "$E2E_TMP/expected-clipboard"
DRAGSOURCE=$DRAGSOURCE_SAVED

# A drop of names under the mount as a uri-list, as a sandboxed program
# also offers them: CLIP and DOS act on the paths on the disk, EXE opens the
# name as it is.
check "the shared file reads through the mount" grep -qx shared "$doc"
check_drop "a uri-list of a name under the mount" "$doc"
printf '%s\r\n' "$shared" >"$E2E_TMP/expected-clipboard"
check_clipboard_bytes "CLIP copies the file's own path for it" "$E2E_TMP/expected-clipboard"
select_tab "$TAB_DOS"
clear_records
check_drop "the same name on the DOS page" "$doc"
check "the DOS drop starts one terminal" wait_record 1
check_record_file "the terminal runs in the file's own folder" cwd "$files"
select_tab "$TAB_EXE"
clear_records
check_drop "the same name on the EXE page" "$doc"
check "the EXE drop starts one program" wait_record 1
check_argv "the file opens by the name it was given" "$prog" "$doc"

end_drag
close_pelmoru
check_exit "pelmoru ends with status 0"
e2e_finish
