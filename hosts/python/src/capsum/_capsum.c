/*
 * capsum._capsum: the package's bridge to the C face (capsum.h); see
 * _capsum.h for how it is split.  The module keeps its state in itself
 * (multi-phase initialisation), so that every interpreter of a process has
 * its own, and declares what it supports to the CPython that loads it.
 */
#include "_capsum.h"

#include <stdlib.h>
#include <string.h>

State *capsum_state(PyObject *module)
{
    return (State *)PyModule_GetState(module);
}

/* ---- Thin bindings of the C face for capsum/__init__.py ------------------- */

static int utf8_of(PyObject *s, Arena *a, size_t *offset, size_t *length, const char *what)
{
    if (!PyUnicode_Check(s)) {
        raise_wrong_type(s, what);
        return -1;
    }
    return append_utf8(a, s, offset, length);
}

/* style_set(style, name, word): the style number with the choice `name`
 * set to `word` by the core's vocabulary, or (name "lang") its language
 * (LANG_GIVEN, LANG_CHINESE); the vocabulary's message, in the number's
 * language, as ValueError if unknown. */
static PyObject *style_set(PyObject *module, PyObject *args)
{
    State *st = capsum_state(module);
    unsigned style;
    PyObject *name, *word;
    if (!PyArg_ParseTuple(args, "IOO:style_set", &style, &name, &word))
        return NULL;
    char stack[128];
    Arena a;
    arena_init(&a, stack, sizeof stack);
    size_t name_at, name_length, word_at, word_length;
    PyObject *result = NULL;
    if (utf8_of(name, &a, &name_at, &name_length, "a style's name is a str") < 0 ||
        utf8_of(word, &a, &word_at, &word_length, "a style's word is a str") < 0)
        goto done;
    unsigned face = FACE_STYLE(style);
    unsigned flags = (style & LANG_CHINESE) ? CAPSUM_MESSAGE_CHINESE : 0u;
    int code = capsum_setting_set(&face, &flags, a.data + name_at, name_length, a.data + word_at, word_length,
                                  CAPSUM_UTF8);
    if (code == CAPSUM_OK) {
        const int lang = name_length == 4 && memcmp(a.data + name_at, "lang", 4) == 0;
        unsigned language = style & (LANG_GIVEN | LANG_CHINESE);
        if (lang)
            language = LANG_GIVEN | ((flags & CAPSUM_MESSAGE_CHINESE) ? LANG_CHINESE : 0u);
        result = PyLong_FromUnsignedLong(face | language);
    } else if (code == CAPSUM_E_STYLE) {
        char out[1024];
        size_t n = 0;
        if (capsum_setting_message(a.data + name_at, name_length, a.data + word_at, word_length, CAPSUM_UTF8,
                                   message_flags(st, style), out, sizeof out, &n) == CAPSUM_OK) {
            PyObject *message = text_of(out, n);
            if (message) {
                PyErr_SetObject(PyExc_ValueError, message);
                Py_DECREF(message);
            }
        } else {
            PyErr_SetString(PyExc_ValueError, "capsum: not a writing style");
        }
    } else {
        PyErr_Format(PyExc_SystemError, "capsum: the C face refused a style (%s)", capsum_code_name(code));
    }
done:
    arena_free(&a);
    return result;
}

/* separator(text): the byte the C face takes for a one-character separator;
 * ValueError for one that cannot separate decimals, as the C face says. */
static PyObject *separator(PyObject *module, PyObject *s)
{
    (void)module;
    if (!PyUnicode_Check(s))
        return raise_wrong_type(s, "separator is a str");
    if (PyUnicode_GetLength(s) != 1) {
        PyErr_Format(PyExc_ValueError, "separator is one character, not %R", s);
        return NULL;
    }
    Py_UCS4 c = PyUnicode_ReadChar(s, 0);
    /* Beyond ASCII: a byte the C face refuses as a separator. */
    char byte = c < 0x80 ? (char)c : (char)0xFF;
    char out[CAPSUM_CAPITALS_CAPACITY];
    size_t n;
    if (capsum_to_capitals("0", 1, byte, CAPSUM_STYLE_DEFAULT, CAPSUM_UTF8, out, sizeof out, &n) ==
        CAPSUM_E_ARGUMENT) {
        PyErr_Format(PyExc_ValueError,
                     "separator %R cannot separate decimals (a digit, a blank, a sign, 'e', a control character or "
                     "a character beyond ASCII)",
                     s);
        return NULL;
    }
    return PyLong_FromLong((unsigned char)byte);
}

/* lang_source(callable): what answers, when a message is written for a
 * call that named no language, whether it is Chinese (capsum's default). */
static PyObject *lang_source(PyObject *module, PyObject *callable)
{
    State *st = capsum_state(module);
    if (!PyCallable_Check(callable)) {
        PyErr_SetString(PyExc_TypeError, "lang_source(callable)");
        return NULL;
    }
    PyObject *old = st->lang_default;
    Py_INCREF(callable);
    st->lang_default = callable;
    Py_XDECREF(old);
    Py_INCREF(Py_None);
    return Py_None;
}

/* locale_chinese(name): whether a locale's name asks for Chinese, by the
 * C face's one rule (capsum_locale_flags). */
static PyObject *locale_chinese(PyObject *module, PyObject *name)
{
    (void)module;
    char stack[64];
    Arena a;
    arena_init(&a, stack, sizeof stack);
    size_t at, length;
    unsigned flags = 0;
    PyObject *result = NULL;
    if (utf8_of(name, &a, &at, &length, "a locale's name is a str") == 0) {
        if (capsum_locale_flags(a.data + at, length, &flags) == CAPSUM_OK)
            result = PyBool_FromLong((flags & CAPSUM_MESSAGE_CHINESE) != 0);
        else
            PyErr_SetString(PyExc_SystemError, "capsum: the C face refused a locale's name");
    }
    arena_free(&a);
    return result;
}

static PyObject *version(PyObject *module, PyObject *unused)
{
    (void)module;
    (void)unused;
    return PyUnicode_FromString(capsum_version_string());
}

static PyMethodDef functions[] = {
    {"convert", capsum_convert, METH_O, "convert(amount): capsum.to_capitals's work, in the default style."},
    {"convert_styled", capsum_convert_styled, METH_VARARGS,
     "convert_styled(amount, options): capsum.to_capitals's work; options: style << 8 | separator byte."},
    {"read", capsum_read, METH_O, "read(text): capsum.read_capitals's work."},
    {"read_styled", capsum_read_styled, METH_VARARGS, "read_styled(text, style): read, its message's language in style."},
    {"lang_source", lang_source, METH_O, "lang_source(callable): whether capsum's default language is Chinese."},
    {"locale_chinese", locale_chinese, METH_O, "locale_chinese(name): whether a locale's name asks for Chinese."},
    {"check", capsum_check_one, METH_VARARGS, "check(figure, capitals[, options]): capsum.check's work."},
    {"convert_many", capsum_convert_many, METH_VARARGS,
     "convert_many(values, doubles, style, separator, coerce): capsum.to_capitals_many's work."},
    {"read_many", capsum_read_many, METH_VARARGS,
     "read_many(texts, coerce[, style]): capsum.read_capitals_many's work."},
    {"check_many", capsum_check_many, METH_VARARGS,
     "check_many(figures, doubles, capitals, style, separator, coerce): capsum.check_many's work."},
    {"style_set", style_set, METH_VARARGS, "style_set(style, name, word): the C face's capsum_style_set."},
    {"separator", separator, METH_O, "separator(text): the separator byte the C face takes."},
    {"version", version, METH_NOARGS, "The C face's version string."},
    {NULL, NULL, 0, NULL},
};

/* ---- The module's state ----------------------------------------------------- */

static int attribute(PyObject *from, const char *name, PyObject **to)
{
    *to = PyObject_GetAttrString(from, name);
    return *to ? 0 : -1;
}

static int exec_module(PyObject *m)
{
    State *st = capsum_state(m);
    if (amounts_ready() < 0)
        return -1;
    PyObject *decimal = PyImport_ImportModule("decimal");
    if (!decimal)
        return -1;
    int r = attribute(decimal, "Decimal", &st->decimal);
    Py_DECREF(decimal);
    if (r < 0 || attribute(st->decimal, "__str__", &st->decimal_str) < 0 ||
        attribute(st->decimal, "adjusted", &st->decimal_adjusted) < 0 ||
        attribute(st->decimal, "is_zero", &st->decimal_is_zero) < 0)
        return -1;
    /* The package's classes, from its module without the extension. */
    PyObject *types = PyImport_ImportModule("capsum._types");
    if (!types)
        return -1;
    PyObject *verdict = NULL;
    static const char *const verdict_names[4] = {"OK", "SAME_AMOUNT", "MISMATCH", "ERROR"};
    r = attribute(types, "NotANumberError", &st->not_a_number) < 0 ||
        attribute(types, "OutOfRangeError", &st->out_of_range) < 0 ||
        attribute(types, "MalformedCapitalsError", &st->malformed) < 0 ||
        attribute(types, "CheckResult", &st->check_result) < 0 || attribute(types, "Verdict", &verdict) < 0;
    for (int i = 0; !r && i < 4; i++)
        r = attribute(verdict, verdict_names[i], &st->verdicts[i]) < 0;
    Py_XDECREF(verdict);
    Py_DECREF(types);
    if (r)
        return -1;
    return PyModule_AddIntConstant(m, "STYLE_DEFAULT", CAPSUM_STYLE_DEFAULT);
}

static int traverse(PyObject *m, visitproc visit, void *arg)
{
    State *st = capsum_state(m);
    if (!st)
        return 0;
    Py_VISIT(st->decimal);
    Py_VISIT(st->decimal_str);
    Py_VISIT(st->decimal_adjusted);
    Py_VISIT(st->decimal_is_zero);
    Py_VISIT(st->not_a_number);
    Py_VISIT(st->out_of_range);
    Py_VISIT(st->malformed);
    Py_VISIT(st->check_result);
    Py_VISIT(st->lang_default);
    for (int i = 0; i < 4; i++)
        Py_VISIT(st->verdicts[i]);
    return 0;
}

static int clear(PyObject *m)
{
    State *st = capsum_state(m);
    if (!st)
        return 0;
    Py_CLEAR(st->decimal);
    Py_CLEAR(st->decimal_str);
    Py_CLEAR(st->decimal_adjusted);
    Py_CLEAR(st->decimal_is_zero);
    Py_CLEAR(st->not_a_number);
    Py_CLEAR(st->out_of_range);
    Py_CLEAR(st->malformed);
    Py_CLEAR(st->check_result);
    Py_CLEAR(st->lang_default);
    for (int i = 0; i < 4; i++)
        Py_CLEAR(st->verdicts[i]);
    return 0;
}

static void free_module(void *m)
{
    State *st = capsum_state((PyObject *)m);
    if (!st)
        return;
    clear((PyObject *)m);
    workspace_free(st->spare);
    st->spare = NULL;
}

/* ---- What the module supports -------------------------------------------------
 *
 * Its state is its own and the C face keeps none, so the module may be
 * loaded in every interpreter of a process, each with its own GIL, and runs
 * without a GIL (the kept workspace is exchanged atomically).  The slots
 * that say so came with CPython 3.12 (Py_mod_multiple_interpreters) and 3.13
 * (Py_mod_gil) and are not in the limited API of 3.8 this wheel is built
 * for; an older CPython refuses a slot it does not know.  Their numbers are
 * part of the stable ABI from those versions on, so the module gives them
 * only to a CPython that knows them, as it finds when it is loaded.  (A
 * free-threaded CPython loads no abi3 extension: the declaration waits for
 * one that does.) */
#ifdef Py_mod_multiple_interpreters
#define SLOT_MULTIPLE_INTERPRETERS Py_mod_multiple_interpreters
#define PER_INTERPRETER_GIL Py_MOD_PER_INTERPRETER_GIL_SUPPORTED
#else
#define SLOT_MULTIPLE_INTERPRETERS 3
#define PER_INTERPRETER_GIL ((void *)2)
#endif
#ifdef Py_mod_gil
#define SLOT_GIL Py_mod_gil
#define GIL_NOT_USED Py_MOD_GIL_NOT_USED
#else
#define SLOT_GIL 4
#define GIL_NOT_USED ((void *)1)
#endif

static PyModuleDef_Slot slots_38[] = {
    {Py_mod_exec, (void *)exec_module},
    {0, NULL},
};
static PyModuleDef_Slot slots_312[] = {
    {Py_mod_exec, (void *)exec_module},
    {SLOT_MULTIPLE_INTERPRETERS, PER_INTERPRETER_GIL},
    {0, NULL},
};
static PyModuleDef_Slot slots_313[] = {
    {Py_mod_exec, (void *)exec_module},
    {SLOT_MULTIPLE_INTERPRETERS, PER_INTERPRETER_GIL},
    {SLOT_GIL, GIL_NOT_USED},
    {0, NULL},
};

#define MODULE_DEF(slots)                                                                                   \
    {                                                                                                       \
        PyModuleDef_HEAD_INIT, "capsum._capsum", "The bridge from capsum's Python package to its C face.",  \
            sizeof(State), functions, slots, traverse, clear, free_module,                                  \
    }

static struct PyModuleDef def_38 = MODULE_DEF(slots_38);
static struct PyModuleDef def_312 = MODULE_DEF(slots_312);
static struct PyModuleDef def_313 = MODULE_DEF(slots_313);

/* The running CPython's major * 100 + minor, from its version text. */
static int running_version(void)
{
    const char *v = Py_GetVersion();
    char *end;
    long major = strtol(v, &end, 10), minor = *end == '.' ? strtol(end + 1, NULL, 10) : 0;
    return (int)(major * 100 + minor);
}

PyMODINIT_FUNC PyInit__capsum(void)
{
    int version = running_version();
    return PyModuleDef_Init(version >= 313 ? &def_313 : version >= 312 ? &def_312 : &def_38);
}
