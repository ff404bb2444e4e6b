#!/usr/bin/env bash
# The Python package's test, as ctest runs it (linux.python):
#
#   hosts/python/tests/run.sh WORK_DIR CAPSUM_CLI
#
# builds the sdist and, from it, the wheel with Debian's python3 (offline,
# no build isolation), installs the wheel into fresh venvs with pip
# --no-index, builds the sdist into a wheel once more on its own in a folder
# outside the repository, and runs the tests with pytest from outside the
# source tree against the installed package, checking capsum against the
# capsum-cli given.
set -euo pipefail
if [ $# -ne 2 ]; then
  echo "usage: $0 WORK_DIR CAPSUM_CLI" >&2
  exit 2
fi
here=$(cd "$(dirname "$0")" && pwd)
package=$(dirname "$here")
work=$1
cli=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
python=/usr/bin/python3   # Debian's own, whatever else is on PATH

rm -rf "$work"
mkdir -p "$work"
work=$(cd "$work" && pwd)
# Offline: pip sees the wheels built here and nothing else.
unset PIP_FIND_LINKS PIP_INDEX_URL PIP_EXTRA_INDEX_URL
export PIP_NO_INDEX=1 PIP_DISABLE_PIP_VERSION_CHECK=1 PYTHONDONTWRITEBYTECODE=1

echo "== sdist, and the wheel built from it"
"$package/make-dist.sh" "$work/dist"
sdist=$(ls "$work"/dist/capsum-*.tar.gz)
wheel=$(ls "$work"/dist/capsum-*-cp38-abi3-*linux*.whl)
echo "$sdist"
echo "$wheel"

echo "== the wheel's manylinux tag is the one auditwheel finds, and its extension's symbols agree"
# auditwheel (from PyPI, in a venv of its own: scripts/install-deps.sh test).
"$python" "$here/../../../tests/glibc/glibc_needs.py" --wheel "$wheel" \
  --auditwheel "${CAPSUM_AUDITWHEEL:-/opt/capsum-test/auditwheel/bin/auditwheel}"

echo "== the sdist alone, unpacked away from the repository, into a wheel"
mkdir -p "$work/alone"
tar -xzf "$sdist" -C "$work/alone"
(cd "$work/alone" && "$python" -m pip wheel --no-index --no-build-isolation --no-deps \
  -w "$work/alone/wheel" "$work/alone/$(basename "$sdist" .tar.gz)" >"$work/alone.log" 2>&1) ||
  { cat "$work/alone.log"; exit 1; }
# Built by pip from the sdist alone, the wheel claims no manylinux tag.
alone_wheel=$(ls "$work"/alone/wheel/capsum-*-cp38-abi3-linux_*.whl)

echo "== a bare venv (no NumPy, nothing else): both wheels install and work"
"$python" -m venv "$work/bare"
for w in "$wheel" "$alone_wheel"; do
  "$work/bare/bin/pip" install -q --no-index --force-reinstall "$w"
  (cd "$work" && "$work/bare/bin/python" - <<'PY'
import importlib.util, capsum
assert importlib.util.find_spec("numpy") is None, "the bare venv has NumPy"
assert "/bare/" in capsum.__file__, capsum.__file__
assert capsum.to_capitals("1001.05") == "壹仟零壹元零伍分"
assert capsum.to_capitals("1001.05", style="window") == "壹仟零壹元零伍分整"
assert capsum.to_capitals_many([1001.05, "abc"], errors="coerce") == ["壹仟零壹元零伍分", None]
print("bare venv:", capsum.__file__, capsum.__version__)
PY
  )
done

echo "== the tests, against the wheel in a venv that sees Debian's pytest, NumPy and pandas"
"$python" -m venv --system-site-packages "$work/venv"
"$work/venv/bin/pip" install -q --no-index "$wheel"
cd "$work"
# The tests start from no locale of their own (English messages, in capsum
# and in capsum-cli alike); test_lang.py sets one where it means to.
unset LC_ALL LC_MESSAGES LANG
CAPSUM_CLI="$cli" CAPSUM_SOURCE_TREE="$package" "$work/venv/bin/python" -m pytest -q -p no:cacheprovider \
  --rootdir "$work" "$here"
