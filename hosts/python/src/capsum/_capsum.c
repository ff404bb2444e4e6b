/*
 * capsum._capsum: the package's bridge to the C face (capsum.h).
 *
 * Everything capsum knows (reading a figure, the two roundings, the capitals
 * and their styles, reading capitals back, the check, every message) comes
 * from the C face; this file only turns Python objects into the texts and
 * doubles the C face takes, and its answers into Python objects.
 *
 * CPython's limited API of 3.8 (one abi3 wheel for every later CPython):
 * no buffer protocol, no vectorcall; a float64 column comes as the bytes of
 * its values.
 */
#ifndef Py_LIMITED_API
#define Py_LIMITED_API 0x03080000
#endif
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <math.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "capsum.h"

/* ---- What the Python layer hands over once, at import ------------------- */

static PyObject *decimal_type;    /* decimal.Decimal */
static PyObject *decimal_str;     /* decimal.Decimal.__str__, for subclasses that override it */
static PyObject *error_not_a_number, *error_out_of_range, *error_capitals;
static PyObject *check_result;    /* capsum.CheckResult */
static PyObject *verdicts[4];     /* capsum.Verdict members by CAPSUM_VERDICT_* */

/* The style choices' words, compared by value. */
static PyObject *word_yuan, *word_yuan_round, *word_renminbi, *word_program, *word_rules, *word_digits,
    *word_none, *word_empty, *word_raise, *word_coerce;

/* ---- A growing byte buffer, starting on the stack ----------------------- */

typedef struct {
    char *data;
    size_t used, capacity;
    int on_heap;
} Arena;

static void arena_init(Arena *a, char *stack, size_t capacity)
{
    a->data = stack;
    a->used = 0;
    a->capacity = capacity;
    a->on_heap = 0;
}

static void arena_free(Arena *a)
{
    if (a->on_heap)
        free(a->data);
    a->data = NULL;
    a->on_heap = 0;
}

/* Room for n more bytes; -1 with MemoryError set when there is none. */
static int arena_reserve(Arena *a, size_t n)
{
    if (a->capacity - a->used >= n)
        return 0;
    size_t want = a->capacity * 2;
    if (want < a->used + n)
        want = a->used + n;
    char *p;
    if (a->on_heap) {
        p = (char *)realloc(a->data, want);
    } else {
        p = (char *)malloc(want);
        if (p && a->used)
            memcpy(p, a->data, a->used);
    }
    if (!p) {
        PyErr_NoMemory();
        return -1;
    }
    a->data = p;
    a->capacity = want;
    a->on_heap = 1;
    return 0;
}

/* ---- Python text to UTF-8 ------------------------------------------------- */

/* Appends a str's UTF-8 to the arena.  A lone surrogate (possible in a str,
 * impossible in UTF-8) goes as its three bytes, as "surrogatepass" writes it:
 * the C face then refuses the text as it refuses any bad byte, and its
 * message shows it.  Short texts (every real amount) skip the bytes object. */
static int append_utf8(Arena *a, PyObject *s, size_t *offset, size_t *length)
{
    Py_ssize_t n = PyUnicode_GetLength(s);
    if (n < 0)
        return -1;
    *offset = a->used;
    if (n <= 64) {
        Py_UCS4 units[64];
        if (n > 0 && !PyUnicode_AsUCS4(s, units, 64, 0))
            return -1;
        if (arena_reserve(a, (size_t)n * 4) < 0)
            return -1;
        unsigned char *out = (unsigned char *)a->data + a->used;
        unsigned char *start = out;
        for (Py_ssize_t i = 0; i < n; i++) {
            Py_UCS4 c = units[i];
            if (c < 0x80) {
                *out++ = (unsigned char)c;
            } else if (c < 0x800) {
                *out++ = (unsigned char)(0xC0 | (c >> 6));
                *out++ = (unsigned char)(0x80 | (c & 0x3F));
            } else if (c < 0x10000) {
                *out++ = (unsigned char)(0xE0 | (c >> 12));
                *out++ = (unsigned char)(0x80 | ((c >> 6) & 0x3F));
                *out++ = (unsigned char)(0x80 | (c & 0x3F));
            } else {
                *out++ = (unsigned char)(0xF0 | (c >> 18));
                *out++ = (unsigned char)(0x80 | ((c >> 12) & 0x3F));
                *out++ = (unsigned char)(0x80 | ((c >> 6) & 0x3F));
                *out++ = (unsigned char)(0x80 | (c & 0x3F));
            }
        }
        *length = (size_t)(out - start);
        a->used += *length;
        return 0;
    }
    PyObject *bytes = PyUnicode_AsEncodedString(s, "utf-8", "surrogatepass");
    if (!bytes)
        return -1;
    char *p;
    Py_ssize_t size;
    if (PyBytes_AsStringAndSize(bytes, &p, &size) < 0 || arena_reserve(a, (size_t)size) < 0) {
        Py_DECREF(bytes);
        return -1;
    }
    memcpy(a->data + a->used, p, (size_t)size);
    a->used += (size_t)size;
    *length = (size_t)size;
    Py_DECREF(bytes);
    return 0;
}

/* A text the C face wrote, as a str.  Capitals are always UTF-8; a message
 * echoes the caller's text, whose bytes that are not UTF-8 (a lone surrogate
 * of a str) show as \xHH, as the C face shows control characters: the
 * message stays printable anywhere. */
static PyObject *text_of(const char *p, size_t n)
{
    return PyUnicode_DecodeUTF8(p, (Py_ssize_t)n, "backslashreplace");
}

/* Capitals the C face wrote (UTF-8) as wide characters, for
 * PyUnicode_FromWideChar: the number written, or (size_t)-1 for anything but
 * well-formed UTF-8 of at most three bytes a character, which the C face
 * never writes (the careful decoder, text_of, then says what it is).  Needs
 * no GIL. */
static size_t wide_of_capitals(const char *p, size_t n, wchar_t *wide)
{
    const unsigned char *in = (const unsigned char *)p, *end = in + n;
    wchar_t *out = wide;
    while (in < end) {
        unsigned c = *in;
        /* Capitals are CJK characters, three bytes each, all but always. */
        if (end - in >= 3) {
            uint32_t v = (uint32_t)in[0] | (uint32_t)in[1] << 8 | (uint32_t)in[2] << 16;
            if ((v & 0xC0C0F0u) == 0x8080E0u) {
                c = (v & 0x0Fu) << 12 | (v & 0x3F00u) >> 2 | (v >> 16 & 0x3Fu);
                if (c < 0x800 || (c >= 0xD800 && c <= 0xDFFF))
                    return (size_t)-1;
                *out++ = (wchar_t)c;
                in += 3;
                continue;
            }
        }
        if (c < 0x80) {
            in += 1;
        } else if (c >= 0xC2 && c < 0xE0 && end - in >= 2 && (in[1] & 0xC0) == 0x80) {
            c = ((c & 0x1Fu) << 6) | (in[1] & 0x3Fu);
            in += 2;
        } else if (c >= 0xE0 && c < 0xF0 && end - in >= 3 && (in[1] & 0xC0) == 0x80 && (in[2] & 0xC0) == 0x80) {
            c = ((c & 0x0Fu) << 12) | ((in[1] & 0x3Fu) << 6) | (in[2] & 0x3Fu);
            if (c < 0x800 || (c >= 0xD800 && c <= 0xDFFF))
                return (size_t)-1;
            in += 3;
        } else {
            return (size_t)-1;
        }
        *out++ = (wchar_t)c;
    }
    return (size_t)(out - wide);
}

/* Capitals as a str, made from wide characters in one allocation of its
 * exact size.  PyUnicode_DecodeUTF8 first makes a one-byte str as long as
 * the bytes, widens it at the first CJK character and shrinks it at the end:
 * three allocations and two copies a value. */
static PyObject *capitals_of(const char *p, size_t n)
{
    wchar_t wide[CAPSUM_CAPITALS_CAPACITY];
    size_t count = n <= CAPSUM_CAPITALS_CAPACITY ? wide_of_capitals(p, n, wide) : (size_t)-1;
    if (count == (size_t)-1)
        return text_of(p, n);
    return PyUnicode_FromWideChar(wide, (Py_ssize_t)count);
}

/* ---- Amounts --------------------------------------------------------------- */

enum { KIND_TEXT, KIND_DOUBLE, KIND_WRONG_TYPE };

typedef struct {
    int kind;
    size_t offset, length; /* KIND_TEXT: the text, in the arena */
    char separator;        /* the caller's for a str, '.' for the texts made here */
    double value;          /* KIND_DOUBLE */
} Amount;

static int append_bytes(Arena *a, const char *p, size_t n, size_t *offset)
{
    if (arena_reserve(a, n) < 0)
        return -1;
    *offset = a->used;
    memcpy(a->data + a->used, p, n);
    a->used += n;
    return 0;
}

static int amount_of_decimal(PyObject *o, Arena *a, Amount *m);

/* An int's digits, as capsum-cli would read them from a line. */
static int amount_of_int(PyObject *o, Arena *a, Amount *m)
{
    int overflow = 0;
    long long v = PyLong_AsLongLongAndOverflow(o, &overflow);
    if (v == -1 && !overflow && PyErr_Occurred())
        return -1;
    m->kind = KIND_TEXT;
    m->separator = '.';
    if (!overflow) {
        char digits[24];
        char *end = digits + sizeof digits, *p = end;
        unsigned long long u = v < 0 ? 0ull - (unsigned long long)v : (unsigned long long)v;
        do {
            *--p = (char)('0' + u % 10);
            u /= 10;
        } while (u);
        if (v < 0)
            *--p = '-';
        m->length = (size_t)(end - p);
        return append_bytes(a, p, m->length, &m->offset);
    }
    /* Through Decimal, which writes an int's digits without the limit of
     * sys.set_int_max_str_digits. */
    PyObject *d = PyObject_CallFunctionObjArgs(decimal_type, o, NULL);
    if (!d)
        return -1;
    int r = amount_of_decimal(d, a, m);
    Py_DECREF(d);
    return r;
}

/* A Decimal's exact digits: its str, which may have an exponent (1E+3), as
 * capsum reads it.  NaN and the infinities go as the double they name, so
 * that they are refused as a float's are. */
static int amount_of_decimal(PyObject *o, Arena *a, Amount *m)
{
    PyObject *s = Py_TYPE(o) == (PyTypeObject *)decimal_type
                      ? PyObject_Str(o)
                      : PyObject_CallFunctionObjArgs(decimal_str, o, NULL);
    if (!s)
        return -1;
    /* The text goes into the arena first and is looked at there: one
     * copy out of the str for every Decimal. */
    int r = append_utf8(a, s, &m->offset, &m->length);
    Py_DECREF(s);
    if (r < 0)
        return -1;
    const char *text = a->data + m->offset;
    char first = m->length > 0 ? text[0] : 0;
    char lead = (first == '-' && m->length > 1) ? text[1] : first;
    if (lead == 'N' || lead == 's' || lead == 'I') {
        a->used = m->offset;
        m->kind = KIND_DOUBLE;
        m->value = lead == 'I' ? (first == '-' ? -HUGE_VAL : HUGE_VAL) : NAN;
        return 0;
    }
    m->kind = KIND_TEXT;
    m->separator = '.';
    return 0;
}

/* Reads any amount the package takes: str (with the caller's separator),
 * int, Decimal, float, and objects that are integers by __index__ (NumPy's
 * integers).  bool and everything else: KIND_WRONG_TYPE, no exception.
 * -1 only for a Python error (memory, a failing __str__). */
static int amount_of(PyObject *o, char separator, Arena *a, Amount *m)
{
    if (PyUnicode_Check(o)) {
        m->kind = KIND_TEXT;
        m->separator = separator;
        return append_utf8(a, o, &m->offset, &m->length);
    }
    if (PyFloat_Check(o)) {
        m->kind = KIND_DOUBLE;
        m->value = PyFloat_AsDouble(o);
        return 0;
    }
    if (PyBool_Check(o)) {
        m->kind = KIND_WRONG_TYPE;
        return 0;
    }
    if (PyLong_Check(o))
        return amount_of_int(o, a, m);
    if (Py_TYPE(o) == (PyTypeObject *)decimal_type)
        return amount_of_decimal(o, a, m);
    int is_decimal = PyObject_IsInstance(o, decimal_type);
    if (is_decimal < 0)
        return -1;
    if (is_decimal)
        return amount_of_decimal(o, a, m);
    if (PyIndex_Check(o)) {
        /* NumPy's bool_ still answers __index__ (deprecated): a truth
         * value is no amount, whatever its type. */
        PyObject *name = PyObject_GetAttrString((PyObject *)Py_TYPE(o), "__name__");
        if (!name)
            return -1;
        int is_bool = PyUnicode_CompareWithASCIIString(name, "bool_") == 0;
        Py_DECREF(name);
        if (is_bool) {
            m->kind = KIND_WRONG_TYPE;
            return 0;
        }
        PyObject *i = PyNumber_Index(o);
        if (!i) {
            /* NumPy's bool_ has __index__ only to refuse it. */
            if (!PyErr_ExceptionMatches(PyExc_TypeError))
                return -1;
            PyErr_Clear();
            m->kind = KIND_WRONG_TYPE;
            return 0;
        }
        int r = PyBool_Check(i) ? (m->kind = KIND_WRONG_TYPE, 0) : amount_of_int(i, a, m);
        Py_DECREF(i);
        return r;
    }
    m->kind = KIND_WRONG_TYPE;
    return 0;
}

static PyObject *raise_wrong_type(PyObject *o, const char *what)
{
    PyObject *name = PyObject_GetAttrString((PyObject *)Py_TYPE(o), "__name__");
    if (!name)
        return NULL;
    PyErr_Format(PyExc_TypeError, "%s, not %U", what, name);
    Py_DECREF(name);
    return NULL;
}

static const char amount_types[] = "an amount is a str, int, decimal.Decimal or float";
static const char capitals_types[] = "capitals are a str";

/* A figure for the check: a float's shortest text (what converting it reads). */
static int figure_text_of_double(Arena *a, Amount *m)
{
    if (arena_reserve(a, CAPSUM_DOUBLE_TEXT_CAPACITY) < 0)
        return -1;
    size_t n = 0;
    if (capsum_double_text(m->value, a->data + a->used, CAPSUM_DOUBLE_TEXT_CAPACITY, &n) != CAPSUM_OK)
        return 0; /* not finite: stays a double */
    m->kind = KIND_TEXT;
    m->separator = '.';
    m->offset = a->used;
    m->length = n;
    a->used += n;
    return 0;
}

/* ---- The C face's calls --------------------------------------------------- */

static int convert(const Arena *a, const Amount *m, unsigned style, char *out, size_t *n)
{
    if (m->kind == KIND_DOUBLE)
        return capsum_double_to_capitals(m->value, style, CAPSUM_UTF8, out, CAPSUM_CAPITALS_CAPACITY, n);
    return capsum_to_capitals(a->data + m->offset, m->length, m->separator, style, CAPSUM_UTF8, out,
                              CAPSUM_CAPITALS_CAPACITY, n);
}

/* The message of what converting the amount found, as a str. */
enum { MESSAGE_AMOUNT, MESSAGE_CAPITALS, MESSAGE_CHECK };

typedef struct {
    int which;
    const Arena *arena;
    const Amount *amount;          /* MESSAGE_AMOUNT, MESSAGE_CHECK (the figure) */
    size_t capitals_offset, capitals_length;
    unsigned style;
} MessageCall;

static int message_into(const MessageCall *c, char *out, size_t capacity, size_t *n)
{
    const char *base = c->arena->data;
    const Amount *m = c->amount;
    switch (c->which) {
    case MESSAGE_AMOUNT:
        if (m->kind == KIND_DOUBLE)
            return capsum_double_message(m->value, c->style, CAPSUM_UTF8, 0, out, capacity, n);
        return capsum_amount_message(base + m->offset, m->length, m->separator, c->style, CAPSUM_UTF8, 0, out,
                                     capacity, n);
    case MESSAGE_CAPITALS:
        return capsum_capitals_message(base + c->capitals_offset, c->capitals_length, CAPSUM_UTF8, 0, out,
                                       capacity, n);
    default:
        if (m->kind == KIND_DOUBLE) /* a NaN or an infinity as the figure */
            return capsum_double_message(m->value, c->style, CAPSUM_UTF8, 0, out, capacity, n);
        return capsum_check_message(base + m->offset, m->length, m->separator, base + c->capitals_offset,
                                    c->capitals_length, c->style, CAPSUM_UTF8, 0, out, capacity, n);
    }
}

static PyObject *message(const MessageCall *c)
{
    char small[512];
    size_t n = 0;
    int code = message_into(c, small, sizeof small, &n);
    if (code == CAPSUM_OK)
        return text_of(small, n);
    if (code != CAPSUM_E_BUFFER) {
        PyErr_Format(PyExc_SystemError, "capsum: the C face refused a message (%s)", capsum_code_name(code));
        return NULL;
    }
    size_t need = n;
    char *big = (char *)malloc(need ? need : 1);
    if (!big)
        return PyErr_NoMemory();
    code = message_into(c, big, need, &n);
    PyObject *s = code == CAPSUM_OK ? text_of(big, n) : NULL;
    if (code != CAPSUM_OK)
        PyErr_Format(PyExc_SystemError, "capsum: the C face refused a message (%s)", capsum_code_name(code));
    free(big);
    return s;
}

/* Sets the exception of a fault: the class by the C face's code, the
 * message in capsum-cli's words.  position < 0: none. */
static void raise_fault(int code, const MessageCall *c, Py_ssize_t position)
{
    if (code == CAPSUM_E_ARGUMENT) {
        PyErr_SetString(PyExc_ValueError,
                        "separator cannot separate decimals (a digit, a blank, a sign, 'e', a control "
                        "character or a character beyond ASCII)");
        return;
    }
    PyObject *cls = code == CAPSUM_E_CAPITALS                                  ? error_capitals
                    : (code == CAPSUM_E_TOO_LARGE || code == CAPSUM_E_OVERFLOW) ? error_out_of_range
                                                                                : error_not_a_number;
    PyObject *text = message(c);
    if (!text)
        return;
    PyObject *where = position < 0 ? (Py_INCREF(Py_None), Py_None) : PyLong_FromSsize_t(position);
    PyObject *error = where ? PyObject_CallFunction(cls, "OsO", text, capsum_code_name(code), where) : NULL;
    if (error)
        PyErr_SetObject(cls, error);
    Py_XDECREF(error);
    Py_XDECREF(where);
    Py_DECREF(text);
}

/* An amount in cents as a Decimal with two places, through the C face's
 * own figure ("1001.05"). */
static PyObject *decimal_of_cents(int64_t cents)
{
    char figure[CAPSUM_FIGURE_CAPACITY];
    size_t n = 0;
    if (capsum_figure(cents, figure, sizeof figure, &n) != CAPSUM_OK) {
        PyErr_SetString(PyExc_SystemError, "capsum: the C face could not write a figure");
        return NULL;
    }
    PyObject *s = PyUnicode_FromStringAndSize(figure, (Py_ssize_t)n);
    if (!s)
        return NULL;
    PyObject *d = PyObject_CallFunctionObjArgs(decimal_type, s, NULL);
    Py_DECREF(s);
    return d;
}

/* ---- The style choices -------------------------------------------------------- */

typedef struct {
    unsigned style;
    char separator;
    int coerce;
} Choices;

static int equals(PyObject *value, PyObject *word)
{
    if (!PyUnicode_Check(value))
        return 0;
    int r = PyUnicode_Compare(value, word);
    if (r == -1 && PyErr_Occurred())
        PyErr_Clear();
    return r == 0;
}

static int bad_choice(const char *name, const char *allowed, PyObject *value)
{
    PyErr_Format(PyExc_ValueError, "%s must be %s, not %R", name, allowed, value);
    return -1;
}

/* Each value may be NULL: the default (what capsum.exe writes). */
static int read_choices(PyObject *unit, PyObject *closing, PyObject *opening, PyObject *rounding,
                        PyObject *separator, PyObject *errors, Choices *c)
{
    c->style = CAPSUM_STYLE_DEFAULT;
    c->separator = '.';
    c->coerce = 0;
    if (unit && !equals(unit, word_yuan)) {
        if (!equals(unit, word_yuan_round))
            return bad_choice("unit", "'元' or '圆'", unit);
        c->style |= CAPSUM_STYLE_UNIT_YUAN_ROUND;
    }
    if (closing && !equals(closing, word_program)) {
        if (!equals(closing, word_rules))
            return bad_choice("closing", "'program' or 'rules'", closing);
        c->style |= CAPSUM_STYLE_CLOSE_RULES;
    }
    if (opening && opening != Py_None && !equals(opening, word_none) && !equals(opening, word_empty)) {
        if (!equals(opening, word_renminbi))
            return bad_choice("opening", "'none' or '人民币'", opening);
        c->style |= CAPSUM_STYLE_OPEN_RENMINBI;
    }
    if (rounding && !equals(rounding, word_program)) {
        if (!equals(rounding, word_digits))
            return bad_choice("rounding", "'program' or 'digits'", rounding);
        c->style |= CAPSUM_STYLE_ROUND_DIGITS;
    }
    if (errors && !equals(errors, word_raise)) {
        if (!equals(errors, word_coerce))
            return bad_choice("errors", "'raise' or 'coerce'", errors);
        c->coerce = 1;
    }
    if (separator) {
        if (!PyUnicode_Check(separator) || PyUnicode_GetLength(separator) != 1)
            return bad_choice("separator", "one character", separator);
        Py_UCS4 ch = PyUnicode_ReadChar(separator, 0);
        /* Beyond ASCII: a byte the C face refuses as a separator. */
        c->separator = ch < 0x80 ? (char)ch : (char)0xFF;
    }
    /* The C face alone says which separators can separate; it is asked
     * here, so that a bad one is refused whatever the amounts are. */
    if (c->separator != '.') {
        char out[CAPSUM_CAPITALS_CAPACITY];
        size_t n;
        if (capsum_to_capitals("0", 1, c->separator, c->style, CAPSUM_UTF8, out, sizeof out, &n) ==
            CAPSUM_E_ARGUMENT) {
            PyErr_Format(PyExc_ValueError, "separator %R cannot separate decimals", separator);
            return -1;
        }
    }
    if (c->style != CAPSUM_STYLE_DEFAULT) {
        /* A style this library's C face cannot write yet is refused now,
         * not on the first amount. */
        char out[CAPSUM_CAPITALS_CAPACITY];
        size_t n;
        if (capsum_to_capitals("0", 1, '.', c->style, CAPSUM_UTF8, out, sizeof out, &n) == CAPSUM_E_ARGUMENT) {
            PyErr_SetString(PyExc_ValueError, "this build of capsum cannot write that style");
            return -1;
        }
    }
    return 0;
}

/* Keyword arguments of the style (and separator, errors) from a dict. */
typedef struct {
    PyObject *unit, *closing, *opening, *rounding, *separator, *errors;
} Keywords;

static int read_keywords(const char *function, PyObject *kwargs, int with_errors, Keywords *k)
{
    memset(k, 0, sizeof *k);
    if (!kwargs)
        return 0;
    Py_ssize_t pos = 0;
    PyObject *key, *value;
    while (PyDict_Next(kwargs, &pos, &key, &value)) {
        PyObject **slot = NULL;
        if (PyUnicode_Check(key)) {
            if (!PyUnicode_CompareWithASCIIString(key, "unit"))
                slot = &k->unit;
            else if (!PyUnicode_CompareWithASCIIString(key, "closing"))
                slot = &k->closing;
            else if (!PyUnicode_CompareWithASCIIString(key, "opening"))
                slot = &k->opening;
            else if (!PyUnicode_CompareWithASCIIString(key, "rounding"))
                slot = &k->rounding;
            else if (!PyUnicode_CompareWithASCIIString(key, "separator"))
                slot = &k->separator;
            else if (with_errors && !PyUnicode_CompareWithASCIIString(key, "errors"))
                slot = &k->errors;
        }
        if (!slot) {
            PyErr_Format(PyExc_TypeError, "%s() got an unexpected keyword argument %R", function, key);
            return -1;
        }
        *slot = value;
    }
    return 0;
}

static int positional(const char *function, PyObject *args, Py_ssize_t n)
{
    if (PyTuple_Size(args) != n) {
        PyErr_Format(PyExc_TypeError, "%s() takes %zd positional argument%s (%zd given)", function, n,
                     n == 1 ? "" : "s", PyTuple_Size(args));
        return -1;
    }
    return 0;
}

/* ---- One at a time ------------------------------------------------------------ */

static PyObject *to_capitals(PyObject *self, PyObject *args, PyObject *kwargs)
{
    (void)self;
    Keywords k;
    Choices c;
    if (positional("to_capitals", args, 1) < 0 || read_keywords("to_capitals", kwargs, 0, &k) < 0)
        return NULL;
    if (kwargs && read_choices(k.unit, k.closing, k.opening, k.rounding, k.separator, NULL, &c) < 0)
        return NULL;
    if (!kwargs)
        c.style = CAPSUM_STYLE_DEFAULT, c.separator = '.';
    PyObject *o = PyTuple_GetItem(args, 0);
    char stack[256];
    Arena a;
    arena_init(&a, stack, sizeof stack);
    Amount m;
    PyObject *result = NULL;
    if (amount_of(o, c.separator, &a, &m) < 0)
        goto done;
    if (m.kind == KIND_WRONG_TYPE) {
        raise_wrong_type(o, amount_types);
        goto done;
    }
    char out[CAPSUM_CAPITALS_CAPACITY];
    size_t n = 0;
    int code = convert(&a, &m, c.style, out, &n);
    if (code == CAPSUM_OK) {
        result = capitals_of(out, n);
    } else {
        MessageCall call = {MESSAGE_AMOUNT, &a, &m, 0, 0, c.style};
        raise_fault(code, &call, -1);
    }
done:
    arena_free(&a);
    return result;
}

static PyObject *read_capitals(PyObject *self, PyObject *args)
{
    (void)self;
    if (positional("read_capitals", args, 1) < 0)
        return NULL;
    PyObject *o = PyTuple_GetItem(args, 0);
    if (!PyUnicode_Check(o))
        return raise_wrong_type(o, capitals_types);
    char stack[256];
    Arena a;
    arena_init(&a, stack, sizeof stack);
    PyObject *result = NULL;
    size_t offset, length;
    if (append_utf8(&a, o, &offset, &length) == 0) {
        int64_t cents = 0;
        size_t position = 0;
        int code = capsum_read_capitals(a.data + offset, length, CAPSUM_UTF8, &cents, &position);
        if (code == CAPSUM_OK) {
            result = decimal_of_cents(cents);
        } else {
            MessageCall call = {MESSAGE_CAPITALS, &a, NULL, offset, length, 0};
            raise_fault(code, &call, (Py_ssize_t)position);
        }
    }
    arena_free(&a);
    return result;
}

/* The check of one pair, its answer kept for the result object. */
typedef struct {
    Amount figure;
    size_t capitals_offset, capitals_length;
    int verdict, figure_code, capitals_code, expected_code;
    int64_t figure_cents, capitals_cents;
    char expected[CAPSUM_CAPITALS_CAPACITY];
    size_t expected_length;
} Pair;

/* No GIL needed. */
static void check_pair(const Arena *a, Pair *p, unsigned style)
{
    const char *capitals = a->data + p->capitals_offset;
    p->expected_code = -1;
    if (p->figure.kind == KIND_DOUBLE) {
        /* A NaN or an infinity: no amount to compare; the capitals are
         * still read, for their amount. */
        p->verdict = CAPSUM_VERDICT_ERROR;
        p->figure_code = CAPSUM_E_NOT_FINITE;
        p->capitals_code =
            capsum_read_capitals(capitals, p->capitals_length, CAPSUM_UTF8, &p->capitals_cents, NULL);
        return;
    }
    const char *figure = a->data + p->figure.offset;
    const int code = capsum_check(figure, p->figure.length, p->figure.separator, capitals, p->capitals_length,
                                  style, CAPSUM_UTF8, &p->verdict, &p->figure_code, &p->figure_cents,
                                  &p->capitals_code, &p->capitals_cents);
    if (code != CAPSUM_OK)
        p->verdict = -code; /* refused: said by the caller as its fault */
    if (p->verdict >= 0 && p->figure_code == CAPSUM_OK)
        p->expected_code = capsum_to_capitals(figure, p->figure.length, p->figure.separator, style, CAPSUM_UTF8,
                                              p->expected, sizeof p->expected, &p->expected_length);
}

/* Reads one pair into the arena; 1 if a value has a wrong type (with the
 * TypeError set when `raise_now`), -1 on a Python error. */
static int pair_of(PyObject *figure, PyObject *capitals, char separator, Arena *a, Pair *p)
{
    if (amount_of(figure, separator, a, &p->figure) < 0)
        return -1;
    if (p->figure.kind == KIND_WRONG_TYPE)
        return 1;
    if (!PyUnicode_Check(capitals))
        return 2;
    if (p->figure.kind == KIND_DOUBLE && figure_text_of_double(a, &p->figure) < 0)
        return -1;
    return append_utf8(a, capitals, &p->capitals_offset, &p->capitals_length);
}

static PyObject *pair_result(const Arena *a, const Pair *p, unsigned style)
{
    if (p->verdict < 0) {
        raise_fault(-p->verdict, NULL, -1);
        return NULL;
    }
    PyObject *expected = NULL, *figure = NULL, *capitals = NULL, *text = NULL, *result = NULL;
    if (p->expected_code == CAPSUM_OK)
        expected = capitals_of(p->expected, p->expected_length);
    else
        expected = (Py_INCREF(Py_None), Py_None);
    figure = p->figure_code == CAPSUM_OK ? decimal_of_cents(p->figure_cents) : (Py_INCREF(Py_None), Py_None);
    capitals =
        p->capitals_code == CAPSUM_OK ? decimal_of_cents(p->capitals_cents) : (Py_INCREF(Py_None), Py_None);
    if (p->verdict == CAPSUM_VERDICT_MISMATCH || p->verdict == CAPSUM_VERDICT_ERROR) {
        MessageCall call = {MESSAGE_CHECK, a, &p->figure, p->capitals_offset, p->capitals_length, style};
        text = message(&call);
    } else {
        text = PyUnicode_FromStringAndSize("", 0);
    }
    if (expected && figure && capitals && text)
        result = PyObject_CallFunctionObjArgs(check_result, verdicts[p->verdict & 3], expected, figure, capitals,
                                              text, NULL);
    Py_XDECREF(expected);
    Py_XDECREF(figure);
    Py_XDECREF(capitals);
    Py_XDECREF(text);
    return result;
}

static PyObject *check(PyObject *self, PyObject *args, PyObject *kwargs)
{
    (void)self;
    Keywords k;
    Choices c;
    if (positional("check", args, 2) < 0 || read_keywords("check", kwargs, 0, &k) < 0 ||
        read_choices(k.unit, k.closing, k.opening, k.rounding, k.separator, NULL, &c) < 0)
        return NULL;
    PyObject *figure = PyTuple_GetItem(args, 0), *capitals = PyTuple_GetItem(args, 1);
    char stack[512];
    Arena a;
    arena_init(&a, stack, sizeof stack);
    Pair p;
    PyObject *result = NULL;
    int r = pair_of(figure, capitals, c.separator, &a, &p);
    if (r == 1)
        raise_wrong_type(figure, amount_types);
    else if (r == 2)
        raise_wrong_type(capitals, capitals_types);
    else if (r == 0) {
        check_pair(&a, &p, c.style);
        result = pair_result(&a, &p, c.style);
    }
    arena_free(&a);
    return result;
}

/* ---- Whole columns ---------------------------------------------------------------
 *
 * A column goes in chunks: the values are read into one arena with the GIL
 * held, the C face works on the whole chunk with the GIL released, and the
 * results are made with it held again.  The first refused value (in order)
 * is raised with errors="raise", its place in .index; with "coerce" it is
 * None.  */

enum { OP_CONVERT, OP_READ, OP_CHECK };
/* Large enough that the GIL changes hands rarely (a busy thread beside may
 * keep it for its switch interval each time), small enough to stay in cache. */
#define CHUNK 8192

/* Kept small: a chunk's items are written and read back once each, and
 * what they do not hold (the capitals, a check's pair) lies apart. */
typedef struct {
    Amount amount;  /* OP_CONVERT; OP_CHECK uses the chunk's pairs */
    size_t offset, length; /* OP_READ */
    int wrong_type;        /* 0, or 1/2: which value has the wrong type */
    int code;
    int64_t cents;
    size_t position;
    size_t out_offset, out_length;   /* OP_CONVERT: the capitals' bytes, in the output arena */
    size_t wide_offset, wide_length; /* and their characters in the chunk's wide text; length -1: none */
} Item;

/* A source of values: an iterator, or the float64 values of a NumPy column. */
typedef struct {
    PyObject *iterator;
    const double *doubles;
    Py_ssize_t count, next;
} Source;

/* A column's working memory: the chunk's items (and pairs for the check),
 * the values it holds, the texts read and the capitals written.  One is kept
 * between calls, so that a program converting many short columns does not
 * map and fault in fresh pages for each (most of such a column's time
 * otherwise); it is taken and given back with the GIL held, and a thread
 * that finds it taken makes its own.  Arenas grown by huge texts are not
 * kept. */
typedef struct {
    Item *items;
    Pair *pairs; /* made at the first check */
    PyObject **held;
    Arena in, out;
    wchar_t *wide; /* the chunk's capitals, decoded */
    size_t wide_capacity;
} Workspace;

static Workspace *spare_workspace;

#define WORKSPACE_KEEP ((size_t)4 << 20)

static void workspace_free(Workspace *w)
{
    if (!w)
        return;
    free(w->items);
    free(w->pairs);
    free(w->held);
    free(w->wide);
    arena_free(&w->in);
    arena_free(&w->out);
    free(w);
}

/* NULL with MemoryError set when there is no memory. */
static Workspace *workspace_take(int op)
{
    Workspace *w = spare_workspace;
    spare_workspace = NULL;
    if (!w) {
        w = (Workspace *)calloc(1, sizeof *w);
        if (!w)
            return (Workspace *)PyErr_NoMemory();
        arena_init(&w->in, NULL, 0);
        arena_init(&w->out, NULL, 0);
        w->items = (Item *)malloc(sizeof(Item) * CHUNK);
        /* The values of the chunk, for TypeError's message. */
        w->held = (PyObject **)malloc(sizeof(PyObject *) * 2 * CHUNK);
        if (!w->items || !w->held) {
            workspace_free(w);
            return (Workspace *)PyErr_NoMemory();
        }
    }
    if (op == OP_CHECK && !w->pairs && !(w->pairs = (Pair *)malloc(sizeof(Pair) * CHUNK))) {
        workspace_free(w);
        return (Workspace *)PyErr_NoMemory();
    }
    w->in.used = w->out.used = 0;
    return w;
}

static void workspace_give(Workspace *w)
{
    if (w->in.capacity > WORKSPACE_KEEP)
        arena_free(&w->in), arena_init(&w->in, NULL, 0);
    if (w->out.capacity > WORKSPACE_KEEP)
        arena_free(&w->out), arena_init(&w->out, NULL, 0);
    if (spare_workspace)
        workspace_free(w);
    else
        spare_workspace = w;
}

/* 1 with a new reference in *o (NULL for a double, then *value), 0 at the
 * end, -1 on a Python error. */
static int source_next(Source *s, PyObject **o, double *value)
{
    if (s->doubles) {
        if (s->next >= s->count)
            return 0;
        *o = NULL;
        memcpy(value, (const char *)s->doubles + (size_t)s->next++ * sizeof(double), sizeof(double));
        return 1;
    }
    *o = PyIter_Next(s->iterator);
    if (*o)
        return 1;
    return PyErr_Occurred() ? -1 : 0;
}

static int set_index(Py_ssize_t index)
{
    PyObject *type, *value, *traceback;
    PyErr_Fetch(&type, &value, &traceback);
    PyErr_NormalizeException(&type, &value, &traceback);
    if (value) {
        PyObject *i = PyLong_FromSsize_t(index);
        if (i) {
            PyObject_SetAttrString(value, "index", i);
            Py_DECREF(i);
        }
        if (PyErr_Occurred())
            PyErr_Clear();
    }
    PyErr_Restore(type, value, traceback);
    return -1;
}

static PyObject *many(PyObject *self, PyObject *args)
{
    (void)self;
    int op;
    PyObject *values, *doubles, *capitals_values, *unit, *closing, *opening, *rounding, *separator, *errors;
    if (!PyArg_ParseTuple(args, "iOOOOOOOOO:_many", &op, &values, &doubles, &capitals_values, &unit, &closing,
                          &opening, &rounding, &separator, &errors))
        return NULL;
    Choices c;
    if (read_choices(unit, closing, opening, rounding, separator, errors, &c) < 0)
        return NULL;

    Source figures = {NULL, NULL, 0, 0}, capitals = {NULL, NULL, 0, 0};
    if (doubles != Py_None) {
        char *p;
        Py_ssize_t size;
        if (PyBytes_AsStringAndSize(doubles, &p, &size) < 0)
            return NULL;
        figures.doubles = (const double *)p;
        figures.count = size / (Py_ssize_t)sizeof(double);
    } else if (!(figures.iterator = PyObject_GetIter(values))) {
        return NULL;
    }
    if (op == OP_CHECK && !(capitals.iterator = PyObject_GetIter(capitals_values))) {
        Py_XDECREF(figures.iterator);
        return NULL;
    }

    PyObject *list = PyList_New(0);
    Workspace *w = list ? workspace_take(op) : NULL;
    Item *items = w ? w->items : NULL;
    Pair *pairs = w ? w->pairs : NULL;
    PyObject **held = w ? w->held : NULL;
    Py_ssize_t base = 0;
    int failed = !w;
    int more = 1;
    while (!failed && more) {
        /* 1: the chunk's values into the arena. */
        w->in.used = 0;
        int n = 0;
        while (n < CHUNK) {
            Item *it = &items[n];
            PyObject *o = NULL, *o2 = NULL;
            double value = 0;
            int got = source_next(&figures, &o, &value);
            if (got < 0) {
                failed = 1;
                break;
            }
            if (op == OP_CHECK) {
                double unused;
                int got2 = source_next(&capitals, &o2, &unused);
                if (got2 < 0) {
                    Py_XDECREF(o);
                    failed = 1;
                    break;
                }
                if (got != got2) {
                    Py_XDECREF(o);
                    Py_XDECREF(o2);
                    PyErr_SetString(PyExc_ValueError, "check_many: figures and capitals differ in length");
                    failed = 1;
                    break;
                }
            }
            if (!got) {
                more = 0;
                break;
            }
            it->wrong_type = 0;
            int r = 0;
            if (op == OP_CONVERT) {
                if (o) {
                    r = amount_of(o, c.separator, &w->in, &it->amount);
                } else {
                    it->amount.kind = KIND_DOUBLE;
                    it->amount.value = value;
                }
                if (r == 0 && it->amount.kind == KIND_WRONG_TYPE)
                    it->wrong_type = 1;
            } else if (op == OP_READ) {
                if (PyUnicode_Check(o))
                    r = append_utf8(&w->in, o, &it->offset, &it->length);
                else
                    it->wrong_type = 1;
            } else {
                PyObject *figure = o;
                if (!o && !(figure = PyFloat_FromDouble(value)))
                    r = -1;
                if (r == 0)
                    r = pair_of(figure, o2, c.separator, &w->in, &pairs[n]);
                if (!o)
                    Py_XDECREF(figure);
                if (r > 0) {
                    it->wrong_type = r;
                    r = 0;
                }
            }
            held[2 * n] = o;
            held[2 * n + 1] = o2;
            n++;
            if (r < 0) {
                failed = 1;
                break;
            }
            /* A wrong type to raise: the chunk ends here; values before it
             * may still hold an earlier refusal. */
            if (it->wrong_type && !c.coerce)
                break;
        }

        /* 2: the C face on the chunk, without the GIL. */
        /* The capitals' room, taken now: nothing is allocated without the GIL. */
        w->out.used = 0;
        if (!failed && op == OP_CONVERT && arena_reserve(&w->out, (size_t)n * CAPSUM_CAPITALS_CAPACITY) < 0)
            failed = 1;
        if (!failed && op == OP_CONVERT && w->wide_capacity < (size_t)n * CAPSUM_CAPITALS_CAPACITY) {
            wchar_t *wide = (wchar_t *)realloc(w->wide, sizeof(wchar_t) * CHUNK * CAPSUM_CAPITALS_CAPACITY);
            if (wide) {
                w->wide = wide;
                w->wide_capacity = (size_t)CHUNK * CAPSUM_CAPITALS_CAPACITY;
            } else {
                PyErr_NoMemory();
                failed = 1;
            }
        }
        size_t wide_used = 0;
        if (!failed && n > 0) {
            PyThreadState *state = PyEval_SaveThread();
            for (int i = 0; i < n; i++) {
                Item *it = &items[i];
                if (it->wrong_type)
                    continue;
                if (op == OP_CONVERT) {
                    const char *capitals = w->out.data + w->out.used;
                    it->out_offset = w->out.used;
                    it->code = convert(&w->in, &it->amount, c.style, w->out.data + w->out.used, &it->out_length);
                    if (it->code == CAPSUM_OK) {
                        w->out.used += it->out_length;
                        /* Decoded now, while the bytes are at hand. */
                        it->wide_offset = wide_used;
                        it->wide_length = wide_of_capitals(capitals, it->out_length, w->wide + wide_used);
                        if (it->wide_length != (size_t)-1)
                            wide_used += it->wide_length;
                    }
                }
                else if (op == OP_READ)
                    it->code = capsum_read_capitals(w->in.data + it->offset, it->length, CAPSUM_UTF8, &it->cents,
                                                    &it->position);
                else
                    check_pair(&w->in, &pairs[i], c.style);
            }
            PyEval_RestoreThread(state);
        }

        /* 3: the results.  The chunk's capitals become one str, and each
         * value's is cut from it: a value then costs one allocation of its
         * exact size and a copy, where a str made from its own wide
         * characters would scan and convert them again. */
        PyObject *capitals_text = NULL;
        if (!failed && wide_used > 0 && !(capitals_text = PyUnicode_FromWideChar(w->wide, (Py_ssize_t)wide_used)))
            failed = 1;
        for (int i = 0; i < n && !failed; i++) {
            Item *it = &items[i];
            PyObject *result = NULL;
            if (it->wrong_type) {
                if (c.coerce) {
                    result = (Py_INCREF(Py_None), Py_None);
                } else {
                    if (it->wrong_type == 2)
                        raise_wrong_type(held[2 * i + 1], capitals_types);
                    else if (op == OP_READ)
                        raise_wrong_type(held[2 * i], capitals_types);
                    else if (held[2 * i])
                        raise_wrong_type(held[2 * i], amount_types);
                    else
                        PyErr_SetString(PyExc_TypeError, amount_types);
                }
            } else if (op == OP_CONVERT) {
                if (it->code == CAPSUM_OK) {
                    result = it->wide_length == (size_t)-1 || !capitals_text
                                 ? text_of(w->out.data + it->out_offset, it->out_length)
                                 : PyUnicode_Substring(capitals_text, (Py_ssize_t)it->wide_offset,
                                                       (Py_ssize_t)(it->wide_offset + it->wide_length));
                } else if (c.coerce) {
                    result = (Py_INCREF(Py_None), Py_None);
                } else {
                    MessageCall call = {MESSAGE_AMOUNT, &w->in, &it->amount, 0, 0, c.style};
                    raise_fault(it->code, &call, -1);
                }
            } else if (op == OP_READ) {
                if (it->code == CAPSUM_OK) {
                    result = decimal_of_cents(it->cents);
                } else if (c.coerce) {
                    result = (Py_INCREF(Py_None), Py_None);
                } else {
                    MessageCall call = {MESSAGE_CAPITALS, &w->in, NULL, it->offset, it->length, 0};
                    raise_fault(it->code, &call, (Py_ssize_t)it->position);
                }
            } else {
                result = pair_result(&w->in, &pairs[i], c.style);
            }
            if (!result) {
                set_index(base + i);
                failed = 1;
            } else {
                if (PyList_Append(list, result) < 0)
                    failed = 1;
                Py_DECREF(result);
            }
        }
        Py_XDECREF(capitals_text);
        for (int i = 0; i < n; i++) {
            Py_XDECREF(held[2 * i]);
            Py_XDECREF(held[2 * i + 1]);
        }
        base += n;
    }
    if (w)
        workspace_give(w);
    Py_XDECREF(figures.iterator);
    Py_XDECREF(capitals.iterator);
    if (failed) {
        Py_XDECREF(list);
        return NULL;
    }
    return list;
}

/* ---- Set-up ------------------------------------------------------------------------ */

static PyObject *setup(PyObject *self, PyObject *args)
{
    (void)self;
    PyObject *verdict_list;
    if (!PyArg_ParseTuple(args, "OOOOOO:_setup", &error_not_a_number, &error_out_of_range, &error_capitals,
                          &check_result, &verdict_list, &decimal_type))
        return NULL;
    Py_INCREF(error_not_a_number);
    Py_INCREF(error_out_of_range);
    Py_INCREF(error_capitals);
    Py_INCREF(check_result);
    Py_INCREF(decimal_type);
    for (int i = 0; i < 4; i++) {
        verdicts[i] = PySequence_GetItem(verdict_list, i);
        if (!verdicts[i])
            return NULL;
    }
    decimal_str = PyObject_GetAttrString(decimal_type, "__str__");
    if (!decimal_str)
        return NULL;
    Py_RETURN_NONE;
}

static PyObject *version(PyObject *self, PyObject *args)
{
    (void)self;
    (void)args;
    return PyUnicode_FromString(capsum_version_string());
}

#define STYLE_DOC \
    "The style (each default is what capsum.exe writes):\n" \
    "  unit:     '元', or '圆' as invoices write it;\n" \
    "  closing:  'program' (整 after every amount) or 'rules' (整 only after an\n" \
    "            amount that ends at 元 or 角, as the accounting rules write);\n" \
    "  opening:  'none' or '人民币' in front (None and '' are 'none' too);\n" \
    "  rounding: 'program' (a figure with more than two decimals goes to the\n" \
    "            nearest double, then half up: 2.675 -> 2.67, as in the window)\n" \
    "            or 'digits' (half up on the digits as written: 2.675 -> 2.68).\n" \
    "separator: the decimal separator of a str figure ('.' or ',', ...).\n"

PyDoc_STRVAR(to_capitals_doc,
    "to_capitals($module, amount, /, *, unit='\\u5143', closing='program', opening='none', rounding='program', separator='.')\n"
    "--\n\n"
    "The capitals of an amount, exactly as capsum-cli writes them.\n\n"
    "amount: a str (read as capsum-cli reads a line), an int, a\n"
    "decimal.Decimal (its exact digits) or a float (as its repr, the shortest\n"
    "text of its value).\n\n" STYLE_DOC "\n"
    "Raises NotANumberError, OutOfRangeError (capsum.Error, a ValueError) with\n"
    "capsum-cli's message, TypeError for any other type (bool and None too).\n\n"
    ">>> to_capitals('1001.05')\n"
    "'壹仟零壹元零伍分整'\n"
    ">>> to_capitals(-100010000)\n"
    "'负壹亿零壹万元整'\n"
    ">>> to_capitals(0.1 + 0.2)\n"
    "'叁角整'\n"
    ">>> from decimal import Decimal\n"
    ">>> to_capitals(Decimal('1E+3'))\n"
    "'壹仟元整'\n"
    ">>> to_capitals('1,5', separator=',')\n"
    "'壹元伍角整'\n"
    ">>> to_capitals('1,000.00')\n"
    "Traceback (most recent call last):\n"
    "  ...\n"
    "capsum.NotANumberError: '1,000.00' is not a valid floating point value.\n");

PyDoc_STRVAR(read_capitals_doc,
    "read_capitals($module, text, /)\n"
    "--\n\n"
    "The amount that capitals say, as a decimal.Decimal with two places.\n\n"
    "Reads everything capsum writes in any style and the other unambiguous\n"
    "forms people write (人民币 in front, 圆, 正, traditional characters, a bare\n"
    "拾 in front, 零角, blanks).  Raises MalformedCapitalsError with .position\n"
    "(the offending character, counted from 1; 0 for the text as a whole) and\n"
    "OutOfRangeError for an amount beyond 9999999999999.99.\n\n"
    ">>> read_capitals('壹仟零壹元零伍分整')\n"
    "Decimal('1001.05')\n"
    ">>> read_capitals('人民币负伍角整')\n"
    "Decimal('-0.50')\n"
    ">>> read_capitals('壹仟壹元整')\n"
    "Traceback (most recent call last):\n"
    "  ...\n"
    "capsum.MalformedCapitalsError: '壹仟壹元整' is not well-formed capitals: a 零 is needed before '壹' at character 3.\n");

PyDoc_STRVAR(check_doc,
    "check($module, figure, capitals, /, *, unit='\\u5143', closing='program', opening='none', rounding='program', separator='.')\n"
    "--\n\n"
    "Checks capitals against their figure, as capsum-cli --check does.\n\n"
    "figure: as to_capitals takes it; capitals: a str.  Returns a CheckResult:\n"
    "verdict (Verdict.OK: exactly what capsum writes in this style;\n"
    "SAME_AMOUNT: written otherwise, same amount; MISMATCH; ERROR: the figure is\n"
    "no amount or the capitals say none), expected (the capitals capsum writes,\n"
    "or None), figure_amount and capitals_amount (Decimal or None) and message\n"
    "(capsum-cli's, empty for OK and SAME_AMOUNT).  It raises only for a wrong\n"
    "type or a bad choice.\n\n" STYLE_DOC "\n"
    ">>> check('1001.05', '壹仟零壹元零伍分整').verdict\n"
    "<Verdict.OK: 'ok'>\n"
    ">>> r = check('9080', '玖仟捌佰元整')\n"
    ">>> r.verdict, r.expected, r.capitals_amount\n"
    "(<Verdict.MISMATCH: 'mismatch'>, '玖仟零捌拾元整', Decimal('9800.00'))\n"
    ">>> r.message\n"
    "'mismatch: the figure says 9080.00, the capitals say 9800.00.'\n");

static PyMethodDef functions[] = {
    {"to_capitals", (PyCFunction)(void (*)(void))to_capitals, METH_VARARGS | METH_KEYWORDS, to_capitals_doc},
    {"read_capitals", (PyCFunction)read_capitals, METH_VARARGS, read_capitals_doc},
    {"check", (PyCFunction)(void (*)(void))check, METH_VARARGS | METH_KEYWORDS, check_doc},
    {NULL, NULL, 0, NULL},
};

static PyMethodDef internals[] = {
    {"_many", (PyCFunction)many, METH_VARARGS, "The column functions' one loop (see capsum.to_capitals_many)."},
    {"_setup", (PyCFunction)setup, METH_VARARGS, "Hands the package's classes to the extension, once."},
    {"version", (PyCFunction)version, METH_NOARGS, "The C face's version string."},
    {NULL, NULL, 0, NULL},
};

static struct PyModuleDef module_def = {
    PyModuleDef_HEAD_INIT, "capsum._capsum", "The bridge from Python to capsum's C face.", -1, internals,
    NULL, NULL, NULL, NULL,
};

static PyObject *word(const char *utf8)
{
    PyObject *s = PyUnicode_FromString(utf8);
    if (s)
        PyUnicode_InternInPlace(&s);
    return s;
}

PyMODINIT_FUNC PyInit__capsum(void)
{
    PyObject *m = PyModule_Create(&module_def);
    if (!m)
        return NULL;
    if (!(word_yuan = word("元")) || !(word_yuan_round = word("圆")) || !(word_renminbi = word("人民币")) ||
        !(word_program = word("program")) || !(word_rules = word("rules")) || !(word_digits = word("digits")) ||
        !(word_none = word("none")) || !(word_empty = word("")) || !(word_raise = word("raise")) || !(word_coerce = word("coerce")))
        goto fail;
    /* The public functions say they are capsum's (their __module__), so that
     * help() and doctest find them there. */
    PyObject *package = PyUnicode_FromString("capsum");
    if (!package)
        goto fail;
    for (PyMethodDef *def = functions; def->ml_name; def++) {
        PyObject *f = PyCFunction_NewEx(def, NULL, package);
        if (!f || PyModule_AddObject(m, def->ml_name, f) < 0) {
            Py_XDECREF(f);
            Py_DECREF(package);
            goto fail;
        }
    }
    Py_DECREF(package);
    return m;
fail:
    Py_DECREF(m);
    return NULL;
}
