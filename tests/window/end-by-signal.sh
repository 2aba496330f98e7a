#!/usr/bin/env bash
# The program ended from outside while a file dialog is up, after a first one
# has come and gone: by SIGTERM, SIGINT and SIGHUP it ends as "Konec" ends it
# (its message loop ends, then it dies of the signal), and killed outright
# (SIGKILL) or crashing (SIGSEGV) it just dies. In every case nothing of it is
# left: not in the temporary folder, not in the home folder.
# Usage: end-by-signal.sh PROGRAM PLUGIN_DIR
set -uo pipefail
program=$1 plugins=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failed=0

# One run; $1 the signal, $2 whether the program ends its loop first.
run() {
  local signal=$1 orderly=$2 root=$scratch/$1 line lines="" status bad=0
  mkdir -p "$root/tmp" "$root/home" "$root/runtime"
  chmod 700 "$root/runtime"
  # No core file, and a sanitizer that leaves a crash to the system.
  coproc PROGRAM {
    ulimit -c 0
    ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}handle_segv=0 TMPDIR=$root/tmp HOME=$root/home XDG_CONFIG_HOME=$root/home/.config XDG_CACHE_HOME=$root/home/.cache \
      XDG_DATA_HOME=$root/home/.local/share XDG_RUNTIME_DIR=$root/runtime QT_QPA_PLATFORM=offscreen \
      QT_PLUGIN_PATH=$plugins QT_QPA_GENERIC_PLUGINS=pikolorquit:stay exec "$program" 2>/dev/null
  }
  local pid=$PROGRAM_PID out=${PROGRAM[0]}
  # Nothing is sent before the program says it is ready.
  while IFS= read -r -t 60 line <&"$out"; do
    [[ $line == ready ]] && break
  done
  if [[ $line != ready ]]; then
    echo "FAIL $signal: the program never got ready"
    kill -KILL "$pid" 2>/dev/null
    wait "$pid"
    failed=1
    return
  fi
  kill -s "$signal" "$pid"
  # What it says until it ends, then how it ended.
  while IFS= read -r -t 60 line <&"$out"; do lines+="$line"$'\n'; done
  wait "$pid"
  status=$?
  local expected=$((128 + $(kill -l "$signal")))
  if ((status != expected)); then
    echo "FAIL $signal: ended with status $status, not $expected"
    bad=1
  fi
  if [[ $orderly == yes && $lines != *"about to quit"* ]]; then
    echo "FAIL $signal: the message loop did not end first"
    bad=1
  fi
  local left
  left=$(cd "$root" && find tmp home -mindepth 1)
  if [[ -n $left ]]; then
    echo "FAIL $signal: left behind:"
    echo "$left"
    bad=1
  fi
  ((bad)) && failed=1 || echo "ok $signal"
}

run TERM yes
run INT yes
run HUP yes
run KILL no
run SEGV no
exit "$failed"
