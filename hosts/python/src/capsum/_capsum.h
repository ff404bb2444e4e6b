/*
 * capsum._capsum: what the extension's files share.
 *
 * The extension only carries Python values to the C face (capsum.h) and its
 * answers back; the arguments, their defaults and the style's words are
 * taken in Python (capsum/__init__.py), which hands over a style number
 * made by capsum_style_set and a separator byte.  Split by concern:
 *   _capsum.c   the module: its state, multi-phase initialisation, the table
 *   _texts.c    str to the C face's UTF-8 and capitals back to str
 *   _amounts.c  a Python amount (str, int, Decimal, float) to what the C face reads
 *   _faults.c   the C face's refusals as capsum's exceptions, cents as Decimal
 *   _single.c   one value at a time
 *   _columns.c  whole columns, in chunks, without the GIL while the core works
 *
 * CPython's limited API of 3.8: one abi3 wheel for every later CPython.
 */
#ifndef CAPSUM_PYTHON_H
#define CAPSUM_PYTHON_H

#ifndef Py_LIMITED_API
#define Py_LIMITED_API 0x03080000
#endif
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <stddef.h>
#include <stdint.h>

#include "capsum.h"

/* ---- The module's state: one per module object, so per interpreter ------ */

typedef struct Workspace Workspace;

typedef struct {
    PyObject *decimal;          /* decimal.Decimal */
    PyObject *decimal_str;      /* Decimal.__str__, for subclasses that override it */
    PyObject *decimal_adjusted; /* Decimal.adjusted */
    PyObject *decimal_is_zero;  /* Decimal.is_zero */
    PyObject *not_a_number, *out_of_range, *malformed; /* capsum's exceptions */
    PyObject *check_result;     /* capsum.CheckResult */
    PyObject *verdicts[4];      /* capsum.Verdict by CAPSUM_VERDICT_* */
    /* capsum's language when a call names none (capsum.get_lang's): a
     * callable that answers whether it is Chinese, asked only when a
     * message is written. */
    PyObject *lang_default;
    /* One column's working memory kept between calls; exchanged atomically,
     * so that threads (with or without a GIL) never share it. */
    Workspace *spare;
} State;

State *capsum_state(PyObject *module);

/* The message flags of every message this package shows: a huge text is
 * quoted by its ends. */
#define MESSAGE_FLAGS CAPSUM_MESSAGE_SHORT_QUOTE

/* The language of a call's messages rides above the C face's style bits in
 * the style number capsum/__init__.py makes: LANG_GIVEN when the call named
 * one (lang=), LANG_CHINESE for Chinese; without LANG_GIVEN the package's
 * default (State.lang_default) decides when a message is written.  The C
 * face gets FACE_STYLE of it. */
#define LANG_GIVEN 0x10000u
#define LANG_CHINESE 0x20000u
#define FACE_STYLE(style) ((style) & 0xFFFFu)
/* The message flags of a call with that style number. */
unsigned message_flags(State *st, unsigned style);

/* ---- A growing byte buffer, starting on the stack (_texts.c) ------------ */

typedef struct {
    char *data;
    size_t used, capacity;
    int on_heap;
} Arena;

void arena_init(Arena *a, char *stack, size_t capacity);
void arena_free(Arena *a);
/* Room for n more bytes; -1 with MemoryError set when there is none. */
int arena_reserve(Arena *a, size_t n);
int arena_append(Arena *a, const char *p, size_t n, size_t *offset);

/* A str's UTF-8 appended to the arena (a lone surrogate as the three bytes
 * "surrogatepass" writes, which the C face then refuses and shows). */
int append_utf8(Arena *a, PyObject *s, size_t *offset, size_t *length);
/* A text the C face wrote, as a str (bytes that are no UTF-8 as \xHH; the
 * C face itself shows a lone surrogate it echoes as \u{D800}). */
PyObject *text_of(const char *p, size_t n);
/* Capitals the C face wrote as wide characters: the number written, or
 * (size_t)-1 for anything but the three-byte sequences capitals are made of.
 * Needs no GIL. */
size_t wide_of_capitals(const char *p, size_t n, wchar_t *wide);
/* Capitals as a str, in one allocation of its exact size. */
PyObject *capitals_of(const char *p, size_t n);

/* ---- Amounts (_amounts.c) ------------------------------------------------ */

enum { AMOUNT_TEXT, AMOUNT_DOUBLE, AMOUNT_WRONG_TYPE };

typedef struct {
    int kind;
    size_t offset, length; /* AMOUNT_TEXT: the text, in the arena */
    char separator;        /* the caller's for a str, '.' for the texts made here */
    double value;          /* AMOUNT_DOUBLE */
} Amount;

/* Checks, once at import, what _amounts.c takes for granted of the C face. */
int amounts_ready(void);
/* Any amount the package takes: str (with the caller's separator), int,
 * Decimal, float, and integers by __index__ (NumPy's).  bool and anything
 * else: AMOUNT_WRONG_TYPE, no exception.  -1 only for a Python error. */
int amount_of(State *st, PyObject *o, char separator, Arena *a, Amount *m);
/* A double as the figure text a check reads (its shortest text); a NaN or
 * an infinity stays a double. */
int figure_text_of_double(Arena *a, Amount *m);
int convert_amount(const Arena *a, const Amount *m, unsigned style, char *out, size_t *n);

extern const char amount_types[];
extern const char capitals_types[];

/* ---- Refusals (_faults.c) ------------------------------------------------ */

enum { MESSAGE_AMOUNT, MESSAGE_CAPITALS, MESSAGE_CHECK };

typedef struct {
    int which;
    const Arena *arena;
    const Amount *amount; /* MESSAGE_AMOUNT, MESSAGE_CHECK (the figure) */
    size_t capitals_offset, capitals_length;
    unsigned style;
} MessageCall;

PyObject *message_of(State *st, const MessageCall *c);
/* Sets the exception of a fault: its class by the C face's code, its
 * message in capsum-cli's words; position < 0: none. */
void raise_fault(State *st, int code, const MessageCall *c, Py_ssize_t position);
PyObject *raise_wrong_type(PyObject *o, const char *what);
PyObject *decimal_of_cents(State *st, int64_t cents);
/* The column's place of the exception being raised, as its .index. */
void set_index(Py_ssize_t index);

/* ---- Checks (_single.c, used by _columns.c) ------------------------------ */

typedef struct {
    Amount figure;
    size_t capitals_offset, capitals_length;
    int verdict, figure_code, capitals_code, expected_code, argument;
    int64_t figure_cents, capitals_cents;
    char expected[CAPSUM_CAPITALS_CAPACITY];
    size_t expected_length;
} Pair;

/* 0, 1 (the figure's type is wrong), 2 (the capitals'), -1 (a Python error).
 * figure NULL: the double `value` (a NumPy column's). */
int pair_of(State *st, PyObject *figure, double value, PyObject *capitals, char separator, Arena *a, Pair *p);
void check_pair(const Arena *a, Pair *p, unsigned style); /* no GIL needed */
PyObject *pair_result(State *st, const Arena *a, const Pair *p, unsigned style);

/* ---- The functions --------------------------------------------------------- */

PyObject *capsum_convert(PyObject *module, PyObject *amount);
PyObject *capsum_convert_styled(PyObject *module, PyObject *args);
PyObject *capsum_read(PyObject *module, PyObject *args);
PyObject *capsum_read_styled(PyObject *module, PyObject *args);
PyObject *capsum_check_one(PyObject *module, PyObject *args);
PyObject *capsum_convert_many(PyObject *module, PyObject *args);
PyObject *capsum_read_many(PyObject *module, PyObject *args);
PyObject *capsum_check_many(PyObject *module, PyObject *args);
void workspace_free(Workspace *w);

#endif
