# shellcheck shell=bash
# shellcheck disable=SC2034 # TARGET_X, TARGET_Y, HOLD_STATUS are for the drivers
# shellcheck disable=SC2154 # work is set by the driver (e2e_folders)
# Shared by the tests of the held names: the recording drop target, a drag
# from pelmoru's picture made with the pointer, and the URI a name should
# arrive as. Sourced after e2e-lib.sh.

# The middle of the picture of the page showing, in the client area: the
# page control at 8,8, its tabs 14 high, the picture at 0,8 of the page.
PICTURE_X=25
PICTURE_Y=46

# hold_uri NAME: the file: URI of a path as pelmoru writes it, every byte but
# the unreserved ones and "/" percent-encoded, ended by CR LF.
hold_uri() {
    local LC_ALL=C path=$1 out='' i c hex
    for ((i = 0; i < ${#path}; i++)); do
        c=${path:i:1}
        case $c in
        [A-Za-z0-9._~/-]) out+=$c ;;
        *)
            printf -v hex '%%%02X' "'$c"
            out+=${hex: -3}
            ;;
        esac
    done
    printf 'file://%s\r\n' "$out"
}

# start_droptarget OUT [--crash]: the recording drop target, its window in
# TARGET_WIN, the middle of it at TARGET_X TARGET_Y on the screen.
start_droptarget() {
    local out=$1
    shift
    TARGET_LOG=$E2E_TMP/droptarget.log
    : >"$TARGET_LOG"
    "$DROPTARGET" "$@" "$out" >>"$TARGET_LOG" 2>&1 &
    TARGET_PID=$!
    E2E_PIDS+=("$TARGET_PID")
    wait_until 10 grep -q 'ready' "$TARGET_LOG" || return 1
    TARGET_WIN=$(timeout 10 xdotool search --sync --onlyvisible --name '^droptarget$' | head -n1)
    [ -n "$TARGET_WIN" ] || return 1
    wait_until 5 e2e_window_framed "$TARGET_WIN"
    local info
    info=$(xwininfo -id "$TARGET_WIN") || return 1
    TARGET_X=$(($(sed -n 's/.*Absolute upper-left X: *\(-\?[0-9]*\).*/\1/p' <<<"$info") + 80))
    TARGET_Y=$(($(sed -n 's/.*Absolute upper-left Y: *\(-\?[0-9]*\).*/\1/p' <<<"$info") + 60))
}

# press_and_move SX SY X Y: presses the left button at the screen point SX
# SY and moves, in small steps as a hand would, to the screen point X Y, with
# a little wobble there so that the target answers the last position. The
# button stays down.
press_and_move() {
    local sx=$1 sy=$2 tx=$3 ty=$4 step moves=()
    xdotool mousemove "$sx" "$sy" sleep 0.2 mousedown 1 sleep 0.1
    # Past the drag distance first, then on its way.
    moves+=(mousemove $((sx + 6)) $((sy + 6)) sleep 0.1 mousemove $((sx + 12)) $((sy + 12)) sleep 0.1)
    for step in 1 2 3 4 5 6 7 8; do
        moves+=(mousemove $((sx + (tx - sx) * step / 8)) $((sy + (ty - sy) * step / 8)) sleep 0.05)
    done
    xdotool "${moves[@]}" mousemove $((tx + 2)) $((ty + 1)) sleep 0.1 mousemove "$tx" "$ty"
}

# press_picture_and_move X Y: press_and_move from the picture.
press_picture_and_move() {
    press_and_move $((WX + PICTURE_X)) $((WY + PICTURE_Y)) "$1" "$2"
}

# drag_from SX SY X Y [WAIT-COMMAND...]: the whole drag; the button is let go
# once the command (if given) succeeds, or after a short while.
drag_from() {
    local tx=$3 ty=$4
    press_and_move "$1" "$2" "$tx" "$ty"
    shift 4
    if [ $# -gt 0 ] && ! wait_until 10 "$@"; then
        xdotool mousemove $((tx + 1)) "$ty" sleep 0.2 mousemove "$tx" "$ty"
        wait_until 5 "$@"
    fi
    sleep 0.3
    xdotool mouseup 1
}

# drag_picture_to X Y [WAIT-COMMAND...]: drag_from the picture.
drag_picture_to() {
    drag_from $((WX + PICTURE_X)) $((WY + PICTURE_Y)) "$@"
}

# drag_picture_to_target DESCRIPTION OUT: the drag from the picture to the
# recording drop target (start_droptarget OUT), checked to be taken.
drag_picture_to_target() {
    drag_picture_to "$TARGET_X" "$TARGET_Y" grep -q 'drag entered' "$TARGET_LOG"
    check "$1" wait_until 10 test -e "$2.actions"
}

# hold_from_shell NAME...: a start in pelmoru's folder hands the names over
# to be held; its status is in HOLD_STATUS.
hold_from_shell() {
    (cd "$work" && exec "$PELMORU" --hold "$@") >>"$E2E_TMP/hold.log" 2>&1
    HOLD_STATUS=$?
}

# check_bytes DESCRIPTION EXPECTED-FILE ACTUAL-FILE
check_bytes() {
    if cmp -s "$2" "$3"; then
        pass "$1"
    else
        fail "$1"
        e2e_dump "expected" "$2"
        e2e_dump "actual" "$3"
    fi
}
