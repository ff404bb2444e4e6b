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
#     RUNS runs after 3 warm-up runs (hyperfine when installed, else, or with
#     CAPSUM_BENCH_LOOP=1, a loop over date +%s%N);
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
capsum_fp=$build/app/capsum-firstpaint.exe
capsum=$build/app/capsum.exe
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

# Start-to-exit times in milliseconds: "median minimum".
time_ms() {
  local exe=$1 i t0 t1 samples
  for i in 1 2 3; do "$wine_run" "$exe" >/dev/null 2>&1; done
  samples=$(for ((i = 0; i < runs; i++)); do
    t0=$(date +%s%N)
    "$wine_run" "$exe" >/dev/null 2>&1
    t1=$(date +%s%N)
    echo $(( (t1 - t0) / 1000 ))
  done)
  echo "$(median <<<"$samples" | awk '{printf "%.1f", $1 / 1000}')" \
       "$(sort -n <<<"$samples" | head -n 1 | awk '{printf "%.1f", $1 / 1000}')"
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
if [ -z "${CAPSUM_BENCH_LOOP:-}" ] && command -v hyperfine >/dev/null 2>&1; then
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
  read -r t_min lo_min < <(time_ms "$minimal")
  read -r t_cap lo_cap < <(time_ms "$capsum_fp")
  timer="date +%s%N loop, median of $runs runs after 3 warm-up runs"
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
