#!/bin/bash
# pelmoru --hold from a shell hands names to the running pelmoru, which holds
# them without acting; a drag from its picture then delivers them to another
# program's window exactly (blanks, bytes that are no UTF-8, line breaks),
# offering Copy and Link, never Move. A drag from the picture onto pelmoru
# itself acts on nothing.
. "${BASH_SOURCE[0]%/*}/e2e-lib.sh"
e2e_init hold_drag "$@"
# The hand-over goes through the session bus.
e2e_start_session_bus
DROPTARGET=$4
. "$E2E_DIR/hold-lib.sh"
[ -x "$DROPTARGET" ] || e2e_skip "needs the drop target (tests/e2e/droptarget.cpp)"

e2e_folders
write_settings "$work" nomal 200 300 TXT "$prog" txt "$prog" "DATA END"
start_pelmoru "$work"

names=("$files/a b.txt" "$files/caf"$'\xe9'".txt" "$files/line"$'\n'"break.txt" "$files/100% #1.txt")
for name in "${names[@]}"; do
    printf 'original\n' >"$name"
done

clear_records
hold_from_shell "${names[@]}"
check "pelmoru --hold hands the names over and ends with status 0" test "$HOLD_STATUS" = 0
check "the start that handed them over ended, the window stays one" test "$(e2e_windows_showing)" = 1

expected=$E2E_TMP/expected
for name in "${names[@]}"; do hold_uri "$name"; done >"$expected.uri-list"
for name in "${names[@]}"; do
    case $name in
    *$'\n'* | *$'\xe9'*) hold_uri "$name" | tr -d '\r' ;;
    *) printf '%s\n' "$name" ;;
    esac
done >"$expected.plain"
printf 'copy\nlink\n' >"$expected.actions"

out=$E2E_TMP/dropped
if ! start_droptarget "$out"; then
    fail "the drop target's window appears"
    e2e_finish
fi
drag_picture_to_target "the drop target takes the drag from the picture" "$out"
check_bytes "the target gets every held name as its exact file: URI" "$expected.uri-list" "$out.uri-list"
check_bytes "the target gets the paths as text, a line each" "$expected.plain" "$out.plain"
check_bytes "the drag offers Copy and Link, never Move" "$expected.actions" "$out.actions"
check "holding acted on nothing: no program started" test "$(record_count)" = 0
for name in "${names[@]}"; do
    check "the original stays: $(printf %q "$name")" grep -qx original "$name"
done

# The picture's drag dropped on pelmoru's own page acts on nothing: a drop
# there would open the .txt names.
drag_picture_to $((WX + DROP_X)) $((WY + DROP_Y))
hold_from_shell "$files/a b.txt"
check "pelmoru answers a hand-over after the drag onto itself" test "$HOLD_STATUS" = 0
check "the drag onto pelmoru itself started nothing" test "$(record_count)" = 0

# A drop of the names acts and holds them; the next drag carries them.
rm -f "$out".*
clear_records
drag_files "$files/a b.txt"
check "a drop of one name acts on it" wait_record 1
end_drag
drag_picture_to_target "the next drag from the picture is taken" "$out"
hold_uri "$files/a b.txt" >"$expected.one"
check_bytes "it carries the dropped name alone" "$expected.one" "$out.uri-list"

close_pelmoru
check_exit "pelmoru ends with status 0"

# A first start with --hold opens the window holding the names, acting on
# none of them.
rm -f "$out".*
clear_records
(cd "$work" && exec "$PELMORU" --hold "${names[2]}") >>"$E2E_TMP/pelmoru.log" 2>&1 &
PELMORU_PID=$!
E2E_PIDS+=("$PELMORU_PID")
check "a first start with --hold shows the window" wait_until 20 find_window
wait_until 5 e2e_framed
window_geometry
drag_picture_to_target "its picture drags the name it was given" "$out"
hold_uri "${names[2]}" >"$expected.first"
check_bytes "the name arrives exactly" "$expected.first" "$out.uri-list"
check "that start acted on nothing" test "$(record_count)" = 0
close_pelmoru
check_exit "that pelmoru ends with status 0 too"
e2e_finish
