#!/usr/bin/env bash
# capsum's start-up against the yardstick, side by side in one run under Wine:
#
#   bench/startup/run.sh BUILD_DIR [RUNS]      (BUILD_DIR: the MinGW build, CAPSUM_BENCHMARKS=ON)
#
# minimal.exe (bench/startup/minimal.cpp) and capsum-firstpaint.exe (capsum
# closing itself after its first paint) each start, show their window, paint
# it once and exit. Measured, on a private Xvfb display with twm and a warm
# wineserver:
#   - start-to-exit wall time of wine-run.sh PROGRAM: median and fastest of
#     RUNS runs after 3 warm-up runs, the two programs taking turns run by run
#     (which of them goes first alternates), so that a change in the machine's
#     load meets both alike (with CAPSUM_BENCH_HYPERFINE=1: hyperfine, which
#     runs all of one program's runs before the other's);
#   - peak memory: /usr/bin/time -v's maximum resident set size of the
#     process that runs the program (Wine's loader with the program in it;
#     the shared wineserver, already running, is not counted), median of 5;
#   - capsum.exe's size and the DLLs it imports (objdump -p).
# Goals: start-up within 1.2x the yardstick, peak memory within 1.1x,
# capsum.exe below 256 KB importing only Windows' own DLLs.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
if [ $# -lt 1 ]; then
  echo "usage: $0 BUILD_DIR [RUNS]" >&2
  exit 2
fi
build=$(cd "$1" && pwd)
runs=${2:-20}
minimal=$build/bench/startup/minimal.exe
capsum_fp=$build/programs/windows/app/capsum-firstpaint.exe
capsum=$build/programs/windows/app/capsum.exe
for f in "$minimal" "$capsum_fp" "$capsum"; do
  [ -f "$f" ] || { echo "missing $f (configure with -DCAPSUM_BENCHMARKS=ON and build)" >&2; exit 1; }
done

if [ -z "${DISPLAY:-}" ] || [ -z "${CAPSUM_BENCH_DISPLAY:-}" ]; then
  CAPSUM_BENCH_DISPLAY=1 exec "$root/scripts/with-display.sh" "$0" "$build" "$runs"
fi

wine_run=$root/scripts/wine-run.sh
export WINEPREFIX="${CAPSUM_WINEPREFIX:-/tmp/capsum-wine-$(id -u)}"
# Keep the wineserver up between runs, so every run meets a warm one.
"$wine_run" cmd /c exit 0 >/dev/null 2>&1 || true
/usr/lib/wine/wineserver -p 120 || true

median() { sort -n | awk '{a[NR]=$1} END {if (NR % 2) print a[(NR+1)/2]; else print (a[NR/2]+a[NR/2+1])/2}'; }

# Start-to-exit time of one run of PROGRAM in microseconds.
time_one() {
  local t0 t1
  t0=$(date +%s%N)
  "$wine_run" "$1" >/dev/null 2>&1
  t1=$(date +%s%N)
  echo $(( (t1 - t0) / 1000 ))
}

# Start-to-exit times of the two programs, taking turns; prints
# "median_min median_cap fastest_min fastest_cap" in milliseconds.
time_pair() {
  local i a b samples_a="" samples_b=""
  for i in 1 2 3; do time_one "$minimal" >/dev/null; time_one "$capsum_fp" >/dev/null; done
  for ((i = 0; i < runs; i++)); do
    if (( i % 2 == 0 )); then
      a=$(time_one "$minimal"); b=$(time_one "$capsum_fp")
    else
      b=$(time_one "$capsum_fp"); a=$(time_one "$minimal")
    fi
    samples_a+="$a"$'\n'; samples_b+="$b"$'\n'
  done
  ms() { awk '{printf "%.1f", $1 / 1000}'; }
  echo "$(grep . <<<"$samples_a" | median | ms) $(grep . <<<"$samples_b" | median | ms)" \
       "$(grep . <<<"$samples_a" | sort -n | sed -n 1p | ms)" \
       "$(grep . <<<"$samples_b" | sort -n | sed -n 1p | ms)"
}

# Peak resident memory in KB (median of 5).
peak_kb() {
  local exe=$1 i
  for i in 1 2 3 4 5; do
    /usr/bin/time -v "$wine_run" "$exe" 2>&1 >/dev/null |
      awk -F: '/Maximum resident set size/ {gsub(/ /, "", $2); print $2}'
  done | median
}

load=$(cut -d ' ' -f 1-3 /proc/loadavg)
if [ -n "${CAPSUM_BENCH_HYPERFINE:-}" ] && command -v hyperfine >/dev/null 2>&1; then
  json=$(mktemp)
  hyperfine --style basic --warmup 3 --runs "$runs" --export-json "$json" \
    -n minimal "$wine_run $minimal" -n capsum-firstpaint "$wine_run $capsum_fp" >&2
  read -r t_min t_cap lo_min lo_cap < <(python3 - "$json" <<'PY'
import json, sys
r = {x["command"]: x for x in json.load(open(sys.argv[1]))["results"]}
a, b = r["minimal"], r["capsum-firstpaint"]
print("%.1f %.1f %.1f %.1f" % (a["median"] * 1000, b["median"] * 1000, a["min"] * 1000, b["min"] * 1000))
PY
)
  rm -f "$json"
  timer="hyperfine, median of $runs runs after 3 warm-up runs"
else
  read -r t_min t_cap lo_min lo_cap < <(time_pair)
  timer="median of $runs runs each after 3 warm-up runs, the two taking turns"
fi
m_min=$(peak_kb "$minimal")
m_cap=$(peak_kb "$capsum_fp")

size=$(stat -c %s "$capsum")
imports=$(x86_64-w64-mingw32-objdump -p "$capsum" | awk '/DLL Name:/ {print $3}' | sort -f | paste -sd ' ')

ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", a / b}'; }
verdict() { awk -v r="$1" -v g="$2" 'BEGIN {print (r <= g) ? "within goal" : "OVER goal"}'; }
r_t=$(ratio "$t_cap" "$t_min")
r_lo=$(ratio "$lo_cap" "$lo_min")
r_m=$(ratio "$m_cap" "$m_min")

echo
echo "Load average before the run: $load"
echo "Start-up under Wine ($(/usr/lib/wine/wine64 --version 2>/dev/null)), $timer:"
printf '  %-22s %12s %12s %14s\n' program "median (ms)" "fastest (ms)" "peak RSS (KB)"
printf '  %-22s %12s %12s %14s\n' minimal.exe "$t_min" "$lo_min" "$m_min"
printf '  %-22s %12s %12s %14s\n' capsum-firstpaint.exe "$t_cap" "$lo_cap" "$m_cap"
echo "  start-up ratio: $r_t by the medians ($(verdict "$r_t" 1.2) of 1.2), $r_lo by the fastest runs"
echo "  peak memory ratio: $r_m ($(verdict "$r_m" 1.1) of 1.1)"
echo "capsum.exe: $size bytes ($(awk -v s="$size" 'BEGIN {print (s < 262144) ? "below" : "NOT below"}') 256 KB)"
echo "  imports: $imports"
