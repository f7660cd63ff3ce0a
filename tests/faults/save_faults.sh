#!/bin/bash
# The save at close meets a fault: a full disk, a disk with room for part of
# the file, a read-only file system, a file without write permission. Each
# time the error is reported, the close is refused (and refused again at the
# next attempt), the old file stays byte for byte and no temporary file is
# left. Once the fault is gone, the next close saves and ends the program.
. "${BASH_SOURCE[0]%/*}/faults-lib.sh"
faults_private_mounts "$@"
faults_init save_faults "$@"
faults_start_x

# A small disk of its own: 1 MiB of tmpfs.
disk=$E2E_TMP/disk
mkdir "$disk"
if ! mount -t tmpfs -o size=1m,mode=755 pelmoru-faults "$disk"; then
    fail "a tmpfs can be mounted for the full disk"
    e2e_finish
fi
work=$disk/work
mkdir "$work"
unmount_disk() { umount -l "$disk" 2>/dev/null; }
FAULTS_CLEANUP_HOOK=unmount_disk

# The old file: LF line breaks only, so that a save (which writes CR LF) is
# told apart from the old file at a glance, and some 30 KiB of records, more
# than the room left on the partly full disk.
old=$E2E_TMP/old.dat
new=$E2E_TMP/new.dat
{
    printf '%s\n' nomal 200 300
    for i in $(seq 1 200); do
        printf 'E%02d\n/opt/programs/with a blank/program-%04d\ne%02d\n/opt/programs/with a blank/program-%04d\n' \
            $((i % 100)) "$i" $((i % 100)) "$i"
    done
    printf 'DATA END\n'
} >"$old"
sed 's/$/\r/' "$old" >"$new"

filler=0
# fill_disk [PAGES-LEFT]: fills the disk but for that many free 4 KiB pages.
fill_disk() {
    local left=${1:-0} avail
    avail=$(df --output=avail -B 4096 "$disk" | tail -n1 | tr -d ' ')
    filler=$((filler + 1))
    dd if=/dev/zero of="$disk/filler-$filler" bs=4096 count=$((avail - left)) status=none 2>/dev/null
    # tmpfs takes its last pages lazily: top it up to the brim when asked to.
    [ "$left" -eq 0 ] && dd if=/dev/zero of="$disk/filler-$filler-top" bs=512 status=none 2>/dev/null
    return 0
}
free_disk() { rm -f "$disk"/filler-*; }

# close_by HOW: asks pelmoru to close, by SIGTERM or by the window's close
# (openbox's Alt+F4).
close_by() {
    if [ "$1" = SIGTERM ]; then
        faults_signal TERM
    else
        press alt+F4
    fi
}

# refused_close WHAT HOW EXPECTED-ERROR: the close meets the fault.
refused_close() {
    local what=$1 how=$2 error=$3
    close_by "$how"
    check_box "$what, close by $how: the error is reported" "$error"
    sleep 0.3
    check "$what, close by $how: the close is refused and pelmoru runs on" pelmoru_alive
    check "$what, close by $how: the window stays" find_window
    check_same_file "$what, close by $how: the old file stays byte for byte" "$old" "$work/pelmoru.dat"
    local left
    left=$(leftovers "$work")
    check "$what, close by $how: no temporary file is left" test -z "$left"
    [ -n "$left" ] && e2e_log "      left: $left"
}

# granted_close WHAT MODE: with the fault gone, the next close saves.
granted_close() {
    local what=$1 mode=$2
    close_by SIGTERM
    faults_check_ends 30 "$what, fault gone: the next close ends pelmoru"
    check_same_file "$what, fault gone: the file is saved whole (CR LF, same lines)" "$new" "$work/pelmoru.dat"
    check "$what, fault gone: the file keeps its mode $mode" test "$(stat -c %a "$work/pelmoru.dat")" = "$mode"
    local left
    left=$(leftovers "$work")
    check "$what, fault gone: no temporary file is left" test -z "$left"
    [ -n "$left" ] && e2e_log "      left: $left"
}

write_error='ｽﾄﾘｰﾑへの書き込みｴﾗｰ.'
create_error="ﾌｧｲﾙ $work/pelmoru.dat を作成できません."

# --- a full disk --------------------------------------------------------------
cp "$old" "$work/pelmoru.dat"
chmod 644 "$work/pelmoru.dat"
faults_start "$work"
fill_disk 0
refused_close "full disk" SIGTERM "$write_error"
refused_close "full disk" window "$write_error"
free_disk
granted_close "full disk" 644

# --- room for a part of the file only: a short write ---------------------------
cp "$old" "$work/pelmoru.dat"
faults_start "$work"
fill_disk 2
refused_close "disk with 8 KiB left" window "$write_error"
refused_close "disk with 8 KiB left" SIGTERM "$write_error"
free_disk
granted_close "disk with 8 KiB left" 644

# --- a read-only file system ----------------------------------------------------
cp "$old" "$work/pelmoru.dat"
faults_start "$work"
if mount -o remount,ro "$disk"; then
    refused_close "read-only file system" SIGTERM "$create_error"
    refused_close "read-only file system" window "$create_error"
    mount -o remount,rw "$disk"
    granted_close "read-only file system" 644
else
    fail "the disk can be remounted read-only"
fi

# --- a file without write permission (pelmoru runs as root here) -----------------
cp "$old" "$work/pelmoru.dat"
chmod 440 "$work/pelmoru.dat"
faults_start "$work"
refused_close "file of mode 440" SIGTERM "$create_error"
chmod 640 "$work/pelmoru.dat"
granted_close "file of mode 440 made 640" 640

e2e_finish
