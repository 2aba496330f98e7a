# The sanitizers' options for the sanitizer build (build-asan), sourced by
# ./test and tests/stress-display-tests. Leaks of the third-party libraries
# in lsan.supp beside this file are the only ones let through.
export ASAN_OPTIONS=detect_leaks=1
export LSAN_OPTIONS=suppressions=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
