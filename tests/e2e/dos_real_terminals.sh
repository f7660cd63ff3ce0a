#!/bin/bash
# Real drags onto the DOS page open real terminals, each with the option
# pelmoru gives it: xterm, xfce4-terminal, lxterminal, kitty, alacritty,
# sakura, stterm, mlterm and urxvt in turn, each the only terminal on
# pelmoru's PATH. The shell each terminal starts works in the dropped file's
# folder, byte for byte, a folder whose name holds blanks and characters
# beyond ASCII. kitty and alacritty draw with OpenGL: Mesa's software
# renderer stands in for a GPU. Skips (77) when none of them is installed.
. "${BASH_SOURCE[0]%/*}/e2e-lib.sh"
e2e_init dos_real_terminals "$@"

terminals=$E2E_TMP/terminals
mkdir "$terminals"
installed=()
for terminal in xterm xfce4-terminal lxterminal kitty alacritty sakura stterm mlterm urxvt; do
    if command -v "$terminal" >/dev/null; then
        installed+=("$terminal")
    else
        e2e_log "($terminal is not installed: not tried)"
    fi
done
[ ${#installed[@]} -gt 0 ] ||
    e2e_skip "needs one of the terminals (Debian: xterm xfce4-terminal lxterminal kitty alacritty sakura stterm mlterm rxvt-unicode)"

# pelmoru sees only the terminal linked in $terminals on PATH.
pelmoru_in_env PATH="$terminals" XDG_CURRENT_DESKTOP=XFCE:LXDE SHELL=/bin/bash LIBGL_ALWAYS_SOFTWARE=1
start_on_dos_page
# The file dropped stands in a folder named with blanks, kana, kanji and an
# accented letter.
folder="$E2E_TMP/dropped files/端末 の dir é"
mkdir -p "$folder"
readme="$folder/readme.txt"
touch "$readme"

# Every process below pelmoru, children first.
descendants() {
    local child
    for child in $(pgrep -P "$1"); do
        descendants "$child"
        echo "$child"
    done
}

# The shells started below pelmoru, into SHELLS.
# shellcheck disable=SC2317 # called through wait_until
find_shells() {
    local pid
    SHELLS=()
    for pid in $(descendants "$PELMORU_PID"); do
        case $(readlink "/proc/$pid/exe") in */bin/bash) SHELLS+=("$pid") ;; esac
    done
    [ ${#SHELLS[@]} -gt 0 ]
}

end_terminals() {
    local pid pids
    pids=$(descendants "$PELMORU_PID")
    for pid in $pids; do kill -TERM "$pid" 2>/dev/null; done
    wait_until 5 e2e_none_below_pelmoru || for pid in $pids; do kill -KILL "$pid" 2>/dev/null; done
}

# shellcheck disable=SC2317 # called through wait_until
e2e_none_below_pelmoru() { [ -z "$(pgrep -P "$PELMORU_PID")" ]; }

for terminal in "${installed[@]}"; do
    rm -f "$terminals"/*
    ln -s "$(command -v "$terminal")" "$terminals/$terminal"
    check_drop "a file on the DOS page with $terminal" "$readme"
    if wait_until 20 find_shells; then
        pass "$terminal starts a shell"
        check "$terminal starts one shell" test ${#SHELLS[@]} -eq 1
        cwd=$(readlink "/proc/${SHELLS[0]}/cwd")
        if [ "$cwd" = "$folder" ]; then
            pass "$terminal's shell works in the file's folder"
        else
            fail "$terminal's shell works in the file's folder"
            e2e_log "      expected: '$folder'"
            e2e_log "      actual:   '$cwd'"
        fi
    else
        fail "$terminal starts a shell"
        for pid in $(descendants "$PELMORU_PID"); do
            e2e_log "      below pelmoru: $pid $(tr '\0' ' ' <"/proc/$pid/cmdline")"
        done
    fi
    end_terminals
done

end_drag
close_pelmoru
check_exit "pelmoru ends with status 0 after Alt+F4"
e2e_finish
