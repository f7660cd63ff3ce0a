#!/bin/bash
# The desktop's light or dark preference, said by a stand-in portal on a
# private session bus: a dark preference darkens the window, a change back
# to light follows, and the next start shows the scheme last heard from its
# first paint (kept in pelmoru.conf), before the portal is asked. Two
# thousand changes at once leave the window answering, on the last one, and
# pelmoru.conf keeps the user's own lines. Where the
# user chose a platform theme, pelmoru never asks.
# Called as: desktop_scheme.sh PELMORU DRAGSOURCE FAKEPORTAL
. "${BASH_SOURCE[0]%/*}/e2e-lib.sh"
e2e_init desktop_scheme "$1" "$2"
fake_portal=$3
command -v dbus-daemon >/dev/null || e2e_skip "needs dbus-daemon (Debian: dbus-daemon)"
command -v import >/dev/null && command -v convert >/dev/null || e2e_skip "needs imagemagick"

e2e_start_session_bus

conf=$XDG_CONFIG_HOME/pelmoru/pelmoru.conf
work=$E2E_TMP/work
mkdir -p "$work"
write_settings "$work" nomal 200 300 "DATA END"

# The lightness (0-255) of the window's ground, left of the pages.
ground() { convert "$1" -crop 1x1+3+40 -colorspace Gray -format '%[fx:int(255*u)]' info:; }
shot() { import -window "$WIN" "$E2E_TMP/$1.png" 2>/dev/null; }
# shellcheck disable=SC2317 # called through wait_until
window_is() {
    shot now || return 1
    local level
    level=$(ground "$E2E_TMP/now.png")
    case $1 in
    dark) [ "$level" -lt 96 ] ;;
    light) [ "$level" -gt 160 ] ;;
    esac
}
conf_says() { grep -qx "colorScheme=$1" "$conf" 2>/dev/null; }
mkdir -p "${conf%/*}"
printf '; written by hand\n' >"$conf"

# The portal says dark; its later values come through a pipe.
mkfifo "$E2E_TMP/portal-in"
# Opened for reading and writing, the pipe opens at once for the portal too.
exec 4<>"$E2E_TMP/portal-in"
# (Started here, not through e2e_spawn: a command sent to the background
# inside a function reads /dev/null.)
"$fake_portal" 1 <"$E2E_TMP/portal-in" >"$E2E_TMP/portal.log" &
portal_pid=$!
E2E_PIDS+=("$portal_pid")
wait_until 10 grep -q ready "$E2E_TMP/portal.log" || { fail "the stand-in portal starts"; e2e_finish; }

start_pelmoru "$work"
check "a dark desktop: the window turns dark" wait_until 10 window_is dark
cp "$E2E_TMP/now.png" "$E2E_TMP/dark.png"
check "the scheme heard is kept in pelmoru.conf" wait_until 10 conf_says dark
echo 2 >&4
check "the desktop turns light: so does the window" wait_until 10 window_is light
check "and pelmoru.conf keeps light" wait_until 10 conf_says light
echo "flood 2000 1" >&4
check "two thousand changes at once: the window ends dark" wait_until 10 window_is dark
check "and pelmoru.conf keeps dark" wait_until 10 conf_says dark
check "the user's own line in pelmoru.conf stays" grep -qx '; written by hand' "$conf"
close_pelmoru
check_exit "pelmoru closes"

# No portal at all: the next start is dark from its first paint, from the
# scheme kept.
exec 4>&-
kill "$portal_pid"
wait "$portal_pid" 2>/dev/null
start_pelmoru "$work"
shot first
level=$(ground "$E2E_TMP/first.png")
if [ "$level" -lt 96 ]; then
    pass "the next start is dark from the first picture, without a portal"
else
    fail "the next start is dark from the first picture, without a portal (ground $level)"
fi
close_pelmoru
check_exit "pelmoru closes"

# A platform theme chosen by the user decides: the portal is never asked.
: >"$E2E_TMP/portal-themed.log"
e2e_spawn "$fake_portal" 2 >"$E2E_TMP/portal-themed.log" </dev/null
wait_until 10 grep -q ready "$E2E_TMP/portal-themed.log" || { fail "the stand-in portal starts again"; e2e_finish; }
pelmoru_in_env QT_QPA_PLATFORMTHEME=xdgdesktopportal-none-such
start_pelmoru "$work"
# The window's first paint and the question it would bring, had it been
# asked, take far less than this.
sleep 2
if grep -qx read "$E2E_TMP/portal-themed.log"; then
    fail "with a platform theme chosen, the portal is not asked"
else
    pass "with a platform theme chosen, the portal is not asked"
fi
check "and pelmoru.conf keeps the scheme last heard" conf_says dark
close_pelmoru
check_exit "pelmoru closes"

e2e_finish
