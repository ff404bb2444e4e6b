// Speed of the JavaScript module beside the two libraries that web and office
// systems use most for capitals: toCapitals per call, convertMany per amount,
// and nzh (cn.toMoney) and @pureadmin/utils (priceUppercase) per call, in one
// run, over the ledger mix of bench/ConversionBench.cpp (40 % small sums with
// cents, 30 % middling, 15 % round sums, 15 % up to the cheque's limit, 5 %
// negative). Figures, not a test: each is the median of several rounds, the
// rounds of all contenders interleaved so that a busy machine slows them alike.
//   node bench/web/bench.mjs CAPSUM_MJS PEERS_DIR   (run.sh sets both up)
import { createRequire } from "node:module";
import path from "node:path";
import { pathToFileURL } from "node:url";

const [modulePath, peersDir] = process.argv.slice(2);
const { toCapitals, convertMany } = await import(pathToFileURL(path.resolve(modulePath)).href);
const requirePeer = createRequire(path.join(path.resolve(peersDir), "package.json"));
const nzh = requirePeer("nzh");
const { priceUppercase } = requirePeer("@pureadmin/utils");

// The ledger mix, from a fixed seed (xoshiro128**).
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
let sink = 0;

// Nanoseconds per amount of one round of calls over the mix.
function perCall(convert, calls) {
  const start = process.hrtime.bigint();
  for (let i = 0; i < calls; i++) sink += convert(mix[i & 4095]).length;
  return Number(process.hrtime.bigint() - start) / calls;
}

function perAmountMany(batch, rounds) {
  const start = process.hrtime.bigint();
  for (let r = 0; r < rounds; r++) sink += convertMany(batch).texts.length;
  return Number(process.hrtime.bigint() - start) / (rounds * batch.length);
}

function perAmountText(text, lines) {
  const start = process.hrtime.bigint();
  sink += convertMany(text).texts.length;
  return Number(process.hrtime.bigint() - start) / lines;
}

const batch = (length) => Array.from({ length }, (_, i) => mix[i & 4095]);
const batch10k = batch(10_000), batch100k = batch(100_000), batch1m = batch(1_000_000);
// A column pasted or read from a file: one text of a million lines.
const text1m = batch1m.join("\n") + "\n";
const style = { unit: "圆", closing: "rules", opening: "人民币" };

// What the strings of such a call cost Node by themselves, without any
// conversion: the text split into its million lines, and a million capitals
// split from one text (each survives, as convertMany's results do, so the
// garbage collector copies each out of the young generation).
const capitals1m = convertMany(batch1m).texts.join("\n");
function stringsAlone() {
  const start = process.hrtime.bigint();
  const lines = text1m.split("\n");
  const texts = capitals1m.split("\n");
  sink += lines.length + texts.length;
  return Number(process.hrtime.bigint() - start) / 1_000_000;
}

const contenders = [
  ["capsum toCapitals, per call", () => perCall(toCapitals, 400_000)],
  ["capsum toCapitals in a style (圆, rules, 人民币), per call", () => perCall((x) => toCapitals(x, style), 400_000)],
  ["capsum convertMany, 10,000 amounts a call, per amount", () => perAmountMany(batch10k, 40)],
  ["capsum convertMany, 100,000 amounts a call, per amount", () => perAmountMany(batch100k, 4)],
  ["capsum convertMany, 1,000,000 amounts in one call, per amount", () => perAmountMany(batch1m, 1)],
  ["capsum convertMany, a text of 1,000,000 lines in one call, per amount", () => perAmountText(text1m, 1_000_000)],
  ["Node alone: the 2,000,000 strings of that call, split, per amount", () => stringsAlone()],
  ["nzh 1.0.14 cn.toMoney, per call", () => perCall((x) => nzh.cn.toMoney(x), 100_000)],
  ["@pureadmin/utils 2.6.4 priceUppercase, per call", () => perCall(priceUppercase, 400_000)],
];

for (const [, run] of contenders) run();  // warm-up: every function optimized
const rounds = 7;
const figures = contenders.map(() => []);
for (let r = 0; r < rounds; r++) contenders.forEach(([, run], i) => figures[i].push(run()));
const median = (values) => values.slice().sort((x, y) => x - y)[values.length >> 1];

console.log(`node ${process.version}; median of ${rounds} rounds; ns per amount, and amounts per second`);
for (const [i, [name]] of contenders.entries()) {
  const ns = median(figures[i]);
  console.log(`${name.padEnd(72)} ${ns.toFixed(0).padStart(6)} ns  ${(1e9 / ns / 1e6).toFixed(2).padStart(6)} M/s`);
}
if (sink === 0) console.log("");  // keeps the results alive
