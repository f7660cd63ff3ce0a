#!/bin/bash
# The Explorer button asks the session's file manager over D-Bus: with a
# stand-in owning org.freedesktop.FileManager1 on a private session bus, the
# click reaches it as ShowFolders of the start-up directory's file URI and
# starts no program; once the stand-in has gone, the click starts xdg-open.
# Called as: explorer_dbus.sh PELMORU DRAGSOURCE FAKEFILEMANAGER
. "${BASH_SOURCE[0]%/*}/e2e-lib.sh"
e2e_init explorer_dbus "$1" "$2"
fake_file_manager=$3
for tool in dbus-daemon dbus-send; do
    command -v "$tool" >/dev/null || e2e_skip "needs $tool (Debian: dbus-daemon dbus-bin)"
done

e2e_start_session_bus

e2e_spawn "$fake_file_manager" answer "$E2E_TMP/shown" >"$E2E_TMP/file-manager.log"
FAKE_PID=$!
if ! wait_until 10 grep -q ready "$E2E_TMP/file-manager.log"; then
    e2e_log "FAIL: the stand-in file manager did not start"
    exit 1
fi

# A start-up directory with a blank, which the URI escapes.
work="$E2E_TMP/start dir"
mkdir -p "$work"
write_settings "$work" nomal 200 300 "DATA END"
start_pelmoru "$work"

EXPLORER_X=74 EXPLORER_Y=38

clear_records
click_at "$EXPLORER_X" "$EXPLORER_Y"
check "the file manager is asked" wait_until 10 test -s "$E2E_TMP/shown"
printf 'file://%s\t\n' "${work// /%20}" >"$E2E_TMP/expected-shown"
if cmp -s "$E2E_TMP/expected-shown" "$E2E_TMP/shown"; then
    pass "it is asked once to show the start-up directory's URI, with no startup id"
else
    fail "it is asked once to show the start-up directory's URI, with no startup id"
    e2e_dump "expected" "$E2E_TMP/expected-shown"
    e2e_dump "asked" "$E2E_TMP/shown"
fi
check "no program starts when the file manager answers" wait_record 0

# shellcheck disable=SC2317 # called through wait_until
name_free() {
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner string:org.freedesktop.FileManager1 2>/dev/null |
        grep -q 'boolean false'
}

kill "$FAKE_PID"
wait "$FAKE_PID" 2>/dev/null
wait_until 10 name_free
clear_records
click_at "$EXPLORER_X" "$EXPLORER_Y"
check "without a file manager on the bus, one program starts" wait_record 1
check_argv "it is xdg-open on the start-up directory" "$E2E_FAKES/xdg-open" "$work"

close_pelmoru
check_exit "pelmoru ends with status 0 after Alt+F4"
e2e_finish
