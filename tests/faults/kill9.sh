#!/bin/bash
# kill -9 during the save of a close: at 50 random moments, and once at each
# step of the save (strace stops the program with SIGKILL as it enters the
# call). Afterwards pelmoru.dat is always the old file or the new one, byte
# for byte. Temporary files left beside it are listed as findings: nothing
# can remove them after SIGKILL. The program runs on the offscreen platform
# here: the save is the same, and each run starts in a fraction of the time.
. "${BASH_SOURCE[0]%/*}/faults-lib.sh"
faults_init kill9 "$@"
export QT_QPA_PLATFORM=offscreen QT_QPA_OFFSCREEN_NO_GLX=1

work=$E2E_TMP/work
mkdir "$work"

# An old file with LF line breaks, large enough for its save to take a
# while; the new file, with CR LF, differs from it in every line.
old=$E2E_TMP/old.dat
new=$E2E_TMP/new.dat
{
    printf '%s\n' nomal 200 300
    for i in $(seq 1 8000); do
        printf 'K%02d\n/opt/a rather long folder name/for the program number/%06d\n' $((i % 100)) "$i"
    done
    printf 'DATA END\n'
} >"$old"
sed 's/$/\r/' "$old" >"$new"

# pelmoru takes the ending signals once its window is made: SIGTERM before
# that would end it at once, without a save.
signals_caught() {
    local mask
    pelmoru_alive || return 1
    mask=$(sed -n 's/^SigCgt:[[:space:]]*//p' "/proc/$PELMORU_PID/status" 2>/dev/null)
    [ -n "$mask" ] && (((16#$mask >> 14) & 1))
}

start_ready() {
    cp "$old" "$work/pelmoru.dat"
    faults_launch "$work" "$@"
    if ! wait_until 30 signals_caught; then
        fail "pelmoru starts and takes SIGTERM"
        e2e_finish
    fi
}

# outcome WHAT: sorts the file after a kill into old, new or neither, and
# notes a temporary file left beside it.
outcome() {
    local what=$1 left name
    if cmp -s "$old" "$work/pelmoru.dat"; then
        OUTCOME=old
    elif cmp -s "$new" "$work/pelmoru.dat"; then
        OUTCOME=new
    else
        OUTCOME=neither
        fail "$what: pelmoru.dat is the old or the new file"
        e2e_log "      it has $(stat -c %s "$work/pelmoru.dat" 2>/dev/null || echo no) bytes"
    fi
    LEFT=0
    left=$(leftovers "$work")
    if [ -n "$left" ]; then
        LEFT=1
        for name in $left; do
            if cmp -s "$new" "$work/$name"; then
                e2e_log "FINDING: $what: $name left beside pelmoru.dat, mode $(stat -c %a "$work/$name"), holding the whole new file"
            else
                e2e_log "FINDING: $what: $name left beside pelmoru.dat, mode $(stat -c %a "$work/$name"), $(stat -c %s "$work/$name") bytes"
            fi
        done
        find "$work" -mindepth 1 ! -name pelmoru.dat -delete
    fi
}

# How long the save takes, from SIGTERM to the rename over pelmoru.dat, as
# strace's clock sees it; then one undisturbed close.
start_ready strace -f -ttt -qq --seccomp-bpf -e trace=rename -o "$E2E_TMP/calibration.log"
faults_signal TERM
faults_wait_end 30 || fail "a close by SIGTERM ends pelmoru under strace"
save_us=$(awk '/--- SIGTERM/ { t = $2 } /rename\(/ && t { printf "%d", ($2 - t) * 1000000; exit }' \
    "$E2E_TMP/calibration.log")
if [ -z "$save_us" ]; then
    fail "strace sees the save's rename"
    e2e_finish
fi
start_ready
faults_signal TERM
faults_wait_end 30 || fail "a close by SIGTERM ends pelmoru"
check "an undisturbed close ends with status 0" test "$PELMORU_STATUS" = 0
check_same_file "an undisturbed close writes the new file" "$new" "$work/pelmoru.dat"
window_us=$((save_us * 2 + 1000))
e2e_log "(SIGTERM to rename: $((save_us / 1000)) ms; the kills fall in the first $((window_us / 1000)) ms)"

# A pause of the shell without starting a process: read with a time limit
# from a pipe that never gets a byte.
exec {pause_fd}<> <(:)
pause_us() {
    local seconds
    printf -v seconds '%d.%06d' $(($1 / 1000000)) $(($1 % 1000000))
    read -r -t "$seconds" -u "$pause_fd"
    return 0
}

# Fifty random moments.
olds=0 news=0 others=0 dirty=0
moments=()
for run in $(seq 1 50); do
    start_ready
    delay_us=$(((RANDOM * 32768 + RANDOM) % window_us))
    faults_signal TERM
    pause_us "$delay_us"
    { kill -KILL "$PELMORU_PID"; faults_wait_end 10; :; } 2>/dev/null
    moments+=("$(printf '%d.%d' $((delay_us / 1000)) $((delay_us % 1000 / 100)))")
    outcome "random kill $run, ${moments[-1]} ms after SIGTERM"
    case $OUTCOME in
    old) olds=$((olds + 1)) ;;
    new) news=$((news + 1)) ;;
    *) others=$((others + 1)) ;;
    esac
    dirty=$((dirty + LEFT))
done
e2e_log "(kill moments in ms after SIGTERM: ${moments[*]})"
e2e_log "(after 50 random kills: old file $olds times, new file $news times, neither $others times; temporary file left $dirty times)"
check "after every random kill pelmoru.dat is the old or the new file, byte for byte" test "$others" -eq 0
check "the random kills fell both before and after the save (old and new both seen)" test "$olds" -gt 0 -a "$news" -gt 0

# At each step of the save: the data flushed to disk, the temporary file
# linked into the folder (the first link tries pelmoru.dat itself and fails,
# the second takes a temporary name), the rename over pelmoru.dat.
for step in fdatasync:1 linkat:1 linkat:2 rename:1; do
    call=${step%:*} nth=${step#*:}
    start_ready strace -f -qq -o /dev/null -e trace="$call" -e inject="$call":signal=KILL:when="$nth"
    faults_signal TERM
    faults_wait_end 30
    outcome "kill -9 entering $call #$nth"
    check "kill -9 entering $call #$nth: pelmoru.dat is the old or the new file ($OUTCOME)" test "$OUTCOME" != neither
    e2e_log "(kill -9 entering $call #$nth: exit status $PELMORU_STATUS, $OUTCOME file, temporary file left: $([ "$LEFT" = 1 ] && echo yes || echo no))"
done

e2e_finish
