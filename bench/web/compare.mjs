// Two builds of capsum.mjs side by side in one process, for a change to the
// module: the capsum rows of bench.mjs (toCapitals, convertMany), their
// rounds interleaved and alternated (A B, B A, ...), so that a busy machine
// slows both alike; the median and the least of each, and the ratio of the
// medians. Figures, not a test.
//   node bench/web/compare.mjs BEFORE/capsum.mjs AFTER/capsum.mjs [ROUNDS]
// (each built by hosts/web/build.sh, e.g. the one from a `git archive` of the
// commit before).
import path from "node:path";
import { pathToFileURL } from "node:url";

const [beforePath, afterPath, roundsText = "15"] = process.argv.slice(2);
const [before, after] = await Promise.all([beforePath, afterPath].map((p) => import(pathToFileURL(path.resolve(p)).href)));
const rounds = Number(roundsText);

// bench.mjs's ledger mix, from the same seed (xoshiro128**).
function ledgerMix(count) {
  let a = 20261217, b = 0x9e3779b9, c = 0x243f6a88, d = 0xb7e15162;
  const rotate = (x, k) => (x << k) | (x >>> (32 - k));
  const next = () => {
    const result = Math.imul(rotate(Math.imul(b, 5), 7), 9) >>> 0;
    const t = b << 9;
    c ^= a; d ^= b; b ^= c; a ^= d; c ^= t; d = rotate(d, 11);
    return result;
  };
  const below = (n) => (n <= 2 ** 32 ? next() % n : (next() * 2 ** 21 + (next() >>> 11)) % n);
  const texts = [];
  for (let i = 0; i < count; i++) {
    const kind = below(100);
    let cents;
    if (kind < 40) cents = 1 + below(99_999);
    else if (kind < 70) cents = 100_000 + below(99_900_000);
    else if (kind < 85) cents = (1 + below(99)) * 10 ** (2 + below(8)) * 100;
    else cents = Math.floor(10 ** (3 + (below(1_000_000) / 1_000_000) * 12)) % 999_999_999_999_999 + 1;
    const negative = below(100) < 5;
    texts.push(`${negative ? "-" : ""}${Math.floor(cents / 100)}.${String(cents % 100).padStart(2, "0")}`);
  }
  return texts;
}

const mix = ledgerMix(4096);
const batch = (length) => Array.from({ length }, (_, i) => mix[i & 4095]);
const batch10k = batch(10_000), batch1m = batch(1_000_000);
const text1m = batch1m.join("\n") + "\n";
const style = { unit: "圆", closing: "rules", opening: "人民币" };
let sink = 0;

// Nanoseconds per amount of one round.
function timed(amounts, work) {
  const start = process.hrtime.bigint();
  work();
  return Number(process.hrtime.bigint() - start) / amounts;
}
const rows = [
  ["toCapitals, per call", (m) => timed(400_000, () => { for (let i = 0; i < 400_000; i++) sink += m.toCapitals(mix[i & 4095]).length; })],
  ["toCapitals in a style (圆, rules, 人民币)", (m) => timed(400_000, () => {
    for (let i = 0; i < 400_000; i++) sink += m.toCapitals(mix[i & 4095], style).length;
  })],
  ["convertMany, 10,000 amounts a call", (m) => timed(400_000, () => { for (let r = 0; r < 40; r++) sink += m.convertMany(batch10k).texts.length; })],
  ["convertMany, 1,000,000 amounts in one call", (m) => timed(1_000_000, () => { sink += m.convertMany(batch1m).texts.length; })],
  ["convertMany, a text of 1,000,000 lines", (m) => timed(1_000_000, () => { sink += m.convertMany(text1m).texts.length; })],
];

const median = (values) => values.slice().sort((x, y) => x - y)[values.length >> 1];
console.log(`node ${process.version}; ${rounds} rounds each, interleaved; ns per amount: median (least)`);
for (const [name, run] of rows) {
  run(before);
  run(after);  // warm-up: both optimized
  const a = [], b = [];
  for (let r = 0; r < rounds; r++) {
    if (r % 2 === 0) { a.push(run(before)); b.push(run(after)); } else { b.push(run(after)); a.push(run(before)); }
  }
  const cell = (values) => `${median(values).toFixed(0).padStart(5)} (${Math.min(...values).toFixed(0).padStart(4)})`;
  console.log(`${name.padEnd(42)} before ${cell(a)}  after ${cell(b)}  after/before ${(median(b) / median(a)).toFixed(3)}`);
}
if (sink === 0) console.log("");  // keeps the results alive
