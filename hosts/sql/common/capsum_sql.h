/*
 * What the three database faces share beyond the C face itself: the words a
 * query uses to choose a writing style, and which kind of SQL error each of
 * the C face's codes is.  Every rule of writing, reading and checking stays
 * behind capsum.h; this file only names its style flags for SQL.
 *
 * A style argument is one setting, name=value:
 *   unit=元 | unit=圆
 *   closing=program (整 after every amount) | closing=rules (none after 分)
 *   opening=none | opening=人民币
 *   rounding=program (the window's: nearest double, then half up)
 *       | rounding=digits (half up on the digits as written)
 * the names and values of capsum-cli's options --unit, --closing, --opening
 * and --rounding.  Settings not given keep the function's default; a later
 * setting of the same name wins.  Names and values are matched byte for
 * byte in UTF-8.
 */
#ifndef CAPSUM_SQL_H
#define CAPSUM_SQL_H

#include <stddef.h>
#include <string.h>

#include "capsum.h"

/* Applies one setting to *style.  Returns 0, or -1 for a text that is no
 * setting (the caller refuses it with capsum_sql_style_help). */
static inline int capsum_sql_style(const char *text, size_t length, unsigned *style)
{
    static const struct {
        const char *word;
        unsigned clear;
        unsigned set;
    } settings[] = {
        {"unit=\xE5\x85\x83", CAPSUM_STYLE_UNIT_YUAN_ROUND, 0},                         /* 元 */
        {"unit=\xE5\x9C\x86", 0, CAPSUM_STYLE_UNIT_YUAN_ROUND},                         /* 圆 */
        {"closing=program", CAPSUM_STYLE_CLOSE_RULES, 0},
        {"closing=rules", 0, CAPSUM_STYLE_CLOSE_RULES},
        {"opening=none", CAPSUM_STYLE_OPEN_RENMINBI, 0},
        {"opening=\xE4\xBA\xBA\xE6\xB0\x91\xE5\xB8\x81", 0, CAPSUM_STYLE_OPEN_RENMINBI}, /* 人民币 */
        {"rounding=program", CAPSUM_STYLE_ROUND_DIGITS, 0},
        {"rounding=digits", 0, CAPSUM_STYLE_ROUND_DIGITS},
    };
    size_t i;
    for (i = 0; i < sizeof settings / sizeof settings[0]; i++) {
        size_t n = strlen(settings[i].word);
        if (n == length && memcmp(settings[i].word, text, n) == 0) {
            *style = (*style & ~settings[i].clear) | settings[i].set;
            return 0;
        }
    }
    return -1;
}

/* The message for a text that is no setting.  Short texts are echoed (with
 * control characters as \xHH, as capsum-cli echoes input); a long one is
 * only measured, so that a megabyte argument does not make a megabyte
 * message.  Always terminated; out must hold CAPSUM_SQL_STYLE_HELP_CAPACITY. */
#define CAPSUM_SQL_STYLE_ECHO 40
#define CAPSUM_SQL_STYLE_HELP_CAPACITY 400
static inline void capsum_sql_style_help(const char *text, size_t length, char *out)
{
    static const char hex[] = "0123456789ABCDEF";
    static const char tail[] =
        " is no writing style: the styles are unit=\xE5\x85\x83 or unit=\xE5\x9C\x86, "
        "closing=program or closing=rules, opening=none or opening=\xE4\xBA\xBA\xE6\xB0\x91\xE5\xB8\x81, "
        "rounding=program or rounding=digits.";
    size_t at = 0, i;
    if (length <= CAPSUM_SQL_STYLE_ECHO) {
        out[at++] = '\'';
        for (i = 0; i < length; i++) {
            unsigned char c = (unsigned char)text[i];
            if (c < 0x20 || c == 0x7F) {
                out[at++] = '\\';
                out[at++] = 'x';
                out[at++] = hex[c >> 4];
                out[at++] = hex[c & 15];
            } else {
                out[at++] = (char)c;
            }
        }
        out[at++] = '\'';
    } else {
        static const char longtext[] = "A text of more than 40 bytes";
        memcpy(out, longtext, sizeof longtext - 1);
        at = sizeof longtext - 1;
    }
    memcpy(out + at, tail, sizeof tail); /* with its terminator */
}

/* The kinds of SQL error: a text that says no amount (or capitals that are
 * not well-formed), an amount out of a cheque's range, a wrong argument. */
enum capsum_sql_error { CAPSUM_SQL_INVALID_TEXT, CAPSUM_SQL_OUT_OF_RANGE, CAPSUM_SQL_WRONG_ARGUMENT, CAPSUM_SQL_INTERNAL };

static inline enum capsum_sql_error capsum_sql_error_of(int code)
{
    switch (code) {
    case CAPSUM_E_NOT_A_NUMBER:
    case CAPSUM_E_CAPITALS:
        return CAPSUM_SQL_INVALID_TEXT;
    case CAPSUM_E_OVERFLOW:
    case CAPSUM_E_TOO_LARGE:
    case CAPSUM_E_NOT_FINITE:
        return CAPSUM_SQL_OUT_OF_RANGE;
    case CAPSUM_E_ARGUMENT:
        return CAPSUM_SQL_WRONG_ARGUMENT;
    default:
        return CAPSUM_SQL_INTERNAL;
    }
}

/* A refused call's arguments, kept so that its message can be asked for
 * (with a buffer of the right size) after the call: the hosts that word an
 * error from the message of a refusal hand one of these writers to their
 * error routine. */
typedef struct {
    const char *text;
    size_t length;
    unsigned style;
    double value;
} amount_call;

static inline int amount_message(const void *p, char *out, size_t capacity, size_t *written)
{
    const amount_call *c = (const amount_call *)p;
    return capsum_amount_message(c->text, c->length, '.', c->style, CAPSUM_UTF8, 0, out, capacity, written);
}

static inline int double_message(const void *p, char *out, size_t capacity, size_t *written)
{
    const amount_call *c = (const amount_call *)p;
    return capsum_double_message(c->value, c->style, CAPSUM_UTF8, 0, out, capacity, written);
}

static inline int capitals_message(const void *p, char *out, size_t capacity, size_t *written)
{
    const amount_call *c = (const amount_call *)p;
    return capsum_capitals_message(c->text, c->length, CAPSUM_UTF8, 0, out, capacity, written);
}

#endif /* CAPSUM_SQL_H */
