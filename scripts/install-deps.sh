#!/usr/bin/env bash
# Installs from Debian's packages what capsum needs and this machine lacks.
#   install-deps.sh package  building the Windows program and its release archive
#   install-deps.sh run      the same, and running it under Wine
#   install-deps.sh test     everything the test command builds and runs
set -euo pipefail
what="${1:-test}"

package_packages=(
  cmake make python3 git
  g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 mingw-w64-x86-64-dev
  g++ python3-dev python3-build python3-setuptools python3-wheel  # the Python package's sdist and wheel; g++ also for the Linux library inside the Calc extension
)
run_packages=(
  "${package_packages[@]}" g++
  wine64 wine fonts-wine fonts-wqy-microhei x11-utils xvfb twm xdotool imagemagick locales
)
test_packages=(
  googletest libgtest-dev libbenchmark-dev
  clang libclang-rt-14-dev
  time hyperfine
  pkg-config
  emscripten chromium node-typescript
  # the database functions' hosts and headers (hosts/sql/)
  postgresql postgresql-server-dev-15 mariadb-server libmariadb-dev sqlite3 libsqlite3-dev
  python3-venv python3-pip python3-pytest python3-numpy python3-pandas  # the Python package's tests
  # the Calc extension's tests, in the real Calc (hosts/calc/); poppler-utils for its picture
  libreoffice-calc-nogui libreoffice-dev libreoffice-dev-common python3-uno poppler-utils
)
case "$what" in
  package) packages=("${package_packages[@]}") ;;
  run) packages=("${run_packages[@]}") ;;
  test)
    packages=("${run_packages[@]}" "${test_packages[@]}")
    # Node.js and npm for the web tests: Debian's, unless a node and an npm are
    # there already (one from elsewhere brings its own npm, which Debian's
    # package would conflict with).
    command -v node >/dev/null || packages+=(nodejs)
    command -v npm >/dev/null || packages+=(npm)
    ;;
  *) echo "usage: $0 [package|run|test]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  # Taken whole, then looked at: no pipe for grep -q to close early under pipefail.
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [ "$status" = "install ok installed" ] || missing+=("$p")
done

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi

if [ "${#missing[@]}" -gt 0 ]; then
  echo "Installing from Debian: ${missing[*]}"
  $sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

[ "$what" = package ] && exit 0

# The tests run the program under a Chinese locale (code page 936) and a German
# one (',' as the decimal separator); glibc must have both generated for Wine to see them.
need_locales=0
locales=$(locale -a 2>/dev/null || true)
for l in zh_CN.utf8 de_DE.utf8; do
  grep -qx "$l" <<<"$locales" || need_locales=1
done
if [ "$need_locales" = 1 ]; then
  for entry in "zh_CN.UTF-8 UTF-8" "de_DE.UTF-8 UTF-8"; do
    if grep -q "^# *$entry" /etc/locale.gen 2>/dev/null; then
      $sudo sed -i -E "s/^# *($entry)/\\1/" /etc/locale.gen
    elif ! grep -q "^$entry" /etc/locale.gen 2>/dev/null; then
      echo "$entry" | $sudo tee -a /etc/locale.gen >/dev/null
    fi
  done
  $sudo locale-gen >/dev/null
fi

# auditwheel, which says which manylinux tag the Python wheel's extension
# may carry (its test holds make-dist.sh's tag to it): from PyPI, as Debian
# has none, into a venv of its own, for the tests only.
auditwheel_venv=/opt/capsum-test/auditwheel
if [ "$what" = test ] && [ ! -x "$auditwheel_venv/bin/auditwheel" ]; then
  $sudo /usr/bin/python3 -m venv "$auditwheel_venv"
  $sudo "$auditwheel_venv/bin/pip" install -q --disable-pip-version-check "auditwheel==6.8.2"
fi
