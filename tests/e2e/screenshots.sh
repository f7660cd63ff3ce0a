#!/bin/bash
# Pictures of the window for the documentation: the real program under Xvfb
# and openbox, one picture per page, cut to the window's frame with a small
# margin. Not a test; run it by hand after a change to the window's looks.
#
# Usage: tests/e2e/screenshots.sh PELMORU [OUTPUT_DIR]   (default: docs/)
# Needs: Xvfb openbox xdotool x11-utils imagemagick fonts-ipafont-gothic
. "${BASH_SOURCE[0]%/*}/e2e-lib.sh"
out=${2:-$E2E_DIR/../../docs}
e2e_init screenshots "$1"
if ! command -v import >/dev/null || ! command -v convert >/dev/null; then
    e2e_skip "needs ImageMagick"
fi
fc-list | grep -q -i 'IPAPGothic\|IPA P' || e2e_log "warning: IPA fonts missing; Japanese texts may not render"
mkdir -p "$out"
out=$(cd "$out" && pwd -P)

work=$E2E_TMP/work
mkdir -p "$work"
write_settings "$work" nomal 200 300 "DATA END"
start_pelmoru "$work"

# shoot PAGE FILE: the window on that page, its frame and an 8-pixel margin.
shoot() {
    select_tab "$1"
    # The pointer away from the window, so that nothing shows hovered.
    xdotool mousemove 900 700
    sleep 0.5
    window_geometry
    local width height
    width=$(xwininfo -id "$WIN" | sed -n "s/.*Width: *//p")
    height=$(xwininfo -id "$WIN" | sed -n "s/.*Height: *//p")
    # _NET_FRAME_EXTENTS = left, right, top, bottom
    local extents left right top bottom
    extents=$(xprop -id "$WIN" _NET_FRAME_EXTENTS | sed -n 's/.*= *//p' | tr -d ' ')
    IFS=, read -r left right top bottom <<<"$extents"
    local fw=$((width + left + right)) fh=$((height + top + bottom))
    import -window root -crop "${fw}x${fh}+$((WX - left))+$((WY - top))" +repage "$E2E_TMP/shot.png"
    convert "$E2E_TMP/shot.png" -bordercolor '#d4d8dc' -border 8 "$out/$2"
    e2e_log "wrote $out/$2"
}

shoot "$TAB_EXE" window.png
shoot "$TAB_CLIP" window-clip.png
shoot "$TAB_DOS" window-dos.png
close_pelmoru
