// The module against the Linux capsum-cli: 200,000 seeded inputs, the very
// mix of amounts, long digit runs, exponents, doubles and broken text that
// the Windows build is held to, plus characters outside ASCII, must give
// byte for byte the same capitals and the same error messages, through
// toCapitals and through convertMany. A second, smaller run does the same
// with ',' as the separator. CAPSUM_DIST names the module's folder,
// CAPSUM_CLI the capsum-cli.

import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import path from "node:path";
import { test } from "node:test";
import { pathToFileURL } from "node:url";

const dist = process.env.CAPSUM_DIST;
const cli = process.env.CAPSUM_CLI;
assert.ok(dist && cli, "CAPSUM_DIST and CAPSUM_CLI must name the module's folder and capsum-cli");
const { toCapitals, convertMany } = await import(pathToFileURL(path.join(dist, "capsum.mjs")).href);

// xoshiro128**: a small seeded generator, the same sequence on every run.
function generator(seed) {
  let a = seed >>> 0, b = 0x9e3779b9, c = 0x243f6a88, d = 0xb7e15162;
  const next = () => {
    const result = Math.imul(rotate(Math.imul(b, 5), 7), 9) >>> 0;
    const t = b << 9;
    c ^= a; d ^= b; b ^= c; a ^= d; c ^= t; d = rotate(d, 11);
    return result;
  };
  const rotate = (x, k) => (x << k) | (x >>> (32 - k));
  for (let i = 0; i < 16; i++) next();
  const below = (n) => (n <= 2 ** 32 ? next() % n : (next() * 2 ** 21 + (next() >>> 11)) % n);
  return { next, below };
}

function inputs(count, seed, separator) {
  const { next, below } = generator(seed);
  const digits = (n) => Array.from({ length: n }, () => String(below(10))).join("");
  const pieces = ["1", "0", separator, "-", "+", "e", " ", ",", ".", "9", "5", "E", "\t", "壹", "元", "😀", "１", "a", "\u0000", "\r", "'"];
  const texts = [];
  for (let i = 0; i < count; i++) {
    let text;
    switch (below(7)) {
      case 0: {  // cents, the everyday amount, up to beyond a cheque's places
        const cents = below(1e15);
        text = `${Math.floor(cents / 100)}${separator}${String(cents % 100).padStart(2, "0")}`;
        break;
      }
      case 1:  // three or more decimals: the two-stage rounding decides
        text = `${below(1e11)}${separator}${below(1e6)}5`;
        break;
      case 2: {  // long digit runs, past the nineteen exact digits
        text = digits(1 + below(40));
        if (below(2)) {
          const at = below(text.length + 1);
          text = text.slice(0, at) + separator + text.slice(at);
        }
        break;
      }
      case 3:  // exponents, up to the limits of both ranges
        text = `${below(1000)}${separator}${below(1000)}${below(2) ? "e" : "E"}${below(2) ? "-" : ""}${below(5000)}`;
        break;
      case 4: {  // any finite double's seventeen-digit form
        const bits = new DataView(new ArrayBuffer(8));
        bits.setUint32(0, next() & 0x7fffffff);
        bits.setUint32(4, next());
        const value = bits.getFloat64(0);
        text = (Number.isFinite(value) ? value : 1).toPrecision(17).replace(".", separator);
        break;
      }
      case 5: {  // blanks around, a plus sign, leading zeros
        text = `${" ".repeat(below(3))}${below(2) ? "+" : ""}${"0".repeat(below(4))}${below(1e9)}${separator}${digits(below(4))}${" ".repeat(below(3))}`;
        break;
      }
      default: {  // text that must fail, mixed with text that must not
        const length = 1 + below(8);
        text = "";
        for (let k = 0; k < length; k++) text += pieces[below(pieces.length)];
        break;
      }
    }
    if (below(4) === 0) text = "-" + text;
    // A line cannot hold a line break, and capsum-cli takes a CR at its end
    // for part of a Windows line end.
    if (text.endsWith("\r")) text += "5";
    texts.push(text);
  }
  return texts;
}

// capsum-cli's results for the lines: [stdout line, stderr message] each.
function cliResults(lines, separator) {
  const run = spawnSync(cli, ["--separator", separator], {
    input: Buffer.from(lines.join("\n") + "\n", "utf8"),
    maxBuffer: 1 << 30,
  });
  assert.ok(run.status === 0 || run.status === 1, `capsum-cli exit status ${run.status}: ${run.stderr}`);
  const out = splitLines(run.stdout);
  assert.equal(out.length, lines.length, "capsum-cli writes one line per line read");
  const messages = new Map();
  const head = /^capsum-cli: line (\d+): /;
  for (const line of splitLines(run.stderr)) {
    const match = head.exec(line.toString("latin1"));
    assert.ok(match, `capsum-cli's error line: ${line}`);
    messages.set(Number(match[1]) - 1, line.subarray(match[0].length));
  }
  return out.map((text, i) => [text, messages.get(i)]);
}

function splitLines(bytes) {
  const lines = [];
  let start = 0;
  for (let end = bytes.indexOf(10); end >= 0; end = bytes.indexOf(10, start)) {
    lines.push(bytes.subarray(start, end));
    start = end + 1;
  }
  assert.equal(start, bytes.length, "the output ends with a whole line");
  return lines;
}

function compare(t, count, seed, separator) {
  const lines = inputs(count, seed, separator);
  const expected = cliResults(lines, separator);
  const options = { separator };
  const many = convertMany(lines, options);
  let converted = 0;
  for (let i = 0; i < lines.length; i++) {
    const [out, message] = expected[i];
    let single, failed;
    try {
      single = toCapitals(lines[i], options);
      failed = false;
    } catch (error) {
      assert.equal(error.name, "CapsumError", JSON.stringify(lines[i]));
      single = error.message;
      failed = true;
    }
    const where = `input ${i + 1}: ${JSON.stringify(lines[i])}`;
    // A failed line leaves capsum-cli's row empty and its message on stderr.
    const want = failed ? message : out;
    assert.ok(want !== undefined, `${where}: capsum-cli reported no error`);
    if (failed) assert.equal(out.length, 0, `${where}: capsum-cli converted it: ${out}`);
    else assert.equal(message, undefined, `${where}: capsum-cli refused it: ${message}`);
    assert.ok(Buffer.from(single, "utf8").equals(want), `${where}: toCapitals gives ${single}, capsum-cli ${want}`);
    assert.ok(Buffer.from(many.texts[i], "utf8").equals(want), `${where}: convertMany gives ${many.texts[i]}, capsum-cli ${want}`);
    assert.equal(many.errors[i] !== null, failed, `${where}: convertMany and toCapitals disagree on failing`);
    if (!failed) converted++;
  }
  t.diagnostic(`identical: ${lines.length} inputs with '${separator}', ${converted} of them converted`);
}

test("200,000 seeded inputs: the module writes what capsum-cli writes", (t) => {
  compare(t, 200_000, 20261217, ".");
});

test("20,000 seeded inputs with ',' as the separator", (t) => {
  compare(t, 20_000, 8, ",");
});
