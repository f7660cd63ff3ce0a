#!/bin/bash
# pelmoru runs natively on Wayland when the user sets QT_QPA_PLATFORM=wayland:
# under a headless weston it shows its window, says once that the window's
# place and the on-top setting are the compositor's, and saves pelmoru.dat
# when SIGTERM ends it, with status 0. Skips (77) where weston or Qt's
# Wayland plugin cannot run.
# Called as: wayland_native.sh PELMORU
. "${BASH_SOURCE[0]%/*}/weston-lib.sh"
weston_init wayland_native "$@"

export WAYLAND_DISPLAY=pelmoru-test

weston --backend=headless-backend.so --socket="$WAYLAND_DISPLAY" --idle-time=0 >"$TMP/weston.log" 2>&1 &
PIDS+=("$!")
if ! wait_until 20 test -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY"; then
    sed 's/^/  /' "$TMP/weston.log"
    skip "weston cannot start here (log above)"
fi

# A sanitized pelmoru: Mesa's driver, which the toolkit's EGL loads where
# Mesa is installed, is unloaded at eglTerminate while a block it allocated
# is still held in its own data, and the leak checker, which runs later,
# reports that block as lost in an "<unknown module>". Kept loaded to the
# end, the driver's data still holds it. Both go first on the preload list,
# the sanitizer's runtime before it.
keep_loaded=
asan=$(ldd "$PELMORU" 2>/dev/null | awk '/libasan\.so/ {print $3; exit}')
if [ -n "$asan" ]; then
    for driver in /usr/lib/*/dri/swrast_dri.so /usr/lib/dri/swrast_dri.so; do
        [ -f "$driver" ] && keep_loaded="$asan $driver" && break
    done
fi

# pelmoru's log shows the client's side of the protocol: its window is
# showing once a buffer is attached after the toplevel got its title.
shows() {
    grep -A1000 'set_title("pelmoru")' "$1" | grep -q 'wl_surface@[0-9]*\.attach(wl_buffer'
}

ended() { ! kill -0 "$1" 2>/dev/null; }

shows_or_ended() { shows "$1" || ended "$2"; }

# run_pelmoru DIR: starts pelmoru in DIR, checks that it shows and says once
# that it is on Wayland, then ends it with SIGTERM and checks its status.
run_pelmoru() {
    local dir=$1 log=$1.log pid status
    (
        cd "$dir" || exit 1
        [ -n "$keep_loaded" ] && export LD_PRELOAD=$keep_loaded
        QT_QPA_PLATFORM=wayland WAYLAND_DEBUG=client exec "$PELMORU"
    ) >"$log" 2>&1 &
    pid=$!
    PIDS+=("$pid")
    wait_until 30 shows_or_ended "$log" "$pid"
    if ! shows "$log"; then
        if grep -Eq 'Could not (find|load) the Qt platform plugin "wayland"' "$log"; then
            skip "Qt's Wayland platform plugin is missing (Debian: qt6-wayland)"
        fi
        fail "pelmoru shows its window on Wayland (in $dir)"
        grep -v '^\[' "$log" | sed 's/^/  /'
        return 1
    fi
    pass "pelmoru shows its window on Wayland (in ${dir##*/})"
    check "it says once that the compositor places the window and keeps it on top" \
        test "$(grep -c '^pelmoru: Wayland では、ウィンドウの位置と常に前面に表示するかどうかはコンポジタが決めます' "$log")" = 1
    kill -TERM "$pid"
    if ! wait_until 20 ended "$pid"; then
        fail "pelmoru ends at SIGTERM"
        return 1
    fi
    wait "$pid"
    status=$?
    check "pelmoru ends with status 0 at SIGTERM (status $status)" test "$status" = 0
}

new=$TMP/new-folder
mkdir "$new"
if run_pelmoru "$new"; then
    check "pelmoru.dat is written in the new folder" test -s "$new/pelmoru.dat"
    check "it ends with the end marker" test "$(tail -n1 "$new/pelmoru.dat" | tr -d '\r')" = "DATA END"
fi

# The compositor never says where the window is: the place in the file is
# kept as it was.
kept=$TMP/kept-place
mkdir "$kept"
printf '%s\r\n' ontop 200 300 "DATA END" >"$kept/pelmoru.dat"
if run_pelmoru "$kept"; then
    printf '%s\r\n' ontop 200 300 "DATA END" >"$TMP/expected.dat"
    check "the saved place is kept as it was read" cmp -s "$TMP/expected.dat" "$kept/pelmoru.dat"
fi

if [ "$FAILS" -gt 0 ]; then
    log "wayland_native: $FAILS check(s) FAILED, $PASSES passed"
    exit 1
fi
log "wayland_native: all $PASSES checks passed"
