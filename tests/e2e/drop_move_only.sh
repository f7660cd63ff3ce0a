#!/bin/bash
# A drag source that offers only Move (a Qt program's QDrag::exec with
# Qt::MoveAction) is told Copy, in XdndStatus and in XdndFinished: its
# exec() returns Copy, so that a source that deletes what it moved keeps the
# file. The drop acts as any other.
. "${BASH_SOURCE[0]%/*}/e2e-lib.sh"
e2e_init drop_move_only "$@"

e2e_folders
write_settings "$work" nomal 200 300 TXT "$prog" txt "$prog" "DATA END"
start_pelmoru "$work"

memo="$files/memo.txt"
touch "$memo"
clear_records
# drag_files succeeds only when the source heard "copy" as the target's
# answer to its positions and as the drag's end.
check "a Move-only drag ends in Copy for its source" drag_files --move-only "$memo"
check "the source was never told Move" bash -c "! grep -Eq 'answers move|finished: move' '$E2E_TMP/dragsource.log'"
check "the drop starts the program" wait_record 1
check_argv "the program opens the dropped name" "$prog" "$memo"
check "the file stays" test -e "$memo"
end_drag

# A source offering Copy and Move still hears Copy.
clear_records
check_drop "a drag offering Copy and Move" "$memo"
check "that drop starts the program too" wait_record 1

end_drag
close_pelmoru
check_exit "pelmoru ends with status 0"
e2e_finish
