#!/bin/bash
# pelmoru on X11 under weston's XWayland, whose window manager sets no
# _NET_FRAME_EXTENTS and places windows itself: the place in pelmoru.dat is
# kept over three restarts (each ended by SIGTERM), never replaced by the
# client's corner or by weston's choice. weston's window manager takes the
# place a window has when it asks to be mapped, and answers every configure
# request before that by moving the window to its frame's margin (32,32),
# which then becomes the place: its log shows that pelmoru asks for the map
# at the saved place and sends no configure request before, and weston's
# screenshots show the window there (its X server is not always told where
# weston put the frame, so the test does not ask the X server). A configure
# request after the map (xdotool windowmove) moves nothing under weston and
# is no move by the user: the saved place stays. A move by the user cannot
# be driven here: headless weston has no seat, its window manager moves a
# window only with a seat's pointer, and pointer events through XTEST end
# its Xwayland (22.1) with a segmentation fault. Skips (77) where weston or
# its XWayland cannot run.
# Called as: weston_xwayland.sh PELMORU
. "${BASH_SOURCE[0]%/*}/weston-lib.sh"
weston_init weston_xwayland "$@"

command -v Xwayland >/dev/null || skip "needs Xwayland (Debian: xwayland)"
for tool in xdotool xwininfo xwd weston-screenshooter convert compare identify; do
    command -v "$tool" >/dev/null || skip "needs $tool (Debian: xdotool x11-utils x11-apps weston imagemagick)"
done

# weston takes the first free X display number itself and names it in its
# log. Its window manager's own log goes there too; --debug lets the test
# take screenshots, which the software renderer draws.
weston --backend=headless-backend.so --use-pixman --debug --socket=pelmoru-test --idle-time=0 --xwayland \
    --logger-scopes=log,xwm-wm-x11 >"$TMP/weston.log" 2>&1 &
PIDS+=("$!")
listening() { grep -q 'xserver listening on display :[0-9]' "$TMP/weston.log"; }
if ! wait_until 20 listening; then
    sed 's/^/  /' "$TMP/weston.log"
    skip "weston's XWayland does not start here (log above)"
fi
DISPLAY=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$TMP/weston.log" | head -n1)
export DISPLAY QT_QPA_PLATFORM=xcb

client_area() {
    xwininfo -id "$WIN" | sed -n 's/.*Absolute upper-left \([XY]\): *\(-\?[0-9]*\)/\2/p' | paste -sd,
}
find_window() {
    WIN=$(xdotool search --onlyvisible --name '^pelmoru$' 2>/dev/null | head -n1)
    [ -n "$WIN" ]
}
ended() { ! kill -0 "$1" 2>/dev/null; }
# The window manager's log since this start.
since_start() { tail -n "+$((LOG_FROM + 1))" "$TMP/weston.log"; }
mapped() { since_start | grep -q "XCB_MAP_REQUEST (window $1,"; }

# check_map_request START WINDOW LEFT,TOP: weston's window manager was asked
# to map the window there (weston puts the frame's top-left where the client
# was when it asked), with no configure request of it before.
check_map_request() {
    local request before
    wait_until 10 mapped "$2"
    request=$(since_start | grep -m1 "XCB_MAP_REQUEST (window $2,")
    before=$(since_start | sed -n "/XCB_MAP_REQUEST (window $2,/q;p" | grep -c "XCB_CONFIGURE_REQUEST (window $2)")
    if [ "${request##*@ }" = "$3)" ] && [ "$before" = 0 ]; then
        pass "$1: pelmoru asks weston to map the window at $3, with no configure request before"
    else
        fail "$1: pelmoru asks weston to map the window at $3, with no configure request before"
        log "      map request: ${request:-none}; configure requests before it: $before"
    fi
}

# screenshot FILE: what weston shows now.
screenshot() {
    rm -f "$TMP"/shots/wayland-screenshot*
    (cd "$TMP/shots" && WAYLAND_DISPLAY=pelmoru-test weston-screenshooter) >/dev/null 2>&1 &&
        mv "$TMP"/shots/wayland-screenshot*.png "$1"
}
# shows LEFT,TOP: weston shows pelmoru's client area there: the screenshot's
# pixels there are those of the window as its X server draws it.
shows() {
    convert "$TMP/shot.png" -crop "$(identify -format %wx%h "$TMP/window.png")+${1%,*}+${1#*,}" +repage \
        "$TMP/there.png" &&
        [ "$(compare -metric AE -fuzz 2% "$TMP/there.png" "$TMP/window.png" null: 2>&1)" = 0 ]
}
shown_at() {
    xwd -silent -id "$WIN" | convert xwd:- "$TMP/window.png" && screenshot "$TMP/shot.png" && shows "$1"
}
mkdir "$TMP/shots"

work=$TMP/work
mkdir "$work"
printf '%s\r\n' nomal 177 322 "DATA END" >"$work/pelmoru.dat"
# start RUN: the window shows at the saved place, and the close keeps it.
# At scale factor 1.5 the toolkit can put the frame only at 323 (322 is
# 214.67 logical pixels): pelmoru then asks weston for nothing more.
for run in 1 2 3 4; do
    what="start $run"
    frame=322,177 client=328,204
    if [ "$run" = 4 ]; then
        export QT_SCALE_FACTOR=1.5
        what="start $run, scale factor 1.5"
        frame=323,177 client=329,204
    fi
    LOG_FROM=$(wc -l <"$TMP/weston.log")
    (cd "$work" && exec "$PELMORU") >>"$TMP/pelmoru.log" 2>&1 &
    pid=$!
    PIDS+=("$pid")
    if ! wait_until 30 find_window; then
        fail "$what: pelmoru shows its window under weston's XWayland"
        sed 's/^/  /' "$TMP/pelmoru.log"
        break
    fi
    check_map_request "$what" "$WIN" "$frame"
    # The client area of that frame (weston's frame is 6 pixels wide, its
    # title bar 27 high), and of one in weston's corner.
    if wait_until 10 shown_at "$client" && ! shows 38,59; then
        pass "$what: weston shows the window with its frame at $frame"
    else
        fail "$what: weston shows the window with its frame at $frame"
        cp "$TMP/shot.png" "$TMP/start-$run.png"
        log "      screenshot: $TMP/start-$run.png"
    fi
    # weston does not always give its own X server the frame's place: the
    # X server may then say that the window is in the corner.
    log "($what: the X server has the client area at $(client_area))"
    if [ "$run" = 3 ]; then
        # Asked by another client, as a window manager that takes such
        # requests would move the window.
        xdotool windowmove "$WIN" 611 433
        log "($what: after xdotool windowmove 611 433 the client area is at $(client_area))"
    fi
    kill -TERM "$pid"
    wait_until 20 ended "$pid"
    wait "$pid"
    status=$?
    if [ "$status" = 0 ]; then pass "$what: SIGTERM ends pelmoru with status 0"; else fail "$what: status $status"; fi
    saved="$(sed -n 2p "$work/pelmoru.dat" | tr -d '\r'),$(sed -n 3p "$work/pelmoru.dat" | tr -d '\r')"
    if [ "$saved" = 177,322 ]; then
        pass "$what: pelmoru.dat keeps top 177 and left 322"
    else
        fail "$what: pelmoru.dat keeps top 177 and left 322 (found $saved)"
    fi
done
unset QT_SCALE_FACTOR

if [ "$FAILS" -gt 0 ]; then
    log "weston_xwayland: $FAILS check(s) FAILED, $PASSES passed"
    exit 1
fi
log "weston_xwayland: all $PASSES checks passed"
