#!/bin/bash
# Drops of URIs that name no local file (sftp:, smb:, http:, and file: with
# a host other than this one) are taken only to be held as links: they start
# nothing, copy nothing, register nothing and leave the settings panel as it
# was, in every mode; each names a path that does exist here, so a host that
# was ignored would show. In a list that mixes them with a local file, the
# local file acts.
. "${BASH_SOURCE[0]%/*}/faults-lib.sh"
faults_init remote_uris "$@"
faults_start_x

faults_drop_folders
mkdir "$files/folder"
memo=$files/memo.txt
tool=$files/tool.bin
: >"$memo"
cp "$rec" "$tool"

remotes=(sftp://host smb://host http://host file://otherhost)

# drop_remote PREFIX PATH: drops PREFIX followed by the path, as a URI, and
# drops it whatever pelmoru answers, as a careless source would.
drop_remote() {
    printf '%s%s\r\n' "$1" "$2" >"$E2E_TMP/uri-list"
    xdnd_drop --force-drop --uri-list "$E2E_TMP/uri-list"
}

taken() { grep -q 'status accept' <<<"$XDND_REPORT"; }

# check_remote MODE PREFIX PATH: one remote drop changes nothing.
check_remote() {
    local mode=$1 prefix=$2 path=$3
    clear_records
    drop_remote "$prefix" "$path"
    check "$mode, $prefix: pelmoru takes the drag, to hold the link" taken
    sleep 0.3
    check "$mode, $prefix: nothing starts" test "$(record_count)" -eq 0
    check_no_box "$mode, $prefix: no error box" 0
}

faults_start "$work" strace -f -qq --seccomp-bpf -e trace=execve,execveat -o "$E2E_TMP/exec.log"
starts=0

# EXE, with an association for .txt.
for prefix in "${remotes[@]}"; do
    check_remote EXE "$prefix" "$memo"
done

# EXE with the settings panel open: the panel stays open through the remote
# drops, so the local program dropped next is registered and not started.
click_at 74 62
xdotool type --delay 40 abc
sleep 0.1
for prefix in "${remotes[@]}"; do
    check_remote "EXE panel" "$prefix" "$tool"
done
clear_records
drop_paths "$tool"
sleep 0.3
check "EXE panel: after the remote drops the panel is still open: a local program is registered, not started" \
    test "$(record_count)" -eq 0

# CLIP: the clipboard keeps what it held.
select_tab "$TAB_CLIP"
printf 'clipboard before the drops' >"$E2E_TMP/sentinel"
printf 'clipboard before the drops' | xclip -selection clipboard -i 2>/dev/null
for prefix in "${remotes[@]}"; do
    check_remote CLIP "$prefix" "$memo"
    timeout 5 xclip -selection clipboard -o >"$E2E_TMP/clipboard" 2>/dev/null
    check_same_file "CLIP, $prefix: the clipboard keeps what it held" "$E2E_TMP/sentinel" "$E2E_TMP/clipboard"
done

# DOS: no terminal, even though the folder exists here.
select_tab "$TAB_DOS"
for prefix in "${remotes[@]}"; do
    check_remote DOS "$prefix" "$files/folder"
done

# A list of a local file between remote ones: the local file acts.
select_tab "$TAB_EXE"
clear_records
printf '%s\r\n' "sftp://host$memo" "file://$memo" "http://host$memo" >"$E2E_TMP/uri-list"
xdnd_drop --uri-list "$E2E_TMP/uri-list"
check "EXE, local file between remote URIs: the drop is taken" grep -q 'status accept' <<<"$XDND_REPORT"
if wait_until 10 e2e_records_at_least 1; then
    RECORD=$(records | tail -n1)
    starts=$((starts + $(record_count)))
    check "EXE, local file between remote URIs: one program starts" test "$(record_count)" -eq 1
    expect_argv "$rec" "$memo"
    check_record_bytes "EXE, local file between remote URIs: the program opens the local file" argv \
        "$E2E_TMP/expected-argv"
else
    fail "EXE, local file between remote URIs: one program starts"
fi

faults_signal TERM
faults_check_ends 30 "SIGTERM ends pelmoru"
printf '%s\r\n' nomal 200 300 TXT "$rec" txt "$rec" ABC "$tool" abc "$tool" "DATA END" >"$E2E_TMP/expected.dat"
check_same_file "pelmoru.dat gained the local registration only" "$E2E_TMP/expected.dat" "$work/pelmoru.dat"
executed=$(grep -cE '^[0-9]+ +execve(at)?\(' "$E2E_TMP/exec.log")
check "pelmoru started nothing but the one program of the local file" test "$executed" -eq $((starts + 1))

e2e_finish
