#!/usr/bin/env bash
# sources-listed.sh SOURCE_DIR: every .cpp under version control is named,
# by its path from there, in the CMakeLists.txt nearest above it, since the
# build lists its sources instead of globbing them. Exits 77 (skipped)
# outside a git work tree.
set -euo pipefail
cd "$1"
if ! git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  echo "not a git work tree: skipped"
  exit 77
fi
missing=0
while read -r file; do
  dir=$(dirname "$file")
  while [[ ! -f $dir/CMakeLists.txt ]]; do dir=$(dirname "$dir"); done
  relative=${file#"$dir"/}
  [[ $dir == . ]] && relative=$file
  if ! grep -Eq "(^|[[:space:](])${relative//./\\.}([[:space:])]|$)" "$dir/CMakeLists.txt"; then
    echo "not in $dir/CMakeLists.txt: $file"
    missing=1
  fi
done < <(git ls-files '*.cpp')
exit $missing
