#!/bin/bash
# Real drags onto the CLIP page put the name and CR LF on the X clipboard,
# read back with xclip while pelmoru runs; onto the DOS page they open a
# terminal in the dropped file's folder (or the dropped folder), with PWD set.
. "${BASH_SOURCE[0]%/*}/e2e-lib.sh"
e2e_init clip_dos "$@"

work=$E2E_TMP/work
files="$E2E_TMP/dropped files"
mkdir -p "$work" "$files"
write_settings "$work" nomal 200 300 "DATA END"
start_pelmoru "$work"

# check_clipboard DESCRIPTION NAME: the clipboard holds NAME and CR LF exactly.
check_clipboard() {
    printf '%s\r\n' "$2" >"$E2E_TMP/expected-clipboard"
    check_clipboard_bytes "$1" "$E2E_TMP/expected-clipboard"
}

select_tab "$TAB_CLIP"

# Something else owns the clipboard first; the drop replaces it.
printf 'old text' | xclip -selection clipboard -i
name="$files/メモ 2024.txt"
touch "$name"
check_drop "a file on the CLIP page" "$name"
check_clipboard "the clipboard holds exactly the name and CR LF" "$name"

one="$files/one.txt" two="$files/two.txt" three="$files/three.txt"
touch "$one" "$two" "$three"
check_drop "three files at once on the CLIP page" "$one" "$two" "$three"
check_clipboard "the clipboard holds the last of the three names and CR LF" "$three"
check "no program was started by CLIP drops" test "$(record_count)" -eq 0

select_tab "$TAB_DOS"

folder="$files/sub dir"
mkdir -p "$folder/a folder"
readme="$folder/readme.txt"
touch "$readme"
clear_records
check_drop "a file on the DOS page" "$readme"
check "the DOS drop starts one program" wait_record 1
check_argv "the terminal is started without arguments" "$E2E_FAKES/x-terminal-emulator"
check_record_file "the terminal runs in the file's folder" cwd "$folder"
check_record_file "the terminal's PWD is the file's folder" env-pwd "$folder"

clear_records
check_drop "a folder on the DOS page" "$folder/a folder"
check "the folder drop starts one program" wait_record 1
check_record_file "the terminal runs in the dropped folder" cwd "$folder/a folder"
check_record_file "the terminal's PWD is the dropped folder" env-pwd "$folder/a folder"

end_drag
close_pelmoru
check_exit "pelmoru ends with status 0 after Alt+F4"
e2e_finish
