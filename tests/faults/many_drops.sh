#!/bin/bash
# 10,000 drops in a row on the EXE page, each starting the associated
# program: every drop is answered and starts its program once, and
# afterwards pelmoru has no zombie child, no more descriptors or threads
# than before, and no memory growth beyond a small allowance, and it still
# takes a drop and saves at its close.
. "${BASH_SOURCE[0]%/*}/faults-lib.sh"
faults_init many_drops "$@"
faults_start_x

work=$E2E_TMP/work
mkdir "$work"
rec=$RECORDER
memo=$E2E_TMP/memo.txt
: >"$memo"
printf '%s\r\n' nomal 200 300 TXT "$rec" txt "$rec" "DATA END" >"$work/pelmoru.dat"
printf '%s\0' "$memo" >"$E2E_TMP/paths"

# The recorder, started by each drop, only counts: one byte per start.
export RECORDER_COUNT_FILE=$E2E_TMP/starts
: >"$RECORDER_COUNT_FILE"
started() { [ "$(stat -c %s "$RECORDER_COUNT_FILE")" -ge "$1" ]; }

# A sanitized build keeps freed memory aside for a while (its quarantine),
# which would look like growth: there it is reused at once.
[ "${FAULTS_SANITIZED:-0}" = 1 ] && export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}quarantine_size_mb=0
faults_start "$work"

# snapshot: pelmoru's descriptors, threads, resident memory (KiB), and its
# children: all of them, and those that are zombies.
snapshot() {
    local label=$1
    FDS=$(find "/proc/$PELMORU_PID/fd" -mindepth 1 -maxdepth 1 | wc -l)
    THREADS=$(sed -n 's/^Threads:[[:space:]]*//p' "/proc/$PELMORU_PID/status")
    RSS=$(sed -n 's/^VmRSS:[[:space:]]*\([0-9]*\).*/\1/p' "/proc/$PELMORU_PID/status")
    CHILDREN=0 ZOMBIES=0
    local stat rest fields
    for stat in /proc/[0-9]*/stat; do
        read -r rest 2>/dev/null <"$stat" || continue
        # After the command name in parentheses: the state, then the parent.
        read -r -a fields <<<"${rest##*) }"
        [ "${fields[1]}" = "$PELMORU_PID" ] || continue
        CHILDREN=$((CHILDREN + 1))
        [ "${fields[0]}" = Z ] && ZOMBIES=$((ZOMBIES + 1))
    done
    e2e_log "($label: $FDS descriptors, $THREADS threads, $RSS KiB resident, $CHILDREN children, $ZOMBIES zombies)"
}

no_children() {
    snapshot quiet >/dev/null
    [ "$CHILDREN" -eq 0 ]
}

# Warm-up: the caches and pools of the toolkit fill up.
warmup=500
"$XDNDSEND" --quiet --repeat "$warmup" --paths "$E2E_TMP/paths" "$WIN" "$DROP_X" "$DROP_Y" >"$E2E_TMP/warmup.out" 2>&1
wait_until 30 started "$warmup"
wait_until 10 no_children
snapshot "after $warmup drops"
fds0=$FDS threads0=$THREADS rss0=$RSS

# Under AddressSanitizer a drop that starts a program takes some 15 ms
# instead of 5 to 9, and the leak checker looks at the whole heap at the
# end anyway: there the run is cut to 2,000 drops to keep the suite's time.
drops=10000
[ "${FAULTS_SANITIZED:-0}" = 1 ] && drops=2000
begin=${EPOCHREALTIME/./}
"$XDNDSEND" --quiet --repeat "$drops" --paths "$E2E_TMP/paths" "$WIN" "$DROP_X" "$DROP_Y" >"$E2E_TMP/drops.out" 2>&1
e2e_log "($drops drops took $(((${EPOCHREALTIME/./} - begin) / 1000)) ms; xdndsend: $(tail -n1 "$E2E_TMP/drops.out"))"
check "all $drops drops are taken and answered" \
    grep -q "^xdndsend: $drops drops, $drops accepted, 0 refused, $drops finished accepted, 0 unanswered" \
    "$E2E_TMP/drops.out"
total=$((warmup + drops))
wait_until 30 started "$total"
check "each drop started its program once ($total starts counted: $(stat -c %s "$RECORDER_COUNT_FILE"))" \
    test "$(stat -c %s "$RECORDER_COUNT_FILE")" -eq "$total"

wait_until 10 no_children
snapshot "after $((warmup + drops)) drops"
check "no zombie child is left" test "$ZOMBIES" -eq 0
check "every started program has ended and been reaped" test "$CHILDREN" -eq 0
check "no descriptor leaks ($fds0 before, $FDS after)" test "$FDS" -le "$fds0"
check "no thread is left behind ($threads0 before, $THREADS after)" test "$THREADS" -le "$threads0"
# The allowance covers the allocator's own slack: 1 MiB over 10,000 drops,
# which a leak of 128 bytes a drop would pass; 8 MiB over the 2,000 drops of
# a sanitized build, whose allocator keeps more aside (4 KiB a drop).
allowance=1024
[ "${FAULTS_SANITIZED:-0}" = 1 ] && allowance=8192
check "memory grows by less than $allowance KiB over $drops drops ($rss0 KiB before, $RSS KiB after)" \
    test $((RSS - rss0)) -lt "$allowance"

# Still at work: one more drop, then the close saves.
printf '%s\0' "$memo" >"$E2E_TMP/paths"
: >"$RECORDER_COUNT_FILE"
drop_paths "$memo"
check "a drop after them still starts its program" wait_until 10 started 1
menu_on_top yes
faults_signal TERM
faults_check_ends 30 "SIGTERM ends pelmoru"
printf '%s\r\n' ontop 200 300 TXT "$rec" txt "$rec" "DATA END" >"$E2E_TMP/expected.dat"
check_same_file "the close saves the file" "$E2E_TMP/expected.dat" "$work/pelmoru.dat"

e2e_finish
