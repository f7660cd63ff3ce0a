#!/bin/bash
# A peer asks pelmoru for its selection with a timestamp that is no X server
# time (the seconds of the Unix clock, as a file manager gave at a drop).
# The next CLIP drop still puts the name on the clipboard, or the margin
# turns red: never the green of a copy done over a clipboard that another
# program still holds. pelmoru gives the toolkit the server's time again,
# so the copy is made, and a drag of the held names from the picture still
# carries them.
. "${BASH_SOURCE[0]%/*}/e2e-lib.sh"
e2e_init clip_stale_time "$@"
DROPTARGET=$4
. "$E2E_DIR/hold-lib.sh"
[ -x "$DROPTARGET" ] || e2e_skip "needs the drop target (tests/e2e/droptarget.cpp)"
command -v import >/dev/null && command -v convert >/dev/null || e2e_skip "needs ImageMagick"
staletime=${E2E_RECORDER%/*}/staletime
[ -x "$staletime" ] || e2e_skip "needs the staletime peer beside the recorder"

work=$E2E_TMP/work
files="$E2E_TMP/dropped files"
mkdir -p "$work" "$files"
write_settings "$work" nomal 200 300 "DATA END"
start_pelmoru "$work"
select_tab "$TAB_CLIP"

# The peer's request reaches pelmoru, which answers it (or refuses it).
ask_stale() {
    "$staletime" CLIPBOARD >"$E2E_TMP/stale.log" 2>&1 && grep -qx 'answered\|refused' "$E2E_TMP/stale.log"
}

margin_colours() {
    import -window root -crop "6x60+$((WX + 1))+$((WY + 20))" +repage "$E2E_TMP/margin.png" 2>/dev/null &&
        convert "$E2E_TMP/margin.png" -format %c histogram:info:- |
        sort -rn | sed -n 's/.*\(#[0-9A-F]\{6\}\).*/\1/p'
}
margin_is() { [ "$(margin_colours | tr '\n' ' ')" = "$1 " ]; }
idle=$(margin_colours | head -n1)

check_clipboard() {
    printf '%s\r\n' "$2" >"$E2E_TMP/expected-clipboard"
    check_clipboard_bytes "$1" "$E2E_TMP/expected-clipboard"
}

one="$files/one.txt" two="$files/two.txt" three="$files/three.txt"
touch "$one" "$two" "$three"
check_drop "a file on the CLIP page" "$one"
check_clipboard "the clipboard holds the name" "$one"
end_drag

check "the peer's request with a stale time reaches pelmoru" \
    ask_stale
check "the margin is idle again" wait_until 5 margin_is "$idle"
# Another program takes the clipboard, with a time the server knows.
printf 'other text' | xclip -selection clipboard -i
printf 'other text' >"$E2E_TMP/expected-other"
check_clipboard_bytes "another program holds the clipboard" "$E2E_TMP/expected-other"

check_drop "a second file on the CLIP page" "$two"
# The clipboard is read once the margin shows the answer.
wait_until 4 margin_is '#1E9E3C' || wait_until 4 margin_is '#D01C1C'
sign=$(margin_colours | head -n1)
: >"$E2E_TMP/clipboard"
xclip -selection clipboard -o >"$E2E_TMP/clipboard" 2>/dev/null
printf '%s\r\n' "$two" >"$E2E_TMP/expected-two"
if cmp -s "$E2E_TMP/expected-two" "$E2E_TMP/clipboard"; then
    pass "the clipboard holds the second name (margin $sign)"
elif [ "$sign" = '#D01C1C' ]; then
    pass "the copy that could not be made shows red"
else
    fail "the copy was not made, and the margin shows $sign"
    e2e_dump "clipboard" "$E2E_TMP/clipboard"
fi
check_clipboard "the clipboard holds the second name" "$two"

# And so on: the repair lasts.
check_drop "a third file on the CLIP page" "$three"
check_clipboard "the clipboard holds the third name" "$three"
end_drag

# The peer asks again; then the held name is dragged out.
check "the peer asks again with a stale time" \
    ask_stale
out=$E2E_TMP/dropped
if start_droptarget "$out"; then
    drag_picture_to_target "the drop target takes the drag from the picture" "$out"
    hold_uri "$three" >"$E2E_TMP/expected.uri-list"
    check_bytes "the drag carries the held name" "$E2E_TMP/expected.uri-list" "$out.uri-list"
else
    fail "the drop target's window appears"
fi

close_pelmoru
check_exit "pelmoru ends with status 0"
e2e_finish
