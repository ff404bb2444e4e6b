/*
 * capsum: money amounts in Chinese financial capitals, exactly as capsum-cli
 * and capsum.exe write them.  The C library face.
 *
 *   char out[CAPSUM_CAPITALS_CAPACITY];
 *   size_t n;
 *   if (capsum_to_capitals("1001.05", 7, '.', CAPSUM_STYLE_DEFAULT,
 *                          CAPSUM_UTF8, out, sizeof out, &n) == CAPSUM_OK)
 *       fwrite(out, 1, n, stdout);               -> 壹仟零壹元零伍分
 *   (with CAPSUM_STYLE_WINDOW, the window's own form: 壹仟零壹元零伍分整)
 *
 * The contract, for every function here:
 *   - plain C99 (and C++ through extern "C"); no C++ type, no struct;
 *   - nothing is allocated, nothing is kept between calls, no global state:
 *     any function may be called from any thread at any time;
 *   - no function throws or aborts; every result is an int code below;
 *   - texts are given as a pointer and a length in bytes (not terminated;
 *     a NULL pointer is allowed only with length 0); texts written are not
 *     terminated either: *written says how many bytes;
 *   - the caller owns every buffer.  A buffer too small gets nothing written
 *     beyond its capacity, the call returns CAPSUM_E_BUFFER and *written
 *     says the capacity that is needed; asking again with that much succeeds.
 *     An output buffer may be NULL with capacity 0, to ask for the size.
 *     Bytes of the buffer after the *written ones (within the capacity) may
 *     have been written to as well: they hold nothing of meaning;
 *   - a wrong argument (a NULL pointer where one is needed, an unknown
 *     style flag, message flag or encoding, a bad separator) is
 *     CAPSUM_E_ARGUMENT, and nothing else happens.
 *
 * Codes, style flags, encodings and verdicts are fixed integer values: they
 * stay what they are in every later version of this library (a later
 * version may add new ones, never renumber).
 */
#ifndef CAPSUM_H
#define CAPSUM_H

#include <stddef.h>
#include <stdint.h>

#if defined(_WIN32)
#  if defined(CAPSUM_BUILDING_DLL)
#    define CAPSUM_API __declspec(dllexport)
#  elif defined(CAPSUM_STATIC)
#    define CAPSUM_API
#  else
#    define CAPSUM_API __declspec(dllimport)
#  endif
#elif defined(__GNUC__)
#  define CAPSUM_API __attribute__((visibility("default")))
#else
#  define CAPSUM_API
#endif

/* No function throws: to C++ they say so. */
#if defined(__cplusplus) && __cplusplus >= 201103L
#  define CAPSUM_NOEXCEPT noexcept
#else
#  define CAPSUM_NOEXCEPT
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Version ---------------------------------------------------------- */

/* CAPSUM_VERSION_MAJOR, _MINOR and _PATCH: the version of this header,
 * written by the build from the project's one version (capsum_version.h is
 * made beside the libraries and installed beside this header). */
#include "capsum_version.h"
#define CAPSUM_VERSION_NUMBER \
  (CAPSUM_VERSION_MAJOR * 10000 + CAPSUM_VERSION_MINOR * 100 + CAPSUM_VERSION_PATCH)

/* The version of the library actually loaded, as CAPSUM_VERSION_NUMBER
 * counts it, and as text ("1.0.0", a static string). */
CAPSUM_API unsigned capsum_version_number(void) CAPSUM_NOEXCEPT;
CAPSUM_API const char *capsum_version_string(void) CAPSUM_NOEXCEPT;

/* ---- Result codes ----------------------------------------------------- */

#define CAPSUM_OK 0
/* The amount text is not a number: "'1,000.00' is not a valid floating point value." */
#define CAPSUM_E_NOT_A_NUMBER 1
/* A number beyond the range of a double: "Floating point overflow." */
#define CAPSUM_E_OVERFLOW 2
/* An amount a cheque cannot hold, or capitals saying one:
 * "Amount too large: the largest is 9999999999999.99." */
#define CAPSUM_E_TOO_LARGE 3
/* A NaN or an infinity: "Amount is not a finite number." */
#define CAPSUM_E_NOT_FINITE 4
/* Capitals that are not well-formed; the position says where. */
#define CAPSUM_E_CAPITALS 5
/* The output buffer is too small; *written holds the capacity needed. */
#define CAPSUM_E_BUFFER 6
/* A wrong argument: a NULL pointer where one is needed, an unknown style
 * flag or encoding, a separator that cannot separate (a digit, a blank, a
 * sign, 'e' or 'E', a control character or a byte above 0x7F). */
#define CAPSUM_E_ARGUMENT 7
/* A writing style's name or word that the vocabulary does not know
 * (capsum_style_set): "unit must be 元 or 圆, not '园'." */
#define CAPSUM_E_STYLE 8

/* A code's name, for logs and error values: "ok", "not-a-number",
 * "overflow", "too-large", "not-finite", "capitals", "buffer", "argument",
 * "style"; "unknown" for any other value.  A static string. */
CAPSUM_API const char *capsum_code_name(int code) CAPSUM_NOEXCEPT;

/* ---- Encodings of the capitals (and of the texts echoed in messages) --- */

#define CAPSUM_UTF8 0
#define CAPSUM_CP936 1 /* code page 936 (GB2312/GBK), the window's own */

/* ---- Writing styles: flags, or-ed; 0 is the accountant's form ---------- */

/* The accountant's form, what capsum-cli and every other face write unless
 * told otherwise: the closing of the accounting rules (1001.05 ->
 * 壹仟零壹元零伍分, 1000.50 -> 壹仟元伍角整, 0 -> 零元整, -0.004 -> 零元整)
 * and the rounding of the digits as written (2.675 -> 贰元陆角捌分; a double
 * by its shortest text, as a spreadsheet cell shows it); 元, no opening,
 * the 零 at 万 and 元 left out as the window does. */
#define CAPSUM_STYLE_DEFAULT 0u
/* The window's own form (capsum.exe): 整 closes every amount (1001.05 ->
 * 壹仟零壹元零伍分整, 0 -> 整, -0.004 -> 负整) and a figure with more than
 * two decimals is rounded as the window rounds it (the nearest double, then
 * half up on its digits: 2.675 -> 贰元陆角柒分).  CAPSUM_STYLE_CLOSE_RULES
 * and CAPSUM_STYLE_ROUND_DIGITS beside it take either choice back.  (Until
 * the accountant's form became the default, 0 was this form: a caller of
 * that time gets exactly what it got by or-ing this flag into its style.) */
#define CAPSUM_STYLE_WINDOW 0x20u
/* 圆 instead of 元 (as invoices write it). */
#define CAPSUM_STYLE_UNIT_YUAN_ROUND 0x01u
/* The closing of the accounting rules: 整 after an amount that ends at 元 or
 * 角, none after 分 (1001.05 -> 壹仟零壹元零伍分, 1000.50 -> 壹仟元伍角整,
 * 0 -> 零元整; an amount that rounds to zero has no 负).  The default; with
 * CAPSUM_STYLE_WINDOW, it keeps this closing while the rounding is the
 * window's. */
#define CAPSUM_STYLE_CLOSE_RULES 0x02u
/* 人民币 in front (负 after it: 人民币负伍角整). */
#define CAPSUM_STYLE_OPEN_RENMINBI 0x04u
/* A figure with more than two decimals is rounded half up on its digits as
 * written (2.675 -> 2.68, 1.005 -> 1.01, 0.995 -> 1.00).  The default; with
 * CAPSUM_STYLE_WINDOW, it keeps this rounding while the closing is the
 * window's.  The window's rounding: the nearest double, then half up on its
 * digits (2.675 -> 2.67).  Both give the same cents for every figure with
 * at most two decimals. */
#define CAPSUM_STYLE_ROUND_DIGITS 0x08u
/* The 零 the payment-settlement rules leave to the writer, written: when
 * the digit at 万 or at 元 is 0 (alone or ending a run of zeros) and the
 * next lower digit (仟 resp. 角) is not, 零 follows 万 or 元:
 *   1680.32   -> 壹仟陆佰捌拾元零叁角贰分整   (without it: 壹仟陆佰捌拾元叁角贰分整)
 *   107000.53 -> 壹拾万零柒仟元零伍角叁分整   (without it: 壹拾万柒仟元伍角叁分整)
 *   0.3       -> 叁角整 (no 元 is written, so no 零 after it)
 * Without it, the window's: 零 left out there.  Both read back alike. */
#define CAPSUM_STYLE_ZERO_WRITE 0x10u
/* A choice of reading rather than of writing: figures read leniently, as
 * real columns and Chinese input methods hold them, each made the plain
 * figure first (the rules are the core's, core/LenientFigure.h):
 *   digit grouping by the separator's convention, groups of three before
 *   the separator: with '.', ',' (1,234,567.89); with ',', '.' or ' '
 *   (1.234.567,89 or 1 234 567,89);
 *   one currency sign in front: ¥ (UTF-8 only), ￥ or RMB;
 *   full-width digits, point, comma, plus and minus (１００１．０５);
 *   a trailing 元.
 *   "￥1,001.05" -> 壹仟零壹元零伍分整   "1001.05元" -> the same
 * A malformed grouping (1,00.00; 1.000,00 with '.' as separator) is
 * CAPSUM_E_NOT_A_NUMBER whose message says so.  Without this flag those
 * texts are CAPSUM_E_NOT_A_NUMBER as before, and their message says what to
 * write instead ("...: digit grouping is not read: write 1000.00 or use
 * figures=lenient."). */
#define CAPSUM_STYLE_FIGURES_LENIENT 0x80u

/* The same styles by their names and words, as people type them (what
 * capsum-cli's --unit 圆 and a database function's 'unit=圆' take):
 *   name       words (* the default, flag 0)
 *   style      accountant* | window     0 | CAPSUM_STYLE_WINDOW (every choice of writing at once)
 *   unit       元* | 圆                 CAPSUM_STYLE_UNIT_YUAN_ROUND
 *   closing    program | rules*         CAPSUM_STYLE_WINDOW (| CAPSUM_STYLE_ROUND_DIGITS)
 *   opening    none* | 人民币           CAPSUM_STYLE_OPEN_RENMINBI
 *   rounding   program | digits*        CAPSUM_STYLE_WINDOW (| CAPSUM_STYLE_CLOSE_RULES)
 *   zero       omit* | write            CAPSUM_STYLE_ZERO_WRITE
 *   figures    strict* | lenient        CAPSUM_STYLE_FIGURES_LENIENT
 * (*style comes back in its shortest flags: CAPSUM_STYLE_WINDOW with
 * CAPSUM_STYLE_CLOSE_RULES or CAPSUM_STYLE_ROUND_DIGITS for a style that
 * has one of the window's two choices, neither of them otherwise.)
 * Sets the choice `name` of *style to `word`; the other choices stay
 * (style sets every choice but figures).
 * Names are ASCII; words are matched byte for byte in the encoding
 * (CAPSUM_UTF8, or CAPSUM_CP936: 圆 is the bytes D4 B2).  An empty word
 * (length 0) sets the choice's default.  With name NULL and name_length 0,
 * `word` is one "name=word" text, split at its first '='.
 *   unsigned style = CAPSUM_STYLE_DEFAULT;
 *   capsum_style_set(&style, "unit", 4, "圆", 3, CAPSUM_UTF8)
 *       -> CAPSUM_OK, style == CAPSUM_STYLE_UNIT_YUAN_ROUND
 *   capsum_style_set(&style, NULL, 0, "zero=write", 10, CAPSUM_UTF8)
 *       -> CAPSUM_OK, style == CAPSUM_STYLE_UNIT_YUAN_ROUND | CAPSUM_STYLE_ZERO_WRITE
 *   capsum_style_set(&style, "unit", 4, "", 0, CAPSUM_UTF8)
 *       -> CAPSUM_OK, style == CAPSUM_STYLE_ZERO_WRITE
 *   capsum_style_set(&style, "unit", 4, "园", 3, ...)      -> CAPSUM_E_STYLE
 *   capsum_style_set(&style, "colour", 6, "red", 3, ...)   -> CAPSUM_E_STYLE
 *   capsum_style_set(&style, NULL, 0, "unit", 4, ...)      -> CAPSUM_E_STYLE (no '=')
 * Returns CAPSUM_OK, CAPSUM_E_STYLE (an unknown name or word; *style is
 * left as it was: capsum_style_message says what was wrong) or
 * CAPSUM_E_ARGUMENT (style NULL, an unknown style flag already in *style,
 * an unknown encoding, a NULL text with a length). */
CAPSUM_API int capsum_style_set(unsigned *style, const char *name, size_t name_length, const char *word,
                                size_t word_length, int encoding) CAPSUM_NOEXCEPT;

/* ---- Sizes ------------------------------------------------------------- */

/* Enough for the capitals of any amount in any style and encoding. */
#define CAPSUM_CAPITALS_CAPACITY 128
/* Enough for any figure capsum writes ("-9999999999999.99"). */
#define CAPSUM_FIGURE_CAPACITY 24
/* Enough for the shortest text of any double (capsum_double_text): 309
 * integer digits of the largest, or "-0." and 323 zeros before the one
 * digit of the smallest subnormal. */
#define CAPSUM_DOUBLE_TEXT_CAPACITY 328

/* ---- Converting ---------------------------------------------------------- */

/* The capitals of an amount typed as a decimal number, read exactly as
 * capsum-cli reads a line: blanks around it, an optional sign, digits with at
 * most one separator, an optional exponent; no grouping (unless
 * CAPSUM_STYLE_FIGURES_LENIENT: then also as columns hold figures, and
 * `encoding` is the text's encoding as well as the capitals').
 *   ("1001.05", '.', 0, CAPSUM_UTF8)  -> CAPSUM_OK, 壹仟零壹元零伍分
 *   ("1001.05", '.', CAPSUM_STYLE_WINDOW, ...) -> 壹仟零壹元零伍分整
 *   ("1,5", ',', 0, ...)              -> 壹元伍角整
 *   ("abc", ...)                      -> CAPSUM_E_NOT_A_NUMBER
 *   ("1e13", ...)                     -> CAPSUM_E_TOO_LARGE
 * Returns CAPSUM_OK, a fault of the amount (NOT_A_NUMBER, OVERFLOW,
 * TOO_LARGE), CAPSUM_E_BUFFER or CAPSUM_E_ARGUMENT. */
CAPSUM_API int capsum_to_capitals(const char *text, size_t length, char separator, unsigned style,
                                  int encoding, char *out, size_t capacity, size_t *written) CAPSUM_NOEXCEPT;

/* The capitals of a binary number, converted as the shortest decimal text
 * that reads back as the same double (what a spreadsheet cell or a float's
 * repr shows: 0.1 is "0.1", 2.675 is "2.675"), so that a host holding
 * doubles agrees with capsum-cli given that text.  -0.0 is "-0".
 * CAPSUM_E_NOT_FINITE for a NaN or an infinity. */
CAPSUM_API int capsum_double_to_capitals(double value, unsigned style, int encoding, char *out,
                                         size_t capacity, size_t *written) CAPSUM_NOEXCEPT;

/* That shortest decimal text of a double, in plain digits without an
 * exponent ("0.1", "-0", "1000000000000000", "5e-324" as 0.000...5):
 * what capsum_double_to_capitals converts.  CAPSUM_E_NOT_FINITE for a NaN
 * or an infinity. */
CAPSUM_API int capsum_double_text(double value, char *out, size_t capacity, size_t *written) CAPSUM_NOEXCEPT;

/* ---- Reading capitals back --------------------------------------------- */

/* The amount that capitals say, in cents (negative after 负): everything
 * capsum writes in any style, and the other unambiguous forms people write
 * (人民币, 圆, 正, traditional 貳參陸萬億圓, a bare 拾 in front, 零角, blanks).
 *   ("壹仟零壹元零伍分整") -> CAPSUM_OK, *cents = 100105
 *   ("壹仟壹元整")          -> CAPSUM_E_CAPITALS, *position = 3
 * *position is set on CAPSUM_E_CAPITALS and CAPSUM_E_TOO_LARGE: the
 * offending character's place counted in characters from 1, or 0 for the
 * text as a whole.  position may be NULL. */
CAPSUM_API int capsum_read_capitals(const char *text, size_t length, int encoding, int64_t *cents,
                                    size_t *position) CAPSUM_NOEXCEPT;

/* An amount in cents as figures, the way capitals read back are shown: '-'
 * for a negative amount, the integer digits, '.', two decimals, no grouping
 * (100105 -> "1001.05", -50 -> "-0.50").  CAPSUM_E_TOO_LARGE beyond
 * +-999999999999999 cents. */
CAPSUM_API int capsum_figure(int64_t cents, char *out, size_t capacity, size_t *written) CAPSUM_NOEXCEPT;

/* ---- Checking capitals against their figure --------------------------- */

#define CAPSUM_VERDICT_OK 0          /* exactly what capsum writes for the figure, in this style */
#define CAPSUM_VERDICT_SAME_AMOUNT 1 /* written otherwise, saying the figure's amount */
#define CAPSUM_VERDICT_MISMATCH 2    /* capitals saying another amount */
#define CAPSUM_VERDICT_ERROR 3       /* the figure is no amount, or the capitals say none */
/* (CAPSUM_STYLE_ZERO_WRITE decides which of the two forms is ok: with it,
 * 壹仟陆佰捌拾元零叁角贰分 is ok for 1680.32 and 壹仟陆佰捌拾元叁角贰分
 * same-amount; without it, the other way round.) */

/* A verdict's word, as capsum-cli --check writes it: "ok", "same-amount",
 * "mismatch", "error"; "unknown" for any other value.  A static string. */
CAPSUM_API const char *capsum_verdict_name(int verdict) CAPSUM_NOEXCEPT;

/* Checks capitals (in the encoding) against a figure (read, rounded and
 * limited as when converting, with the style's rounding), as capsum-cli
 * --check does, and sets *verdict (CAPSUM_VERDICT_*).
 *   ("1001.05", "壹仟零壹元零伍分", 0)      -> CAPSUM_OK, *verdict = CAPSUM_VERDICT_OK
 *   ("1001.05", "壹仟零壹元零伍分整", 0)    -> CAPSUM_OK, CAPSUM_VERDICT_SAME_AMOUNT
 *   ("1001.05", "壹仟零壹元零伍分整", CAPSUM_STYLE_WINDOW) -> CAPSUM_VERDICT_OK
 *   ("9080", "玖仟捌佰元整", 0)             -> CAPSUM_OK, CAPSUM_VERDICT_MISMATCH
 *   ("abc", "壹元整", 0)                    -> CAPSUM_OK, CAPSUM_VERDICT_ERROR,
 *                                              *figure_code = CAPSUM_E_NOT_A_NUMBER
 *   (verdict NULL, or a bad separator)      -> CAPSUM_E_ARGUMENT
 * Returns CAPSUM_OK or CAPSUM_E_ARGUMENT (then nothing is set); a fault of
 * the texts is a verdict, never the return value.  verdict must not be
 * NULL; each other out-pointer may be:
 *   figure_code     CAPSUM_OK or the figure's fault;
 *   figure_cents    the figure's cents when figure_code is CAPSUM_OK, signed
 *                   as its capitals read back (-0.004 gives 0);
 *   capitals_code   CAPSUM_OK or the capitals' fault (CAPITALS, TOO_LARGE);
 *   capitals_cents  the capitals' cents when capitals_code is CAPSUM_OK. */
CAPSUM_API int capsum_check(const char *figure, size_t figure_length, char separator,
                            const char *capitals, size_t capitals_length, unsigned style, int encoding,
                            int *verdict, int *figure_code, int64_t *figure_cents, int *capitals_code,
                            int64_t *capitals_cents) CAPSUM_NOEXCEPT;

/* ---- Messages ------------------------------------------------------------ */

/* The messages capsum-cli writes, word for word (without its
 * "capsum-cli: line N: " prefix), full stop included, in the encoding.
 * Each writes the message of what the same call with the same arguments
 * found, and an empty message (CAPSUM_OK, *written = 0) when it found
 * nothing wrong.  Returns CAPSUM_OK, CAPSUM_E_BUFFER (with the capacity
 * needed in *written) or CAPSUM_E_ARGUMENT (the same call's wrong
 * arguments, and an unknown message flag).  A message echoes its text, so
 * a long text has a long message: ask with a small buffer first when the
 * text may be long, or use CAPSUM_MESSAGE_SHORT_QUOTE.
 *
 * In every message, an echoed text shows what the eye cannot check: a byte
 * below 0x20 or 0x7F, and a byte that is no text of the encoding, as \xHH;
 * a format character or an unusual blank (U+200B, U+202E, U+FEFF, U+00A0,
 * U+3000 in a figure, ...) as \u{200B}; in UTF-8, a lone surrogate's three
 * bytes (ED A0..BF xx, as a host whose strings are UTF-16 hands one over:
 * Python's "surrogatepass") as one character, \u{D800}..\u{DFFF}. */

/* Message flags, or-ed into the flags argument of every message function.
 * With flags 0 every message is the English one, its echoed text whole. */
/* The message in Simplified Chinese, as a bookkeeper reads it; it closes
 * with 。 ("'1,000.00' 不是有效的金额数字。", "金额太大：最大为
 * 9999999999999.99。", "'壹仟壹元整' 不是规范的大写金额：第 3 个字符 '壹'
 * 前需要写 零。"). */
#define CAPSUM_MESSAGE_CHINESE 0x01u
/* An echoed text of more than 200 characters is quoted by its first and
 * last 100 characters around "…", its length in characters after the quote:
 * "'1111…1111' (10,000,000 characters) is not a valid floating point value."
 * so that a message stays short whatever the text. */
#define CAPSUM_MESSAGE_SHORT_QUOTE 0x02u
/* The cell of a check the message is about, said in front of it:
 * "figure: " or "capitals: " (in Chinese "小写金额：", "大写金额：").
 * capsum-cli --check says them when both cells of a line fail: the
 * figure's message (capsum_amount_message) with CAPSUM_MESSAGE_FIGURE_CELL,
 * then the capitals' one (capsum_capitals_message) with
 * CAPSUM_MESSAGE_CAPITALS_CELL.  With both bits, the capitals'.  The
 * message of a style (capsum_style_message) is about no cell and says none. */
#define CAPSUM_MESSAGE_FIGURE_CELL 0x04u
#define CAPSUM_MESSAGE_CAPITALS_CELL 0x08u

/*   capsum_to_capitals("abc")  -> "'abc' is not a valid floating point value."
 *   ("1e13")                   -> "Amount too large: the largest is 9999999999999.99."
 *   ("1,000.00", CHINESE)      -> "'1,000.00' 不是有效的金额数字。"
 *   ("1\x1B[2J")               -> "'1\x1B[2J' is not a valid floating point value."
 *   ("1001.05")                -> "" (CAPSUM_OK, *written = 0) */
CAPSUM_API int capsum_amount_message(const char *text, size_t length, char separator, unsigned style,
                                     int encoding, unsigned flags, char *out, size_t capacity,
                                     size_t *written) CAPSUM_NOEXCEPT;

/*   NaN -> "Amount is not a finite number."   1e300 -> "Amount too large: ..." */
CAPSUM_API int capsum_double_message(double value, unsigned style, int encoding, unsigned flags, char *out,
                                     size_t capacity, size_t *written) CAPSUM_NOEXCEPT;

/*   "壹仟壹元整" -> "'壹仟壹元整' is not well-formed capitals: a 零 is needed
 *   before '壹' at character 3."
 *   "壹元整"     -> "" */
CAPSUM_API int capsum_capitals_message(const char *text, size_t length, int encoding, unsigned flags,
                                       char *out, size_t capacity, size_t *written) CAPSUM_NOEXCEPT;

/* The check's message: the figure's fault if it has one, else the
 * capitals' fault, else for a mismatch "mismatch: the figure says 9080.00,
 * the capitals say 9800.00."; empty for ok and same-amount.  (When both
 * fail, capsum-cli --check writes both, each with its cell: see
 * CAPSUM_MESSAGE_FIGURE_CELL.) */
CAPSUM_API int capsum_check_message(const char *figure, size_t figure_length, char separator,
                                    const char *capitals, size_t capitals_length, unsigned style,
                                    int encoding, unsigned flags, char *out, size_t capacity,
                                    size_t *written) CAPSUM_NOEXCEPT;

/* The message of what capsum_style_set found for the same name, word and
 * encoding (*style plays no part), in that encoding; the text it is about
 * is echoed as above, the names and words listed in the encoding:
 *   ("unit", "园")          -> "unit must be 元 or 圆, not '园'."
 *   ("unit", "园", CHINESE) -> "unit 只能是 元 或 圆，不能是 '园'。"
 *   ("colour", "red")       -> "'colour' is not a writing style: style,
 *                               unit, closing, opening, rounding, zero or
 *                               figures."
 *   (NULL, "unit")          -> "'unit' is not a writing style's name=word:
 *                               the names are style, unit, closing,
 *                               opening, rounding, zero or figures."
 *   ("zero", "write")       -> "" */
CAPSUM_API int capsum_style_message(const char *name, size_t name_length, const char *word, size_t word_length,
                                    int encoding, unsigned flags, char *out, size_t capacity,
                                    size_t *written) CAPSUM_NOEXCEPT;

/* ---- Settings: a writing style and the language of messages together -- */

/* For a face that takes all its settings in one list of name=word texts (a
 * database function's 'unit=圆', 'lang=zh'): capsum_style_set, and one
 * more name, lang, the language of the messages, kept in message flags:
 *   lang       en | zh | 英文 | 中文     sets or clears CAPSUM_MESSAGE_CHINESE
 * (an empty word: en).  The other bits of *flags stay; a style name leaves
 * *flags as it was, lang leaves *style.
 *   unsigned style = CAPSUM_STYLE_DEFAULT, flags = 0;
 *   capsum_setting_set(&style, &flags, NULL, 0, "lang=zh", 7, CAPSUM_UTF8)
 *       -> CAPSUM_OK, flags == CAPSUM_MESSAGE_CHINESE
 *   capsum_setting_set(&style, &flags, NULL, 0, "unit=圆", 7, CAPSUM_UTF8)
 *       -> CAPSUM_OK, style == CAPSUM_STYLE_UNIT_YUAN_ROUND
 *   capsum_setting_set(&style, &flags, "lang", 4, "fr", 2, ...) -> CAPSUM_E_STYLE
 * Returns CAPSUM_OK, CAPSUM_E_STYLE (nothing changed: capsum_setting_message
 * says what was wrong) or CAPSUM_E_ARGUMENT (style or flags NULL, an unknown
 * flag already in either, an unknown encoding, a NULL text with a length). */
CAPSUM_API int capsum_setting_set(unsigned *style, unsigned *flags, const char *name, size_t name_length,
                                  const char *word, size_t word_length, int encoding) CAPSUM_NOEXCEPT;

/* The message of what capsum_setting_set found for the same name, word and
 * encoding, as capsum_style_message words it; lang is among the names:
 *   ("lang", "fr")      -> "lang must be en, zh, 英文 or 中文, not 'fr'."
 *   ("colour", "red")   -> "'colour' is not a setting: style, unit,
 *                           closing, opening, rounding, zero or lang."
 *   (NULL, "lang=zh")   -> "" */
CAPSUM_API int capsum_setting_message(const char *name, size_t name_length, const char *word,
                                      size_t word_length, int encoding, unsigned flags, char *out,
                                      size_t capacity, size_t *written) CAPSUM_NOEXCEPT;

/* The language of messages a locale's name asks for, as message flags: sets
 * CAPSUM_MESSAGE_CHINESE in *flags for a name that starts with "zh" or
 * "Chinese" in any case (zh_CN.UTF-8, zh_TW, "Chinese (Simplified)_China.936"),
 * clears it for any other (C, POSIX, en_US.UTF-8, an empty name); the other
 * bits stay.  For a face that follows its host's locale (PostgreSQL's
 * lc_messages, the LANG of a process).  Returns CAPSUM_OK, or
 * CAPSUM_E_ARGUMENT (flags NULL, a NULL name with a length). */
CAPSUM_API int capsum_locale_flags(const char *locale, size_t length, unsigned *flags) CAPSUM_NOEXCEPT;

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* CAPSUM_H */
