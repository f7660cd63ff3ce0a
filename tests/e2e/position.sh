#!/bin/bash
# The window's place survives restarts: a first run without pelmoru.dat opens
# at the designed place (left 322, top 177) and writes the file; a window
# moved and closed with Alt+F4 comes back at the same place three times over,
# without drifting by the frame, and lines 1 (top) and 2 (left) stay the same.
. "${BASH_SOURCE[0]%/*}/e2e-lib.sh"
e2e_init position "$@"

work=$E2E_TMP/work
mkdir -p "$work"

# check_frame_at DESCRIPTION LEFT TOP: openbox's frame has its top-left there.
check_frame_at() {
    window_geometry
    if [ "$FX,$FY" = "$2,$3" ]; then
        pass "$1"
    else
        fail "$1"
        e2e_log "      expected the frame at $2,$3, found it at $FX,$FY (client area at $WX,$WY)"
    fi
}

start_pelmoru "$work"
check_frame_at "a first run opens the window at the designed place" 322 177

# xdotool moves the frame's top-left (the client keeps its NorthWest gravity).
xdotool windowmove "$WIN" 450 320
wait_until 5 e2e_frame_at 450 320
check_frame_at "the window moves to 450,320" 450 320
X0=$WX Y0=$WY
close_pelmoru
check_exit "pelmoru ends with status 0 after Alt+F4"
printf 'nomal\r\n320\r\n450\r\nDATA END\r\n' >"$E2E_TMP/expected.dat"
if cmp -s "$E2E_TMP/expected.dat" "$work/pelmoru.dat"; then
    pass "the first close writes nomal, the new top and left, DATA END (CR LF lines)"
else
    fail "the first close writes nomal, the new top and left, DATA END (CR LF lines)"
    e2e_dump "expected" "$E2E_TMP/expected.dat"
    e2e_dump "pelmoru.dat" "$work/pelmoru.dat"
fi

for run in 1 2 3; do
    start_pelmoru "$work"
    check_frame_at "restart $run: the frame comes back at 450,320" 450 320
    if [ "$WX,$WY" = "$X0,$Y0" ]; then
        pass "restart $run: the client area comes back at $X0,$Y0"
    else
        fail "restart $run: the client area comes back at $X0,$Y0 (found $WX,$WY)"
    fi
    close_pelmoru
    check_exit "restart $run: pelmoru ends with status 0"
    check_saved_place "$work" "restart $run: pelmoru.dat keeps top 320 and left 450" 320 450
done
e2e_finish
