#!/usr/bin/env bash
# leak-script.sh SOAK: the scripted run of the soak (start, every tool,
# 100 undos, copy and paste, open, save, "Konec") under a leak checker:
# LeakSanitizer when SOAK is built with the sanitizers, valgrind's memcheck
# otherwise (skipped, status 77, when valgrind is not installed). Any leak,
# invalid access or failed check fails it.
set -uo pipefail
soak=$1
here=$(cd "$(dirname "$0")" && pwd)
export QT_QPA_PLATFORM=offscreen
if ldd "$soak" | grep libasan >/dev/null; then
  export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
  export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$here/../lsan.supp:print_suppressions=0}
  exec "$soak" --script
fi
if ! command -v valgrind >/dev/null; then
  echo "valgrind is not installed: skipped"
  exit 77
fi
# Qt's regular expressions compile to machine code that memcheck cannot
# follow; without the compiler they are interpreted.
export QT_ENABLE_REGEXP_JIT=0
exec valgrind --quiet --leak-check=full --errors-for-leak-kinds=definite --error-exitcode=99 \
  --suppressions="$here/valgrind.supp" "$soak" --script
