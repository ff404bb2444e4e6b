/*
 * capsum in SQLite: a loadable extension (.load capsum, or
 * sqlite3_load_extension) with capitals(), read_capitals() and
 * check_capitals(), each a thin call of the C face (capsum.h).
 *
 *   capitals(amount [, style, ...])           the capitals, as capsum-cli writes them
 *   read_capitals(capitals)                   the amount as text with two decimals ('1001.05')
 *   check_capitals(figure, capitals [, style, ...])  'ok', 'same-amount', 'mismatch', 'error'
 *
 * An amount may be text (read as capsum-cli reads a line), an integer, or a
 * real (converted as its shortest text: 0.1 is '0.1').  read_capitals gives
 * text, not a real: SQLite has no exact decimal, and a real would turn
 * 1000.50 into 1000.5 and most cents into near values.  NULL in, NULL out;
 * a blob, or text that says no amount, is an error with capsum-cli's
 * message.  Every function is SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS: it
 * depends on its arguments only and touches nothing outside them.
 */
#include <sqlite3ext.h>
SQLITE_EXTENSION_INIT1

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "capsum.h"
#include "capsum_sql.h"

/* The style from the arguments after `first`.  Returns 0, or -1 when one
 * is NULL (the result is NULL) or, having reported the error, names no style. */
static int style_of(sqlite3_context *context, int argc, sqlite3_value **argv, int first, unsigned *style)
{
    int i;
    for (i = first; i < argc; i++) {
        const char *s;
        size_t length;
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL) {
            sqlite3_result_null(context);
            return -1;
        }
        s = (const char *)sqlite3_value_text(argv[i]);
        length = (size_t)sqlite3_value_bytes(argv[i]);
        if (s == NULL) {
            sqlite3_result_error_nomem(context);
            return -1;
        }
        if (capsum_sql_style(s, length, style) != 0) {
            char message[CAPSUM_SQL_STYLE_HELP_CAPACITY];
            capsum_sql_style_help(s, length, message);
            sqlite3_result_error(context, message, -1);
            return -1;
        }
    }
    return 0;
}

typedef int (*message_writer)(const void *call, char *out, size_t capacity, size_t *written);

/* Reports the refusal `code` with the message the C face writes for it. */
static void refuse(sqlite3_context *context, int code, message_writer write_message, const void *call)
{
    char small[256];
    char *out = small;
    size_t written = 0;
    int r = write_message(call, small, sizeof small, &written);
    if (r == CAPSUM_E_BUFFER) {
        /* a long text echoed in the message: ask again with room for it */
        out = sqlite3_malloc64(written);
        if (out == NULL) {
            sqlite3_result_error_nomem(context);
            return;
        }
        r = write_message(call, out, written, &written);
    }
    if (r == CAPSUM_OK && written > 0 && written <= 0x7fffffff)
        sqlite3_result_error(context, out, (int)written);
    else
        sqlite3_result_error(context, capsum_code_name(code), -1);
    if (out != small)
        sqlite3_free(out);
}

/* The amount argument as text for the C face: text as it is, an integer in
 * decimal digits.  Returns NULL (having reported why) for a blob. */
static const char *amount_text(sqlite3_context *context, sqlite3_value *value, char *digits, size_t *length,
                               const char *function)
{
    const char *s;
    switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER:
        *length = (size_t)snprintf(digits, 24, "%lld", (long long)sqlite3_value_int64(value));
        return digits;
    case SQLITE_TEXT:
        s = (const char *)sqlite3_value_text(value);
        if (s == NULL) {
            sqlite3_result_error_nomem(context);
            return NULL;
        }
        *length = (size_t)sqlite3_value_bytes(value);
        return s;
    default: {
        char message[128];
        snprintf(message, sizeof message, "%s: a blob is no amount: give the amount as text or a number.", function);
        sqlite3_result_error(context, message, -1);
        return NULL;
    }
    }
}

static void capitals(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    unsigned style = CAPSUM_STYLE_DEFAULT;
    char out[CAPSUM_CAPITALS_CAPACITY];
    size_t written = 0;
    int r;
    if (argc < 1) {
        sqlite3_result_error(context, "capitals: the amount is missing.", -1);
        return;
    }
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || style_of(context, argc, argv, 1, &style) != 0) {
        return; /* NULL, or the error reported */
    }
    if (sqlite3_value_type(argv[0]) == SQLITE_FLOAT) {
        double value = sqlite3_value_double(argv[0]);
        r = capsum_double_to_capitals(value, style, CAPSUM_UTF8, out, sizeof out, &written);
        if (r != CAPSUM_OK) {
            amount_call c = {NULL, 0, style, value};
            refuse(context, r, double_message, &c);
            return;
        }
    } else {
        char digits[24];
        size_t length = 0;
        const char *s = amount_text(context, argv[0], digits, &length, "capitals");
        if (s == NULL)
            return;
        r = capsum_to_capitals(s, length, '.', style, CAPSUM_UTF8, out, sizeof out, &written);
        if (r != CAPSUM_OK) {
            amount_call c = {s, length, style, 0};
            refuse(context, r, amount_message, &c);
            return;
        }
    }
    sqlite3_result_text(context, out, (int)written, SQLITE_TRANSIENT);
}

static void read_capitals(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    const char *s;
    size_t length;
    int64_t cents = 0;
    char figure[CAPSUM_FIGURE_CAPACITY];
    size_t written = 0;
    int r;
    (void)argc;
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return;
    if (sqlite3_value_type(argv[0]) != SQLITE_TEXT) {
        sqlite3_result_error(context, "read_capitals: capitals are text.", -1);
        return;
    }
    s = (const char *)sqlite3_value_text(argv[0]);
    if (s == NULL) {
        sqlite3_result_error_nomem(context);
        return;
    }
    length = (size_t)sqlite3_value_bytes(argv[0]);
    r = capsum_read_capitals(s, length, CAPSUM_UTF8, &cents, NULL);
    if (r == CAPSUM_OK)
        r = capsum_figure(cents, figure, sizeof figure, &written);
    if (r != CAPSUM_OK) {
        amount_call c = {s, length, 0, 0};
        refuse(context, r, capitals_message, &c);
        return;
    }
    sqlite3_result_text(context, figure, (int)written, SQLITE_TRANSIENT);
}

static void check_capitals(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    unsigned style = CAPSUM_STYLE_DEFAULT;
    char digits[24];
    char shortest[CAPSUM_CAPITALS_CAPACITY];
    size_t figure_length = 0, capitals_length;
    const char *figure;
    const char *capitals_text;
    int verdict, code;
    if (argc < 2) {
        sqlite3_result_error(context, "check_capitals: a figure and capitals are needed.", -1);
        return;
    }
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL ||
        style_of(context, argc, argv, 2, &style) != 0)
        return;
    if (sqlite3_value_type(argv[0]) == SQLITE_FLOAT) {
        /* a real is checked as its shortest text, the text capitals() converts */
        int r = capsum_double_text(sqlite3_value_double(argv[0]), shortest, sizeof shortest, &figure_length);
        if (r != CAPSUM_OK) {
            sqlite3_result_text(context, capsum_verdict_name(CAPSUM_VERDICT_ERROR), -1, SQLITE_STATIC);
            return;
        }
        figure = shortest;
    } else {
        figure = amount_text(context, argv[0], digits, &figure_length, "check_capitals");
        if (figure == NULL)
            return;
    }
    if (sqlite3_value_type(argv[1]) != SQLITE_TEXT) {
        sqlite3_result_error(context, "check_capitals: capitals are text.", -1);
        return;
    }
    capitals_text = (const char *)sqlite3_value_text(argv[1]);
    if (capitals_text == NULL) {
        sqlite3_result_error_nomem(context);
        return;
    }
    capitals_length = (size_t)sqlite3_value_bytes(argv[1]);
    code = capsum_check(figure, figure_length, '.', capitals_text, capitals_length, style, CAPSUM_UTF8, &verdict,
                        NULL, NULL, NULL, NULL);
    if (code != CAPSUM_OK) {
        sqlite3_result_error(context, capsum_code_name(code), -1);
        return;
    }
    sqlite3_result_text(context, capsum_verdict_name(verdict), -1, SQLITE_STATIC);
}

#ifdef _WIN32
__declspec(dllexport)
#else
__attribute__((visibility("default")))
#endif
int sqlite3_capsum_init(sqlite3 *db, char **error, const sqlite3_api_routines *api)
{
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    int r;
    (void)error;
    SQLITE_EXTENSION_INIT2(api);
    r = sqlite3_create_function_v2(db, "capitals", -1, flags, NULL, capitals, NULL, NULL, NULL);
    if (r == SQLITE_OK)
        r = sqlite3_create_function_v2(db, "read_capitals", 1, flags, NULL, read_capitals, NULL, NULL, NULL);
    if (r == SQLITE_OK)
        r = sqlite3_create_function_v2(db, "check_capitals", -1, flags, NULL, check_capitals, NULL, NULL, NULL);
    return r;
}
