#!/usr/bin/env bash
# Builds the Python package's wheel (hosts/python/make-dist.sh), installs it into a
# fresh venv beside Debian's NumPy and runs bench.py there: prints the ratios.
#   bench/python/run.sh [WORK_DIR]   (default build/bench-python)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
work=${1:-$root/build/bench-python}
rm -rf "$work"
mkdir -p "$work"
"$root/hosts/python/make-dist.sh" "$work/dist"
/usr/bin/python3 -m venv --system-site-packages "$work/venv"
PIP_FIND_LINKS= "$work/venv/bin/pip" install -q --no-index "$work"/dist/capsum-*-cp38-abi3-*linux*.whl
cd "$work" && "$work/venv/bin/python" "$root/bench/python/bench.py"
