#!/usr/bin/env bash
# Runs bench.mjs: builds the module into a temporary folder with hosts/web/build.sh
# and installs the two peer libraries there from npm (not a dependency of
# anything in this repository), then prints the figures.
#   bench/web/run.sh            (needs emscripten, node and npm: install-deps.sh test)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$here/../../hosts/web/build.sh" "$work/dist" >/dev/null
mkdir "$work/peers"
(cd "$work/peers" && printf '{ "private": true }\n' > package.json &&
  npm install --silent --no-audit --no-fund --ignore-scripts nzh@1.0.14 @pureadmin/utils@2.6.4)
node "$here/bench.mjs" "$work/dist/capsum.mjs" "$work/peers"
