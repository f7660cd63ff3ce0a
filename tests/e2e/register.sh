#!/bin/bash
# The EXE page's settings panel: "設定", an extension typed with the keyboard,
# then a real drop of a program registers the program for that extension
# (and starts nothing); the next drop opens a file with it, and the close
# writes the association into pelmoru.dat before DATA END.
. "${BASH_SOURCE[0]%/*}/e2e-lib.sh"
e2e_init register "$@"

e2e_folders
write_settings "$work" nomal 200 300 "DATA END"
start_pelmoru "$work"

# 設定 (BitBtn3) lies at 40,32 on the page, 49 x 17; the page starts near 10,22.
# The window has the keyboard focus first, so that the typing reaches it.
timeout 5 xdotool windowactivate --sync "$WIN"
click_at 74 62
xdotool type --delay 80 txt
sleep 0.3

clear_records
check_drop "the program dropped on the open settings panel" "$prog"
sleep 1
check "registering a program starts nothing" test "$(record_count)" -eq 0
if [ "$(record_count)" -ne 0 ]; then show_records; fi

# The panel has closed: a .txt file now opens with the registered program.
memo="$files/memo.txt"
touch "$memo"
clear_records
check_drop "a .txt file after the registration" "$memo"
check "the .txt drop starts one program" wait_record 1
check_argv "the newly registered program opens the .txt file" "$prog" "$memo"

end_drag
close_pelmoru
check_exit "pelmoru ends with status 0 after Alt+F4"

printf '%s\n' nomal 200 300 TXT "$prog" txt "$prog" "DATA END" >"$E2E_TMP/expected.dat"
tr -d '\r' <"$work/pelmoru.dat" >"$E2E_TMP/saved.dat"
if cmp -s "$E2E_TMP/expected.dat" "$E2E_TMP/saved.dat"; then
    pass "pelmoru.dat holds TXT, program, txt, program before DATA END"
else
    fail "pelmoru.dat holds TXT, program, txt, program before DATA END"
    diff "$E2E_TMP/expected.dat" "$E2E_TMP/saved.dat" | sed 's/^/      /'
fi
e2e_finish
