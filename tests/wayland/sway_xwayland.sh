#!/bin/bash
# pelmoru on X11 under a headless sway's XWayland (wlroots), which frames
# nothing, sets no frame extents and centres every window it floats:
# - the place in pelmoru.dat is kept over three restarts (each ended by
#   SIGTERM), never replaced by sway's centred one; a move by the user (a
#   sway command, as its pointer binding makes) is saved;
# - a drag from a native Wayland Qt program (dragsource on Qt's Wayland
#   plugin, moved by the suite's virtual pointer) drops on the CLIP page and
#   puts the name and CR LF on the clipboard byte-exact;
# - sway takes an X window's clipboard only while that window has the
#   focus, and after the drag the source has it: once pelmoru's window is
#   activated, native Wayland programs (wl-paste) get the same bytes.
# sway refuses to run as root: as root the test runs everything as a user of
# its own, made with useradd where missing. Skips (77) where sway or its
# XWayland cannot run; the drop alone where there is no virtual pointer
# (built where wayland-scanner and libwayland-client are installed).
# Called as: sway_xwayland.sh PELMORU DRAGSOURCE [VIRTUALPOINTER]
. "${BASH_SOURCE[0]%/*}/weston-lib.sh"
# shellcheck disable=SC2034 # named by the library's skip
WESTON_TEST=sway_xwayland
PELMORU=$(realpath "${1:?usage: sway_xwayland.sh PELMORU DRAGSOURCE [VIRTUALPOINTER]}")
DRAGSOURCE=$(realpath "${2:?usage: sway_xwayland.sh PELMORU DRAGSOURCE [VIRTUALPOINTER]}")
POINTER=${3:-}

for tool in sway swaymsg Xwayland xdotool xwininfo xclip wl-paste setpriv; do
    command -v "$tool" >/dev/null || skip "needs $tool (Debian: sway xwayland xdotool x11-utils xclip wl-clipboard util-linux)"
done

TMP=$(mktemp -d /tmp/pelmoru-sway.XXXXXX)
PIDS=()
trap weston_cleanup EXIT
trap 'exit 130' INT TERM HUP

# The user that runs sway and its clients.
as=()
if [ "$(id -u)" = 0 ]; then
    user=pelmorutest
    if ! id -u "$user" >/dev/null 2>&1; then
        useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$user" 2>/dev/null ||
            id -u "$user" >/dev/null 2>&1 || skip "cannot make the user $user (useradd)"
    fi
    as=(setpriv --reuid="$user" --regid="$(id -g "$user")" --init-groups)
    chmod 755 "$TMP"
    setpriv --reuid="$user" --regid="$(id -g "$user")" --init-groups test -x "$PELMORU" ||
        skip "the user $user cannot run $PELMORU"
else
    user=$(id -un)
fi
mkdir -m 700 "$TMP/run" "$TMP/home"
mkdir "$TMP/work" "$TMP/files"
[ ${#as[@]} -gt 0 ] && chown "$user" "$TMP/run" "$TMP/home" "$TMP/work"

# The start of a command as that user, in an environment of the test's own
# (the sanitizers' options kept): "${as_user[@]}" VAR=VALUE... COMMAND...,
# or exec'd, so that the command keeps the pid that $! gives.
as_user=("${as[@]}" env -i HOME="$TMP/home" XDG_RUNTIME_DIR="$TMP/run" PATH=/usr/bin:/bin LANG=C.UTF-8 LC_ALL=C.UTF-8)
for name in ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS; do
    [ -n "${!name:-}" ] && as_user+=("$name=${!name}")
done

# The source's window goes to the top-left corner; sway centres pelmoru's.
# The pointer's moves do not move the focus.
cat >"$TMP/sway.config" <<EOF
xwayland enable
focus_follows_mouse no
output HEADLESS-1 resolution 1024x768 position 0 0
for_window [title="^dragsource\$"] floating enable, move position 10 10
exec sh -c 'printf "%s %s\\n" "\$DISPLAY" "\$WAYLAND_DISPLAY" >"$TMP/home/displays.new" && mv "$TMP/home/displays.new" "$TMP/home/displays"'
EOF
chmod 644 "$TMP/sway.config"
"${as_user[@]}" WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 sway -c "$TMP/sway.config" \
    >"$TMP/sway.log" 2>&1 &
PIDS+=("$!")
if ! wait_until 20 test -s "$TMP/home/displays"; then
    sed 's/^/  /' "$TMP/sway.log" | tail -n 30
    skip "sway does not start here (log above)"
fi
read -r X_DISPLAY WAYLAND < "$TMP/home/displays"
SWAYSOCK=$(find "$TMP/run" -maxdepth 1 -name 'sway-ipc.*.sock' | head -n1)
if [ -z "$X_DISPLAY" ] || [ -z "$SWAYSOCK" ]; then
    skip "sway names no X display or IPC socket (xwayland enable)"
fi
log "(sway: X display $X_DISPLAY, Wayland display $WAYLAND)"

on_x() { "${as_user[@]}" DISPLAY="$X_DISPLAY" "$@"; }
sway_says() { "${as_user[@]}" SWAYSOCK="$SWAYSOCK" swaymsg "$@" >/dev/null; }
ended() { ! kill -0 "$1" 2>/dev/null; }
find_window() {
    WIN=$(on_x xdotool search --onlyvisible --name '^pelmoru$' 2>/dev/null | head -n1)
    [ -n "$WIN" ]
}
# The window's place on the X server, as LEFT,TOP (sway frames nothing:
# the client area's is the place pelmoru saves).
place() {
    on_x xwininfo -id "$WIN" | sed -n 's/.*Absolute upper-left \([XY]\): *\(-\?[0-9]*\)/\2/p' | paste -sd,
}
placed_at() { [ "$(place)" = "$1" ]; }
placed_elsewhere() { local now; now=$(place) && [ -n "$now" ] && [ "$now" != "$1" ]; }
saved() { printf '%s,%s' "$(sed -n 3p "$TMP/work/pelmoru.dat" | tr -d '\r')" "$(sed -n 2p "$TMP/work/pelmoru.dat" | tr -d '\r')"; }

start_pelmoru() {
    (cd "$TMP/work" && exec "${as_user[@]}" DISPLAY="$X_DISPLAY" QT_QPA_PLATFORM=xcb "$PELMORU") >>"$TMP/pelmoru.log" 2>&1 &
    PELMORU_PID=$!
    PIDS+=("$PELMORU_PID")
    if ! wait_until 30 find_window; then
        fail "$1: pelmoru shows its window under sway's XWayland"
        sed 's/^/  /' "$TMP/pelmoru.log"
        exit 1
    fi
}
stop_pelmoru() {
    local status
    kill -TERM "$PELMORU_PID"
    wait_until 20 ended "$PELMORU_PID"
    wait "$PELMORU_PID"
    status=$?
    check "$1: SIGTERM ends pelmoru with status 0 (status $status)" test "$status" = 0
}

# --- the place -----------------------------------------------------------

printf '%s\r\n' nomal 177 322 "DATA END" >"$TMP/work/pelmoru.dat"
cp "$TMP/work/pelmoru.dat" "$TMP/expected.dat"
[ ${#as[@]} -gt 0 ] && chown "$user" "$TMP/work/pelmoru.dat"
for run in 1 2 3; do
    start_pelmoru "start $run"
    # sway takes the window where it likes: pelmoru asked for 322,177.
    if wait_until 10 placed_elsewhere 322,177; then
        pass "start $run: sway puts the window elsewhere than asked (at $(place))"
    else
        fail "start $run: sway puts the window elsewhere than asked (at $(place))"
    fi
    stop_pelmoru "start $run"
    check "start $run: pelmoru.dat is kept as it was (left,top $(saved))" cmp -s "$TMP/expected.dat" "$TMP/work/pelmoru.dat"
done

# A move by the user is the user's place.
start_pelmoru "start 4"
wait_until 10 placed_elsewhere 322,177
centred=$(place)
sway_says '[title="^pelmoru$"] move position 100 120'
if wait_until 10 placed_elsewhere "$centred"; then
    moved=$(place)
    stop_pelmoru "start 4"
    check "start 4: the place the user moved the window to is saved ($moved, found $(saved))" test "$(saved)" = "$moved"
else
    fail "start 4: sway moves the window at 'move position 100 120' (still at $(place))"
    stop_pelmoru "start 4"
fi

# --- a drop from a native Wayland program --------------------------------

if [ -z "$POINTER" ] || [ ! -x "$POINTER" ]; then
    log "SKIP: the drop from a native Wayland program: no virtual pointer (built with wayland-scanner and libwayland-dev)"
else
    name="$TMP/files/メモ 2024 (1)#.txt"
    touch "$name"
    chmod -R a+rX "$TMP/files"
    printf '%s\r\n' "$name" >"$TMP/expected-clipboard"

    # The pointer first: the toolkit that pelmoru runs on keeps what it
    # reads of an input device that comes while it runs to the end of the
    # process (the leak checker's finding in a sanitized build).
    coproc POINTER_IO { exec "${as_user[@]}" WAYLAND_DISPLAY="$WAYLAND" "$POINTER" 1024 768 2>&1; }
    PIDS+=("$POINTER_IO_PID")
    pointer_answer=
    read -r -t 10 pointer_answer <&"${POINTER_IO[0]}"
    [ "$pointer_answer" = ready ] || fail "the virtual pointer starts ($pointer_answer)"
    # pointer LINE: the pointer does it, and sway has handled it.
    pointer() {
        local answer=
        printf '%s\n' "$1" >&"${POINTER_IO[1]}" && read -r -t 10 answer <&"${POINTER_IO[0]}" && [ "$answer" = ok ]
    }

    start_pelmoru "drop"
    wait_until 10 placed_elsewhere 322,177
    IFS=, read -r left top <<<"$(place)"

    # The source logs its side of the protocol: the compositor's answers
    # tell when its drag has begun and when the target takes it.
    "${as_user[@]}" WAYLAND_DISPLAY="$WAYLAND" QT_QPA_PLATFORM=wayland WAYLAND_DEBUG=client "$DRAGSOURCE" "$name" \
        >"$TMP/dragsource.log" 2>&1 &
    PIDS+=("$!")
    wait_until 30 grep -q '^dragsource: ready' "$TMP/dragsource.log" || fail "the drag source starts on Wayland"

    drag_began() { sed -n '/start_drag(/,$p' "$TMP/dragsource.log" | grep -q 'wl_data_device@[0-9]*\.enter('; }
    taken() { grep -q 'wl_data_source@[0-9]*\.action(1)' "$TMP/dragsource.log"; }
    clipboard_has() { on_x xclip -selection clipboard -o 2>/dev/null | cmp -s - "$TMP/expected-clipboard"; }
    native_has() { "${as_user[@]}" WAYLAND_DISPLAY="$WAYLAND" timeout 5 wl-paste -n 2>/dev/null | cmp -s - "$TMP/expected-clipboard"; }

    # The CLIP tab (the page control at 8,8, its tabs 30 x 14), then the
    # focus to the source, as a user who goes to the file manager.
    pointer "move $((left + 8 + 45)) $((top + 15))" && pointer press && pointer release
    sway_says '[title="^dragsource$"] focus'
    # Over the source's window (at 12,35, 120 x 80), down, and on to
    # pelmoru's middle once the drag has begun.
    pointer "move 70 75" && pointer press
    wait_until 10 drag_began || fail "the source's drag begins"
    for step in 1 2 3 4 5 6 7 8 9 10; do
        pointer "move $((70 + (left + 54 - 70) * step / 10)) $((75 + (top + 60 - 75) * step / 10))"
    done
    wiggle() { taken || { pointer "move $((left + 54 + RANDOM % 3)) $((top + 60))" && taken; }; }
    wait_until 10 wiggle || fail "pelmoru takes the drag as a copy"
    pointer release
    if wait_until 10 clipboard_has; then
        pass "a drop from a native Wayland program on the CLIP page: the X clipboard holds exactly the name and CR LF"
    else
        fail "a drop from a native Wayland program on the CLIP page: the X clipboard holds exactly the name and CR LF"
        on_x xclip -selection clipboard -o 2>&1 | od -c | head -n 5 | sed 's/^/  /'
    fi
    if native_has; then
        log "(sway gave native programs the clipboard while the source had the focus)"
    else
        log "(native programs do not have the clipboard while the source has the focus)"
    fi
    sway_says '[title="^pelmoru$"] focus'
    if wait_until 10 native_has; then
        pass "once pelmoru's window is activated, native Wayland programs paste exactly the name and CR LF"
    else
        fail "once pelmoru's window is activated, native Wayland programs paste exactly the name and CR LF"
    fi
    stop_pelmoru "drop"
fi

if [ "$FAILS" -gt 0 ]; then
    log "sway_xwayland: $FAILS check(s) FAILED, $PASSES passed"
    exit 1
fi
log "sway_xwayland: all $PASSES checks passed"
