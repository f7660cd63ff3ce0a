#!/bin/bash
# Associations with the names and programs of a Linux desktop, by real drags:
# a desktop entry associated with txt opens a dropped .txt file through the
# desktop's own launcher (gio launch), with its Exec, field code and Path; a
# two-letter key (md) opens README.md, found by the name's own extension
# when its last three characters find nothing; and the DOS page opens a
# terminal in the folder of README.md and Makefile, a file by what the file
# system says, however its name ends.
. "${BASH_SOURCE[0]%/*}/e2e-lib.sh"
e2e_init assoc_linux "$@"
command -v gio >/dev/null || e2e_skip "needs gio (Debian: libglib2.0-bin)"

e2e_folders "$E2E_TMP/work" "$E2E_TMP/dropped files"
apps=$E2E_TMP/apps
entry_dir="$E2E_TMP/entry dir"
mkdir -p "$apps" "$entry_dir"
launcher=$apps/recorded-editor.desktop
cat >"$launcher" <<ENTRY
[Desktop Entry]
Type=Application
Name=Recorded editor
Exec=$prog --from-launcher %F
Path=$entry_dir
ENTRY
md_prog=$E2E_FAKES/md-viewer
ln -sf "$E2E_RECORDER" "$md_prog"

write_settings "$work" nomal 200 300 TXT "$launcher" txt "$launcher" MD "$md_prog" md "$md_prog" "DATA END"
start_pelmoru "$work"

# The launcher: its Exec with the dropped name for %F, in its Path.
memo="$files/memo \$(touch PWNED) it's.txt"
touch "$memo"
clear_records
check_drop "a .txt file whose association is a desktop entry" "$memo"
check "the launcher starts its program once" wait_record 1
check_argv "the entry's Exec gets the name for %F, as one argument" "$prog" --from-launcher "$memo"
check_record_file "the program runs in the entry's Path" cwd "$entry_dir"
check "no command inside the name ran" test -z "$(find "$E2E_TMP" -name 'PWNED*')"

# A key of two letters: README.md's last three characters (".md") find
# nothing, its extension "md" does.
readme="$files/README.md"
touch "$readme"
clear_records
check_drop "README.md with an md association" "$readme"
check "README.md starts one program" wait_record 1
check_argv "the md association opens README.md" "$md_prog" "$readme"

# The DOS page: a file's folder by stat, whatever its name.
select_tab "$TAB_DOS"
for name in README.md Makefile; do
    touch "$files/$name"
    clear_records
    check_drop "$name on the DOS page" "$files/$name"
    check "the DOS drop of $name starts one terminal" wait_record 1
    check_record_file "the terminal runs in the folder of $name" cwd "$files"
done
mkdir -p "$files/photos.jpeg"
clear_records
check_drop "a folder named like a file on the DOS page" "$files/photos.jpeg"
check "the folder drop starts one terminal" wait_record 1
check_record_file "the terminal runs in the folder itself" cwd "$files/photos.jpeg"

end_drag
close_pelmoru
check_exit "pelmoru ends with status 0 after Alt+F4"
e2e_finish
