#!/usr/bin/env bash
# Builds the release archive for Windows users:
#
#   scripts/package.sh OUTDIR [BUILD_DIR]
#
# writes OUTDIR/capsum-VERSION-win64.zip: capsum.exe, capsum-cli.exe,
# README.txt (docs/release/README.txt, the guide in Chinese and English) and
# SHA256SUMS; beside it OUTDIR/capsum-VERSION.oxt, the LibreOffice Calc
# extension with the C library for Windows (capsum.dll, from the same
# MinGW-w64 build) and for Linux (libcapsum.so.1, built natively in
# BUILD_DIR-linux); and the Python package's sdist and Linux wheel
# (OUTDIR/capsum-VERSION.tar.gz, OUTDIR/capsum-VERSION-cp38-abi3-manylinux_2_17_x86_64.manylinux2014_x86_64.whl,
# by hosts/python/make-dist.sh); and the JVM jars (capsum-VERSION.jar,
# capsum-engines-VERSION.jar, their -sources and -javadoc jars and poms, by
# hosts/jvm/package.sh). VERSION is the project's
# (project(capsum VERSION ...) in CMakeLists.txt). The executables are built
# with MinGW-w64 in BUILD_DIR (default build/package), without symbol tables.
#
# The same commit gives the same archive, byte for byte, wherever it is built:
# the executables carry no link time and no folder names (CMakeLists.txt), and
# every entry of the archive carries the commit's time, SOURCE_DATE_EPOCH if
# that is set (seconds since 1970), else `git log -1 --format=%ct`.
# CAPSUM_JOBS sets the build's parallel jobs (default: the number of CPUs).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if [ $# -lt 1 ] || [ $# -gt 2 ]; then
  echo "usage: $0 OUTDIR [BUILD_DIR]" >&2
  exit 2
fi
mkdir -p "$1"
out=$(cd "$1" && pwd)
build=${2:-$root/build/package}
"$root/scripts/install-deps.sh" package

if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  if ! SOURCE_DATE_EPOCH=$(git -C "$root" log -1 --format=%ct 2>/dev/null) || [ -z "$SOURCE_DATE_EPOCH" ]; then
    echo "package: $root is not a git checkout; set SOURCE_DATE_EPOCH to the release's time" >&2
    exit 1
  fi
  if [ -n "$(git -C "$root" status --porcelain --untracked-files=no 2>/dev/null)" ]; then
    echo "package: warning: the sources differ from the commit whose time the archive carries" >&2
  fi
fi
export SOURCE_DATE_EPOCH

cmake -S "$root" -B "$build" -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=Release -DCAPSUM_TESTS=OFF \
  -DCMAKE_EXE_LINKER_FLAGS=-s -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" >/dev/null
cmake --build "$build" --target capsum capsum-cli -j "${CAPSUM_JOBS:-$(nproc)}"

version=$(sed -n 's/^#define CAPSUM_VERSION "\(.*\)"$/\1/p' "$build/generated/capsum/Version.h")
zip="$out/capsum-$version-win64.zip"
python3 "$root/tools/make_release_zip.py" "$zip" "$SOURCE_DATE_EPOCH" "$version" \
  "$root/docs/release/README.txt" \
  "capsum.exe=$build/programs/windows/app/capsum.exe" "capsum-cli.exe=$build/programs/cli/capsum-cli.exe"
echo "wrote $zip"
echo "sha256 $(sha256sum <"$zip" | cut -d' ' -f1)"

# The Calc extension: one .oxt for both systems (hosts/calc/make_oxt.py).
cmake --build "$build" --target capsum_capi -j "${CAPSUM_JOBS:-$(nproc)}"
cmake -S "$root" -B "$build-linux" -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=Release -DCAPSUM_TESTS=OFF \
  "-DCMAKE_CXX_FLAGS=-ffile-prefix-map=$root/= -ffile-prefix-map=$build-linux/=" >/dev/null
cmake --build "$build-linux" --target capsum_capi -j "${CAPSUM_JOBS:-$(nproc)}"
oxt="$out/capsum-$version.oxt"
python3 "$root/hosts/calc/make_oxt.py" "$oxt" "$version" "$root/hosts/calc/extension/capsum.rdb" \
  "linux_x86_64=$build-linux/capi/libcapsum.so.1" "windows_x86_64=$build/capi/capsum.dll"
echo "wrote $oxt"
echo "sha256 $(sha256sum <"$oxt" | cut -d' ' -f1)"

# The JVM library and the engines' functions, with their sources, javadoc and
# poms (hosts/jvm/package.sh; Maven fetches its plugins from Maven Central).
"$root/hosts/jvm/package.sh" "$out" "$version" "$build-linux/generated"
for f in "$out/capsum-$version.jar" "$out/capsum-engines-$version.jar"; do
  echo "wrote $f"
  echo "sha256 $(sha256sum <"$f" | cut -d' ' -f1)"
done

# The Python package: its sdist and the Linux wheel (one abi3 wheel for
# CPython 3.8 and later). Windows wheels cannot be built here.
"$root/hosts/python/make-dist.sh" "$out"
for f in "$out/capsum-$version.tar.gz" "$out"/capsum-"$version"-cp38-abi3-*linux*.whl; do
  echo "wrote $f"
done
