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

# next_page: the next tab, by the keyboard (at any scale).
next_page() {
    timeout 5 xdotool windowactivate --sync "$WIN" 2>/dev/null
    xdotool key ctrl+Next
    sleep 0.3
}

# store_shots: what a software centre shows (the metainfo's screenshots):
# the window six times its size, each page, and the help twice its size.
store_shots() {
    local program=$PELMORU name
    write_settings "$work" nomal 20 20 "DATA END"
    pelmoru_in_env QT_SCALE_FACTOR=6
    WIN_W=648 WIN_H=516 start_pelmoru "$work"
    xdotool mousemove 1000 760
    for name in exe clip dos; do
        sleep 0.5
        frame "$WIN" "store-$name.png"
        next_page
    done
    close_pelmoru
    PELMORU=$program
    pelmoru_in_env QT_SCALE_FACTOR=2
    WIN_W=216 WIN_H=172 start_pelmoru "$work"
    shoot_help_by_keys store-help.png
    close_pelmoru
    PELMORU=$program
    write_settings "$work" nomal 200 300 "DATA END"
}

# shoot_help_by_keys FILE: the help dialog, opened from the menu by the
# keyboard (at any scale), on its first page.
shoot_help_by_keys() {
    timeout 5 xdotool windowactivate --sync "$WIN" 2>/dev/null
    xdotool key shift+F10
    sleep 0.3
    xdotool key Down Down Return
    wait_until 10 find_help || fail "the help dialog appears"
    wait_until 5 help_framed
    xdotool mousemove 1000 760
    sleep 0.5
    frame "$HELP" "$1"
    xdotool key Escape
    sleep 0.3
}

# dark_shots: the window and the help as a dark desktop shows them (the
# scheme kept from the last start).
dark_shots() {
    mkdir -p "$XDG_CONFIG_HOME/pelmoru"
    printf '[appearance]\ncolorScheme=dark\n' >"$XDG_CONFIG_HOME/pelmoru/pelmoru.conf"
    start_pelmoru "$work"
    shoot "$TAB_EXE" window-dark.png
    shoot_help help-dark.png
    close_pelmoru
    rm "$XDG_CONFIG_HOME/pelmoru/pelmoru.conf"
}

shots ""
# The same in English.
export LANG=en_US.UTF-8
unset LC_ALL LANGUAGE
shots -en
dark_shots
store_shots
