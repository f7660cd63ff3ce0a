#!/bin/bash
# Real drags onto the EXE page: the program associated with the name's last
# three characters opens the last dropped name, given as one argument however
# odd its characters; without an association the file itself is started.
. "${BASH_SOURCE[0]%/*}/e2e-lib.sh"
e2e_init drop_exe "$@"

e2e_folders "$E2E_TMP/start dir" "$E2E_TMP/dropped files"
write_settings "$work" nomal 200 300 TXT "$prog" txt "$prog" "DATA END"
start_pelmoru "$work"

# A file whose extension has an association.
memo="$files/memo.txt"
touch "$memo"
clear_records
check_drop "a .txt file on the EXE page" "$memo"
check "the drop starts one program" wait_record 1
check_argv "the associated program gets exactly {program, name}" "$prog" "$memo"
check_record_file "the associated program runs in pelmoru's start directory" cwd "$work"

# Three files at once: only the last one acts, and once.
one="$files/one.txt" two="$files/two.txt" three="$files/three.txt"
touch "$one" "$two" "$three"
clear_records
check_drop "three .txt files at once" "$one" "$two" "$three"
check "a drop of three files starts one program" wait_record 1
check_argv "the program opens the last of the three" "$prog" "$three"

# Blanks, quotes, ';', '$()', backquotes and '&' reach the program as one
# argument, byte for byte; no shell ever sees the name.
odd="$files/it's a \"quoted\" name; \$(touch PWNED) \`touch PWNED2\` & *.txt"
touch "$odd"
clear_records
check_drop "a name with blanks, quotes, ';' and '\$()'" "$odd"
check "the odd name starts one program" wait_record 1
check_argv "the odd name arrives as one byte-identical argument" "$prog" "$odd"
check "no command inside the name ran" test -z "$(find "$E2E_TMP" -name 'PWNED*')"

# No association for ".bin": the dropped file is started on its own.
tool="$files/a tool.bin"
cp "$E2E_RECORDER" "$tool"
clear_records
check_drop "an executable without an association" "$tool"
check "the unassociated file starts once" wait_record 1
check_argv "the unassociated file is started with exactly {name}" "$tool"
check_record_file "the started file runs in pelmoru's start directory" cwd "$work"

end_drag
close_pelmoru
check_exit "pelmoru ends with status 0 after Alt+F4"
e2e_finish
