"""hue-pygments through the real tools: pygmentize, Sphinx, MkDocs, each
token checked against huecat's classes for the same text.

  python3 check.py HUECAT WORK_DIR [tokens | nolib | tools]

run by tests/pygments/run.sh with the venv's python3 (hue-pygments
installed, libhue found through HUE_PREFIX). get_tokens builds its list in C
(hue_pygments._tokens), which must be built, or with HUE_PYGMENTS_CTYPES=1
in Python over ctypes; `tokens` runs only the checks of the tokens, not the
tools. `nolib` runs, with no libhue to be found, Sphinx and MkDocs on pages
with hue blocks and with unlabelled blocks of other languages. `tools`
runs only the tools: `python -m pygments` on each language's example,
Sphinx and MkDocs (for an installed wheel). Prints each
failure and exits 1 when there was any.
"""

import ctypes
import html.parser
import json
import os
import random
import re
import subprocess
import sys
import warnings

import pygments
from pygments.lexers import get_lexer_by_name, guess_lexer
from pygments.token import Comment, Error, STANDARD_TYPES, Text, string_to_tokentype
from pygments.util import OptionError, guess_decode

import hue_pygments

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
HUECAT, WORK = sys.argv[1], sys.argv[2]
failures = []


def fail(message):
    failures.append(message)
    print("FAIL:", message)


# What each kind of class is shown as: the table README.md gives, kept here
# on its own so that a wrong entry in the package shows. A class's expected
# type is its kind's, the kind read from libhue (hue_class_kind) here, not
# through the package.
KIND_TYPES = {"plain": "Text", "comment": "Comment", "doc-comment": "Comment.Special",
              "preprocessor": "Comment.Preproc", "string": "Literal.String", "string-escape": "Literal.String.Escape",
              "character": "Literal.String.Char", "number": "Literal.Number", "keyword": "Keyword",
              "type": "Keyword.Type", "operator": "Punctuation", "variable": "Name.Variable", "identifier": "Name",
              "custom-keyword": "Name.Builtin", "control": "Keyword", "definition": "Keyword.Declaration",
              "declaration": "Keyword.Declaration", "attribute": "Name.Attribute", "constant": "Name.Constant",
              "builtin": "Name.Builtin", "command": "Keyword"}
ALIAS = {"sqr": "sqr", "vhdl": "hue-vhdl", "pascal": "hue-pascal", "php": "hue-php", "csharp": "hue-csharp"}
LANGUAGE_OF_ALIAS = {alias: language for language, alias in ALIAS.items()}
EXAMPLES = {"sqr": "vendor_aging.sqr", "vhdl": "fifo_counter.vhd", "pascal": "ringlog.pas", "php": "shop_cart.php",
            "csharp": "Inventory.cs"}


def example_path(language):
    """A language's bundled example: examples/ in its folder."""
    return os.path.join(ROOT, "languages", language, "examples", EXAMPLES[language])


TEXT = "Token.Text"
WHITESPACE = "Token.Text.Whitespace"
_kinds = {}


def libhue():
    """libhue as the package loaded it, with the kind functions declared
    here."""
    from hue_pygments import _native
    lib = ctypes.CDLL(_native.library_path())
    lib.hue_class_kind.restype = ctypes.c_int
    lib.hue_class_kind.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.POINTER(ctypes.c_int)]
    lib.hue_kind_name.restype = ctypes.c_char_p
    lib.hue_kind_name.argtypes = [ctypes.c_int]
    return lib


def class_kinds(language):
    """The kind name of every class number of `language`, from libhue."""
    if language not in _kinds:
        from hue_pygments import _native
        lib, opened = libhue(), _native.language(language)
        kinds = []
        for number in range(len(opened.class_names)):
            kind = ctypes.c_int(-1)
            if lib.hue_class_kind(opened.handle, number, ctypes.byref(kind)) != 0:
                fail("%s: hue_class_kind fails for class %d" % (language, number))
            name = lib.hue_kind_name(kind.value)
            kinds.append(name.decode() if name else None)
        _kinds[language] = kinds
    return _kinds[language]


def expected_type(language, number):
    kinds = class_kinds(language)
    return "Token." + KIND_TYPES[kinds[number]] if 0 <= number < len(kinds) else TEXT


# ---- huecat's classes, character by character -------------------------------

def huecat_types(language, text, keywords_file=None, name="text", rules=None):
    """The token type of every character of `text`, from huecat's classes:
    a character takes the class of the token holding its first byte;
    bytes in no token (line breaks), and tokens of class 0 that are blanks
    only, are Text.Whitespace (today's rules, huecat's and the lexers'
    default); under the editor's rules (rules="classic") the line breaks
    are Text and blanks are their tokens' types."""
    data = text.encode("utf-8", "surrogatepass")
    path = os.path.join(WORK, "huecat_input")
    with open(path, "wb") as f:
        # huecat refuses a text with a NUL; the scanners take a NUL as a blank.
        f.write(data.replace(b"\0", b" "))
    command = [HUECAT, "-f", "tokens", "--no-config", "-l", language, path]
    if keywords_file:
        command[1:1] = ["--keywords", keywords_file]
    if rules:
        command[1:1] = ["--rules", rules]
    classic = rules == "classic"
    run = subprocess.run(command, capture_output=True)
    if run.returncode != 0:
        fail("%s: huecat failed: %s" % (name, run.stderr.decode(errors="replace")))
        return None
    line_starts = [0] + [m.end() for m in re.finditer(rb"\r\n|\r|\n", data)]
    per_byte = [TEXT if classic else WHITESPACE] * len(data)
    for record in map(json.loads, run.stdout.splitlines()):
        base = line_starts[record["line"] - 1]
        blank = not classic and record["class"] == 0 and not record["text"].strip(" \t")
        per_byte[base + record["start"]:base + record["end"]] = \
            [WHITESPACE if blank else expected_type(language, record["class"])] * (record["end"] - record["start"])
    types, at = [], 0
    for ch in text:
        types.append(per_byte[at])
        at += len(ch.encode("utf-8", "surrogatepass"))
    return types


def pygments_text(raw):
    """A file's bytes as Pygments reads and prepares them for a lexer with
    stripnl=False: decoded as pygmentize decodes, line breaks made LF."""
    text, _ = guess_decode(raw)
    if text.startswith("\ufeff"):
        text = text[1:]
    return text.replace("\r\n", "\n").replace("\r", "\n")


def check_tokens(name, language, text, lexer=None, keywords_file=None, raw=False, rules=None):
    """The lexer's tokens of `text` cover it exactly, in order, with no empty
    or Error token, the same from get_tokens and get_tokens_unprocessed,
    and have huecat's classes mapped through the table."""
    lexer = lexer or get_lexer_by_name(ALIAS[language], stripnl=False, ensurenl=False)
    unprocessed = list(lexer.get_tokens_unprocessed(text))
    position = 0
    for index, ttype, value in unprocessed:
        if index != position or not value or ttype in Error:
            fail("%s: token at %d (%r, %r) where %d was expected" % (name, index, ttype, value, position))
            return
        position += len(value)
    if position != len(text):
        fail("%s: tokens end at %d of %d characters" % (name, position, len(text)))
        return
    ours = [str(t) for _, t, v in unprocessed for _ in v]
    if not raw:
        # get_tokens joins neighbours of one type: the same type for every
        # character, no empty token, no Error.
        joined = list(lexer.get_tokens(text))
        if "".join(v for _, v in joined) != text or not all(v for _, v in joined) or \
                [str(t) for t, v in joined for _ in v] != ours or any(t in Error for t, _ in joined):
            fail("%s: get_tokens differs from get_tokens_unprocessed" % name)
    theirs = huecat_types(language, text, keywords_file, name, rules)
    if theirs is not None and ours != theirs:
        first = next(i for i, (a, b) in enumerate(zip(ours, theirs)) if a != b)
        fail("%s: character %d (%r) is %s, huecat's class gives %s" % (name, first, text[first:first + 10],
                                                                        ours[first], theirs[first]))


# ---- the class table itself ---------------------------------------------------

def check_table():
    """Every kind libhue has is in the package's table, as the type README.md
    gives it; every class of every language is shown as its kind, with the
    host classes' kinds as hue.h gives them, and the custom keywords (where a
    language takes them) as Name.Builtin."""
    lib = libhue()
    # The package's lexer classes, its entry points and this file's tables
    # are written by hand: each names exactly the languages libhue lists.
    class Info(ctypes.Structure):  # hue_language_info
        _fields_ = [("name", ctypes.c_char_p), ("title", ctypes.c_char_p), ("plugin", ctypes.c_char_p),
                    ("extensions", ctypes.c_void_p), ("extension_count", ctypes.c_size_t),
                    ("aliases", ctypes.c_void_p), ("alias_count", ctypes.c_size_t)]
    lib.hue_language_count.restype = ctypes.c_size_t
    lib.hue_language_at.argtypes = [ctypes.c_size_t, ctypes.POINTER(Info)]
    listed = set()
    for index in range(lib.hue_language_count()):
        info = Info()
        if lib.hue_language_at(index, ctypes.byref(info)) == 0:
            listed.add(info.name.decode())
    classes = {getattr(hue_pygments, name).hue_language for name in hue_pygments.__all__
               if name.endswith("Lexer") and name != "HueLexer"}
    with open(os.path.join(ROOT, "python", "pyproject.toml"), encoding="utf-8") as f:
        entry_points = set(re.findall(r'^[a-z-]+ = "hue_pygments:(\w+)"$', f.read(), re.M))
    entry_languages = {getattr(hue_pygments, name).hue_language for name in entry_points}
    for what, languages in (("the package's lexer classes", classes), ("pyproject.toml's entry points",
                            entry_languages), ("check.py's ALIAS", set(ALIAS)), ("check.py's EXAMPLES", set(EXAMPLES))):
        if languages != listed:
            fail("%s name %s; libhue lists %s" % (what, sorted(languages), sorted(listed)))
    kinds = []
    while lib.hue_kind_name(len(kinds)) is not None:
        kinds.append(lib.hue_kind_name(len(kinds)).decode())
    if sorted(kinds) != sorted(KIND_TYPES):
        fail("libhue's kinds %r are not the table's %r" % (kinds, sorted(KIND_TYPES)))
    for kind in kinds:
        package = hue_pygments.TOKEN_TYPES.get(kind)
        if str(package) != "Token." + KIND_TYPES.get(kind, "?"):
            fail("kind %s is %s in the package, the table says %s" % (kind, package, KIND_TYPES.get(kind)))
    host = {0: "plain", 1: "preprocessor", 2: "plain", 3: "string", 4: "character", 5: "keyword", 6: "comment",
            7: "number", 8: "plain", 9: "plain"}
    for language, alias in ALIAS.items():
        lexer = get_lexer_by_name(alias)
        list(lexer.get_tokens("x"))
        found = class_kinds(language)
        if {n: found[n] for n in host} != host:
            fail("%s: the host classes' kinds are %r" % (language, found[:10]))
        for number, ttype in enumerate(lexer._types):
            if str(ttype) != expected_type(language, number) or ttype in Error:
                fail("%s: class %d is %s, its kind %s gives %s" % (language, number, ttype, found[number],
                                                                  expected_type(language, number)))
        custom = [n for n, kind in enumerate(found) if kind == "custom-keyword"]
        if len(custom) != (0 if language == "csharp" else 1) or found[10:].count("plain"):
            fail("%s: kinds %r: one custom keyword class expected (none for C#), no plain class of its own"
                 % (language, found))


# ---- guessing: analyse_text ------------------------------------------------

# Text of other languages, each with what a loose test for Pascal takes: a
# line starting with `begin` or a line ending in `end.`.
NOT_HUE = [
    ("Ruby", "require 'json'\n\nbegin\n  data = JSON.parse(File.read(path))\nrescue JSON::ParserError => e\n"
             "  warn e.message\nend\n"),
    ("SQL", "CREATE PROCEDURE bump()\nBEGIN\n  UPDATE counters SET n = n + 1;\nEND;\n"),
    ("PL/SQL", "declare\n  n number := 0;\nbegin\n  n := n + 1;\n  dbms_output.put_line(n);\nend;\n/\n"),
    ("Verilog", "module blink(input clk, output reg led);\n  always @(posedge clk)\n  begin\n    led <= ~led;\n"
                "  end\nendmodule\n"),
    ("Erlang", "-module(area).\n-export([area/1]).\n\narea({square, S}) ->\n    case S of\n        0 -> zero;\n"
               "        _ -> S * S\n    end.\n"),
    ("Ada", "with Ada.Text_IO; use Ada.Text_IO;\n\nprocedure Hello is\nbegin\n   Put_Line (\"Hello\");\n"
            "end Hello;\n"),
    ("VHDL", "library ieee;\nuse ieee.std_logic_1164.all;\n\nentity inv is\n  port (a : in std_logic; y : out "
             "std_logic);\nend inv;\n\narchitecture rtl of inv is\nbegin\n  y <= not a;\nend rtl;\n"),
    ("Modula-2", "MODULE Hello;\nFROM InOut IMPORT WriteString;\nBEGIN\n  WriteString(\"Hello\")\nEND Hello.\n"),
    ("Python", "import time\n\nbegin = time.monotonic()\nrun()\nprint(time.monotonic() - begin)\n"),
    ("C", "#include <time.h>\n\nint main(void)\n{\n    clock_t begin, end;\n    begin = clock();\n    work();\n"
          "    end = clock();\n    return (int)(end - begin);\n}\n"),
    ("Java", "public class Timer {\n    // Times main from start to end.\n    public static void main(String[] args) "
             "{\n        long begin = System.nanoTime();\n        System.out.println(System.nanoTime() - begin);\n"
             "    }\n}\n"),
    ("JavaScript", "let begin;\nbegin = Date.now();\nrender();\nconsole.log(`took ${Date.now() - begin} ms`);\n"),
    ("Go", "package main\n\nimport (\n\t\"fmt\"\n\t\"time\"\n)\n\nfunc main() {\n\tbegin := time.Now()\n"
           "\tfmt.Println(time.Since(begin))\n}\n"),
    ("Rust", "use std::time::Instant;\n\n/// Prints the time from begin to end.\nfn main() {\n    let begin = "
             "Instant::now();\n    println!(\"{:?}\", begin.elapsed());\n}\n"),
    ("shell", "#!/bin/sh\nbegin() {\n  echo \"start: $1\"\n}\nbegin build\nexit 0\n"),
    ("Lua", "-- Seconds that t takes, start to end.\nlocal function span(t)\n  local begin = os.clock()\n  t()\n"
            "  return os.clock() - begin\nend\n\nprint(span(work))\n"),
    ("Haskell", "module Main where\n\nmain :: IO ()\nmain = do\n  begin <- getCurrentTime\n  print begin\n"),
    ("HTML", "<!DOCTYPE html>\n<html>\n<body>\n<p>And so the story closes.\nThat is the end.\n</p>\n</body>\n"
             "</html>\n"),
    ("YAML", "schedule:\n  begin: 2024-01-01\n  end: 2024-12-31\nowner: ops\n"),
    ("English", "We walked home through the rain and did not speak.\nThat is the end.\n"),
]
# Pascal beyond doubt: a heading with the lines its kind of text holds, or
# a Free Pascal mode directive.
PASCAL = [
    ("program", "program Hello;\n\nuses SysUtils;\n\nbegin\n  WriteLn('Hello, ', ParamStr(1));\nend.\n"),
    ("program with parameters, after a comment",
     "(* copies input to output *)\nprogram Copy(input, output);\nvar c: char;\nbegin\n  while not eof do\n"
     "  begin\n    read(c);\n    write(c)\n  end\nend.\n"),
    ("unit after directives", "{$mode objfpc}{$H+}\nunit Shapes;\n\ninterface\n\ntype\n  TShape = class\n  end;"
                              "\n\nimplementation\n\nend.\n"),
    ("library", "library Calc;\n\nuses Math;\n\nfunction Twice(X: Integer): Integer; cdecl;\nbegin\n"
                "  Result := 2 * X;\nend;\n\nexports Twice;\n\nbegin\nend.\n"),
    ("mode directive", "{$mode delphi}\nprocedure Greet(const Name: string);\nbegin\n  WriteLn('Hello, ', Name);"
                       "\nend;\n"),
]
HUE_LEXERS = [hue_pygments.SqrLexer, hue_pygments.VhdlLexer, hue_pygments.PascalLexer, hue_pygments.PhpLexer,
              hue_pygments.CSharpLexer]


def check_guess():
    """pygments.lexers.guess_lexer, as MkDocs uses it for a block that names
    no language: text of other languages is claimed by no hue lexer (each
    answers 0 from analyse_text) and none is guessed; Pascal beyond doubt is
    still guessed as hue-pascal. Run first: guessing must load no native
    code."""
    native = ("hue_pygments._native", "hue_pygments._tokens")
    loaded = [m for m in native if m in sys.modules]
    cases = [(label, text, None) for label, text in NOT_HUE]
    cases += [(label, text, "pascal") for label, text in PASCAL]
    for language, example in EXAMPLES.items():
        with open(example_path(language), encoding="utf-8") as f:
            cases.append((example, f.read(), language))
    for label, text, language in cases:
        claims = ["%s %.2f" % (c.name, c.analyse_text(text)) for c in HUE_LEXERS
                  if c.hue_language != language and c.analyse_text(text) > 0]
        guessed = guess_lexer(text)
        own = getattr(guessed, "hue_language", None)
        if claims or own not in (None, language):
            fail("guessing %s: guessed as %s; claimed by %s" % (label, guessed.name, ", ".join(claims) or "none"))
        elif language == "pascal" and own != "pascal":
            fail("guessing %s: guessed as %s, not as hue-pascal" % (label, guessed.name))
    now = [m for m in native if m in sys.modules and m not in loaded]
    if now:
        fail("guessing imported %s" % ", ".join(now))


# ---- texts: each example, and the same with the hard characters -------------

def variants(raw):
    lines = raw.split(b"\n")
    middle = len(lines) // 2
    spiced = list(lines)
    spiced[middle] = spiced[middle] + " é€𝄞 \"ü\" 'ß' ".encode()
    spiced[middle + 1] = "ǅ ∑ ".encode() + spiced[middle + 1]
    with_nul = list(lines)
    with_nul[middle] = with_nul[middle][:3] + b"\0" + with_nul[middle][3:] + b"\0"
    bad = list(lines)
    bad[middle] = bad[middle] + b" \xff\xfe \x80 \xc3"
    return [
        ("as it is", raw),
        ("CRLF", raw.replace(b"\n", b"\r\n")),
        ("lone CR", raw.replace(b"\n", b"\r")),
        ("non-ASCII", b"\n".join(spiced)),
        ("NUL bytes", b"\n".join(with_nul)),
        ("invalid UTF-8 (read as Latin-1)", b"\n".join(bad)),
        ("BOM", b"\xef\xbb\xbf" + raw),
    ]


def check_files():
    for language in EXAMPLES:
        example = EXAMPLES[language]
        with open(example_path(language), "rb") as f:
            raw = f.read()
        for label, data in variants(raw):
            check_tokens("%s %s" % (example, label), language, pygments_text(data))
        # Longer than a range of lines the C part scans at a time, with one
        # line longer than a range: the ranges join as one text.
        long_text = pygments_text(raw * (40000 // len(raw) + 1) + b"x" * 70000 + b"\n" + raw)
        check_tokens("%s long" % example, language, long_text)
        # Straight into get_tokens_unprocessed: CR, CRLF and a lone surrogate.
        text = raw.decode("utf-8").replace("\n", "\r\n", 3).replace("\n", "\r", 3) + " \ud800x\udfff"
        check_tokens(example + " raw CR, CRLF, lone surrogates", language, text, raw=True)


def check_rules():
    """rules="classic" gives the editor's tokens, as huecat --rules classic
    does, and differs from the default where the language has today's
    rules; a rule set of another name is refused."""
    for language in EXAMPLES:
        with open(example_path(language), "rb") as f:
            text = pygments_text(f.read())
        classic = get_lexer_by_name(ALIAS[language], stripnl=False, ensurenl=False, rules="classic")
        check_tokens("%s classic" % EXAMPLES[language], language, text, classic, rules="classic")
        current = get_lexer_by_name(ALIAS[language], stripnl=False, ensurenl=False, rules="current")
        check_tokens("%s current" % EXAMPLES[language], language, text, current, rules="current")
        if list(classic.get_tokens(text)) == list(current.get_tokens(text)):
            fail("%s: the two rule sets give the same tokens" % EXAMPLES[language])
    try:
        get_lexer_by_name(ALIAS["php"], rules="1997")
        fail("rules=1997 is taken")
    except OptionError:
        pass


def check_bom():
    """A UTF-8 byte-order mark before C# whose first line is #region: the
    mark is no text to scan (#region stays Comment.Preproc), nothing or a
    Text token of its own, and the rest comes out as it does without it,
    whether str or bytes (decoded by guess, as by default, or by name) are
    given, through get_tokens or get_tokens_unprocessed."""
    text = "#region Stock\npublic class Item {\n    int count = 0;\n}\n#endregion\n"
    marked = "\ufeff" + text
    lexer = get_lexer_by_name("hue-csharp", stripnl=False, ensurenl=False)
    by_name = get_lexer_by_name("hue-csharp", stripnl=False, ensurenl=False, encoding="utf-8")
    def characters(tokens):
        return [(t, ch) for t, v in tokens for ch in v]

    expected = characters(lexer.get_tokens(text))
    if expected[0][0] is not Comment.Preproc:
        fail("BOM: #region on the first line is %r, not Comment.Preproc" % (expected[0],))
    for label, tokens in (("get_tokens(str)", lambda: lexer.get_tokens(marked)),
                          ("get_tokens(bytes), encoding guessed", lambda: lexer.get_tokens(marked.encode())),
                          ("get_tokens(bytes), encoding utf-8", lambda: by_name.get_tokens(marked.encode()))):
        got = characters(tokens())
        if got != expected:
            fail("BOM, %s: %r, %r expected" % (label, got[:3], expected[:3]))
    expected = [(i + 1, t, v) for i, t, v in lexer.get_tokens_unprocessed(text)]
    got = list(lexer.get_tokens_unprocessed(marked))
    if got[:1] == [(0, Text, "\ufeff")]:
        got = got[1:]
    if got != expected:
        fail("BOM, get_tokens_unprocessed: %r, %r expected" % (got[:3], expected[:3]))


def check_keywords():
    folder = os.path.join(ROOT, "languages", "sqr", "golden")
    keywords = os.path.join(folder, "custom_words.sqr.keywords")
    with open(os.path.join(folder, "custom_words.sqr"), encoding="utf-8") as f:
        text = f.read()
    words = [w.strip() for w in open(keywords, encoding="utf-8") if w.strip()]
    # The same words, from a file or as words: the tokens huecat gives with
    # the file.
    for label, options in (("keywordsfile", {"keywordsfile": keywords}),
                           ("keywords, a list", {"keywords": words}),
                           ("keywords, a string of words and blanks", {"keywords": "  ".join(words) + "\n"}),
                           ("keywords, a string of words and commas", {"keywords": ",".join(words)}),
                           ("keywordsfile and keywords", {"keywordsfile": keywords, "keywords": words[:1]})):
        lexer = get_lexer_by_name("sqr", stripnl=False, ensurenl=False, **options)
        check_tokens("custom_words.sqr, " + label, "sqr", text, lexer, keywords)
        if "Token.Name.Builtin" not in {str(t) for t, _ in lexer.get_tokens(text)}:
            fail("%s: no custom keyword coloured" % label)
    # Words that can never match, refused by name.
    blank_file = os.path.join(WORK, "blank.keywords")
    with open(blank_file, "w") as f:
        f.write("vendor-total\n\n  two words  \n")
    for label, options, word in (("an empty word", {"keywords": ["vendor-total", ""]}, ""),
                                 ("a blank", {"keywords": ["two words"]}, "two words"),
                                 ("a tab", {"keywords": ["tab\tinside"]}, "tab\tinside"),
                                 ("a line break", {"keywords": ["line\nbreak"]}, "line\nbreak"),
                                 ("a NUL", {"keywords": ["nul\0inside"]}, "nul\0inside"),
                                 ("a NUL in a string of words", {"keywords": "grand nul\0inside"}, "nul\0inside"),
                                 ("a blank inside a line of the file", {"keywordsfile": blank_file}, "two words")):
        try:
            get_lexer_by_name("sqr", **options)
        except (OptionError, ValueError) as error:
            if repr(word) not in str(error):
                fail("keywords with %s: the message does not name %r: %s" % (label, word, error))
        else:
            fail("keywords with %s: accepted" % label)
    # Past the limits: the same counts huecat warns of, as a warning.
    many = os.path.join(WORK, "many.keywords")
    with open(many, "w") as f:
        f.write("\n".join(["word%04d" % i for i in range(1500)] + ["x" * 300]) + "\n")
    for language in ("sqr", "csharp"):
        lexer = get_lexer_by_name(ALIAS[language], keywordsfile=many)
        with warnings.catch_warnings(record=True) as caught:
            warnings.simplefilter("always")
            list(lexer.get_tokens("begin-program\n"))
        said = [str(w.message) for w in caught if issubclass(w.category, hue_pygments.HueKeywordWarning)]
        run = subprocess.run([HUECAT, "--no-config", "-f", "tokens", "--keywords", many, "-l", language, many],
                             capture_output=True, text=True)
        kept, dropped, too_long = lexer.keyword_report
        if language == "csharp":
            ok = kept == 0 and dropped == 1501 and "takes no custom keywords" in run.stderr and said
        else:
            ok = ("keeps %d custom keywords and drops %d" % (kept, dropped)) in run.stderr and dropped > 0 and \
                 too_long >= 1 and said and ("drops %d" % dropped) in said[0]
        if not ok:
            fail("%s: keyword report %r, warnings %r, huecat said %r" % (language, lexer.keyword_report, said,
                                                                          run.stderr))


def check_random():
    """Pygments' own expectations of every lexer (the text comes back whole
    from get_tokens, no exception on random text), then a fuzz loop of
    pieces of each language, every case checked against huecat."""
    rng = random.Random(25)
    pieces = ["<?php", "?>", "<<<EOT\n", "EOT;\n", "<<<'X'\n", "X\n", "/*", "*/", "//", "--", "!", "#", "{", "}",
              "(", ")", "[", "]", "'", '"', "\\", "$x", "$_GET", "begin-select", "end-select", "begin-procedure",
              "let", "#define", "(*", "*)", "{$", "begin", "end;", "process", "signal", "@\"", "0x1F", "1.5e-3",
              " ", "\t", "\n", "\r\n", "\r", "\0", "é", "€", "𝄞", "\ud800", "\udfff", "\x7f", "\x85", "\u2028"]
    for language, alias in ALIAS.items():
        lexer = get_lexer_by_name(alias)
        for n in range(40):
            text = "".join(chr(rng.randrange(1, 0x3000)) for _ in range(rng.randrange(0, 200)))
            tokens = list(lexer.get_tokens(text))
            expected = text.replace("\r\n", "\n").replace("\r", "\n").strip("\n") + "\n"
            if "".join(v for _, v in tokens) != expected:
                fail("%s: random text %d does not come back whole" % (alias, n))
        for n in range(30):
            text = "".join(rng.choice(pieces) for _ in range(rng.randrange(1, 120)))
            check_tokens("%s fuzz %d %r" % (alias, n, text[:40]), language, text, raw=True)


def check_paths():
    """get_tokens from the C part and from the Python path over ctypes: the
    same type for every character; the C part's tokens joined (no two
    neighbours of one type, none empty). With HUE_PYGMENTS_CTYPES set, only
    that the Python path is the one used."""
    c_part = hue_pygments._c_part()
    if os.environ.get("HUE_PYGMENTS_CTYPES"):
        if c_part:
            fail("HUE_PYGMENTS_CTYPES is set and the C part is used")
        return
    if not c_part:
        fail("hue_pygments._tokens was not built (a C compiler and python3-dev are needed)")
        return
    rng = random.Random(7)
    texts = []
    for language in EXAMPLES:
        with open(example_path(language), "rb") as f:
            texts += [pygments_text(data) for _, data in variants(f.read())]
    texts += ["".join(chr(rng.randrange(1, 0x3000)) for _ in range(rng.randrange(0, 300))) for _ in range(40)]
    texts += ["", "\n", "x", " \ud800x\udfff", "é" * 3, "\n\n\n"]
    for language, alias in ALIAS.items():
        lexer = get_lexer_by_name(alias, stripnl=False, ensurenl=False)
        for n, text in enumerate(texts):
            try:
                hue_pygments._c_module = False
                slow = list(lexer.get_tokens(text))
            finally:
                hue_pygments._c_module = c_part
            fast = list(lexer.get_tokens(text))
            if [(t, ch) for t, v in fast for ch in v] != [(t, ch) for t, v in slow for ch in v]:
                fail("%s text %d: the C part's tokens differ from the Python path's" % (alias, n))
            elif not all(v for _, v in fast) or any(a[0] is b[0] for a, b in zip(fast, fast[1:])):
                fail("%s text %d: the C part gives an empty token or neighbours of one type" % (alias, n))


# ---- HTML from the tools: every character's CSS class -----------------------

class Blocks(html.parser.HTMLParser):
    """The highlighted blocks of a page: (language class of the block, text,
    CSS class of every character)."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.blocks, self.stack, self.depth, self.current, self.pending_language = [], [], 0, None, None

    def handle_starttag(self, tag, attrs):
        classes = (dict(attrs).get("class") or "").split()
        if tag == "div" and ("highlight" in classes or "codehilite" in classes) and self.current is None:
            self.current = [self.pending_language, [], []]
            self.depth = 0
        if tag == "div":
            self.pending_language = next((c[len("highlight-"):] for c in classes if c.startswith("highlight-")),
                                         self.pending_language)
            if self.current is not None:
                self.depth += 1
        if self.current is not None and tag == "span":
            self.stack.append(classes[0] if classes else "")

    def handle_endtag(self, tag):
        if self.current is None:
            return
        if tag == "span" and self.stack:
            self.stack.pop()
        if tag == "div":
            self.depth -= 1
            if self.depth == 0:
                language, chars, css = self.current
                self.blocks.append((language, "".join(chars), css))
                self.current = None

    def handle_data(self, data):
        if self.current is not None:
            self.current[1].append(data)
            self.current[2].extend([self.stack[-1] if self.stack else ""] * len(data))


def css_of(ttype_name):
    ttype = string_to_tokentype(ttype_name[len("Token."):] if ttype_name != TEXT else "Text")
    while ttype not in STANDARD_TYPES:
        ttype = ttype.parent
    return STANDARD_TYPES[ttype]


def check_html(name, page, languages, min_blocks):
    """Every highlighted block of `page`: the CSS class of each character is
    the class huecat gives it, mapped through the table; `languages` gives
    the language of blocks that do not name theirs."""
    with open(page, encoding="utf-8") as f:
        parser = Blocks()
        parser.feed(f.read())
    blocks = [b for b in parser.blocks if b[1].strip()]
    if len(blocks) < min_blocks:
        fail("%s: %d highlighted blocks, %d expected" % (name, len(blocks), min_blocks))
    for i, (alias, text, css) in enumerate(blocks):
        language = LANGUAGE_OF_ALIAS.get(alias) if alias else None
        language = language or languages[i]
        expected = [css_of(t) if ch != "\n" else "" for t, ch in zip(huecat_types(language, text) or [], text)]
        # Blanks outside a span and blanks inside a Text span read alike.
        if [c for c, ch in zip(css, text)] != expected:
            where = next((j for j, (a, b) in enumerate(zip(css, expected)) if a != b), len(text))
            fail("%s block %d (%s): character %d %r is <span class=%r>, the table gives %r"
                 % (name, i, language, where, text[where:where + 12], css[where] if where < len(css) else None,
                    expected[where] if where < len(expected) else None))
    print("  %s: %d blocks, %d characters" % (name, len(blocks), sum(len(b[1]) for b in blocks)))
    return blocks


def check_pygmentize():
    python = sys.executable
    sqr = example_path("sqr")
    for label, command in (("-l sqr", [python, "-m", "pygments", "-l", "sqr", "-f", "html", "-o", None, sqr]),
                           ("by file name", [python, "-m", "pygments", "-f", "html", "-o", None, sqr])):
        out = os.path.join(WORK, "pygmentize.html")
        command[command.index(None)] = out
        run = subprocess.run(command, capture_output=True, text=True)
        if run.returncode != 0:
            fail("pygmentize %s: %s" % (label, run.stderr))
            continue
        check_html("pygmentize " + label, out, ["sqr"], 1)
    table = {"x.sqr": "sqr", "x.sqc": "sqr", "x.sqh": "sqr", "x.lpr": "hue-pascal", "x.pp": "puppet",
             "x.vhd": "vhdl", "x.vhdl": "vhdl", "x.php": "php", "x.cs": "csharp", "x.pas": "delphi"}
    for file_name, alias in table.items():
        run = subprocess.run([python, "-m", "pygments", "-N", file_name], capture_output=True, text=True)
        if run.stdout.strip() != alias:
            fail("pygmentize -N %s: %r, %r expected" % (file_name, run.stdout.strip(), alias))
    # Custom keywords from the command line: words in -O (blanks) or -P
    # (commas), a file in keywordsfile; the same page from each.
    folder = os.path.join(ROOT, "languages", "sqr", "golden")
    custom = os.path.join(folder, "custom_words.sqr")
    pages = {}
    for option in (["-O", "keywords=vendor-total Grand-Total"], ["-P", "keywords=vendor-total,Grand-Total"],
                   ["-O", "keywordsfile=" + os.path.join(folder, "custom_words.sqr.keywords")]):
        run = subprocess.run([python, "-m", "pygments", "-l", "sqr", "-f", "html"] + option + [custom],
                             capture_output=True, text=True)
        pages[" ".join(option)] = run.stdout if run.returncode == 0 else "failed: " + run.stderr
    if len(set(pages.values())) != 1 or '<span class="nb">vendor-total' not in next(iter(pages.values())):
        fail("pygmentize with custom keywords: %r" % {k: v[:300] for k, v in pages.items()})
    run = subprocess.run([python, "-m", "pygments", "-L", "lexers"], capture_output=True, text=True)
    for line in ("* sqr, hue-sqr:", "SQR (filenames *.sqr, *.sqc, *.sqh)", "* hue-vhdl:", "* hue-pascal:",
                 "Pascal (hue) (filenames *.lpr, *.pp)", "* hue-php:", "* hue-csharp:"):
        if line not in run.stdout:
            fail("pygmentize -L lexers: no %r" % line)
    # A .pp file goes to us only when it reads as Pascal.
    for text, expected in (("program ring;\nuses sysutils;\nbegin\nend.\n", "Pascal (hue)"),
                           ("class web {\n  package { 'nginx': ensure => present }\n}\n", "Puppet")):
        found = pygments.lexers.guess_lexer_for_filename("x.pp", text).name
        found_too = pygments.lexers.get_lexer_for_filename("x.pp", text).name
        if found != expected or found_too != expected:
            fail(".pp file %r: %s and %s, %s expected" % (text[:20], found, found_too, expected))


def check_pygmentize_languages():
    """Each language's example through `python -m pygments -l ALIAS`."""
    for language, alias in ALIAS.items():
        out = os.path.join(WORK, "pygmentize-%s.html" % language)
        run = subprocess.run([sys.executable, "-m", "pygments", "-l", alias, "-f", "html", "-o", out,
                              example_path(language)], capture_output=True, text=True)
        if run.returncode != 0 or run.stderr:
            fail("python -m pygments -l %s: %s" % (alias, say_run(run)))
        else:
            check_html("python -m pygments -l " + alias, out, [language], 1)


def check_sphinx():
    source = os.path.join(HERE, "sphinx")
    out = os.path.join(WORK, "sphinx-html")
    run = subprocess.run([sys.executable, "-m", "sphinx", "-W", "-q", "-b", "html", source, out],
                         capture_output=True, text=True)
    if run.returncode != 0:
        fail("sphinx-build -W: %s%s" % (run.stdout, run.stderr))
        return
    for page in ("index", "sqr", "vhdl", "pascal", "php", "csharp"):
        language = page if page != "index" else "sqr"
        blocks = check_html("sphinx %s.html" % page, os.path.join(out, page + ".html"), [language] * 10,
                            1 if page == "index" else 2)
        if page == "sqr" and not any("Café €" in text for _, text, _ in blocks):
            fail("sphinx sqr.html: the Windows-1252 file is not read as Windows-1252")


def check_mkdocs():
    source = os.path.join(WORK, "mkdocs")
    subprocess.run(["cp", "-r", os.path.join(HERE, "mkdocs"), source], check=True)
    # The style sheet the site names (extra_css), made as the README says.
    with open(os.path.join(source, "docs", "pygments.css"), "w") as css:
        subprocess.run([sys.executable, "-m", "pygments", "-S", "default", "-f", "html", "-a", ".codehilite"],
                       stdout=css, check=True)
    run = subprocess.run([sys.executable, "-m", "mkdocs", "build", "--strict", "-q", "-f",
                          os.path.join(source, "mkdocs.yml"), "-d", os.path.join(WORK, "mkdocs-html")],
                         capture_output=True, text=True)
    if run.returncode != 0:
        fail("mkdocs build --strict: %s%s" % (run.stdout, run.stderr))
        return
    page = os.path.join(WORK, "mkdocs-html", "index.html")
    check_html("mkdocs index.html", page, ["sqr", "vhdl", "pascal", "php", "csharp"], 5)
    # Coloured in a browser: the classes' colours linked, and no script
    # that colours the blocks again by its own guess.
    with open(page, encoding="utf-8") as f:
        head = f.read().split("</head>")[0]
    with open(os.path.join(WORK, "mkdocs-html", "pygments.css"), encoding="utf-8") as f:
        rules = f.read()
    if 'href="pygments.css"' not in head or ".codehilite .k {" not in rules or "highlight" in head:
        fail("mkdocs index.html: not coloured in a browser (pygments.css linked and holding .codehilite rules, "
             "no browser-side colouring script): %s" % head)


# ---- no libhue to be found ---------------------------------------------------

LIBHUE_MESSAGE = ("is shown uncoloured", "libhue (libhue.so.1) was not found", "Install libhue", "HUE_PREFIX")
CRASHED = ("Traceback", "Exception occurred")


def say_run(run):
    return "exit %d: %s%s" % (run.returncode, run.stdout[-1500:], run.stderr[-1500:])


def plain_and_coloured(name, page, plain, coloured):
    """The blocks of `page` whose text holds `plain` carry no span with a
    class; those whose text holds `coloured` do."""
    with open(page, encoding="utf-8") as f:
        parser = Blocks()
        parser.feed(f.read())
    for marker, want_plain in ((plain, True), (coloured, False)):
        found = [css for _, text, css in parser.blocks if marker in text]
        if not found:
            fail("%s: no block holds %r" % (name, marker))
        elif any(any(found_css) == want_plain for found_css in found):
            fail("%s: the block of %r is %s" % (name, marker, "coloured" if want_plain else "plain"))


def check_no_libhue():
    """The checks below are only worth anything when libhue cannot be
    loaded."""
    from hue_pygments import _native
    try:
        _native.load()
    except _native.HueLibraryError:
        return
    fail("libhue was found: %s" % _native.library_path())


def check_sphinx_without_libhue():
    """A hue block and a Python block: the build goes on with a warning
    that says what to install, the hue block plain and the other coloured;
    with -W it fails on that warning, without a traceback."""
    source = os.path.join(WORK, "sphinx-nolib")
    os.makedirs(source, exist_ok=True)
    with open(os.path.join(source, "conf.py"), "w") as f:
        f.write('project = "no libhue"\n')
    with open(os.path.join(source, "index.rst"), "w") as f:
        f.write("No libhue\n=========\n\n.. code-block:: sqr\n\n   begin-report\n     do main\n   end-report\n\n"
                ".. code-block:: python\n\n   total = sum(values)\n")
    for flags in ([], ["-W"]):
        out = os.path.join(WORK, "sphinx-nolib-html" + "".join(flags))
        run = subprocess.run([sys.executable, "-m", "sphinx", "-q"] + flags + ["-b", "html", source, out],
                             capture_output=True, text=True)
        name = "sphinx-build %s without libhue" % " ".join(flags)
        if (run.returncode == 0) == bool(flags) or any(c in run.stderr for c in CRASHED) or \
                not all(m in run.stderr for m in LIBHUE_MESSAGE) or \
                (flags and "Warning, treated as error:\nhue-pygments: SQR is shown uncoloured" not in run.stderr):
            fail("%s: %s" % (name, say_run(run)))
        elif not flags:
            plain_and_coloured(name, os.path.join(out, "index.html"), "begin-report", "total = sum")


def mkdocs_site(name, page):
    folder = os.path.join(WORK, name)
    os.makedirs(os.path.join(folder, "docs"), exist_ok=True)
    with open(os.path.join(folder, "mkdocs.yml"), "w") as f:
        f.write("site_name: %s\nmarkdown_extensions:\n  - codehilite\n" % name)
    with open(os.path.join(folder, "docs", "index.md"), "w") as f:
        f.write(page)
    return os.path.join(folder, "mkdocs.yml"), os.path.join(WORK, name + "-html")


def check_mkdocs_without_libhue():
    """Unlabelled blocks of other languages (codehilite guesses their
    language): the site builds in strict mode and hue-pygments says
    nothing. A hue block: the site builds, the block plain and a Python
    block coloured, with an MkDocs warning that says what to install."""
    page = "# Other languages\n\n" + "".join("```\n%s```\n\n" % text for _, text in NOT_HUE)
    config, out = mkdocs_site("mkdocs-guess", page)
    run = subprocess.run([sys.executable, "-m", "mkdocs", "build", "--strict", "-q", "-f", config, "-d", out],
                         capture_output=True, text=True)
    if run.returncode != 0 or "hue-pygments" in run.stdout + run.stderr:
        fail("mkdocs build --strict, unlabelled blocks, without libhue: %s" % say_run(run))
    page = "# SQR\n\n```sqr\nbegin-report\n  do main\nend-report\n```\n\n```python\ntotal = sum(values)\n```\n"
    config, out = mkdocs_site("mkdocs-sqr", page)
    run = subprocess.run([sys.executable, "-m", "mkdocs", "build", "-f", config, "-d", out],
                         capture_output=True, text=True)
    if run.returncode != 0 or any(c in run.stderr for c in CRASHED) or \
            not re.search(r"WARNING.*hue-pygments: SQR is shown uncoloured", run.stderr) or \
            not all(m in run.stderr for m in LIBHUE_MESSAGE):
        fail("mkdocs build, an SQR block, without libhue: %s" % say_run(run))
    else:
        plain_and_coloured("mkdocs without libhue", os.path.join(out, "index.html"), "begin-report", "total = sum")


def main():
    mode = sys.argv[3:]
    if mode == ["nolib"]:
        steps = [check_no_libhue, check_sphinx_without_libhue, check_mkdocs_without_libhue]
    elif mode == ["tools"]:
        steps = [check_pygmentize_languages, check_sphinx, check_mkdocs]
    else:
        steps = [check_paths, check_table, check_files, check_rules, check_bom, check_keywords, check_random]
        # Sphinx and MkDocs run in the "tools" mode, from the wheel's venv
        # (and from Debian's own programs in the deb stage): the same pages
        # over the same lexers, not built a third time here.
        if mode != ["tokens"]:
            steps = [check_guess] + steps + [check_pygmentize]
    for step in steps:
        before = len(failures)
        step()
        print("%s: %s" % (step.__name__, "ok" if len(failures) == before else "FAILED"))
    if failures:
        print("%d failures" % len(failures))
        sys.exit(1)


main()
