# shellcheck shell=bash
# The options of AddressSanitizer, LeakSanitizer and UndefinedBehaviorSanitizer
# for every run of a sanitized build: the tests and the fuzz targets. Sourced;
# ctest by hand takes the same with:  . scripts/sanitizers.sh
pelmoru_source_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:halt_on_error=1:detect_stack_use_after_return=1"
export LSAN_OPTIONS="suppressions=$pelmoru_source_dir/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
unset pelmoru_source_dir
