#!/bin/bash
# The ends of a run that close no window by hand: SIGTERM, SIGINT and SIGHUP
# each save the run's change and end pelmoru with status 0; the X server
# killed under a running pelmoru still leaves the run's changes (a new
# association, the on-top choice) in pelmoru.dat.
. "${BASH_SOURCE[0]%/*}/faults-lib.sh"
faults_init signals "$@"
faults_start_x

work=$E2E_TMP/work
mkdir "$work"
rec=$RECORDER

# The old file has LF breaks; every save writes CR LF.
write_old() {
    printf '%s\n' nomal 200 300 TXT "$rec" txt "$rec" "DATA END" >"$work/pelmoru.dat"
}

for sig in TERM INT HUP; do
    write_old
    faults_start "$work"
    menu_on_top yes
    check "SIG$sig: the on-top choice is made before the signal" is_above
    faults_signal "$sig"
    if faults_wait_end 20; then
        e2e_log "(SIG$sig: pelmoru ended $PELMORU_END_MS ms after the signal)"
        check "SIG$sig: pelmoru ends with status 0" test "$PELMORU_STATUS" = 0
    else
        fail "SIG$sig: pelmoru ends"
    fi
    printf '%s\r\n' ontop 200 300 TXT "$rec" txt "$rec" "DATA END" >"$E2E_TMP/expected.dat"
    check_same_file "SIG$sig: pelmoru.dat holds the on-top choice, every line in CR LF" \
        "$E2E_TMP/expected.dat" "$work/pelmoru.dat"
    check "SIG$sig: no temporary file is left" test -z "$(leftovers "$work")"
done

# The X server goes away: a new association and the on-top choice of the run
# are in the file afterwards.
write_old
faults_start "$work"
# 設定 (BitBtn3) lies at 40,32 on the EXE page, which starts near 10,22.
click_at 74 62
xdotool type --delay 60 abc
sleep 0.2
drop_paths "$rec"
check "X server loss: the program for .abc is registered by a drop" \
    grep -q 'status accept.*finished accept' <<<"$XDND_REPORT"
menu_on_top yes
check "X server loss: the on-top choice is made" is_above
window_geometry
e2e_log "(X server loss: the window's frame is at left,top $FX,$FY before the kill)"
faults_kill_x
if faults_wait_end 20; then
    e2e_log "(X server killed: pelmoru ended with status $PELMORU_STATUS, $PELMORU_END_MS ms later)"
    pass "X server loss: pelmoru ends"
else
    fail "X server loss: pelmoru ends"
fi
# The position lines hold what the toolkit last knew of the window: with the
# server gone at an arbitrary moment that may lag behind the window manager,
# so they are compared apart from the rest.
printf '%s\r\n' ontop TOP LEFT TXT "$rec" txt "$rec" ABC "$rec" abc "$rec" "DATA END" >"$E2E_TMP/expected.dat"
saved_top=$(settings_line "$work" 1) saved_left=$(settings_line "$work" 2)
sed '2s/^-\?[0-9]\+\r$/TOP\r/; 3s/^-\?[0-9]\+\r$/LEFT\r/' "$work/pelmoru.dat" >"$E2E_TMP/saved.dat"
check_same_file "X server loss: pelmoru.dat holds the new association, the on-top choice and a position" \
    "$E2E_TMP/expected.dat" "$E2E_TMP/saved.dat"
if [ "$saved_left,$saved_top" != "$FX,$FY" ]; then
    e2e_log "FINDING: X server loss: the saved position is left,top $saved_left,$saved_top; the window was at $FX,$FY"
fi
check "X server loss: no temporary file is left" test -z "$(leftovers "$work")"
unset DISPLAY

e2e_finish
