// The JavaScript side of the boundary (hosts/web/Bridge.cpp is the other side):
// strings go in as UTF-8, results come back as UTF-16 code units, and every
// failure the core reports becomes a CapsumError carrying its message.

const core = await createCapsumCore({ wasmBinary: await unpack(coreWasm) });

// The WebAssembly, from the gzipped base64 text it is kept in.
async function unpack(base64) {
  const binary = atob(base64);
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
  const stream = new Blob([bytes]).stream().pipeThrough(new DecompressionStream("gzip"));
  return new Uint8Array(await new Response(stream).arrayBuffer());
}

// The wasm exports are reached through small wrappers until their first
// call, which puts the exports themselves in their place; so each is called
// once here and only then taken.
const exchangeAddress = core._capsum_exchange();
core._capsum_reserve_input(256);
core._capsum_convert(0, 46, 0);
core._capsum_convert_many(0, 46, 0);
core._capsum_read(0, 0);
core._capsum_check(0, 0, 46, 0);
core._capsum_can_separate(46);
core._capsum_no_tab_message(0);
core._capsum_escape_cell(0);
const wasmReserveInput = core._capsum_reserve_input;
const wasmConvert = core._capsum_convert;
const wasmConvertMany = core._capsum_convert_many;
const wasmRead = core._capsum_read;
const wasmCheck = core._capsum_check;
const wasmCanSeparate = core._capsum_can_separate;
const wasmNoTabMessage = core._capsum_no_tab_message;
const wasmEscapeCell = core._capsum_escape_cell;

// The fields of the Exchange record, in 32-bit words, and its cents in 64-bit ones.
const exchange = exchangeAddress >>> 2;
const kInput = 0, kInputCapacity = 1, kOutput = 2, kOutputLength = 3, kOutcomes = 4, kPosition = 5;
const exchangeCents = (exchangeAddress >>> 3) + 3;

// Views of the module's memory. Growing the memory replaces its buffer and
// leaves these empty; every read after a call into the module looks again.
let u8 = core.HEAPU8, u16 = core.HEAPU16, u32 = core.HEAPU32, f64 = core.HEAPF64;
function refreshViews() {
  if (u8.byteLength === 0) {
    u8 = core.HEAPU8;
    u16 = core.HEAPU16;
    u32 = core.HEAPU32;
    f64 = core.HEAPF64;
  }
}

const encoder = new TextEncoder();
const utf16Decoder = new TextDecoder("utf-16le");

function reserveInput(bytes) {
  if (u32[exchange + kInputCapacity] >= bytes) return;
  wasmReserveInput(bytes);
  refreshViews();
}

// The longest text handed over at once: far beyond any amount or column,
// and well within the module's memory (at most 2 GiB) with the message that
// echoes it.
const kLongestText = 1 << 26;

// Writes text into the input buffer as UTF-8, from byte offset on, and
// returns its length in bytes. Amounts are short and ASCII: those are copied a
// code unit at a time.
function writeInput(text, offset = 0) {
  const length = text.length;
  if (length > kLongestText) throw new RangeError(`capsum: a text of ${length} characters, more than ${kLongestText} at once`);
  if (length <= 64) {
    reserveInput(offset + length);
    const at = u32[exchange + kInput] + offset;
    let i = 0;
    for (; i < length; i++) {
      const unit = text.charCodeAt(i);
      if (unit >= 0x80) break;
      u8[at + i] = unit;
    }
    if (i === length) return length;
  }
  if (length > 1 << 20) {
    // Megabytes: the exact bytes first, rather than room for three per unit.
    const bytes = encoder.encode(text);
    reserveInput(offset + bytes.length);
    u8.set(bytes, u32[exchange + kInput] + offset);
    return bytes.length;
  }
  reserveInput(offset + length * 3);
  const at = u32[exchange + kInput] + offset;
  return encoder.encodeInto(text, u8.subarray(at, at + length * 3)).written;
}

// Arrays of every short length, for String.fromCharCode.apply: much faster
// than applying it to a view of the memory.
const shortUnits = Array.from({ length: 65 }, (_, n) => new Array(n).fill(0));

function readOutput(length) {
  const at = u32[exchange + kOutput];
  if (length <= 64) {
    const units = shortUnits[length];
    const first = at >>> 1;
    for (let i = 0; i < length; i++) units[i] = u16[first + i];
    return String.fromCharCode.apply(null, units);
  }
  return utf16Decoder.decode(u8.subarray(at, at + length * 2));
}

// Outcomes of a conversion (hosts/web/Bridge.cpp), and the kinds they are reported
// as; 7 is a fault of the module itself.
const kConverted = 0;
const errorKinds = [null, "convert", "overflow", "out-of-range", "capitals", "internal", "internal", "internal"];

/** An amount, or capitals, that the core refuses; message as the error box shows it. */
export class CapsumError extends Error {
  constructor(kind, message, position) {
    super(message);
    this.name = "CapsumError";
    this.kind = kind;
    if (position !== undefined) this.position = position;
  }
}

function failure(outcome, message, position) {
  const kind = errorKinds[outcome];
  if (kind === "internal") return new Error("capsum: " + message);
  return new CapsumError(kind, message, position);
}

const kPoint = 46;  // "."

// The options every function that writes capitals takes: the separator of
// the figure, the writing style and the language of messages; each option
// read once. The values last seen are remembered with what they mean, so
// that a caller converting amount after amount with the same options has
// them checked once. style holds the style's flags and the language's.
const defaultOptions = { separator: kPoint, style: 0 };
let seenSeparator, seenUnit, seenClosing, seenOpening, seenRounding, seenLang;
let seenOptions = defaultOptions;

function optionsOf(options) {
  if (options === undefined || options === null) return defaultOptions;
  if (typeof options !== "object") throw new TypeError("capsum: options must be an object");
  const { separator, unit, closing, opening, rounding, lang } = options;
  if (separator === seenSeparator && unit === seenUnit && closing === seenClosing && opening === seenOpening &&
      rounding === seenRounding && lang === seenLang) {
    return seenOptions;
  }
  // Checked first: a wrong value throws and is not remembered.
  const checked = { separator: separatorOf(separator), style: styleOf(unit, closing, opening, rounding) | langOf(lang) };
  [seenSeparator, seenUnit, seenClosing, seenOpening, seenRounding, seenLang] = [separator, unit, closing, opening, rounding, lang];
  seenOptions = checked;
  return checked;
}

// The separator by the core's one rule, as capsum-cli's --separator: one
// printable ASCII character that is no digit, blank, sign, "e" or "E".
function separatorOf(separator) {
  if (separator === undefined) return kPoint;
  if (typeof separator !== "string" || separator.length !== 1 || !wasmCanSeparate(separator.charCodeAt(0))) {
    const shown = typeof separator === "string" ? JSON.stringify(separator) : String(typeof separator);
    throw new RangeError(`capsum: the separator must be one printable ASCII character other than a digit, a blank, ` +
      `a sign, "e" or "E", such as "." or ",", not ${shown}`);
  }
  return separator.charCodeAt(0);
}

// The language of messages: "en" (the default, the window's words) or "zh",
// the catalogue's Chinese, as a flag beside the style's (hosts/web/Bridge.cpp).
const kChinese = 0x200;
function langOf(lang) {
  if (lang === undefined || lang === "en") return 0;
  if (lang === "zh") return kChinese;
  const shown = typeof lang === "string" ? JSON.stringify(lang) : String(typeof lang);
  throw new RangeError(`capsum: lang must be "en" or "zh", not ${shown}`);
}

// The writing style as the module's flags (hosts/web/Bridge.cpp, the C face's
// CAPSUM_STYLE_* values): each option one of its two choices, the first the
// window's, as capsum-cli's --unit, --closing, --opening and --rounding.
const styleChoices = [
  ["unit", ["元", "圆"], 0x01],
  ["closing", ["program", "rules"], 0x02],
  ["opening", ["none", "人民币"], 0x04],
  ["rounding", ["program", "digits"], 0x08],
];

function styleOf(...values) {
  let flags = 0;
  for (let i = 0; i < styleChoices.length; i++) {
    const value = values[i];
    if (value === undefined) continue;
    const [name, [first, second], flag] = styleChoices[i];
    if (value === second) flags |= flag;
    else if (value !== first) {
      const shown = typeof value === "string" ? JSON.stringify(value) : String(typeof value);
      throw new RangeError(`capsum: ${name} must be "${first}" or "${second}", not ${shown}`);
    }
  }
  return flags;
}

function requireString(value, what) {
  if (typeof value !== "string") throw new TypeError(`capsum: ${what} must be a string, not ${typeof value}`);
}

/**
 * The capitals of an amount typed as a decimal number:
 * toCapitals("1001.05") === "壹仟零壹元零伍分整". Throws CapsumError.
 */
export function toCapitals(amount, options) {
  requireString(amount, "the amount");
  const { separator, style } = optionsOf(options);
  const text = convertOne(amount, separator, style);
  if (lastOutcome !== kConverted) throw failure(lastOutcome, text);
  return text;
}

// The capitals or the message of one amount; lastOutcome tells which.
let lastOutcome = kConverted;
function convertOne(amount, separator, style) {
  const result = wasmConvert(writeInput(amount), separator, style);
  refreshViews();
  lastOutcome = result & 7;
  return readOutput(result >>> 3);
}

// A cell of a copied table as capsum-cli --tsv writes its input column, by
// the core's rule: control characters as \xHH, the rest as it is. Not
// exported: the page's 复制表格 uses it for its amount column.
function escapeCell(text) {
  const length = wasmEscapeCell(writeInput(text));
  refreshViews();
  return readOutput(length);
}

// A byte order mark (U+FEFF) at the very start of a pasted text is no part of
// its first line: Notepad before Windows 10 1903 and Windows PowerShell 5.1
// start their UTF-8 files with one, and a text copied from such a file
// carries it. One is skipped, there only; anywhere else it is a character
// of its line, and a message shows it.
const kByteOrderMark = 0xfeff;
function withoutByteOrderMark(text) {
  return text.charCodeAt(0) === kByteOrderMark ? text.slice(1) : text;
}

// The lines of a text as capsum-cli reads them: a line ends at "\n", a "\r"
// before it is not part of the line, and a last line without "\n" still counts.
function linesOf(text) {
  const lines = withoutByteOrderMark(text).split("\n");
  if (lines[lines.length - 1] === "") lines.pop();
  for (let i = 0; i < lines.length; i++) {
    const line = lines[i];
    if (line.endsWith("\r")) lines[i] = line.slice(0, -1);
  }
  return lines;
}

// Lines (and characters) per call into the module: few enough that the
// buffers stay in the cache and are reused, enough that the calls cost nothing.
const kLinesPerCall = 2048;
const kUnitsPerCall = 1 << 20;

/**
 * Converts a column of amounts in one call: an array, or a text of lines.
 * Returns { amounts, texts, errors }, one entry per line in each: the line,
 * its capitals or, where it failed, its message, and null or the kind of the
 * failure. An empty line gives "" and no error (a column keeps its rows).
 * A byte order mark at the very start of a text is skipped.
 */
export function convertMany(amounts, options) {
  const { separator, style } = optionsOf(options);
  if (typeof amounts === "string") return convertText(amounts, separator, style);
  if (!Array.isArray(amounts)) throw new TypeError("capsum: amounts must be an array of strings or a text of lines");
  const lines = amounts.slice();
  for (let i = 0; i < lines.length; i++) requireString(lines[i], "every amount");
  const count = lines.length;
  const texts = new Array(count);
  const errors = new Array(count);
  for (let first = 0; first < count; ) {
    let end = first + 1;
    for (let units = lines[first].length; end < count && end - first < kLinesPerCall; end++) {
      units += lines[end].length + 1;
      if (units > kUnitsPerCall) break;
    }
    const joined = end - first === 1 ? lines[first] : lines.slice(first, end).join("\n");
    if (!convertLines(joined, first, end - first, separator, style, texts, errors)) {
      // An amount holding "\n" split in two on the way in: these lines one by one.
      for (let i = first; i < end; i++) {
        texts[i] = lines[i] === "" ? "" : convertOne(lines[i], separator, style);
        errors[i] = lines[i] === "" ? null : kindOf(lastOutcome, texts[i]);
      }
    }
    first = end;
  }
  return { amounts: lines, texts, errors };
}

// A text of lines: split once, into the lines returned, and handed to the
// module in pieces of the text itself, each a run of whole lines, whose
// line ends the module reads as capsum-cli does (a "\r" before the "\n" is
// no part of the line). Nothing is joined again.
function convertText(pasted, separator, style) {
  const text = withoutByteOrderMark(pasted);
  const lines = text.split("\n");
  // A last line without "\n" still counts; the empty string after a final "\n" is none.
  if (lines[lines.length - 1] === "") lines.pop();
  const count = lines.length;
  const texts = new Array(count);
  const errors = new Array(count);
  // Lines that end in "\r" lose it (the module drops it itself); a text
  // without any need not be looked through for them.
  const crlf = text.indexOf("\r") >= 0;
  for (let first = 0, offset = 0; first < count; ) {
    const start = offset;
    let end = first;
    do {
      const line = lines[end];
      offset += line.length + 1;
      if (crlf && line.length !== 0 && line.charCodeAt(line.length - 1) === 13) lines[end] = line.slice(0, -1);
      end++;
    } while (end < count && end - first < kLinesPerCall && offset - start < kUnitsPerCall);
    // The run's text without the "\n" after its last line.
    if (!convertLines(text.substring(start, Math.min(offset - 1, text.length)), first, end - first, separator,
                      style | kLinesOfText, texts, errors)) {
      throw new Error("capsum: the module split a text's lines otherwise");
    }
    first = end;
  }
  return { amounts: lines, texts, errors };
}

// Converts count lines joined by "\n" into texts and errors from first on;
// flags: the style, and kLinesOfText for a text's own lines. False, writing
// nothing, when the module found another number of lines.
const kLinesOfText = 0x100;
function convertLines(joined, first, count, separator, flags, texts, errors) {
  const converted = wasmConvertMany(writeInput(joined), separator, flags);
  refreshViews();
  if (converted !== count) return false;
  const at = u32[exchange + kOutput];
  const results = utf16Decoder.decode(u8.subarray(at, at + u32[exchange + kOutputLength] * 2)).split("\n");
  const outcomes = u32[exchange + kOutcomes];
  for (let i = 0; i < count; i++) {
    const outcome = u8[outcomes + i];
    texts[first + i] = results[i];
    errors[first + i] = outcome === kConverted ? null : kindOf(outcome, results[i]);
  }
  return true;
}

// The kind of a line's failure, null for none; a failure of the module
// itself is thrown.
function kindOf(outcome, text) {
  if (outcome === kConverted) return null;
  const kind = errorKinds[outcome];
  if (kind === "internal") throw failure(outcome, text);
  return kind;
}

/**
 * The amount that capitals say, in cents and as a figure:
 * readCapitals("壹仟零壹元零伍分整") gives { cents: 100105n, figure: "1001.05" }.
 * Reads what capsum writes and the other unambiguous forms people write
 * (人民币, 圆, 正, traditional 貳參陸萬億圓, blanks). Throws CapsumError of
 * kind "capitals", its position the offending character's place.
 */
export function readCapitals(text, options) {
  requireString(text, "the capitals");
  const { style } = optionsOf(options);
  const result = wasmRead(writeInput(text), style & kChinese);
  refreshViews();
  const outcome = result & 7;
  const figure = readOutput(result >>> 3);
  if (outcome !== kConverted) throw failure(outcome, figure, u32[exchange + kPosition]);
  return { cents: BigInt(f64[exchangeCents]), figure };
}

const verdicts = ["ok", "same-amount", "mismatch", "error"];

/**
 * Checks capitals against the figure they should say, with the verdicts of
 * capsum-cli --check: "ok" (exactly what capsum writes for the figure in the
 * chosen style), "same-amount" (written otherwise, the same amount),
 * "mismatch" (another amount) or "error" (the figure is no amount, or the
 * capitals say none). Returns { verdict, expected, message }: expected is
 * what capsum writes for the figure ("" if it is no amount), message the
 * error's ("" if none).
 */
export function checkPair(figure, capitals, options) {
  requireString(figure, "the figure");
  requireString(capitals, "the capitals");
  const { separator, style } = optionsOf(options);
  return checkOne(figure, capitals, separator, style);
}

function checkOne(figure, capitals, separator, style) {
  const figureLength = writeInput(figure);
  const result = wasmCheck(figureLength, writeInput(capitals, figureLength), separator, style);
  refreshViews();
  const text = readOutput(result >>> 3);
  const end = text.indexOf("\n");
  return { verdict: verdicts[result & 7], expected: text.slice(0, end), message: text.slice(end + 1) };
}

// The catalogue's words for a line that holds no pair, in each language.
const noTabMessages = new Map();
function noTabMessage(flags) {
  const lang = flags & kChinese;
  if (!noTabMessages.has(lang)) noTabMessages.set(lang, readOutput(wasmNoTabMessage(lang)));
  return noTabMessages.get(lang);
}

// A line's two cells. Pasted from a spreadsheet they are split by the first
// tab (the capitals are all after it, as capsum-cli --check reads them).
// Typed, the tab cannot be: Tab leaves the box. So a line without a tab is
// split by the first run of blanks (' ' or U+3000, as an input method in
// full-width mode types it) after the figure, which holds none inside;
// blanks before the figure stay in its cell, as the conversion reads them.
// A figure followed only by blanks has no capitals: null.
function cellsOf(line) {
  const tab = line.indexOf("\t");
  if (tab >= 0) return [line.slice(0, tab), line.slice(tab + 1)];
  let i = 0;
  const blank = (at) => { const c = line.charCodeAt(at); return c === 0x20 || c === 0x3000; };
  while (i < line.length && blank(i)) i++;
  while (i < line.length && !blank(i)) i++;
  const figureEnd = i;
  while (i < line.length && blank(i)) i++;
  if (figureEnd === line.length || i === line.length) return null;
  return [line.slice(0, figureEnd), line.slice(i)];
}

/**
 * Checks a text of pairs as pasted from two spreadsheet columns, each line a
 * figure, a tab and capitals, by capsum-cli --check's rules: the line's
 * capitals are all after its first tab; an empty line, or one of two empty
 * cells, has nothing to check (verdict null). A line without a tab, as typed
 * into a box where Tab moves on, is split at the first run of blanks after
 * its figure (a figure has no blank inside); a line with neither is an
 * error. A byte order mark at the very start of the text is skipped.
 * Returns one row per line: { figure, capitals, verdict, expected, message },
 * as checkPair gives them.
 */
export function checkMany(text, options) {
  requireString(text, "the pairs");
  const { separator, style } = optionsOf(options);
  return linesOf(text).map((line) => {
    const cells = cellsOf(line);
    const [figure, capitals] = cells ?? [line, ""];
    if (figure === "" && capitals === "") return { figure, capitals, verdict: null, expected: "", message: "" };
    const check = checkOne(figure, capitals, separator, style);
    // Without a second cell the line's fault is that: what it holds is no pair.
    if (cells === null) check.message = noTabMessage(style);
    return { figure, capitals, ...check };
  });
}
