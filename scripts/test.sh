#!/usr/bin/env bash
# Builds capsum four ways and runs every test in one ctest run:
#   build/linux     native (g++), tests, benchmarks built but not run
#   build/sanitize  native with AddressSanitizer + UndefinedBehaviorSanitizer and
#                   the portable 64x64-bit multiply (the other builds use __int128)
#   build/windows   MinGW-w64: the conversion, console and window tests under Wine
#   build/fuzz      clang + libFuzzer: a short fuzz run over text -> capitals
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh test

jobs="$(nproc)"
configure() {  # dir, then cmake options
  local dir="$1"; shift
  cmake -S . -B "build/$dir" -G "Unix Makefiles" "$@" >/dev/null
}
configure linux -DCAPSUM_TEST_PREFIX=linux. -DCAPSUM_BENCHMARKS=ON
configure sanitize -DCAPSUM_TEST_PREFIX=asan. -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCAPSUM_SANITIZE=ON -DCAPSUM_PORTABLE_MUL=ON
configure windows -DCAPSUM_TEST_PREFIX=windows. -DCAPSUM_BENCHMARKS=ON \
  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DCAPSUM_NATIVE_BUILD_DIR="$PWD/build/linux"
configure fuzz -DCAPSUM_TEST_PREFIX=fuzz. -DCAPSUM_FUZZ=ON -DCAPSUM_TESTS=OFF \
  -DCMAKE_CXX_COMPILER=clang++
for dir in linux sanitize windows fuzz; do
  echo "== building build/$dir"
  cmake --build "build/$dir" -j "$jobs"
done

# One ctest over all four builds, so the run ends with one summary.
printf 'subdirs("linux" "sanitize" "windows" "fuzz")\n' > build/CTestTestfile.cmake
ctest --test-dir build --output-on-failure -j "$jobs" "$@"
