// The module's JavaScript: it calls the C face (capi/include/capsum.h),
// compiled into the WebAssembly with the core, as any other host does:
// texts go in as UTF-8 (a lone surrogate as its three bytes, which the
// core's messages show as \u{D800}), capitals come back in code page 936
// and messages in UTF-8, both made UTF-16 by the bridge beside the C face
// (hosts/web/Bridge.cpp), and every failure the C face reports becomes a
// CapsumError carrying its message. The CAPSUM_* numbers above this file
// are capsum.h's own (build.sh reads them from it). A column of amounts goes
// through the bridge in one call.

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
// once here (with no buffer for its answer: the C face refuses that, doing
// nothing) and only then taken.
function exported(name, ...harmless) {
  core[name](...harmless);
  return core[name];
}
const wasmMalloc = exported("_malloc", 8);
const wasmFree = exported("_free", 0);
const wasmToCapitals = exported("_capsum_to_capitals", 0, 0, 46, 0, 0, 0, 0, 0);
const wasmAmountMessage = exported("_capsum_amount_message", 0, 0, 46, 0, 0, 0, 0, 0, 0);
const wasmReadCapitals = exported("_capsum_read_capitals", 0, 0, 0, 0, 0);
const wasmFigure = exported("_capsum_figure", 0n, 0, 0, 0);
const wasmCapitalsMessage = exported("_capsum_capitals_message", 0, 0, 0, 0, 0, 0, 0);
const wasmCheck = exported("_capsum_check", 0, 0, 46, 0, 0, 0, 0, 0, 0, 0, 0, 0);
const wasmCheckMessage = exported("_capsum_check_message", 0, 0, 46, 0, 0, 0, 0, 0, 0, 0, 0);
const wasmStyleSet = exported("_capsum_style_set", 0, 0, 0, 0, 0, 0);
const wasmStyleMessage = exported("_capsum_style_message", 0, 0, 0, 0, 0, 0, 0, 0, 0);
const wasmVerdictName = exported("_capsum_verdict_name", 0);
const wasmUtf16 = exported("_web_utf16", 0, 0, 0);
const capitalsGrid = exported("_web_capitals_grid")() >>> 1;
const wasmConvertMany = exported("_web_convert_many", 0, 0, 46, 0, 0, 0);
const wasmEscapeCell = exported("_web_escape_cell", 0, 0);
const wasmNoTabMessage = exported("_web_no_tab_message", 0);
const wasmOutput = exported("_web_output");
const wasmOutputLength = exported("_web_output_length");
const wasmOutcomes = exported("_web_outcomes");

// Views of the module's memory. Growing the memory replaces its buffer and
// leaves these empty; every read after a call that may grow it looks again.
let u8 = core.HEAPU8, u16 = core.HEAPU16, u32 = core.HEAPU32, i32 = core.HEAP32;
function refreshViews() {
  if (u8.byteLength === 0) {
    u8 = core.HEAPU8;
    u16 = core.HEAPU16;
    u32 = core.HEAPU32;
    i32 = core.HEAP32;
  }
}

// The C face's answers through pointers, in one block of the module's
// memory: the size of a text written, the cents and the place read, a
// check's verdict and the figure's code, a style being set. (size_t and
// pointers are 32 bits in the module.)
const slots = wasmMalloc(32);
const kWritten = slots >>> 2, kCentsLow = (slots + 8) >>> 2, kCentsHigh = (slots + 12) >>> 2;
const kPosition = (slots + 16) >>> 2, kVerdict = (slots + 20) >>> 2, kFigureCode = (slots + 24) >>> 2;
const kStyle = (slots + 28) >>> 2;
const writtenAddress = slots, centsAddress = slots + 8, positionAddress = slots + 16;
const verdictAddress = slots + 20, figureCodeAddress = slots + 24, styleAddress = slots + 28;

// The texts handed over, the C face's answers and those as UTF-16 (units),
// each in a buffer of the module's memory that grows as needed. The output
// buffer always holds the capitals of any amount.
let input = wasmMalloc(256), inputCapacity = 256;
let output = wasmMalloc(4096), outputCapacity = 4096;
let units = wasmMalloc(2 * 4096);
refreshViews();

// Makes room for bytes of input, keeping the first kept bytes.
function reserveInput(bytes, kept) {
  if (inputCapacity >= bytes) return;
  const capacity = Math.max(bytes, inputCapacity * 2);
  const grown = wasmMalloc(capacity);
  refreshViews();
  if (grown === 0) throw new RangeError(`capsum: no room for a text of ${bytes} bytes in the module's memory`);
  if (kept > 0) u8.copyWithin(grown, input, input + kept);
  wasmFree(input);
  input = grown;
  inputCapacity = capacity;
}

// Makes room for an answer of bytes, and for its UTF-16 code units (at
// most one for each byte).
function reserveOutput(bytes) {
  if (outputCapacity >= bytes) return;
  const grown = wasmMalloc(bytes), grownUnits = wasmMalloc(2 * bytes);
  refreshViews();
  if (grown === 0 || grownUnits === 0) {
    wasmFree(grown);
    wasmFree(grownUnits);
    throw new RangeError(`capsum: no room for a result of ${bytes} bytes in the module's memory`);
  }
  wasmFree(output);
  wasmFree(units);
  [output, units, outputCapacity] = [grown, grownUnits, bytes];
}

const encoder = new TextEncoder();
const utf16Decoder = new TextDecoder("utf-16le");

// The longest text handed over at once: far beyond any amount or column,
// and well within the module's memory (at most 2 GiB) with the message that
// echoes it.
const kLongestText = 1 << 26;

// Whether a string is UTF-16 proper, without a lone surrogate.
const isWellFormed = typeof String.prototype.isWellFormed === "function"
  ? (text) => text.isWellFormed()
  : (text) => !/\p{Cs}/u.test(text);

// Writes text into the input buffer as UTF-8, from byte offset on (the
// bytes before it kept), and returns its length in bytes. Amounts are short
// and ASCII: those are copied a code unit at a time. A lone surrogate,
// which UTF-8 cannot hold, goes over as its three bytes (ED A0..BF xx), as
// Python's surrogatepass hands it to the C face: the core shows it as
// \u{D800} rather than lose it.
function writeInput(text, offset = 0) {
  const length = text.length;
  if (length > kLongestText) throw new RangeError(`capsum: a text of ${length} characters, more than ${kLongestText} at once`);
  if (length <= 64) {
    reserveInput(offset + length, offset);
    const at = input + offset;
    let i = 0;
    for (; i < length; i++) {
      const unit = text.charCodeAt(i);
      if (unit >= 0x80) break;
      u8[at + i] = unit;
    }
    if (i === length) return length;
  }
  if (!isWellFormed(text)) return writeSurrogates(text, offset);
  if (length > 1 << 20) {
    // Megabytes: the exact bytes first, rather than room for three per unit.
    const bytes = encoder.encode(text);
    reserveInput(offset + bytes.length, offset);
    u8.set(bytes, input + offset);
    return bytes.length;
  }
  reserveInput(offset + length * 3, offset);
  const at = input + offset;
  return encoder.encodeInto(text, u8.subarray(at, at + length * 3)).written;
}

// A text with a lone surrogate, by hand (TextEncoder writes U+FFFD for one).
function writeSurrogates(text, offset) {
  const length = text.length;
  reserveInput(offset + length * 3, offset);
  let at = input + offset;
  for (let i = 0; i < length; i++) {
    let point = text.charCodeAt(i);
    if (point >= 0xd800 && point <= 0xdbff && i + 1 < length) {
      const low = text.charCodeAt(i + 1);
      if (low >= 0xdc00 && low <= 0xdfff) {
        point = 0x10000 + ((point - 0xd800) << 10) + (low - 0xdc00);
        i++;
      }
    }
    if (point < 0x80) {
      u8[at++] = point;
    } else if (point < 0x800) {
      u8[at++] = 0xc0 | (point >> 6);
      u8[at++] = 0x80 | (point & 0x3f);
    } else if (point < 0x10000) {
      u8[at++] = 0xe0 | (point >> 12);
      u8[at++] = 0x80 | ((point >> 6) & 0x3f);
      u8[at++] = 0x80 | (point & 0x3f);
    } else {
      u8[at++] = 0xf0 | (point >> 18);
      u8[at++] = 0x80 | ((point >> 12) & 0x3f);
      u8[at++] = 0x80 | ((point >> 6) & 0x3f);
      u8[at++] = 0x80 | (point & 0x3f);
    }
  }
  return at - (input + offset);
}

// Arrays of every short length, for String.fromCharCode.apply: much faster
// than applying it to a view of the memory. Capitals are always short.
const kShort = Math.max(64, CAPSUM_CAPITALS_CAPACITY >>> 1);
const shortUnits = Array.from({ length: kShort + 1 }, (_, n) => new Array(n).fill(0));

// The string of count UTF-16 code units at address.
function unitsAt(address, count) {
  if (count <= kShort) {
    const units = shortUnits[count];
    const first = address >>> 1;
    for (let i = 0; i < count; i++) units[i] = u16[first + i];
    return String.fromCharCode.apply(null, units);
  }
  return utf16Decoder.decode(u8.subarray(address, address + count * 2));
}

// The UTF-8 text of length bytes at address (what the C face writes: whole
// characters, a lone surrogate as its three bytes), made UTF-16 by the
// bridge (web_utf16) in the units buffer: faster than decoding it here.
function readUtf8(address, length) {
  return unitsAt(units, wasmUtf16(address, length, units));
}

// The capitals of length bytes at address, as the C face writes them in
// code page 936 (two bytes a word): each pair made a UTF-16 code unit
// through the bridge's grid of the program's words.
// (The output buffer is malloc's, at an even address: a pair is one load.)
function capitalsAt(address, length) {
  const count = length >>> 1;
  const units = shortUnits[count];
  for (let i = 0, pair = address >>> 1; i < count; i++) {
    const unit = u16[capitalsGrid + u16[pair + i]];
    if (unit === 0) throw new Error("capsum: the capitals hold a byte that is not one of the program's words");
    units[i] = unit;
  }
  return String.fromCharCode.apply(null, units);
}

// The capitals of the amount in the input (length bytes), or null; the C
// face's code in lastCode.
let lastCode = CAPSUM_OK;
function capitalsOf(length, separator, style) {
  lastCode = wasmToCapitals(input, length, separator, style, CAPSUM_CP936, output, outputCapacity, writtenAddress);
  return lastCode === CAPSUM_OK ? capitalsAt(output, u32[kWritten]) : null;
}

// The bridge's output: length UTF-16 code units.
function readUtf16(length) {
  return unitsAt(wasmOutput(), length);
}

// A C string of the module's (a static one of the C face).
function cString(address) {
  let end = address;
  while (u8[end] !== 0) end++;
  return readUtf8(address, end - address);
}

// A text the C face writes into the output buffer: call(output, capacity,
// written) is asked again with the capacity it reports when it needs more.
function written(call) {
  for (;;) {
    const code = call(output, outputCapacity, writtenAddress);
    const length = u32[kWritten];
    if (code === CAPSUM_OK) return readUtf8(output, length);
    if (code !== CAPSUM_E_BUFFER) throw internalError(code);
    reserveOutput(length);
  }
}

// A code the module should never meet: a fault of the module, not of the input.
function internalError(code) {
  return new Error(`capsum: the module's call was answered with code ${code}, a fault of the module`);
}

// The kinds of failure the module reports, by the C face's codes.
const errorKinds = new Map([
  [CAPSUM_E_NOT_A_NUMBER, "convert"],
  [CAPSUM_E_OVERFLOW, "overflow"],
  [CAPSUM_E_TOO_LARGE, "out-of-range"],
  [CAPSUM_E_NOT_FINITE, "out-of-range"],
]);

/** An amount, or capitals, that the core refuses; message as the error box shows it. */
export class CapsumError extends Error {
  constructor(kind, message, position) {
    super(message);
    this.name = "CapsumError";
    this.kind = kind;
    if (position !== undefined) this.position = position;
  }
}

// The kind of an amount's failure (code not CAPSUM_OK); any other code is a
// fault of the module, thrown.
function kindOf(code) {
  const kind = errorKinds.get(code);
  if (kind === undefined) throw internalError(code);
  return kind;
}

const kPoint = 46;  // "."

// The options every function takes: the separator of the figure, the
// writing style and the language of messages; each option read once. The
// values last seen are remembered with what they mean, so that a caller
// converting amount after amount with the same options has them checked
// once. style is the C face's style flags, flags its message flags (a huge
// text is always quoted by its ends: a page cannot lay out a message of 40
// MB, and JavaScript's strings end far below what 2^26 control characters,
// each shown in four, would need).
const kMessageFlags = CAPSUM_MESSAGE_SHORT_QUOTE;
const defaultOptions = { separator: kPoint, style: CAPSUM_STYLE_DEFAULT, flags: kMessageFlags };
let seenSeparator, seenStyle, seenUnit, seenClosing, seenOpening, seenRounding, seenZero, seenLang;
let seenOptions = defaultOptions;

function optionsOf(options) {
  if (options === undefined || options === null) return defaultOptions;
  if (typeof options !== "object") throw new TypeError("capsum: options must be an object");
  const { separator, style: form, unit, closing, opening, rounding, zero, lang } = options;
  if (separator === seenSeparator && form === seenStyle && unit === seenUnit && closing === seenClosing &&
      opening === seenOpening && rounding === seenRounding && zero === seenZero && lang === seenLang) {
    return seenOptions;
  }
  // Checked first: a wrong value throws and is not remembered.
  const flags = flagsOf(lang);
  // The whole form first (accountant or window), then each choice given beside it.
  const style = styleOf([["style", form], ["unit", unit], ["closing", closing], ["opening", opening],
    ["rounding", rounding], ["zero", zero]], flags);
  const checked = { separator: separatorOf(separator), style, flags };
  [seenSeparator, seenStyle, seenUnit, seenClosing, seenOpening, seenRounding, seenZero, seenLang] =
    [separator, form, unit, closing, opening, rounding, zero, lang];
  seenOptions = checked;
  return checked;
}

// The separator by the core's one rule, as capsum-cli's --separator: one
// printable ASCII character that is no digit, blank, sign, "e" or "E". The
// C face refuses any other as an argument, even for an empty text.
function separatorOf(separator) {
  if (separator === undefined) return kPoint;
  if (typeof separator !== "string" || separator.length !== 1 || separator.charCodeAt(0) >= 0x80 ||
      wasmToCapitals(0, 0, separator.charCodeAt(0), CAPSUM_STYLE_DEFAULT, CAPSUM_UTF8, 0, 0, writtenAddress) ===
        CAPSUM_E_ARGUMENT) {
    const shown = typeof separator === "string" ? JSON.stringify(separator) : String(typeof separator);
    throw new RangeError(`capsum: the separator must be one printable ASCII character other than a digit, a blank, ` +
      `a sign, "e" or "E", such as "." or ",", not ${shown}`);
  }
  return separator.charCodeAt(0);
}

// The language of messages: "en" (the default, capsum-cli's words) or "zh",
// the catalogue's Chinese.
function flagsOf(lang) {
  if (lang === undefined || lang === "en") return kMessageFlags;
  if (lang === "zh") return kMessageFlags | CAPSUM_MESSAGE_CHINESE;
  const shown = typeof lang === "string" ? JSON.stringify(lang) : String(typeof lang);
  throw new RangeError(`capsum: lang must be "en" or "zh", not ${shown}`);
}

// The writing style from the options given ([name, word] each), by the C
// face's vocabulary (capsum_style_set, as capsum-cli's --style, --unit,
// --closing, --opening, --rounding and --zero take the words); a word it
// does not know is a RangeError with its message (capsum_style_message, in
// the language of the flags). An option left out, or "", is the C face's
// default: the accountant's form.
function styleOf(choices, flags) {
  let style = CAPSUM_STYLE_DEFAULT;
  for (const [name, word] of choices) {
    if (word === undefined) continue;
    if (typeof word !== "string") throw new TypeError(`capsum: the option ${name} must be a string, not ${typeof word}`);
    const nameLength = writeInput(name);
    const wordLength = writeInput(word, nameLength);
    u32[kStyle] = style;
    const code = wasmStyleSet(styleAddress, input, nameLength, input + nameLength, wordLength, CAPSUM_UTF8);
    if (code === CAPSUM_E_STYLE) {
      throw new RangeError(written((out, capacity, size) =>
        wasmStyleMessage(input, nameLength, input + nameLength, wordLength, CAPSUM_UTF8, flags, out, capacity, size)));
    }
    if (code !== CAPSUM_OK) throw internalError(code);
    style = u32[kStyle];
  }
  return style;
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
  const { separator, style, flags } = optionsOf(options);
  const length = writeInput(amount);
  const capitals = capitalsOf(length, separator, style);
  if (capitals !== null) return capitals;
  throw amountRefusal(lastCode, length, separator, style, flags);
}

// The CapsumError of the amount in the input (length bytes) that the C face
// refused with code.
function amountRefusal(code, length, separator, style, flags) {
  const kind = kindOf(code);
  return new CapsumError(kind, written((out, capacity, size) =>
    wasmAmountMessage(input, length, separator, style, CAPSUM_UTF8, flags, out, capacity, size)));
}

// A cell of a copied table as capsum-cli --tsv writes its input column, by
// the core's rule: control characters as \xHH, the rest as it is. Not
// exported: the page's 复制表格 uses it for its amount column.
function escapeCell(text) {
  const length = wasmEscapeCell(input, writeInput(text));
  refreshViews();
  return readUtf16(length);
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
  const checked = optionsOf(options);
  if (typeof amounts === "string") return convertText(amounts, checked);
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
    if (!convertLines(joined, first, end - first, checked, 0, texts, errors)) {
      // An amount holding "\n" split in two on the way in: these lines one by one.
      for (let i = first; i < end; i++) [texts[i], errors[i]] = lines[i] === "" ? ["", null] : convertOne(lines[i], checked);
    }
    first = end;
  }
  return { amounts: lines, texts, errors };
}

// One amount's capitals or message, and null or the kind of its failure.
function convertOne(amount, { separator, style, flags }) {
  const length = writeInput(amount);
  const capitals = capitalsOf(length, separator, style);
  if (capitals !== null) return [capitals, null];
  const error = amountRefusal(lastCode, length, separator, style, flags);
  return [error.message, error.kind];
}

// A text of lines: split once, into the lines returned, and handed to the
// module in pieces of the text itself, each a run of whole lines, whose
// line ends the module reads as capsum-cli does (a "\r" before the "\n" is
// no part of the line). Nothing is joined again.
function convertText(pasted, checked) {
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
    if (!convertLines(text.substring(start, Math.min(offset - 1, text.length)), first, end - first, checked, 1,
                      texts, errors)) {
      throw new Error("capsum: the module split a text's lines otherwise");
    }
    first = end;
  }
  return { amounts: lines, texts, errors };
}

// Converts count lines joined by "\n" into texts and errors from first on;
// linesOfText 1 for a text's own lines (a "\r" ending one is dropped).
// False, writing nothing, when the module found another number of lines.
function convertLines(joined, first, count, { separator, style, flags }, linesOfText, texts, errors) {
  const converted = wasmConvertMany(input, writeInput(joined), separator, style, flags, linesOfText);
  refreshViews();
  if (converted !== count) return false;
  const at = wasmOutput();
  const results = utf16Decoder.decode(u8.subarray(at, at + wasmOutputLength() * 2)).split("\n");
  const outcomes = wasmOutcomes();
  for (let i = 0; i < count; i++) {
    const code = u8[outcomes + i];
    texts[first + i] = results[i];
    errors[first + i] = code === CAPSUM_OK ? null : kindOf(code);
  }
  return true;
}

// The C face's 64-bit cents at the slot, as a BigInt.
function centsRead() {
  return BigInt.asIntN(64, (BigInt(u32[kCentsHigh]) << 32n) | BigInt(u32[kCentsLow]));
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
  const { flags } = optionsOf(options);
  const length = writeInput(text);
  const code = wasmReadCapitals(input, length, CAPSUM_UTF8, centsAddress, positionAddress);
  if (code === CAPSUM_OK) {
    const cents = centsRead();
    return { cents, figure: written((out, capacity, size) => wasmFigure(cents, out, capacity, size)) };
  }
  if (code !== CAPSUM_E_CAPITALS && code !== CAPSUM_E_TOO_LARGE) throw internalError(code);
  const position = u32[kPosition];
  throw new CapsumError("capitals", written((out, capacity, size) =>
    wasmCapitalsMessage(input, length, CAPSUM_UTF8, flags, out, capacity, size)), position);
}

// The verdicts' words, the C face's (capsum-cli --check's).
const verdicts = [CAPSUM_VERDICT_OK, CAPSUM_VERDICT_SAME_AMOUNT, CAPSUM_VERDICT_MISMATCH, CAPSUM_VERDICT_ERROR]
  .reduce((words, verdict) => { words[verdict] = cString(wasmVerdictName(verdict)); return words; }, []);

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
  return checkOne(figure, capitals, optionsOf(options));
}

function checkOne(figure, capitals, { separator, style, flags }) {
  const figureLength = writeInput(figure);
  const capitalsLength = writeInput(capitals, figureLength);
  const capitalsAt = input + figureLength;
  const code = wasmCheck(input, figureLength, separator, capitalsAt, capitalsLength, style, CAPSUM_UTF8,
                         verdictAddress, figureCodeAddress, 0, 0, 0);
  if (code !== CAPSUM_OK) throw internalError(code);
  const verdict = i32[kVerdict];
  const expected = i32[kFigureCode] !== CAPSUM_OK ? "" : capitalsOf(figureLength, separator, style);
  if (expected === null) throw internalError(lastCode);
  const message = verdict !== CAPSUM_VERDICT_ERROR ? "" : written((out, capacity, size) =>
    wasmCheckMessage(input, figureLength, separator, capitalsAt, capitalsLength, style, CAPSUM_UTF8, flags, out,
                     capacity, size));
  return { verdict: verdicts[verdict], expected, message };
}

// The catalogue's words for a line that holds no pair, in each language.
const noTabMessages = new Map();
function noTabMessage(flags) {
  if (!noTabMessages.has(flags)) {
    const length = wasmNoTabMessage(flags);
    refreshViews();
    noTabMessages.set(flags, readUtf16(length));
  }
  return noTabMessages.get(flags);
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
  const checked = optionsOf(options);
  return linesOf(text).map((line) => {
    const cells = cellsOf(line);
    const [figure, capitals] = cells ?? [line, ""];
    if (figure === "" && capitals === "") return { figure, capitals, verdict: null, expected: "", message: "" };
    const check = checkOne(figure, capitals, checked);
    // Without a second cell the line's fault is that: what it holds is no pair.
    if (cells === null) check.message = noTabMessage(checked.flags);
    return { figure, capitals, ...check };
  });
}
