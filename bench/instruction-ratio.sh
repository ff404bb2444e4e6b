#!/usr/bin/env bash
# capsum-cli against the integer floor (bench/IntegerFloor.cpp: integer cents
# and a table walk, nothing more), and what a failing line costs:
#   1. instructions (callgrind) for 100,000 ledger amounts: the floor,
#      capsum-cli (UTF-8) and capsum-cli --cp936, and their ratios (goal:
#      capsum-cli at most 350 instructions an amount, the whole process);
#   2. 10,000,000 good lines against the same lines made bad ('.' -> ','):
#      wall time, and instructions per line on 100,000 of each;
#   3. the peak memory of one failing line of 100 MB;
#   4. failing --read and --check lines against succeeding ones (their
#      capitals with an 'x' after them: read to the end, then refused with
#      the whole line echoed), beside converting's ratio of part 2: wall
#      time on 1,000,000 lines, instructions per line on 100,000. Goal: a
#      failing line at most 2x a succeeding one. --check's succeeding lines
#      both ways: capsum's capitals (ok, never read: "check") and the forms
#      people write (same-amount, read: "check-same").
#   bench/instruction-ratio.sh [BUILD_DIR]     (default build/linux)
# Needs valgrind, /usr/bin/time (Debian packages "valgrind", "time") and
# python3; BUILD_DIR must be configured with -DCAPSUM_BENCHMARKS=ON and built.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build/linux}"
cli="$build/programs/cli/capsum-cli"
floor="$build/bench/integer_floor"
command -v valgrind >/dev/null || { echo "needs valgrind: apt-get install valgrind" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "needs /usr/bin/time: apt-get install time" >&2; exit 2; }
[ -x "$cli" ] && [ -x "$floor" ] || { echo "build $build first (with -DCAPSUM_BENCHMARKS=ON)" >&2; exit 2; }

work="$(mktemp -d "${TMPDIR:-/tmp}/capsum-ratio.XXXXXX")"
trap 'rm -rf "$work"' EXIT

python3 bench/ledger_amounts.py 100000 > "$work/good"
sed 's/\./,/' "$work/good" > "$work/bad"

# The floor must write what capsum-cli writes, or the comparison means nothing.
"$floor" < "$work/good" > "$work/floor.out"
"$cli" < "$work/good" > "$work/cli.out"
cmp -s "$work/floor.out" "$work/cli.out" || { echo "the floor's output differs from capsum-cli's" >&2; exit 1; }

instructions() {  # input, program and arguments
  local input="$1"; shift
  valgrind --tool=callgrind --callgrind-out-file="$work/cg" "$@" < "$input" > /dev/null 2> "$work/cg.err" || true
  grep -m1 -E '^(summary|totals):' "$work/cg" | awk '{ print $2 }'
}

echo "machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')"
echo
echo "1. instructions for 100,000 ledger amounts (callgrind, whole process)"
floor_ir="$(instructions "$work/good" "$floor")"
utf8_ir="$(instructions "$work/good" "$cli")"
cp936_ir="$(instructions "$work/good" "$cli" --cp936)"
awk -v f="$floor_ir" -v u="$utf8_ir" -v c="$cp936_ir" 'BEGIN {
  printf "   integer floor           %12d  (%d per amount)\n", f, f / 100000
  printf "   capsum-cli (UTF-8)      %12d  (%d per amount)  %.2fx the floor   (goal <= 350 per amount)\n", u, u / 100000, u / f
  printf "   capsum-cli --cp936      %12d  (%d per amount)  %.2fx the floor\n", c, c / 100000, c / f }'

echo
echo "2. failing lines against converting lines"
bad_ir="$(instructions "$work/bad" "$cli")"
awk -v g="$utf8_ir" -v b="$bad_ir" 'BEGIN {
  printf "   instructions, 100,000 lines: good %d, bad %d per line: %.2fx\n", g / 100000, b / 100000, b / g }'
for _ in $(seq 100); do cat "$work/good"; done > "$work/good10m"
for _ in $(seq 100); do cat "$work/bad"; done > "$work/bad10m"
wall() {  # input: the median wall time of three runs
  for _ in 1 2 3; do
    /usr/bin/time -f '%e' -o "$work/time" "$cli" < "$1" > /dev/null 2> /dev/null || true
    tail -n 1 "$work/time"
  done | sort -n | sed -n 2p
}
good_s="$(wall "$work/good10m")"
bad_s="$(wall "$work/bad10m")"
awk -v g="$good_s" -v b="$bad_s" 'BEGIN {
  printf "   wall time, 10,000,000 lines: good %.2f s, bad %.2f s: %.2fx\n", g, b, b / g }'
rm -f "$work/good10m" "$work/bad10m"

echo
echo "3. one failing line of 100 MB (100,000,000 digits, then 'x')"
python3 -c "import sys; sys.stdout.write('7' * 100_000_000 + 'x\n')" > "$work/big"
/usr/bin/time -f '%e %M' -o "$work/time" "$cli" < "$work/big" > /dev/null 2> "$work/big.err" || true
read -r seconds peak_kb < <(tail -n 1 "$work/time")
awk -v s="$seconds" -v k="$peak_kb" -v e="$(stat -c %s "$work/big.err")" 'BEGIN {
  printf "   %.2f s, peak RSS %.0f MB (%.2f x the line); its message %d bytes\n", s, k / 1024, k * 1024 / 100000002, e }'

echo
echo "4. failing --read and --check lines against succeeding ones"
"$cli" < "$work/good" > "$work/capitals"
sed 's/$/x/' "$work/capitals" > "$work/capitals.bad"
paste "$work/good" "$work/capitals" > "$work/pairs"
paste "$work/good" "$work/capitals.bad" > "$work/pairs.bad"
# Succeeding --check lines of two kinds: capsum's own capitals (ok: compared
# byte for byte, never read) and the other ways people write them
# (same-amount: read), each against the same lines failing at their end.
python3 bench/check_pairs.py "$work/good" "$work/capitals" --variants > "$work/variants"
sed 's/$/x/' "$work/variants" > "$work/variants.bad"
for _ in $(seq 10); do cat "$work/variants"; done > "$work/variants1m"
for _ in $(seq 10); do cat "$work/variants.bad"; done > "$work/variants.bad1m"
for _ in $(seq 10); do cat "$work/capitals"; done > "$work/capitals1m"
for _ in $(seq 10); do cat "$work/capitals.bad"; done > "$work/capitals.bad1m"
for _ in $(seq 10); do cat "$work/pairs"; done > "$work/pairs1m"
for _ in $(seq 10); do cat "$work/pairs.bad"; done > "$work/pairs.bad1m"
wall_mode() {  # input, mode: the median wall time of three runs
  for _ in 1 2 3; do
    /usr/bin/time -f '%e' -o "$work/time" "$cli" "$2" < "$1" > /dev/null 2> /dev/null || true
    tail -n 1 "$work/time"
  done | sort -n | sed -n 2p
}
for kind in read check check-same; do
  mode="--${kind%-same}"
  case "$kind" in
    read) good_in="$work/capitals"; bad_in="$work/capitals.bad" ;;
    check) good_in="$work/pairs"; bad_in="$work/pairs.bad" ;;
    *) good_in="$work/variants"; bad_in="$work/variants.bad" ;;
  esac
  g_ir="$(instructions "$good_in" "$cli" "$mode")"
  b_ir="$(instructions "$bad_in" "$cli" "$mode")"
  g_s="$(wall_mode "${good_in}1m" "$mode")"
  b_s="$(wall_mode "${bad_in}1m" "$mode")"
  awk -v m="$kind" -v gi="$g_ir" -v bi="$b_ir" -v gs="$g_s" -v bs="$b_s" 'BEGIN {
    printf "   %-10s instructions, 100,000 lines: good %d, bad %d per line: %.2fx;", m, gi / 100000, bi / 100000, bi / gi
    printf " wall, 1,000,000 lines: good %.2f s, bad %.2f s: %.2fx   (goal <= 2x)\n", gs, bs, bs / gs }'
done
