#!/bin/bash
# The association list's Add offers the installed applications: with three
# desktop entries in XDG_DATA_DIRS (one NoDisplay), typing narrows the list
# and Enter records the chosen entry's path; the close writes it into
# pelmoru.dat. SHOT=FILE keeps a picture of the chooser.
. "${BASH_SOURCE[0]%/*}/e2e-lib.sh"
e2e_init assoc_chooser "$@"

work=$E2E_TMP/work
apps=$E2E_TMP/share/applications
mkdir -p "$work" "$apps"
entry() {
    printf '[Desktop Entry]\nType=Application\n%s\nExec=true\n' "$2" >"$apps/$1.desktop"
}
entry org.example.Editor $'Name=Text Editor\nName[ja]=テキストエディタ\nIcon=accessories-text-editor'
entry org.example.Viewer $'Name=<b>Picture</b> &amp; Viewer\nIcon=image-viewer'
entry org.example.Helper $'Name=Settings Helper\nNoDisplay=true'
export XDG_DATA_DIRS=$E2E_TMP/share
write_settings "$work" nomal 200 300 "DATA END"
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
    wait_until 10 showing '^関連付けの一覧$'
}

showing() {
    xdotool search --onlyvisible --name "$1" >/dev/null 2>&1
}

check "the list opens from the menu" open_list
xdotool key alt+e
xdotool type --delay 80 txt
xdotool key alt+a
check "Add opens the chooser" wait_until 10 showing '^txt に関連付けるプログラム$'
CHOOSER=$(xdotool search --onlyvisible --name '^txt に関連付けるプログラム$' | head -n1)
timeout 5 xdotool windowactivate --sync "$CHOOSER" 2>/dev/null
xdotool type --delay 80 edit
if [ -n "${SHOT:-}" ]; then
    xdotool key BackSpace BackSpace BackSpace BackSpace
    sleep 0.5
    import -window root "$SHOT"
    xdotool type --delay 80 edit
fi
xdotool key Return
check "Enter chooses and closes the chooser" \
    wait_until 10 bash -c "! xdotool search --onlyvisible --name '^txt に関連付けるプログラム\$' >/dev/null 2>&1"
xdotool key Escape
check "Escape closes the list" wait_until 5 bash -c "! xdotool search --onlyvisible --name '^関連付けの一覧$' >/dev/null 2>&1"

close_pelmoru
check_exit "pelmoru ends with status 0 after Alt+F4"
printf '%s\r\n' nomal 200 300 TXT "$apps/org.example.Editor.desktop" txt "$apps/org.example.Editor.desktop" \
    "DATA END" >"$E2E_TMP/expected.dat"
if cmp -s "$E2E_TMP/expected.dat" "$work/pelmoru.dat"; then
    pass "pelmoru.dat records the chosen entry's path for txt"
else
    fail "pelmoru.dat records the chosen entry's path for txt"
    diff <(tr -d '\r' <"$E2E_TMP/expected.dat") <(tr -d '\r' <"$work/pelmoru.dat") | sed 's/^/      /'
fi
e2e_finish
