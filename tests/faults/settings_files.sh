#!/bin/bash
# Odd settings files, end to end: the real program starts with each, shows
# the error it must (or none), applies what it must, and at the close
# (SIGTERM) writes back exactly the expected bytes: line breaks made CR LF,
# the text cut at a NUL byte, and nothing else lost. A file too large to
# load is reported and left alone.
. "${BASH_SOURCE[0]%/*}/faults-lib.sh"
faults_init settings_files "$@"
faults_start_x

work=$E2E_TMP/work
cases=$E2E_TMP/cases
mkdir "$work" "$cases"
mib=$((1024 * 1024))

# sized_file SIZE FILE: exactly SIZE bytes: the head lines, one filler
# record, DATA END.
sized_file() {
    local size=$1 head=$'nomal\r\n200\r\n300\r\nTXT\r\n' tail=$'\r\ntxt\r\n/opt/p\r\nDATA END\r\n'
    {
        printf '%s' "$head"
        head -c $((size - ${#head} - ${#tail})) /dev/zero | tr '\0' 'p'
        printf '%s' "$tail"
    } >"$2"
}

# The cases: NAME.in is the file pelmoru starts with, NAME.out the file
# expected after the close.
printf 'nomal\n200\n300\nTXT\n/opt/p q\ntxt\n/opt/p q\nDATA END\n' >"$cases/lf-only.in"
printf 'nomal\r\n200\r\n300\r\nTXT\r\n/opt/p q\r\ntxt\r\n/opt/p q\r\nDATA END\r\n' >"$cases/lf-only.out"
printf 'nomal\r200\r300\rTXT\r/opt/p q\rtxt\r/opt/p q\rDATA END\r' >"$cases/cr-only.in"
cp "$cases/lf-only.out" "$cases/cr-only.out"
# LF CR is two line breaks; the last line keeps having no break.
printf 'nomal\r\n200\n300\rTXT\n\r/opt/p\r\nDATA END' >"$cases/mixed.in"
printf 'nomal\r\n200\r\n300\r\nTXT\r\n\r\n/opt/p\r\nDATA END' >"$cases/mixed.out"
printf 'nomal\r\n200\r\n300\r\nDATA END\r\n\0TXT\r\n/opt/after the nul\r\n' >"$cases/nul-inside.in"
printf 'nomal\r\n200\r\n300\r\nDATA END\r\n' >"$cases/nul-inside.out"
printf 'nomal\r\n200\r\n300\r\nTXT\r\n/opt/p\r\n' >"$cases/no-data-end.in"
cp "$cases/no-data-end.in" "$cases/no-data-end.out"
printf 'nomal\r\n200\r\n300\r\nDATA END\r\nTXT\r\n/opt/p\r\n\r\n' >"$cases/data-end-not-last.in"
cp "$cases/data-end-not-last.in" "$cases/data-end-not-last.out"
: >"$cases/empty.in"
: >"$cases/empty.out"
sized_file $((16 * mib)) "$cases/16-mib.in"
cp "$cases/16-mib.in" "$cases/16-mib.out"
sized_file $((16 * mib + 1)) "$cases/16-mib-and-1-byte.in"
cp "$cases/16-mib-and-1-byte.in" "$cases/16-mib-and-1-byte.out"
{
    printf 'nomal\r\n200\r\n300\r\nTXT\r\n/'
    head -c "$mib" /dev/zero | tr '\0' 'a'
    printf '\r\ntxt\r\n/'
    head -c "$mib" /dev/zero | tr '\0' 'b'
    printf '\r\nDATA END\r\n'
} >"$cases/lines-of-1-mib.in"
cp "$cases/lines-of-1-mib.in" "$cases/lines-of-1-mib.out"

# run_case NAME ERROR PLACE STYLE: starts pelmoru with NAME.in; ERROR is the
# start-up error expected ("" for none), PLACE the frame's "left,top", STYLE
# "above" or "normal". Then SIGTERM, and the file must be NAME.out.
run_case() {
    local name=$1 error=$2 place=$3 style=$4
    cp "$cases/$name.in" "$work/pelmoru.dat"
    faults_start "$work"
    if [ "$STARTUP_BOX" = "$error" ]; then
        pass "$name: the start reports ${error:-no error}"
    else
        fail "$name: the start reports ${error:-no error}"
        e2e_log "      shown: '${STARTUP_BOX:-(no box)}'"
    fi
    check "$name: the window opens at left,top $place" e2e_frame_at "${place%,*}" "${place#*,}"
    if [ "$style" = above ]; then
        check "$name: the window opens on top" is_above
    else
        check "$name: the window opens in the normal style" is_not_above
    fi
    faults_signal TERM
    faults_check_ends 30 "$name: SIGTERM ends pelmoru"
    check_same_file "$name: the close leaves exactly the expected bytes" "$cases/$name.out" "$work/pelmoru.dat"
}

run_case lf-only "" 300,200 normal
run_case cr-only "" 300,200 normal
run_case mixed "" 300,200 normal
run_case nul-inside "" 300,200 normal
run_case no-data-end "" 300,200 normal
run_case data-end-not-last "" 300,200 normal
# Line 0 is not "nomal" (so: on top), line 1 is no integer.
run_case empty "'' は整数ではありません." 322,177 above
run_case 16-mib "" 300,200 normal
# Already past the limit: words of its own, not those of an edit refused.
run_case 16-mib-and-1-byte "ﾌｧｲﾙ $work/pelmoru.dat は 16 MiB を越えているので読めません." 322,177 normal
run_case lines-of-1-mib "" 300,200 normal

e2e_finish
