// The module against the Linux capsum-cli: 200,000 seeded inputs, the very
// mix of amounts, long digit runs, exponents, doubles and broken text that
// the Windows build is held to, plus characters outside ASCII and lone
// surrogates (handed to capsum-cli as the module hands them to the core), must give
// byte for byte the same capitals and the same error messages, through
// toCapitals and through convertMany. A second, smaller run does the same
// with ',' as the separator; a third holds checkPair to capsum-cli --check
// and readCapitals to --read. CAPSUM_DIST names the module's folder,
// CAPSUM_CLI the capsum-cli.

import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import path from "node:path";
import { test } from "node:test";
import { pathToFileURL } from "node:url";

const dist = process.env.CAPSUM_DIST;
const cli = process.env.CAPSUM_CLI;
// capsum-cli follows the locale when --lang is not given: none here, so that
// it says the English words the module says by default.
for (const name of ["LC_ALL", "LC_MESSAGES", "LANG"]) delete process.env[name];
assert.ok(dist && cli, "CAPSUM_DIST and CAPSUM_CLI must name the module's folder and capsum-cli");
const { toCapitals, convertMany, readCapitals, checkPair } = await import(pathToFileURL(path.join(dist, "capsum.mjs")).href);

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
  const pieces = ["1", "0", separator, "-", "+", "e", " ", ",", ".", "9", "5", "E", "\t", "壹", "元", "😀", "１", "a", "\u0000", "\r", "'",
    "\ud800", "\udfff"];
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

// A text as bytes for capsum-cli, as the module hands texts to the core: UTF-8,
// a lone surrogate as its three bytes (which Buffer's "utf8" would make U+FFFD).
function bytesOf(text) {
  const bytes = [];
  for (const character of text) {
    const point = character.codePointAt(0);
    if (point < 0x80) bytes.push(point);
    else if (point < 0x800) bytes.push(0xc0 | (point >> 6), 0x80 | (point & 0x3f));
    else if (point < 0x10000) bytes.push(0xe0 | (point >> 12), 0x80 | ((point >> 6) & 0x3f), 0x80 | (point & 0x3f));
    else bytes.push(0xf0 | (point >> 18), 0x80 | ((point >> 12) & 0x3f), 0x80 | ((point >> 6) & 0x3f), 0x80 | (point & 0x3f));
  }
  return Buffer.from(bytes);
}

// capsum-cli's results for the lines: [stdout line, stderr message] each.
function cliResults(lines, separator, ...options) {
  const run = spawnSync(cli, ["--separator", separator, ...options], {
    input: bytesOf(lines.join("\n") + "\n"),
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
    // --check may report two faults of one line (figure and capitals): the first stands.
    if (!messages.has(Number(match[1]) - 1)) messages.set(Number(match[1]) - 1, asModule(withoutCell(line.subarray(match[0].length))));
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

// Capitals as they turn up beside figures: capsum's own, the variants people
// write, another amount's, damaged ones, and words thrown together.
function capitalsFor(figures, seed) {
  const { below } = generator(seed);
  const words = ["壹", "贰", "叁", "肆", "伍", "陆", "柒", "捌", "玖", "零", "拾", "佰", "仟", "万", "亿", "元", "角", "分",
    "整", "正", "圆", "负", "貳", "萬", "一", "两", " ", "x", "\t", "人民币", "：", "1"];
  const capitalsOf = (figure) => {
    try {
      return toCapitals(figure);
    } catch {
      return toCapitals(String(below(1e9) / 100));
    }
  };
  return figures.map((figure) => {
    const own = capitalsOf(figure);
    const at = below(own.length);
    switch (below(8)) {
      case 0: return own;
      case 1: return own.replace("元", "圆").replace(/整$/, below(2) ? "正" : "");
      case 2: return "人民币" + own;
      case 3: return capitalsOf(figures[below(figures.length)]);
      case 4: return own.slice(0, at) + own.slice(at + 1);
      case 5: return own.slice(0, at) + words[below(words.length)] + own.slice(at + 1);
      case 6: return Array.from({ length: 1 + below(10) }, () => words[below(words.length)]).join("");
      default: return "";
    }
  });
}

test("30,000 seeded pairs: checkPair gives capsum-cli --check's verdicts, readCapitals its --read", (t) => {
  // Figures without the tab that would end the figure's cell, or a CR that
  // would end the line.
  const figures = inputs(30_000, 1217, ".").map((figure) => figure.replace(/[\t\r]/g, " "));
  const capitals = capitalsFor(figures, 2026);
  const check = spawnSync(cli, ["--check"], {
    input: bytesOf(figures.map((figure, i) => `${figure}\t${capitals[i]}\n`).join("")),
    maxBuffer: 1 << 30,
  });
  const rows = check.stdout.toString("utf8").split("\n");
  assert.equal(rows.pop(), "");
  assert.equal(rows.length, figures.length);
  const counts = {};
  for (let i = 0; i < figures.length; i++) {
    const verdict = rows[i].split("\t")[2];
    assert.equal(checkPair(figures[i], capitals[i]).verdict, verdict, `pair ${i + 1}: ${JSON.stringify([figures[i], capitals[i]])}`);
    counts[verdict] = (counts[verdict] ?? 0) + 1;
  }
  t.diagnostic(`same verdicts: ${JSON.stringify(counts)}`);

  const texts = capitals.filter((text) => text !== "" && !text.endsWith("\r"));
  const expected = cliResults(texts, ".", "--read");
  for (let i = 0; i < texts.length; i++) {
    const [out, message] = expected[i];
    let got;
    try {
      got = readCapitals(texts[i]).figure;
      assert.equal(message, undefined, `${JSON.stringify(texts[i])}: capsum-cli refused it: ${message}`);
      assert.ok(Buffer.from(got, "utf8").equals(out), `${JSON.stringify(texts[i])}: readCapitals ${got}, capsum-cli ${out}`);
    } catch (error) {
      if (error.name !== "CapsumError") throw error;
      assert.ok(message !== undefined && out.length === 0, `${JSON.stringify(texts[i])}: capsum-cli read it: ${out}`);
      assert.ok(Buffer.from(error.message, "utf8").equals(message), `${JSON.stringify(texts[i])}: ${error.message} / ${message}`);
    }
  }
});

// ---- Writing styles -------------------------------------------------------------

// The style's choices, each under its module option and capsum-cli option.
const styleOptions = [
  ["unit", "--unit", ["元", "圆"]],
  ["closing", "--closing", ["program", "rules"]],
  ["opening", "--opening", ["none", "人民币"]],
  ["rounding", "--rounding", ["program", "digits"]],
  ["zero", "--zero", ["omit", "write"]],
  ["figures", "--figures", ["strict", "lenient"]],
];

// A random style: each option left out (the window's) or given either way.
function randomStyle(below) {
  const options = {};
  const args = [];
  for (const [name, flag, choices] of styleOptions) {
    const pick = below(3);
    if (pick === 2) continue;
    options[name] = choices[pick];
    args.push(pick === 0 ? `${flag}=${choices[0]}` : flag, ...(pick === 0 ? [] : [choices[1]]));
  }
  return { options, args };
}

// The check's first message of each line from capsum-cli's standard error.
// When both cells of a line fail, capsum-cli says which each message is
// about ("figure: ", "capitals: "); checkPair gives the figure's alone.
function withoutCell(message) {
  const text = message.toString("latin1");
  for (const cell of ["figure: ", "capitals: "]) if (text.startsWith(cell)) return message.subarray(cell.length);
  return message;
}

// A figure the lenient reading would take is told how to have it read as
// each face asks: capsum-cli's --lenient is the module's figures: "lenient"
// (the C face's figures=lenient).
function asModule(message) {
  return Buffer.from(message.toString("latin1").replaceAll(" --lenient", " figures=lenient"), "latin1");
}

function firstMessages(stderr) {
  const messages = new Map();
  const head = /^capsum-cli: line (\d+): /;
  for (const line of splitLines(stderr)) {
    const match = head.exec(line.toString("latin1"));
    assert.ok(match, `capsum-cli's error line: ${line}`);
    if (!messages.has(Number(match[1]) - 1)) messages.set(Number(match[1]) - 1, asModule(withoutCell(line.subarray(match[0].length))));
  }
  return messages;
}

test("seeded inputs in random writing styles: the module writes and judges what capsum-cli does with the same options", (t) => {
  const { below } = generator(20261218);
  const seen = [];
  for (let round = 0; round < 16; round++) {
    const { options: style, args } = randomStyle(below);
    const separator = below(4) === 0 ? "," : ".";
    const options = { separator, ...style };
    const lines = inputs(5000, 4000 + round, separator);
    const expected = cliResults(lines, separator, ...args);
    const many = convertMany(lines, options);
    // The same lines as a text, some ending in CR LF, as pasted.
    const text = lines.map((line) => line + (below(3) === 0 ? "\r\n" : "\n")).join("");
    const fromText = convertMany(text, options);
    assert.deepEqual(fromText.amounts, lines, "convertMany reads the text's lines back");
    for (let i = 0; i < lines.length; i++) {
      const [out, message] = expected[i];
      const where = `${JSON.stringify(args)} ${separator} input ${i + 1}: ${JSON.stringify(lines[i])}`;
      let single, failed;
      try {
        single = toCapitals(lines[i], options);
        failed = false;
      } catch (error) {
        assert.equal(error.name, "CapsumError", where);
        single = error.message;
        failed = true;
      }
      const want = failed ? message : out;
      assert.ok(want !== undefined, `${where}: capsum-cli reported no error`);
      assert.ok(Buffer.from(single, "utf8").equals(want), `${where}: toCapitals gives ${single}, capsum-cli ${want}`);
      assert.ok(Buffer.from(many.texts[i], "utf8").equals(want), `${where}: convertMany gives ${many.texts[i]}`);
      assert.ok(Buffer.from(fromText.texts[i], "utf8").equals(want), `${where}: convertMany of the text gives ${fromText.texts[i]}`);
      assert.equal(many.errors[i] !== null, failed, where);
      assert.equal(fromText.errors[i], many.errors[i], where);
    }

    // Pairs: the style's own text, the window's, and damaged or other ones.
    const figures = lines.slice(0, 2500).map((figure) => figure.replace(/[\t\r]/g, " "));
    const variants = capitalsFor(figures, 7000 + round);
    const capitals = figures.map((figure, i) => {
      switch (below(3)) {
        case 0: try { return toCapitals(figure, options); } catch { return variants[i]; }
        default: return variants[i];
      }
    });
    const check = spawnSync(cli, ["--check", "--separator", separator, ...args], {
      input: bytesOf(figures.map((figure, i) => `${figure}\t${capitals[i]}\n`).join("")),
      maxBuffer: 1 << 30,
    });
    const rows = check.stdout.toString("utf8").split("\n");
    assert.equal(rows.pop(), "");
    assert.equal(rows.length, figures.length);
    const messages = firstMessages(check.stderr);
    const counts = {};
    for (let i = 0; i < figures.length; i++) {
      const where = `${JSON.stringify(args)} pair ${i + 1}: ${JSON.stringify([figures[i], capitals[i]])}`;
      const verdict = rows[i].split("\t").at(-1);
      const result = checkPair(figures[i], capitals[i], options);
      assert.equal(result.verdict, verdict, where);
      // The error's message is capsum-cli's first for the line, byte for byte.
      if (verdict === "error") assert.ok(Buffer.from(result.message, "utf8").equals(messages.get(i)), `${where}: ${result.message}`);
      counts[verdict] = (counts[verdict] ?? 0) + 1;
    }
    seen.push(`${args.join(" ") || "(the window's)"}${separator === "," ? " ," : ""}: ${JSON.stringify(counts)}`);
  }
  for (const line of seen) t.diagnostic(line);
});

test("every ASCII separator: the module takes exactly the ones capsum-cli takes, and reads 1?5 alike", () => {
  for (let code = 1; code < 0x80; code++) {
    const separator = String.fromCharCode(code);
    const run = spawnSync(cli, ["--separator", separator, "--", `1${separator}5`], { encoding: "utf8" });
    let module;
    try {
      module = { status: 0, out: toCapitals(`1${separator}5`, { separator }) };
    } catch (error) {
      module = error instanceof RangeError ? { status: 2, out: "" } : { status: 1, out: "" };
    }
    assert.deepEqual(module, { status: run.status, out: run.stdout.replace(/\n$/, "") }, `separator 0x${code.toString(16)}`);
  }
});
