"""hue-pygments: the hue scanners as Pygments lexers.

Five lexer classes, registered under the ``pygments.lexers`` entry point
group: SqrLexer (``sqr``), VhdlLexer (``hue-vhdl``), PascalLexer
(``hue-pascal``), PhpLexer (``hue-php``) and CSharpLexer (``hue-csharp``).
Each scans the whole text with libhue in one call and yields Pygments
tokens from the arrays it fills.

Importing this module loads no native code: a plug-in whose import failed
would break every lexer of pygmentize and Sphinx. libhue is looked for and
loaded when a lexer first scans.
"""

import os
import re
import threading
import warnings
from itertools import chain, compress
from operator import add, is_not, itemgetter, ne

from pygments.filter import apply_filters
from pygments.lexer import Lexer
from pygments.token import Comment, Keyword, Name, Number, Operator, Punctuation, String, Text

__all__ = ["SqrLexer", "VhdlLexer", "PascalLexer", "PhpLexer", "CSharpLexer", "TOKEN_TYPES", "HueKeywordWarning"]

# The host's classes, the same in every language.
_HOST = {
    "Plain": Text,
    "Preprocessor": Comment.Preproc,
    "String": String,
    "Character": String.Char,
    "Keyword": Keyword,
    "Comment": Comment,
    "Number": Number,
}

# Per language: each class name libhue gives (hue_language_class_name) and
# the Pygments token type it is shown as. A class missing here (the unused
# numbers 2, 8 and 9) is Text.
TOKEN_TYPES = {
    "sqr": dict(_HOST, **{
        "Begin sql/select": Keyword.Namespace,
        "Attributes for commands": Name.Attribute,
        "SQR Commands": Keyword,
        "SQR Sections": Keyword.Declaration,
        "Custom Keyword": Name.Builtin,
        "SQR Declarations": Keyword.Type,
        "Placement/Function ()": Punctuation,
    }),
    "vhdl": dict(_HOST, **{
        "VHDL Braces {}": Punctuation,
        "VHDL Parentheses ()": Punctuation,
        "VHDL Puntuation": Operator,
        "VHDL Flag": Name.Constant,
        "VHDL Type": Keyword.Type,
        "VHDL Attribute": Name.Attribute,
        "VHDL Synopsys Directive": Comment.Special,
        "Custom Keyword": Name.Builtin,
    }),
    "pascal": dict(_HOST, **{
        "Block Delimiters": Keyword,
        "Procedure Definitions": Keyword.Declaration,
        "Simple Types": Keyword.Type,
        "Custom Keywords": Name.Builtin,
    }),
    "php": dict(_HOST, **{
        "Braces {}": Punctuation,
        "PHP Keyword": Keyword,
        "Variables": Name.Variable,
        "Brackets": Punctuation,
        "Loop/Conditionals": Keyword,
        "PHP Globals": Name.Variable.Global,
        "Custom Keyword": Name.Builtin,
    }),
    "csharp": dict(_HOST),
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


def _read_keywords(path):
    # One word a line, blanks around it ignored, as huecat --keywords reads.
    with open(path, "rb") as f:
        data = f.read()
    if b"\0" in data:
        raise ValueError("%s: contains a NUL byte (not text)" % path)
    text = data.decode("utf-8", "surrogateescape")
    return [w for w in (line.strip(" \t") for line in re.split(r"\r\n|\r|\n", text)) if w]


class _HueLexer(Lexer):
    """A hue scanner as a Pygments lexer. Options besides Pygments' own:

    ``keywords``: custom keywords, a list of words or the name of a file
    with one word a line. The scanner's limits apply (how many it keeps,
    how long a word it matches); what it drops is warned of once
    (HueKeywordWarning) and kept in ``keyword_report`` as (kept, dropped,
    too_long).
    """

    hue_language = None  # libhue's name of the language

    def __init__(self, **options):
        Lexer.__init__(self, **options)
        keywords = options.get("keywords")
        if isinstance(keywords, (str, os.PathLike)):
            self.keyword_source = os.fspath(keywords)
            keywords = _read_keywords(keywords)
        elif keywords is not None:
            keywords = [str(w) for w in keywords]
            self.keyword_source = "the keywords option"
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
            table = TOKEN_TYPES[self.hue_language]
            self._types = [table.get(name, Text) for name in language.class_names]
        scanner = _native.Scanner(language, self.keywords)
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

    def get_tokens_unprocessed(self, text):
        """(index, tokentype, value) for every token, index in characters.
        Tokens cover the text in order; what lies between the scanner's
        tokens (line breaks) is Text."""
        from . import _native

        data, offsets, lengths, classes = self._scan(text)
        types = self._types
        pos = 0
        if len(data) == len(text):
            # ASCII: bytes are characters.
            for start, length, number in zip(offsets, lengths, classes):
                if start > pos:
                    yield pos, Text, text[pos:start]
                pos = start + length
                yield start, types[number], text[start:pos]
        else:
            # A character belongs to the token holding its first byte; a
            # token holding none (the rest of a character split by the
            # scanner) yields nothing.
            at = _native.character_offsets(data)
            for start, length, number in zip(offsets, lengths, classes):
                first = at[start]
                if first > pos:
                    yield pos, Text, text[pos:first]
                end = at[start + length]
                if end > first:
                    pos = end
                    yield first, types[number], text[first:end]
        if pos < len(text):
            yield pos, Text, text[pos:]

    def get_tokens(self, text, unfiltered=False):
        """(tokentype, value) for every token, as Lexer.get_tokens gives them
        (the same options: stripnl, stripall, ensurenl, tabsize), built a
        block of tokens at a time without a Python step per token.
        Neighbouring tokens of one type come as one."""
        if not isinstance(text, str):
            return Lexer.get_tokens(self, text, unfiltered)  # bytes: Pygments decodes them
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
            tokens = c_part.scan(_native.scan_text_address(), scanner.handle.value, text, self._types, Text)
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
            types = list(map(type_of, classes[low:high]))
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
                    seg_types.append(Text)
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
            yield [(Text, text[pos:])]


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


_PASCAL = re.compile(
    r"^\s*(program|unit|library)\s+[A-Za-z_][\w.]*\s*;|^\s*\{\$mode\b|^\s*uses\b|^\s*begin\b|\bend\.\s*$",
    re.IGNORECASE | re.MULTILINE)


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
        return 0.9 if _PASCAL.search(text[:20000]) else 0.0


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
