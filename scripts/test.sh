#!/usr/bin/env bash
# Builds capsum five ways and runs every test in one ctest run:
#   build/linux     native (g++), tests, benchmarks built but not run
#   build/sanitize  native with AddressSanitizer + UndefinedBehaviorSanitizer and
#                   the portable 64x64-bit multiply (the other builds use __int128)
#   build/windows   MinGW-w64: the conversion, console and window tests under Wine
#   build/fuzz      clang + libFuzzer: a short fuzz run over text -> capitals
#   build/web       emscripten: the JavaScript module and the page (hosts/web/), tested
#                   under Node and in headless Chromium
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
  -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64.cmake" -DCAPSUM_NATIVE_BUILD_DIR="$PWD/build/linux"
configure fuzz -DCAPSUM_TEST_PREFIX=fuzz. -DCAPSUM_FUZZ=ON -DCAPSUM_TESTS=OFF \
  -DCMAKE_CXX_COMPILER=clang++
# The web tests' drivers from npm (chrome-remote-interface: it drives Debian's
# chromium and downloads no browser), at the versions the lock file pins.
npm_dir=build/web/npm
if [ ! -d "$npm_dir/node_modules" ] || ! cmp -s hosts/web/tests/package-lock.json "$npm_dir/package-lock.json"; then
  mkdir -p "$npm_dir"
  cp hosts/web/tests/package.json hosts/web/tests/package-lock.json "$npm_dir/"
  (cd "$npm_dir" && npm ci --ignore-scripts --no-audit --no-fund --loglevel=error)
fi
# The JVM build's plugins and dependencies from Maven Central (Spark, Flink,
# JUnit, ...), so that its ctest entries run Maven offline.
echo "== fetching the JVM build's Maven dependencies"
hosts/jvm/fetch-deps.sh
cmake -S hosts/web -B build/web -G "Unix Makefiles" -DCAPSUM_CLI="$PWD/build/linux/programs/cli/capsum-cli" \
  -DCAPSUM_TEST_NODE_MODULES="$PWD/$npm_dir/node_modules" >/dev/null

for dir in linux sanitize windows fuzz web; do
  echo "== building build/$dir"
  cmake --build "build/$dir" -j "$jobs"
done

# One ctest over all five builds, so the run ends with one summary.
printf 'subdirs("linux" "sanitize" "windows" "fuzz" "web")\n' > build/CTestTestfile.cmake
ctest --test-dir build --output-on-failure -j "$jobs" "$@"
