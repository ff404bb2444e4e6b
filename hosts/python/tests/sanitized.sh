#!/usr/bin/env bash
# The Python package's tests with the extension, the C face and the core
# built under AddressSanitizer and UndefinedBehaviorSanitizer (asan.python):
#
#   hosts/python/tests/sanitized.sh WORK_DIR CAPSUM_CLI
#
# Builds the extension in place in a staged copy (setuptools' build_clib and
# build_ext with the sanitizers' flags), loads the sanitizers' runtimes into
# Debian's python3 and runs the tests, but the million-call memory ones
# (the sanitizer holds freed memory back on purpose).
set -euo pipefail
if [ $# -ne 2 ]; then
  echo "usage: $0 WORK_DIR CAPSUM_CLI" >&2
  exit 2
fi
here=$(cd "$(dirname "$0")" && pwd)
package=$(dirname "$here")
work=$1
cli=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
rm -rf "$work"
mkdir -p "$work/python"
work=$(cd "$work" && pwd)
cp -R "$package/pyproject.toml" "$package/setup.py" "$package/MANIFEST.in" "$package/README.md" "$package/src" \
  "$work/python/"
flags="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
(cd "$work/python" && CAPSUM_SOURCE_ROOT=$(cd "$package/../.." && pwd) CFLAGS="$flags" LDFLAGS="$flags" \
  /usr/bin/python3 setup.py -q build_clib build_ext --inplace >"$work/build.log" 2>&1) ||
  { cat "$work/build.log"; exit 1; }
cd "$work"
LD_PRELOAD="$(gcc -print-file-name=libasan.so):$(gcc -print-file-name=libubsan.so)" \
  ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 PYTHONDONTWRITEBYTECODE=1 \
  PYTHONPATH="$work/python/src" CAPSUM_CLI="$cli" CAPSUM_SOURCE_TREE="$package" \
  /usr/bin/python3 -m pytest -q -p no:cacheprovider --rootdir "$work" "$here" -k "not million and not installed"
