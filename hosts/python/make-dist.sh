#!/usr/bin/env bash
# Writes the Python package's sdist and its Linux wheel (abi3: CPython 3.8
# and later) into OUTDIR, with Debian's python3, offline:
#
#   hosts/python/make-dist.sh OUTDIR
#
# The package's files are staged in a folder of their own first, so that
# the build writes nothing into the sources (other builds may run from them
# at the same time); setup.py copies the core and the C face in from the
# repository.  `python3 -m build` makes the sdist, then the wheel from the
# unpacked sdist alone.
set -euo pipefail
if [ $# -ne 1 ]; then
  echo "usage: $0 OUTDIR" >&2
  exit 2
fi
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$1"
out=$(cd "$1" && pwd)
stage=$(mktemp -d "${TMPDIR:-/tmp}/capsum-python.XXXXXX")
trap 'rm -rf "$stage"' EXIT
mkdir -p "$stage/python"
cp -R "$here/pyproject.toml" "$here/setup.py" "$here/MANIFEST.in" "$here/README.md" "$here/src" "$here/tests" \
  "$stage/python/"
rm -rf "$stage/python/src/"*.egg-info
find "$stage/python" -name __pycache__ -prune -exec rm -rf {} +
# The wheel's platform tag: the manylinux one `auditwheel show` finds for
# the extension as setup.py links it (glibc 2.17 on; the Python test,
# hosts/python/tests/run.sh, fails if the two ever disagree); elsewhere the
# plain one.
platform=
if [ "$(uname -s)-$(uname -m)" = Linux-x86_64 ]; then
  platform=manylinux_2_17_x86_64.manylinux2014_x86_64
fi
CAPSUM_WHEEL_PLATFORM=$platform CAPSUM_SOURCE_ROOT=$(cd "$here/../.." && pwd) /usr/bin/python3 -m build --no-isolation --outdir "$out" "$stage/python" \
  >"$stage/build.log" 2>&1 || { cat "$stage/build.log" >&2; exit 1; }
