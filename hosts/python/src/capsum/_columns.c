/* Whole columns.  A column goes in chunks: the chunk's values are read into
 * one arena with the GIL held, the C face works on the whole chunk with the
 * GIL released, and the results are made with it held again.  The first
 * refused value (in order) is raised when `coerce` is false, its place in
 * .index; else it is None.  A wrong type to raise ends its chunk where it
 * stands (values before it may still hold an earlier refusal). */
#include "_capsum.h"

#include <stdlib.h>
#include <string.h>

/* Large enough that the GIL changes hands rarely (a busy thread beside may
 * keep it for its switch interval each time), small enough to stay in cache. */
#define CHUNK 8192

typedef struct {
    Amount amount;
    int code;
    size_t out_offset, out_length;   /* the capitals' bytes, in the output arena */
    size_t wide_offset, wide_length; /* their characters in the chunk's wide text; length -1: none */
} ConvertItem;

typedef struct {
    size_t offset, length;
    int wrong_type, code;
    int64_t cents;
    size_t position;
} ReadItem;

/* A column's working memory: the chunk's items, the values it holds (for a
 * TypeError's message), the texts read and the capitals written.  One is
 * kept between calls, so that a program converting many short columns does
 * not map and fault in fresh pages for each (most of such a column's time
 * otherwise); a thread that finds it taken makes its own.  Arenas grown by
 * huge texts are not kept. */
struct Workspace {
    ConvertItem *converts;
    ReadItem *reads;
    Pair *pairs;
    PyObject **held;
    Arena in, out;
    wchar_t *wide;
};

#define WORKSPACE_KEEP ((size_t)4 << 20)

#if defined(_MSC_VER)
#include <windows.h>
#define EXCHANGE(slot, value) ((Workspace *)InterlockedExchangePointer((PVOID volatile *)(slot), (value)))
#define PUT_IF_EMPTY(slot, value) \
    (InterlockedCompareExchangePointer((PVOID volatile *)(slot), (value), NULL) == NULL)
#else
#define EXCHANGE(slot, value) __atomic_exchange_n((slot), (value), __ATOMIC_ACQ_REL)
static int put_if_empty(Workspace **slot, Workspace *value)
{
    Workspace *empty = NULL;
    return __atomic_compare_exchange_n(slot, &empty, value, 0, __ATOMIC_ACQ_REL, __ATOMIC_ACQUIRE);
}
#define PUT_IF_EMPTY(slot, value) put_if_empty((slot), (value))
#endif

void workspace_free(Workspace *w)
{
    if (!w)
        return;
    free(w->converts);
    free(w->reads);
    free(w->pairs);
    free(w->held);
    free(w->wide);
    arena_free(&w->in);
    arena_free(&w->out);
    free(w);
}

/* 1 if *items is there (made now if need be), 0 with MemoryError set. */
static int made(void **items, size_t size)
{
    if (!*items && !(*items = calloc(1, size)))
        PyErr_NoMemory();
    return *items != NULL;
}

static Workspace *workspace_take(State *st)
{
    Workspace *w = EXCHANGE(&st->spare, NULL);
    if (!w) {
        w = (Workspace *)calloc(1, sizeof *w);
        if (!w)
            return (Workspace *)PyErr_NoMemory();
        arena_init(&w->in, NULL, 0);
        arena_init(&w->out, NULL, 0);
        if (!made((void **)&w->held, sizeof(PyObject *) * 2 * CHUNK)) {
            workspace_free(w);
            return NULL;
        }
    }
    w->in.used = w->out.used = 0;
    return w;
}

static void workspace_give(State *st, Workspace *w)
{
    if (!w)
        return;
    if (w->in.capacity > WORKSPACE_KEEP)
        arena_free(&w->in), arena_init(&w->in, NULL, 0);
    if (w->out.capacity > WORKSPACE_KEEP)
        arena_free(&w->out), arena_init(&w->out, NULL, 0);
    if (!PUT_IF_EMPTY(&st->spare, w))
        workspace_free(w);
}

/* A source of values: an iterator, or the bytes of a float64 column's values. */
typedef struct {
    PyObject *iterator, *bytes;
    const char *doubles;
    Py_ssize_t count, next;
} Source;

static int source_open(Source *s, PyObject *values, PyObject *doubles)
{
    memset(s, 0, sizeof *s);
    if (doubles != Py_None) {
        char *p;
        Py_ssize_t size;
        if (PyBytes_AsStringAndSize(doubles, &p, &size) < 0)
            return -1;
        Py_INCREF(doubles);
        s->bytes = doubles;
        s->doubles = p;
        s->count = size / (Py_ssize_t)sizeof(double);
        return 0;
    }
    s->iterator = PyObject_GetIter(values);
    return s->iterator ? 0 : -1;
}

static void source_close(Source *s)
{
    Py_XDECREF(s->iterator);
    Py_XDECREF(s->bytes);
}

/* 1 with a new reference in *o (NULL for a double, then *value), 0 at the
 * end, -1 on a Python error. */
static int source_next(Source *s, PyObject **o, double *value)
{
    *o = NULL;
    if (s->doubles) {
        if (s->next >= s->count)
            return 0;
        memcpy(value, s->doubles + (size_t)s->next++ * sizeof(double), sizeof(double));
        return 1;
    }
    *o = PyIter_Next(s->iterator);
    if (*o)
        return 1;
    return PyErr_Occurred() ? -1 : 0;
}

static void release(PyObject **held, int n)
{
    for (int i = 0; i < n; i++) {
        Py_XDECREF(held[i]);
        held[i] = NULL;
    }
}

/* Appends a value's result (stolen), or sets the value's .index: -1 then. */
static int append(PyObject *list, PyObject *result, Py_ssize_t index)
{
    if (!result) {
        set_index(index);
        return -1;
    }
    int r = PyList_Append(list, result);
    Py_DECREF(result);
    return r;
}

static PyObject *none(void)
{
    Py_INCREF(Py_None);
    return Py_None;
}

/* ---- to_capitals_many ------------------------------------------------------ */

/* The chunk's capitals, without the GIL, each decoded while its bytes are
 * at hand; the room is taken before (nothing is allocated without the GIL). */
static int convert_chunk(Workspace *w, int n, unsigned style, size_t *wide_used)
{
    if (arena_reserve(&w->out, (size_t)n * CAPSUM_CAPITALS_CAPACITY) < 0 ||
        !made((void **)&w->wide, sizeof(wchar_t) * CHUNK * CAPSUM_CAPITALS_CAPACITY))
        return -1;
    size_t used = 0;
    PyThreadState *state = PyEval_SaveThread();
    for (int i = 0; i < n; i++) {
        ConvertItem *it = &w->converts[i];
        if (it->amount.kind == AMOUNT_WRONG_TYPE)
            continue;
        char *capitals = w->out.data + w->out.used;
        it->code = convert_amount(&w->in, &it->amount, style, capitals, &it->out_length);
        if (it->code != CAPSUM_OK)
            continue;
        it->out_offset = w->out.used;
        w->out.used += it->out_length;
        it->wide_offset = used;
        it->wide_length = wide_of_capitals(capitals, it->out_length, w->wide + used);
        if (it->wide_length != (size_t)-1)
            used += it->wide_length;
    }
    PyEval_RestoreThread(state);
    *wide_used = used;
    return 0;
}

/* convert_many(values, doubles, style, separator, coerce) */
PyObject *capsum_convert_many(PyObject *module, PyObject *args)
{
    State *st = capsum_state(module);
    PyObject *values, *doubles;
    unsigned style;
    int separator, coerce;
    if (!PyArg_ParseTuple(args, "OOIip", &values, &doubles, &style, &separator, &coerce))
        return NULL;
    Source source;
    if (source_open(&source, values, doubles) < 0)
        return NULL;
    PyObject *list = PyList_New(0);
    Workspace *w = list ? workspace_take(st) : NULL;
    int failed = !w || !made((void **)&w->converts, sizeof(ConvertItem) * CHUNK);
    Py_ssize_t base = 0;
    for (int more = 1; !failed && more;) {
        /* 1: the chunk's values into the arena. */
        int n = 0;
        w->in.used = w->out.used = 0;
        while (n < CHUNK) {
            double value = 0;
            int got = source_next(&source, &w->held[n], &value);
            if (got <= 0) {
                failed = got < 0;
                more = 0;
                break;
            }
            ConvertItem *it = &w->converts[n++];
            if (!w->held[n - 1]) {
                it->amount.kind = AMOUNT_DOUBLE;
                it->amount.value = value;
            } else if (amount_of(st, w->held[n - 1], (char)separator, &w->in, &it->amount) < 0) {
                failed = 1;
                break;
            }
            if (it->amount.kind == AMOUNT_WRONG_TYPE && !coerce)
                break;
        }
        /* 2: the C face on the chunk. */
        size_t wide_used = 0;
        if (!failed && n > 0 && convert_chunk(w, n, style, &wide_used) < 0)
            failed = 1;
        /* 3: the results.  The chunk's capitals become one str and each
         * value's is cut from it: one allocation of its exact size and a copy. */
        PyObject *text = NULL;
        if (!failed && wide_used > 0 && !(text = PyUnicode_FromWideChar(w->wide, (Py_ssize_t)wide_used)))
            failed = 1;
        for (int i = 0; i < n && !failed; i++) {
            ConvertItem *it = &w->converts[i];
            PyObject *result;
            if (it->amount.kind == AMOUNT_WRONG_TYPE) {
                result = coerce ? none() : w->held[i] ? raise_wrong_type(w->held[i], amount_types) : NULL;
            } else if (it->code == CAPSUM_OK) {
                result = it->wide_length == (size_t)-1 || !text
                             ? text_of(w->out.data + it->out_offset, it->out_length)
                             : PyUnicode_Substring(text, (Py_ssize_t)it->wide_offset,
                                                   (Py_ssize_t)(it->wide_offset + it->wide_length));
            } else if (coerce) {
                result = none();
            } else {
                MessageCall call = {MESSAGE_AMOUNT, &w->in, &it->amount, 0, 0, style};
                raise_fault(st, it->code, &call, -1);
                result = NULL;
            }
            failed = append(list, result, base + i) < 0;
        }
        Py_XDECREF(text);
        release(w->held, n);
        base += n;
    }
    workspace_give(st, w);
    source_close(&source);
    if (failed)
        Py_CLEAR(list);
    return list;
}

/* ---- read_capitals_many ------------------------------------------------------ */

/* read_many(texts, coerce) */
PyObject *capsum_read_many(PyObject *module, PyObject *args)
{
    State *st = capsum_state(module);
    PyObject *texts;
    int coerce;
    unsigned style = CAPSUM_STYLE_DEFAULT; /* only its language counts */
    if (!PyArg_ParseTuple(args, "Op|I", &texts, &coerce, &style))
        return NULL;
    Source source;
    if (source_open(&source, texts, Py_None) < 0)
        return NULL;
    PyObject *list = PyList_New(0);
    Workspace *w = list ? workspace_take(st) : NULL;
    int failed = !w || !made((void **)&w->reads, sizeof(ReadItem) * CHUNK);
    Py_ssize_t base = 0;
    for (int more = 1; !failed && more;) {
        int n = 0;
        w->in.used = 0;
        while (n < CHUNK) {
            double unused;
            int got = source_next(&source, &w->held[n], &unused);
            if (got <= 0) {
                failed = got < 0;
                more = 0;
                break;
            }
            ReadItem *it = &w->reads[n++];
            it->wrong_type = !PyUnicode_Check(w->held[n - 1]);
            if (!it->wrong_type && append_utf8(&w->in, w->held[n - 1], &it->offset, &it->length) < 0) {
                failed = 1;
                break;
            }
            if (it->wrong_type && !coerce)
                break;
        }
        if (!failed && n > 0) {
            PyThreadState *state = PyEval_SaveThread();
            for (int i = 0; i < n; i++) {
                ReadItem *it = &w->reads[i];
                if (!it->wrong_type)
                    it->code = capsum_read_capitals(w->in.data + it->offset, it->length, CAPSUM_UTF8, &it->cents,
                                                    &it->position);
            }
            PyEval_RestoreThread(state);
        }
        for (int i = 0; i < n && !failed; i++) {
            ReadItem *it = &w->reads[i];
            PyObject *result = NULL;
            if (it->wrong_type) {
                result = coerce ? none() : raise_wrong_type(w->held[i], capitals_types);
            } else if (it->code == CAPSUM_OK) {
                result = decimal_of_cents(st, it->cents);
            } else if (coerce) {
                result = none();
            } else {
                MessageCall call = {MESSAGE_CAPITALS, &w->in, NULL, it->offset, it->length, style};
                raise_fault(st, it->code, &call, (Py_ssize_t)it->position);
            }
            failed = append(list, result, base + i) < 0;
        }
        release(w->held, n);
        base += n;
    }
    workspace_give(st, w);
    source_close(&source);
    if (failed)
        Py_CLEAR(list);
    return list;
}

/* ---- check_many ------------------------------------------------------------- */

/* check_many(figures, doubles, capitals, style, separator, coerce) */
PyObject *capsum_check_many(PyObject *module, PyObject *args)
{
    State *st = capsum_state(module);
    PyObject *figures_values, *doubles, *capitals_values;
    unsigned style;
    int separator, coerce;
    if (!PyArg_ParseTuple(args, "OOOIip", &figures_values, &doubles, &capitals_values, &style, &separator, &coerce))
        return NULL;
    Source figures, capitals;
    if (source_open(&figures, figures_values, doubles) < 0)
        return NULL;
    if (source_open(&capitals, capitals_values, Py_None) < 0) {
        source_close(&figures);
        return NULL;
    }
    PyObject *list = PyList_New(0);
    Workspace *w = list ? workspace_take(st) : NULL;
    int failed = !w || !made((void **)&w->pairs, sizeof(Pair) * CHUNK);
    /* The wrong type of each pair: 0, 1 (the figure), 2 (the capitals). */
    int wrong[CHUNK];
    Py_ssize_t base = 0;
    for (int more = 1; !failed && more;) {
        int n = 0;
        w->in.used = 0;
        while (n < CHUNK) {
            double value = 0, unused;
            PyObject **held = &w->held[2 * n];
            int got = source_next(&figures, &held[0], &value);
            int got2 = -1;
            held[1] = NULL;
            if (got >= 0)
                got2 = source_next(&capitals, &held[1], &unused);
            if (got >= 0 && got2 >= 0 && got != got2) {
                PyErr_SetString(PyExc_ValueError, "check_many: figures and capitals differ in length");
                got = -1;
            }
            if (got <= 0 || got2 <= 0) {
                /* Held values count with the chunk, to be let go. */
                if (held[0] || held[1])
                    n++;
                failed = got < 0 || got2 < 0;
                more = 0;
                break;
            }
            int r = pair_of(st, held[0], value, held[1], (char)separator, &w->in, &w->pairs[n]);
            wrong[n++] = r > 0 ? r : 0;
            if (r < 0) {
                failed = 1;
                break;
            }
            if (r > 0 && !coerce)
                break;
        }
        if (!failed && n > 0) {
            PyThreadState *state = PyEval_SaveThread();
            for (int i = 0; i < n; i++)
                if (!wrong[i])
                    check_pair(&w->in, &w->pairs[i], style);
            PyEval_RestoreThread(state);
        }
        for (int i = 0; i < n && !failed; i++) {
            PyObject *result;
            if (!wrong[i])
                result = pair_result(st, &w->in, &w->pairs[i], style);
            else if (coerce)
                result = none();
            else if (wrong[i] == 2)
                result = raise_wrong_type(w->held[2 * i + 1], capitals_types);
            else if (w->held[2 * i])
                result = raise_wrong_type(w->held[2 * i], amount_types);
            else
                result = (PyErr_SetString(PyExc_TypeError, amount_types), NULL);
            failed = append(list, result, base + i) < 0;
        }
        release(w->held, 2 * n);
        base += n;
    }
    workspace_give(st, w);
    source_close(&figures);
    source_close(&capitals);
    if (failed)
        Py_CLEAR(list);
    return list;
}
