/*
 * capsum in MariaDB and MySQL: loadable functions in capsum_udf.so, each a
 * thin call of the C face (capsum.h).
 *
 *   CREATE FUNCTION capitals RETURNS STRING SONAME 'capsum_udf.so';
 *   CREATE FUNCTION read_capitals RETURNS DECIMAL SONAME 'capsum_udf.so';
 *   CREATE FUNCTION check_capitals RETURNS STRING SONAME 'capsum_udf.so';
 *   CREATE FUNCTION check_capitals_message RETURNS STRING SONAME 'capsum_udf.so';
 *
 * capitals(amount [, style, ...]): a DECIMAL arrives as its exact digits and
 * is rounded half up on them unless a style says otherwise, an integer
 * (signed or unsigned) as the server's digits of it; a string is read as
 * capsum-cli reads a line; a DOUBLE as its shortest text.  Texts are taken
 * and given in UTF-8 (utf8mb4 columns; CONVERT(x USING utf8mb4) for others;
 * the server gives a loadable function's string result the binary
 * character set, whatever the function).
 *
 * A refusal (text that is no amount, an amount beyond a cheque, capitals
 * that are not well-formed) stops the statement with an error carrying
 * capsum-cli's message, the way PostgreSQL and SQLite report it: capitals
 * that silently come out NULL would leave a blank on a printed voucher, and
 * a report program rarely reads SHOW WARNINGS.  A query that must go on past
 * bad rows asks check_capitals() first: it never fails, it says 'error'.
 * The loadable-function interface has no call for raising an error from a
 * row, so the server's own my_printf_error is looked up when the library is
 * used (mariadbd exports it); where it is missing the row comes out
 * NULL, as the interface's *error flag makes it.
 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <mysql.h>

#include "capsum.h"
#include "capsum_sql.h"

#define EXPORT __attribute__((visibility("default")))

/* The server's error numbers (their SQLSTATEs): what MariaDB itself raises
 * for CAST('abc' AS DECIMAL) and for a value out of a column's range. */
enum { ER_WRONG_ARGUMENTS_NR = 1210, ER_WARN_DATA_OUT_OF_RANGE_NR = 1264, ER_TRUNCATED_WRONG_VALUE_NR = 1292 };
/* Where a server error message is cut: its buffer (MYSQL_ERRMSG_SIZE) less room. */
#define MESSAGE_LIMIT 500

typedef void (*printf_error_fn)(unsigned, const char *, unsigned long, ...);
/* The server's own error raiser, which the UDF interface does not hand
 * over: a weak reference, resolved from the server when the module is
 * loaded (NULL in a server without it), so that the module needs no dlsym
 * and so nothing of glibc newer than 2.17. */
extern void my_printf_error(unsigned, const char *, unsigned long, ...) __attribute__((weak));

/* The length of the UTF-8 character of at most three bytes at s (of n
 * bytes), or 0 when s holds none there. */
static size_t utf8mb3_length(const unsigned char *s, size_t n)
{
    if (s[0] < 0x80)
        return 1;
    if (s[0] >= 0xC2 && s[0] <= 0xDF && n >= 2 && (s[1] & 0xC0) == 0x80)
        return 2;
    if (s[0] >= 0xE0 && s[0] <= 0xEF && n >= 3 && (s[1] & 0xC0) == 0x80 && (s[2] & 0xC0) == 0x80) {
        unsigned c = ((s[0] & 0x0Fu) << 12) | ((s[1] & 0x3Fu) << 6) | (s[2] & 0x3Fu);
        if (c >= 0x800 && (c < 0xD800 || c > 0xDFFF))
            return 3;
    }
    return 0;
}

/* Raises the error `nr` with `message` (length bytes, UTF-8) in the server.
 * The server keeps its messages in three-byte UTF-8 and cuts one at the
 * first byte it cannot hold: the bytes of an echoed text that are no such
 * character (invalid bytes, a four-byte character like an emoji) appear as
 * \xHH instead, as capsum-cli shows control characters.  A message longer
 * than the server holds is cut at a character's start. */
static void raise_error(unsigned nr, const char *message, size_t length, char *error)
{
    static const char hex[] = "0123456789ABCDEF";
    printf_error_fn printf_error = my_printf_error;
    char shown[MESSAGE_LIMIT + 1];
    size_t at = 0, i = 0;
    while (i < length) {
        size_t n = utf8mb3_length((const unsigned char *)message + i, length - i);
        if (n == 0) {
            unsigned char c = (unsigned char)message[i];
            if (at + 4 > MESSAGE_LIMIT)
                break;
            shown[at++] = '\\';
            shown[at++] = 'x';
            shown[at++] = hex[c >> 4];
            shown[at++] = hex[c & 15];
            i++;
        } else {
            if (at + n > MESSAGE_LIMIT)
                break;
            memcpy(shown + at, message + i, n);
            at += n;
            i += n;
        }
    }
    shown[at] = '\0';
    if (printf_error != NULL)
        printf_error(nr, "%s", 0UL, shown);
    *error = 1;
}

static void refuse(int code, message_writer write_message, const void *call, char *error)
{
    char small[MESSAGE_LIMIT + 8];
    char *out = small;
    size_t written = 0;
    unsigned nr;
    int r = write_message(call, small, sizeof small, &written);
    if (r == CAPSUM_E_BUFFER) {
        /* a long text echoed in the message: ask again with room for it */
        out = malloc(written);
        if (out != NULL)
            r = write_message(call, out, written, &written);
    }
    switch (capsum_sql_error_of(code)) {
    case CAPSUM_SQL_OUT_OF_RANGE: nr = ER_WARN_DATA_OUT_OF_RANGE_NR; break;
    case CAPSUM_SQL_INVALID_TEXT: nr = ER_TRUNCATED_WRONG_VALUE_NR; break;
    default: nr = ER_WRONG_ARGUMENTS_NR; break;
    }
    if (out != NULL && r == CAPSUM_OK && written > 0)
        raise_error(nr, out, written, error);
    else
        raise_error(nr, capsum_code_name(code), strlen(capsum_code_name(code)), error);
    if (out != small)
        free(out);
}

/* Checks the arguments' kinds when the statement is prepared: the amount
 * (or figure) and `fixed` - 1 more arguments, then style settings, all
 * texts.  The arguments from 1 to `texts` - 1 are asked for as text; the
 * others before `fixed` keep their type (check_capitals' capitals: a number
 * there is the verdict error, not its digits read as capitals). */
static my_bool init_arguments(UDF_INIT *initid, UDF_ARGS *args, char *message, const char *name,
                              unsigned fixed, unsigned most_fixed, unsigned texts, unsigned max_length)
{
    unsigned i;
    if (args->arg_count < fixed || args->arg_count > most_fixed) {
        if (fixed == most_fixed)
            snprintf(message, 80, "%s() takes %u argument%s.", name, fixed, fixed == 1 ? "" : "s");
        else
            snprintf(message, 80, "%s() takes %u argument%s, then style settings.", name, fixed,
                     fixed == 1 ? "" : "s");
        return 1;
    }
    for (i = 0; i < args->arg_count; i++)
        if (args->arg_type[i] == ROW_RESULT) {
            snprintf(message, 80, "%s(): a row is no argument of it.", name);
            return 1;
        }
    /* An integer is passed as a signed 64-bit number, and the interface
     * does not say whether its type was unsigned: BIGINT UNSIGNED
     * 18446744073709551615 would arrive as -1.  Asked for as a decimal, it
     * arrives as the server's own text of it, signed or unsigned as its
     * type says, every digit exact. */
    if (args->arg_type[0] == INT_RESULT)
        args->arg_type[0] = DECIMAL_RESULT;
    for (i = 1; i < args->arg_count; i++)
        if (i < texts || i >= fixed)
            args->arg_type[i] = STRING_RESULT;
    initid->maybe_null = 1;
    initid->max_length = max_length;
    initid->const_item = 0;
    return 0;
}

/* The style from the settings from argument `first` on, starting from the
 * C face's default (the accountant's form), whatever the amount's kind.
 * Returns 0; 1 for a NULL setting (NULL result);
 * -1 after raising the error of a text that is no setting. */
static int style_of(UDF_ARGS *args, unsigned first, unsigned *style, unsigned *flags, char *error)
{
    unsigned i;
    *style = CAPSUM_STYLE_DEFAULT;
    for (i = first; i < args->arg_count; i++) {
        if (args->args[i] == NULL)
            return 1;
        if (capsum_sql_style(args->args[i], args->lengths[i], style, flags) != CAPSUM_OK) {
            amount_call c = {args->args[i], args->lengths[i], 0, 0, NULL, 0, *flags};
            refuse(CAPSUM_E_STYLE, style_message, &c, error);
            return -1;
        }
    }
    return 0;
}

/* The amount argument as the figure the C face reads: a string or an exact
 * decimal (integers included) as the server writes it, a DOUBLE as its
 * shortest text in buffer (CAPSUM_DOUBLE_TEXT_CAPACITY bytes).  NULL for
 * a DOUBLE that is not finite. */
static const char *amount_text(UDF_ARGS *args, char *buffer, size_t *length)
{
    if (args->arg_type[0] == REAL_RESULT)
        return capsum_double_text(*(double *)args->args[0], buffer, CAPSUM_DOUBLE_TEXT_CAPACITY, length) ==
                       CAPSUM_OK
                   ? buffer
                   : NULL;
    *length = args->lengths[0];
    return args->args[0];
}

/* ---- capitals ---------------------------------------------------------- */

EXPORT my_bool capitals_init(UDF_INIT *initid, UDF_ARGS *args, char *message)
{
    return init_arguments(initid, args, message, "capitals", 1, 1000, 1, CAPSUM_CAPITALS_CAPACITY);
}

EXPORT char *capitals(UDF_INIT *initid, UDF_ARGS *args, char *result, unsigned long *length, char *is_null,
                      char *error)
{
    unsigned style = 0, flags = 0;
    size_t written = 0;
    int r = 0;
    (void)initid;
    if (args->args[0] == NULL || (r = style_of(args, 1, &style, &flags, error)) == 1) {
        *is_null = 1;
        return NULL;
    }
    if (r < 0)
        return NULL;
    /* result holds 255 bytes, room for any capitals */
    if (args->arg_type[0] == REAL_RESULT) {
        double value = *(double *)args->args[0];
        r = capsum_double_to_capitals(value, style, CAPSUM_UTF8, result, CAPSUM_CAPITALS_CAPACITY, &written);
        if (r != CAPSUM_OK) {
            amount_call c = {NULL, 0, style, value, NULL, 0, flags};
            refuse(r, double_message, &c, error);
            return NULL;
        }
    } else {
        r = capsum_to_capitals(args->args[0], args->lengths[0], '.', style, CAPSUM_UTF8, result,
                               CAPSUM_CAPITALS_CAPACITY, &written);
        if (r != CAPSUM_OK) {
            amount_call c = {args->args[0], args->lengths[0], style, 0, NULL, 0, flags};
            refuse(r, amount_message, &c, error);
            return NULL;
        }
    }
    *length = written;
    return result;
}

/* ---- read_capitals ----------------------------------------------------- */

EXPORT my_bool read_capitals_init(UDF_INIT *initid, UDF_ARGS *args, char *message)
{
    my_bool r = init_arguments(initid, args, message, "read_capitals", 1, 1000, 1, CAPSUM_FIGURE_CAPACITY);
    if (r == 0) {
        args->arg_type[0] = STRING_RESULT;
        initid->decimals = 2;
    }
    return r;
}

EXPORT char *read_capitals(UDF_INIT *initid, UDF_ARGS *args, char *result, unsigned long *length, char *is_null,
                           char *error)
{
    int64_t cents = 0;
    size_t written = 0;
    unsigned style = 0, flags = 0;
    int r = 0;
    (void)initid;
    /* Settings after the capitals: only lang= says anything to a reading. */
    if (args->args[0] == NULL || (r = style_of(args, 1, &style, &flags, error)) == 1) {
        *is_null = 1;
        return NULL;
    }
    if (r < 0)
        return NULL;
    r = capsum_read_capitals(args->args[0], args->lengths[0], CAPSUM_UTF8, &cents, NULL);
    if (r == CAPSUM_OK)
        r = capsum_figure(cents, result, CAPSUM_FIGURE_CAPACITY, &written);
    if (r != CAPSUM_OK) {
        amount_call c = {args->args[0], args->lengths[0], 0, 0, NULL, 0, flags};
        refuse(r, capitals_message, &c, error);
        return NULL;
    }
    *length = written;
    return result;
}

/* ---- check_capitals, check_capitals_message ----------------------------- */

/* A check's arguments: the figure and capitals as the C face reads them.
 * Returns 0; 1 for a NULL argument (NULL result); -1 after raising a style
 * argument's error.  *type_message is set when a cell's type says no
 * amount (the verdict error, for that reason). */
static int check_arguments(UDF_ARGS *args, char *buffer, amount_call *c, const char **type_message, char *error)
{
    int r;
    if (args->args[0] == NULL || args->args[1] == NULL)
        return 1;
    if ((r = style_of(args, 2, &c->style, &c->flags, error)) != 0)
        return r;
    *type_message = NULL;
    c->text = amount_text(args, buffer, &c->length);
    if (c->text == NULL)
        c->value = *(double *)args->args[0]; /* a DOUBLE that is not finite */
    if (args->arg_type[1] != STRING_RESULT)
        *type_message = CAPSUM_SQL_CAPITALS_TYPE;
    c->capitals = args->args[1];
    c->capitals_length = args->lengths[1];
    return 0;
}

EXPORT my_bool check_capitals_init(UDF_INIT *initid, UDF_ARGS *args, char *message)
{
    return init_arguments(initid, args, message, "check_capitals", 2, 1000, 1, 16);
}

EXPORT char *check_capitals(UDF_INIT *initid, UDF_ARGS *args, char *result, unsigned long *length,
                            char *is_null, char *error)
{
    char buffer[CAPSUM_DOUBLE_TEXT_CAPACITY];
    amount_call c = {NULL, 0, 0, 0, NULL, 0, 0};
    const char *type_message = NULL;
    const char *verdict_name;
    int verdict, r = check_arguments(args, buffer, &c, &type_message, error);
    (void)initid;
    if (r == 1) {
        *is_null = 1;
        return NULL;
    }
    if (r < 0)
        return NULL;
    verdict = c.text == NULL || type_message != NULL
                  ? CAPSUM_VERDICT_ERROR
                  : capsum_sql_verdict(c.text, c.length, c.capitals, c.capitals_length, c.style);
    verdict_name = capsum_verdict_name(verdict);
    *length = strlen(verdict_name);
    memcpy(result, verdict_name, *length);
    return result;
}

EXPORT my_bool check_capitals_message_init(UDF_INIT *initid, UDF_ARGS *args, char *message)
{
    return init_arguments(initid, args, message, "check_capitals_message", 2, 1000, 1, 4096);
}

/* The check's message; '' for ok and same-amount.  A message longer than
 * result's 255 bytes is kept in initid->ptr until the next row. */
EXPORT char *check_capitals_message(UDF_INIT *initid, UDF_ARGS *args, char *result, unsigned long *length,
                                    char *is_null, char *error)
{
    char buffer[CAPSUM_DOUBLE_TEXT_CAPACITY];
    amount_call c = {NULL, 0, 0, 0, NULL, 0, 0};
    const char *type_message = NULL;
    message_writer write_message;
    size_t written = 0;
    int r = check_arguments(args, buffer, &c, &type_message, error);
    if (r == 1) {
        *is_null = 1;
        return NULL;
    }
    if (r < 0)
        return NULL;
    if (c.text != NULL && type_message != NULL) {
        *length = strlen(type_message);
        return (char *)type_message;
    }
    write_message = c.text == NULL ? double_message : check_message;
    r = write_message(&c, result, 255, &written);
    if (r == CAPSUM_E_BUFFER) {
        char *grown = realloc(initid->ptr, written);
        if (grown == NULL) {
            *error = 1;
            return NULL;
        }
        initid->ptr = grown;
        r = write_message(&c, grown, written, &written);
        result = grown;
    }
    if (r != CAPSUM_OK) {
        *error = 1;
        return NULL;
    }
    *length = written;
    return result;
}

EXPORT void check_capitals_message_deinit(UDF_INIT *initid)
{
    free(initid->ptr);
}
