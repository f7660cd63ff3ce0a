#!/bin/bash
# The ending signals while a modal window is up: a drop's error box, the box
# of a failed save, the help dialog and the pop-up menu. Each time pelmoru
# saves the run's change and ends with status 0. A drop is answered before
# its error box shows, so the drag source never waits on the box; a close
# that could not save is tried again, never given up.
. "${BASH_SOURCE[0]%/*}/faults-lib.sh"
faults_init modal_signals "$@"
faults_start_x

work=$E2E_TMP/work
mkdir "$work"

write_old() {
    chmod 644 "$work/pelmoru.dat" 2>/dev/null
    printf '%s\r\n' nomal 200 300 "DATA END" >"$work/pelmoru.dat"
}

# check_saved_on_top WHAT: pelmoru ended with status 0 and the file holds
# the on-top choice of the run.
check_ends_saved() {
    faults_check_ends 20 "$1: pelmoru ends"
    check "$1: pelmoru.dat holds the run's on-top choice" test "$(settings_line "$work" 0)" = ontop
}

xdnd_done() { ! kill -0 "$XDND_PID" 2>/dev/null; }

# A name that is not UTF-8 cannot be clipboard text: CLIP reports it.
bad=$work/$'bad\xff.txt'
: >"$bad"
signals=(TERM INT HUP)

for sig in "${signals[@]}"; do
    write_old
    faults_start "$work"
    menu_on_top yes
    select_tab "$TAB_CLIP"
    drop_paths "$bad"
    what="SIG$sig during a drop's error box"
    if wait_until 10 find_box; then
        # The source has its answer while the box is still up.
        if wait_until 5 xdnd_done; then
            xdnd_collect
            check "$what: the source heard the drop finished before the box was closed" \
                grep -q 'finished accept' <<<"$XDND_REPORT"
        else
            fail "$what: the source heard the drop finished before the box was closed"
        fi
        faults_signal "$sig"
        check_ends_saved "$what"
    else
        fail "$what: the box shows"
        faults_signal KILL
        faults_wait_end 10
    fi
    xdnd_collect
done

# The box of a failed save: a signal while the file is still read-only does
# not end pelmoru; once the box is closed the save is tried again; a signal
# once the file is writable again saves and ends it.
write_old
faults_start "$work"
menu_on_top yes
chmod 444 "$work/pelmoru.dat"
press alt+F4
what="the box of a failed save"
if wait_until 10 find_box; then
    faults_signal TERM
    sleep 1
    check "$what: SIGTERM while the file is still read-only leaves pelmoru running" pelmoru_alive
    read_error_box
    check "$what: once the box is closed, the save is tried again and fails again" wait_until 10 find_box
    chmod 644 "$work/pelmoru.dat"
    faults_signal TERM
    check_ends_saved "$what, then SIGTERM once the file is writable"
else
    fail "$what: the box shows"
    faults_signal KILL
    faults_wait_end 10
fi

# The help dialog and the pop-up menu.
for modal in help menu; do
    write_old
    faults_start "$work"
    menu_on_top yes
    before=$(e2e_windows_showing)
    click_at "$DROP_X" "$DROP_Y" 3
    wait_until 5 e2e_windows_more_than "$before"
    if [ "$modal" = help ]; then
        # 設定, then ヘルプ.
        xdotool key Down Down Return
        sleep 0.5
        check "the help dialog shows" wait_until 5 e2e_windows_more_than "$before"
    fi
    faults_signal TERM
    check_ends_saved "SIGTERM while the $modal is up"
done

e2e_finish
