/* A Python amount as the C face reads it: a text (a str as typed, an int's
 * digits, a Decimal's exact digits) or a double (a float).
 *
 * Huge and hostile values cost no time: an int or a Decimal far beyond
 * what a cheque holds is known by its size (the int does not fit 64 bits,
 * the Decimal's adjusted exponent), without writing its digits, and goes to
 * the C face as a short text of the same sign that is beyond the limit too,
 * so that the core refuses it, with its own message and class, at once.
 * A Decimal zero is zero whatever its exponent, and a Decimal far below a
 * cent goes as a short text far below a cent: the core reads neither
 * 0E-5000 nor 1E-5000 as text (beyond its exponents), yet both are amounts.
 * amounts_ready() checks at import that the core answers these stand-ins as
 * said; the core alone keeps the limit and the rounding. */
#include "_capsum.h"

#include <math.h>
#include <string.h>

const char amount_types[] = "an amount is a str, int, decimal.Decimal or float";
const char capitals_types[] = "capitals are a str";

/* Beyond every cheque: 10^18 is less than any int outside 64 bits (2^63)
 * and than every Decimal whose adjusted exponent is 18 or more. */
#define BEYOND_EXPONENT 18
static const char beyond[] = "-1e18";
/* Far below a cent, and below the smallest double (4.9e-324), so that both
 * roundings see what they see in every Decimal whose adjusted exponent is
 * this or less: the nearest double is a zero of the same sign, and the
 * digits are a nonzero amount of that sign far below a cent. */
#define BELOW_EXPONENT (-400)
static const char below[] = "-1e-400";
static const char zero[] = "-0";

int amounts_ready(void)
{
    char out[CAPSUM_CAPITALS_CAPACITY];
    size_t n;
    for (int sign = 0; sign < 2; sign++) {
        size_t skip = sign ? 0 : 1;
        if (capsum_to_capitals(beyond + skip, sizeof beyond - 1 - skip, '.', 0, CAPSUM_UTF8, out, sizeof out, &n) !=
                CAPSUM_E_TOO_LARGE ||
            capsum_to_capitals(below + skip, sizeof below - 1 - skip, '.', 0, CAPSUM_UTF8, out, sizeof out, &n) !=
                CAPSUM_OK) {
            PyErr_SetString(PyExc_ImportError,
                            "capsum: this C face does not refuse 1e18 or does not read 1e-400: the extension "
                            "does not match it");
            return -1;
        }
    }
    return 0;
}

/* One of the stand-ins above, with its sign. */
static int stand_in(Arena *a, Amount *m, const char *signed_text, size_t size, int negative)
{
    size_t skip = negative ? 0 : 1;
    m->kind = AMOUNT_TEXT;
    m->separator = '.';
    m->length = size - 1 - skip;
    return arena_append(a, signed_text + skip, m->length, &m->offset);
}

/* An int's digits, as capsum-cli would read them from a line. */
static int amount_of_int(PyObject *o, Arena *a, Amount *m)
{
    int overflow = 0;
    /* Looks at the int's top digits only, whatever its size. */
    long long v = PyLong_AsLongLongAndOverflow(o, &overflow);
    if (v == -1 && !overflow && PyErr_Occurred())
        return -1;
    if (overflow)
        return stand_in(a, m, beyond, sizeof beyond, overflow < 0);
    char digits[24];
    char *end = digits + sizeof digits, *p = end;
    unsigned long long u = v < 0 ? 0ull - (unsigned long long)v : (unsigned long long)v;
    do {
        *--p = (char)('0' + u % 10);
        u /= 10;
    } while (u);
    if (v < 0)
        *--p = '-';
    m->kind = AMOUNT_TEXT;
    m->separator = '.';
    m->length = (size_t)(end - p);
    return arena_append(a, p, m->length, &m->offset);
}

/* 1 if the Decimal's method says so, 0 if not, -1 on an error. */
static int decimal_answer(PyObject *method, PyObject *o, long *value)
{
    PyObject *r = PyObject_CallFunctionObjArgs(method, o, NULL);
    if (!r)
        return -1;
    *value = PyLong_AsLong(r); /* a bool is an int */
    Py_DECREF(r);
    return *value == -1 && PyErr_Occurred() ? -1 : 0;
}

/* A Decimal's exact digits: its str (what capsum-cli reads for it), which
 * may have an exponent (1E+3).  NaN and the infinities go as the double they
 * name, so that they are refused as a float's are. */
static int amount_of_decimal(State *st, PyObject *o, Arena *a, Amount *m)
{
    PyObject *s = Py_TYPE(o) == (PyTypeObject *)st->decimal ? PyObject_Str(o)
                                                             : PyObject_CallFunctionObjArgs(st->decimal_str, o, NULL);
    if (!s)
        return -1;
    /* Into the arena first, and looked at there: one copy a Decimal. */
    int r = append_utf8(a, s, &m->offset, &m->length);
    Py_DECREF(s);
    if (r < 0)
        return -1;
    const char *text = a->data + m->offset;
    int negative = m->length > 0 && text[0] == '-';
    char lead = m->length > (size_t)negative ? text[negative] : 0;
    if (lead == 'N' || lead == 's' || lead == 'I') {
        a->used = m->offset;
        m->kind = AMOUNT_DOUBLE;
        m->value = lead == 'I' ? (negative ? -HUGE_VAL : HUGE_VAL) : NAN;
        return 0;
    }
    m->kind = AMOUNT_TEXT;
    m->separator = '.';
    /* A ledger's Decimal ("1234.56") is short and has no exponent; only the
     * others are asked for their size. */
    if (m->length <= 32 && !memchr(text, 'E', m->length))
        return 0;
    long is_zero, adjusted;
    if (decimal_answer(st->decimal_is_zero, o, &is_zero) < 0)
        return -1;
    if (is_zero) {
        a->used = m->offset;
        return stand_in(a, m, zero, sizeof zero, negative);
    }
    if (decimal_answer(st->decimal_adjusted, o, &adjusted) < 0) {
        /* Beyond a C long (Windows' 32 bits): beyond or below everything. */
        if (!PyErr_ExceptionMatches(PyExc_OverflowError))
            return -1;
        PyErr_Clear();
        const char *e = (const char *)memchr(text, 'E', m->length);
        adjusted = e && e + 1 < text + m->length && e[1] == '-' ? BELOW_EXPONENT : BEYOND_EXPONENT;
    }
    if (adjusted >= BEYOND_EXPONENT) {
        a->used = m->offset;
        return stand_in(a, m, beyond, sizeof beyond, negative);
    }
    if (adjusted <= BELOW_EXPONENT) {
        a->used = m->offset;
        return stand_in(a, m, below, sizeof below, negative);
    }
    return 0;
}

int amount_of(State *st, PyObject *o, char separator, Arena *a, Amount *m)
{
    /* A ledger's amounts are Decimals, most often: asked first. */
    if (Py_TYPE(o) == (PyTypeObject *)st->decimal)
        return amount_of_decimal(st, o, a, m);
    if (PyUnicode_Check(o)) {
        m->kind = AMOUNT_TEXT;
        m->separator = separator;
        return append_utf8(a, o, &m->offset, &m->length);
    }
    if (PyFloat_Check(o)) {
        m->kind = AMOUNT_DOUBLE;
        m->value = PyFloat_AsDouble(o);
        return 0;
    }
    if (PyBool_Check(o)) {
        m->kind = AMOUNT_WRONG_TYPE;
        return 0;
    }
    if (PyLong_Check(o))
        return amount_of_int(o, a, m);
    int is_decimal = PyObject_IsInstance(o, st->decimal);
    if (is_decimal < 0)
        return -1;
    if (is_decimal)
        return amount_of_decimal(st, o, a, m);
    if (PyIndex_Check(o)) {
        /* NumPy's bool_ answers __index__ (deprecated, or refusing): a
         * truth value is no amount, whatever its type. */
        PyObject *name = PyObject_GetAttrString((PyObject *)Py_TYPE(o), "__name__");
        if (!name)
            return -1;
        int is_bool = PyUnicode_CompareWithASCIIString(name, "bool_") == 0;
        Py_DECREF(name);
        if (is_bool) {
            m->kind = AMOUNT_WRONG_TYPE;
            return 0;
        }
        PyObject *i = PyNumber_Index(o);
        if (!i) {
            if (!PyErr_ExceptionMatches(PyExc_TypeError))
                return -1;
            PyErr_Clear();
            m->kind = AMOUNT_WRONG_TYPE;
            return 0;
        }
        int r = PyBool_Check(i) ? (m->kind = AMOUNT_WRONG_TYPE, 0) : amount_of_int(i, a, m);
        Py_DECREF(i);
        return r;
    }
    m->kind = AMOUNT_WRONG_TYPE;
    return 0;
}

int figure_text_of_double(Arena *a, Amount *m)
{
    if (arena_reserve(a, CAPSUM_DOUBLE_TEXT_CAPACITY) < 0)
        return -1;
    size_t n = 0;
    if (capsum_double_text(m->value, a->data + a->used, CAPSUM_DOUBLE_TEXT_CAPACITY, &n) != CAPSUM_OK)
        return 0; /* not finite: stays a double */
    m->kind = AMOUNT_TEXT;
    m->separator = '.';
    m->offset = a->used;
    m->length = n;
    a->used += n;
    return 0;
}

int convert_amount(const Arena *a, const Amount *m, unsigned style, char *out, size_t *n)
{
    if (m->kind == AMOUNT_DOUBLE)
        return capsum_double_to_capitals(m->value, FACE_STYLE(style), CAPSUM_UTF8, out, CAPSUM_CAPITALS_CAPACITY, n);
    return capsum_to_capitals(a->data + m->offset, m->length, m->separator, FACE_STYLE(style), CAPSUM_UTF8, out,
                              CAPSUM_CAPITALS_CAPACITY, n);
}
