#!/usr/bin/env bash
# A bounded fuzz run: the seed corpus is copied into a temporary folder, which
# libFuzzer then grows, so the source tree is never written to.
#   run-fuzz.sh FUZZER CORPUS_DIR ARTIFACT_DIR SECONDS [LIBFUZZER OPTIONS...]
# A failing input is kept in ARTIFACT_DIR (crash-*, timeout-*, oom-*).
# (Not exec: the temporary folder is removed when this script ends.)
set -euo pipefail
fuzzer="$1" corpus="$2" artifacts="$3" seconds="$4"
shift 4
work="$(mktemp -d "${TMPDIR:-/tmp}/capsum-fuzz.XXXXXX")"
trap 'rm -rf "$work"' EXIT
cp "$corpus"/* "$work/"
mkdir -p "$artifacts"
"$fuzzer" -max_total_time="$seconds" -timeout=20 -print_final_stats=1 \
  -artifact_prefix="$artifacts/" "$@" "$work"
