#!/bin/bash
# The command line: --help and --version print and end with 0 (with no
# display at all), a bad option prints one line of usage and ends with 2,
# and names given to a first start drop on the tab asked for, byte for byte.
. "${BASH_SOURCE[0]%/*}/e2e-lib.sh"
e2e_init cli "$@"

work="$E2E_TMP/work"
mkdir -p "$work"
prog=$E2E_FAKES/open-with
write_settings "$work" nomal 200 300 TXT "$prog" txt "$prog" "DATA END"

# run_cli ARG...: runs pelmoru in the work folder without a display; output
# into out and err, status into STATUS.
run_cli() {
    (cd "$work" && env -u DISPLAY timeout 20 "$PELMORU" "$@") >"$E2E_TMP/out" 2>"$E2E_TMP/err"
    STATUS=$?
}

run_cli --help
check "--help ends with status 0" test "$STATUS" = 0
check "--help prints the usage" grep -qF 'pelmoru [--user-table] [--exe | --clip | --dos | --hold] [NAME...]' "$E2E_TMP/out"
check "--help names each option" sh -c "grep -q -- --exe '$E2E_TMP/out' && grep -q -- --clip '$E2E_TMP/out' && grep -q -- --dos '$E2E_TMP/out'"
check "--help writes nothing to stderr" test ! -s "$E2E_TMP/err"

run_cli --version
check "--version ends with status 0" test "$STATUS" = 0
check "--version prints the version" grep -qx 'pelmoru [0-9]*\.[0-9]*\.[0-9]*' "$E2E_TMP/out"

for bad in --bogus -x "--exe --clip" "--exe=1" "file://otherhost/x.txt"; do
    # shellcheck disable=SC2086 # the options are split on purpose
    run_cli $bad
    check "'$bad' ends with status 2" test "$STATUS" = 2
    check "'$bad' prints one line with the usage to stderr" \
        sh -c "[ \$(wc -l <'$E2E_TMP/err') = 1 ] && grep -qF 'pelmoru [--user-table] [--exe | --clip | --dos | --hold] [NAME...]' '$E2E_TMP/err'"
    check "'$bad' prints nothing to stdout" test ! -s "$E2E_TMP/out"
done
# Names that name no file here: each ends the start with status 2 and one
# line that names it.
for bad in "sftp://host/x" "https://example.com/a.txt" "/no/such/file" "missing.txt"; do
    run_cli --clip "$bad"
    check "'--clip $bad' ends with status 2" test "$STATUS" = 2
    check "'--clip $bad' prints one line naming it to stderr" \
        sh -c "[ \$(wc -l <'$E2E_TMP/err') = 1 ] && grep -qF -- '$bad' '$E2E_TMP/err'"
done
check "no window opened for the bad options" test -z "$(xdotool search --name '^pelmoru$' 2>/dev/null)"
check "no settings file was written by them" test "$(settings_line "$work" 2)" = 300

# A first start given --clip and a relative name: the window comes up on the
# CLIP tab and the clipboard holds the whole name and CR LF.
touch "$work/メモ 1.txt"
printf 'old' | xclip -selection clipboard -i
PELMORU_ARGS=(-platform xcb --clip "メモ 1.txt")
(cd "$work" && exec "$PELMORU" "${PELMORU_ARGS[@]}") >>"$E2E_TMP/pelmoru.log" 2>&1 &
PELMORU_PID=$!
E2E_PIDS+=("$PELMORU_PID")
check "a first start with --clip NAME (and a Qt option) opens its window" wait_until 20 find_window
printf '%s\r\n' "$work/メモ 1.txt" >"$E2E_TMP/expected"
check "the clipboard holds the name and CR LF" wait_until 5 sh -c "xclip -selection clipboard -o | cmp -s '$E2E_TMP/expected' -"
close_pelmoru
check_exit "pelmoru closes with status 0"

# Names after "--" are names, not the toolkit's options: the window comes up
# on the display, and both names are copied.
touch "$work/-platform" "$work/offscreen"
printf 'old' | xclip -selection clipboard -i
(cd "$work" && exec "$PELMORU" --clip -- -platform offscreen) >>"$E2E_TMP/pelmoru.log" 2>&1 &
PELMORU_PID=$!
E2E_PIDS+=("$PELMORU_PID")
check "a start with '--clip -- -platform offscreen' shows its window on the display" wait_until 20 find_window
check "the names after -- reached the clipboard" wait_until 5 sh -c "xclip -selection clipboard -o | grep -qF '$work/offscreen'"
close_pelmoru
check_exit "pelmoru closes with status 0"

# A name in no encoding at all, on EXE, reaches the associated program
# exactly.
odd=$(printf 'caf\351 $(touch PWNED) \377.txt')
touch "$work/$odd"
clear_records
(cd "$work" && exec "$PELMORU" --exe "$odd") >>"$E2E_TMP/pelmoru.log" 2>&1 &
PELMORU_PID=$!
E2E_PIDS+=("$PELMORU_PID")
check "a first start with --exe NAME opens its window" wait_until 20 find_window
check "the name starts one program" wait_record 1
check_argv "the associated program gets the name's bytes exactly" "$prog" "$work/$odd"
check "no command inside the name ran" test -z "$(find "$E2E_TMP" -name 'PWNED*')"
close_pelmoru
check_exit "pelmoru closes with status 0"
e2e_finish
