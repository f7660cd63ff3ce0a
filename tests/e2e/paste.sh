#!/bin/bash
# Ctrl+V and Shift+Insert on the window act as a drop of the files another
# program copied: as text/uri-list, as x-special/gnome-copied-files, or as a
# text of whole paths; on each tab, as a drop there does. In the extension
# field the keys paste text as usual, and a clipboard of prose does nothing.
. "${BASH_SOURCE[0]%/*}/e2e-lib.sh"
e2e_init paste "$@"

e2e_folders "" "$E2E_TMP/copied files"
write_settings "$work" nomal 200 300 TXT "$prog" txt "$prog" "DATA END"
doc="$files/doc 1.txt"
touch "$doc"
uri="file://${doc// /%20}"

copy_uri_list() { printf '%s\r\n' "$uri" | xclip -selection clipboard -t text/uri-list -i; }
copy_gnome_files() { printf 'copy\n%s' "$uri" | xclip -selection clipboard -t x-special/gnome-copied-files -i; }
copy_text() { printf '%s' "$1" | xclip -selection clipboard -i; }

check_clipboard_name() {
    printf '%s\r\n' "$doc" >"$E2E_TMP/expected"
    check "$1" wait_until 5 sh -c "xclip -selection clipboard -o | cmp -s '$E2E_TMP/expected' -"
}

start_pelmoru "$work"

for format in uri_list gnome_files; do
    for key in ctrl+v shift+Insert; do
        what="$format pasted with $key"
        select_tab "$TAB_EXE"
        clear_records
        "copy_$format"
        press "$key"
        check "EXE: $what starts one program" wait_record 1
        check_argv "EXE: $what opens the file with its program" "$prog" "$doc"

        select_tab "$TAB_CLIP"
        "copy_$format"
        press "$key"
        check_clipboard_name "CLIP: $what copies the name and CR LF"

        select_tab "$TAB_DOS"
        clear_records
        "copy_$format"
        press "$key"
        check "DOS: $what starts one program" wait_record 1
        check_record_file "DOS: $what opens the terminal in the file's folder" cwd "$files"
    done
done

# A text of a whole path, as CLIP itself leaves it (with CR LF).
select_tab "$TAB_EXE"
clear_records
copy_text "$doc"$'\r\n'
press ctrl+v
check "EXE: a text of a path pasted starts one program" wait_record 1
check_argv "EXE: the pasted path opens with its program" "$prog" "$doc"

# Prose, and a path that does not exist, do nothing.
clear_records
copy_text "hello world"
press ctrl+v
copy_text "$files/missing.txt"
press ctrl+v
sleep 1
check "prose and missing paths start nothing" test "$(record_count)" = 0

# In the extension field the keys paste the text into the field.
click_at 74 62
clear_records
copy_text "TXT"
press ctrl+v
sleep 1
check "Ctrl+V in the extension field starts nothing" test "$(record_count)" = 0
xdotool key --clearmodifiers Escape
check "the extension field's paste registers nothing" test "$(settings_line "$work" 3)" = TXT

close_pelmoru
check_exit "pelmoru closes with status 0"
e2e_finish
