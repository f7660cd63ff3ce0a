#!/bin/bash
# With "every dropped name acts" preset in the user's preferences, real drags
# of several files: on EXE each program starts once with all of its names,
# and a name without a program starts on its own; on CLIP every name goes to
# the clipboard, each followed by CR LF; on DOS one terminal opens in each
# folder. Without the preferences file, the same drags act as ever, on the
# last name alone.
. "${BASH_SOURCE[0]%/*}/e2e-lib.sh"
e2e_init every_name "$@"

work="$E2E_TMP/start dir"
files="$E2E_TMP/dropped files"
mkdir -p "$work" "$files/sub dir"
prog=$E2E_FAKES/open-with
# A second program, for .pdf.
viewer=$E2E_TMP/viewer
ln -s "$E2E_RECORDER" "$viewer"
write_settings "$work" nomal 200 300 TXT "$prog" txt "$prog" PDF "$viewer" pdf "$viewer" "DATA END"

prefs=$XDG_CONFIG_HOME/pelmoru/pelmoru.conf
mkdir -p "${prefs%/*}"
printf '[drop]\neveryName=true\n' >"$prefs"

a="$files/a memo.txt" x="$files/x.pdf" b="$files/sub dir/it's b.txt" y="$files/sub dir/y.pdf"
tool="$files/a tool.bin"
touch "$a" "$x" "$b" "$y"
# A program of its own: a copy of the recorder, run by its own name.
cp "$E2E_RECORDER" "$tool"

# record_named NAME: RECORD becomes the record of the program NAME.
record_named() {
    RECORD=
    local r
    while IFS= read -r r; do
        [ "$(cat "$r/name")" = "$1" ] && RECORD=$r
    done < <(records)
    [ -n "$RECORD" ]
}


start_pelmoru "$work"

clear_records
check_drop "five names on the EXE page" "$a" "$x" "$b" "$tool" "$y"
check "three starts: one a program, and the name without one" wait_record 3
record_named open-with
check_argv "the .txt program opens both of its names at once, in order" "$prog" "$a" "$b"
record_named viewer
check_argv "the .pdf program opens both of its names at once, in order" "$viewer" "$x" "$y"
record_named "a tool.bin"
check_argv "the name without a program is started on its own" "$tool"
check_record_file "the programs run in pelmoru's start directory" cwd "$work"

select_tab "$TAB_CLIP"
check_drop "three names on the CLIP page" "$a" "$b" "$x"
printf '%s\r\n' "$a" "$b" "$x" >"$E2E_TMP/expected"
check_clipboard_bytes "the clipboard holds every name, each with CR LF" "$E2E_TMP/expected"

select_tab "$TAB_DOS"
clear_records
check_drop "names in two folders on the DOS page" "$a" "$files/sub dir" "$x" "$b"
check "one terminal a folder" wait_record 2
folders=$(records | while IFS= read -r r; do cat "$r/cwd"; echo; done | sort)
check "the terminals run in the two folders" test "$folders" = "$(printf '%s\n' "$files" "$files/sub dir" | sort)"

end_drag
close_pelmoru
check_exit "pelmoru ends with status 0"

# Without the preferences, the last name acts alone, as ever.
rm "$prefs"
start_pelmoru "$work"
clear_records
check_drop "five names on the EXE page, without preferences" "$a" "$x" "$b" "$tool" "$y"
check "the drop starts one program" wait_record 1
check_argv "the program opens the last name" "$viewer" "$y"
select_tab "$TAB_CLIP"
check_drop "three names on the CLIP page, without preferences" "$a" "$b" "$x"
printf '%s\r\n' "$x" >"$E2E_TMP/expected"
check_clipboard_bytes "the clipboard holds the last name and CR LF" "$E2E_TMP/expected"
check "no preferences file was written" test ! -e "$prefs"

end_drag
close_pelmoru
check_exit "pelmoru ends with status 0 without preferences"
e2e_finish
