/*
 * What the three database faces share beyond the C face itself: how a
 * query's style arguments become a writing style, which kind of SQL error
 * each of the C face's codes is, and the writers of a refusal's message.
 * Every rule of writing, reading and checking, and every word of the
 * writing styles, stays behind capsum.h.
 *
 * A style argument is one setting, name=word, as capsum_setting_set reads it
 * (the names and words of capsum-cli's style options; an empty word is that
 * choice's default), or lang=zh (en, 英文, 中文): the language of the
 * query's messages, which no setting leaves at the face's default (English
 * in SQLite and MariaDB, the session's in PostgreSQL).  Settings not given
 * keep the function's default; a later setting of the same name wins.
 */
#ifndef CAPSUM_SQL_H
#define CAPSUM_SQL_H

#include <stddef.h>
#include <string.h>

#include "capsum.h"

/* The kinds of SQL error: a text that says no amount (or capitals that are
 * not well-formed), an amount out of a cheque's range, a wrong argument (a
 * style argument that names no style among them). */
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
    case CAPSUM_E_STYLE:
        return CAPSUM_SQL_WRONG_ARGUMENT;
    default:
        return CAPSUM_SQL_INTERNAL;
    }
}

/* A refused call's arguments, kept so that its message can be asked for
 * (with a buffer of the right size) after the call: the hosts that word an
 * error from the message of a refusal hand one of these writers to their
 * error routine.  Every message quotes a long text by its two ends
 * (CAPSUM_MESSAGE_SHORT_QUOTE): a refused 100 MB text makes a message of a
 * few hundred bytes in the server's log, not a 100 MB line. */
typedef int (*message_writer)(const void *call, char *out, size_t capacity, size_t *written);

typedef struct {
    const char *text; /* the amount or figure; a style argument's setting */
    size_t length;
    unsigned style;
    double value;
    const char *capitals; /* a check's capitals */
    size_t capitals_length;
    unsigned flags; /* the language of the message: 0 or CAPSUM_MESSAGE_CHINESE */
} amount_call;

static inline int amount_message(const void *p, char *out, size_t capacity, size_t *written)
{
    const amount_call *c = (const amount_call *)p;
    return capsum_amount_message(c->text, c->length, '.', c->style, CAPSUM_UTF8, CAPSUM_MESSAGE_SHORT_QUOTE | c->flags, out,
                                 capacity, written);
}

static inline int double_message(const void *p, char *out, size_t capacity, size_t *written)
{
    const amount_call *c = (const amount_call *)p;
    return capsum_double_message(c->value, c->style, CAPSUM_UTF8, CAPSUM_MESSAGE_SHORT_QUOTE | c->flags, out, capacity,
                                 written);
}

static inline int capitals_message(const void *p, char *out, size_t capacity, size_t *written)
{
    const amount_call *c = (const amount_call *)p;
    return capsum_capitals_message(c->text, c->length, CAPSUM_UTF8, CAPSUM_MESSAGE_SHORT_QUOTE | c->flags, out, capacity,
                                   written);
}

static inline int check_message(const void *p, char *out, size_t capacity, size_t *written)
{
    const amount_call *c = (const amount_call *)p;
    return capsum_check_message(c->text, c->length, '.', c->capitals, c->capitals_length, c->style, CAPSUM_UTF8,
                                CAPSUM_MESSAGE_SHORT_QUOTE | c->flags, out, capacity, written);
}

static inline int style_message(const void *p, char *out, size_t capacity, size_t *written)
{
    const amount_call *c = (const amount_call *)p;
    return capsum_setting_message(NULL, 0, c->text, c->length, CAPSUM_UTF8, CAPSUM_MESSAGE_SHORT_QUOTE | c->flags,
                                  out, capacity, written);
}

/* Applies one style argument (a "name=word" setting, UTF-8) to *style, or
 * (lang=...) to the message flags *flags: CAPSUM_OK, or CAPSUM_E_STYLE
 * (style_message words why, in *flags' language) with both as they were. */
static inline int capsum_sql_style(const char *text, size_t length, unsigned *style, unsigned *flags)
{
    return capsum_setting_set(style, flags, NULL, 0, text, length, CAPSUM_UTF8);
}

/* A check's verdict, never a failure: CAPSUM_VERDICT_* (a wrong argument,
 * which the hosts never pass, is the verdict error too). */
static inline int capsum_sql_verdict(const char *figure, size_t figure_length, const char *capitals,
                                     size_t capitals_length, unsigned style)
{
    int verdict = CAPSUM_VERDICT_ERROR;
    if (capsum_check(figure, figure_length, '.', capitals, capitals_length, style, CAPSUM_UTF8, &verdict, NULL, NULL,
                     NULL, NULL) != CAPSUM_OK)
        return CAPSUM_VERDICT_ERROR;
    return verdict;
}

/* check_capitals takes a value of any type and answers a verdict: a figure
 * or capitals of a type that cannot say an amount is the verdict error, and
 * check_capitals_message says which cell it was. */
#define CAPSUM_SQL_FIGURE_TYPE "The figure is no amount: give it as text or a number."
#define CAPSUM_SQL_CAPITALS_TYPE "The capitals are no text: give them as text."

/* An exact decimal of 10^16 or more is beyond any cheque in every rounding:
 * the faces that hold one decide so from its size, without writing out its
 * digits, and hand the C face this figure of its sign instead, which the C
 * face refuses (too large) exactly as it would refuse the whole. */
#define CAPSUM_SQL_BEYOND "1e16"
#define CAPSUM_SQL_BEYOND_NEGATIVE "-1e16"

#endif /* CAPSUM_SQL_H */
