#!/bin/bash
# A start from the desktop's menu (--user-table) keeps its table in the
# user's configuration folder: started in the home folder it leaves no
# pelmoru.dat there, and a second such start elsewhere hands over to the one
# that runs. A start without the option keeps the start folder's table. The
# 設定 submenu's "ログイン時に起動する" writes the table's autostart entry, which
# starts pelmoru on the same table, and removes it again.
. "${BASH_SOURCE[0]%/*}/e2e-lib.sh"
e2e_init user_table "$@"
# The hand-over goes through the session bus.
e2e_start_session_bus

real_pelmoru=$PELMORU
user_table=$XDG_CONFIG_HOME/pelmoru
rmdir "$XDG_CONFIG_HOME"
# The desktop entry's start: the option, then the names.
PELMORU=$E2E_TMP/pelmoru-user-table
printf '#!/bin/bash\nexec %q --user-table "$@"\n' "$real_pelmoru" >"$PELMORU"
chmod +x "$PELMORU"

start_pelmoru "$HOME"
pass "started with --user-table in the home folder, its window shows"
check "the user's table folder is made, private to the user" \
    sh -c "[ \"\$(stat -c %a '$user_table')\" = 700 ] && [ \"\$(stat -c %a '$XDG_CONFIG_HOME')\" = 700 ]"

# A second menu start, from another folder, is the same table's.
other=$E2E_TMP/other
mkdir "$other"
(cd "$other" && exec "$PELMORU") >>"$E2E_TMP/pelmoru.log" 2>&1
check "a second --user-table start from another folder hands over and ends with 0" test $? = 0
check "the second start opens no window of its own" \
    test "$(xdotool search --onlyvisible --name '^pelmoru$' 2>/dev/null | wc -l)" = 1

# The autostart entry: 設定 > ログイン時に起動する is the submenu's last item.
entries() { find "$XDG_CONFIG_HOME/autostart" -name 'io.github.pelmoru.Pelmoru-*.desktop' 2>/dev/null; }
entry_count_is() { [ "$(entries | wc -l)" = "$1" ]; }
toggle_login_item() {
    local before
    before=$(e2e_windows_showing)
    click_at "$DROP_X" "$DROP_Y" 3
    wait_until 5 e2e_windows_more_than "$before" || { e2e_log "      the right-click menu did not open"; return 1; }
    xdotool key Down Right
    wait_until 5 e2e_windows_more_than $((before + 1)) || { e2e_log "      the submenu did not open"; return 1; }
    xdotool key Up Return
}
toggle_login_item
check "checking the item writes one autostart entry" wait_until 5 entry_count_is 1
entry=$(entries)
check "the entry passes desktop-file-validate" desktop-file-validate "$entry"
check "the entry starts this pelmoru on the user's table" \
    grep -qxF "Exec=$(readlink -f "$real_pelmoru") --user-table" "$entry"
check "the entry names no start folder" sh -c "! grep -q '^Path=' '$entry'"
toggle_login_item
check "unchecking the item removes the entry" wait_until 5 entry_count_is 0

close_pelmoru
check_exit "Alt+F4 ends it with status 0"
check "no pelmoru.dat is left in the home folder" test ! -e "$HOME/pelmoru.dat"
check "nor in the folder of the second start" test ! -e "$other/pelmoru.dat"
check "the table is saved in \$XDG_CONFIG_HOME/pelmoru" test -s "$user_table/pelmoru.dat"

# From a terminal, without the option: the start folder's table.
PELMORU=$real_pelmoru
start_pelmoru "$HOME"
close_pelmoru
check_exit "a start without the option ends with status 0"
check "a start without the option keeps the start folder's table" test -s "$HOME/pelmoru.dat"
e2e_finish
