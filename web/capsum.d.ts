// capsum: money amounts in Chinese financial capitals, exactly as capsum.exe
// and capsum-cli write them.

/** What kind of input a CapsumError refuses. */
export type ErrorKind =
  /** Text that is not a number: "'1.2.3' is not a valid floating point value." */
  | "convert"
  /** A number beyond the range of a double: "Floating point overflow." */
  | "overflow"
  /** More than a cheque's sixteen places hold (or not finite): "Amount too large: the largest is 9999999999999.99." */
  | "out-of-range";

/** The error thrown for an amount the conversion refuses. */
export class CapsumError extends Error {
  readonly name: "CapsumError";
  readonly kind: ErrorKind;
  /** The message as the program's error box shows it, full stop included. */
  readonly message: string;
}

export interface Options {
  /** The one ASCII character between whole and fraction digits; "." unless given. */
  separator?: string;
}

/**
 * The capitals of an amount typed as a decimal number, as the program writes
 * them: toCapitals("1001.05") === "壹仟零壹元零伍分整",
 * toCapitals("-100010000") === "负壹亿零壹万元整".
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
 * without one counts) as capsum-cli reads them. Fails no line for another.
 */
export function convertMany(amounts: readonly string[] | string, options?: Options): ConvertManyResult;
