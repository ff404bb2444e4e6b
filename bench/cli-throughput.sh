#!/usr/bin/env bash
# capsum-cli's throughput: wall time and peak memory for a file of amounts
# (default 1,000,000, the same file on every run), written as UTF-8, as
# --tsv and as --cp936; then one line of 10,000,000 digits.
#   bench/cli-throughput.sh [CAPSUM_CLI] [COUNT] [RUNS]
# CAPSUM_CLI defaults to build/linux/programs/cli/capsum-cli. Needs /usr/bin/time
# (Debian package "time") and python3.
set -euo pipefail
cd "$(dirname "$0")/.."
cli="${1:-build/linux/programs/cli/capsum-cli}"
count="${2:-1000000}"
runs="${3:-5}"
[ -x /usr/bin/time ] || { echo "needs /usr/bin/time: apt-get install time" >&2; exit 2; }
[ -x "$cli" ] || { echo "no capsum-cli at $cli: build it first" >&2; exit 2; }

work="$(mktemp -d "${TMPDIR:-/tmp}/capsum-cli-bench.XXXXXX")"
trap 'rm -rf "$work"' EXIT

# A ledger's mix, as the benchmarks use.
python3 bench/ledger_amounts.py "$count" > "$work/amounts.txt"
python3 -c "import sys; sys.stdout.write('7' * 10_000_000 + '\n')" > "$work/digits.txt"

echo "capsum-cli: $cli"
echo "input: $count amounts, $(stat -c %s "$work/amounts.txt") bytes; $runs runs each, median shown"
echo "machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')"

measure() {  # label, input file, options...
  local label="$1" input="$2"; shift 2
  local results=()
  for _ in $(seq "$runs"); do
    /usr/bin/time -f '%e %M' -o "$work/time" "$cli" "$@" < "$input" > "$work/out" 2> "$work/err" || true
    results+=("$(tail -n 1 "$work/time")")  # after any "exited with status" line
  done
  local lines
  lines="$(wc -l < "$work/out")"
  printf '%s\n' "${results[@]}" | sort -n | awk -v label="$label" -v lines="$lines" -v n="$runs" \
    '{ t[NR] = $1; m[NR] = $2 } END { i = int((n + 1) / 2);
       printf "%-28s wall %.2f s   peak RSS %.1f MB   (%d output lines)\n", label, t[i], m[i] / 1024, lines }'
}

measure "UTF-8 to a file" "$work/amounts.txt"
measure "--tsv" "$work/amounts.txt" --tsv
measure "--cp936" "$work/amounts.txt" --cp936
measure "one line of 10,000,000 digits" "$work/digits.txt"
