/*
 * The C face from a C program (C99, -pedantic): tables of conversions in
 * every style, readings, checks and faults with their exact messages, short
 * buffers with guard bytes after them, texts without a terminator, NULL
 * arguments, bad separators, doubles that are not exactly representable.
 * Prints each failure and exits 1 if there was any.
 */
#include <float.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "capsum.h"

/* Runs the library's C functions through tables and loops, and counts each expectation in the two
   counters below. It covers text amounts turned into capitals in each style and encoding, capitals
   read back to cents, figures made from cents, and the check of a figure against capitals with its
   verdict. It also covers style and setting words, locale names, buffer sizing with guard bytes,
   refused arguments, megabyte inputs, doubles and message flags. The test functions share only
   these counters, through EXPECT, and main runs them in a fixed order and turns the failure count
   into the exit status. */
static int failures = 0;
/* Incremented for each EXPECT evaluated, passed or not, so the summary line in main reports how
   many expectations actually ran. */
static int checks = 0;

/* Evaluates the condition once, counts it, and on failure prints the source file and line followed
   by the printf-style message. The do/while(0) wrapper makes the macro one statement, which the
   unbraced if/else in test_readings relies on. In C99 at least one argument must follow the
   condition, so each call passes a format string. */
#define EXPECT(condition, ...)                                  \
  do {                                                          \
    ++checks;                                                   \
    if (!(condition)) {                                         \
      ++failures;                                               \
      fprintf(stderr, "%s:%d: FAILED: ", __FILE__, __LINE__); \
      fprintf(stderr, __VA_ARGS__);                             \
      fputc('\n', stderr);                                      \
    }                                                           \
  } while (0)

/* Compares a counted byte run with a NUL-terminated expectation: the lengths must match before the
   bytes are compared, so output with extra trailing bytes fails. An empty expectation matches only
   a zero length, which is how rows holding "" assert that nothing was written. */
static int same(const char *bytes, size_t length, const char *expected) {
  return length == strlen(expected) && memcmp(bytes, expected, length) == 0;
}

/* ---- Conversions, in every style ------------------------------------------ */

struct conversion {
  /* The amount given to the library; test_conversions passes its strlen as the length, so rows
     here never hold an embedded NUL. */
  const char *text;
  /* The decimal separator; the ',' rows show the same characters read differently, e.g. "1.5" is
     refused as no number when ',' separates. */
  char separator;
  /* The style flags, as the short aliases below ORed together. */
  unsigned style;
  /* CAPSUM_UTF8 or CAPSUM_CP936; it selects the encoding of the written capitals and of their
     reading back. */
  int encoding;
  /* The code expected from capsum_to_capitals; it decides how the last field is used. */
  int code;
  /* For CAPSUM_OK these capitals must also pass capsum_check against the figure and read back to
     its cents; otherwise they are compared byte for byte with capsum_amount_message's output. */
  const char *capitals; /* or the message */
};

/* Short aliases for the header's style flags, so each table row fits on one line; they are also
   used by model_of and model_flags. */
#define DEF CAPSUM_STYLE_DEFAULT
#define WIN CAPSUM_STYLE_WINDOW
#define ROUND CAPSUM_STYLE_UNIT_YUAN_ROUND
#define RULES CAPSUM_STYLE_CLOSE_RULES
#define RMB CAPSUM_STYLE_OPEN_RENMINBI
#define DIGITS CAPSUM_STYLE_ROUND_DIGITS
#define ZERO CAPSUM_STYLE_ZERO_WRITE

/* Rows with the same text and different flags isolate one choice each. For example, "2.675" gives
   捌分 where the rounding follows the written digits and 柒分 under the window's rounding, and
   "1680.32" gains 零 after 元 only with ZERO. */
static const struct conversion conversions[] = {
    /* The accountant's form, the default: no 整 after 分, 零元整 for zero,
     * half up on the digits as written. */
    {"0", '.', DEF, CAPSUM_UTF8, CAPSUM_OK, "零元整"},
    {"0.05", '.', DEF, CAPSUM_UTF8, CAPSUM_OK, "伍分"},
    {"1000.50", '.', DEF, CAPSUM_UTF8, CAPSUM_OK, "壹仟元伍角整"},
    {"1001.05", '.', DEF, CAPSUM_UTF8, CAPSUM_OK, "壹仟零壹元零伍分"},
    {"-0.004", '.', DEF, CAPSUM_UTF8, CAPSUM_OK, "零元整"},
    {"2.675", '.', DEF, CAPSUM_UTF8, CAPSUM_OK, "贰元陆角捌分"},
    {"1.005", '.', DEF, CAPSUM_UTF8, CAPSUM_OK, "壹元零壹分"},
    {"1680.32", '.', DEF, CAPSUM_UTF8, CAPSUM_OK, "壹仟陆佰捌拾元叁角贰分"},
    {"9999999999999.995", '.', DEF, CAPSUM_UTF8, CAPSUM_E_TOO_LARGE,
     "Amount too large: the largest is 9999999999999.99."},
    /* The old flags are still read as they were: the same form. */
    {"2.675", '.', RULES | DIGITS, CAPSUM_UTF8, CAPSUM_OK, "贰元陆角捌分"},
    /* The window's form, one choice of it taken back. */
    {"2.675", '.', WIN | RULES, CAPSUM_UTF8, CAPSUM_OK, "贰元陆角柒分"},
    {"2.675", '.', WIN | DIGITS, CAPSUM_UTF8, CAPSUM_OK, "贰元陆角捌分整"},
    {"2.675", '.', WIN | RULES | DIGITS, CAPSUM_UTF8, CAPSUM_OK, "贰元陆角捌分"},
    /* The window's own style. */
    {"0", '.', WIN, CAPSUM_UTF8, CAPSUM_OK, "整"},
    {"0.05", '.', WIN, CAPSUM_UTF8, CAPSUM_OK, "伍分整"},
    {"0.5", '.', WIN, CAPSUM_UTF8, CAPSUM_OK, "伍角整"},
    {"1.05", '.', WIN, CAPSUM_UTF8, CAPSUM_OK, "壹元零伍分整"},
    {"1000.50", '.', WIN, CAPSUM_UTF8, CAPSUM_OK, "壹仟元伍角整"},
    {"1001.05", '.', WIN, CAPSUM_UTF8, CAPSUM_OK, "壹仟零壹元零伍分整"},
    {"1001.05", '.', WIN, CAPSUM_CP936, CAPSUM_OK,
     "\xD2\xBC\xC7\xAA\xC1\xE3\xD2\xBC\xD4\xAA\xC1\xE3\xCE\xE9\xB7\xD6\xD5\xFB"},
    {"-0.004", '.', WIN, CAPSUM_UTF8, CAPSUM_OK, "负整"},
    {"-0.5", '.', WIN, CAPSUM_UTF8, CAPSUM_OK, "负伍角整"},
    {"100010000", '.', WIN, CAPSUM_UTF8, CAPSUM_OK, "壹亿零壹万元整"},
    {"-100010000", '.', WIN, CAPSUM_UTF8, CAPSUM_OK, "负壹亿零壹万元整"},
    {"9999999999999.99", '.', WIN, CAPSUM_UTF8, CAPSUM_OK,
     "玖万玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角玖分整"},
    {"  12.5  ", '.', WIN, CAPSUM_UTF8, CAPSUM_OK, "壹拾贰元伍角整"},
    {"1,5", ',', WIN, CAPSUM_UTF8, CAPSUM_OK, "壹元伍角整"},
    {"2.5e-1", '.', WIN, CAPSUM_UTF8, CAPSUM_OK, "贰角伍分整"},
    {"2.675", '.', WIN, CAPSUM_UTF8, CAPSUM_OK, "贰元陆角柒分整"},
    {"0.125", '.', WIN, CAPSUM_UTF8, CAPSUM_OK, "壹角叁分整"},
    {"0.995", '.', WIN, CAPSUM_UTF8, CAPSUM_OK, "壹元整"},
    /* Faults of the amount, with their messages. */
    {"abc", '.', WIN, CAPSUM_UTF8, CAPSUM_E_NOT_A_NUMBER, "'abc' is not a valid floating point value."},
    {"1,000.00", '.', WIN, CAPSUM_UTF8, CAPSUM_E_NOT_A_NUMBER, "'1,000.00' is not a valid floating point value."},
    {"", '.', WIN, CAPSUM_UTF8, CAPSUM_E_NOT_A_NUMBER, "'' is not a valid floating point value."},
    {"1\x01\x7f", '.', WIN, CAPSUM_UTF8, CAPSUM_E_NOT_A_NUMBER,
     "'1\\x01\\x7F' is not a valid floating point value."},
    {"1.5", ',', WIN, CAPSUM_UTF8, CAPSUM_E_NOT_A_NUMBER, "'1.5' is not a valid floating point value."},
    {"1e400", '.', WIN, CAPSUM_UTF8, CAPSUM_E_OVERFLOW, "Floating point overflow."},
    {"1e13", '.', WIN, CAPSUM_UTF8, CAPSUM_E_TOO_LARGE, "Amount too large: the largest is 9999999999999.99."},
    /* Its nearest double is below 9999999999999.995. */
    {"9999999999999.995", '.', WIN, CAPSUM_UTF8, CAPSUM_OK,
     "玖万玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角玖分整"},
    {"9999999999999.996", '.', WIN, CAPSUM_UTF8, CAPSUM_E_TOO_LARGE,
     "Amount too large: the largest is 9999999999999.99."},
    /* 圆, as invoices write it. */
    {"1001.05", '.', WIN | ROUND, CAPSUM_UTF8, CAPSUM_OK, "壹仟零壹圆零伍分整"},
    {"100010000", '.', WIN | ROUND, CAPSUM_UTF8, CAPSUM_OK, "壹亿零壹万圆整"},
    {"0.5", '.', WIN | ROUND, CAPSUM_UTF8, CAPSUM_OK, "伍角整"},
    {"1001.05", '.', WIN | ROUND, CAPSUM_CP936, CAPSUM_OK,
     "\xD2\xBC\xC7\xAA\xC1\xE3\xD2\xBC\xD4\xB2\xC1\xE3\xCE\xE9\xB7\xD6\xD5\xFB"},
    /* The rules' closing: no 整 after 分. */
    {"0", '.', RULES, CAPSUM_UTF8, CAPSUM_OK, "零元整"},
    {"0.05", '.', RULES, CAPSUM_UTF8, CAPSUM_OK, "伍分"},
    {"0.5", '.', RULES, CAPSUM_UTF8, CAPSUM_OK, "伍角整"},
    {"1.05", '.', RULES, CAPSUM_UTF8, CAPSUM_OK, "壹元零伍分"},
    {"1000.50", '.', RULES, CAPSUM_UTF8, CAPSUM_OK, "壹仟元伍角整"},
    {"1001.05", '.', RULES, CAPSUM_UTF8, CAPSUM_OK, "壹仟零壹元零伍分"},
    {"-0.004", '.', RULES, CAPSUM_UTF8, CAPSUM_OK, "零元整"},
    {"100010000", '.', RULES, CAPSUM_UTF8, CAPSUM_OK, "壹亿零壹万元整"},
    {"9999999999999.99", '.', RULES, CAPSUM_UTF8, CAPSUM_OK,
     "玖万玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角玖分"},
    /* 人民币 in front, 负 after it. */
    {"-0.5", '.', WIN | RMB, CAPSUM_UTF8, CAPSUM_OK, "人民币负伍角整"},
    {"1001.05", '.', WIN | RMB, CAPSUM_UTF8, CAPSUM_OK, "人民币壹仟零壹元零伍分整"},
    {"1001.05", '.', WIN | RMB, CAPSUM_CP936, CAPSUM_OK,
     "\xC8\xCB\xC3\xF1\xB1\xD2\xD2\xBC\xC7\xAA\xC1\xE3\xD2\xBC\xD4\xAA\xC1\xE3\xCE\xE9\xB7\xD6\xD5\xFB"},
    /* Half up on the digits as written. */
    {"2.675", '.', WIN | DIGITS, CAPSUM_UTF8, CAPSUM_OK, "贰元陆角捌分整"},
    {"1.005", '.', WIN | DIGITS, CAPSUM_UTF8, CAPSUM_OK, "壹元零壹分整"},
    {"0.995", '.', WIN | DIGITS, CAPSUM_UTF8, CAPSUM_OK, "壹元整"},
    {"-0.005", '.', WIN | DIGITS, CAPSUM_UTF8, CAPSUM_OK, "负壹分整"},
    {"2675e-3", '.', WIN | DIGITS, CAPSUM_UTF8, CAPSUM_OK, "贰元陆角捌分整"},
    {"1001.05", '.', WIN | DIGITS, CAPSUM_UTF8, CAPSUM_OK, "壹仟零壹元零伍分整"},
    {"9999999999999.995", '.', WIN | DIGITS, CAPSUM_UTF8, CAPSUM_E_TOO_LARGE,
     "Amount too large: the largest is 9999999999999.99."},
    {"abc", '.', WIN | DIGITS, CAPSUM_UTF8, CAPSUM_E_NOT_A_NUMBER, "'abc' is not a valid floating point value."},
    /* All four at once. */
    {"-1001.05", '.', ROUND | RULES | RMB | DIGITS, CAPSUM_UTF8, CAPSUM_OK, "人民币负壹仟零壹圆零伍分"},
    {"-2.675", '.', ROUND | RULES | RMB | DIGITS, CAPSUM_UTF8, CAPSUM_OK, "人民币负贰圆陆角捌分"},
    {"1000.5", '.', ROUND | RULES | RMB, CAPSUM_UTF8, CAPSUM_OK, "人民币壹仟圆伍角整"},
    /* The payment-settlement rules' 零 after 万 or 元, written. */
    {"1680.32", '.', WIN | ZERO, CAPSUM_UTF8, CAPSUM_OK, "壹仟陆佰捌拾元零叁角贰分整"},
    {"1680.32", '.', WIN, CAPSUM_UTF8, CAPSUM_OK, "壹仟陆佰捌拾元叁角贰分整"},
    {"107000.53", '.', WIN | ZERO, CAPSUM_UTF8, CAPSUM_OK, "壹拾万零柒仟元零伍角叁分整"},
    {"107000.53", '.', WIN, CAPSUM_UTF8, CAPSUM_OK, "壹拾万柒仟元伍角叁分整"},
    {"100.3", '.', WIN | ZERO, CAPSUM_UTF8, CAPSUM_OK, "壹佰元零叁角整"},
    {"0.3", '.', WIN | ZERO, CAPSUM_UTF8, CAPSUM_OK, "叁角整"},
    {"-1680.3", '.', ZERO | RULES | RMB | ROUND, CAPSUM_UTF8, CAPSUM_OK, "人民币负壹仟陆佰捌拾圆零叁角整"},
    {"1680.32", '.', ZERO | RULES, CAPSUM_CP936, CAPSUM_OK,
     "\xD2\xBC\xC7\xAA\xC2\xBD\xB0\xDB\xB0\xC6\xCA\xB0\xD4\xAA\xC1\xE3\xC8\xFE\xBD\xC7\xB7\xA1\xB7\xD6"},
    {"1680", '.', WIN | ZERO, CAPSUM_UTF8, CAPSUM_OK, "壹仟陆佰捌拾元整"},
};

/* For each row, calls capsum_to_capitals and capsum_amount_message on the same input with message
   flags 0. A good amount must convert to the expected bytes, have an empty message, pass
   capsum_check against its own capitals with verdict OK and equal cents, and read back to those
   cents. A faulty amount must write nothing and produce exactly the expected message. */
static void test_conversions(void) {
  size_t i;
  for (i = 0; i < sizeof conversions / sizeof conversions[0]; ++i) {
    const struct conversion *c = &conversions[i];
    /* Sized by the header's capacity constant; no row here expects CAPSUM_E_BUFFER, so every row's
       capitals must fit it. */
    char out[CAPSUM_CAPITALS_CAPACITY];
    char message[256];
    /* Seeded with 99 rather than 0 so that a call that fails to store a length is caught: on a
       fault written must become 0, and for a good amount message_length must become 0. */
    size_t written = 99, message_length = 99;
    /* The length is passed explicitly; the library reads only that many bytes, which
       test_arguments checks separately with unterminated and longer texts. */
    const int code = capsum_to_capitals(c->text, strlen(c->text), c->separator, c->style, c->encoding, out,
                                        sizeof out, &written);
    /* Asking for a message is not itself a fault: the expectation below wants CAPSUM_OK for good
       and bad amounts alike, and the fault shows only in the text written. */
    const int message_code = capsum_amount_message(c->text, strlen(c->text), c->separator, c->style,
                                                   c->encoding, 0, message, sizeof message, &message_length);
    /* Codes are printed through capsum_code_name so a failure line shows names rather than bare
       numbers. */
    EXPECT(code == c->code, "'%s' style %u: code %s, expected %s", c->text, c->style, capsum_code_name(code),
           capsum_code_name(c->code));
    EXPECT(message_code == CAPSUM_OK, "'%s': message code %s", c->text, capsum_code_name(message_code));
    /* Only a good conversion has capitals to check; a fault's last field is a message and takes
       the else branch. */
    if (c->code == CAPSUM_OK) {
      int figure_code = -1, capitals_code = -1, verdict = -1, check_code;
      /* The three cents outputs start at different values, so the equality checks below cannot
         pass because two of them were left untouched. */
      int64_t figure_cents = 1, capitals_cents = 2, read_cents = 3;
      /* %.*s prints exactly written bytes, because the output carries no terminator. */
      EXPECT(code == CAPSUM_OK && same(out, written, c->capitals), "'%s' style %u: '%.*s', expected '%s'",
             c->text, c->style, (int)written, out, c->capitals);
      /* A good amount has no message: the length must fall from 99 to 0. */
      EXPECT(message_length == 0, "'%s': a message for an amount: '%.*s'", c->text, (int)message_length, message);
      /* What a style writes is ok for its figure, and reads back to its cents. */
      check_code = capsum_check(c->text, strlen(c->text), c->separator, c->capitals, strlen(c->capitals),
                                c->style, c->encoding, &verdict, &figure_code, &figure_cents, &capitals_code,
                                &capitals_cents);
      /* Uses the table's capitals, not out, so a row stays a check of the style's form even if the
         conversion above went wrong. Both codes and both cents must agree, not just the verdict. */
      EXPECT(check_code == CAPSUM_OK && verdict == CAPSUM_VERDICT_OK &&
                 figure_code == CAPSUM_OK && capitals_code == CAPSUM_OK &&
                 figure_cents == capitals_cents,
             "'%s' style %u: check %s", c->text, c->style, capsum_verdict_name(verdict));
      /* Reading takes no style, so any style's capitals read back to the figure's cents. For
         example, "2.675" reads as 268 from the default's capitals and 267 from the window's. The
         position output is optional and is passed as NULL. */
      EXPECT(capsum_read_capitals(c->capitals, strlen(c->capitals), c->encoding, &read_cents, NULL) == CAPSUM_OK &&
                 read_cents == figure_cents,
             "'%s' style %u: read back as %ld cents, the figure says %ld", c->text, c->style, (long)read_cents,
             (long)figure_cents);
    } else {
      /* A refused amount sets written to 0, replacing the seeded 99. */
      EXPECT(written == 0, "'%s': %lu bytes written with a fault", c->text, (unsigned long)written);
      /* The message must equal the table text exactly, including the quoted echo and its escapes,
         such as '1\x01\x7F' for the bytes 1, 0x01, 0x7F. */
      EXPECT(same(message, message_length, c->capitals), "'%s': message '%.*s', expected '%s'", c->text,
             (int)message_length, message, c->capitals);
    }
  }
}

/* ---- Reading capitals back ------------------------------------------------- */

struct reading {
  /* Capitals to read, in the row's encoding; the CP936 row is expected to read to the same 100105
     cents as the UTF-8 row before it. */
  const char *capitals;
  int encoding;
  /* The reader's code; the rows use CAPSUM_OK, CAPSUM_E_CAPITALS and CAPSUM_E_TOO_LARGE. */
  int code;
  /* Expected cents; each failing row expects 0, so the reader must overwrite the seeded 77 even
     when it refuses. */
  int64_t cents;
  /* For a refused text, the character at fault counted from 1, matching "at character 3" in the
     message. It is 0 where no single character is to blame, as for the empty text or an amount too
     large, and is not compared for good rows. */
  size_t position;
  /* The exact English message with flags 0, "" for good capitals; NULL would skip the position
     check and accept any non-empty message. */
  const char *message;
};

/* Beside each kind of reader fault, the rows read 人民币 followed by a full-width colon, 正 in place
   of 整, a leading 负 with or without 人民币, 圆 for 元, and traditional characters such as 貳萬參仟. */
static const struct reading readings[] = {
    {"壹仟零壹元零伍分整", CAPSUM_UTF8, CAPSUM_OK, 100105, 0, ""},
    {"\xD2\xBC\xC7\xAA\xC1\xE3\xD2\xBC\xD4\xAA\xC1\xE3\xCE\xE9\xB7\xD6\xD5\xFB", CAPSUM_CP936, CAPSUM_OK, 100105, 0,
     ""},
    {"人民币：壹拾万柒仟圆正", CAPSUM_UTF8, CAPSUM_OK, 10700000, 0, ""},
    {"负伍角整", CAPSUM_UTF8, CAPSUM_OK, -50, 0, ""},
    {"人民币负伍角整", CAPSUM_UTF8, CAPSUM_OK, -50, 0, ""},
    {"壹仟零壹圆零伍分", CAPSUM_UTF8, CAPSUM_OK, 100105, 0, ""},
    {"零元整", CAPSUM_UTF8, CAPSUM_OK, 0, 0, ""},
    {"貳萬參仟陸佰圓整", CAPSUM_UTF8, CAPSUM_OK, 2360000, 0, ""},
    {"壹仟壹元整", CAPSUM_UTF8, CAPSUM_E_CAPITALS, 0, 3,
     "'壹仟壹元整' is not well-formed capitals: a 零 is needed before '壹' at character 3."},
    {"壹仟一元整", CAPSUM_UTF8, CAPSUM_E_CAPITALS, 0, 3,
     "'壹仟一元整' is not well-formed capitals: an ordinary numeral, not a financial capital (write 壹): '一' at "
     "character 3."},
    {"壹\x01元", CAPSUM_UTF8, CAPSUM_E_CAPITALS, 0, 2,
     "'壹\\x01元' is not well-formed capitals: a character that capitals do not hold: '\\x01' at character 2."},
    {"壹\xFF元", CAPSUM_UTF8, CAPSUM_E_CAPITALS, 0, 2,
     "'壹\\xFF元' is not well-formed capitals: text that is not UTF-8: '\\xFF' at character 2."},
    {"", CAPSUM_UTF8, CAPSUM_E_CAPITALS, 0, 0, "'' is not well-formed capitals: it says no amount."},
    {"壹拾万亿元整", CAPSUM_UTF8, CAPSUM_E_TOO_LARGE, 0, 0, "Amount too large: the largest is 9999999999999.99."},
};

/* Reads each row's capitals and asks for their message, then checks code, cents, the position of a
   fault and the exact message. */
static void test_readings(void) {
  size_t i;
  for (i = 0; i < sizeof readings / sizeof readings[0]; ++i) {
    const struct reading *r = &readings[i];
    int64_t cents = 77;
    /* Seeded with 77 so an output the reader leaves untouched is noticed. */
    size_t position = 77, length = 77;
    char message[512];
    /* The position pointer is passed here; test_arguments shows it may also be NULL. */
    const int code = capsum_read_capitals(r->capitals, strlen(r->capitals), r->encoding, &cents, &position);
    const int message_code =
        capsum_capitals_message(r->capitals, strlen(r->capitals), r->encoding, 0, message, sizeof message, &length);
    EXPECT(code == r->code, "'%s': code %s, expected %s", r->capitals, capsum_code_name(code),
           capsum_code_name(r->code));
    EXPECT(cents == r->cents, "'%s': %ld cents, expected %ld", r->capitals, (long)cents, (long)r->cents);
    /* The position is compared only for refused texts, and not at all for rows whose message is
       NULL. */
    if (r->code != CAPSUM_OK)
      EXPECT(position == r->position || r->message == NULL, "'%s': position %lu, expected %lu", r->capitals,
             (unsigned long)position, (unsigned long)r->position);
    /* Asking for the message of bad capitals is not a fault; the fault is in the text. */
    EXPECT(message_code == CAPSUM_OK, "'%s': message code %s", r->capitals, capsum_code_name(message_code));
    /* A NULL expectation accepts any non-empty message; otherwise the bytes must match exactly, ""
       included. */
    if (r->message != NULL)
      EXPECT(same(message, length, r->message), "'%s': message '%.*s', expected '%s'", r->capitals, (int)length,
             message, r->message);
    else
      EXPECT(length > 0, "'%s': no message", r->capitals);
  }
}

/* ---- Figures --------------------------------------------------------------- */

static void test_figures(void) {
  /* Cents to figure text: always two decimals and a leading '-' for negatives, with
     999999999999999 cents the bound either way. INT64_MIN, whose negation does not fit int64_t,
     must be refused like the plus and minus 10^15 rows. */
  static const struct {
    int64_t cents;
    int code;
    const char *figure;
  } figures[] = {
      {100105, CAPSUM_OK, "1001.05"},
      {-50, CAPSUM_OK, "-0.50"},
      {0, CAPSUM_OK, "0.00"},
      {7, CAPSUM_OK, "0.07"},
      {999999999999999, CAPSUM_OK, "9999999999999.99"},
      {-999999999999999, CAPSUM_OK, "-9999999999999.99"},
      {1000000000000000, CAPSUM_E_TOO_LARGE, ""},
      {-1000000000000000, CAPSUM_E_TOO_LARGE, ""},
      {INT64_MIN, CAPSUM_E_TOO_LARGE, ""},
  };
  size_t i;
  for (i = 0; i < sizeof figures / sizeof figures[0]; ++i) {
    /* The widest good figure here, "-9999999999999.99", is 17 bytes and must fit this capacity. */
    char out[CAPSUM_FIGURE_CAPACITY];
    /* Seeded with 99 so the fault rows can prove that written is set to 0. */
    size_t written = 99;
    const int code = capsum_figure(figures[i].cents, out, sizeof out, &written);
    EXPECT(code == figures[i].code, "%ld cents: %s", (long)figures[i].cents, capsum_code_name(code));
    /* For a fault the expected figure is "" and length 0 is compared, so the first part holds
       trivially; the second part then demands written == 0. For a good row the written bytes must
       be the figure. */
    EXPECT(same(out, code == CAPSUM_OK ? written : 0, figures[i].figure) && (code == CAPSUM_OK || written == 0),
           "%ld cents: '%.*s'", (long)figures[i].cents, (int)written, out);
  }
}

/* ---- The check --------------------------------------------------------------- */

struct check_case {
  /* The figure text; test_checks always passes '.' as its separator. */
  const char *figure;
  /* UTF-8 capitals; test_checks passes CAPSUM_UTF8 for each row. */
  const char *capitals;
  /* The style the capitals are judged against: the verdict is OK only for that style's own form,
     and SAME_AMOUNT for another well-formed writing of the same cents. */
  unsigned style;
  /* VERDICT_ERROR when either side cannot be read, MISMATCH when both read but their cents differ. */
  int verdict;
  /* The figure's own code; on a fault its cents are 0, while the capitals are still read, as the
     "abc" against 壹元整 row with its 100 capitals cents shows. */
  int figure_code;
  int64_t figure_cents;
  /* The capitals' own code and cents, kept apart from the figure's so a caller can see which side
     failed. */
  int capitals_code;
  int64_t capitals_cents;
  /* The text of capsum_check_message: empty for OK and SAME_AMOUNT, the mismatch with both amounts
     to two decimals, or the first fault, where the figure's fault comes before the capitals' when
     both fail. */
  const char *message;
};

/* The figure's cents depend on the style's rounding: "2.675" is 268 under DEF or WIN|DIGITS and
   267 under WIN. The same 贰元陆角捌分整 is therefore a mismatch in one style and OK in another. */
static const struct check_case check_cases[] = {
    /* The accountant's form, the default. */
    {"1001.05", "壹仟零壹元零伍分", DEF, CAPSUM_VERDICT_OK, CAPSUM_OK, 100105, CAPSUM_OK, 100105, ""},
    {"1001.05", "壹仟零壹元零伍分整", DEF, CAPSUM_VERDICT_SAME_AMOUNT, CAPSUM_OK, 100105, CAPSUM_OK, 100105, ""},
    {"-0.004", "零元整", DEF, CAPSUM_VERDICT_OK, CAPSUM_OK, 0, CAPSUM_OK, 0, ""},
    {"2.675", "贰元陆角捌分", DEF, CAPSUM_VERDICT_OK, CAPSUM_OK, 268, CAPSUM_OK, 268, ""},
    {"2.675", "贰元陆角柒分", DEF, CAPSUM_VERDICT_MISMATCH, CAPSUM_OK, 268, CAPSUM_OK, 267,
     "mismatch: the figure says 2.68, the capitals say 2.67."},
    /* The window's form. */
    {"1001.05", "壹仟零壹元零伍分整", WIN, CAPSUM_VERDICT_OK, CAPSUM_OK, 100105, CAPSUM_OK, 100105, ""},
    {"2500", "贰仟伍佰元整", WIN, CAPSUM_VERDICT_OK, CAPSUM_OK, 250000, CAPSUM_OK, 250000, ""},
    {"100010.5", "人民币壹拾万零壹拾元伍角", WIN, CAPSUM_VERDICT_SAME_AMOUNT, CAPSUM_OK, 10001050, CAPSUM_OK,
     10001050, ""},
    {"60.07", "陆拾元柒分", WIN, CAPSUM_VERDICT_SAME_AMOUNT, CAPSUM_OK, 6007, CAPSUM_OK, 6007, ""},
    {"9080", "玖仟捌佰元整", WIN, CAPSUM_VERDICT_MISMATCH, CAPSUM_OK, 908000, CAPSUM_OK, 980000,
     "mismatch: the figure says 9080.00, the capitals say 9800.00."},
    {"1100", "壹仟壹元整", WIN, CAPSUM_VERDICT_ERROR, CAPSUM_OK, 110000, CAPSUM_E_CAPITALS, 0,
     "'壹仟壹元整' is not well-formed capitals: a 零 is needed before '壹' at character 3."},
    {"-0.5", "负伍角整", WIN, CAPSUM_VERDICT_OK, CAPSUM_OK, -50, CAPSUM_OK, -50, ""},
    {"abc", "壹元整", WIN, CAPSUM_VERDICT_ERROR, CAPSUM_E_NOT_A_NUMBER, 0, CAPSUM_OK, 100,
     "'abc' is not a valid floating point value."},
    {"abc", "壹仟壹元整", WIN, CAPSUM_VERDICT_ERROR, CAPSUM_E_NOT_A_NUMBER, 0, CAPSUM_E_CAPITALS, 0,
     "'abc' is not a valid floating point value."},
    {"1e13", "壹元整", WIN, CAPSUM_VERDICT_ERROR, CAPSUM_E_TOO_LARGE, 0, CAPSUM_OK, 100,
     "Amount too large: the largest is 9999999999999.99."},
    {"-0.004", "负整", WIN, CAPSUM_VERDICT_OK, CAPSUM_OK, 0, CAPSUM_OK, 0, ""},
    {"-0.004", "整", WIN, CAPSUM_VERDICT_SAME_AMOUNT, CAPSUM_OK, 0, CAPSUM_OK, 0, ""},
    {"2.675", "贰元陆角捌分整", WIN, CAPSUM_VERDICT_MISMATCH, CAPSUM_OK, 267, CAPSUM_OK, 268,
     "mismatch: the figure says 2.67, the capitals say 2.68."},
    /* The verdict is judged against the chosen style. */
    {"1001.05", "壹仟零壹元零伍分整", RULES, CAPSUM_VERDICT_SAME_AMOUNT, CAPSUM_OK, 100105, CAPSUM_OK, 100105, ""},
    {"1001.05", "壹仟零壹元零伍分", RULES, CAPSUM_VERDICT_OK, CAPSUM_OK, 100105, CAPSUM_OK, 100105, ""},
    {"1001.05", "壹仟零壹圆零伍分整", WIN | ROUND, CAPSUM_VERDICT_OK, CAPSUM_OK, 100105, CAPSUM_OK, 100105, ""},
    {"1001.05", "壹仟零壹元零伍分整", WIN | ROUND, CAPSUM_VERDICT_SAME_AMOUNT, CAPSUM_OK, 100105, CAPSUM_OK, 100105, ""},
    {"-0.5", "人民币负伍角整", WIN | RMB, CAPSUM_VERDICT_OK, CAPSUM_OK, -50, CAPSUM_OK, -50, ""},
    {"2.675", "贰元陆角捌分整", WIN | DIGITS, CAPSUM_VERDICT_OK, CAPSUM_OK, 268, CAPSUM_OK, 268, ""},
    {"2.675", "贰元陆角柒分整", WIN | DIGITS, CAPSUM_VERDICT_MISMATCH, CAPSUM_OK, 268, CAPSUM_OK, 267,
     "mismatch: the figure says 2.68, the capitals say 2.67."},
    /* Zero write: its form is ok, the window's the same amount, and the other way round. */
    {"1680.32", "壹仟陆佰捌拾元零叁角贰分整", WIN | ZERO, CAPSUM_VERDICT_OK, CAPSUM_OK, 168032, CAPSUM_OK, 168032, ""},
    {"1680.32", "壹仟陆佰捌拾元叁角贰分整", WIN | ZERO, CAPSUM_VERDICT_SAME_AMOUNT, CAPSUM_OK, 168032, CAPSUM_OK, 168032, ""},
    {"1680.32", "壹仟陆佰捌拾元零叁角贰分整", WIN, CAPSUM_VERDICT_SAME_AMOUNT, CAPSUM_OK, 168032, CAPSUM_OK, 168032,
     ""},
    {"107000.53", "壹拾万零柒仟元零伍角叁分", ZERO | RULES, CAPSUM_VERDICT_OK, CAPSUM_OK, 10700053, CAPSUM_OK,
     10700053, ""},
    {"107000.53", "壹拾万零柒仟元伍角叁分", ZERO | RULES, CAPSUM_VERDICT_SAME_AMOUNT, CAPSUM_OK, 10700053, CAPSUM_OK,
     10700053, ""},
    {"107000.53", "壹拾万零柒仟元零伍角叁分整", WIN | ZERO, CAPSUM_VERDICT_OK, CAPSUM_OK, 10700053, CAPSUM_OK, 10700053, ""},
    {"107000.53", "壹拾万零柒仟元零伍角肆分整", WIN | ZERO, CAPSUM_VERDICT_MISMATCH, CAPSUM_OK, 10700053, CAPSUM_OK,
     10700054, "mismatch: the figure says 107000.53, the capitals say 107000.54."},
};

/* For each case, runs the full check and its message, then repeats the check with only the
   verdict's out-pointer, which must give the same verdict. */
static void test_checks(void) {
  size_t i;
  for (i = 0; i < sizeof check_cases / sizeof check_cases[0]; ++i) {
    const struct check_case *c = &check_cases[i];
    /* Seeded with -1, a value no row expects, so each verdict and code must be written by the
       call. */
    int figure_code = -1, capitals_code = -1, verdict = -1, bare_verdict = -1;
    /* Seeded with 77, a cents value no row expects. */
    int64_t figure_cents = 77, capitals_cents = 77;
    char message[512];
    size_t length = 77;
    const int code = capsum_check(c->figure, strlen(c->figure), '.', c->capitals, strlen(c->capitals), c->style,
                                  CAPSUM_UTF8, &verdict, &figure_code, &figure_cents, &capitals_code,
                                  &capitals_cents);
    const int message_code = capsum_check_message(c->figure, strlen(c->figure), '.', c->capitals,
                                                  strlen(c->capitals), c->style, CAPSUM_UTF8, 0, message,
                                                  sizeof message, &length);
    /* The check returns CAPSUM_OK even when the verdict is ERROR: faults of the inputs travel in
       figure_code and capitals_code, and only bad arguments change the return, as test_arguments
       shows. */
    EXPECT(code == CAPSUM_OK, "%s / %s: check returned %s", c->figure, c->capitals, capsum_code_name(code));
    EXPECT(verdict == c->verdict, "%s / %s style %u: %s, expected %s", c->figure, c->capitals, c->style,
           capsum_verdict_name(verdict), capsum_verdict_name(c->verdict));
    /* The figure's code and cents are checked together, so a fault must both name its code and
       leave 0 cents. */
    EXPECT(figure_code == c->figure_code && figure_cents == c->figure_cents,
           "%s / %s: figure %s %ld, expected %s %ld", c->figure, c->capitals, capsum_code_name(figure_code),
           (long)figure_cents, capsum_code_name(c->figure_code), (long)c->figure_cents);
    EXPECT(capitals_code == c->capitals_code && capitals_cents == c->capitals_cents,
           "%s / %s: capitals %s %ld, expected %s %ld", c->figure, c->capitals, capsum_code_name(capitals_code),
           (long)capitals_cents, capsum_code_name(c->capitals_code), (long)c->capitals_cents);
    /* The message's return code and its text are checked in one expectation; an empty expected
       text means no message at all. */
    EXPECT(message_code == CAPSUM_OK && same(message, length, c->message), "%s / %s: message '%.*s', expected '%s'",
           c->figure, c->capitals, (int)length, message, c->message);
    /* No out-pointer is needed but the verdict's. */
    EXPECT(capsum_check(c->figure, strlen(c->figure), '.', c->capitals, strlen(c->capitals), c->style, CAPSUM_UTF8,
                        &bare_verdict, NULL, NULL, NULL, NULL) == CAPSUM_OK &&
               bare_verdict == c->verdict,
           "%s / %s: another verdict without out-pointers", c->figure, c->capitals);
  }
}

/* ---- Writing styles by name and word ------------------------------------- */

struct style_case {
  const char *name; /* NULL: word is a "name=word" text */
  /* The word, or, when name is NULL, the whole setting, split at its first '='. */
  const char *word;
  /* Encoding of the word and of any Chinese in the message; names themselves are ASCII in either. */
  int encoding;
  unsigned before; /* *style before the call */
  /* CAPSUM_OK or CAPSUM_E_STYLE; in every CAPSUM_E_STYLE row after equals before, so a refused
     word leaves *style as it was. */
  int code;
  unsigned after; /* *style after it */
  /* English message from capsum_style_message with flags 0: "" for a good setting, NULL to accept
     any non-empty text. */
  const char *message;
  const char *chinese; /* NULL: not looked at */
};

/* 圆, 元 and 人民币 in code page 936. */
#define CP_YUAN_ROUND "\xD4\xB2"
/* Used both as words and inside expected messages, where a CP936 message lists the unit's words in
   CP936. */
#define CP_YUAN "\xD4\xAA"
#define CP_RMB "\xC8\xCB\xC3\xF1\xB1\xD2"

/* Each row sets one word on a starting style and checks the flags and messages that result. A
   choice equal to the accountant's form drops its flag: "rounding"="digits" on RULES|DIGITS|ZERO
   leaves ZERO, and "closing"="program" on ZERO gives WIN|DIGITS|ZERO, since WIN switches both
   closing and rounding and DIGITS takes rounding back. */
static const struct style_case style_cases[] = {
    /* Every name and word, in both encodings. */
    {"unit", "圆", CAPSUM_UTF8, DEF, CAPSUM_OK, ROUND, "", ""},
    {"unit", "元", CAPSUM_UTF8, WIN | ROUND | RULES, CAPSUM_OK, WIN | RULES, "", ""},
    {"unit", CP_YUAN_ROUND, CAPSUM_CP936, DEF, CAPSUM_OK, ROUND, "", ""},
    {"unit", CP_YUAN, CAPSUM_CP936, ROUND, CAPSUM_OK, DEF, "", ""},
    {"closing", "rules", CAPSUM_UTF8, WIN, CAPSUM_OK, WIN | RULES, "", ""},
    {"closing", "program", CAPSUM_CP936, ZERO, CAPSUM_OK, WIN | DIGITS | ZERO, "", ""},
    {"opening", "人民币", CAPSUM_UTF8, DEF, CAPSUM_OK, RMB, "", ""},
    {"opening", CP_RMB, CAPSUM_CP936, DEF, CAPSUM_OK, RMB, "", ""},
    {"opening", "none", CAPSUM_UTF8, WIN | RMB | DIGITS, CAPSUM_OK, WIN | DIGITS, "", ""},
    {"rounding", "digits", CAPSUM_CP936, WIN, CAPSUM_OK, WIN | DIGITS, "", ""},
    {"rounding", "program", CAPSUM_UTF8, DEF, CAPSUM_OK, WIN | RULES, "", ""},
    {"style", "window", CAPSUM_UTF8, ROUND | ZERO, CAPSUM_OK, WIN, "", ""},
    {"style", "accountant", CAPSUM_CP936, WIN | RMB, CAPSUM_OK, DEF, "", ""},
    {NULL, "style=window", CAPSUM_UTF8, DEF, CAPSUM_OK, WIN, "", ""},
    /* Flags the accountant's form has anyway come back without them. */
    {"rounding", "digits", CAPSUM_UTF8, RULES | DIGITS | ZERO, CAPSUM_OK, ZERO, "", ""},
    {"zero", "write", CAPSUM_UTF8, ROUND, CAPSUM_OK, ROUND | ZERO, "", ""},
    {"zero", "omit", CAPSUM_CP936, ZERO | RMB, CAPSUM_OK, RMB, "", ""},
    /* An empty word: the choice's default. */
    {"unit", "", CAPSUM_UTF8, ROUND | ZERO, CAPSUM_OK, ZERO, "", ""},
    {"zero", "", CAPSUM_CP936, ZERO, CAPSUM_OK, DEF, "", ""},
    {NULL, "closing=", CAPSUM_UTF8, WIN, CAPSUM_OK, WIN | RULES, "", ""},
    {NULL, "rounding=", CAPSUM_UTF8, WIN | RULES, CAPSUM_OK, DEF, "", ""},
    {NULL, "style=", CAPSUM_UTF8, WIN | ROUND, CAPSUM_OK, DEF, "", ""},
    /* name=word, split at the first '='. */
    {NULL, "unit=圆", CAPSUM_UTF8, DEF, CAPSUM_OK, ROUND, "", ""},
    {NULL, "unit=" CP_YUAN_ROUND, CAPSUM_CP936, DEF, CAPSUM_OK, ROUND, "", ""},
    {NULL, "zero=write", CAPSUM_UTF8, WIN | RULES, CAPSUM_OK, WIN | RULES | ZERO, "", ""},
    {NULL, "opening=人民币", CAPSUM_UTF8, DEF, CAPSUM_OK, RMB, "", ""},
    {NULL, "rounding=digits=", CAPSUM_UTF8, DEF, CAPSUM_E_STYLE, DEF,
     "rounding must be program, digits, 程序 or 按位, not 'digits='.", "rounding 只能是 program、digits、程序 或 按位，不能是 'digits='。"},
    {"style", "Window", CAPSUM_UTF8, ZERO, CAPSUM_E_STYLE, ZERO, "style must be accountant or window, not 'Window'.",
     "style 只能是 accountant 或 window，不能是 'Window'。"},
    /* Unknown words: *style unchanged; the words listed in the encoding. */
    {"unit", "园", CAPSUM_UTF8, RULES, CAPSUM_E_STYLE, RULES, "unit must be 元 or 圆, not '园'.",
     "unit 只能是 元 或 圆，不能是 '园'。"},
    {"unit", "圆", CAPSUM_CP936, DEF, CAPSUM_E_STYLE, DEF, NULL, NULL},
    /* 圆 in code page 936 is Բ (U+0532) in UTF-8; 人民币 in code page 936 is no UTF-8. */
    {"unit", CP_YUAN_ROUND, CAPSUM_UTF8, DEF, CAPSUM_E_STYLE, DEF, "unit must be 元 or 圆, not '\xD4\xB2'.", NULL},
    {"opening", CP_RMB, CAPSUM_UTF8, DEF, CAPSUM_E_STYLE, DEF,
     "opening must be none, 人民币 or 无, not '\\xC8\\xCB\\xC3\\xF1\\xB1\\xD2'.", NULL},
    {"unit", "x", CAPSUM_CP936, DEF, CAPSUM_E_STYLE, DEF, "unit must be " CP_YUAN " or " CP_YUAN_ROUND ", not 'x'.",
     NULL},
    {"closing", "Rules", CAPSUM_UTF8, DEF, CAPSUM_E_STYLE, DEF, "closing must be program, rules, 程序 or 规范, not 'Rules'.",
     NULL},
    {"opening", "人民币 ", CAPSUM_UTF8, DEF, CAPSUM_E_STYLE, DEF, "opening must be none, 人民币 or 无, not '人民币 '.",
     NULL},
    {"zero", "yes", CAPSUM_UTF8, ZERO, CAPSUM_E_STYLE, ZERO, "zero must be omit, write, 省略 or 写零, not 'yes'.",
     "zero 只能是 omit、write、省略 或 写零，不能是 'yes'。"},
    {"rounding", "\x1B[2J\r", CAPSUM_UTF8, DEF, CAPSUM_E_STYLE, DEF,
     "rounding must be program, digits, 程序 or 按位, not '\\x1B[2J\\x0D'.", NULL},
    {"unit", "圆\xE2\x80\xAE", CAPSUM_UTF8, DEF, CAPSUM_E_STYLE, DEF, "unit must be 元 or 圆, not '圆\\u{202E}'.", NULL},
    {"unit", "\xFF\xFE", CAPSUM_UTF8, DEF, CAPSUM_E_STYLE, DEF, "unit must be 元 or 圆, not '\\xFF\\xFE'.", NULL},
    /* Unknown names; names are ASCII, matched exactly. */
    {"colour", "red", CAPSUM_UTF8, DEF, CAPSUM_E_STYLE, DEF,
     "'colour' is not a writing style: style, unit, closing, opening, rounding or zero.",
     "'colour' 不是书写样式：书写样式有 style、unit、closing、opening、rounding 或 zero。"},
    {"Unit", "圆", CAPSUM_UTF8, DEF, CAPSUM_E_STYLE, DEF,
     "'Unit' is not a writing style: style, unit, closing, opening, rounding or zero.", NULL},
    {"", "圆", CAPSUM_UTF8, DEF, CAPSUM_E_STYLE, DEF,
     "'' is not a writing style: style, unit, closing, opening, rounding or zero.", NULL},
    {"--unit", "圆", CAPSUM_UTF8, DEF, CAPSUM_E_STYLE, DEF,
     "'--unit' is not a writing style: style, unit, closing, opening, rounding or zero.", NULL},
    {"un\x01it", "圆", CAPSUM_CP936, DEF, CAPSUM_E_STYLE, DEF,
     "'un\\x01it' is not a writing style: style, unit, closing, opening, rounding or zero.", NULL},
    {NULL, "colour=red", CAPSUM_UTF8, DEF, CAPSUM_E_STYLE, DEF,
     "'colour' is not a writing style: style, unit, closing, opening, rounding or zero.", NULL},
    {NULL, "=圆", CAPSUM_UTF8, DEF, CAPSUM_E_STYLE, DEF,
     "'' is not a writing style: style, unit, closing, opening, rounding or zero.", NULL},
    /* A setting without '='. */
    {NULL, "unit", CAPSUM_UTF8, DEF, CAPSUM_E_STYLE, DEF,
     "'unit' is not a writing style's name=word: the names are style, unit, closing, opening, rounding or zero.",
     "'unit' 不是“样式名=用词”：样式名有 style、unit、closing、opening、rounding 或 zero。"},
    {NULL, "", CAPSUM_UTF8, RULES, CAPSUM_E_STYLE, RULES,
     "'' is not a writing style's name=word: the names are style, unit, closing, opening, rounding or zero.", NULL},
};

/* The style flags as the header describes them, one choice a field: 0 is
 * the accountant's form; WIN takes the window's closing and rounding, RULES
 * and DIGITS take either back.  The shortest flags of a style, as
 * capsum_style_set gives them back, are model_flags. */
struct model {
  /* Each field is 0 or 1, one per choice: round for 圆, rules for the rules' closing, rmb for the
     人民币 opening, digits for rounding on the written digits, and zero for the written 零. */
  int round, rules, rmb, digits, zero;
};
/* Turns flags into choices. Without WIN, rules and digits are both on whatever RULES and DIGITS
   say; with WIN each is on only if its own flag is set. So WIN|DIGITS gives rules 0 and digits 1,
   while RULES alone gives the same choices as no flags. */
static struct model model_of(unsigned flags) {
  struct model m;
  const int window = (flags & WIN) != 0;
  m.round = (flags & ROUND) != 0;
  m.rules = !window || (flags & RULES) != 0;
  m.rmb = (flags & RMB) != 0;
  m.digits = !window || (flags & DIGITS) != 0;
  m.zero = (flags & ZERO) != 0;
  return m;
}
/* The inverse, in the shortest flags: WIN is added only when rules or digits is off, together with
   whichever of RULES and DIGITS is still on. So rules 0 with digits 1 gives WIN|DIGITS, and rules
   1 with digits 1 gives no closing or rounding flag, which is why RULES|DIGITS without WIN
   normalises to DEF. */
static unsigned model_flags(struct model m) {
  unsigned flags = DEF;
  if (!m.rules || !m.digits) flags |= WIN | (m.rules ? RULES : 0u) | (m.digits ? DIGITS : 0u);
  /* The other three choices map to one flag each, independent of WIN. */
  return flags | (m.round ? ROUND : 0u) | (m.rmb ? RMB : 0u) | (m.zero ? ZERO : 0u);
}

/* Every word of every name, in both encodings, from every starting style:
 * it sets its own choice and leaves the others; style sets them all. */
static void test_every_style_word(void) {
  /* Each word with its CP936 bytes; the English words are ASCII and so are the same in both
     encodings. */
  static const struct {
    const char *name;
    const char *utf8;
    const char *cp936;
    int field; /* the choice: 0 unit, 1 closing, 2 opening, 3 rounding, 4 zero, 5 the whole style */
    int sets;  /* what the word makes it (for style: 1 the accountant's form, 0 the window's) */
  } words[] = {
      {"unit", "元", CP_YUAN, 0, 0},
      {"unit", "圆", CP_YUAN_ROUND, 0, 1},
      {"closing", "program", "program", 1, 0},
      {"closing", "rules", "rules", 1, 1},
      {"opening", "none", "none", 2, 0},
      {"opening", "人民币", CP_RMB, 2, 1},
      {"rounding", "program", "program", 3, 0},
      {"rounding", "digits", "digits", 3, 1},
      {"zero", "omit", "omit", 4, 0},
      {"zero", "write", "write", 4, 1},
      {"style", "accountant", "accountant", 5, 1},
      {"style", "window", "window", 5, 0},
      /* The Chinese words beside the English ones. */
      {"closing", "程序", "\xB3\xCC\xD0\xF2", 1, 0},
      {"closing", "规范", "\xB9\xE6\xB7\xB6", 1, 1},
      {"opening", "无", "\xCE\xDE", 2, 0},
      {"rounding", "程序", "\xB3\xCC\xD0\xF2", 3, 0},
      {"rounding", "按位", "\xB0\xB4\xCE\xBB", 3, 1},
      {"zero", "省略", "\xCA\xA1\xC2\xD4", 4, 0},
      {"zero", "写零", "\xD0\xB4\xC1\xE3", 4, 1},
  };
  size_t i;
  unsigned before;
  int encoding;
  /* 19 words, 2 encodings and 64 starting styles: 2432 combinations, each checked twice, named and
     as name=word. */
  for (i = 0; i < sizeof words / sizeof words[0]; ++i) {
    /* Steps from CAPSUM_UTF8 up to CAPSUM_CP936 by one. */
    for (encoding = CAPSUM_UTF8; encoding <= CAPSUM_CP936; ++encoding) {
      const char *word = encoding == CAPSUM_UTF8 ? words[i].utf8 : words[i].cp936;
      /* Each style value from 0 to 0x3F is a starting point, so a word must keep each other choice
         in each combination. */
      for (before = 0; before <= 0x3Fu; ++before) {
        /* The expected result starts from the starting style's choices, so the other choices must
           survive the call. */
        struct model m = model_of(before);
        unsigned expected;
        char setting[64];
        unsigned style = before;
        int code;
        switch (words[i].field) {
          case 0: m.round = words[i].sets; break;
          case 1: m.rules = words[i].sets; break;
          case 2: m.rmb = words[i].sets; break;
          case 3: m.digits = words[i].sets; break;
          case 4: m.zero = words[i].sets; break;
          /* style replaces every choice, unit, opening and zero included: the accountant's form
             gives model_of(DEF), the window's gives model_of(WIN), whose rules and digits are both
             0 and whose flags are then just WIN. */
          default:
            m = model_of(words[i].sets ? DEF : WIN);
            break;
        }
        /* Normalising through model_flags means the library must return the shortest flags too,
           e.g. RULES|DIGITS|ZERO with "zero"="write" must come back as ZERO alone. */
        expected = model_flags(m);
        /* First the separate name and word, with the word in the loop's encoding. */
        code = capsum_style_set(&style, words[i].name, strlen(words[i].name), word, strlen(word), encoding);
        EXPECT(code == CAPSUM_OK && style == expected, "%s %s (encoding %d) on 0x%X: %s 0x%X, expected 0x%X",
               words[i].name, words[i].utf8, encoding, before, capsum_code_name(code), style, expected);
        /* The longest setting built here, such as "style=accountant" or "rounding=program", is 16
           bytes, well inside the 64-byte buffer. */
        sprintf(setting, "%s=%s", words[i].name, word);
        /* Reset so the name=word form starts from the same style as the named form. */
        style = before;
        code = capsum_style_set(&style, NULL, 0, setting, strlen(setting), encoding);
        EXPECT(code == CAPSUM_OK && style == expected, "%s=%s (encoding %d) on 0x%X: %s 0x%X", words[i].name,
               words[i].utf8, encoding, before, capsum_code_name(code), style);
      }
    }
  }
}

/* Settings: the style's names and lang, the language of messages, in one
 * list of name=word texts (what the database faces take). */
static const struct setting_case {
  const char *name; /* NULL: word is "name=word" */
  const char *word;
  int encoding;
  /* Starting style, and starting message flags such as CAPSUM_MESSAGE_CHINESE and
     CAPSUM_MESSAGE_SHORT_QUOTE. */
  unsigned style_before, flags_before;
  int code;
  /* Expected style and flags after the call; in these rows lang changes only the Chinese bit of
     flags, a style name changes only style, and a refusal leaves both as they were. */
  unsigned style_after, flags_after;
  const char *message; /* of capsum_setting_message; "" when none */
} setting_cases[] = {
    {NULL, "lang=zh", CAPSUM_UTF8, DEF, 0, CAPSUM_OK, DEF, CAPSUM_MESSAGE_CHINESE, ""},
    {NULL, "lang=en", CAPSUM_UTF8, WIN | RULES, CAPSUM_MESSAGE_CHINESE | CAPSUM_MESSAGE_SHORT_QUOTE, CAPSUM_OK, WIN | RULES,
     CAPSUM_MESSAGE_SHORT_QUOTE, ""},
    {"lang", "中文", CAPSUM_UTF8, DEF, 0, CAPSUM_OK, DEF, CAPSUM_MESSAGE_CHINESE, ""},
    {"lang", "\xD6\xD0\xCE\xC4", CAPSUM_CP936, DEF, 0, CAPSUM_OK, DEF, CAPSUM_MESSAGE_CHINESE, ""},
    {"lang", "英文", CAPSUM_UTF8, ZERO, CAPSUM_MESSAGE_CHINESE, CAPSUM_OK, ZERO, 0, ""},
    {"lang", "", CAPSUM_UTF8, DEF, CAPSUM_MESSAGE_CHINESE, CAPSUM_OK, DEF, 0, ""},
    {NULL, "unit=圆", CAPSUM_UTF8, DEF, CAPSUM_MESSAGE_CHINESE, CAPSUM_OK, ROUND, CAPSUM_MESSAGE_CHINESE, ""},
    {NULL, "closing=规范", CAPSUM_UTF8, WIN, 0, CAPSUM_OK, WIN | RULES, 0, ""},
    {"lang", "fr", CAPSUM_UTF8, DEF, CAPSUM_MESSAGE_CHINESE, CAPSUM_E_STYLE, DEF, CAPSUM_MESSAGE_CHINESE,
     "lang must be en, zh, 英文 or 中文, not 'fr'."},
    {NULL, "lang=zh-CN", CAPSUM_UTF8, DEF, 0, CAPSUM_E_STYLE, DEF, 0, "lang must be en, zh, 英文 or 中文, not 'zh-CN'."},
    {NULL, "Lang=zh", CAPSUM_UTF8, DEF, 0, CAPSUM_E_STYLE, DEF, 0,
     "'Lang' is not a setting: style, unit, closing, opening, rounding, zero or lang."},
    {NULL, "lang", CAPSUM_UTF8, DEF, 0, CAPSUM_E_STYLE, DEF, 0,
     "'lang' is not a setting's name=word: the names are style, unit, closing, opening, rounding, zero or lang."},
    {NULL, "unit=园", CAPSUM_UTF8, RMB, CAPSUM_MESSAGE_CHINESE, CAPSUM_E_STYLE, RMB, CAPSUM_MESSAGE_CHINESE,
     "unit must be 元 or 圆, not '园'."},
};

/* Runs each setting through capsum_setting_set and capsum_setting_message, then the Chinese list
   of names, lang refused by capsum_style_set, and argument errors. */
static void test_settings(void) {
  size_t i;
  char out[512];
  size_t written = 0;
  int code;
  unsigned style = 0, flags = 0;
  for (i = 0; i < sizeof setting_cases / sizeof setting_cases[0]; ++i) {
    const struct setting_case *c = &setting_cases[i];
    const size_t name_length = c->name == NULL ? 0 : strlen(c->name);
    /* Reset per row; style and flags are function-wide so the argument checks at the end can reuse
       them. */
    style = c->style_before;
    flags = c->flags_before;
    /* The name is passed as NULL with length 0 for the name=word rows, matching how test_styles
       calls capsum_style_set. */
    code = capsum_setting_set(&style, &flags, c->name, name_length, c->word, strlen(c->word), c->encoding);
    EXPECT(code == c->code && style == c->style_after && flags == c->flags_after,
           "setting %s / %s: %s, style 0x%X, flags 0x%X", c->name ? c->name : "NULL", c->word, capsum_code_name(code),
           style, flags);
    /* The message depends only on the setting text, not on the starting style or flags, and is
       asked with message flags 0, so it is always compared in English. */
    code = capsum_setting_message(c->name, name_length, c->word, strlen(c->word), c->encoding, 0, out, sizeof out,
                                  &written);
    EXPECT(code == CAPSUM_OK && same(out, written, c->message), "setting %s / %s: message '%.*s'",
           c->name ? c->name : "NULL", c->word, (int)written, out);
  }
  /* In Chinese, lang listed among the names. */
  code = capsum_setting_message(NULL, 0, "colour=red", 10, CAPSUM_UTF8, CAPSUM_MESSAGE_CHINESE, out, sizeof out,
                                &written);
  /* The Chinese message lists lang among the setting names, as the English one does. */
  EXPECT(code == CAPSUM_OK &&
             same(out, written, "'colour' 不是可用的设置：设置有 style、unit、closing、opening、rounding、zero 或 lang。"),
         "setting colour in Chinese: '%.*s'", (int)written, out);
  /* capsum_style_set knows no lang. */
  style = 0;
  /* lang is a setting, not a writing style, so the narrower function refuses it as a style fault
     rather than an argument fault. */
  EXPECT(capsum_style_set(&style, NULL, 0, "lang=zh", 7, CAPSUM_UTF8) == CAPSUM_E_STYLE, "lang is no style");
  /* Wrong arguments. */
  EXPECT(capsum_setting_set(&style, NULL, NULL, 0, "lang=zh", 7, CAPSUM_UTF8) == CAPSUM_E_ARGUMENT, "flags NULL");
  EXPECT(capsum_setting_set(NULL, &flags, NULL, 0, "lang=zh", 7, CAPSUM_UTF8) == CAPSUM_E_ARGUMENT, "style NULL");
  /* 0x100 is a message-flag bit no row uses; the call must refuse it and leave flags unchanged. */
  flags = 0x100u;
  EXPECT(capsum_setting_set(&style, &flags, NULL, 0, "lang=zh", 7, CAPSUM_UTF8) == CAPSUM_E_ARGUMENT && flags == 0x100u,
         "an unknown message flag");
  flags = 0;
  /* 2 is an encoding value outside the two used throughout, and is refused. */
  EXPECT(capsum_setting_set(&style, &flags, NULL, 0, "lang=zh", 7, 2) == CAPSUM_E_ARGUMENT, "an unknown encoding");
}

/* A locale's name as message flags. */
static void test_locale_flags(void) {
  /* The table accepts names led by "zh" in any case and names led by "chinese", and refuses "C",
     "POSIX", the empty name, a lone "z", other languages and a leading space. */
  static const struct {
    const char *locale;
    int chinese;
  } locales[] = {
      {"zh_CN.UTF-8", 1}, {"zh_TW", 1}, {"zh", 1}, {"ZH_cn", 1}, {"zh-Hans", 1},
      {"Chinese (Simplified)_China.936", 1}, {"chinese", 1}, {"C", 0}, {"POSIX", 0}, {"", 0},
      {"en_US.UTF-8", 0}, {"z", 0}, {"ja_JP", 0}, {" zh_CN", 0},
  };
  size_t i;
  for (i = 0; i < sizeof locales / sizeof locales[0]; ++i) {
    /* Flags start with the Chinese bit opposite to the expected one and with SHORT_QUOTE set, so
       the call must flip the Chinese bit and keep the other. For "C" they start as
       SHORT_QUOTE|CHINESE and must end as SHORT_QUOTE. */
    unsigned flags = CAPSUM_MESSAGE_SHORT_QUOTE | (locales[i].chinese ? 0u : CAPSUM_MESSAGE_CHINESE);
    const int code = capsum_locale_flags(locales[i].locale, strlen(locales[i].locale), &flags);
    EXPECT(code == CAPSUM_OK &&
               flags == (CAPSUM_MESSAGE_SHORT_QUOTE | (locales[i].chinese ? CAPSUM_MESSAGE_CHINESE : 0u)),
           "locale '%s': %s, flags 0x%X", locales[i].locale, capsum_code_name(code), flags);
  }
  /* The flags pointer is required. */
  EXPECT(capsum_locale_flags("zh", 2, NULL) == CAPSUM_E_ARGUMENT, "locale flags NULL");
  {
    unsigned flags = 0;
    /* A NULL locale with a non-zero length is an argument error and leaves flags alone; with
       length 0 it is accepted as no locale. */
    EXPECT(capsum_locale_flags(NULL, 2, &flags) == CAPSUM_E_ARGUMENT && flags == 0, "locale NULL with a length");
    EXPECT(capsum_locale_flags(NULL, 0, &flags) == CAPSUM_OK && flags == 0, "no locale");
  }
}

/* Runs the style_cases table, then reads of prefixes of texts and names, a name with a NUL, and
   argument errors. */
static void test_styles(void) {
  size_t i;
  char out[512];
  size_t written = 0;
  int code;
  for (i = 0; i < sizeof style_cases / sizeof style_cases[0]; ++i) {
    const struct style_case *c = &style_cases[i];
    const size_t name_length = c->name == NULL ? 0 : strlen(c->name);
    unsigned style = c->before;
    /* A NULL name needs length 0; the name=word rows rely on that. */
    code = capsum_style_set(&style, c->name, name_length, c->word, strlen(c->word), c->encoding);
    EXPECT(code == c->code && style == c->after, "style %s / %s: %s, style 0x%X, expected %s, 0x%X",
           c->name ? c->name : "NULL", c->word, capsum_code_name(code), style, capsum_code_name(c->code), c->after);
    code = capsum_style_message(c->name, name_length, c->word, strlen(c->word), c->encoding, 0, out, sizeof out,
                                &written);
    /* For a NULL expectation any non-empty message passes. */
    EXPECT(code == CAPSUM_OK && (c->message == NULL ? written > 0 : same(out, written, c->message)),
           "style %s / %s: message %s '%.*s', expected '%s'", c->name ? c->name : "NULL", c->word,
           capsum_code_name(code), (int)written, out, c->message ? c->message : "(any)");
    /* The Chinese message is checked only where a row gives one. */
    if (c->chinese != NULL) {
      code = capsum_style_message(c->name, name_length, c->word, strlen(c->word), c->encoding, CAPSUM_MESSAGE_CHINESE,
                                  out, sizeof out, &written);
      EXPECT(code == CAPSUM_OK && same(out, written, c->chinese), "style %s / %s: Chinese message '%.*s'",
             c->name ? c->name : "NULL", c->word, (int)written, out);
    }
    /* A set style writes what its flags write. */
    if (c->code == CAPSUM_OK) {
      char a[CAPSUM_CAPITALS_CAPACITY], b[CAPSUM_CAPITALS_CAPACITY];
      size_t na = 0, nb = 0;
      EXPECT(capsum_to_capitals("-1680.3", 7, '.', style, c->encoding, a, sizeof a, &na) == CAPSUM_OK &&
                 capsum_to_capitals("-1680.3", 7, '.', c->after, c->encoding, b, sizeof b, &nb) == CAPSUM_OK &&
                 na == nb && memcmp(a, b, na) == 0,
             "style %s / %s: another text", c->name ? c->name : "NULL", c->word);
    }
  }
  /* Only the bytes given are read: "unit=圆" of a longer text, "zero" of "zeros". */
  {
    unsigned style = DEF;
    static const char text[] = "unit=圆圆";
    /* strlen(text) - 3 drops the last 圆, three bytes in UTF-8, so the call sees "unit=圆". */
    code = capsum_style_set(&style, NULL, 0, text, strlen(text) - 3, CAPSUM_UTF8);
    EXPECT(code == CAPSUM_OK && style == ROUND, "a prefix of a setting: %s", capsum_code_name(code));
    /* Length 4 cuts "zeros" to "zero"; style carries on from the line before, so ROUND stays. */
    code = capsum_style_set(&style, "zeros", 4, "write", 5, CAPSUM_UTF8);
    EXPECT(code == CAPSUM_OK && style == (ROUND | ZERO), "a prefix of a name: %s", capsum_code_name(code));
    /* Length 6 takes in the NUL and the x, so the name is not "unit" and is refused, with style
       unchanged. */
    code = capsum_style_set(&style, "unit\0x", 6, "元", 3, CAPSUM_UTF8);
    EXPECT(code == CAPSUM_E_STYLE && style == (ROUND | ZERO), "a name with a NUL: %s", capsum_code_name(code));
    /* The message echoes the NUL as \x00 instead of ending the name at it. */
    code = capsum_style_message("unit\0x", 6, "元", 3, CAPSUM_UTF8, 0, out, sizeof out, &written);
    EXPECT(code == CAPSUM_OK &&
               same(out, written, "'unit\\x00x' is not a writing style: style, unit, closing, opening, rounding or zero."),
           "a name with a NUL: '%.*s'", (int)written, out);
  }
  /* NULL and wrong arguments. */
  {
    /* Each refusal below must leave this style as it was. */
    unsigned style = (WIN | RULES);
    EXPECT(capsum_style_set(NULL, "unit", 4, "圆", 3, CAPSUM_UTF8) == CAPSUM_E_ARGUMENT, "NULL style");
    /* Encoding 2 is refused before the word is looked at. */
    EXPECT(capsum_style_set(&style, "unit", 4, "圆", 3, 2) == CAPSUM_E_ARGUMENT && style == (WIN | RULES), "encoding 2");
    EXPECT(capsum_style_set(&style, NULL, 4, "圆", 3, CAPSUM_UTF8) == CAPSUM_E_ARGUMENT && style == (WIN | RULES),
           "NULL name with a length");
    EXPECT(capsum_style_set(&style, "unit", 4, NULL, 3, CAPSUM_UTF8) == CAPSUM_E_ARGUMENT && style == (WIN | RULES),
           "NULL word with a length");
    /* A NULL word of length 0 is the empty word, which sets unit to its default 元; WIN|RULES holds
       no ROUND, so style is unchanged. */
    EXPECT(capsum_style_set(&style, "unit", 4, NULL, 0, CAPSUM_UTF8) == CAPSUM_OK && style == (WIN | RULES),
           "NULL word, 0: the default");
    /* Both NULL make the empty name=word setting, refused as a style fault like the "" row in the
       table. */
    EXPECT(capsum_style_set(&style, NULL, 0, NULL, 0, CAPSUM_UTF8) == CAPSUM_E_STYLE && style == (WIN | RULES),
           "NULL name and word: an empty setting");
    /* A bit no style uses makes the incoming style itself an argument error, and it is left as it
       was. */
    style = WIN | RULES | 0x100u;
    EXPECT(capsum_style_set(&style, "unit", 4, "圆", 3, CAPSUM_UTF8) == CAPSUM_E_ARGUMENT && style == (WIN | RULES | 0x100u),
           "an unknown flag in the style");
    EXPECT(capsum_style_message("unit", 4, "x", 1, 5, 0, out, sizeof out, &written) == CAPSUM_E_ARGUMENT,
           "message in encoding 5");
    /* written is required even for a message. */
    EXPECT(capsum_style_message("unit", 4, "x", 1, CAPSUM_UTF8, 0, out, sizeof out, NULL) == CAPSUM_E_ARGUMENT,
           "message without written");
    /* A NULL buffer is allowed only with capacity 0, as test_short_buffers uses to ask for sizes. */
    EXPECT(capsum_style_message("unit", 4, "x", 1, CAPSUM_UTF8, 0, NULL, 3, &written) == CAPSUM_E_ARGUMENT,
           "message into NULL with a capacity");
    EXPECT(capsum_style_message(NULL, 2, "x", 1, CAPSUM_UTF8, 0, out, sizeof out, &written) == CAPSUM_E_ARGUMENT,
           "message of a NULL name with a length");
  }
}

/* ---- Short buffers: the size needed, nothing written past the capacity ----- */

#define GUARD 0xA5
/* Bytes just past the capacity are set to GUARD and must still hold it after the call; 32 of them
   catch writes that overrun by a few bytes. */
#define GUARDS 32

/* A writer wraps one library call that fills a buffer, so test_short_buffers can call them all
   alike; variant picks one of its inputs, below the count in the writers table. */
typedef int (*writer)(size_t variant, char *out, size_t capacity, size_t *written);

/* A text that is not an amount, so its message is long because it echoes the whole text. */
static const char long_text[] = "this is not an amount, and its message echoes all of it";

/* Variant 0 writes the negative 13-digit maximum with 人民币, variant 1 a plain amount in the default
   style. */
static int write_capitals(size_t variant, char *out, size_t capacity, size_t *written) {
  const char *text = variant == 0 ? "-9999999999999.99" : "1001.05";
  return capsum_to_capitals(text, strlen(text), '.', variant == 0 ? RMB : DEF, CAPSUM_UTF8, out, capacity, written);
}
/* The variant is unused; only one input is tested. */
static int write_amount_message(size_t variant, char *out, size_t capacity, size_t *written) {
  (void)variant;
  return capsum_amount_message(long_text, strlen(long_text), '.', DEF, CAPSUM_UTF8, 0, out, capacity, written);
}
/* Capitals refused for a missing 零, so the message is the reader's fault text. */
static int write_capitals_message(size_t variant, char *out, size_t capacity, size_t *written) {
  static const char capitals[] = "壹仟壹元整";
  (void)variant;
  return capsum_capitals_message(capitals, strlen(capitals), CAPSUM_UTF8, 0, out, capacity, written);
}
/* A mismatch, so the message is the two amounts, 9080.00 against 9800.00. */
static int write_check_message(size_t variant, char *out, size_t capacity, size_t *written) {
  static const char capitals[] = "玖仟捌佰元整";
  (void)variant;
  return capsum_check_message("9080", 4, '.', capitals, strlen(capitals), DEF, CAPSUM_UTF8, 0, out, capacity,
                              written);
}
/* The negative bound of figures, 17 bytes. */
static int write_figure(size_t variant, char *out, size_t capacity, size_t *written) {
  (void)variant;
  return capsum_figure(-999999999999999, out, capacity, written);
}
/* 0.1 + 0.2 is not 0.3 in double arithmetic, so its text is the longer "0.30000000000000004". */
static int write_double_text(size_t variant, char *out, size_t capacity, size_t *written) {
  (void)variant;
  return capsum_double_text(0.1 + 0.2, out, capacity, written);
}
static int write_double_capitals(size_t variant, char *out, size_t capacity, size_t *written) {
  (void)variant;
  /* Written in CP936 so sizing is also tested in that encoding. */
  return capsum_double_to_capitals(1001.05, DEF, CAPSUM_CP936, out, capacity, written);
}
/* HUGE_VAL is not finite, so the message is the not-finite one. */
static int write_double_message(size_t variant, char *out, size_t capacity, size_t *written) {
  (void)variant;
  return capsum_double_message(HUGE_VAL, DEF, CAPSUM_UTF8, 0, out, capacity, written);
}
/* Variant 0 asks for the Chinese message, the others for English ones. */
static int write_style_message(size_t variant, char *out, size_t capacity, size_t *written) {
  /* An unknown word (in Chinese), an unknown name, a setting without '='. */
  static const char *const names[] = {"unit", "colour", NULL};
  static const char *const words[] = {"园", "red", "rounding"};
  return capsum_style_message(names[variant], names[variant] == NULL ? 0 : strlen(names[variant]), words[variant],
                              strlen(words[variant]), CAPSUM_UTF8, variant == 0 ? CAPSUM_MESSAGE_CHINESE : 0, out,
                              capacity, written);
}

/* For each writer and variant: a full write gives the needed size, and a query with NULL and 0
   must return CAPSUM_E_BUFFER with that size. Each capacity from 0 to needed then runs against a
   guard-filled buffer: below needed the call must return CAPSUM_E_BUFFER and still report needed,
   at needed it must write the same bytes as the full write, and at no capacity may it touch a
   guard. */
static void test_short_buffers(void) {
  static const struct {
    const char *name;
    writer write;
    size_t variants;
  } writers[] = {
      {"capitals", write_capitals, 2},
      {"amount message", write_amount_message, 1},
      {"capitals message", write_capitals_message, 1},
      {"check message", write_check_message, 1},
      {"figure", write_figure, 1},
      {"double text", write_double_text, 1},
      {"double capitals", write_double_capitals, 1},
      {"double message", write_double_message, 1},
      {"style message", write_style_message, 3},
  };
  size_t w, v;
  for (w = 0; w < sizeof writers / sizeof writers[0]; ++w) {
    for (v = 0; v < writers[w].variants; ++v) {
      /* 512 bytes must hold each writer's output; the guard buffer below has GUARDS more, so the
         guard check never reads past it. */
      char full[512];
      size_t needed = 0, capacity, asked = 0;
      int code = writers[w].write(v, full, sizeof full, &needed);
      EXPECT(code == CAPSUM_OK && needed > 0, "%s: %s", writers[w].name, capsum_code_name(code));
      /* Asking the size without a buffer. */
      code = writers[w].write(v, NULL, 0, &asked);
      EXPECT(code == CAPSUM_E_BUFFER && asked == needed, "%s: asked without a buffer: %s, %lu bytes",
             writers[w].name, capsum_code_name(code), (unsigned long)asked);
      /* Capacity runs up to and including needed, so both sides of the boundary, needed - 1 and
         needed, are tested. */
      for (capacity = 0; capacity <= needed; ++capacity) {
        char buffer[512 + GUARDS];
        size_t written = 12345, i;
        int intact = 1;
        /* The whole buffer is filled, so the guard bytes after any capacity hold GUARD before the
           call. */
        memset(buffer, GUARD, sizeof buffer);
        code = writers[w].write(v, buffer, capacity, &written);
        /* Only the GUARDS bytes right after the capacity are checked; bytes below the capacity are
           not required to be untouched on CAPSUM_E_BUFFER. */
        for (i = capacity; i < capacity + GUARDS; ++i) intact &= (unsigned char)buffer[i] == GUARD;
        EXPECT(intact, "%s: written past a capacity of %lu", writers[w].name, (unsigned long)capacity);
        /* A short buffer still reports the full size needed, so a caller can retry with that size. */
        if (capacity < needed) {
          EXPECT(code == CAPSUM_E_BUFFER && written == needed, "%s, capacity %lu: %s, %lu bytes needed",
                 writers[w].name, (unsigned long)capacity, capsum_code_name(code), (unsigned long)written);
        } else {
          /* With exactly needed bytes the output must be complete and identical to the one written
             into the large buffer. */
          EXPECT(code == CAPSUM_OK && written == needed && memcmp(buffer, full, needed) == 0,
                 "%s, capacity %lu: %s", writers[w].name, (unsigned long)capacity, capsum_code_name(code));
        }
      }
    }
  }
}

/* ---- Texts without a terminator, NULL arguments, bad arguments ------------- */

static void test_arguments(void) {
  /* Shared by the calls below, which compare each result right after the call. */
  char out[CAPSUM_CAPITALS_CAPACITY];
  size_t written = 0, position = 0;
  int64_t cents = 0;
  int code;
  /* Only the bytes given are read: the figure is "1001.05", not what follows. */
  static const char longer[] = "1001.0599";
  /* Holds exactly the seven characters with no byte after them, so a read past length 7 would
     leave the allocation. */
  char *exact = (char *)malloc(7);
  /* Exit status 2 sets an allocation failure apart from test failures, which give 1. */
  if (exact == NULL) exit(2);
  memcpy(exact, "1001.05", 7); /* no terminator at all */
  code = capsum_to_capitals(exact, 7, '.', WIN, CAPSUM_UTF8, out, sizeof out, &written);
  EXPECT(code == CAPSUM_OK && same(out, written, "壹仟零壹元零伍分整"), "unterminated: %s", capsum_code_name(code));
  /* Only 7 bytes of "1001.0599" are given; with all of it the amount would round to 1001.06. */
  code = capsum_to_capitals(longer, 7, '.', DEF, CAPSUM_UTF8, out, sizeof out, &written);
  EXPECT(code == CAPSUM_OK && same(out, written, "壹仟零壹元零伍分"), "a prefix: %s", capsum_code_name(code));
  /* With ',' as separator, the first 3 bytes "100" are an amount, so there is no message. */
  code = capsum_amount_message(longer, 3, ',', DEF, CAPSUM_UTF8, 0, out, sizeof out, &written);
  EXPECT(code == CAPSUM_OK && written == 0, "a prefix that is an amount has no message");
  /* The first 5 bytes, "1001.", hold a '.' that is not the separator here, so they are no amount,
     and the echo stops at the 5 bytes. */
  code = capsum_amount_message(longer, 5, ',', DEF, CAPSUM_UTF8, 0, out, sizeof out, &written);
  EXPECT(code == CAPSUM_OK && same(out, written, "'1001.' is not a valid floating point value."),
         "the message echoes only the bytes given: '%.*s'", (int)written, out);
  free(exact);
  /* A text with NULs inside is taken whole. */
  code = capsum_to_capitals("1\0002", 3, '.', DEF, CAPSUM_UTF8, out, sizeof out, &written);
  /* "1\0002" is the three bytes '1', NUL, '2', because an octal escape takes at most three digits;
     the NUL must make the text no number rather than end it after the 1. */
  EXPECT(code == CAPSUM_E_NOT_A_NUMBER, "a NUL inside: %s", capsum_code_name(code));
  code = capsum_amount_message("1\0002", 3, '.', DEF, CAPSUM_UTF8, 0, out, sizeof out, &written);
  EXPECT(code == CAPSUM_OK && same(out, written, "'1\\x002' is not a valid floating point value."),
         "a NUL inside: '%.*s'", (int)written, out);

  /* NULL: allowed for an empty text, an empty buffer and the optional outputs. */
  code = capsum_to_capitals(NULL, 0, '.', DEF, CAPSUM_UTF8, out, sizeof out, &written);
  /* NULL with length 0 is the empty text, a fault of the amount rather than an argument error. */
  EXPECT(code == CAPSUM_E_NOT_A_NUMBER, "NULL, 0: %s", capsum_code_name(code));
  /* NULL with a non-zero length has no bytes to read and is an argument error. */
  EXPECT(capsum_to_capitals(NULL, 3, '.', DEF, CAPSUM_UTF8, out, sizeof out, &written) == CAPSUM_E_ARGUMENT,
         "NULL text with a length");
  EXPECT(capsum_to_capitals("1", 1, '.', DEF, CAPSUM_UTF8, out, sizeof out, NULL) == CAPSUM_E_ARGUMENT,
         "NULL written");
  EXPECT(capsum_to_capitals("1", 1, '.', DEF, CAPSUM_UTF8, NULL, 5, &written) == CAPSUM_E_ARGUMENT,
         "NULL buffer with a capacity");
  /* 9 is the UTF-8 length of 壹元整, three characters of three bytes each. */
  EXPECT(capsum_read_capitals("壹元整", 9, CAPSUM_UTF8, NULL, &position) == CAPSUM_E_ARGUMENT, "NULL cents");
  /* NULL capitals with length 0 are the empty text: refused as capitals, with position 0. */
  EXPECT(capsum_read_capitals(NULL, 0, CAPSUM_UTF8, &cents, &position) == CAPSUM_E_CAPITALS && position == 0,
         "NULL, 0 capitals");
  EXPECT(capsum_read_capitals(NULL, 9, CAPSUM_UTF8, &cents, NULL) == CAPSUM_E_ARGUMENT, "NULL capitals");
  /* The position pointer may be NULL; the cents are still written. */
  EXPECT(capsum_read_capitals("壹元整", 9, CAPSUM_UTF8, &cents, NULL) == CAPSUM_OK && cents == 100,
         "NULL position");
  {
    int verdict = 77;
    /* verdict stays 77 on a refused call, so nothing is written before the arguments are checked. */
    EXPECT(capsum_check(NULL, 1, '.', "壹元整", 9, DEF, CAPSUM_UTF8, &verdict, NULL, NULL, NULL, NULL) ==
                   CAPSUM_E_ARGUMENT && verdict == 77,
           "NULL figure");
    EXPECT(capsum_check("1", 1, '.', NULL, 9, DEF, CAPSUM_UTF8, &verdict, NULL, NULL, NULL, NULL) ==
                   CAPSUM_E_ARGUMENT && verdict == 77,
           "NULL capitals in the check");
    /* Of the check's out-pointers only the verdict's is required. */
    EXPECT(capsum_check("1", 1, '.', "壹元整", 9, DEF, CAPSUM_UTF8, NULL, NULL, NULL, NULL, NULL) == CAPSUM_E_ARGUMENT,
           "NULL verdict");
  }
  EXPECT(capsum_check_message("1", 1, '.', "壹元整", 9, DEF, CAPSUM_UTF8, 0, out, sizeof out, NULL) ==
             CAPSUM_E_ARGUMENT,
         "NULL written of the check's message");
  EXPECT(capsum_capitals_message(NULL, 2, CAPSUM_UTF8, 0, out, sizeof out, &written) == CAPSUM_E_ARGUMENT,
         "NULL capitals in the message");
  EXPECT(capsum_figure(1, out, sizeof out, NULL) == CAPSUM_E_ARGUMENT, "NULL written of a figure");
  EXPECT(capsum_double_text(1.0, NULL, 1, &written) == CAPSUM_E_ARGUMENT, "NULL buffer of a double's text");
  EXPECT(capsum_double_to_capitals(1.0, DEF, CAPSUM_UTF8, out, sizeof out, NULL) == CAPSUM_E_ARGUMENT,
         "NULL written of a double");

  /* Unknown encodings and style flags. */
  EXPECT(capsum_to_capitals("1", 1, '.', DEF, 2, out, sizeof out, &written) == CAPSUM_E_ARGUMENT, "encoding 2");
  /* Negative encodings are refused too. */
  EXPECT(capsum_to_capitals("1", 1, '.', DEF, -1, out, sizeof out, &written) == CAPSUM_E_ARGUMENT, "encoding -1");
  /* 0x40 is above each style value the loops here use (0 to 0x3F) and is refused. */
  EXPECT(capsum_to_capitals("1", 1, '.', 0x40u, CAPSUM_UTF8, out, sizeof out, &written) == CAPSUM_E_ARGUMENT,
         "style 0x20");
  /* The top bit of the style is refused as well. */
  EXPECT(capsum_to_capitals("1", 1, '.', 0x80000000u, CAPSUM_UTF8, out, sizeof out, &written) == CAPSUM_E_ARGUMENT,
         "style 0x80000000");
  EXPECT(capsum_read_capitals("壹元整", 9, 7, &cents, NULL) == CAPSUM_E_ARGUMENT, "reading in encoding 7");
  {
    int verdict = 77;
    /* The check refuses the style before writing the verdict, which stays 77. */
    EXPECT(capsum_check("1", 1, '.', "壹元整", 9, 0x40u, CAPSUM_UTF8, &verdict, NULL, NULL, NULL, NULL) ==
                   CAPSUM_E_ARGUMENT && verdict == 77,
           "the check in style 0x20");
  }
  EXPECT(capsum_amount_message("1", 1, '.', 0x100u, CAPSUM_UTF8, 0, out, sizeof out, &written) == CAPSUM_E_ARGUMENT,
         "a message in style 0x100");
  EXPECT(capsum_double_to_capitals(1.0, 0x40u, CAPSUM_UTF8, out, sizeof out, &written) == CAPSUM_E_ARGUMENT,
         "a double in style 0x40");
  EXPECT(capsum_double_to_capitals(NAN, DEF, 9, out, sizeof out, &written) == CAPSUM_E_ARGUMENT,
         "a NaN in encoding 9");

  /* Separators that cannot separate. */
  {
    /* Characters that could be part of a number or its surroundings: digits, space, signs,
       exponent letters, NUL, controls, and bytes above 0x7F. Conversion, message and check must
       each refuse them as separators. */
    static const char bad[] = {'0', '5', '9', ' ', '+', '-', 'e', 'E', '\0', '\t', '\n', '\x7f', (char)0xA3,
                               (char)0xFF};
    size_t i;
    for (i = 0; i < sizeof bad; ++i) {
      EXPECT(capsum_to_capitals("1", 1, bad[i], DEF, CAPSUM_UTF8, out, sizeof out, &written) == CAPSUM_E_ARGUMENT,
             "separator 0x%02X", (unsigned)(unsigned char)bad[i]);
      int verdict = 0;
      EXPECT(capsum_amount_message("1", 1, bad[i], DEF, CAPSUM_UTF8, 0, out, sizeof out, &written) ==
                 CAPSUM_E_ARGUMENT,
             "message with separator 0x%02X", (unsigned)(unsigned char)bad[i]);
      EXPECT(capsum_check("1", 1, bad[i], "壹元整", 9, DEF, CAPSUM_UTF8, &verdict, NULL, NULL, NULL, NULL) ==
                 CAPSUM_E_ARGUMENT,
             "check with separator 0x%02X", (unsigned)(unsigned char)bad[i]);
    }
    /* An apostrophe is accepted, so "1'5" is 1.5. */
    code = capsum_to_capitals("1'5", 3, '\'', DEF, CAPSUM_UTF8, out, sizeof out, &written);
    EXPECT(code == CAPSUM_OK && same(out, written, "壹元伍角整"), "an apostrophe separates: %s",
           capsum_code_name(code));
  }

  /* Names and the version. */
  EXPECT(strcmp(capsum_code_name(CAPSUM_E_CAPITALS), "capitals") == 0, "code name");
  /* The value 8 of CAPSUM_E_STYLE is fixed here along with its name. */
  EXPECT(strcmp(capsum_code_name(CAPSUM_E_STYLE), "style") == 0 && CAPSUM_E_STYLE == 8, "the style's code name");
  /* Codes outside the named ones, above or below, are named "unknown". */
  EXPECT(strcmp(capsum_code_name(99), "unknown") == 0 && strcmp(capsum_code_name(-1), "unknown") == 0,
         "unknown code name");
  EXPECT(strcmp(capsum_verdict_name(CAPSUM_VERDICT_SAME_AMOUNT), "same-amount") == 0, "verdict name");
  /* 4 is a verdict value without a name and must be "unknown". */
  EXPECT(strcmp(capsum_verdict_name(4), "unknown") == 0, "unknown verdict name");
  /* The library's number must match the header it was compiled against. */
  EXPECT(capsum_version_number() == CAPSUM_VERSION_NUMBER, "version %u against %d", capsum_version_number(),
         CAPSUM_VERSION_NUMBER);
  {
    char version[32];
    /* The version string must be exactly major.minor.patch from the header's macros; 32 bytes hold
       three formatted ints. */
    sprintf(version, "%d.%d.%d", CAPSUM_VERSION_MAJOR, CAPSUM_VERSION_MINOR, CAPSUM_VERSION_PATCH);
    EXPECT(strcmp(capsum_version_string(), version) == 0, "version '%s' against '%s'", capsum_version_string(),
           version);
  }
}

/* ---- Megabyte texts: refused with their whole message, nothing else lost -- */

static void test_megabyte_texts(void) {
  /* 1048576 bytes; 1048576 mod 3 is 1, so the 壹 loop below fills 1048575 bytes and the reads use
     that length. */
  const size_t size = 1u << 20;
  char *text = (char *)malloc(size);
  char *message;
  char out[CAPSUM_CAPITALS_CAPACITY];
  size_t written = 0, needed = 0, i;
  int64_t cents = 1;
  int code;
  /* The message's fixed ending, beginning with the closing quote of the echo: 38 bytes. */
  static const char tail[] = "' is not a valid floating point value.";
  if (text == NULL) exit(2);
  /* A megabyte of digits is beyond even the 80-bit working range: no number
   * the parser can hold (a few hundred digits are a double's overflow). */
  memset(text, '1', size);
  code = capsum_to_capitals(text, size, '.', DEF, CAPSUM_UTF8, out, sizeof out, &written);
  EXPECT(code == CAPSUM_E_NOT_A_NUMBER, "a megabyte of digits: %s", capsum_code_name(code));
  /* The first 400 of the same ones make a number near 1.1e399, which the parser reads but which
     overflows a double. */
  code = capsum_to_capitals(text, 400, '.', DEF, CAPSUM_UTF8, out, sizeof out, &written);
  EXPECT(code == CAPSUM_E_OVERFLOW, "400 digits: %s", capsum_code_name(code));
  /* With a letter at its end it is no number, and the message echoes all of it. */
  text[size - 1] = 'x';
  text[size / 2] = '\x01';
  code = capsum_to_capitals(text, size, '.', DEF, CAPSUM_UTF8, out, sizeof out, &written);
  EXPECT(code == CAPSUM_E_NOT_A_NUMBER, "a megabyte and a letter: %s", capsum_code_name(code));
  code = capsum_amount_message(text, size, '.', DEF, CAPSUM_UTF8, 0, NULL, 0, &needed);
  /* The message is the opening quote, the text with the 0x01 byte widened from 1 to the 4 bytes of
     \x01 (3 more), then the tail: 1 + 1048576 + 3 + 38 = 1048618 bytes. */
  EXPECT(code == CAPSUM_E_BUFFER && needed == 1 + size + 3 + strlen(tail), "its message needs %lu bytes",
         (unsigned long)needed);
  message = (char *)malloc(needed);
  if (message == NULL) exit(2);
  /* Asked again with exactly the reported size, which must now succeed. */
  code = capsum_amount_message(text, size, '.', DEF, CAPSUM_UTF8, 0, message, needed, &written);
  /* The escape lands at 1 + size/2: the quote shifts each byte by one, and nothing before the
     middle is escaped. */
  EXPECT(code == CAPSUM_OK && written == needed && message[0] == '\'' &&
             memcmp(message + 1 + size / 2, "\\x01", 4) == 0 &&
             memcmp(message + needed - strlen(tail), tail, strlen(tail)) == 0,
         "the megabyte message: %s, %lu bytes", capsum_code_name(code), (unsigned long)written);
  free(message);
  /* A megabyte of capitals: refused at the first digit, which has no place
   * after it; the message echoes all of it. */
  for (i = 0; i + 3 <= size; i += 3) memcpy(text + i, "壹", 3);
  /* written is reused for the position, which must be 1, the first 壹; cents must be 0 on the
     refusal. */
  code = capsum_read_capitals(text, size - size % 3, CAPSUM_UTF8, &cents, &written);
  EXPECT(code == CAPSUM_E_CAPITALS && cents == 0 && written == 1, "a megabyte of 壹: %s at %lu",
         capsum_code_name(code), (unsigned long)written);
  code = capsum_capitals_message(text, size - size % 3, CAPSUM_UTF8, 0, NULL, 0, &needed);
  /* Only a lower bound is checked: the echo of the capitals alone is longer than the input. */
  EXPECT(code == CAPSUM_E_BUFFER && needed > size - size % 3, "its message needs %lu bytes", (unsigned long)needed);
  free(text);
}

/* ---- Doubles --------------------------------------------------------------- */

static void test_doubles(void) {
  /* Each double with the text capsum_double_text must give: plain digits without an exponent, no
     trailing ".0", and "-0" for negative zero, e.g. 1e-5 as "0.00001" and 1e15 as
     "1000000000000000". */
  static const struct {
    double value;
    const char *text;
  } doubles[] = {
      {0.1, "0.1"},
      {2.675, "2.675"},
      {1001.05, "1001.05"},
      {0.1 + 0.2, "0.30000000000000004"},
      {-0.5, "-0.5"},
      {1e15, "1000000000000000"},
      {9999999999999.99, "9999999999999.99"},
      {123456789.125, "123456789.125"},
      {-0.0, "-0"},
      {0.0, "0"},
      {1e-5, "0.00001"},
      {100.0, "100"},
  };
  size_t i;
  /* CAPSUM_DOUBLE_TEXT_CAPACITY must hold the longest text here, the 326 bytes of 5e-324. */
  char out[CAPSUM_CAPITALS_CAPACITY], expected[CAPSUM_CAPITALS_CAPACITY], text[CAPSUM_DOUBLE_TEXT_CAPACITY];
  size_t written = 0, expected_length = 0, length = 0;
  int code, expected_code;
  unsigned style;
  for (i = 0; i < sizeof doubles / sizeof doubles[0]; ++i) {
    /* The text is checked before the styles, since each style's expectation below converts this
       table text. */
    code = capsum_double_text(doubles[i].value, text, sizeof text, &length);
    EXPECT(code == CAPSUM_OK && same(text, length, doubles[i].text), "%.17g: text '%.*s', expected '%s'",
           doubles[i].value, (int)length, text, doubles[i].text);
    /* The double converts as its text does, in every style. */
    for (style = 0; style <= 0x3Fu; ++style) {
      char message[128], expected_message[128];
      size_t message_length = 0, expected_message_length = 0;
      /* Converting the double must equal converting its table text in code, length and bytes, for
         each of the 64 style values; 1e15 is refused as too large both ways. */
      code = capsum_double_to_capitals(doubles[i].value, style, CAPSUM_UTF8, out, sizeof out, &written);
      expected_code = capsum_to_capitals(doubles[i].text, strlen(doubles[i].text), '.', style, CAPSUM_UTF8,
                                         expected, sizeof expected, &expected_length);
      EXPECT(code == expected_code && written == expected_length && memcmp(out, expected, written) == 0,
             "%.17g style %u: %s '%.*s' against %s '%.*s'", doubles[i].value, style, capsum_code_name(code),
             (int)written, out, capsum_code_name(expected_code), (int)expected_length, expected);
      /* The return codes of both message calls are ignored and only the messages compared, so a
         good amount must give an empty message and a fault the same text on both sides. */
      capsum_double_message(doubles[i].value, style, CAPSUM_UTF8, 0, message, sizeof message, &message_length);
      capsum_amount_message(doubles[i].text, strlen(doubles[i].text), '.', style, CAPSUM_UTF8, 0, expected_message,
                            sizeof expected_message, &expected_message_length);
      EXPECT(message_length == expected_message_length && memcmp(message, expected_message, message_length) == 0,
             "%.17g style %u: message '%.*s'", doubles[i].value, style, (int)message_length, message);
    }
  }
  /* A double not exactly representable converts as the text a person sees. */
  code = capsum_double_to_capitals(2.675, WIN, CAPSUM_UTF8, out, sizeof out, &written);
  /* The window's rounding gives 柒分 and the default's rounding on the digits 捌分, just as for the
     text "2.675". */
  EXPECT(code == CAPSUM_OK && same(out, written, "贰元陆角柒分整"), "2.675: '%.*s'", (int)written, out);
  code = capsum_double_to_capitals(2.675, DEF, CAPSUM_UTF8, out, sizeof out, &written);
  EXPECT(code == CAPSUM_OK && same(out, written, "贰元陆角捌分"), "2.675 on its digits: '%.*s'", (int)written, out);
  code = capsum_double_to_capitals(0.1, DEF, CAPSUM_UTF8, out, sizeof out, &written);
  /* 0.1 becomes 壹角整, not a value a little above or below a tenth. */
  EXPECT(code == CAPSUM_OK && same(out, written, "壹角整"), "0.1: '%.*s'", (int)written, out);
  code = capsum_double_to_capitals(1e15, DEF, CAPSUM_UTF8, out, sizeof out, &written);
  /* 1e15 is 10^15 yuan, above the 9999999999999.99 limit. */
  EXPECT(code == CAPSUM_E_TOO_LARGE, "1e15: %s", capsum_code_name(code));
  code = capsum_double_to_capitals(-0.0, WIN, CAPSUM_UTF8, out, sizeof out, &written);
  /* Negative zero writes no 负: the window's zero amount is just 整, and the default's is 零元整. */
  EXPECT(code == CAPSUM_OK && same(out, written, "整"), "-0: '%.*s'", (int)written, out);
  code = capsum_double_to_capitals(-0.0, DEF, CAPSUM_UTF8, out, sizeof out, &written);
  EXPECT(code == CAPSUM_OK && same(out, written, "零元整"), "-0: '%.*s'", (int)written, out);

  /* NaN and the infinities: no text, not finite, with the message. */
  {
    /* NAN and HUGE_VAL come from math.h. */
    const double not_finite[] = {NAN, HUGE_VAL, -HUGE_VAL};
    for (i = 0; i < 3; ++i) {
      char message[128];
      size_t message_length = 0;
      written = 99;
      /* No text exists for these values, and written is set to 0, replacing the seeded 99. */
      EXPECT(capsum_double_text(not_finite[i], text, sizeof text, &written) == CAPSUM_E_NOT_FINITE && written == 0,
             "%g: a text", not_finite[i]);
      EXPECT(capsum_double_to_capitals(not_finite[i], DEF, CAPSUM_UTF8, out, sizeof out, &written) ==
                 CAPSUM_E_NOT_FINITE,
             "%g: capitals", not_finite[i]);
      code = capsum_double_message(not_finite[i], DEF, CAPSUM_CP936, 0, message, sizeof message, &message_length);
      /* The message is the same English bytes even when CP936 is asked for. */
      EXPECT(code == CAPSUM_OK && same(message, message_length, "Amount is not a finite number."),
             "%g: message '%.*s'", not_finite[i], (int)message_length, message);
    }
  }

  /* The smallest subnormal and the largest double in plain digits. */
  {
    size_t zeros = 0;
    /* The text is "0.", 323 zeros and the 5: 2 + 323 + 1 = 326 bytes; the loop below counts zeros
       after the "0.". */
    code = capsum_double_text(5e-324, text, sizeof text, &length);
    while (zeros + 2 < length && text[zeros + 2] == '0') ++zeros;
    EXPECT(code == CAPSUM_OK && length == 326 && memcmp(text, "0.", 2) == 0 && zeros == 323 && text[325] == '5',
           "5e-324: %lu bytes, %lu zeros", (unsigned long)length, (unsigned long)zeros);
    code = capsum_double_to_capitals(5e-324, DEF, CAPSUM_UTF8, out, sizeof out, &written);
    /* Far below half a cent, it converts to zero. */
    EXPECT(code == CAPSUM_OK && same(out, written, "零元整"), "5e-324: '%.*s'", (int)written, out);
    code = capsum_double_text(-DBL_MAX, text, sizeof text, &length);
    /* DBL_MAX has 309 integer digits; with the sign that is 310 bytes. */
    EXPECT(code == CAPSUM_OK && length == 310 && memcmp(text, "-17976931348623157", 18) == 0,
           "-DBL_MAX: %lu bytes", (unsigned long)length);
    /* DBL_MIN / 3 is subnormal; its text must still fit the capacity. */
    code = capsum_double_text(-DBL_MIN / 3, text, sizeof text, &length);
    EXPECT(code == CAPSUM_OK && length < CAPSUM_DOUBLE_TEXT_CAPACITY, "-DBL_MIN/3: %lu bytes", (unsigned long)length);
  }
}

/* ---- Message flags: Chinese, a short quote, the cell; what the eye cannot check */

struct flagged {
  int function; /* 0 amount, 1 capitals, 2 check */
  const char *a;
  /* The capitals, used only by the check; NULL in the other rows. */
  const char *b;
  unsigned style;
  /* Message flags passed through to the function. */
  unsigned flags;
  int encoding;
  const char *message;
};

static void test_message_flags(void) {
  static const struct flagged table[] = {
      {0, "1001.05\xE2\x80\x8B", NULL, DEF, 0, CAPSUM_UTF8, "'1001.05\\u{200B}' is not a valid floating point value."},
      {0, "1\xFF", NULL, DEF, 0, CAPSUM_UTF8, "'1\\xFF' is not a valid floating point value."},
      {0, "1,000.00", NULL, DEF, CAPSUM_MESSAGE_CHINESE, CAPSUM_UTF8, "'1,000.00' 不是有效的金额数字。"},
      {0, "1e13", NULL, RMB, CAPSUM_MESSAGE_CHINESE, CAPSUM_UTF8, "金额太大：最大为 9999999999999.99。"},
      {0, "abc", NULL, DEF, CAPSUM_MESSAGE_FIGURE_CELL, CAPSUM_UTF8, "figure: 'abc' is not a valid floating point value."},
      {1, "壹仟壹元整", NULL, DEF, CAPSUM_MESSAGE_CHINESE, CAPSUM_UTF8, "'壹仟壹元整' 不是规范的大写金额：第 3 个字符 '壹' 前需要写 零。"},
      {1, "xyz", NULL, DEF, CAPSUM_MESSAGE_CAPITALS_CELL, CAPSUM_UTF8,
       "capitals: 'xyz' is not well-formed capitals: a character that capitals do not hold: 'x' at character 1."},
      {1, "\xD2\xBB\xD4\xAA", NULL, DEF, CAPSUM_MESSAGE_CHINESE, CAPSUM_CP936,
       "'\xD2\xBB\xD4\xAA' \xB2\xBB\xCA\xC7\xB9\xE6\xB7\xB6\xB5\xC4\xB4\xF3\xD0\xB4\xBD\xF0\xB6\xEE\xA3\xBA\xB5\xDA 1 "
       "\xB8\xF6\xD7\xD6\xB7\xFB '\xD2\xBB' \xCA\xC7\xD0\xA1\xD0\xB4\xCA\xFD\xD7\xD6\xA3\xAC\xB2\xBB\xCA\xC7\xB4\xF3\xD0\xB4"
       "\xCA\xFD\xD7\xD6\xA3\xA8\xD3\xA6\xD0\xB4 \xD2\xBC\xA3\xA9\xA1\xA3"},
      {2, "9080", "玖仟捌佰元整", DEF, CAPSUM_MESSAGE_CHINESE, CAPSUM_UTF8, "大小写不符：小写金额为 9080.00，大写金额为 9800.00。"},
  };
  char out[512];
  size_t written = 0, i;
  int code = 0;
  for (i = 0; i < sizeof table / sizeof table[0]; ++i) {
    const struct flagged *f = &table[i];
    if (f->function == 0) {
      code = capsum_amount_message(f->a, strlen(f->a), '.', f->style, f->encoding, f->flags, out, sizeof out,
                                   &written);
    } else if (f->function == 1) {
      code = capsum_capitals_message(f->a, strlen(f->a), f->encoding, f->flags, out, sizeof out, &written);
    } else {
      code = capsum_check_message(f->a, strlen(f->a), '.', f->b, strlen(f->b), f->style, f->encoding, f->flags,
                                  out, sizeof out, &written);
    }
    /* Each row's message must match byte for byte; the row index is printed, since rows share one
       message format. */
    EXPECT(code == CAPSUM_OK && same(out, written, f->message), "row %lu: %s '%.*s'", (unsigned long)i,
           capsum_code_name(code), (int)written, out);
  }
  /* An unknown message flag is refused by every message function. */
  code = capsum_capitals_message("x", 1, CAPSUM_UTF8, 0x10u, out, sizeof out, &written);
  /* Each message function gets a different unused bit: 0x10, 0x100, 0x20, 0x80000000 and 0x40. */
  EXPECT(code == CAPSUM_E_ARGUMENT, "an unknown message flag: %s", capsum_code_name(code));
  code = capsum_amount_message("x", 1, '.', DEF, CAPSUM_UTF8, 0x100u, out, sizeof out, &written);
  EXPECT(code == CAPSUM_E_ARGUMENT, "an unknown message flag of an amount: %s", capsum_code_name(code));
  code = capsum_double_message(NAN, DEF, CAPSUM_UTF8, 0x20u, out, sizeof out, &written);
  EXPECT(code == CAPSUM_E_ARGUMENT, "an unknown message flag of a double: %s", capsum_code_name(code));
  code = capsum_check_message("1", 1, '.', "x", 1, DEF, CAPSUM_UTF8, 0x80000000u, out, sizeof out, &written);
  EXPECT(code == CAPSUM_E_ARGUMENT, "an unknown message flag of a check: %s", capsum_code_name(code));
  code = capsum_style_message("unit", 4, "x", 1, CAPSUM_UTF8, 0x40u, out, sizeof out, &written);
  EXPECT(code == CAPSUM_E_ARGUMENT, "an unknown message flag of a style: %s", capsum_code_name(code));
  /* A short quote of a long text: its two ends, "…" and its length. */
  {
    /* A thousand sevens with an x in the middle: no number, and the x lies outside both quoted
       ends. */
    static char text[1000];
    memset(text, '7', sizeof text);
    text[500] = 'x';
    code = capsum_amount_message(text, sizeof text, '.', DEF, CAPSUM_UTF8, CAPSUM_MESSAGE_SHORT_QUOTE, out,
                                 sizeof out, &written);
    /* Quote, the first 100 characters, the three UTF-8 bytes of "…", the last 100 characters, then
       the tail with the length written with a thousands comma: 1 + 100 + 3 + 100 + 57 = 261 bytes. */
    EXPECT(code == CAPSUM_OK && written == 1 + 100 + 3 + 100 + strlen("' (1,000 characters) is not a valid floating point value."),
           "short quote: %s %lu", capsum_code_name(code), (unsigned long)written);
    /* The ellipsis starts at 101, after the quote and 100 characters, and the closing quote at 204
       = 101 + 3 + 100. */
    EXPECT(written > 210 && memcmp(out + 101, "…", 3) == 0 && memcmp(out + 204, "' (1,000 characters)", 20) == 0,
           "short quote: '%.*s'", (int)written, out);
  }
}

/* Runs each group once; a failure in one group does not stop later ones, and failure lines go to
   stderr while the summary goes to stdout. */
int main(void) {
  test_conversions();
  test_message_flags();
  test_readings();
  test_figures();
  test_checks();
  test_styles();
  test_every_style_word();
  test_settings();
  test_locale_flags();
  test_short_buffers();
  test_arguments();
  test_megabyte_texts();
  test_doubles();
  printf("%d checks, %d failed\n", checks, failures);
  /* Exits 0 only when each EXPECT held and 1 otherwise; an allocation failure has already exited
     with 2. */
  return failures == 0 ? 0 : 1;
}
