#!/usr/bin/env bash
# The npm package: `npm pack` of the built module, installed offline (an
# empty npm cache, no registry) into a fresh project, where Node imports it by
# name and a bundler-free page in Chromium imports it from node_modules; and
# the module's size, WebAssembly included, under 100 KB.
# CAPSUM_DIST names the folder hosts/web/build.sh built.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
dist="${CAPSUM_DIST:?CAPSUM_DIST must name the folder hosts/web/build.sh built}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

size=$(wc -c < "$dist/capsum.mjs")
echo "capsum.mjs: $size bytes"
if [ "$size" -ge 100000 ]; then
  echo "FAIL: capsum.mjs is $size bytes, not under 100 KB" >&2
  exit 1
fi

export npm_config_cache="$work/npm-cache" npm_config_audit=false npm_config_fund=false npm_config_update_notifier=false
tarball="$(cd "$dist" && npm pack --silent --pack-destination "$work")"
echo "packed: $tarball ($(wc -c < "$work/$tarball") bytes): $(tar -tzf "$work/$tarball" | sort | tr '\n' ' ')"
# The package carries its README and the project's licence, as they are.
for file in README.md LICENSE; do
  tar -xzOf "$work/$tarball" "package/$file" > "$work/packed-$file" 2>/dev/null || { echo "FAIL: no $file in the package" >&2; exit 1; }
done
cmp -s "$work/packed-README.md" "$here/../README.md" || { echo "FAIL: the package's README.md is not hosts/web/README.md" >&2; exit 1; }
cmp -s "$work/packed-LICENSE" "$here/../../../LICENSE" || { echo "FAIL: the package's LICENSE is not the project's" >&2; exit 1; }

mkdir "$work/project"
cd "$work/project"
printf '{ "name": "fresh-project", "private": true, "type": "module" }\n' > package.json
npm install --offline --no-save --silent "$work/$tarball"
test -f node_modules/capsum/capsum.d.ts
# The package says the project's one version and its licence.
version="$(sed -n 's/^project(capsum VERSION \([0-9.]*\).*/\1/p' "$here/../../../CMakeLists.txt")"
node -e '
  const p = JSON.parse(require("fs").readFileSync("node_modules/capsum/package.json", "utf8"));
  if (p.version !== process.argv[1]) { console.error(`FAIL: the package says ${p.version}, the project is ${process.argv[1]}`); process.exit(1); }
  if (p.license !== "MIT") { console.error(`FAIL: the package names the licence ${p.license}`); process.exit(1); }
' "$version"

cat > check.mjs <<'JS'
import assert from "node:assert/strict";
import { toCapitals, convertMany, readCapitals, checkPair, CapsumError } from "capsum";
assert.equal(toCapitals("1001.05"), "壹仟零壹元零伍分");
assert.equal(toCapitals("1001.05", { style: "window" }), "壹仟零壹元零伍分整");
assert.throws(() => toCapitals("1,5"), CapsumError);
assert.deepEqual(convertMany("1\nx\n").errors, [null, "convert"]);
assert.equal(readCapitals("壹仟零壹元零伍分").cents, 100105n);
assert.equal(checkPair("1", "壹元整").verdict, "ok");
assert.equal(toCapitals("1001.05", { unit: "圆", closing: "rules", opening: "人民币" }), "人民币壹仟零壹圆零伍分");
assert.throws(() => toCapitals("1", { unit: "园" }), { name: "RangeError", message: "unit must be 元 or 圆, not '园'." });
assert.equal(toCapitals("107000.53", { zero: "write" }), "壹拾万零柒仟元零伍角叁分");
console.log("node: import { toCapitals } from \"capsum\": " + toCapitals("-100010000"));
JS
node check.mjs

# The declarations, as TypeScript sees them through the package's exports:
# right uses compile, wrong ones must not.
cat > check.ts <<'TS'
import { toCapitals, convertMany, readCapitals, checkPair, checkMany, CapsumError, type ErrorKind, type Verdict,
  type Options } from "capsum";
const capitals: string = toCapitals("1001.05", { separator: "." });
const many = convertMany(["1", "x"]);
const kinds: (ErrorKind | null)[] = many.errors;
const texts: string[] = many.texts;
const cents: bigint = readCapitals(capitals).cents;
const verdict: Verdict = checkPair("1", "壹元整").verdict;
const style: Options = { unit: "圆", closing: "rules", opening: "人民币", rounding: "digits", zero: "write" };
const rows: (Verdict | null)[] = checkMany("1\t壹圆\n", style).map((row) => row.verdict);
// @ts-expect-error the unit is 元 or 圆
toCapitals("1", { unit: "园" });
// @ts-expect-error the zero is "omit" or "write"
toCapitals("1", { zero: "yes" });
// @ts-expect-error the closing is "program" or "rules"
convertMany(["1"], { closing: "accounting" });
const chinese: string = toCapitals("1", { lang: "zh", unit: "圆" }) + readCapitals("壹元整", { lang: "zh" }).figure;
// @ts-expect-error messages are in "en" or "zh"
toCapitals("1", { lang: "fr" });
// @ts-expect-error readCapitals takes only the language
readCapitals("壹元整", { unit: "圆" });
try {
  toCapitals("x");
} catch (error) {
  if (error instanceof CapsumError) console.log(error.kind, error.message, error.position);
}
// @ts-expect-error an amount is a string
toCapitals(1001.05);
// @ts-expect-error the separator is a string
toCapitals("1", { separator: 44 });
// @ts-expect-error cents are a bigint
const wrong: number = readCapitals("壹元整").cents;
console.log(kinds, texts, cents, verdict, wrong, rows, chinese);
TS
tsc --noEmit --strict --target es2022 --module nodenext --moduleResolution nodenext check.ts
echo "typescript: capsum.d.ts checks right and wrong uses"

# A page with no bundler: the module straight from node_modules. Files may
# import files only when Chromium is told to allow it.
cat > page.html <<'HTML'
<!doctype html><meta charset="utf-8"><title>loading</title>
<script type="module">
import { toCapitals } from "./node_modules/capsum/capsum.mjs";
document.title = toCapitals("1001.05");
</script>
HTML
profile="$work/chromium-profile"
dom="$(timeout 120 chromium --headless=new --no-sandbox --disable-gpu --no-first-run --user-data-dir="$profile" \
  --allow-file-access-from-files --virtual-time-budget=10000 --dump-dom "file://$work/project/page.html" 2>/dev/null)"
if ! grep -q '<title>壹仟零壹元零伍分</title>' <<<"$dom"; then
  echo "FAIL: the page did not import the module from node_modules:" >&2
  echo "$dom" >&2
  exit 1
fi
echo "browser: import from ./node_modules/capsum/capsum.mjs: 壹仟零壹元零伍分"
