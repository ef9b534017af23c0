"""libhue through ctypes: finding and loading the library, opening
languages, and scanning a whole text into arrays in one call.

Nothing here runs when the package is imported: the library is looked for
and loaded the first time a lexer scans (load()).
"""

import ctypes
import os
import shutil
import sys
import threading
from array import array
from itertools import accumulate

HUE_OK = 0
HUE_ERROR_SPACE = 5
# hue_rules by the name every door gives them; None: the language's default.
RULES = {None: 0, "current": 1, "classic": 2}
SONAME = "libhue.so.1"


class HueLibraryError(OSError):
    """libhue, or a plug-in of it, could not be found or loaded."""


class HueError(RuntimeError):
    """A call into libhue failed; the message is libhue's."""


class _Token(ctypes.Structure):
    _fields_ = [("offset", ctypes.c_size_t), ("length", ctypes.c_size_t), ("token_class", ctypes.c_int)]


class _KeywordReport(ctypes.Structure):
    _fields_ = [("kept", ctypes.c_size_t), ("dropped", ctypes.c_size_t), ("too_long", ctypes.c_size_t)]


_TOKEN_SIZE = ctypes.sizeof(_Token)
# The three fields as 8-byte words (offset, length) and 4-byte words (the
# class): where each sits inside one token.
_WORDS = _TOKEN_SIZE // 8
_CLASS_WORD = _Token.token_class.offset // 4
_HALVES = _TOKEN_SIZE // 4

_lock = threading.RLock()
_lib = None
_languages = {}


def candidates():
    """Where libhue is looked for, in order: (place, path) pairs."""
    here = os.path.dirname(os.path.abspath(__file__))
    found = []
    explicit = os.environ.get("HUE_LIBRARY")
    if explicit:
        found.append(("HUE_LIBRARY", os.path.join(explicit, SONAME) if os.path.isdir(explicit) else explicit))
    found.append(("inside the package", os.path.join(here, "native", SONAME)))
    prefix = os.environ.get("HUE_PREFIX")
    if prefix:
        found.append(("HUE_PREFIX", os.path.join(prefix, "lib", SONAME)))
    huecat = shutil.which("huecat")
    if huecat:
        bin_dir = os.path.dirname(os.path.realpath(huecat))
        found.append(("beside huecat on PATH", os.path.join(os.path.dirname(bin_dir), "lib", SONAME)))
    for prefix in dict.fromkeys((sys.prefix, sys.base_prefix, "/usr/local")):
        found.append(("prefix " + prefix, os.path.join(prefix, "lib", SONAME)))
    found.append(("the system's library search (ld.so)", SONAME))
    return found


def _declare(lib):
    c = ctypes
    size_p = c.POINTER(c.c_size_t)
    signatures = {
        "hue_api_version": (c.c_int, []),
        "hue_version": (c.c_char_p, []),
        "hue_last_message": (c.c_char_p, []),
        "hue_find_language": (c.c_int, [c.c_int, c.c_char_p, c.c_size_t, size_p]),
        "hue_language_open": (c.c_int, [c.c_size_t, c.c_char_p, c.POINTER(c.c_void_p)]),
        "hue_language_plugin": (c.c_int, [c.c_void_p, c.POINTER(c.c_char_p), c.POINTER(c.c_char_p)]),
        "hue_language_class_count": (c.c_int, [c.c_void_p, c.POINTER(c.c_int)]),
        "hue_language_class_name": (c.c_int, [c.c_void_p, c.c_int, c.POINTER(c.c_char_p)]),
        "hue_class_kind": (c.c_int, [c.c_void_p, c.c_int, c.POINTER(c.c_int)]),
        "hue_kind_name": (c.c_char_p, [c.c_int]),
        "hue_scanner_open": (c.c_int, [c.c_void_p, c.POINTER(c.c_void_p)]),
        "hue_scanner_open_rules": (c.c_int, [c.c_void_p, c.c_int, c.POINTER(c.c_void_p)]),
        "hue_scanner_rules": (c.c_int, [c.c_void_p, c.POINTER(c.c_int)]),
        "hue_scanner_close": (None, [c.c_void_p]),
        "hue_scanner_message": (c.c_char_p, [c.c_void_p]),
        "hue_scanner_set_keywords": (
            c.c_int, [c.c_void_p, c.POINTER(c.c_char_p), c.c_size_t, c.POINTER(_KeywordReport)]),
        "hue_scan_text": (c.c_int, [c.c_void_p, c.c_char_p, c.c_size_t, c.c_void_p, c.c_size_t, size_p]),
        # Called by the C part only, through its address.
        "hue_scan_lines": (c.c_int, [c.c_void_p, c.c_void_p, c.c_char_p, c.c_size_t, c.c_void_p, c.c_size_t, size_p,
                                     c.c_void_p, c.c_size_t, size_p, size_p]),
    }
    for name, (result, arguments) in signatures.items():
        function = getattr(lib, name)
        function.restype = result
        function.argtypes = arguments


def load():
    """libhue, loaded once; HueLibraryError naming every place looked at."""
    global _lib
    if _lib is not None:
        return _lib
    with _lock:
        if _lib is not None:
            return _lib
        tried = []
        for place, path in candidates():
            if os.sep in path and not os.path.exists(path):
                tried.append("%s: %s (not there)" % (place, path))
                continue
            try:
                lib = ctypes.CDLL(path)
                _declare(lib)
            except (OSError, AttributeError) as error:
                tried.append("%s: %s (%s)" % (place, path, error))
                continue
            if lib.hue_api_version() // 100 != 1:
                tried.append("%s: %s (interface version %d, not 1xx)" % (place, path, lib.hue_api_version()))
                continue
            _lib = lib
            return lib
        inside = os.path.join(os.path.dirname(os.path.abspath(__file__)), "native")
        raise HueLibraryError(
            "hue-pygments: libhue (%s) was not found. Install libhue: the hue Debian package, or cmake --install "
            "of a hue build (then set HUE_PREFIX to its prefix, or put its bin/ on PATH); or place it and the "
            "plug-ins in %s; or set HUE_LIBRARY to its path. Looked at:\n  %s" % (SONAME, inside, "\n  ".join(tried)))


def scan_lines_address():
    """The address of libhue's hue_scan_lines, for the C part (_tokens)."""
    return ctypes.cast(load().hue_scan_lines, ctypes.c_void_p).value


def library_path():
    """The file libhue was loaded from."""
    return load()._name


class Language:
    """An open language: its plug-in, and its classes' names and kinds
    ("keyword", "custom-keyword": hue_kind_name)."""

    def __init__(self, name):
        lib = load()
        index = ctypes.c_size_t()
        if lib.hue_find_language(0, name.encode(), len(name), ctypes.byref(index)) != HUE_OK:
            raise HueError(lib.hue_last_message().decode(errors="replace"))
        handle = ctypes.c_void_p()
        status = lib.hue_language_open(index.value, None, ctypes.byref(handle))
        if status != HUE_OK:
            message = lib.hue_last_message().decode(errors="replace")
            raise HueLibraryError("hue-pygments: %s (libhue %s)" % (message, lib._name))
        self.handle = handle
        count = ctypes.c_int()
        lib.hue_language_class_count(handle, ctypes.byref(count))
        names, kinds = [], []
        for number in range(count.value):
            text = ctypes.c_char_p()
            lib.hue_language_class_name(handle, number, ctypes.byref(text))
            names.append(text.value.decode())
            kind = ctypes.c_int()
            lib.hue_class_kind(handle, number, ctypes.byref(kind))
            kinds.append(lib.hue_kind_name(kind.value).decode())
        self.class_names = names
        self.class_kinds = kinds
        plugin, path = ctypes.c_char_p(), ctypes.c_char_p()
        lib.hue_language_plugin(handle, ctypes.byref(plugin), ctypes.byref(path))
        self.plugin_path = path.value.decode(errors="replace")


def language(name):
    """The language `name`, opened once per process (languages are shared)."""
    found = _languages.get(name)
    if found is None:
        with _lock:
            found = _languages.get(name)
            if found is None:
                found = _languages[name] = Language(name)
    return found


class Scanner:
    """A scanner of one language, for one thread at a time."""

    def __init__(self, lang, keywords=None, rules=None):
        self._lib = lib = load()
        handle = ctypes.c_void_p()
        if lib.hue_scanner_open_rules(lang.handle, RULES[rules], ctypes.byref(handle)) != HUE_OK:
            raise HueError(lib.hue_last_message().decode(errors="replace"))
        self.handle = handle
        used = ctypes.c_int()
        lib.hue_scanner_rules(handle, ctypes.byref(used))
        # The rules it has: today's, or the editor's (all a plug-in file has).
        self.rules = "current" if used.value == RULES["current"] else "classic"
        self.keyword_report = None
        if keywords is not None:
            words = (ctypes.c_char_p * max(len(keywords), 1))(*[w.encode("utf-8", "surrogatepass") for w in keywords])
            report = _KeywordReport()
            if lib.hue_scanner_set_keywords(handle, words, len(keywords), ctypes.byref(report)) != HUE_OK:
                message = lib.hue_scanner_message(handle).decode(errors="replace")
                self.close()
                raise HueError(message)
            self.keyword_report = (report.kept, report.dropped, report.too_long)

    def close(self):
        if self.handle:
            self._lib.hue_scanner_close(self.handle)
            self.handle = None

    def __del__(self):
        try:
            self.close()
        except Exception:
            pass

    def scan(self, data):
        """The tokens of `data` (bytes): (offsets, lengths, classes), three
        sequences of ints, in bytes, from one call into libhue."""
        lib = self._lib
        count = ctypes.c_size_t()
        # Tokens seldom average under four bytes; when they do, the count
        # is known after the first call and the second one fits.
        # The arrays are the caller's: a new buffer for every text.
        want = len(data) // 4 + 64
        for _ in range(2):
            buffer = bytearray(want * _TOKEN_SIZE)
            address = ctypes.addressof(ctypes.c_char.from_buffer(buffer))
            status = lib.hue_scan_text(self.handle, data, len(data), address, want, ctypes.byref(count))
            if status == HUE_OK:
                break
            if status != HUE_ERROR_SPACE:
                raise HueError(lib.hue_scanner_message(self.handle).decode(errors="replace"))
            want = count.value
        n = count.value
        view = memoryview(buffer)[: n * _TOKEN_SIZE]
        words = view.cast("Q")
        halves = view.cast("I")
        return words[0::_WORDS], words[1::_WORDS], halves[_CLASS_WORD::_HALVES]


# Bytes that start a character (not UTF-8 continuation bytes) count 1.
_LEADS = bytes(0 if 0x80 <= b < 0xC0 else 1 for b in range(256))


def character_offsets(data):
    """For text encoded as `data` (UTF-8, surrogates passed), an array whose
    item o is the number of characters in data[:o]."""
    return array("L", accumulate(data.translate(_LEADS), initial=0))
