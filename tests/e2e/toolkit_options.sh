#!/bin/bash
# The toolkit's own -display and -platform options work without DISPLAY; on
# a Wayland session pelmoru runs through XWayland, and the programs it starts
# still get the user's own environment (no platform of ours in it).
. "${BASH_SOURCE[0]%/*}/e2e-lib.sh"
e2e_init toolkit_options "$@"

work=$E2E_TMP/work
mkdir -p "$work" "$E2E_TMP/bin"
write_settings "$work" nomal 200 300 "DATA END"

# A terminal that writes down the environment it was given.
cat >"$E2E_TMP/bin/x-terminal-emulator" <<'SCRIPT'
#!/bin/sh
tr '\0' '\n' </proc/$$/environ >"$ENV_RECORD.partial" && mv "$ENV_RECORD.partial" "$ENV_RECORD"
SCRIPT
chmod +x "$E2E_TMP/bin/x-terminal-emulator"
export ENV_RECORD=$E2E_TMP/terminal-env

not_grep() { ! grep -q "$@"; }

# -display, with DISPLAY unset and a Wayland display named: the window shows
# on the X display given.
(cd "$work" && PATH="$E2E_TMP/bin:$PATH" exec env -u DISPLAY -u QT_QPA_PLATFORM \
    WAYLAND_DISPLAY=wayland-e2e "$PELMORU" -display "$DISPLAY") >>"$E2E_TMP/pelmoru.log" 2>&1 &
PELMORU_PID=$!
E2E_PIDS+=("$PELMORU_PID")
if wait_until 20 find_window; then
    pass "-display without DISPLAY: the window shows on that display"
    wait_until 5 e2e_framed
    window_geometry
    select_tab "$TAB_DOS"
    touch "$work/x.txt"
    check_drop "a drop on the DOS page" "$work/x.txt"
    if wait_until 10 test -s "$ENV_RECORD"; then
        check "the terminal gets no QT_QPA_PLATFORM" not_grep '^QT_QPA_PLATFORM=' "$ENV_RECORD"
        check "the terminal gets the user's WAYLAND_DISPLAY" grep -qx 'WAYLAND_DISPLAY=wayland-e2e' "$ENV_RECORD"
    else
        fail "the terminal starts"
    fi
    close_pelmoru
    check_exit "pelmoru closes"
else
    fail "-display without DISPLAY: the window shows on that display"
    e2e_dump "pelmoru's output" "$E2E_TMP/pelmoru.log"
fi

# -platform offscreen needs no X display at all.
: >"$E2E_TMP/offscreen.log"
(cd "$work" && exec env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$PELMORU" -platform offscreen) \
    >>"$E2E_TMP/offscreen.log" 2>&1 &
PELMORU_PID=$!
E2E_PIDS+=("$PELMORU_PID")
sleep 2
check "-platform offscreen without DISPLAY: pelmoru runs" pelmoru_running
kill -TERM "$PELMORU_PID"
wait_pelmoru_exit
check_exit "-platform offscreen: SIGTERM ends it"
check "-platform offscreen: no complaint about the X display" not_grep 'X ディスプレイに接続できません' "$E2E_TMP/offscreen.log"

e2e_finish
