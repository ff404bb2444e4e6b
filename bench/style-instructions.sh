#!/usr/bin/env bash
# Instructions per call of the styled TryConvertText (callgrind, inclusive,
# the first call's building of the tables spread over the calls) on the
# ledger mix (bench/ledger_amounts.py), in each of the 32 writing styles,
# against the window's form (the default style); and the walk's own
# (TryConvertTextByWalk, the path before the tables) for comparison.
#   bench/style-instructions.sh [BUILD_DIR] [COUNT] [ENCODING]
#   (default build/linux, 200000, utf8). Goal: every style <= 1.1x the window's form.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build/linux}"
count="${2:-200000}"
encoding="${3:-utf8}"
program="$build/bench/style_instructions"
command -v valgrind >/dev/null || { echo "needs valgrind" >&2; exit 2; }
[ -x "$program" ] || { echo "build $build first (with -DCAPSUM_BENCHMARKS=ON)" >&2; exit 2; }
work="$(mktemp -d "${TMPDIR:-/tmp}/capsum-styles.XXXXXX")"
trap 'rm -rf "$work"' EXIT
python3 bench/ledger_amounts.py "$count" > "$work/amounts"

per_call() {  # function name, then the program's arguments
  local name="$1"; shift
  valgrind --tool=callgrind --callgrind-out-file="$work/cg" "$program" "$work/amounts" "$@" > /dev/null 2> "$work/err"
  callgrind_annotate --inclusive=yes "$work/cg" 2> /dev/null |
    awk -v n="$name" -v c="$count" 'index($0, n) { gsub(",", "", $1); printf "%.1f\n", $1 / c; exit }'
}
styled='capsum::TryConvertText(std::basic_string_view<char, std::char_traits<char> >, char, capsum::WritingStyle const&'
walked='capsum::TryConvertTextByWalk(std::basic_string_view<char, std::char_traits<char> >, char, capsum::WritingStyle const&'
echo "instructions per call, $count ledger amounts, $encoding"
walk="$(per_call "$walked" 0 "$encoding" walk)"
window="$(per_call "$styled" 0 "$encoding")"
printf "   the walk, window's form          %7.1f\n" "$walk"
printf "   tables, window's form (style 0)  %7.1f   %.2fx the walk\n" "$window" "$(awk -v a="$window" -v b="$walk" 'BEGIN { print a / b }')"
worst=0
for style in $(seq 1 31); do
  n="$(per_call "$styled" "$style" "$encoding")"
  words="unit $(( style & 1 ? 1 : 0 )) closing $(( style >> 1 & 1 )) opening $(( style >> 2 & 1 )) rounding $(( style >> 3 & 1 )) zero $(( style >> 4 & 1 ))"
  ratio="$(awk -v a="$n" -v b="$window" 'BEGIN { printf "%.3f", a / b }')"
  printf "   style %2d (%s)  %7.1f   %sx\n" "$style" "$words" "$n" "$ratio"
  worst="$(awk -v a="$ratio" -v w="$worst" 'BEGIN { print (a > w) ? a : w }')"
done
echo "   worst style: ${worst}x the window's form   (goal <= 1.1x)"
