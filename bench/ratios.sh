#!/usr/bin/env bash
# The speed goals of capsum-cli and the C face, each as a ratio, in one run:
#   1. wall time: capsum-cli converting 1,000,000 amounts against the line
#      copier (bench/LineCopier.cpp), which reads the same lines and writes
#      the same output bytes through the same streams, knowing them
#      beforehand;                                               goal <= 1.25x
#   2. instructions (callgrind, the whole process) on 100,000 amounts:
#      converting;                                               goal <= 350 a line
#      --read of their capitals against converting them;         goal <= 1.6x
#      --check of the pairs (figure, tab, capsum's capitals);    goal <= 1.5x
#      --check of the same pairs with the capitals written the other ways
#      people write them (bench/check_pairs.py --variants);      reported
#   3. the C face's text -> capitals (capsum_to_capitals from libcapsum.so.1)
#      against TryConvertText on the same ledger mix (capsum_bench,
#      Google Benchmark, repetitions interleaved);               goal <= 1.1x
#   4. instructions per call of the styled TryConvertText in each of the 32
#      writing styles against the window's form (bench/style-instructions.sh,
#      50,000 amounts);                                          goal <= 1.1x
#   bench/ratios.sh [BUILD_DIR] [RUNS] [BEFORE_BUILD_DIR]
#   (default build/linux, 7 runs, no before)
# BUILD_DIR must be configured with -DCAPSUM_BENCHMARKS=ON and built; so must
# BEFORE_BUILD_DIR, a build of an earlier tree, whose capsum-cli then takes
# its turn in every round of part 1 and is counted in part 2 beside this
# one's. Needs valgrind and python3. Wall times move with the machine's load:
# the script prints the load average, alternates the programs round by
# round (every program once a round, the order turning), and shows each
# one's median and range, and the ratios of the medians and of each round.
# All parts use the same amounts (bench/ledger_amounts.py, its fixed seed).
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build/linux}"
runs="${2:-7}"
before="${3:-}"
cli="$build/programs/cli/capsum-cli"
before_cli="${before:+$before/programs/cli/capsum-cli}"
copier="$build/bench/line_copier"
command -v valgrind >/dev/null || { echo "needs valgrind: apt-get install valgrind" >&2; exit 2; }
[ -x "$cli" ] && [ -x "$copier" ] || { echo "build $build first (with -DCAPSUM_BENCHMARKS=ON)" >&2; exit 2; }
[ -z "$before" ] || [ -x "$before_cli" ] || { echo "no $before_cli: build $before first" >&2; exit 2; }

work="$(mktemp -d "${TMPDIR:-/tmp}/capsum-ratios.XXXXXX")"
trap 'rm -rf "$work"' EXIT

echo "machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'); load average $(cut -d' ' -f1-3 /proc/loadavg)"
echo "build: $build ($(git log -1 --format=%h 2>/dev/null || echo '?'))"

echo
echo "1. wall time, 1,000,000 amounts, output to a file"
python3 bench/ledger_amounts.py 1000000 > "$work/million"
"$cli" < "$work/million" > "$work/answers"
python3 - "$cli" "$copier" "$work" "$runs" "$before_cli" <<'PY'
import statistics, subprocess, sys, time
cli, copier, work, runs, before = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4]), sys.argv[5]
def run(argv):
    with open(f"{work}/million", "rb") as i, open(f"{work}/out", "wb") as o:
        begin = time.perf_counter_ns()
        p = subprocess.run(argv, stdin=i, stdout=o, stderr=subprocess.PIPE)
        wall = time.perf_counter_ns() - begin
    if p.returncode != 0: sys.exit(f"{argv[0]} failed: {p.stderr.decode()}")
    if open(f"{work}/out", "rb").read() != open(f"{work}/answers", "rb").read():
        sys.exit(f"{argv[0]} wrote other bytes than capsum-cli")
    return wall, p.stderr
def copy():
    wall, err = run([copier, f"{work}/answers"])
    return (wall - int(err.split()[-1])) / 1e9  # less its loading of the answers
programs = {"capsum-cli": lambda: run([cli])[0] / 1e9, "line copier": copy}
if before: programs["capsum-cli before"] = lambda: run([before])[0] / 1e9
times = {name: [] for name in programs}
for measure in programs.values(): measure()  # warm the caches
names = list(programs)
for r in range(runs):
    for k in range(len(names)):  # every program once a round, the order turning
        name = names[(r + k) % len(names)]
        times[name].append(programs[name]())
med = {name: statistics.median(t) for name, t in times.items()}
for name, t in times.items():
    print(f"   {name:18} median {med[name]:.3f} s  (range {min(t):.3f}-{max(t):.3f})")
for name, goal in (("capsum-cli", "   (goal <= 1.25x)"), ("capsum-cli before", "")):
    if name not in times: continue
    rounds = sorted(c / k for c, k in zip(times[name], times["line copier"]))
    print(f"   {name:18} {med[name] / med['line copier']:.2f}x the copier of the medians; "
          f"round by round {rounds[0]:.2f}-{rounds[-1]:.2f}x{goal}")
PY

echo
echo "2. instructions, 100,000 amounts (callgrind, whole process)"
python3 bench/ledger_amounts.py 100000 > "$work/figures"
"$cli" < "$work/figures" > "$work/capitals"
python3 bench/check_pairs.py "$work/figures" "$work/capitals" > "$work/pairs"
python3 bench/check_pairs.py "$work/figures" "$work/capitals" --variants > "$work/variants"
# Every check must come out as it should, or the count measures something else.
"$cli" --check < "$work/pairs" | awk -F'\t' '$3 != "ok" { bad = 1 } END { exit bad }' \
  || { echo "an exact pair is not ok" >&2; exit 1; }
"$cli" --check < "$work/variants" | awk -F'\t' '$3 != "same-amount" { bad = 1 } END { exit bad }' \
  || { echo "a variant pair is not same-amount" >&2; exit 1; }
"$cli" --read < "$work/capitals" > "$work/read"
python3 -c "import sys; a = [f'{float(x):.2f}' if float(x) != 0 else '0.00' for x in open(sys.argv[1])]; \
b = open(sys.argv[2]).read().split(); sys.exit(a != b)" "$work/figures" "$work/read" \
  || { echo "--read does not give back the figures" >&2; exit 1; }

instructions() {  # input, arguments
  local input="$1"; shift
  valgrind --tool=callgrind --callgrind-out-file="$work/cg" "$cli" "$@" < "$input" > /dev/null 2> "$work/cg.err" || true
  grep -m1 -E '^(summary|totals):' "$work/cg" | awk '{ print $2 }'
}
convert_ir="$(instructions "$work/figures")"
if [ -n "$before" ]; then
  before_ir="$(cli="$before_cli" instructions "$work/figures")"
  awk -v b="$before_ir" 'BEGIN { printf "   converting, before            %12d  (%4d per line)\n", b, b / 100000 }'
fi
read_ir="$(instructions "$work/capitals" --read)"
check_ir="$(instructions "$work/pairs" --check)"
variants_ir="$(instructions "$work/variants" --check)"
awk -v c="$convert_ir" -v r="$read_ir" -v k="$check_ir" -v v="$variants_ir" 'BEGIN {
  printf "   converting                    %12d  (%4d per line)   (goal <= 350 per line)\n", c, c / 100000
  printf "   --read of the capitals        %12d  (%4d per line)  %.2fx   (goal <= 1.6x)\n", r, r / 100000, r / c
  printf "   --check, exact pairs          %12d  (%4d per line)  %.2fx   (goal <= 1.5x)\n", k, k / 100000, k / c
  printf "   --check, variant capitals     %12d  (%4d per line)  %.2fx\n", v, v / 100000, v / c }'

echo
echo "3. the C face against the C++ call, text -> capitals (Google Benchmark, capsum_bench)"
bench="$build/bench/capsum_bench"
if [ -x "$bench" ]; then
  # Repetitions interleaved at random, so that a busy moment falls on both alike.
  "$bench" --benchmark_filter='BM_TryConvertTextUtf8$|BM_CapiToCapitalsUtf8$' --benchmark_repetitions="$runs" \
    --benchmark_enable_random_interleaving=true --benchmark_format=json 2> /dev/null > "$work/capi.json"
  python3 - "$work/capi.json" <<'PY'
import json, statistics, sys
runs = {}
for b in json.load(open(sys.argv[1]))["benchmarks"]:
    if b.get("run_type") == "iteration":
        runs.setdefault(b["run_name"], []).append(b["cpu_time"])
cpp, capi = runs["BM_TryConvertTextUtf8"], runs["BM_CapiToCapitalsUtf8"]
print(f"   TryConvertText (C++)          median {statistics.median(cpp):6.1f} ns  (range {min(cpp):.1f}-{max(cpp):.1f})")
print(f"   capsum_to_capitals (C face)   median {statistics.median(capi):6.1f} ns  (range {min(capi):.1f}-{max(capi):.1f})")
print(f"   ratio                         {statistics.median(capi) / statistics.median(cpp):.2f}x of the medians   (goal <= 1.1x)")
PY
else
  echo "   no $bench: build with -DCAPSUM_BENCHMARKS=ON"
fi

echo
echo "4. the styled TryConvertText in every writing style (callgrind, 50,000 amounts)"
bench/style-instructions.sh "$build" 50000 | sed 's/^/   /'
