#!/bin/bash
# A saved place where no screen would show the window opens it wholly on the
# screen nearest to that place; a place that shows part of it is kept
# exactly. Under openbox, on a 1280 x 1024 screen.
. "${BASH_SOURCE[0]%/*}/e2e-lib.sh"
. "${BASH_SOURCE[0]%/*}/wm-session.sh"
e2e_init offscreen "$@"
e2e_wm_session openbox 1280x1024

work=$E2E_TMP/work
mkdir -p "$work"

# The frame lies wholly on the 1280 x 1024 screen.
frame_on_screen() {
    window_geometry
    local extents right bottom
    extents=$(xprop -id "$WIN" _NET_FRAME_EXTENTS | sed -n 's/.*= *//p' | tr -d ' ')
    right=$((WX + 108 + $(cut -d, -f2 <<<"$extents")))
    bottom=$((WY + 86 + $(cut -d, -f4 <<<"$extents")))
    [ "$FX" -ge 0 ] && [ "$FY" -ge 0 ] && [ "$right" -le 1280 ] && [ "$bottom" -le 1024 ]
}

# Each row: what, the saved left and top, and where the frame opens (its
# right or bottom edge at the screen's when it comes from beyond it; openbox
# frames the 108 x 86 window in 110 x 107).
rows=(
    "left 5000, beyond the right edge|5000 300|1170 300"
    "left 70000, which X's 16 bits would wrap to 4464|70000 300|1170 300"
    "left 1500, on a monitor since unplugged|1500 100|1170 100"
    "top 5000, below the screen|400 5000|400 917"
    "left and top -5000, far above and to the left|-5000 -5000|0 0"
    "the largest integers|2147483647 2147483647|1170 917"
)
for row in "${rows[@]}"; do
    IFS='|' read -r what saved expected <<<"$row"
    read -r left top <<<"$saved"
    read -r want_left want_top <<<"$expected"
    write_settings "$work" nomal "$top" "$left" "DATA END"
    start_pelmoru "$work"
    check "$what: the frame opens wholly on the screen" wait_until 5 frame_on_screen
    check_frame_at "$what: the frame opens at the nearest place on the screen" "$want_left" "$want_top"
    close_pelmoru
    check_exit "$what: pelmoru ends with status 0"
    check_saved_place "$work" "$what: the close saves the place the window opened at" "$want_top" "$want_left"
done

# Partly showing: kept to the pixel, at each edge.
for place in "1230 500" "-50 500" "500 -15" "500 1000"; do
    read -r left top <<<"$place"
    write_settings "$work" nomal "$top" "$left" "DATA END"
    start_pelmoru "$work"
    check_frame_at "left $left, top $top, partly on the screen: the frame opens there" "$left" "$top"
    close_pelmoru
    check_saved_place "$work" "left $left, top $top: the close keeps the place" "$top" "$left"
done
e2e_finish
