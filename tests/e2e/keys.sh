#!/bin/bash
# The keyboard: the Menu key and Shift+F10 open the pop-up menu, and
# Ctrl+Tab, Ctrl+PgDn, Ctrl+PgUp and Ctrl+Shift+Tab change tabs (seen by
# what a paste then does).
. "${BASH_SOURCE[0]%/*}/e2e-lib.sh"
e2e_init keys "$@"

work=$E2E_TMP/work
mkdir -p "$work"
prog=$E2E_FAKES/open-with
write_settings "$work" nomal 200 300 TXT "$prog" txt "$prog" "DATA END"
doc="$E2E_TMP/doc.txt"
touch "$doc"

start_pelmoru "$work"
before=$(e2e_windows_showing)

for key in Menu shift+F10; do
    press "$key"
    check "$key opens the menu" wait_until 5 e2e_windows_more_than "$before"
    xdotool key Escape
    wait_until 5 sh -c "[ \$(xdotool search --onlyvisible --pid $PELMORU_PID | wc -l) -le $before ]"
done

# The menu opened by the keyboard works from the keyboard: 設定 > 常に前面に表示する.
press Menu
wait_until 5 e2e_windows_more_than "$before"
xdotool key Down Right
wait_until 5 e2e_windows_more_than $((before + 1))
xdotool key Return
check "the keyboard's menu sets the window on top" wait_until 5 is_above

# paste_acts_on PAGE: a paste of the file acts as on that page.
paste_acts_on() {
    clear_records
    printf 'file://%s\r\n' "$doc" | xclip -selection clipboard -t text/uri-list -i
    press ctrl+v
    case $1 in
    EXE) wait_record 1 && [ "$(head -c -1 "$RECORD/argv" | tr '\0' ' ')" = "$prog $doc" ] ;;
    CLIP) printf '%s\r\n' "$doc" >"$E2E_TMP/expected"
        wait_until 5 sh -c "xclip -selection clipboard -o | cmp -s '$E2E_TMP/expected' -" ;;
    DOS) wait_record 1 && [ "$(cat "$RECORD/cwd")" = "$E2E_TMP" ] ;;
    esac
}

check "the window starts on EXE" paste_acts_on EXE
press ctrl+Tab
check "Ctrl+Tab shows CLIP" paste_acts_on CLIP
press ctrl+Next
check "Ctrl+PgDn shows DOS" paste_acts_on DOS
press ctrl+Tab
check "Ctrl+Tab on the last tab goes round to EXE" paste_acts_on EXE
press ctrl+Prior
check "Ctrl+PgUp goes round to DOS" paste_acts_on DOS
press ctrl+shift+Tab
check "Ctrl+Shift+Tab shows CLIP" paste_acts_on CLIP

close_pelmoru
check_exit "pelmoru closes with status 0"
e2e_finish
