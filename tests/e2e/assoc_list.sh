#!/bin/bash
# The association list, opened from the menu's 設定 submenu with the keys:
# a program dropped on a row changes it, one dropped below the rows with an
# extension typed adds it, Delete removes the selected one. The close writes
# the edits into pelmoru.dat; after a restart the drops follow them, and a
# document left without an association goes to xdg-open as one argument.
. "${BASH_SOURCE[0]%/*}/e2e-lib.sh"
e2e_init assoc_list "$@"

work=$E2E_TMP/work
files=$E2E_TMP/files
progs=$E2E_TMP/programs
mkdir -p "$work" "$files" "$progs"
for p in old-editor viewer new-viewer doc-editor; do
    ln -s "$E2E_RECORDER" "$progs/$p"
done
write_settings "$work" nomal 200 300 TXT "$progs/old-editor" txt "$progs/old-editor" \
    PDF "$progs/viewer" pdf "$progs/viewer" "DATA END"
start_pelmoru "$work"

# 設定 > 関連付けの一覧... : the third item, below a separator.
open_list() {
    local before
    before=$(e2e_windows_showing)
    click_at "$DROP_X" "$DROP_Y" 3
    wait_until 5 e2e_windows_more_than "$before" || return 1
    xdotool key Down Right
    wait_until 5 e2e_windows_more_than $((before + 1)) || return 1
    xdotool key Down Down Return
    LIST=
    wait_until 10 e2e_list_showing
}

e2e_list_showing() {
    LIST=$(xdotool search --onlyvisible --name '^関連付けの一覧$' 2>/dev/null | head -n1)
    [ -n "$LIST" ]
}

# drop_on_list X Y FILE: drags the file onto the list at that point of its
# client area.
drop_on_list() {
    local saved_wx=$WX saved_wy=$WY saved_x=$DROP_X saved_y=$DROP_Y status=0
    local info
    info=$(xwininfo -id "$LIST")
    WX=$(sed -n 's/.*Absolute upper-left X: *\(-\?[0-9]*\).*/\1/p' <<<"$info")
    WY=$(sed -n 's/.*Absolute upper-left Y: *\(-\?[0-9]*\).*/\1/p' <<<"$info")
    DROP_X=$1 DROP_Y=$2
    drag_files "$3" || status=1
    WX=$saved_wx WY=$saved_wy DROP_X=$saved_x DROP_Y=$saved_y
    return $status
}

check "the list opens from the menu" open_list
timeout 5 xdotool windowactivate --sync "$LIST" 2>/dev/null

# The rows, sorted: pdf then txt. The first row lies just below the header.
check "a program dropped on pdf's row is taken" drop_on_list 60 42 "$progs/new-viewer"
sleep 0.5
# An extension typed (Alt+E), then a program dropped below the rows.
timeout 5 xdotool windowactivate --sync "$LIST" 2>/dev/null
xdotool key alt+e
xdotool type --delay 80 doc
check "a program dropped below the rows with an extension typed is taken" drop_on_list 200 150 "$progs/doc-editor"
sleep 0.5
# The rows are now doc, pdf, txt: the last one goes with Delete.
timeout 5 xdotool windowactivate --sync "$LIST" 2>/dev/null
xdotool key alt+e shift+Tab ctrl+End Delete
sleep 0.3
xdotool key Escape
check "Escape closes the list" wait_until 5 bash -c "! xdotool search --onlyvisible --name '^関連付けの一覧$' >/dev/null 2>&1"

end_drag
close_pelmoru
check_exit "pelmoru ends with status 0 after Alt+F4"
printf '%s\r\n' nomal 200 300 PDF "$progs/new-viewer" pdf "$progs/new-viewer" \
    DOC "$progs/doc-editor" doc "$progs/doc-editor" "DATA END" >"$E2E_TMP/expected.dat"
if cmp -s "$E2E_TMP/expected.dat" "$work/pelmoru.dat"; then
    pass "pelmoru.dat holds the changed pdf record in place, no txt record, the doc record before DATA END"
else
    fail "pelmoru.dat holds the changed pdf record in place, no txt record, the doc record before DATA END"
    diff <(tr -d '\r' <"$E2E_TMP/expected.dat") <(tr -d '\r' <"$work/pelmoru.dat") | sed 's/^/      /'
fi

# After a restart the drops follow the list.
start_pelmoru "$work"
: >"$files/report.pdf" >"$files/letter.doc" >"$files/memo.txt"
clear_records
check_drop "a .pdf file after the change" "$files/report.pdf"
check "the .pdf drop starts one program" wait_record 1
check_argv "the changed program opens the .pdf file" "$progs/new-viewer" "$files/report.pdf"
clear_records
check_drop "a .doc file after the add" "$files/letter.doc"
check "the .doc drop starts one program" wait_record 1
check_argv "the added program opens the .doc file" "$progs/doc-editor" "$files/letter.doc"
clear_records
check_drop "a .txt file after the removal" "$files/memo.txt"
check "the .txt drop starts one program" wait_record 1
check_argv "without an association the document goes to xdg-open as one argument" \
    "$E2E_FAKES/xdg-open" "$files/memo.txt"

end_drag
close_pelmoru
check_exit "pelmoru ends with status 0 after the restart"
e2e_finish
