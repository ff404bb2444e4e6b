/* str to the C face's UTF-8, and the texts it writes back to str. */
#include "_capsum.h"

#include <stdlib.h>
#include <string.h>

void arena_init(Arena *a, char *stack, size_t capacity)
{
    a->data = stack;
    a->used = 0;
    a->capacity = capacity;
    a->on_heap = 0;
}

void arena_free(Arena *a)
{
    if (a->on_heap)
        free(a->data);
    a->data = NULL;
    a->on_heap = 0;
}

int arena_reserve(Arena *a, size_t n)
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

int arena_append(Arena *a, const char *p, size_t n, size_t *offset)
{
    if (arena_reserve(a, n) < 0)
        return -1;
    *offset = a->used;
    if (n)
        memcpy(a->data + a->used, p, n);
    a->used += n;
    return 0;
}

/* Short ASCII texts (every figure a ledger holds, every Decimal's str) are
 * copied straight from their characters: the limited API of 3.8 has no
 * view of a str's UTF-8, and CPython's encoder would make a bytes object a
 * value.  Anything else goes through CPython's encoder. */
#define SHORT_TEXT 64

int append_utf8(Arena *a, PyObject *s, size_t *offset, size_t *length)
{
    Py_ssize_t n = PyUnicode_GetLength(s);
    if (n < 0)
        return -1;
    if (n <= SHORT_TEXT) {
        Py_UCS4 units[SHORT_TEXT];
        if (n > 0 && !PyUnicode_AsUCS4(s, units, SHORT_TEXT, 0))
            return -1;
        Py_UCS4 any = 0;
        for (Py_ssize_t i = 0; i < n; i++)
            any |= units[i];
        if (any < 0x80) {
            if (arena_reserve(a, (size_t)n) < 0)
                return -1;
            *offset = a->used;
            for (Py_ssize_t i = 0; i < n; i++)
                a->data[a->used + (size_t)i] = (char)units[i];
            a->used += (size_t)n;
            *length = (size_t)n;
            return 0;
        }
    }
    PyObject *bytes = PyUnicode_AsEncodedString(s, "utf-8", "surrogatepass");
    if (!bytes)
        return -1;
    char *p;
    Py_ssize_t size;
    int r = PyBytes_AsStringAndSize(bytes, &p, &size);
    if (r == 0)
        r = arena_append(a, p, (size_t)size, offset);
    if (r == 0)
        *length = (size_t)size;
    Py_DECREF(bytes);
    return r;
}

PyObject *text_of(const char *p, size_t n)
{
    return PyUnicode_DecodeUTF8(p, (Py_ssize_t)n, "backslashreplace");
}

/* Every character of capitals (digits, places, 元圆角分整正负零, 人民币) is a
 * CJK character of three UTF-8 bytes; so is each of a column's capitals in
 * a run of them.  Anything else goes to CPython's decoder (text_of). */
size_t wide_of_capitals(const char *p, size_t n, wchar_t *wide)
{
    const unsigned char *in = (const unsigned char *)p;
    if (n % 3)
        return (size_t)-1;
    for (size_t i = 0; i < n; i += 3) {
        if ((in[i] & 0xF0) != 0xE0 || (in[i + 1] & 0xC0) != 0x80 || (in[i + 2] & 0xC0) != 0x80)
            return (size_t)-1;
        unsigned c = (in[i] & 0x0Fu) << 12 | (in[i + 1] & 0x3Fu) << 6 | (in[i + 2] & 0x3Fu);
        if (c < 0x800 || (c >= 0xD800 && c <= 0xDFFF))
            return (size_t)-1;
        wide[i / 3] = (wchar_t)c;
    }
    return n / 3;
}

/* PyUnicode_DecodeUTF8 would make a one-byte str as long as the bytes,
 * widen it at the first CJK character and shrink it at the end: three
 * allocations and two copies a value, where this is one of each. */
PyObject *capitals_of(const char *p, size_t n)
{
    wchar_t wide[CAPSUM_CAPITALS_CAPACITY];
    size_t count = n <= CAPSUM_CAPITALS_CAPACITY ? wide_of_capitals(p, n, wide) : (size_t)-1;
    if (count == (size_t)-1)
        return text_of(p, n);
    return PyUnicode_FromWideChar(wide, (Py_ssize_t)count);
}
