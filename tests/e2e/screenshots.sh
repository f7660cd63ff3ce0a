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

# frame WINDOW FILE: the window with its frame and an 8-pixel margin.
frame() {
    local info width height x y
    info=$(xwininfo -id "$1" 2>/dev/null)
    width=$(sed -n "s/.*Width: *//p" <<<"$info")
    height=$(sed -n "s/.*Height: *//p" <<<"$info")
    x=$(sed -n 's/.*Absolute upper-left X: *\(-\?[0-9]*\).*/\1/p' <<<"$info")
    y=$(sed -n 's/.*Absolute upper-left Y: *\(-\?[0-9]*\).*/\1/p' <<<"$info")
    # _NET_FRAME_EXTENTS = left, right, top, bottom
    local extents left right top bottom
    extents=$(xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.*= *//p' | tr -d ' ')
    IFS=, read -r left right top bottom <<<"$extents"
    local fw=$((width + left + right)) fh=$((height + top + bottom))
    import -window root -crop "${fw}x${fh}+$((x - left))+$((y - top))" +repage "$E2E_TMP/shot.png"
    convert "$E2E_TMP/shot.png" -bordercolor '#d4d8dc' -border 8 "$out/$2"
    e2e_log "wrote $out/$2"
}

# shoot PAGE FILE: the window on that page.
shoot() {
    select_tab "$1"
    # The pointer away from the window, so that nothing shows hovered.
    xdotool mousemove 900 700
    sleep 0.5
    frame "$WIN" "$2"
}

find_help() {
    HELP=$(xdotool search --onlyvisible --name '^pelmoru H' 2>/dev/null | head -n1)
    [ -n "$HELP" ]
}

help_framed() {
    xprop -id "$HELP" _NET_FRAME_EXTENTS 2>/dev/null | grep -q '='
}

# shoot_help FILE: the help dialog, opened from the menu, on its first page.
shoot_help() {
    select_tab "$TAB_EXE"
    click_at 20 15 3
    # The menu: its settings, then its help item.
    xdotool key Down Down Return
    wait_until 10 find_help || fail "the help dialog appears"
    wait_until 5 help_framed
    xdotool mousemove 1000 760
    sleep 0.5
    frame "$HELP" "$1"
    xdotool key Escape
    sleep 0.3
}

# shots SUFFIX: every picture, for the language the locale gives.
shots() {
    start_pelmoru "$work"
    shoot "$TAB_EXE" "window$1.png"
    [ -z "$1" ] && shoot "$TAB_CLIP" window-clip.png && shoot "$TAB_DOS" window-dos.png
    shoot_help "help$1.png"
    close_pelmoru
}

shots ""
# The same in English.
export LANG=en_US.UTF-8
unset LC_ALL LANGUAGE
shots -en
