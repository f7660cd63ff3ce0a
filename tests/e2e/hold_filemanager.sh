#!/bin/bash
# Names dropped on pelmoru in two drops, gathered (the preference), then
# dragged from its picture into a real file manager's window showing another
# folder, arrive there as copies; the originals stay where they were,
# unchanged. The file manager is PCManFM, started by the test on a folder of
# its own. It asks for the drag's data with a time of another clock (the
# seconds of the Unix clock): a copy on the CLIP page and a second drag
# after it still work.
. "${BASH_SOURCE[0]%/*}/e2e-lib.sh"
e2e_init hold_filemanager "$@"
. "$E2E_DIR/hold-lib.sh"
command -v pcmanfm >/dev/null || e2e_skip "needs pcmanfm (Debian: pcmanfm)"

e2e_folders
write_settings "$work" nomal 200 300 "DATA END"
mkdir -p "$XDG_CONFIG_HOME/pelmoru"
printf '[hold]\ngather=true\n' >"$XDG_CONFIG_HOME/pelmoru/pelmoru.conf"
start_pelmoru "$work"
select_tab "$TAB_CLIP"

names=("$files/report 2024.txt" "$files/notes.txt")
printf 'first file\n' >"${names[0]}"
printf 'second file\n' >"${names[1]}"
dest=$E2E_TMP/dest
mkdir -p "$dest"

# The file manager on the other folder, its window where pelmoru is not.
e2e_spawn pcmanfm --no-desktop "$dest" >>"$E2E_TMP/pcmanfm.log" 2>&1
fm=
find_file_manager() {
    fm=$(xdotool search --onlyvisible --name '^dest$' 2>/dev/null | head -n1)
    [ -n "$fm" ]
}
if ! wait_until 20 find_file_manager; then
    fail "the file manager's window appears"
    e2e_finish
fi
wait_until 5 e2e_window_framed "$fm"
xdotool windowsize --sync "$fm" 420 320 windowmove --sync "$fm" 460 240
info=$(xwininfo -id "$fm")
fx=$(sed -n 's/.*Absolute upper-left X: *\(-\?[0-9]*\).*/\1/p' <<<"$info")
fy=$(sed -n 's/.*Absolute upper-left Y: *\(-\?[0-9]*\).*/\1/p' <<<"$info")
# The folder view's empty lower right, away from the side pane and the bars.
tx=$((fx + 320)) ty=$((fy + 230))

check_drop "the first name is dropped on pelmoru" "${names[0]}"
check_drop "then the second, with the first again" "${names[1]}" "${names[0]}"
end_drag

copied() {
    local name
    for name in "${names[@]}"; do
        cmp -s "$name" "$dest/${name##*/}" || return 1
    done
}
drag_picture_to "$tx" "$ty"
check "the file manager copies every gathered name into its folder" wait_until 20 copied
check "the originals stay where they were" test -e "${names[0]}" -a -e "${names[1]}"
check "the originals are unchanged" grep -qx 'first file' "${names[0]}"
check "the file manager made copies, not links" test ! -L "$dest/report 2024.txt" -a ! -L "$dest/notes.txt"
check "pelmoru is still there" pelmoru_running

# The file manager asked for the drag's data with a time of another clock:
# pelmoru's copies and drags after it still work.
third="$files/third.txt"
printf 'third file\n' >"$third"
check_drop "a third name is dropped on the CLIP page" "$third"
end_drag
printf '%s\r\n' "$third" >"$E2E_TMP/expected-clipboard"
check_clipboard_bytes "the clipboard holds it" "$E2E_TMP/expected-clipboard"
# The shelf gathers: the next drag carries the first two names again, whose
# copies go first, so that the file manager asks about no file it has.
rm -f "$dest/${names[0]##*/}" "$dest/${names[1]##*/}"
names+=("$third")
drag_picture_to "$tx" "$ty"
check "the next drag into the file manager copies it too" wait_until 20 copied

close_pelmoru
check_exit "pelmoru ends with status 0"
e2e_finish
