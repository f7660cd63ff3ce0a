#!/bin/bash
# The on-top state as the window manager sees it (_NET_WM_STATE_ABOVE): taken
# from line 0 at start, switched with the right-click menu, with the window
# keeping its place and still taking drops; saved by Alt+F4 and by SIGTERM.
. "${BASH_SOURCE[0]%/*}/e2e-lib.sh"
e2e_init ontop "$@"

e2e_folders
write_settings "$work" ontop 200 300 TXT "$prog" txt "$prog" "DATA END"
memo="$files/memo.txt"
touch "$memo"

# check_drop_works DESCRIPTION: a drop on the EXE page still opens a file.
check_drop_works() {
    clear_records
    check_drop "$1" "$memo"
    check "$1 starts one program" wait_record 1
    check_argv "$1 opens the file with its program" "$prog" "$memo"
    end_drag
}

# check_place DESCRIPTION: the window is where it was before ($X0, $Y0).
check_place() {
    window_geometry
    if [ "$WX,$WY" = "$X0,$Y0" ]; then
        pass "$1"
    else
        fail "$1"
        e2e_log "      before at $X0,$Y0, now at $WX,$WY"
    fi
}


# First run: "ontop" in the file, switched off with the menu, closed by Alt+F4.
start_pelmoru "$work"
X0=$WX Y0=$WY
check "with line 0 \"ontop\" the window starts above the others" wait_until 5 is_above

menu_on_top no
check "常に前面に表示しない takes the window out of the above layer" wait_until 5 is_not_above
check_place "the window keeps its place when switched to normal"
check_drop_works "a drop after switching to normal"

close_pelmoru
check_exit "pelmoru ends with status 0 after Alt+F4"
check "Alt+F4 saves line 0 as \"nomal\"" test "$(settings_line "$work" 0)" = nomal
check_saved_place "$work" "Alt+F4 after the switch saves the place (top 200, left 300)" 200 300

# Second run: "nomal" from the file, switched on with the menu, ended by SIGTERM.
start_pelmoru "$work"
X0=$WX Y0=$WY
check "with line 0 \"nomal\" the window starts in the normal layer" wait_until 5 is_not_above

menu_on_top yes
check "常に前面に表示する puts the window above the others" wait_until 5 is_above
check_place "the window keeps its place when switched on top"
check_drop_works "a drop after switching on top"

kill -TERM "$PELMORU_PID"
wait_pelmoru_exit
check_exit "SIGTERM ends pelmoru with status 0"
check "SIGTERM saves line 0 as \"ontop\"" test "$(settings_line "$work" 0)" = ontop
check_saved_place "$work" "SIGTERM after the switch saves the place (top 200, left 300)" 200 300
check "SIGTERM keeps the association" test "$(settings_line "$work" 4)" = "$prog"
e2e_finish
