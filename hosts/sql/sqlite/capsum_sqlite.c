/*
 * capsum in SQLite: a loadable extension (.load capsum, or
 * sqlite3_load_extension) with capitals(), read_capitals(),
 * check_capitals() and check_capitals_message(), each a thin call of the C
 * face (capsum.h).
 *
 *   capitals(amount [, style, ...])           the capitals, as capsum-cli writes them
 *   read_capitals(capitals [, 'lang=zh'])     the amount as text with two decimals ('1001.05')
 *   check_capitals(figure, capitals [, style, ...])  'ok', 'same-amount', 'mismatch', 'error'
 *   check_capitals_message(figure, capitals [, style, ...])  why error or mismatch ('' for the others)
 *
 * An amount may be text (read as capsum-cli reads a line), an integer, or a
 * real (converted as its shortest text: 0.1 is '0.1').  read_capitals gives
 * text, not a real: SQLite has no exact decimal, and a real would turn
 * 1000.50 into 1000.5 and most cents into near values.  NULL in, NULL out;
 * a blob, or text that says no amount, is an error with capsum-cli's
 * message, except in check_capitals, which never fails on a value: there a
 * cell of any type that says no amount is the verdict error.  Every function is SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS: it
 * depends on its arguments only and touches nothing outside them.
 */
#include <sqlite3ext.h>
SQLITE_EXTENSION_INIT1

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "capsum.h"
#include "capsum_sql.h"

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

/* The style from the arguments after `first`.  Returns 0, or -1 when one
 * is NULL (the result is NULL) or, having reported the error, names no style. */
static int style_of(sqlite3_context *context, int argc, sqlite3_value **argv, int first, unsigned *style,
                    unsigned *flags)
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
        if (capsum_sql_style(s, length, style, flags) != CAPSUM_OK) {
            amount_call c = {s, length, 0, 0, NULL, 0, *flags};
            refuse(context, CAPSUM_E_STYLE, style_message, &c);
            return -1;
        }
    }
    return 0;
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
    unsigned style = CAPSUM_STYLE_DEFAULT, flags = 0;
    char out[CAPSUM_CAPITALS_CAPACITY];
    size_t written = 0;
    int r;
    if (argc < 1) {
        sqlite3_result_error(context, "capitals: the amount is missing.", -1);
        return;
    }
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || style_of(context, argc, argv, 1, &style, &flags) != 0) {
        return; /* NULL, or the error reported */
    }
    if (sqlite3_value_type(argv[0]) == SQLITE_FLOAT) {
        double value = sqlite3_value_double(argv[0]);
        r = capsum_double_to_capitals(value, style, CAPSUM_UTF8, out, sizeof out, &written);
        if (r != CAPSUM_OK) {
            amount_call c = {NULL, 0, style, value, NULL, 0, flags};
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
            amount_call c = {s, length, style, 0, NULL, 0, flags};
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
    unsigned style = CAPSUM_STYLE_DEFAULT, flags = 0;
    if (argc < 1) {
        sqlite3_result_error(context, "read_capitals: the capitals are missing.", -1);
        return;
    }
    /* Settings after the capitals: only lang= says anything to a reading. */
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || style_of(context, argc, argv, 1, &style, &flags) != 0)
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
        amount_call c = {s, length, 0, 0, NULL, 0, flags};
        refuse(context, r, capitals_message, &c);
        return;
    }
    sqlite3_result_text(context, figure, (int)written, SQLITE_TRANSIENT);
}

/* A check's arguments: the figure and capitals as the C face reads them.
 * Returns 0; 1 when the result is already given (NULL for a NULL argument,
 * or a style argument's error).  *type_message is set when a cell's type
 * says no amount: a blob figure, capitals that are a number or a blob. */
static int check_arguments(sqlite3_context *context, int argc, sqlite3_value **argv, char *buffer, amount_call *c,
                           const char **type_message, const char *function)
{
    int figure_type, capitals_type;
    *type_message = NULL;
    if (argc < 2) {
        char message[80];
        snprintf(message, sizeof message, "%s: a figure and capitals are needed.", function);
        sqlite3_result_error(context, message, -1);
        return 1;
    }
    figure_type = sqlite3_value_type(argv[0]);
    capitals_type = sqlite3_value_type(argv[1]);
    if (figure_type == SQLITE_NULL || capitals_type == SQLITE_NULL || style_of(context, argc, argv, 2, &c->style, &c->flags) != 0)
        return 1;
    if (figure_type == SQLITE_FLOAT) {
        /* a real is checked as its shortest text, the text capitals() converts */
        c->value = sqlite3_value_double(argv[0]);
        if (capsum_double_text(c->value, buffer, CAPSUM_DOUBLE_TEXT_CAPACITY, &c->length) == CAPSUM_OK)
            c->text = buffer;
    } else if (figure_type == SQLITE_INTEGER) {
        c->length = (size_t)snprintf(buffer, 24, "%lld", (long long)sqlite3_value_int64(argv[0]));
        c->text = buffer;
    } else if (figure_type == SQLITE_TEXT) {
        c->text = (const char *)sqlite3_value_text(argv[0]);
        if (c->text == NULL) {
            sqlite3_result_error_nomem(context);
            return 1;
        }
        c->length = (size_t)sqlite3_value_bytes(argv[0]);
    } else {
        *type_message = CAPSUM_SQL_FIGURE_TYPE;
        return 0;
    }
    if (capitals_type != SQLITE_TEXT) {
        *type_message = CAPSUM_SQL_CAPITALS_TYPE;
        return 0;
    }
    c->capitals = (const char *)sqlite3_value_text(argv[1]);
    if (c->capitals == NULL) {
        sqlite3_result_error_nomem(context);
        return 1;
    }
    c->capitals_length = (size_t)sqlite3_value_bytes(argv[1]);
    return 0;
}

/* check_capitals never fails on a value: whatever its cells hold, the
 * verdict says whether they agree ('error' when one says no amount). */
static void check_capitals(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    char buffer[CAPSUM_DOUBLE_TEXT_CAPACITY];
    amount_call c = {NULL, 0, CAPSUM_STYLE_DEFAULT, 0, NULL, 0, 0};
    const char *type_message;
    int verdict;
    if (check_arguments(context, argc, argv, buffer, &c, &type_message, "check_capitals") != 0)
        return;
    verdict = c.text == NULL || type_message != NULL
                  ? CAPSUM_VERDICT_ERROR
                  : capsum_sql_verdict(c.text, c.length, c.capitals, c.capitals_length, c.style);
    sqlite3_result_text(context, capsum_verdict_name(verdict), -1, SQLITE_STATIC);
}

/* Why check_capitals says error or mismatch, in capsum-cli's words; '' for
 * ok and same-amount. */
static void check_capitals_message(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    char buffer[CAPSUM_DOUBLE_TEXT_CAPACITY];
    amount_call c = {NULL, 0, CAPSUM_STYLE_DEFAULT, 0, NULL, 0, 0};
    const char *type_message;
    message_writer write_message;
    char small[256];
    char *out = small;
    size_t written = 0;
    int r;
    if (check_arguments(context, argc, argv, buffer, &c, &type_message, "check_capitals_message") != 0)
        return;
    /* the figure's fault first, as capsum-cli --check says it */
    if (c.text == NULL && sqlite3_value_type(argv[0]) == SQLITE_FLOAT) {
        write_message = double_message;
    } else if (type_message != NULL) {
        sqlite3_result_text(context, type_message, -1, SQLITE_STATIC);
        return;
    } else {
        write_message = check_message;
    }
    r = write_message(&c, small, sizeof small, &written);
    if (r == CAPSUM_E_BUFFER) {
        out = sqlite3_malloc64(written);
        if (out == NULL) {
            sqlite3_result_error_nomem(context);
            return;
        }
        r = write_message(&c, out, written, &written);
    }
    if (r == CAPSUM_OK)
        sqlite3_result_text(context, out, (int)written, SQLITE_TRANSIENT);
    else
        sqlite3_result_error(context, capsum_code_name(r), -1);
    if (out != small)
        sqlite3_free(out);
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
        r = sqlite3_create_function_v2(db, "read_capitals", -1, flags, NULL, read_capitals, NULL, NULL, NULL);
    if (r == SQLITE_OK)
        r = sqlite3_create_function_v2(db, "check_capitals", -1, flags, NULL, check_capitals, NULL, NULL, NULL);
    if (r == SQLITE_OK)
        r = sqlite3_create_function_v2(db, "check_capitals_message", -1, flags, NULL, check_capitals_message, NULL,
                                       NULL, NULL);
    return r;
}
