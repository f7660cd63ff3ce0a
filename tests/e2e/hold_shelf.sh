#!/bin/bash
# The shelf with both of its preferences on: two drops gather (each name
# once, in the order they came) and a drag from the picture takes them all
# to another program; that target took them, so they leave the shelf and
# the next drag carries only what came after. A text dragged from an
# editor is held, acts on nothing, shows in the list of held names (opened
# by a click on the count), and a drag from the list hands it to another
# program as the text it was; a link from a browser goes out as itself.
. "${BASH_SOURCE[0]%/*}/e2e-lib.sh"
e2e_init hold_shelf "$@"
DROPTARGET=$4
. "$E2E_DIR/hold-lib.sh"
[ -x "$DROPTARGET" ] || e2e_skip "needs the drop target (tests/e2e/droptarget.cpp)"
[ -x "$DRAGSOURCE" ] || e2e_skip "needs the drag source (tests/e2e/dragsource.cpp)"

e2e_folders
write_settings "$work" nomal 200 300 "DATA END"
mkdir -p "$XDG_CONFIG_HOME/pelmoru"
printf '[hold]\ngather=true\nclearAfterDrag=true\n' >"$XDG_CONFIG_HOME/pelmoru/pelmoru.conf"
start_pelmoru "$work"
# The CLIP page: a drop copies its last name, and starts nothing.
select_tab "$TAB_CLIP"

first="$files/first file.txt"
second=$files/second.txt
third=$files/third.txt
for name in "$first" "$second" "$third"; do
    printf 'original\n' >"$name"
done

clear_records
check "a first drop is taken" drag_files "$first"
check "a second drop, holding the first name again, is taken" drag_files "$second" "$first"
end_drag

expected=$E2E_TMP/expected
out=$E2E_TMP/dropped
if ! start_droptarget "$out"; then
    fail "the drop target's window appears"
    e2e_finish
fi

drag_picture_to_target "the target takes the drag of the gathered names" "$out"
{
    hold_uri "$first"
    hold_uri "$second"
} >"$expected.gathered"
check_bytes "both drops arrive, each name once, in the order they came" "$expected.gathered" "$out.uri-list"
printf 'copy\nlink\n' >"$expected.actions"
check_bytes "the drag offers Copy and Link, never Move" "$expected.actions" "$out.actions"

# The target took them: the shelf is empty, so the next drop is all the
# next drag carries.
rm -f "$out".*
check "a third drop is taken" drag_files "$third"
end_drag
drag_picture_to_target "the next drag is taken" "$out"
hold_uri "$third" >"$expected.third"
check_bytes "what the target took before left the shelf: the third name alone" "$expected.third" "$out.uri-list"

# A text: held, and acting on nothing.
snippet='two  words, a $HOME and a `command`'
clear_records
check "a drop of a text is taken" drag_files --text "$snippet"
end_drag
check "the text started nothing" test "$(record_count)" = 0

# The count in the corner of the picture opens the list of held names.
xdotool mousemove $((WX + 39)) $((WY + 59)) click 1
list=
find_list() {
    list=$(xdotool search --onlyvisible --name '^(ホールドの一覧|Held Files)$' 2>/dev/null | head -n1)
    [ -n "$list" ]
}
if ! check "a click on the count opens the list of held names" wait_until 10 find_list; then
    e2e_finish
fi
wait_until 5 e2e_window_framed "$list"
info=$(xwininfo -id "$list")
LX=$(sed -n 's/.*Absolute upper-left X: *\(-\?[0-9]*\).*/\1/p' <<<"$info")
LY=$(sed -n 's/.*Absolute upper-left Y: *\(-\?[0-9]*\).*/\1/p' <<<"$info")
if [ -n "${E2E_SHOT:-}" ]; then
    import -window root "$E2E_SHOT"
fi

# The text is its first row: pressed there and dragged to the target.
rm -f "$out".*
rx=$((LX + 60)) ry=$((LY + 22))
drag_from "$rx" "$ry" "$TARGET_X" "$TARGET_Y" grep -q 'drag entered' "$TARGET_LOG"
check "the target takes the drag from the list" wait_until 10 test -e "$out.actions"
printf '%s' "$snippet" >"$expected.text"
check_bytes "the text arrives as the text it was" "$expected.text" "$out.plain"
check "with no list of URIs beside it" test ! -s "$out.uri-list"
check_bytes "the list's drag offers Copy and Link, never Move" "$expected.actions" "$out.actions"

# A link from a browser: held, acting on nothing, and dragged out from the
# picture as itself.
rm -f "$out".*
link='https://example.org/a%20page?q=1#part'
check "a drop of a link is taken" drag_files --uris "$link"
end_drag
drag_picture_to_target "the target takes the drag of the link" "$out"
printf '%s\r\n' "$link" >"$expected.link"
check_bytes "the link arrives as the URI it was" "$expected.link" "$out.uri-list"
printf '%s\n' "$link" >"$expected.link-text"
check_bytes "and as its text" "$expected.link-text" "$out.plain"
check "nothing was started for the text or the link" test "$(record_count)" = 0
for name in "$first" "$second" "$third"; do
    check "the original stays: $name" grep -qx original "$name"
done

close_pelmoru
check_exit "pelmoru ends with status 0"
e2e_finish
