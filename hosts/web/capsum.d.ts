// capsum: money amounts in Chinese financial capitals, exactly as capsum.exe
// and capsum-cli write them.

/** What kind of amount a conversion refuses. */
export type ErrorKind =
  /** Text that is not a number: "'1.2.3' is not a valid floating point value." */
  | "convert"
  /** A number beyond the range of a double: "Floating point overflow." */
  | "overflow"
  /** More than a cheque's sixteen places hold: "Amount too large: the largest is 9999999999999.99." */
  | "out-of-range";

/**
 * The error thrown for an amount the conversion refuses (kind "convert",
 * "overflow" or "out-of-range"), or for capitals that say no amount (kind
 * "capitals", from readCapitals).
 */
export class CapsumError extends Error {
  readonly name: "CapsumError";
  readonly kind: ErrorKind | "capitals";
  /**
   * The message as the program's error box shows it, full stop included
   * (。 in Chinese). It echoes the text as given, control characters shown
   * as \xHH, characters that show nothing or look like a blank (U+200B,
   * U+202E, U+FEFF, U+00A0, ...) as \u{200B} and a lone surrogate as
   * \u{D800}, as capsum-cli shows them; a text of more than 200 characters
   * is quoted by its first and last 100 around "…", its length after the
   * quote.
   */
  readonly message: string;
  /** Kind "capitals": the offending character's place, counted in characters from 1; 0 for the text as a whole. */
  readonly position?: number;
}

/**
 * The figure's separator and the writing style. Each style option defaults
 * to the accountant's form, as capsum-cli writes by default (left out, or
 * ""); style: "window" is the capsum window's own form. A word that is none
 * of its choices throws a RangeError whose message says the choices, in the
 * language of lang ("unit must be 元 or 圆, not '园'."), a value that is no
 * string a TypeError. The same choices as capsum-cli's --style, --unit,
 * --closing, --opening, --rounding and --zero (and their Chinese words).
 */
export interface Options {
  /**
   * The one ASCII character between whole and fraction digits; "." unless
   * given. Any printable ASCII character but a digit, a blank, "+", "-",
   * "e" or "E" (capsum-cli's --separator takes the same); another throws a
   * RangeError.
   */
  separator?: string;
  /**
   * The whole form at once, before the other options change one choice each:
   * "accountant" (default: closing "rules", rounding "digits") or "window",
   * the capsum window's own (closing and rounding "program"):
   * 1001.05 → 壹仟零壹元零伍分整, 0 → 整, 2.675 → 贰元陆角柒分整.
   */
  style?: "accountant" | "window";
  /** The units word: "元" (default), or "圆" as invoices print it: 1001.05 → 壹仟零壹圆零伍分. */
  unit?: "元" | "圆";
  /**
   * "rules" (default): 整 only after an amount that ends at 元 or 角, none
   * after 分, as the accounting rules (《会计基础工作规范》 art. 52) and the
   * payment-settlement rules have it: 1001.05 → 壹仟零壹元零伍分,
   * 1000.50 → 壹仟元伍角整, 0 → 零元整 (an amount that rounds to zero has no 负).
   * "program": 整 after every amount, as the window writes it.
   */
  closing?: "program" | "rules" | "程序" | "规范";
  /** "none" (default), or "人民币" in front, as cheque stubs and receipts write it: -0.5 → 人民币负伍角整. */
  opening?: "none" | "人民币" | "无";
  /**
   * How a figure with more than two decimals comes to its cents. "digits"
   * (default): half up on the decimal digits as written (2.675 → 贰元陆角捌分,
   * 1.005 → 1.01). "program": the nearest binary value, then half up, as the
   * window rounds (2.675 → 2.67). Both give the same cents for every figure
   * with at most two decimals.
   */
  rounding?: "program" | "digits" | "程序" | "按位";
  /**
   * The 零 that the payment-settlement rules let the writer leave out, where
   * the digit at 万 or at 元 is 0 and the next lower one (仟, 角) is not.
   * "omit" (default), as the window writes: 1680.32 → 壹仟陆佰捌拾元叁角贰分,
   * 107000.53 → 壹拾万柒仟元伍角叁分. "write": 壹仟陆佰捌拾元零叁角贰分,
   * 壹拾万零柒仟元零伍角叁分. Both read back alike; checkPair's "ok" is
   * the chosen form.
   */
  zero?: "omit" | "write" | "省略" | "写零";
  /**
   * The language of messages: "en" (default, the words of capsum-cli) or
   * "zh", the same messages in Simplified Chinese:
   * "'1,000.00' 不是有效的金额数字。".
   */
  lang?: "en" | "zh";
}

/**
 * The capitals of an amount typed as a decimal number, as the program writes
 * them: toCapitals("1001.05") === "壹仟零壹元零伍分",
 * toCapitals("-100010000") === "负壹亿零壹万元整",
 * toCapitals("1001.05", { style: "window" }) === "壹仟零壹元零伍分整".
 * Blanks around the number, a sign and an exponent are accepted; digit
 * grouping is not. Throws CapsumError for anything the program refuses.
 */
export function toCapitals(amount: string, options?: Options): string;

/** The results of convertMany, one entry per line in each array. */
export interface ConvertManyResult {
  /** The lines as read: the array given, or the lines of the text without their line ends. */
  amounts: string[];
  /** The capitals of each line, or its error message where it failed; "" for an empty line. */
  texts: string[];
  /** null where the line converted (or was empty), else the kind of its failure. */
  errors: (ErrorKind | null)[];
}

/**
 * Converts a column of amounts in one call: an array with one amount in
 * each element, or a text of lines (ending in "\n" or "\r\n"; a last line
 * without one counts) as capsum-cli reads them; a byte order mark (U+FEFF)
 * at the very start of the text is skipped, as a UTF-8 file from Notepad
 * begins with one. Fails no line for another; an empty line is kept as a row
 * (texts "", errors null), where toCapitals("") throws.
 */
export function convertMany(amounts: readonly string[] | string, options?: Options): ConvertManyResult;

/** What capitals say: readCapitals("壹仟零壹元零伍分整") gives { cents: 100105n, figure: "1001.05" }. */
export interface Reading {
  /** The amount in cents, negative for 负. */
  cents: bigint;
  /** The amount in figures with two decimals, as capsum-cli --read writes it: "1001.05", "-0.50". */
  figure: string;
}

/**
 * The amount that capitals say. Reads everything capsum writes and the other
 * unambiguous forms people write for the same amount (人民币, 圆, 正, the
 * traditional 貳參陸萬億圓, blanks). Throws CapsumError of kind "capitals",
 * whose message names the character, its place and what is wrong there.
 */
export function readCapitals(text: string, options?: Pick<Options, "lang">): Reading;

/** The verdicts of capsum-cli --check. */
export type Verdict =
  /** The capitals are exactly what capsum writes for the figure. */
  | "ok"
  /** Written otherwise (圆, 正, 人民币, …), they say the figure's amount. */
  | "same-amount"
  /** They say another amount. */
  | "mismatch"
  /** The figure is no amount, or the capitals say none. */
  | "error";

export interface Check {
  verdict: Verdict;
  /** What capsum writes for the figure in the chosen style; "" when the figure is no amount. */
  expected: string;
  /** Verdict "error": the message of the figure's or the capitals' fault; else "". */
  message: string;
}

/**
 * Checks capitals against the figure they should say (written with
 * options.separator); "ok" only for the very text of the chosen style.
 */
export function checkPair(figure: string, capitals: string, options?: Options): Check;

/** One line of checkMany's text. */
export interface CheckRow {
  /**
   * The line up to its first tab; in a line without a tab, up to the first
   * run of blanks (' ' or U+3000) after the figure; the whole line when it
   * has neither.
   */
  figure: string;
  /** The line after its first tab, or after that run of blanks ("" when it has neither). */
  capitals: string;
  /** null for an empty line or one of two empty cells: nothing to check. */
  verdict: Verdict | null;
  expected: string;
  /** Verdict "error": that the line has no tab, or else the figure's fault, or else the capitals'; else "". */
  message: string;
}

/**
 * Checks pairs pasted from two spreadsheet columns, a figure, a tab and
 * capitals on each line (lines as convertMany reads a text), by the rules of
 * capsum-cli --check; a line typed without a tab may separate its cells by
 * blanks after the figure. One row per line.
 */
export function checkMany(text: string, options?: Options): CheckRow[];
