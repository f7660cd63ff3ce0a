#!/bin/bash
# A drop that fails while pelmoru's window is not the active one (the drag
# came from another window, which stays active) is told as one desktop
# notice on the session bus: Notify reaches the notification server, in the
# user's language, besides the red margin. Without a server nothing is sent,
# none is started (the bus could start one), and pelmoru goes on.
# Called as: notify_failure.sh PELMORU DRAGSOURCE RECORDER FAKENOTIFICATIONS
. "${BASH_SOURCE[0]%/*}/e2e-lib.sh"
e2e_init notify_failure "$1" "$2" "$3"
fake_notifications=$4
for tool in dbus-daemon dbus-send dbus-monitor; do
    command -v "$tool" >/dev/null || e2e_skip "needs $tool (Debian: dbus-daemon dbus-bin)"
done

# A private session bus that could start a notification server on demand:
# the service would leave a mark.
mkdir -p "$E2E_TMP/services"
cat >"$E2E_TMP/services/org.freedesktop.Notifications.service" <<SERVICE
[D-BUS Service]
Name=org.freedesktop.Notifications
Exec=/usr/bin/touch $E2E_TMP/auto-started
SERVICE
cat >"$E2E_TMP/bus.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=$E2E_TMP</listen>
  <servicedir>$E2E_TMP/services</servicedir>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
e2e_start_session_bus --config-file="$E2E_TMP/bus.conf"

e2e_spawn dbus-monitor --session "interface='org.freedesktop.Notifications'" >"$E2E_TMP/monitor.log" 2>&1
# The monitor listens once it sees a signal sent after its start.
# shellcheck disable=SC2317 # called through wait_until
monitor_listens() {
    dbus-send --session --type=signal /probe org.freedesktop.Notifications.Probe
    grep -q 'member=Probe' "$E2E_TMP/monitor.log"
}
wait_until 10 monitor_listens || e2e_log "the monitor did not hear the probe"

# calls NAME: how many calls of the method the monitor saw.
calls() {
    grep -c "member=$1\$\|member=$1 " "$E2E_TMP/monitor.log"
}

# called METHOD N: the monitor has seen METHOD called N times, counted anew
# at each poll of wait_until.
called() { test "$(calls "$1")" -eq "$2"; }

# failures_said N: pelmoru's stderr names N failed starts.
failures_said() { test "$(grep -c 'を起動できません' "$E2E_TMP/pelmoru.log")" -eq "$1"; }

start_server() {
    : >"$E2E_TMP/server.log"
    e2e_spawn "$fake_notifications" markup "$E2E_TMP/notices" >"$E2E_TMP/server.log"
    SERVER_PID=$!
    wait_until 10 grep -q ready "$E2E_TMP/server.log"
}

# shellcheck disable=SC2317 # called through wait_until
not_active() {
    [ "$(xdotool getactivewindow 2>/dev/null)" != "$WIN" ]
}

e2e_folders
write_settings "$work" nomal 200 300 TXT /nonexistent/editor txt /nonexistent/editor \
    LOG "/nonexistent/<b>viewer</b>" log "/nonexistent/<b>viewer</b>" "DATA END"
touch "$files/memo.txt" "$files/notes.log"
check "the stand-in notification server runs" start_server

start_pelmoru "$work"
check_drop "a .txt file whose program is missing, dragged from another window" "$files/memo.txt"
check "stderr names the failure" wait_until 4 grep -q '/nonexistent/editor を起動できません' "$E2E_TMP/pelmoru.log"
check "pelmoru's window is not the active one" not_active
check "Notify is called on the session bus" wait_until 10 called Notify 1
check "the server shows it in Japanese, naming the program and the reason" wait_until 5 grep -qx \
    $'pelmoru\tドロップしたファイルを処理できません\t/nonexistent/editor を起動できません: No such file or directory' \
    "$E2E_TMP/notices"

# Without a server: asked once, nothing sent, none started, pelmoru goes on.
kill "$SERVER_PID"
wait "$SERVER_PID" 2>/dev/null
asked=$(calls GetCapabilities)
check_drop "another failing drop with no notification server" "$files/memo.txt"
check "the server is looked for" wait_until 10 called GetCapabilities $((asked + 1))
check "no Notify is sent" called Notify 1
check "no notification server is started for it" test ! -e "$E2E_TMP/auto-started"
check "pelmoru still answers drops" wait_until 5 failures_said 2
close_pelmoru
check_exit "pelmoru ends with status 0 after Alt+F4"

# In English, with a program whose name looks like markup: the server reads
# markup, so the name comes escaped and is shown as it is.
check "the stand-in notification server runs again" start_server
LANGUAGE=en start_pelmoru "$work"
check_drop "a failing drop with an English UI" "$files/notes.log"
check "Notify is called once more" wait_until 10 called Notify 2
check "the notice is in English, the name escaped" wait_until 5 grep -qxF \
    $'pelmoru\tThe dropped files could not be handled\tCannot start /nonexistent/&lt;b&gt;viewer&lt;/b&gt;: No such file or directory' \
    "$E2E_TMP/notices"
end_drag
close_pelmoru
check_exit "pelmoru ends with status 0 after Alt+F4"
e2e_finish
