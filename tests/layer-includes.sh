#!/usr/bin/env bash
# layer-includes.sh CXX FLAGS OWN [ABOVE...]: what a source of one layer of
# the program may include. Compiled with the include directories its
# library gives its sources (the response file FLAGS, one -I a line), the
# layer's own header OWN must build, and each header ABOVE, of a layer
# above it, must fail for want of the header.
set -uo pipefail
cxx=$1 flags=$2 own=$3
shift 3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Compiles a file that includes $1; its errors go to $work/errors.
probe() {
  printf '#include "%s"\n' "$1" >"$work/probe.cpp"
  "$cxx" -std=c++20 -fPIC -fsyntax-only "@$flags" "$work/probe.cpp" 2>"$work/errors"
}

failed=0
if ! probe "$own"; then
  echo "$own does not build with the layer's include directories:"
  cat "$work/errors"
  failed=1
fi
for header; do
  if probe "$header"; then
    echo "the layer can include $header, of a layer above it"
    failed=1
  elif ! grep -q "$header: No such file or directory" "$work/errors"; then
    echo "$header fails for another reason than its absence:"
    cat "$work/errors"
    failed=1
  fi
done
exit "$failed"
