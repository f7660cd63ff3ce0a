#!/usr/bin/env bash
# Instructions to the first map: each program runs under callgrind, which
# writes its counts (all threads together) just before the program's first
# call of xcb_map_window, the request that shows its window; the program is
# then ended. Instruction counts do not move with the machine's load, so
# two builds a few per cent apart can be told apart where wall-clock times
# cannot. Run by scripts/bench on its display and session bus, after the
# harness, whose folders (small, large) hold the tables used here.
#
# Usage: instructions.sh WORK_DIR PELMORU BARE_QT BARE_QT_JAPANESE
# Prints a Markdown table on standard output.
set -euo pipefail
work=$(realpath "$1") pelmoru=$(realpath "$2") bare_qt=$(realpath "$3")
bare_qt_japanese=$(realpath "$4")
out="$work/callgrind"
rm -rf "$out"
mkdir -p "$out"

# Runs one program in FOLDER under callgrind and prints the instructions it
# had executed when it first asked for its window to be mapped.
instructions_to_map() {
    local name=$1 folder=$2 program=$3
    local file="$out/$name.out"
    (cd "$folder" && exec valgrind --tool=callgrind --callgrind-out-file="$file" \
        --dump-before=xcb_map_window --dump-instr=no --collect-jumps=no "$program" \
        >"$out/$name.log" 2>&1) &
    local pid=$! waited=0
    # The dump is complete once its totals line is written.
    until grep -qs '^totals:' "$file.1"; do
        if ! kill -0 "$pid" 2>/dev/null; then
            echo "instructions.sh: $name ended before it mapped a window; see $out/$name.log" >&2
            return 1
        fi
        sleep 0.2
        waited=$((waited + 1))
        if [ "$waited" -gt 1500 ]; then
            kill -KILL "$pid" 2>/dev/null || true
            echo "instructions.sh: $name mapped no window in 300 s" >&2
            return 1
        fi
    done
    pkill -KILL -P "$pid" 2>/dev/null || true
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    awk '/^totals:/ { print $2; exit }' "$file.1"
}

mkdir -p "$out/small" "$out/large" "$out/bare"
cp "$work/small/pelmoru.dat" "$out/small/pelmoru.dat"
cp "$work/large/pelmoru.dat" "$out/large/pelmoru.dat"
associations=$((($(grep -c "" "$out/large/pelmoru.dat") - 4) / 4))

bare=$(instructions_to_map bare-qt "$out/bare" "$bare_qt")
japanese=$(instructions_to_map bare-qt-japanese "$out/bare" "$bare_qt_japanese")
small=$(instructions_to_map pelmoru-small "$out/small" "$pelmoru")
large=$(instructions_to_map pelmoru-large "$out/large" "$pelmoru")

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f×", a / b }'; }
millions() { awk -v a="$1" 'BEGIN { printf "%.1f M", a / 1e6 }'; }
met() { awk -v a="$1" -v b="$2" -v t="$3" 'BEGIN { print (a / b <= t) ? "met" : "**missed**" }'; }

echo
echo "### Instructions to the first map (callgrind, all threads)"
echo
echo "| program | instructions | ÷ bare Qt | ÷ bare Qt, Japanese font | target | |"
echo "|---|---|---|---|---|---|"
echo "| bare Qt window | $(millions "$bare") | 1.000× | $(ratio "$bare" "$japanese") | | |"
echo "| bare Qt window, Japanese font | $(millions "$japanese") | $(ratio "$japanese" "$bare") | 1.000× | | |"
echo "| pelmoru, 4-line pelmoru.dat | $(millions "$small") | $(ratio "$small" "$bare") |" \
    "$(ratio "$small" "$japanese") | ≤ 0.95× bare Qt | $(met "$small" "$bare" 0.95) |"
echo "| pelmoru, $associations associations | $(millions "$large") | $(ratio "$large" "$bare") |" \
    "$(ratio "$large" "$japanese") | ≤ 1.15× bare Qt | $(met "$large" "$bare" 1.15) |"
