// capsum.mjs under Node's test runner: the worked examples of the conversion
// and its rounding, the parse and its errors with their messages, the
// options, convertMany's alignment, the reader and the check, and the
// module's own boundary (UTF-16 in and out, memory that grows).
// CAPSUM_DIST names the folder hosts/web/build.sh built.

import assert from "node:assert/strict";
import path from "node:path";
import { test } from "node:test";
import { pathToFileURL } from "node:url";

const dist = process.env.CAPSUM_DIST;
assert.ok(dist, "CAPSUM_DIST must name the folder hosts/web/build.sh built");
const { toCapitals, convertMany, readCapitals, checkPair, checkMany, CapsumError } = await import(
  pathToFileURL(path.join(dist, "capsum.mjs")).href
);

// Each amount gives exactly the capitals beside it in the window's form
// (style "window").
const windowExamples = [
  ["0", "整"],
  ["0.004", "整"],
  ["-0.004", "负整"],
  ["-0", "整"],
  ["0.05", "伍分整"],
  ["0.5", "伍角整"],
  ["0.55", "伍角伍分整"],
  ["0.999", "壹元整"],
  ["1", "壹元整"],
  ["1.05", "壹元零伍分整"],
  ["1.5", "壹元伍角整"],
  ["10", "壹拾元整"],
  ["10.5", "壹拾元伍角整"],
  ["60.07", "陆拾元零柒分整"],
  ["100", "壹佰元整"],
  ["101", "壹佰零壹元整"],
  ["110", "壹佰壹拾元整"],
  ["1001", "壹仟零壹元整"],
  ["1010", "壹仟零壹拾元整"],
  ["1000.01", "壹仟元零壹分整"],
  ["1001.05", "壹仟零壹元零伍分整"],
  ["10000", "壹万元整"],
  ["10001", "壹万零壹元整"],
  ["100000", "壹拾万元整"],
  ["100010.5", "壹拾万零壹拾元伍角整"],
  ["120000", "壹拾贰万元整"],
  ["1002003", "壹佰万贰仟零叁元整"],
  ["10010000", "壹仟零壹万元整"],
  ["100010000", "壹亿零壹万元整"],
  ["100100000", "壹亿零壹拾万元整"],
  ["123456789.12", "壹亿贰仟叁佰肆拾伍万陆仟柒佰捌拾玖元壹角贰分整"],
  ["1000010000", "壹拾亿零壹万元整"],
  ["1234567890123.45", "壹万贰仟叁佰肆拾伍亿陆仟柒佰捌拾玖万零壹佰贰拾叁元肆角伍分整"],
  ["9999999999999.99", "玖万玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角玖分整"],
  ["-1234.56", "负壹仟贰佰叁拾肆元伍角陆分整"],
  ["-100010000", "负壹亿零壹万元整"],
  // A zero 万 group under a non-zero 亿 group is read as zeros.
  ["100000001", "壹亿零壹元整"],
  ["200000000.5", "贰亿元伍角整"],
  // The two-stage rounding: seventeen decimals of the leading digits, ties to
  // even, then half up to cents.
  ["0.005", "壹分整"],
  ["0.015", "贰分整"],
  ["0.125", "壹角叁分整"],
  ["0.995", "壹元整"],
  ["1.005", "壹元整"],
  ["1.115", "壹元壹角壹分整"],
  ["2.675", "贰元陆角柒分整"],
  ["10.005", "壹拾元零壹分整"],
  ["99.995", "壹佰元整"],
  ["16383.995", "壹万陆仟叁佰捌拾肆元整"],
  ["9999999999999.995", "玖万玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角玖分整"],
  ["0.000000000000000006", "整"],
  // The grammar: blanks around, a sign, a lone separator, exponents.
  ["  12.5  ", "壹拾贰元伍角整"],
  ["+7", "柒元整"],
  ["-3.5", "负叁元伍角整"],
  ["5.", "伍元整"],
  [".5", "伍角整"],
  [".", "整"],
  ["-.", "整"],
  ["1e3", "壹仟元整"],
  ["1E+3", "壹仟元整"],
  ["2.5e-1", "贰角伍分整"],
  ["1e", "壹元整"],
  ["1e-", "壹元整"],
  [".e5", "整"],
  ["1e-400", "整"],
  ["00001001.0500", "壹仟零壹元零伍分整"],
];

// And in the accountant's form, the default: no 整 after 分, 零元整 for an
// amount that rounds to zero, half up on the digits as written.
const examples = [
  ["0", "零元整"],
  ["0.004", "零元整"],
  ["-0.004", "零元整"],
  ["-0", "零元整"],
  [".", "零元整"],
  ["0.05", "伍分"],
  ["0.5", "伍角整"],
  ["0.55", "伍角伍分"],
  ["1", "壹元整"],
  ["1.05", "壹元零伍分"],
  ["60.07", "陆拾元零柒分"],
  ["1000.50", "壹仟元伍角整"],
  ["1001.05", "壹仟零壹元零伍分"],
  ["100010.5", "壹拾万零壹拾元伍角整"],
  ["100010000", "壹亿零壹万元整"],
  ["-1234.56", "负壹仟贰佰叁拾肆元伍角陆分"],
  ["9999999999999.99", "玖万玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角玖分"],
  ["0.005", "壹分"],
  ["-0.005", "负壹分"],
  ["0.015", "贰分"],
  ["0.125", "壹角叁分"],
  ["0.995", "壹元整"],
  ["1.005", "壹元零壹分"],
  ["1.115", "壹元壹角贰分"],
  ["2.675", "贰元陆角捌分"],
  ["10.005", "壹拾元零壹分"],
  ["2.675e0", "贰元陆角捌分"],
  ["1680.32", "壹仟陆佰捌拾元叁角贰分"],
];

test("the worked examples give exactly their capitals, in the accountant's form and the window's", () => {
  for (const [amount, capitals] of examples) assert.equal(toCapitals(amount), capitals, amount);
  for (const [amount, capitals] of windowExamples) {
    assert.equal(toCapitals(amount, { style: "window" }), capitals, amount);
    // The window's two choices by their own words: the same text.
    assert.equal(toCapitals(amount, { closing: "program", rounding: "program" }), capitals, amount);
  }
  assert.throws(() => toCapitals("9999999999999.995"), { kind: "out-of-range", message: tooLarge });
});

const notANumber = (text) => `'${text}' is not a valid floating point value.`;
const tooLarge = "Amount too large: the largest is 9999999999999.99.";

// Each text is refused with this kind and message (full stop by the error
// box's rule). The message echoes the text as typed, any character included,
// control characters as \xHH.
const refusals = [
  ["", "convert", notANumber("")],
  [" ", "convert", notANumber(" ")],
  ["-", "convert", notANumber("-")],
  ["+", "convert", notANumber("+")],
  ["e5", "convert", notANumber("e5")],
  ["--1", "convert", notANumber("--1")],
  ["1 2", "convert", notANumber("1 2")],
  ["5-", "convert", notANumber("5-")],
  ["1.2.3", "convert", notANumber("1.2.3")],
  // Control characters are shown as capsum-cli shows them.
  ["\t5", "convert", notANumber("\\x095")],
  ["1\r2\u007f", "convert", notANumber("1\\x0D2\\x7F")],
  ["- 5", "convert", notANumber("- 5")],
  ["1,5", "convert", notANumber("1,5")],
  ["1,000.00", "convert", notANumber("1,000.00")],
  ["1e4999", "convert", notANumber("1e4999")],
  ["1e5000", "convert", notANumber("1e5000")],
  ["１２", "convert", notANumber("１２")],
  ["壹仟元", "convert", notANumber("壹仟元")],
  ["12😀", "convert", notANumber("12😀")],
  ["1\u00003", "convert", notANumber("1\\x003")],
  ["1e500", "overflow", "Floating point overflow."],
  ["1e0500", "overflow", "Floating point overflow."],
  ["1.8e308", "overflow", "Floating point overflow."],
  ["-1e4932", "overflow", "Floating point overflow."],
  ["9999999999999.996", "out-of-range", tooLarge],
  ["10000000000000", "out-of-range", tooLarge],
  ["-1e15", "out-of-range", tooLarge],
  ["1e300", "out-of-range", tooLarge],
];

test("refused amounts throw CapsumError with the kind and the completed message", () => {
  for (const [amount, kind, message] of refusals) {
    assert.throws(
      () => toCapitals(amount),
      (error) => {
        assert.ok(error instanceof CapsumError, amount);
        assert.ok(error instanceof Error, amount);
        assert.equal(error.name, "CapsumError", amount);
        assert.equal(error.kind, kind, amount);
        assert.equal(error.message, message, amount);
        return true;
      },
    );
  }
});

test("a separator given is the one between whole and fraction digits", () => {
  assert.equal(toCapitals("1,5", { separator: "," }), "壹元伍角整");
  assert.equal(toCapitals("-0,05", { separator: "," }), "负伍分");
  assert.equal(toCapitals("1.5", { separator: "." }), "壹元伍角整");
  assert.equal(toCapitals("1.5", {}), "壹元伍角整");
  assert.throws(() => toCapitals("1.5", { separator: "," }), { kind: "convert", message: notANumber("1.5") });
});

test("what is not an amount or not a separator is a programming error, not a CapsumError", () => {
  for (const value of [5, 1.5, null, undefined, 12n, ["1"]]) {
    assert.throws(() => toCapitals(value), TypeError, String(value));
  }
  for (const separator of ["", "ab", "，", "€", 44]) {
    assert.throws(() => toCapitals("1", { separator }), RangeError, String(separator));
  }
  assert.throws(() => toCapitals("1", "."), TypeError);
  assert.throws(() => convertMany(["1", 2]), TypeError);
  assert.throws(() => convertMany(12), TypeError);
});

test("convertMany gives one result per line, in order, a failing line in place", () => {
  const result = convertMany(["1001.05", "abc", "", "1e500", "-0.5", "1e15", " "]);
  assert.deepEqual(result, {
    amounts: ["1001.05", "abc", "", "1e500", "-0.5", "1e15", " "],
    texts: ["壹仟零壹元零伍分", notANumber("abc"), "", "Floating point overflow.", "负伍角整", tooLarge, notANumber(" ")],
    errors: [null, "convert", null, "overflow", null, "out-of-range", "convert"],
  });
});

test("convertMany reads a text's lines as capsum-cli does", () => {
  // [text, the lines it holds]
  const cases = [
    ["", []],
    ["\n", [""]],
    ["1", ["1"]],
    ["1\n", ["1"]],
    ["1\r\n2\r\n", ["1", "2"]],
    ["1\n\n2", ["1", "", "2"]],
    ["1\r", ["1"]],
    ["1\r\r\n", ["1\r"]],
    ["\r\n\r\n", ["", ""]],
    ["a\rb\n", ["a\rb"]],
  ];
  for (const [text, lines] of cases) {
    const result = convertMany(text);
    assert.deepEqual(result.amounts, lines, JSON.stringify(text));
    assert.deepEqual(
      result.texts,
      lines.map((line) => (line === "" ? "" : convertMany([line]).texts[0])),
      JSON.stringify(text),
    );
  }
});

test("convertMany agrees line by line with toCapitals across many calls' worth of lines", () => {
  // More lines than one call into the module takes, with failures, empty
  // lines, non-ASCII and a line holding a line break among them.
  const lines = [];
  for (let i = 0; i < 7000; i++) {
    const pick = i % 7;
    lines.push(
      pick === 0 ? String((i * 7919) % 1000003) + "." + String(i % 100).padStart(2, "0")
      : pick === 1 ? `x${i}`
      : pick === 2 ? ""
      : pick === 3 ? `-${i}e${i % 20}`
      : pick === 4 ? `金额${i}`
      : pick === 5 && i === 40 ? "1\n2"
      : String(i / 8),
    );
  }
  const one = (line) => {
    if (line === "") return ["", null];
    try {
      return [toCapitals(line), null];
    } catch (error) {
      return [error.message, error.kind];
    }
  };
  const result = convertMany(lines);
  assert.equal(result.texts.length, lines.length);
  assert.deepEqual(result.amounts, lines);
  for (let i = 0; i < lines.length; i++) {
    assert.deepEqual([result.texts[i], result.errors[i]], one(lines[i]), `line ${i}: ${JSON.stringify(lines[i])}`);
  }
  const withComma = convertMany("1,5\n2.5\n", { separator: "," });
  assert.deepEqual(withComma.texts, ["壹元伍角整", notANumber("2.5")]);
});

test("a megabyte line is refused, its message quoting its ends, and the module goes on converting", () => {
  const line = "1".repeat(3_000_000) + "x";
  const quoted = `${"1".repeat(100)}…${"1".repeat(99)}x' (3,000,001 characters`;
  assert.throws(() => toCapitals(line), { kind: "convert", message: `'${quoted}) is not a valid floating point value.` });
  const many = convertMany(["5", line, "壹".repeat(400_000), "6"]);
  assert.deepEqual(many.errors, [null, "convert", "convert", null]);
  assert.equal(many.texts[1], `'${quoted}) is not a valid floating point value.`);
  assert.equal(many.texts[2], `'${"壹".repeat(100)}…${"壹".repeat(100)}' (400,000 characters) is not a valid floating point value.`);
  assert.deepEqual([many.texts[0], many.texts[3]], ["伍元整", "陆元整"]);
  assert.equal(toCapitals("1001.05"), "壹仟零壹元零伍分");
});

// Capitals read back: [text, cents, figure]
const readings = [
  ["壹仟零壹元零伍分整", 100105n, "1001.05"],
  ["人民币：壹拾万柒仟圆正", 10700000n, "107000.00"],
  ["负伍角整", -50n, "-0.50"],
  ["整", 0n, "0.00"],
  ["伍分整", 5n, "0.05"],
  ["壹亿零壹元整", 10000000100n, "100000001.00"],
  ["玖万玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角玖分整", 999999999999999n, "9999999999999.99"],
  ["貳萬參仟陸佰圓整", 2360000n, "23600.00"],
  [" 壹元 整 ", 100n, "1.00"],
];

test("readCapitals gives the cents and the figure", () => {
  for (const [text, cents, figure] of readings) assert.deepEqual(readCapitals(text), { cents, figure }, text);
});

test("readCapitals reads back what toCapitals writes", () => {
  for (let i = 0; i < 20000; i++) {
    const cents = BigInt(i) * 7919n * 104729n % 1_000_000_000_000_000n * (i % 5 === 0 ? -1n : 1n);
    const magnitude = cents < 0n ? -cents : cents;
    const figure = (cents < 0n ? "-" : "") + `${magnitude / 100n}.${String(magnitude % 100n).padStart(2, "0")}`;
    assert.deepEqual(readCapitals(toCapitals(figure)), { cents, figure: cents === 0n ? "0.00" : figure }, figure);
  }
});

// Capitals that say no amount: [text, position, message]
const unreadable = [
  ["壹仟壹元整", 3, "'壹仟壹元整' is not well-formed capitals: a 零 is needed before '壹' at character 3."],
  ["", 0, "'' is not well-formed capitals: it says no amount."],
];

test("readCapitals refuses what says no amount, naming the place", () => {
  for (const [text, position, message] of unreadable) {
    assert.throws(
      () => readCapitals(text),
      (error) => {
        assert.ok(error instanceof CapsumError, text);
        assert.deepEqual([error.kind, error.position, error.message], ["capitals", position, message], text);
        return true;
      },
    );
  }
  for (const text of ["一元整", "壹元整x", "1001.05", "壹拾万万元整", "壹元整😀", "拾拾元整"]) {
    assert.throws(() => readCapitals(text), { name: "CapsumError", kind: "capitals" }, text);
  }
  assert.throws(() => readCapitals("拾万亿元整".repeat(3)), { kind: "capitals" });
  assert.throws(() => readCapitals(5), TypeError);
});

// [figure, capitals, verdict, expected, message]
const checks = [
  ["1001.05", "壹仟零壹元零伍分", "ok", "壹仟零壹元零伍分", ""],
  ["1001.05", "壹仟零壹元零伍分整", "same-amount", "壹仟零壹元零伍分", ""],
  ["1001.05", "壹仟零壹圆零伍分正", "same-amount", "壹仟零壹元零伍分", ""],
  ["1001.05", "人民币壹仟零壹元零伍分整", "same-amount", "壹仟零壹元零伍分", ""],
  ["1001.050", "壹仟零壹元零伍分", "ok", "壹仟零壹元零伍分", ""],
  ["1001.05", "壹仟零壹元整", "mismatch", "壹仟零壹元零伍分", ""],
  ["-5", "伍元整", "mismatch", "负伍元整", ""],
  ["x", "壹元整", "error", "", notANumber("x")],
  ["1e20", "壹元整", "error", "", tooLarge],
  ["1e999", "壹元整", "error", "", "Floating point overflow."],
  ["1", "壹元", "same-amount", "壹元整", ""],
  ["1", "一元整", "error", "壹元整",
    "'一元整' is not well-formed capitals: an ordinary numeral, not a financial capital (write 壹): '一' at character 1."],
];

test("checkPair gives capsum-cli --check's verdicts", () => {
  for (const [figure, capitals, verdict, expected, message] of checks) {
    assert.deepEqual(checkPair(figure, capitals), { verdict, expected, message }, `${figure} ${capitals}`);
  }
  assert.equal(checkPair("1,5", "壹元伍角整", { separator: "," }).verdict, "ok");
  assert.deepEqual(checkPair("1001.05", "壹仟零壹元零伍分整", { style: "window" }),
    { verdict: "ok", expected: "壹仟零壹元零伍分整", message: "" });
  assert.equal(checkPair("2.675", "贰元陆角捌分").verdict, "ok");
  assert.throws(() => checkPair("1", 1), TypeError);
});

// ---- Writing styles -------------------------------------------------------------

// [options, amount, capitals]: each style's text for the worked amounts.
const styled = [
  [{ unit: "圆" }, "1001.05", "壹仟零壹圆零伍分"],
  [{ unit: "圆" }, "0", "零圆整"],
  [{ unit: "元" }, "1", "壹元整"],
  [{ style: "window" }, "1001.05", "壹仟零壹元零伍分整"],
  [{ style: "window" }, "0", "整"],
  [{ style: "window" }, "-0.004", "负整"],
  [{ style: "window", unit: "圆" }, "0", "整"],
  [{ style: "accountant" }, "1001.05", "壹仟零壹元零伍分"],
  [{ closing: "rules" }, "1001.05", "壹仟零壹元零伍分"],
  [{ closing: "rules" }, "1000.50", "壹仟元伍角整"],
  [{ closing: "rules" }, "0", "零元整"],
  [{ closing: "rules" }, "-0.004", "零元整"],
  [{ closing: "rules" }, "0.05", "伍分"],
  [{ closing: "rules" }, "100010000", "壹亿零壹万元整"],
  [{ closing: "program" }, "1001.05", "壹仟零壹元零伍分整"],
  [{ closing: "程序" }, "0", "整"],
  [{ opening: "人民币" }, "-0.5", "人民币负伍角整"],
  [{ opening: "none" }, "-0.5", "负伍角整"],
  [{ rounding: "digits" }, "2.675", "贰元陆角捌分"],
  [{ rounding: "digits" }, "1.005", "壹元零壹分"],
  [{ rounding: "digits" }, "0.995", "壹元整"],
  [{ rounding: "program" }, "2.675", "贰元陆角柒分"],
  [{ style: "window", rounding: "digits" }, "2.675", "贰元陆角捌分整"],
  [{ unit: "圆", closing: "rules", opening: "人民币", rounding: "digits" }, "-1.005", "人民币负壹圆零壹分"],
  [{ unit: "圆", closing: "rules", opening: "人民币", separator: "," }, "0,5", "人民币伍角整"],
  [{ zero: "write" }, "1680.32", "壹仟陆佰捌拾元零叁角贰分"],
  [{ zero: "write" }, "107000.53", "壹拾万零柒仟元零伍角叁分"],
  [{ zero: "write" }, "0.3", "叁角整"],
  [{ zero: "omit" }, "1680.32", "壹仟陆佰捌拾元叁角贰分"],
  [{ zero: "omit" }, "107000.53", "壹拾万柒仟元伍角叁分"],
  [{ zero: "write", style: "window" }, "1680.32", "壹仟陆佰捌拾元零叁角贰分整"],
  [{ zero: "write", unit: "圆", closing: "rules" }, "1680.32", "壹仟陆佰捌拾圆零叁角贰分"],
  // An empty word is the option's default, as the C face takes it.
  [{ zero: "", unit: "", closing: "", opening: "", rounding: "", style: "" }, "107000.53", "壹拾万柒仟元伍角叁分"],
];

test("each writing style writes its own text; toCapitals, convertMany and checkPair alike", () => {
  for (const [options, amount, capitals] of styled) {
    const where = `${JSON.stringify(options)} ${amount}`;
    assert.equal(toCapitals(amount, options), capitals, where);
    assert.deepEqual(convertMany([amount, "x"], options).texts, [capitals, notANumber("x")], where);
    assert.deepEqual(convertMany(`${amount}\r\n`, options).texts, [capitals], where);
    assert.deepEqual(checkPair(amount, capitals, options), { verdict: "ok", expected: capitals, message: "" }, where);
    // Read back, it is the same amount as the plain text in the same rounding.
    assert.equal(readCapitals(capitals).cents, readCapitals(toCapitals(amount, { ...options, unit: "元", closing: "program", opening: "none", zero: "omit" })).cents, where);
  }
  // Another style's text of the same amount is the same amount, not ok.
  assert.equal(checkPair("1001.05", "壹仟零壹元零伍分整", { closing: "rules" }).verdict, "same-amount");
  assert.equal(checkPair("1001.05", "壹仟零壹元零伍分").verdict, "ok");
  assert.equal(checkPair("2.675", "贰元陆角柒分", { rounding: "digits" }).verdict, "mismatch");
  // Either form of the 零 is the same amount; ok is the chosen one.
  assert.equal(checkPair("1680.32", "壹仟陆佰捌拾元叁角贰分", { zero: "write" }).verdict, "same-amount");
  assert.equal(checkPair("1680.32", "壹仟陆佰捌拾元零叁角贰分").verdict, "same-amount");
  assert.throws(() => toCapitals("9999999999999.995", { rounding: "digits" }), { kind: "out-of-range", message: tooLarge });
  assert.equal(toCapitals("9999999999999.995", { rounding: "program" }),
    "玖万玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角玖分");
});

// Words the C face's vocabulary does not know: [options, the message of
// capsum_style_message, in English and in Chinese]
const wrongStyles = [
  [{ unit: "园" }, "unit must be 元 or 圆, not '园'.", "unit 只能是 元 或 圆，不能是 '园'。"],
  [{ unit: "yuan" }, "unit must be 元 or 圆, not 'yuan'.", "unit 只能是 元 或 圆，不能是 'yuan'。"],
  [{ closing: "Rules" }, "closing must be program, rules, 程序 or 规范, not 'Rules'.", "closing 只能是 program、rules、程序 或 规范，不能是 'Rules'。"],
  [{ opening: "RMB" }, "opening must be none, 人民币 or 无, not 'RMB'.", "opening 只能是 none、人民币 或 无，不能是 'RMB'。"],
  [{ rounding: "half-up" }, "rounding must be program, digits, 程序 or 按位, not 'half-up'.", "rounding 只能是 program、digits、程序 或 按位，不能是 'half-up'。"],
  [{ zero: "yes" }, "zero must be omit, write, 省略 or 写零, not 'yes'.", "zero 只能是 omit、write、省略 或 写零，不能是 'yes'。"],
  // The echo shows what the eye cannot check, as every message does.
  [{ zero: "write\u200b" }, "zero must be omit, write, 省略 or 写零, not 'write\\u{200B}'.", "zero 只能是 omit、write、省略 或 写零，不能是 'write\\u{200B}'。"],
  [{ unit: "\ud800" }, "unit must be 元 or 圆, not '\\u{D800}'.", "unit 只能是 元 或 圆，不能是 '\\u{D800}'。"],
  [{ style: "Window" }, "style must be accountant or window, not 'Window'.", "style 只能是 accountant 或 window，不能是 'Window'。"],
  // The first option that fails is the one named.
  [{ unit: "圆", closing: "x", zero: "y" }, "closing must be program, rules, 程序 or 规范, not 'x'.", "closing 只能是 program、rules、程序 或 规范，不能是 'x'。"],
];

test("a style word that is none of its choices is a RangeError with the C face's message", () => {
  for (const [options, english, chinese] of wrongStyles) {
    for (const [lang, message] of [["en", english], ["zh", chinese]]) {
      const given = { ...options, lang };
      for (const call of [() => toCapitals("1", given), () => convertMany(["1"], given), () => convertMany("1\n", given),
        () => checkPair("1", "壹元整", given), () => checkMany("1\t壹元整", given)]) {
        assert.throws(call, (error) => {
          assert.ok(error instanceof RangeError, `${error.name}: ${error.message}`);
          assert.equal(error.message, message, JSON.stringify(given));
          return true;
        });
      }
    }
  }
  // A value that is no string is a TypeError, the option named.
  for (const options of [{ rounding: 1 }, { rounding: null }, { unit: ["圆"] }, { zero: true }]) {
    const [name] = Object.keys(options);
    assert.throws(() => toCapitals("1", options),
      (error) => error instanceof TypeError && error.message.includes(`option ${name} must be a string`), JSON.stringify(options));
  }
  // Options left out, or undefined, are the default's; a wrong word is not
  // remembered as a choice.
  assert.equal(toCapitals("1.05", { unit: undefined, closing: undefined, zero: undefined, style: undefined }), "壹元零伍分");
  assert.throws(() => toCapitals("1680.32", { zero: "Write" }), RangeError);
  assert.equal(toCapitals("1680.32", { zero: "write" }), "壹仟陆佰捌拾元零叁角贰分");
  assert.equal(toCapitals("1680.32"), "壹仟陆佰捌拾元叁角贰分");
});

test("checkMany checks pasted pairs by capsum-cli --check's row rules", () => {
  const rows = checkMany("1001.05\t壹仟零壹圆零伍分\r\n1001.05\t壹仟零壹元零伍分整\n\n\t\n12\nx\t壹元整\n3\t叁圆整\tnote\n1\t壹佰元整",
    { unit: "圆", closing: "rules" });
  assert.deepEqual(rows, [
    { figure: "1001.05", capitals: "壹仟零壹圆零伍分", verdict: "ok", expected: "壹仟零壹圆零伍分", message: "" },
    { figure: "1001.05", capitals: "壹仟零壹元零伍分整", verdict: "same-amount", expected: "壹仟零壹圆零伍分", message: "" },
    { figure: "", capitals: "", verdict: null, expected: "", message: "" },
    { figure: "", capitals: "", verdict: null, expected: "", message: "" },
    { figure: "12", capitals: "", verdict: "error", expected: "壹拾贰圆整",
      message: "no capitals: the line has no tab between figure and capitals." },
    { figure: "x", capitals: "壹元整", verdict: "error", expected: "", message: notANumber("x") },
    { figure: "3", capitals: "叁圆整\tnote", verdict: "error", expected: "叁圆整",
      message: "'叁圆整\\x09note' is not well-formed capitals: a character that capitals do not hold: '\\x09' at character 4." },
    { figure: "1", capitals: "壹佰元整", verdict: "mismatch", expected: "壹圆整", message: "" },
  ]);
  assert.deepEqual(checkMany(""), []);
  assert.throws(() => checkMany(["1\t壹元整"]), TypeError);
});

test("checkMany: a line typed without a tab is split at the first run of blanks after the figure", () => {
  // [line, figure, capitals, verdict]
  const lines = [
    ["1001.05 壹仟零壹元零伍分", "1001.05", "壹仟零壹元零伍分", "ok"],
    ["1001.05   壹仟零壹元零伍分", "1001.05", "壹仟零壹元零伍分", "ok"],
    ["  1001.05 壹仟零壹元零伍分 ", "  1001.05", "壹仟零壹元零伍分 ", "same-amount"],
    ["1001.05\u3000壹仟零壹元零伍分", "1001.05", "壹仟零壹元零伍分", "ok"],
    ["1001.05 壹仟 零壹元零伍分", "1001.05", "壹仟 零壹元零伍分", "same-amount"],
    ["1001.05 壹仟零壹元整", "1001.05", "壹仟零壹元整", "mismatch"],
    ["-0.5 负伍角整", "-0.5", "负伍角整", "ok"],
    // A tab decides before any blank: the blanks then belong to the cells.
    ["1 2\t壹元整", "1 2", "壹元整", "error"],
    ["1001.05 x\t壹仟零壹元零伍分整", "1001.05 x", "壹仟零壹元零伍分整", "error"],
    // One cell only: the figure with blanks around it, or nothing but blanks.
    ["1001.05", "1001.05", "", "error"],
    ["1001.05   ", "1001.05   ", "", "error"],
    ["   ", "   ", "", "error"],
  ];
  const rows = checkMany(lines.map(([line]) => line).join("\n"));
  assert.equal(rows.length, lines.length);
  lines.forEach(([line, figure, capitals, verdict], i) => {
    assert.deepEqual([rows[i].figure, rows[i].capitals, rows[i].verdict], [figure, capitals, verdict], JSON.stringify(line));
    // The same cells with a tab between them are judged alike.
    if (capitals !== "") assert.deepEqual(rows[i].verdict, checkPair(figure, capitals).verdict, JSON.stringify(line));
  });
  for (const i of [9, 10, 11]) {
    assert.equal(rows[i].message, "no capitals: the line has no tab between figure and capitals.", JSON.stringify(lines[i][0]));
  }
});

test("a byte order mark at the very start of a pasted text is skipped, once; anywhere else it stays in its line", () => {
  const bom = "\uFEFF";
  // [text, the lines convertMany reads]
  const cases = [
    [`${bom}1001.05\n2\n`, ["1001.05", "2"]],
    [`${bom}1001.05\r\n`, ["1001.05"]],
    [`${bom}\n5`, ["", "5"]],
    [bom, []],
    [`${bom}${bom}1\n`, [`${bom}1`]],
    [`1\n${bom}2\n`, ["1", `${bom}2`]],
    [`1${bom}\n`, [`1${bom}`]],
    [` ${bom}1\n`, [` ${bom}1`]],
  ];
  for (const [text, lines] of cases) {
    const result = convertMany(text);
    assert.deepEqual(result.amounts, lines, JSON.stringify(text));
    assert.deepEqual(result.texts, convertMany(lines).texts, JSON.stringify(text));
  }
  assert.deepEqual(convertMany(`${bom}1001.05\n`).texts, ["壹仟零壹元零伍分"]);
  assert.equal(convertMany(`1\n${bom}2\n`).errors[1], "convert");
  // An array's elements are amounts, not a text: a mark there is the amount's.
  assert.deepEqual(convertMany([`${bom}1`]).errors, ["convert"]);
  // toCapitals takes one amount, not a pasted text: the mark is refused.
  assert.throws(() => toCapitals(`${bom}1`), { name: "CapsumError", kind: "convert" });
  // checkMany reads a pasted text's lines alike.
  assert.deepEqual(checkMany(`${bom}1001.05\t壹仟零壹元零伍分\n`).map((row) => [row.figure, row.verdict]), [["1001.05", "ok"]]);
  assert.deepEqual(checkMany(`1\t壹元整\n${bom}1\t壹元整\n`).map((row) => row.verdict), ["ok", "error"]);
});

// Every text up to the module's limit of 2^26 characters gets a CapsumError
// (or its capitals), whatever it holds: a message quotes a huge text by its
// ends, so that it never outgrows what a string may hold. [text, its start
// in the message as quoted]
test("texts at the module's limit: a CapsumError with a bounded message, never another error", () => {
  const huge = [
    ["\u0001".repeat(2 ** 25), `'${"\\x01".repeat(100)}…${"\\x01".repeat(100)}' (33,554,432 characters) is not`],
    ["\u0001".repeat(2 ** 26), `'${"\\x01".repeat(100)}…${"\\x01".repeat(100)}' (67,108,864 characters) is not`],
    ["\u200b".repeat(2 ** 25), `'${"\\u{200B}".repeat(100)}…${"\\u{200B}".repeat(100)}' (33,554,432 characters) is not`],
    ["9".repeat(2 ** 26 - 1) + "x", `'${"9".repeat(100)}…${"9".repeat(99)}x' (67,108,864 characters) is not`],
  ];
  for (const [text, start] of huge) {
    for (const call of [() => toCapitals(text), () => { throw new CapsumError(null, convertMany([text]).texts[0]); },
      () => { throw new CapsumError(null, checkPair(text, "壹元整").message); }]) {
      assert.throws(call, (error) => {
        assert.ok(error instanceof CapsumError, `${error.name}: ${error.message.slice(0, 100)}`);
        assert.ok(error.message.startsWith(start), error.message.slice(0, 300));
        assert.ok(error.message.length < 2000, `${error.message.length} characters`);
        return true;
      });
    }
  }
  assert.throws(() => readCapitals("\u0001".repeat(2 ** 25)), (error) => error instanceof CapsumError && error.message.length < 2000);
  // Beyond the limit: a RangeError, before any work.
  assert.throws(() => toCapitals("1".repeat(2 ** 26 + 1)), RangeError);
  // A column keeps its rows, an empty one too; a single amount must not be empty.
  assert.deepEqual(convertMany(["", "1"]).texts, ["", "壹元整"]);
  assert.throws(() => toCapitals(""), { name: "CapsumError", kind: "convert", message: notANumber("") });
});

// What the eye cannot check is shown visibly in a message: \u{XXXX} for a
// character that shows nothing or looks like a blank, \xHH for a control
// character. [amount, message]
const unseen = [
  ["1001.05\u200b", notANumber("1001.05\\u{200B}")],
  ["1001.05\u202e 9080.00 ", notANumber("1001.05\\u{202E} 9080.00 ")],
  ["\ufeff1001.05", notANumber("\\u{FEFF}1001.05")],
  ["1\u00a0000", notANumber("1\\u{A0}000".replace("A0}", "00A0}"))],
  ["1\u3000", notANumber("1\\u{3000}")],
  ["1\u2060", notANumber("1\\u{2060}")],
  ["1\t", notANumber("1\\x09")],
];

test("invisible characters are shown visibly in every message", () => {
  for (const [amount, message] of unseen) {
    assert.throws(() => toCapitals(amount), { message }, JSON.stringify(amount));
    assert.equal(convertMany(`x\n${amount}\n`).texts[1], message, JSON.stringify(amount));
    assert.equal(checkPair(amount, "壹元整").message, message, JSON.stringify(amount));
  }
  // In capitals, U+3000 is a blank the reader passes over; U+200B is not.
  assert.equal(readCapitals("壹元\u3000整").figure, "1.00");
  assert.throws(() => readCapitals("壹元\u200b整"), { kind: "capitals", message: /'壹元\\u\{200B\}整'.*'\\u\{200B\}' at character 3\.$/ });
});

// A lone surrogate (half of a pair, which a JavaScript string may hold) is
// handed to the core as its three bytes, as Python hands it over, and every
// message shows it as the core shows it, \u{D800}, never as U+FFFD; a whole
// pair is the one character it makes. [amount, how a message shows it]
const surrogates = [
  ["\ud800", "\\u{D800}"],
  ["1\udfff2", "1\\u{DFFF}2"],
  ["\udc00\ud83d", "\\u{DC00}\\u{D83D}"],
  ["12\ud83d\ude00", "12\ud83d\ude00"],
  ["\ud83d\ude00\ud83d", "\ud83d\ude00\\u{D83D}"],
  ["金额\udbff", "金额\\u{DBFF}"],
];

test("a lone surrogate is shown as \\u{D800} in every message, never lost", () => {
  for (const [amount, shown] of surrogates) {
    const where = JSON.stringify(amount);
    const message = notANumber(shown);
    assert.throws(() => toCapitals(amount), { name: "CapsumError", kind: "convert", message }, where);
    assert.deepEqual(convertMany(["1", amount]).texts, ["壹元整", message], where);
    assert.deepEqual(convertMany(`1\r\n${amount}\r\n`).texts, ["壹元整", message], where);
    assert.deepEqual(convertMany(`1\r\n${amount}\r\n`).amounts, ["1", amount], where);
    assert.equal(checkPair(amount, "壹元整").message, message, where);
    assert.equal(checkMany(`${amount}\t壹元整`)[0].message, message, where);
    assert.throws(() => toCapitals(amount, { lang: "zh" }), { message: `'${shown}' 不是有效的金额数字。` }, where);
  }
  // In capitals, the offending character is the surrogate, one character.
  assert.throws(() => readCapitals("壹元\ud800整"), {
    kind: "capitals", position: 3,
    message: "'壹元\\u{D800}整' is not well-formed capitals: text that is not UTF-8: '\\u{D800}' at character 3.",
  });
  assert.equal(checkPair("1", "壹\udc00元整").message,
    "'壹\\u{DC00}元整' is not well-formed capitals: text that is not UTF-8: '\\u{DC00}' at character 2.");
  // A huge text quoted by its ends counts a surrogate as one character.
  assert.throws(() => toCapitals("\ud800".repeat(300)),
    { message: `'${"\\u{D800}".repeat(100)}…${"\\u{D800}".repeat(100)}' (300 characters) is not a valid floating point value.` });
});

test("the separator: the core's one rule, a wrong one a RangeError", () => {
  // [separator, accepted]
  const table = [[",", true], ["'", true], ["/", true], [":", true], ["_", true], ["x", true],
    ["5", false], [" ", false], ["+", false], ["-", false], ["e", false], ["E", false], ["\t", false], ["\n", false],
    ["\u007f", false], ["\u0000", false], ["，", false], ["", false], ["..", false]];
  for (const [separator, accepted] of table) {
    const amount = `1${separator}5`;
    if (accepted) {
      assert.equal(toCapitals(amount, { separator }), "壹元伍角整", JSON.stringify(separator));
      assert.equal(convertMany(amount, { separator }).texts[0], "壹元伍角整", JSON.stringify(separator));
    } else {
      for (const call of [() => toCapitals(amount, { separator }), () => convertMany([amount], { separator }),
        () => checkPair(amount, "壹元伍角整", { separator }), () => checkMany(`${amount}\t壹元伍角整`, { separator })]) {
        assert.throws(call, (error) => error instanceof RangeError && /separator/.test(error.message), JSON.stringify(separator));
      }
    }
  }
});

// The catalogue's Chinese, chosen by lang: [call, message]
test("lang: \"zh\" gives the catalogue's Chinese messages, \"en\" (the default) the English ones", () => {
  const zh = { lang: "zh" };
  const chinese = [
    [() => toCapitals("1,000.00", zh), "convert", "'1,000.00' 不是有效的金额数字。"],
    [() => toCapitals("10000000000000", zh), "out-of-range", "金额太大：最大为 9999999999999.99。"],
    [() => toCapitals("1e500", zh), "overflow", "数字超出了可以计算的范围。"],
    [() => toCapitals("1001.05\u200b", zh), "convert", "'1001.05\\u{200B}' 不是有效的金额数字。"],
    [() => readCapitals("壹仟壹元整", zh), "capitals", "'壹仟壹元整' 不是规范的大写金额：第 3 个字符 '壹' 前需要写 零。"],
  ];
  for (const [call, kind, message] of chinese) assert.throws(call, { name: "CapsumError", kind, message });
  assert.deepEqual(convertMany("1\nabc\n", zh).texts, ["壹元整", "'abc' 不是有效的金额数字。"]);
  assert.equal(checkPair("x", "壹元整", zh).message, "'x' 不是有效的金额数字。");
  assert.equal(checkMany("12\n", zh)[0].message, "没有大写金额：这一行的小写金额和大写金额之间没有制表符。");
  assert.equal(checkMany("12\n", { lang: "en" })[0].message, "no capitals: the line has no tab between figure and capitals.");
  assert.throws(() => toCapitals("abc", { lang: "en" }), { message: notANumber("abc") });
  for (const lang of ["EN", "zh-CN", "cn", "", 1, null]) {
    assert.throws(() => toCapitals("1", { lang }), (error) => error instanceof RangeError && /lang/.test(error.message), String(lang));
  }
});
