#!/bin/bash
# The answer of a drop in the window's margin: green for a moment when the
# program started, red when nothing could be started, and one line on
# stderr naming the program and the error.
. "${BASH_SOURCE[0]%/*}/e2e-lib.sh"
e2e_init drop_signs "$@"
command -v import >/dev/null && command -v convert >/dev/null || e2e_skip "needs ImageMagick"

e2e_folders
write_settings "$work" nomal 200 300 PDF "$prog" pdf "$prog" TXT /nonexistent/editor txt /nonexistent/editor \
    "DATA END"
start_pelmoru "$work"

# The colours of the left margin (client x 1 to 6, y 20 to 79), most common
# first, as #RRGGBB.
margin_colours() {
    import -window root -crop "6x60+$((WX + 1))+$((WY + 20))" +repage "$E2E_TMP/margin.png" 2>/dev/null &&
        convert "$E2E_TMP/margin.png" -format %c histogram:info:- |
        sort -rn | sed -n 's/.*\(#[0-9A-F]\{6\}\).*/\1/p'
}

# The whole margin strip shows the one colour.
margin_is() {
    [ "$(margin_colours | tr '\n' ' ')" = "$1 " ]
}

idle=$(margin_colours | head -n1)
check "the idle margin is one colour ($idle)" test "$(margin_colours | wc -l)" -eq 1

: >"$files/report.pdf" >"$files/memo.txt"
clear_records
check_drop "a .pdf file with a program that exists" "$files/report.pdf"
check "the margin turns green once the program is started" wait_until 3 margin_is '#1E9E3C'
check "the program started" wait_record 1
check "the green goes again" wait_until 5 margin_is "$idle"

check_drop "a .txt file whose program is missing" "$files/memo.txt"
check "the margin turns red when nothing could be started" wait_until 4 margin_is '#D01C1C'
check "stderr names the program and the error" \
    wait_until 5 grep -qx 'pelmoru: /nonexistent/editor を起動できません: No such file or directory' "$E2E_TMP/pelmoru.log"
check "the red stays longer than the green, then goes" wait_until 10 margin_is "$idle"
check "one line on stderr for the one failed start" \
    test "$(grep -c 'を起動できません' "$E2E_TMP/pelmoru.log")" -eq 1

end_drag
close_pelmoru
check_exit "pelmoru ends with status 0 after Alt+F4"
e2e_finish
