#!/bin/bash
# The buttons that start programs: "Explorer" on each page and the DOS page's
# picture open the file manager on the start-up directory; "Viewer" on the
# CLIP page starts the clipboard viewer.
. "${BASH_SOURCE[0]%/*}/e2e-lib.sh"
e2e_init buttons "$@"

# A start-up directory with a blank: it must reach the file manager whole.
work="$E2E_TMP/start dir"
mkdir -p "$work"
write_settings "$work" nomal 200 300 "DATA END"
start_pelmoru "$work"

# Places in the client area: the page starts near 10,22; "Explorer" lies at
# 40,8 (49 x 17) on each page, "Viewer" at 40,32 and the pictures at 0,8
# (33 x 33).
EXPLORER_X=74 EXPLORER_Y=38
VIEWER_X=74 VIEWER_Y=62
PICTURE_X=26 PICTURE_Y=46

# check_file_manager DESCRIPTION: the last click started exactly
# {xdg-open, start directory} in the start directory.
check_file_manager() {
    check "$1 starts one program" wait_record 1
    check_argv "$1 opens the start-up directory in the file manager" "$E2E_FAKES/xdg-open" "$work"
    check_record_file "$1 starts the file manager in the start-up directory" cwd "$work"
}

clear_records
click_at "$EXPLORER_X" "$EXPLORER_Y"
check_file_manager "EXE's Explorer button"

select_tab "$TAB_CLIP"
clear_records
click_at "$EXPLORER_X" "$EXPLORER_Y"
check_file_manager "CLIP's Explorer button"

clear_records
click_at "$VIEWER_X" "$VIEWER_Y"
check "the Viewer button starts one program" wait_record 1
check_argv "the Viewer button starts the clipboard viewer without arguments" "$E2E_FAKES/xclipboard"

select_tab "$TAB_DOS"
clear_records
click_at "$EXPLORER_X" "$EXPLORER_Y"
check_file_manager "DOS's Explorer button"

clear_records
click_at "$PICTURE_X" "$PICTURE_Y"
check_file_manager "the DOS page's picture"

close_pelmoru
check_exit "pelmoru ends with status 0 after Alt+F4"
e2e_finish
