#!/bin/bash
# Real drags onto the DOS page open the terminal the desktop has: the first
# of the system's choice, the desktop's own and the common ones found on PATH,
# with its option for the folder, started in the folder with PWD set. The
# terminals are stand-ins in a folder that is pelmoru's whole PATH; each drop
# finds the ones there at that moment. TERMINAL names a program with a
# blank, one that is on PATH only at the end.
. "${BASH_SOURCE[0]%/*}/e2e-lib.sh"
e2e_init dos_terminals "$@"

terminals=$E2E_TMP/terminals
mkdir "$terminals"

# add_terminal NAME...: a stand-in terminal of that name, which writes down
# how it was started.
add_terminal() {
    local name
    for name in "$@"; do
        ln -sf "$E2E_RECORDER" "$terminals/$name"
    done
}

remove_terminal() {
    local name
    for name in "$@"; do rm -f "${terminals:?}/$name"; done
}

# pelmoru sees only the stand-ins on PATH, on a GNOME desktop.
pelmoru_in_env PATH="$terminals" XDG_CURRENT_DESKTOP=ubuntu:GNOME "TERMINAL=my term"
start_on_dos_page

# check_terminal DESCRIPTION ARG...: a drop of the file starts exactly
# ARG... ($0 first) in the file's folder, with PWD set to it.
check_terminal() {
    local what=$1
    shift
    clear_records
    check_drop "$what" "$readme"
    check "$what: one program starts" wait_record 1
    check_argv "$what: its argument vector" "$@"
    check_record_file "$what: it runs in the file's folder" cwd "$folder"
    check_record_file "$what: its PWD is the file's folder" env-pwd "$folder"
}

add_terminal xdg-terminal-exec gnome-terminal ptyxis kitty xterm
check_terminal "xdg-terminal-exec before the desktop's own" "$terminals/xdg-terminal-exec" "--dir=$folder"

remove_terminal xdg-terminal-exec
check_terminal "GNOME's terminal with its option" "$terminals/gnome-terminal" "--working-directory=$folder"

remove_terminal gnome-terminal ptyxis
check_terminal "a common terminal with its option" "$terminals/kitty" --directory "$folder"

remove_terminal kitty
check_terminal "xterm last" "$terminals/xterm"

add_terminal kitty "my term"
check_terminal "TERMINAL's program first, alone, whole" "$terminals/my term"

end_drag
close_pelmoru
check_exit "pelmoru ends with status 0 after Alt+F4"
e2e_finish
