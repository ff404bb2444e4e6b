/* One value at a time: capsum.to_capitals, read_capitals and check hand
 * their value here with the style number and separator byte they made. */
#include "_capsum.h"

/* (value...) alone: the default style and '.'; or (value..., options),
 * options the style number shifted by 8 bits and the separator byte below
 * (capsum/__init__.py's _styled). */
static int style_arguments(PyObject *args, Py_ssize_t values, unsigned *style, char *separator)
{
    Py_ssize_t n = PyTuple_Size(args);
    *style = CAPSUM_STYLE_DEFAULT;
    *separator = '.';
    /* With exactly `values` arguments the defaults stand. */
    if (n == values)
        return 0;
    if (n != values + 1) {
        PyErr_SetString(PyExc_TypeError, "capsum._capsum: wrong number of arguments");
        return -1;
    }
    /* The options number packs both: style 3 with separator ',' (0x2C) is 3 << 8 | 0x2C = 812,
       which unpacks back to 3 and ','. */
    unsigned long long options = PyLong_AsUnsignedLongLong(PyTuple_GetItem(args, values));
    /* A -1 with an error set means the options were not an int from 0 to the unsigned long long
       maximum. */
    if (options == (unsigned long long)-1 && PyErr_Occurred())
        return -1;
    *style = (unsigned)(options >> 8);
    *separator = (char)(unsigned char)(options & 0xFF);
    return 0;
}

/* Converts one amount to capitals: amount_of reads o into m, keeping any text it needs in the
   256-byte arena, then convert_amount writes the capitals; every path frees the arena at done. */
static PyObject *convert(PyObject *module, PyObject *o, unsigned style, char separator)
{
    State *st = capsum_state(module);
    char stack[256];
    Arena a;
    arena_init(&a, stack, sizeof stack);
    Amount m;
    PyObject *result = NULL;
    if (amount_of(st, o, separator, &a, &m) < 0)
        goto done;
    /* A type that says no amount is reported through m's kind, not by a negative return, so the
       TypeError is raised here. */
    if (m.kind == AMOUNT_WRONG_TYPE) {
        raise_wrong_type(o, amount_types);
        goto done;
    }
    char out[CAPSUM_CAPITALS_CAPACITY];
    size_t n = 0;
    int code = convert_amount(&a, &m, style, out, &n);
    if (code == CAPSUM_OK) {
        result = capitals_of(out, n);
    } else {
        /* This call has no capitals, so their offset and length are zero. */
        MessageCall call = {MESSAGE_AMOUNT, &a, &m, 0, 0, style};
        /* No position (-1); raise_fault reads m's text from the arena, so it has to come before
           arena_free. */
        raise_fault(st, code, &call, -1);
    }
done:
    arena_free(&a);
    return result;
}

/* The default style and '.': a call without arguments to parse. */
PyObject *capsum_convert(PyObject *module, PyObject *amount)
{
    return convert(module, amount, CAPSUM_STYLE_DEFAULT, '.');
}

PyObject *capsum_convert_styled(PyObject *module, PyObject *args)
{
    unsigned style;
    char separator;
    /* Exactly two arguments are required, so style_arguments always unpacks the options number. */
    if (PyTuple_Size(args) != 2) {
        PyErr_SetString(PyExc_TypeError, "convert_styled(amount, options)");
        return NULL;
    }
    if (style_arguments(args, 1, &style, &separator) < 0)
        return NULL;
    return convert(module, PyTuple_GetItem(args, 0), style, separator);
}

static PyObject *read_one(PyObject *module, PyObject *o, unsigned style);

PyObject *capsum_read(PyObject *module, PyObject *o)
{
    return read_one(module, o, CAPSUM_STYLE_DEFAULT);
}

/* read_styled(text, style): read with a style number that names the
 * language of its message (read_capitals(text, lang=...)). */
PyObject *capsum_read_styled(PyObject *module, PyObject *args)
{
    PyObject *o;
    unsigned style;
    if (!PyArg_ParseTuple(args, "OI:read_styled", &o, &style))
        return NULL;
    return read_one(module, o, style);
}

static PyObject *read_one(PyObject *module, PyObject *o, unsigned style)
{
    State *st = capsum_state(module);
    /* Only str is read; no other type is turned into text first. */
    if (!PyUnicode_Check(o))
        return raise_wrong_type(o, capitals_types);
    char stack[256];
    Arena a;
    arena_init(&a, stack, sizeof stack);
    PyObject *result = NULL;
    size_t offset, length;
    /* On failure append_utf8 has set an error and result stays NULL. */
    if (append_utf8(&a, o, &offset, &length) == 0) {
        int64_t cents = 0;
        size_t position = 0;
        int code = capsum_read_capitals(a.data + offset, length, CAPSUM_UTF8, &cents, &position);
        if (code == CAPSUM_OK) {
            result = decimal_of_cents(st, cents);
        } else {
            /* The amount stays NULL: the capitals branch of message_into reads only the capitals'
               offset and length. */
            MessageCall call = {MESSAGE_CAPITALS, &a, NULL, offset, length, style};
            /* The position the face reported becomes the exception's position. */
            raise_fault(st, code, &call, (Py_ssize_t)position);
        }
    }
    arena_free(&a);
    return result;
}

/* Fills a Pair with the check of its figure against its capitals: verdict, both codes and cents,
   and the capitals expected for a figure that reads; expected_code -1 means none were written,
   argument 1 that the face refused the call's arguments. */
void check_pair(const Arena *a, Pair *p, unsigned style)
{
    const char *capitals = a->data + p->capitals_offset;
    p->expected_code = -1;
    p->argument = 0;
    if (p->figure.kind == AMOUNT_DOUBLE) {
        /* A NaN or an infinity: no amount to compare; the capitals are
         * still read, for their amount. */
        p->verdict = CAPSUM_VERDICT_ERROR;
        p->figure_code = CAPSUM_E_NOT_FINITE;
        p->capitals_code =
            capsum_read_capitals(capitals, p->capitals_length, CAPSUM_UTF8, &p->capitals_cents, NULL);
        return;
    }
    const char *figure = a->data + p->figure.offset;
    /* One call gives the verdict and both readings; any code but CAPSUM_OK is recorded as an
       argument refusal, which pair_result raises as a SystemError. */
    if (capsum_check(figure, p->figure.length, p->figure.separator, capitals, p->capitals_length, FACE_STYLE(style),
                     CAPSUM_UTF8, &p->verdict, &p->figure_code, &p->figure_cents, &p->capitals_code,
                     &p->capitals_cents) != CAPSUM_OK) {
        p->argument = 1;
        return;
    }
    /* Expected capitals are written only for a figure that read; otherwise expected_code stays -1
       and pair_result gives None. */
    if (p->figure_code == CAPSUM_OK)
        p->expected_code = capsum_to_capitals(figure, p->figure.length, p->figure.separator, FACE_STYLE(style), CAPSUM_UTF8,
                                              p->expected, sizeof p->expected, &p->expected_length);
}

/* Returns -1 with an error set, 1 when the figure's type says no amount, 2 when the capitals are
   not str, or append_utf8's 0 or -1; a NULL figure makes value a double figure. */
int pair_of(State *st, PyObject *figure, double value, PyObject *capitals, char separator, Arena *a, Pair *p)
{
    if (figure) {
        if (amount_of(st, figure, separator, a, &p->figure) < 0)
            return -1;
        if (p->figure.kind == AMOUNT_WRONG_TYPE)
            return 1;
    } else {
        p->figure.kind = AMOUNT_DOUBLE;
        p->figure.value = value;
    }
    if (!PyUnicode_Check(capitals))
        return 2;
    /* A double figure gets its text into the arena before the capitals are appended. */
    if (p->figure.kind == AMOUNT_DOUBLE && figure_text_of_double(a, &p->figure) < 0)
        return -1;
    return append_utf8(a, capitals, &p->capitals_offset, &p->capitals_length);
}

static PyObject *none(void)
{
    Py_INCREF(Py_None);
    return Py_None;
}

/* Builds the check result from a checked Pair, or returns NULL with an error set. */
PyObject *pair_result(State *st, const Arena *a, const Pair *p, unsigned style)
{
    if (p->argument) {
        raise_fault(st, CAPSUM_E_ARGUMENT, NULL, -1);
        return NULL;
    }
    /* Each of the three is None where its code is not CAPSUM_OK. */
    PyObject *expected = p->expected_code == CAPSUM_OK ? capitals_of(p->expected, p->expected_length) : none();
    PyObject *figure = p->figure_code == CAPSUM_OK ? decimal_of_cents(st, p->figure_cents) : none();
    PyObject *capitals = p->capitals_code == CAPSUM_OK ? decimal_of_cents(st, p->capitals_cents) : none();
    PyObject *text, *result = NULL;
    /* Only a mismatch or an error carries a message; every other verdict carries ''. */
    if (p->verdict == CAPSUM_VERDICT_MISMATCH || p->verdict == CAPSUM_VERDICT_ERROR) {
        MessageCall call = {MESSAGE_CHECK, a, &p->figure, p->capitals_offset, p->capitals_length, style};
        text = message_of(st, &call);
    } else {
        text = PyUnicode_FromStringAndSize("", 0);
    }
    /* If any of the four failed, result stays NULL with that failure's error set, and the XDECREFs
       below release whichever were made. */
    if (expected && figure && capitals && text)
        result = PyObject_CallFunctionObjArgs(st->check_result, st->verdicts[p->verdict & 3], expected, figure,
                                              capitals, text, NULL);
    Py_XDECREF(expected);
    Py_XDECREF(figure);
    Py_XDECREF(capitals);
    Py_XDECREF(text);
    return result;
}

PyObject *capsum_check_one(PyObject *module, PyObject *args)
{
    State *st = capsum_state(module);
    unsigned style;
    char separator;
    if (style_arguments(args, 2, &style, &separator) < 0)
        return NULL;
    PyObject *figure = PyTuple_GetItem(args, 0), *capitals = PyTuple_GetItem(args, 1);
    char stack[512];
    Arena a;
    arena_init(&a, stack, sizeof stack);
    Pair p;
    PyObject *result = NULL;
    /* The value 0 goes unused, since a figure object is given. */
    int r = pair_of(st, figure, 0, capitals, separator, &a, &p);
    /* 1 and 2 become TypeErrors; a negative r already has its error set. */
    if (r == 1)
        raise_wrong_type(figure, amount_types);
    else if (r == 2)
        raise_wrong_type(capitals, capitals_types);
    else if (r == 0) {
        check_pair(&a, &p, style);
        result = pair_result(st, &a, &p, style);
    }
    arena_free(&a);
    return result;
}
