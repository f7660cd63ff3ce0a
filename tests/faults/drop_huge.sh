#!/bin/bash
# A drop of a list of a few hundred megabytes (200 MB): pelmoru refuses it whole
# (one line on stderr says so), acts on nothing, and its memory grows by
# little more than the toolkit's own copy of the bytes received; the next
# ordinary drop acts as ever. The peak is read from VmHWM, not timed. Then
# ten drops of 100,000 names each, every name acting: the heap they took goes
# back to the system (VmRSS), rather than staying with pelmoru for good.
. "${BASH_SOURCE[0]%/*}/faults-lib.sh"
faults_init drop_huge "$@"
faults_start_x

faults_drop_folders
memo=$files/memo.txt
: >"$memo"
mkdir -p "$XDG_CONFIG_HOME/pelmoru"
printf '[drop]\neveryName=true\n' >"$XDG_CONFIG_HOME/pelmoru/pelmoru.conf"
faults_start "$work"

# About 200 MB of names of files that exist, the first one local.
mb=200
line="file://$memo"$'\r\n'
count=$((mb * 1024 * 1024 / ${#line}))
yes "file://$memo" | head -n "$count" | sed 's/$/\r/' >"$E2E_TMP/huge-list"
bytes=$(stat -c %s "$E2E_TMP/huge-list")

peak_kb() { sed -n 's/^VmHWM:[[:space:]]*\([0-9]*\).*/\1/p' "/proc/$PELMORU_PID/status"; }
before=$(peak_kb)
clear_records
xdnd_drop --force-drop --uri-list "$E2E_TMP/huge-list"
after=$(peak_kb)
e2e_log "      peak memory ${before} kB before, ${after} kB after a list of $bytes bytes"
e2e_log "      xdndsend: $(head -n1 <<<"$XDND_REPORT")"
# pelmoru refuses the list once it has it all, and says so; the toolkit may
# also give the transfer up first (it allows each piece a few seconds), and
# then pelmoru sees no name at all.
refused_for_size() { grep -q "pelmoru: $bytes バイトのドロップは受け付けません: 一度のドロップは 16777216 バイトまでです" "$E2E_TMP/pelmoru.log"; }
received_nothing() { ! grep -q 'status accept' <<<"$XDND_REPORT"; }
check "the huge drag is not taken" received_nothing
if refused_for_size; then
    pass "stderr says the drag was refused for its size"
else
    e2e_log "      (the toolkit gave the transfer up before pelmoru had the whole list)"
fi
sleep 0.3
check "nothing starts" test "$(record_count)" -eq 0
# The toolkit holds the bytes it received (about once more while it joins
# them); pelmoru adds no copy and no split of its own.
growth=$(((after - before) / 1024))
check "the peak grows by at most three times the list ($growth MiB for $mb MB)" \
    test "$growth" -le $((mb * 3))

clear_records
drop_paths "$memo"
check "the next ordinary drop is taken" grep -q 'status accept' <<<"$XDND_REPORT"
check "and starts the program" wait_record 1

# 100,000 names, 5 MB: each drop starts the program on all of them.
yes "file://$memo" | head -n 100000 | sed 's/$/\r/' >"$E2E_TMP/large-list"
rss_kb() { sed -n 's/^VmRSS:[[:space:]]*\([0-9]*\).*/\1/p' "/proc/$PELMORU_PID/status"; }
rss_before=$(rss_kb)
for ((drop = 0; drop < 10; drop++)); do
    clear_records
    xdnd_drop --uri-list "$E2E_TMP/large-list"
    wait_until 30 e2e_records_at_least 1 || fail "drop $drop of 100,000 names starts the program"
done
e2e_log "      VmRSS ${rss_before} kB before ten drops of 100,000 names"
# Held names and the toolkit's caches stay; the lists' heap does not (before,
# VmRSS stayed about 65 MiB higher). The sanitizers' allocator keeps freed
# memory on purpose.
rss_back() { [ $(($(rss_kb) - rss_before)) -le $((30 * 1024)) ]; }
if [ "${FAULTS_SANITIZED:-0}" = 1 ]; then
    pass "(sanitized build: VmRSS after large drops not judged)"
else
    check "after ten drops of 100,000 names VmRSS is back within 30 MiB" wait_until 10 rss_back
fi
e2e_log "      VmRSS $(rss_kb) kB after them"
clear_records

faults_signal TERM
faults_check_ends 60 "SIGTERM ends pelmoru"
e2e_finish
