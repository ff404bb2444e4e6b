#!/usr/bin/env bash
# compare-builds.sh NATIVE_DUMP WINE_RUN WINDOWS_DUMP: runs both dumps over the
# same seeded inputs and fails on the first line where they differ.
set -euo pipefail
native="$1"; wine_run="$2"; windows="$3"
count=200000
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
"$native" "$count" "$dir/linux.txt"
# Wine's programs see the Unix file system under Z:.
"$wine_run" "$windows" "$count" "Z:$dir/windows.txt"
if ! cmp "$dir/linux.txt" "$dir/windows.txt"; then
  diff "$dir/linux.txt" "$dir/windows.txt" > "$dir/diff" || true
  sed -n 1,20p "$dir/diff"
  exit 1
fi
echo "identical: $(wc -l < "$dir/linux.txt") results, $(grep -c -v -E 'EConvertError|EOverflow|EAmountOutOfRange' "$dir/linux.txt") of them converted"
