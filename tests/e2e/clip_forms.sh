#!/bin/bash
# The clipboard's forms, preset in the user's preferences, read back with
# xclip byte for byte after real drags: the path alone, and the names quoted
# for a shell, which a real sh turns back into exactly the dropped names.
. "${BASH_SOURCE[0]%/*}/e2e-lib.sh"
e2e_init clip_forms "$@"

work=$E2E_TMP/work
files="$E2E_TMP/dropped files"
mkdir -p "$work" "$files"
write_settings "$work" nomal 200 300 "DATA END"
prefs=$XDG_CONFIG_HOME/pelmoru/pelmoru.conf
mkdir -p "${prefs%/*}"

one="$files/メモ 2024.txt"
two="$files/it's \"odd\" \$(touch PWNED); *.txt"
three="$files/plain"
touch "$one" "$two" "$three"


# with_form EVERYNAME FORM: starts pelmoru with these preferences, on CLIP.
with_form() {
    printf '[drop]\neveryName=%s\n[clipboard]\nform=%s\n' "$1" "$2" >"$prefs"
    start_pelmoru "$work"
    select_tab "$TAB_CLIP"
}

with_form true path
check_drop "three names, the path alone" "$one" "$two" "$three"
printf '%s\n%s\n%s' "$one" "$two" "$three" >"$E2E_TMP/expected"
check_clipboard_bytes "the names one a line, nothing after the last" "$E2E_TMP/expected"
check_drop "one name, the path alone" "$two"
printf '%s' "$two" >"$E2E_TMP/expected"
check_clipboard_bytes "one name without a line end" "$E2E_TMP/expected"
end_drag
close_pelmoru
check_exit "pelmoru ends with status 0 (the path alone)"

with_form true shell
check_drop "three names, quoted for a shell" "$one" "$two" "$three"
printf "'%s' '%s' '%s'" "$one" "${two//\'/\'\\\'\'}" "$three" >"$E2E_TMP/expected"
check_clipboard_bytes "each name in single quotes, blanks between" "$E2E_TMP/expected"
printf '%s\0' "$one" "$two" "$three" >"$E2E_TMP/expected-words"
sh -c "printf '%s\\0' $(cat "$E2E_TMP/clipboard")" >"$E2E_TMP/words"
check "a shell given the clipboard gets exactly the dropped names" cmp -s "$E2E_TMP/expected-words" "$E2E_TMP/words"
check "no command inside a name ran" test -z "$(find "$E2E_TMP" -name 'PWNED*')"
end_drag
close_pelmoru
check_exit "pelmoru ends with status 0 (quoted for a shell)"

# The form holds for the last name alone too.
with_form false shell
check_drop "three names, the last quoted for a shell" "$one" "$two" "$three"
printf "'%s'" "$three" >"$E2E_TMP/expected"
check_clipboard_bytes "only the last name, quoted" "$E2E_TMP/expected"
end_drag
close_pelmoru
check_exit "pelmoru ends with status 0 (the last name quoted)"
e2e_finish
