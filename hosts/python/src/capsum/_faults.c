/* The C face's refusals as capsum's exceptions, in capsum-cli's words, and
 * amounts in cents as Decimal. */
#include "_capsum.h"

#include <stdlib.h>

/* Picks the message flags for a refusal: with LANG_GIVEN the style's LANG_CHINESE bit decides the
   language; otherwise a lang_default callable in the state decides by its answer's truth, and
   without one the message is English. */
unsigned message_flags(State *st, unsigned style)
{
    int chinese = (style & LANG_CHINESE) != 0;
    if (!(style & LANG_GIVEN) && st && st->lang_default) {
        /* A message is being written: an error the default's callable raised
         * would hide it, so it only falls back to English. */
        PyObject *answer = PyObject_CallObject(st->lang_default, NULL);
        /* A failed call, or a truth test that answers -1, both count as English. */
        chinese = answer ? PyObject_IsTrue(answer) == 1 : 0;
        Py_XDECREF(answer);
        if (PyErr_Occurred())
            PyErr_Clear();
    }
    /* MESSAGE_FLAGS is always set; CAPSUM_MESSAGE_CHINESE is added only for Chinese. */
    return MESSAGE_FLAGS | (chinese ? CAPSUM_MESSAGE_CHINESE : 0u);
}

/* Writes one refused call's message with the C face writer that c->which selects, and returns that
   writer's code; message_of takes *n after CAPSUM_E_BUFFER as the size to allocate. */
static int message_into(const MessageCall *c, unsigned flags, char *out, size_t capacity, size_t *n)
{
    /* Texts are found as offsets from the arena's current data, so they stay right after
       arena_reserve has moved the arena to the heap. */
    const char *base = c->arena->data;
    const Amount *m = c->amount;
    const unsigned style = FACE_STYLE(c->style);
    switch (c->which) {
    case MESSAGE_AMOUNT:
        if (m->kind == AMOUNT_DOUBLE)
            return capsum_double_message(m->value, style, CAPSUM_UTF8, flags, out, capacity, n);
        return capsum_amount_message(base + m->offset, m->length, m->separator, style, CAPSUM_UTF8,
                                     flags, out, capacity, n);
    case MESSAGE_CAPITALS:
        return capsum_capitals_message(base + c->capitals_offset, c->capitals_length, CAPSUM_UTF8, flags,
                                       out, capacity, n);
    default:
        if (m->kind == AMOUNT_DOUBLE) /* a NaN or an infinity as the figure */
            return capsum_double_message(m->value, style, CAPSUM_UTF8, flags, out, capacity, n);
        return capsum_check_message(base + m->offset, m->length, m->separator, base + c->capitals_offset,
                                    c->capitals_length, style, CAPSUM_UTF8, flags, out, capacity, n);
    }
}

/* Returns the message as str, or NULL with an error set; only a message too long for the 1024-byte
   stack buffer costs a heap buffer and a second write. */
PyObject *message_of(State *st, const MessageCall *c)
{
    char small[1024];
    size_t n = 0;
    const unsigned flags = message_flags(st, c->style);
    int code = message_into(c, flags, small, sizeof small, &n);
    if (code == CAPSUM_OK)
        return text_of(small, n);
    PyObject *s = NULL;
    if (code == CAPSUM_E_BUFFER) {
        /* The 1 keeps malloc from getting a zero size. */
        char *big = (char *)malloc(n ? n : 1);
        if (!big)
            return PyErr_NoMemory();
        code = message_into(c, flags, big, n, &n);
        if (code == CAPSUM_OK)
            s = text_of(big, n);
        free(big);
    }
    /* Any refusal other than CAPSUM_E_BUFFER on the first try, or any refusal on the second,
       becomes a SystemError and NULL. */
    if (code != CAPSUM_OK)
        PyErr_Format(PyExc_SystemError, "capsum: the C face refused a message (%s)", capsum_code_name(code));
    return s;
}

void raise_fault(State *st, int code, const MessageCall *c, Py_ssize_t position)
{
    if (code == CAPSUM_E_ARGUMENT || !c) {
        /* The separator was asked about when it was given (capsum._capsum.separator). */
        PyErr_Format(PyExc_SystemError, "capsum: the C face refused its arguments (%s)", capsum_code_name(code));
        return;
    }
    /* Malformed capitals raise st->malformed, too large or overflow raise st->out_of_range, and
       every other code, CAPSUM_E_NOT_FINITE among them, raises st->not_a_number. */
    PyObject *cls = code == CAPSUM_E_CAPITALS                                   ? st->malformed
                    : (code == CAPSUM_E_TOO_LARGE || code == CAPSUM_E_OVERFLOW) ? st->out_of_range
                                                                                 : st->not_a_number;
    PyObject *text = message_of(st, c);
    if (!text)
        return;
    /* A negative position, as a single conversion passes, gives the exception None. */
    PyObject *where = position < 0 ? (Py_INCREF(Py_None), Py_None) : PyLong_FromSsize_t(position);
    /* The class is called with the message, the code's name and the position, and that instance is
       raised. */
    PyObject *error = where ? PyObject_CallFunction(cls, "OsO", text, capsum_code_name(code), where) : NULL;
    if (error)
        PyErr_SetObject(cls, error);
    Py_XDECREF(error);
    Py_XDECREF(where);
    Py_DECREF(text);
}

/* Always returns NULL, so callers can return it directly; the TypeError reads what, then ", not "
   and the type's name. */
PyObject *raise_wrong_type(PyObject *o, const char *what)
{
    PyObject *name = PyObject_GetAttrString((PyObject *)Py_TYPE(o), "__name__");
    if (!name)
        return NULL;
    PyErr_Format(PyExc_TypeError, "%s, not %U", what, name);
    Py_DECREF(name);
    return NULL;
}

/* Through the C face's own figure ("1001.05"): two places always. */
PyObject *decimal_of_cents(State *st, int64_t cents)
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
    PyObject *d = PyObject_CallFunctionObjArgs(st->decimal, s, NULL);
    Py_DECREF(s);
    return d;
}

/* Adds an index attribute to the pending exception and restores it; normalizing first turns the
   fetched value into an instance, and an error from setting the attribute is cleared so the
   original exception survives. */
void set_index(Py_ssize_t index)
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
}
