#!/bin/bash
# Dropped names that a shell or a careless parser would get wrong: a blank, a
# quote, ';', '$()' and backquotes, a leading '-', a line feed, a carriage
# return, bytes that are not UTF-8, a path of the system's longest length,
# and a drop of 1,000 names. Each goes through every mode: EXE with an
# association, EXE without one, EXE with the settings panel open (the name
# registered as a program, then used), CLIP and DOS. A started program gets
# the name as one argument, byte for byte, or the name is refused with a
# clear error; strace sees every execve of pelmoru and its children, and no
# shell is among them; pelmoru.dat gains whole records only.
. "${BASH_SOURCE[0]%/*}/faults-lib.sh"
faults_init drop_names "$@"
faults_start_x

faults_drop_folders
terminal=$FAULTS_FAKES/x-terminal-emulator

# --- the names -----------------------------------------------------------------
# Each case is a stem. The drops use stem.txt (a plain file), stem.bin (an
# executable copy of the recorder) and stem (a folder).
cases=(blank quote semicolon command dash line-feed carriage-return not-utf-8 longest)
declare -A stem
stem[blank]="$files/with blank"
stem[quote]="$files/it's a \"quote\""
stem[semicolon]="$files/semi;colon"
stem[command]="$files/\$(touch PWNED) \`touch PWNED2\`"
stem[dash]="$files/-rf"
stem[line-feed]="$files/line"$'\n'"feed"
stem[carriage-return]="$files/carriage"$'\r'"return"
stem[not-utf-8]="$files/bytes "$'\xff\xfe\x80'

declare -A txt bin dir
for c in "${cases[@]}"; do
    [ "$c" = longest ] && continue
    txt[$c]="${stem[$c]}.txt"
    bin[$c]="${stem[$c]}.bin"
    dir[$c]="${stem[$c]}"
done

# The longest path the system takes (PATH_MAX less its NUL): folders of 200
# bytes, then a last name that brings each path to exactly that length.
longest=$(($(getconf PATH_MAX /) - 1))
chain=$files/long
while ((longest - ${#chain} - 1 > 255)); do
    chain+=/$(printf 'd%.0s' $(seq 1 200))
done
mkdir -p "$chain"
last=$((longest - ${#chain} - 1))
txt[longest]=$chain/$(printf 'x%.0s' $(seq 1 $((last - 4)))).txt
bin[longest]=$chain/$(printf 'y%.0s' $(seq 1 $((last - 4)))).bin
dir[longest]=$chain/$(printf 'z%.0s' $(seq 1 "$last"))

for c in "${cases[@]}"; do
    : >"${txt[$c]}"
    cp "$rec" "${bin[$c]}"
    mkdir "${dir[$c]}"
done
e2e_log "(the longest path has ${#txt[longest]} bytes)"

# A thousand names at once: only the last acts. Only the last .bin can run.
many=$files/many
mkdir "$many"
many_txt=() many_bin=() many_dir=()
for i in $(seq -w 1 1000); do
    many_txt+=("$many/name-$i.txt")
    many_bin+=("$many/name-$i.bin")
    many_dir+=("$many/dir-$i")
done
touch "${many_txt[@]}" "${many_bin[@]}"
mkdir "${many_dir[@]}"
rm "${many_bin[-1]}"
cp "$rec" "${many_bin[-1]}"
cases+=(1000-names)

# drop_case CASE KIND: drops the case's names of that kind (txt, bin, dir).
drop_case() {
    local c=$1 kind=$2
    if [ "$c" = 1000-names ]; then
        case $kind in
        txt) drop_paths "${many_txt[@]}" ;;
        bin) drop_paths "${many_bin[@]}" ;;
        dir) drop_paths "${many_dir[@]}" ;;
        esac
    else
        local -n names=$kind
        drop_paths "${names[$c]}"
    fi
}

# The name that acts in a case.
acting() {
    local c=$1 kind=$2
    if [ "$c" = 1000-names ]; then
        case $kind in
        txt) printf '%s' "${many_txt[-1]}" ;;
        bin) printf '%s' "${many_bin[-1]}" ;;
        dir) printf '%s' "${many_dir[-1]}" ;;
        esac
    else
        local -n names=$kind
        printf '%s' "${names[$c]}"
    fi
}

# --- checks --------------------------------------------------------------------

starts=0 # programs seen started so far

# expect_start WHAT ARG...: the drop started one program with exactly ARG...
expect_start() {
    local what=$1
    shift
    # The drop is answered once pelmoru has made the start; the recorder then
    # needs a few milliseconds to write its record.
    if ! wait_until 5 e2e_records_at_least 1; then
        fail "$what: one program starts"
        e2e_log "      xdndsend: $XDND_REPORT"
        return 1
    fi
    RECORD=$(records | tail -n1)
    starts=$((starts + $(record_count)))
    check "$what: exactly one program starts" test "$(record_count)" -eq 1
    expect_argv "$@"
    check_record_bytes "$what: the argument vector is exactly the $# expected, byte for byte" argv \
        "$E2E_TMP/expected-argv"
    return 0
}

# expect_nothing WHAT: the drop started no program.
expect_nothing() {
    sleep 0.3
    starts=$((starts + $(record_count)))
    check "$1: no program starts" test "$(record_count)" -eq 0
}

accepted() { grep -q 'status accept.*finished accept' <<<"$XDND_REPORT"; }

clip_sentinel() {
    printf 'clipboard before the drop' | xclip -selection clipboard -i 2>/dev/null
    wait_until 5 clipboard_is "$E2E_TMP/sentinel"
}
printf 'clipboard before the drop' >"$E2E_TMP/sentinel"

clipboard_or_box() { find_box || clipboard_is "$E2E_TMP/expected-clipboard"; }

clipboard_is() {
    timeout 5 xclip -selection clipboard -o >"$E2E_TMP/clipboard" 2>/dev/null && cmp -s "$1" "$E2E_TMP/clipboard"
}

# --- EXE, with an association for .txt ----------------------------------------
faults_start "$work" strace -f -qq -xx --seccomp-bpf -e trace=execve,execveat -o "$E2E_TMP/exec.log"

for c in "${cases[@]}"; do
    clear_records
    drop_case "$c" txt
    check "EXE, $c: the drop is taken" accepted
    expect_start "EXE with an association, $c" "$rec" "$(acting "$c" txt)"
done

# --- EXE, no association: the dropped file itself is started -------------------
for c in "${cases[@]}"; do
    clear_records
    drop_case "$c" bin
    expect_start "EXE without an association, $c" "$(acting "$c" bin)"
done

# --- EXE with the settings panel: the name is registered as a program ----------
registered=()
n=0
for c in "${cases[@]}"; do
    n=$((n + 1))
    ext=$(printf 'q%02d' "$n")
    clear_records
    click_at 74 62
    xdotool type --delay 40 "$ext"
    sleep 0.1
    drop_case "$c" bin
    program=$(acting "$c" bin)
    if [[ "$program" == *[$'\r\n']* ]]; then
        check_box "EXE panel, $c: a name with a line break is refused with a clear error" \
            '改行を含むファイル名は登録できません.'
        expect_nothing "EXE panel, $c refused"
        continue
    fi
    check_no_box "EXE panel, $c: the registration reports no error" 0.2
    expect_nothing "EXE panel, $c registered"
    registered+=("$ext" "$program")
    # The registered program opens a file of that extension.
    : >"$files/plain.$ext"
    clear_records
    drop_paths "$files/plain.$ext"
    expect_start "EXE, .$ext registered to the $c name" "$program" "$files/plain.$ext"
done

# --- CLIP: the name and CR LF on the clipboard, or a clear refusal --------------
select_tab "$TAB_CLIP"
for c in "${cases[@]}"; do
    clear_records
    clip_sentinel
    drop_case "$c" txt
    printf '%s\r\n' "$(acting "$c" txt)" >"$E2E_TMP/expected-clipboard"
    wait_until 5 clipboard_or_box
    if clipboard_is "$E2E_TMP/expected-clipboard"; then
        pass "CLIP, $c: the clipboard holds the name and CR LF, byte for byte"
    elif find_box; then
        read_error_box
        if clipboard_is "$E2E_TMP/sentinel"; then
            pass "CLIP, $c: the name is refused with an error ('$BOX_TEXT') and the clipboard is left alone"
        else
            fail "CLIP, $c: the name is refused with an error ('$BOX_TEXT') and the clipboard is left alone"
        fi
    else
        fail "CLIP, $c: the clipboard holds the name and CR LF, byte for byte (or the name is refused)"
        e2e_dump "expected" "$E2E_TMP/expected-clipboard"
        e2e_dump "clipboard" "$E2E_TMP/clipboard"
    fi
    expect_nothing "CLIP, $c"
done

# --- DOS: a terminal in the dropped folder -------------------------------------
select_tab "$TAB_DOS"
for c in "${cases[@]}"; do
    clear_records
    drop_case "$c" dir
    folder=$(acting "$c" dir)
    # argv[0] is the name pelmoru looked up on PATH.
    expect_start "DOS, $c" x-terminal-emulator || continue
    printf '%s' "$folder" >"$E2E_TMP/expected-folder"
    check_record_bytes "DOS, $c: the terminal runs in the dropped folder" cwd "$E2E_TMP/expected-folder"
    check_record_bytes "DOS, $c: the terminal's PWD is the dropped folder" pwd "$E2E_TMP/expected-folder"
done

# --- the close, the settings file, and every execve -----------------------------
faults_signal TERM
faults_check_ends 30 "SIGTERM ends pelmoru"

{
    printf '%s\r\n' nomal 200 300 TXT "$rec" txt "$rec"
    for ((i = 0; i < ${#registered[@]}; i += 2)); do
        printf '%s\r\n' "${registered[i]^^}" "${registered[i + 1]}" "${registered[i]}" "${registered[i + 1]}"
    done
    printf 'DATA END\r\n'
} >"$E2E_TMP/expected.dat"
check_same_file "pelmoru.dat holds the head, one whole record per registration, and DATA END" \
    "$E2E_TMP/expected.dat" "$work/pelmoru.dat"

check "no command inside a name ran" test -z "$(find "$E2E_TMP" -name 'PWNED*' -print -quit)"

# Every execve that strace saw, decoded from its hex escapes: pelmoru itself,
# then only the programs the checks above expected; never a shell.
allowed=("$PELMORU" "$rec" "$terminal")
for c in "${cases[@]}"; do
    allowed+=("$(acting "$c" bin)")
done
unexpected=0 executed=0
while IFS= read -r line; do
    encoded=$(sed -n 's/^[0-9]* *execve\(at\)\?(\(AT_FDCWD, \)\?"\([^"]*\)".*/\3/p' <<<"$line")
    printf -v path '%b' "$encoded"
    ok=0
    for a in "${allowed[@]}"; do
        [ "$path" = "$a" ] && ok=1
    done
    if [ $ok = 0 ]; then
        unexpected=$((unexpected + 1))
        e2e_log "      unexpected execve: $(printf '%q' "$path")"
    fi
    executed=$((executed + 1))
done < <(grep -E '^[0-9]+ +execve(at)?\(' "$E2E_TMP/exec.log")
failed=$(grep -cE 'execve(at)?\(.*\) = -1|<\.\.\. execve(at)? resumed>.* = -1' "$E2E_TMP/exec.log")
e2e_log "(strace saw $executed execve calls, $failed of them failed)"
check "every execve is pelmoru itself or an expected program: never a shell" test "$unexpected" -eq 0
check "no execve failed: nothing was tried that could not run" test "$failed" -eq 0
check "pelmoru started nothing beyond the $starts programs seen above" test "$executed" -eq $((starts + 1))

e2e_finish
