"""hue-pygments: the hue scanners as Pygments lexers.

Five lexer classes, registered under the ``pygments.lexers`` entry point
group: SqrLexer (``sqr``), VhdlLexer (``hue-vhdl``), PascalLexer
(``hue-pascal``), PhpLexer (``hue-php``) and CSharpLexer (``hue-csharp``).
Each scans the whole text with libhue in one call and yields Pygments
tokens from the arrays it fills. HueLexer, not registered, scans any
language libhue knows, named by its ``language`` option.

Importing this module loads no native code: a plug-in whose import failed
would break every lexer of pygmentize and Sphinx. libhue is looked for and
loaded when a lexer first scans.
"""

import logging
import os
import re
import threading
import warnings
from itertools import chain, compress
from operator import add, is_not, itemgetter, ne

from pygments.filter import apply_filters
from pygments.filters import RaiseOnErrorTokenFilter
from pygments.lexer import Lexer
from pygments.token import Comment, Keyword, Name, Number, Punctuation, String, Text, Whitespace
from pygments.util import OptionError, guess_decode

__all__ = ["SqrLexer", "VhdlLexer", "PascalLexer", "PhpLexer", "CSharpLexer", "HueLexer", "TOKEN_TYPES",
           "HueKeywordWarning", "HueLibraryWarning"]

# The token type of each kind of class (libhue's hue_kind_name), whatever
# its language: the lexers read each class's kind from libhue, so a language
# added to libhue is shown sensibly without a table of its own here. A kind
# missing here (one added to libhue later) is Text.
TOKEN_TYPES = {
    "plain": Text,
    "comment": Comment,
    "doc-comment": Comment.Special,
    "preprocessor": Comment.Preproc,
    "string": String,
    "string-escape": String.Escape,
    "character": String.Char,
    "number": Number,
    "keyword": Keyword,
    "type": Keyword.Type,
    "operator": Punctuation,
    "variable": Name.Variable,
    "identifier": Name,
    "custom-keyword": Name.Builtin,
    "control": Keyword,
    "definition": Keyword.Declaration,
    "declaration": Keyword.Declaration,
    "attribute": Name.Attribute,
    "constant": Name.Constant,
    "builtin": Name.Builtin,
    "command": Keyword,
}


# The C part (hue_pygments._tokens) once looked for: the module, or False
# when it was not built or HUE_PYGMENTS_CTYPES is set (the pure Python
# path over ctypes then builds the tokens, the same ones).
_c_module = None


def _c_part():
    global _c_module
    if _c_module is None:
        found = False
        if not os.environ.get("HUE_PYGMENTS_CTYPES"):
            try:
                from . import _tokens as found
            except ImportError:
                pass
        _c_module = found
    return _c_module


class HueKeywordWarning(UserWarning):
    """Custom keywords a scanner drops or cannot match."""


class HueLibraryWarning(UserWarning):
    """libhue or a language's plug-in could not be loaded: text is shown
    uncoloured."""


_said = set()


def _warn_once(message, category):
    """Says `message` once a process: through the logger of the tool that
    runs the lexer when that tool has set its logging up, so that it counts
    as the tool's own warning (sphinx-build -W, mkdocs build --strict);
    elsewhere (pygmentize, a script) as a Python warning."""
    if message in _said:
        return
    _said.add(message)
    if logging.getLogger("sphinx").handlers:
        from sphinx.util import logging as sphinx_logging  # the records Sphinx's handlers expect

        sphinx_logging.getLogger(__name__).warning(message, type="hue_pygments", subtype="library")
    elif logging.getLogger("mkdocs").handlers:
        logging.getLogger("mkdocs.plugins." + __name__).warning(message)
    else:
        warnings.warn(message, category, stacklevel=4)


# The scanners' blanks (space, tab, line feed, vertical tab, form feed,
# carriage return): a keyword holding one, or a NUL, or none at all can
# never be matched, as the scanners end a word at a blank and a line at NUL.
_BLANKS = " \t\n\v\f\r"
_SPLIT = re.compile(r"[ \t\n\v\f\r,]+")


def _check_words(words, source):
    for word in words:
        if not word:
            why = "is empty"
        elif "\0" in word:
            why = "holds a NUL"
        elif any(c in _BLANKS for c in word):
            why = "holds a blank"
        else:
            continue
        raise OptionError("hue-pygments: custom keyword %r (%s) %s and can never match" % (word, source, why))
    return words


def _read_keywords(path):
    # One word a line, blanks around it ignored, as huecat --keywords reads.
    try:
        with open(path, "rb") as f:
            data = f.read()
    except OSError as error:
        raise OptionError("hue-pygments: keywordsfile: %s" % error) from error
    if b"\0" in data:
        raise OptionError("hue-pygments: keywordsfile %s contains a NUL byte (not text)" % path)
    text = data.decode("utf-8", "surrogateescape")
    return _check_words([w for w in (line.strip(_BLANKS) for line in re.split(r"\r\n|\r|\n", text)) if w],
                        "keywordsfile %s" % path)


def _keyword_words(value):
    """The `keywords` option: a list of words, or a string of words split at
    blanks and commas (as -O keywords="a b" or -P keywords=a,b give it)."""
    if isinstance(value, str):
        return _check_words([w for w in _SPLIT.split(value) if w], "keywords")
    if isinstance(value, (bytes, os.PathLike)) or not hasattr(value, "__iter__"):
        raise OptionError("hue-pygments: keywords takes a list of words or a string of them, not %r; a file of "
                          "words is the keywordsfile option" % (value,))
    words = list(value)
    for word in words:
        if not isinstance(word, str):
            raise OptionError("hue-pygments: keywords: %r is not a str" % (word,))
    return _check_words(words, "keywords")


# What the scanners take as blanks.
_SCANNER_BLANKS = " \t\0"


class _HueLexer(Lexer):
    """A hue scanner as a Pygments lexer. Options besides Pygments' own:

    ``keywords``: custom keywords, a list of words or a string of words
    separated by blanks or commas. ``keywordsfile``: the name of a file of
    custom keywords, one word a line (as huecat --keywords reads it); its
    words come before those of ``keywords`` when both are given. A word
    that can never match (empty, holding a blank or a NUL) is an
    OptionError. The scanner's limits apply (how many it keeps, how long a
    word it matches); what it drops is warned of once (HueKeywordWarning)
    and kept in ``keyword_report`` as (kept, dropped, too_long).

    ``rules``: ``current``, today's language: PHP 8, C# 12, Free Pascal
    and Delphi, VHDL-2008, with blanks as Text.Whitespace of their own; or
    ``classic``, the rules of the editor the scanners were first written
    for, token for token. Anything else is an OptionError. Left out, a
    language has today's rules where it has them (a plug-in file, such as
    one added through the registry, has the editor's only).

    When libhue or the language's plug-in cannot be loaded, the text comes
    back as Text, said once as a warning (HueLibraryWarning, or a warning of
    Sphinx or MkDocs when they run the lexer); under a ``raiseonerror``
    filter (Sphinx's highlighter adds one) the filter's exception is raised
    instead, so that the tool shows the block as plain text its own way.
    """

    hue_language = None  # libhue's name of the language

    def __init__(self, **options):
        Lexer.__init__(self, **options)
        keywords, sources = None, []
        path = options.get("keywordsfile")
        if path is not None:
            if not isinstance(path, (str, os.PathLike)):
                raise OptionError("hue-pygments: keywordsfile takes a file name, not %r" % (path,))
            keywords = _read_keywords(path)
            sources.append(os.fspath(path))
        if options.get("keywords") is not None:
            keywords = (keywords or []) + _keyword_words(options["keywords"])
            sources.append("the keywords option")
        self.keyword_source = " and ".join(sources) or None
        rules = options.get("rules")
        if rules not in (None, "current", "classic"):
            raise OptionError("hue-pygments: rules takes current or classic, not %r" % (rules,))
        self.rules = rules
        # What blanks and line breaks are: under today's rules the scanner
        # gives blanks tokens of their own, shown as Text.Whitespace. Known
        # for certain once a scanner is open (the rules a language has).
        self._blank = Whitespace if rules != "classic" else None
        self.keywords = keywords
        self.keyword_report = None
        self._pool = []
        self._types = None
        self._setup = threading.Lock()

    def _scanner(self):
        from . import _native

        try:
            return self._pool.pop()
        except IndexError:
            pass
        language = _native.language(self.hue_language)
        if self._types is None:
            self._types = [TOKEN_TYPES.get(kind, Text) for kind in language.class_kinds]
        scanner = _native.Scanner(language, self.keywords, self.rules)
        self._blank = Whitespace if scanner.rules == "current" else None
        with self._setup:
            if self.keywords is not None and self.keyword_report is None:
                self.keyword_report = scanner.keyword_report
                self._warn_keywords(language)
        return scanner

    def _warn_keywords(self, language):
        kept, dropped, too_long = self.keyword_report
        said = []
        if dropped:
            said.append("keeps %d custom keywords and drops %d, from %r on" % (kept, dropped, self.keywords[kept])
                        if kept else "takes no custom keywords; the %d words are not used" % dropped)
        if too_long:
            said.append("%d of them %s longer than it can match" % (too_long, "is" if too_long == 1 else "are"))
        if said:
            warnings.warn("%s (%s): %s" % (self.name, self.keyword_source, "; ".join(said)), HueKeywordWarning,
                          stacklevel=4)

    def _scan(self, text):
        """The tokens of `text` from one call into libhue: the encoded text,
        then offsets, lengths and classes, in bytes."""
        scanner = self._scanner()
        try:
            data = text.encode("utf-8", "surrogatepass")
            return (data,) + scanner.scan(data)
        finally:
            self._pool.append(scanner)

    def _unavailable(self, exception=None):
        """None when libhue and the language's plug-in are loaded (loading
        them when they are not yet). Else the message saying so, warned of
        once, or raised as `exception` when one is given."""
        from . import _native

        try:
            _native.language(self.hue_language)
            return None
        except _native.HueLibraryError as error:
            detail = str(error)
            if detail.startswith("hue-pygments: "):
                detail = detail[len("hue-pygments: "):]
            message = "hue-pygments: %s is shown uncoloured: %s" % (self.name, detail)
        _warn_once(message, HueLibraryWarning)
        if exception is not None:
            raise exception(message)
        return message

    def get_tokens_unprocessed(self, text):
        """(index, tokentype, value) for every token, index in characters.
        Tokens cover the text in order; what lies between the scanner's
        tokens (line breaks) is Text. A byte-order mark at the start is a
        Text token of its own and the rest is scanned as the text it
        starts."""
        from . import _native

        base = 0
        if text.startswith("\ufeff"):
            yield 0, Text, "\ufeff"
            base = 1
            text = text[1:]
        if self._unavailable() is not None:
            if text:
                yield base, Text, text
            return
        data, offsets, lengths, classes = self._scan(text)
        types = self._types
        gap = self._blank or Text
        pos = 0
        if len(data) == len(text):
            # ASCII: bytes are characters.
            for start, length, number in zip(offsets, lengths, classes):
                if start > pos:
                    yield base + pos, gap, text[pos:start]
                pos = start + length
                value = text[start:pos]
                yield base + start, self._type(types, number, value), value
        else:
            # A character belongs to the token holding its first byte; a
            # token holding none (the rest of a character split by the
            # scanner) yields nothing.
            at = _native.character_offsets(data)
            for start, length, number in zip(offsets, lengths, classes):
                first = at[start]
                if first > pos:
                    yield base + pos, gap, text[pos:first]
                end = at[start + length]
                if end > first:
                    pos = end
                    value = text[first:end]
                    yield base + first, self._type(types, number, value), value
        if pos < len(text):
            yield base + pos, gap, text[pos:]

    def _type(self, types, number, value):
        """The token type of class `number` for `value`: a Plain token of
        blanks only (spaces, tabs, NULs: the scanners' blanks) is
        Whitespace under today's rules."""
        if number == 0 and self._blank is not None and not value.strip(_SCANNER_BLANKS):
            return self._blank
        return types[number]

    def get_tokens(self, text, unfiltered=False):
        """(tokentype, value) for every token, as Lexer.get_tokens gives them
        (the same options: encoding, stripnl, stripall, ensurenl, tabsize),
        built a block of tokens at a time without a Python step per token.
        Neighbouring tokens of one type come as one. A byte-order mark at
        the start is dropped, from bytes as from str."""
        if not isinstance(text, str):
            # Decoded as Lexer.get_tokens decodes them, except that a BOM
            # left by the guess (UTF-8 first) is dropped below too.
            if self.encoding == "guess":
                text, _ = guess_decode(text)
            elif self.encoding == "chardet":
                return Lexer.get_tokens(self, text, unfiltered)
            else:
                text = text.decode(self.encoding)
        if text.startswith("\ufeff"):
            text = text[1:]
        text = text.replace("\r\n", "\n").replace("\r", "\n")
        if self.stripall:
            text = text.strip()
        elif self.stripnl:
            text = text.strip("\n")
        if self.tabsize > 0:
            text = text.expandtabs(self.tabsize)
        if self.ensurenl and not text.endswith("\n"):
            text += "\n"
        raising = None if unfiltered else next(
            (f.exception for f in self.filters if isinstance(f, RaiseOnErrorTokenFilter)), None)
        if self._unavailable(raising) is not None:
            stream = iter([(Text, text)] if text else [])
        else:
            c_part = _c_part()
            stream = iter(self._c_tokens(c_part, text)) if c_part else chain.from_iterable(self._blocks(text))
        if not unfiltered:
            stream = apply_filters(stream, self.filters, self)
        return stream

    def _c_tokens(self, c_part, text):
        """The list _blocks gives, built in C from one call into libhue."""
        from . import _native

        scanner = self._scanner()
        try:
            tokens = c_part.scan(_native.scan_lines_address(), scanner.handle.value, text, self._types, Text,
                                 self._blank)
            if isinstance(tokens, int):
                raise _native.HueError(scanner._lib.hue_scanner_message(scanner.handle).decode(errors="replace"))
            return tokens
        finally:
            self._pool.append(scanner)

    def _blocks(self, text, size=8192):
        """Lists of (tokentype, value), a block of tokens at a time, with
        the Python work per line rather than per token: line breaks become
        Text, and neighbours of one type are joined into one token (as
        formatters join them anyway)."""
        from . import _native

        data, offsets, lengths, classes = self._scan(text)
        type_of = self._types.__getitem__
        at = None if len(data) == len(text) else _native.character_offsets(data).__getitem__
        piece = text.__getitem__
        pos = 0
        for low in range(0, len(offsets), size):
            high = low + size
            starts = offsets[low:high].tolist()
            ends = list(map(add, starts, lengths[low:high]))
            if at is not None:
                starts = list(map(at, starts))
                ends = list(map(at, ends))
            numbers = classes[low:high].tolist()
            types = list(map(type_of, numbers))
            if self._blank is not None:
                # As _type decides it: a Plain token (class 0) of blanks only.
                types = [self._blank if n == 0 and not text[s:e].strip(_SCANNER_BLANKS) else t
                         for t, n, s, e in zip(types, numbers, starts, ends)]
            # Segments covering pos..ends[-1]: the tokens, and Text where
            # one does not start where the one before ended.
            before = [pos]
            before += ends[:-1]
            gaps = list(compress(range(len(starts)), map(ne, before, starts)))
            if gaps:
                seg_starts, seg_types, done = [], [], 0
                for i in gaps:
                    seg_starts += starts[done:i]
                    seg_starts.append(before[i])
                    seg_types += types[done:i]
                    seg_types.append(self._blank or Text)
                    done = i
                seg_starts += starts[done:]
                seg_types += types[done:]
            else:
                seg_starts, seg_types = starts, types
            # Runs of one type.
            firsts = [0]
            firsts += compress(range(1, len(seg_types)), map(is_not, seg_types[1:], seg_types[:-1]))
            run_starts = list(map(seg_starts.__getitem__, firsts))
            run_ends = run_starts[1:]
            run_ends.append(ends[-1])
            pairs = list(zip(map(seg_types.__getitem__, firsts), map(piece, map(slice, run_starts, run_ends))))
            if at is not None:
                pairs = list(filter(itemgetter(1), pairs))
            yield pairs
            pos = ends[-1]
        if pos < len(text):
            yield [(self._blank or Text, text[pos:])]


class SqrLexer(_HueLexer):
    """SQR report programs."""

    name = "SQR"
    aliases = ["sqr", "hue-sqr"]
    filenames = ["*.sqr", "*.sqc", "*.sqh"]
    mimetypes = ["text/x-sqr"]
    hue_language = "sqr"


class VhdlLexer(_HueLexer):
    """VHDL. Pygments' own VHDL lexer keeps *.vhd and *.vhdl."""

    name = "VHDL (hue)"
    aliases = ["hue-vhdl"]
    filenames = []
    hue_language = "vhdl"


# Pascal beyond doubt, for guessing (pygments.lexers.guess_lexer, MkDocs'
# unlabelled blocks, a .pp file): a Free Pascal {$mode ...} directive, or a
# program, unit or library heading as the first thing in the text (after
# blanks, comments and directives) with the lines a Pascal text of that kind
# holds. A `begin` or an `end.` alone says nothing: Ruby, SQL, Verilog,
# Erlang, Ada, VHDL and English have them too, and VHDL starts with
# `library x;` and has `begin` lines.
_PASCAL_MODE = re.compile(
    r"^[ \t]*\{\$mode[ \t]+(?:fpc|objfpc|delphi|delphiunicode|tp|macpas|iso|extendedpascal)[ \t]*\}",
    re.IGNORECASE | re.MULTILINE)
_PASCAL_TRIVIA = re.compile(r"\s+|\{[^}]*\}|\(\*.*?\*\)|//[^\n]*", re.DOTALL)
_PASCAL_HEADING = re.compile(
    r"(program|unit|library)\s+[A-Za-z_]\w*(?:\.[A-Za-z_]\w*)*\s*(?:\([\w\s,]*\))?\s*;", re.IGNORECASE)
_PASCAL_LINES = {
    # Lines that start with these words, and the kind of text they make
    # Pascal of. `end.` ends every program, unit and library.
    "interface": ("unit",), "implementation": ("unit",), "uses": ("program", "unit", "library"),
    "exports": ("library",), "begin": ("program",), "end.": ("program", "unit", "library"),
}
_PASCAL_LINE = re.compile(r"^[ \t]*(interface|implementation|uses|exports|begin|end\.)(?![\w.])",
                          re.IGNORECASE | re.MULTILINE)


def _pascal_beyond_doubt(text):
    if _PASCAL_MODE.search(text):
        return True
    pos = 0
    while True:
        trivia = _PASCAL_TRIVIA.match(text, pos)
        if trivia is None:
            break
        pos = trivia.end()
    heading = _PASCAL_HEADING.match(text, pos)
    if heading is None:
        return False
    kind = heading.group(1).lower()
    return any(kind in _PASCAL_LINES[m.group(1).lower()] for m in _PASCAL_LINE.finditer(text, heading.end()))


class PascalLexer(_HueLexer):
    """Pascal (Free Pascal, Delphi). Takes *.lpr, which no lexer of Pygments
    claims, and *.pp, which Pygments gives Puppet: a .pp file is taken only
    when it reads as Pascal (analyse_text), so Puppet manifests stay with
    Puppet's lexer. Pygments' Delphi lexer keeps *.pas and *.dpr."""

    name = "Pascal (hue)"
    aliases = ["hue-pascal"]
    filenames = ["*.lpr", "*.pp"]
    hue_language = "pascal"
    priority = -0.5  # below Puppet's when a .pp file is chosen without its text

    def analyse_text(text):
        return 0.9 if _pascal_beyond_doubt(text[:20000]) else 0.0


class PhpLexer(_HueLexer):
    """PHP. Pygments' own PHP lexers keep the PHP extensions."""

    name = "PHP (hue)"
    aliases = ["hue-php"]
    filenames = []
    hue_language = "php"


class CSharpLexer(_HueLexer):
    """C#. Pygments' own C# lexer keeps *.cs."""

    name = "C# (hue)"
    aliases = ["hue-csharp"]
    filenames = []
    hue_language = "csharp"


class HueLexer(_HueLexer):
    """Any language libhue knows, named by the ``language`` option as libhue
    finds it (a name, title, alias, plug-in or extension): a language built
    into libhue after this package was written needs no class of its own
    here. ``HueLexer(language="vhdl", keywords="rd_ptr")``. Not registered
    with Pygments: a name alone could not say which language to scan."""

    name = "hue"
    aliases = []
    filenames = []

    def __init__(self, **options):
        language = options.get("language")
        if not isinstance(language, str) or not language:
            raise OptionError("hue-pygments: HueLexer takes the language to scan as the language option, not %r"
                              % (language,))
        self.hue_language = language
        self.name = "%s (hue)" % language
        _HueLexer.__init__(self, **options)
