/* hue_pygments._tokens: the token list of a whole text, built in C.
 *
 * scan(scan_lines, scanner, text, types, text_type) scans `text` (UTF-8,
 * lone surrogates passed through) with libhue's hue_scan_lines, a range of
 * lines at a time, and returns the list of (tokentype, value) pairs that _HueLexer.get_tokens
 * yields: offsets in code points, what lies between tokens (line breaks)
 * as `text_type`, neighbouring tokens of one type joined. `types` maps a
 * class number to its token type; a number outside it is `text_type`.
 * With `blank_type` (today's rules), a Plain token (class 0) of blanks only
 * (spaces, tabs and NULs, which the scanners take as blanks), and what lies
 * between tokens, are `blank_type` instead.
 *
 * The module does not link libhue: the Python side loads the library (and
 * says where it looked when it cannot), then hands over the address of
 * hue_scan_lines and the scanner's handle. So importing this module loads
 * no native library but itself.
 *
 * When the scan fails, the result is libhue's status (an int) and the
 * caller reads the scanner's message.
 */
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <stddef.h>
#include <stdint.h>
#include <string.h>

/* libhue's hue_token and hue_scan_text, as its header declares them. */
typedef struct {
    size_t offset;
    size_t length;
    int token_class;
} hue_token;

/* libhue's hue_state: bytes the scanner gives and takes back. */
typedef struct {
    uint64_t opaque[8];
} hue_state;

typedef int (*scan_lines_fn)(void *scanner, const hue_state *before, const char *text, size_t length,
                             hue_token *tokens, size_t capacity, size_t *count, hue_state *states, size_t max_lines,
                             size_t *lines, size_t *used);

enum { HUE_OK = 0, HUE_ERROR_PLUGIN = 4 };

/* Pairs of short tokens recently made, to give again when the same type
 * and value come back (keywords, punctuation, blanks, line breaks): a
 * direct-mapped table by a hash of the type and the characters. Pairs are
 * tuples, never changed, so one may stand in the list many times. */
#define SHORT 16
#define SLOT_BITS 13
#define SLOTS (1u << SLOT_BITS)

/* The run of one type being gathered, and the list it goes to. */
typedef struct {
    PyObject *list;
    PyObject *text;
    int kind;
    const void *chars;
    PyObject *type; /* borrowed */
    Py_ssize_t start;
    Py_ssize_t end;
    PyObject **made; /* SLOTS pairs or NULLs, each a reference */
} runs;

static int same_value(PyObject *value, int kind, const void *chars, Py_ssize_t start, Py_ssize_t length)
{
    if (PyUnicode_GET_LENGTH(value) != length)
        return 0;
    int value_kind = PyUnicode_KIND(value);
    if (kind == PyUnicode_1BYTE_KIND && value_kind == PyUnicode_1BYTE_KIND)
        return memcmp(PyUnicode_DATA(value), (const Py_UCS1 *)chars + start, (size_t)length) == 0;
    const void *value_chars = PyUnicode_DATA(value);
    for (Py_ssize_t i = 0; i < length; i++)
        if (PyUnicode_READ(value_kind, value_chars, i) != PyUnicode_READ(kind, chars, start + i))
            return 0;
    return 1;
}

/* Appends the pending run (when not empty) as a (type, value) pair. The
 * pair holds a token type (which never refers back to a pair) and a str:
 * it can be in no reference cycle, so the collector need not track it. */
static int flush(runs *r)
{
    if (r->end <= r->start)
        return 0;
    Py_ssize_t length = r->end - r->start;
    PyObject **slot = NULL;
    if (length <= SHORT && r->made != NULL) {
        /* FNV-1a over the type's address and the characters, the slot from
         * the high bits: where the types happen to lie in memory must not
         * decide which common tokens share a slot. */
        uint64_t hash = 0xCBF29CE484222325u ^ (uint64_t)((uintptr_t)r->type >> 4);
        hash *= 0x100000001B3u;
        if (r->kind == PyUnicode_1BYTE_KIND) {
            const Py_UCS1 *c = (const Py_UCS1 *)r->chars;
            for (Py_ssize_t i = r->start; i < r->end; i++)
                hash = (hash ^ c[i]) * 0x100000001B3u;
        } else {
            for (Py_ssize_t i = r->start; i < r->end; i++)
                hash = (hash ^ PyUnicode_READ(r->kind, r->chars, i)) * 0x100000001B3u;
        }
        slot = &r->made[(hash ^ (hash >> 29)) * 0x9E3779B97F4A7C15u >> (64 - SLOT_BITS)];
        PyObject *pair = *slot;
        if (pair != NULL && PyTuple_GET_ITEM(pair, 0) == r->type &&
            same_value(PyTuple_GET_ITEM(pair, 1), r->kind, r->chars, r->start, length))
            return PyList_Append(r->list, pair);
    }
    PyObject *value = PyUnicode_Substring(r->text, r->start, r->end);
    if (value == NULL)
        return -1;
    PyObject *pair = PyTuple_New(2);
    if (pair == NULL) {
        Py_DECREF(value);
        return -1;
    }
    Py_INCREF(r->type);
    PyTuple_SET_ITEM(pair, 0, r->type);
    PyTuple_SET_ITEM(pair, 1, value);
    PyObject_GC_UnTrack(pair);
    if (slot != NULL) {
        Py_XSETREF(*slot, pair);
        Py_INCREF(pair);
    }
    int failed = PyList_Append(r->list, pair);
    Py_DECREF(pair);
    return failed;
}

/* Adds characters start..end of type `type`, joined to the run before when
 * it is of the same type and ends where they start. */
static int add(runs *r, PyObject *type, Py_ssize_t start, Py_ssize_t end)
{
    if (end <= start)
        return 0;
    if (type == r->type && start == r->end) {
        r->end = end;
        return 0;
    }
    if (flush(r) < 0)
        return -1;
    r->type = type;
    r->start = start;
    r->end = end;
    return 0;
}

static void forget(PyObject **made)
{
    if (made == NULL)
        return;
    for (size_t i = 0; i < SLOTS; i++)
        Py_XDECREF(made[i]);
    PyMem_Free(made);
}

/* Where the range from `from` ends: after the last line break within
 * `window` bytes (never between a CR and its LF), or, when the window holds
 * none, after the next one, or at the text's end. */
static size_t range_end(const char *data, size_t size, size_t from, size_t window)
{
    if (size - from <= window)
        return size;
    size_t end = from + window;
    for (size_t p = end; p > from; p--) {
        char c = data[p - 1];
        if (c == '\n' || (c == '\r' && data[p] != '\n'))
            return p;
    }
    for (size_t p = end; p < size; p++) {
        if (data[p] == '\n' || (data[p] == '\r' && (p + 1 == size || data[p + 1] != '\n')))
            return p + 1;
    }
    return size;
}

static PyObject *scan(PyObject *self, PyObject *args)
{
    unsigned long long fn_address, scanner_address;
    PyObject *text, *types, *text_type, *blank_type = NULL;
    (void)self;
    if (!PyArg_ParseTuple(args, "KKUO!O|O:scan", &fn_address, &scanner_address, &text, &PyList_Type, &types,
                          &text_type, &blank_type))
        return NULL;
    if (blank_type == Py_None)
        blank_type = NULL;
    PyObject *gap_type = blank_type != NULL ? blank_type : text_type;
    if (fn_address == 0 || scanner_address == 0) {
        PyErr_SetString(PyExc_ValueError, "scan: no hue_scan_lines or no scanner");
        return NULL;
    }
    scan_lines_fn scan_lines = (scan_lines_fn)(uintptr_t)fn_address;
    void *scanner = (void *)(uintptr_t)scanner_address;

#if PY_VERSION_HEX < 0x030C0000
    if (PyUnicode_READY(text) < 0)
        return NULL;
#endif
    Py_ssize_t characters = PyUnicode_GET_LENGTH(text);
    PyObject *encoded = NULL;
    const char *data;
    Py_ssize_t size;
    int ascii = PyUnicode_IS_ASCII(text);
    if (ascii) {
        /* Bytes are characters: scan the str's own storage. */
        data = (const char *)PyUnicode_DATA(text);
        size = characters;
    } else {
        encoded = PyUnicode_AsEncodedString(text, "utf-8", "surrogatepass");
        if (encoded == NULL)
            return NULL;
        data = PyBytes_AS_STRING(encoded);
        size = PyBytes_GET_SIZE(encoded);
    }

    /* The text is scanned a range of whole lines at a time into one small
     * array of tokens, each range going on from the state the last one
     * ended in: the same tokens as one call for the whole text, with the
     * array and the states staying in the processor's cache. A range of
     * RANGE bytes holds at most RANGE tokens (none is empty); a longer line
     * makes the array grow. */
    enum { RANGE = 1 << 15, RANGE_LINES = 1024 };
    size_t capacity = RANGE;
    hue_token *tokens = PyMem_RawMalloc(capacity * sizeof *tokens);
    hue_state *states = PyMem_RawMalloc(RANGE_LINES * sizeof *states);
    hue_state last;
    if (tokens == NULL || states == NULL) {
        PyMem_RawFree(tokens);
        PyMem_RawFree(states);
        Py_XDECREF(encoded);
        return PyErr_NoMemory();
    }

    /* The pairs are untracked tuples, so no cycle can come of them; the
     * collector, started by their count, would only walk the growing list
     * again and again. It rests while the list is built. */
#if PY_VERSION_HEX >= 0x030A0000
    int collecting = PyGC_Disable();
#endif
    runs r = {PyList_New(0), text, PyUnicode_KIND(text), PyUnicode_DATA(text), text_type, 0, 0,
              PyMem_Calloc(SLOTS, sizeof(PyObject *))};
    if (r.list == NULL)
        goto failed;
    Py_ssize_t type_count = PyList_GET_SIZE(types);
    /* Bytes counted so far and the characters they hold: a character
     * belongs to the token holding its first byte, so the character offset
     * of byte b is the number of lead (non-continuation) bytes before b. */
    size_t byte_at = 0;
    Py_ssize_t char_at = 0;
    size_t done = 0; /* bytes covered by the tokens so far */
    size_t from = 0; /* where the next range starts */
    const hue_state *before = NULL;
    while (from < (size_t)size) {
        size_t end = range_end(data, (size_t)size, from, RANGE);
        if (end - from > capacity) {
            hue_token *grown = PyMem_RawRealloc(tokens, (end - from) * sizeof *tokens);
            if (grown == NULL) {
                PyErr_NoMemory();
                goto failed;
            }
            tokens = grown;
            capacity = end - from;
        }
        size_t count = 0, lines = 0, used = 0;
        int status;
        Py_BEGIN_ALLOW_THREADS
        status = scan_lines(scanner, before, data + from, end - from, tokens, capacity, &count, states, RANGE_LINES,
                            &lines, &used);
        Py_END_ALLOW_THREADS
        if (status != HUE_OK || lines == 0 || used == 0) {
            if (status == HUE_OK)
                status = HUE_ERROR_PLUGIN;
#if PY_VERSION_HEX >= 0x030A0000
            if (collecting)
                PyGC_Enable();
#endif
            forget(r.made);
            Py_XDECREF(r.list);
            PyMem_RawFree(tokens);
            PyMem_RawFree(states);
            Py_XDECREF(encoded);
            return PyLong_FromLong(status);
        }
        for (size_t i = 0; i < count; i++) {
            size_t start = from + tokens[i].offset, stop = start + tokens[i].length;
            if (stop > (size_t)size || stop < start)
                stop = (size_t)size;
            if (start < done)
                start = done; /* never twice the same bytes */
            if (stop <= start)
                continue;
            int number = tokens[i].token_class;
            PyObject *type = number >= 0 && number < type_count ? PyList_GET_ITEM(types, number) : text_type;
            if (blank_type != NULL && number == 0) {
                size_t b = start;
                while (b < stop && (data[b] == ' ' || data[b] == '\t' || data[b] == '\0'))
                    b++;
                if (b == stop)
                    type = blank_type;
            }
            Py_ssize_t first, after;
            if (ascii) {
                first = (Py_ssize_t)start;
                after = (Py_ssize_t)stop;
            } else {
                for (; byte_at < start; byte_at++)
                    char_at += ((unsigned char)data[byte_at] & 0xC0) != 0x80;
                first = char_at;
                for (; byte_at < stop; byte_at++)
                    char_at += ((unsigned char)data[byte_at] & 0xC0) != 0x80;
                after = char_at;
            }
            if (first > r.end && add(&r, gap_type, r.end, first) < 0)
                goto failed;
            if (add(&r, type, first, after) < 0)
                goto failed;
            done = stop;
        }
        last = states[lines - 1];
        before = &last;
        from += used;
    }
    if (characters > r.end && add(&r, gap_type, r.end, characters) < 0)
        goto failed;
    if (flush(&r) < 0)
        goto failed;
    forget(r.made);
    PyMem_RawFree(tokens);
    PyMem_RawFree(states);
    Py_XDECREF(encoded);
#if PY_VERSION_HEX >= 0x030A0000
    if (collecting)
        PyGC_Enable();
#endif
    return r.list;

failed:
#if PY_VERSION_HEX >= 0x030A0000
    if (collecting)
        PyGC_Enable();
#endif
    forget(r.made);
    PyMem_RawFree(tokens);
    PyMem_RawFree(states);
    Py_XDECREF(encoded);
    Py_XDECREF(r.list);
    return NULL;
}

static PyMethodDef methods[] = {
    {"scan", scan, METH_VARARGS,
     "scan(scan_lines, scanner, text, types, text_type[, blank_type]) -> list of (tokentype, value), or libhue's "
     "status"},
    {NULL, NULL, 0, NULL},
};

static struct PyModuleDef module = {
    PyModuleDef_HEAD_INIT, "_tokens", "hue-pygments: the token list of a whole text, built in C.", -1, methods,
    NULL, NULL, NULL, NULL,
};

PyMODINIT_FUNC PyInit__tokens(void)
{
    return PyModule_Create(&module);
}
