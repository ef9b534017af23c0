#!/usr/bin/env python3
"""check.py CHECK ARGUMENT... CLASS...: one door of the made-up language, as
run.sh calls it. Each CLASS is "NUMBER|NAME|KIND", one of the language's own
classes as its registry line declares it. Prints a line per check; exits 1
when one fails.

  tokens HUECAT EXAMPLE KEYWORDS CLASS...
      huecat's class table (--info) and its tokens of EXAMPLE against the
      table on standard input: "LINE|TEXT|CLASS NAME|keywords?" a row, the
      last field "keywords" for a row that holds with KEYWORDS given.
  page HUECAT EXAMPLE STYLES THEMES CLASS...
      huecat's HTML page of EXAMPLE in both built-in themes: each class's
      rule is the colour and weight of its kind in the theme table of
      THEMES (libhue's themes.cpp) and the style libhue's C interface gives
      it (STYLES: toy_capi's "style THEME CLASS #RRGGBB ..." lines).
  properties FILE STYLES THEMES CLASS...
      the lexers' editor settings FILE: the language's file pattern and
      lexer, and a style per class: its kind's in THEMES' light theme, and
      the one libhue's C interface gives it.
  pygments HUECAT EXAMPLE KEYWORDS CLASS...
      hue_pygments.HueLexer, as Pygments runs it: every character of
      EXAMPLE has the token type of its huecat class's kind.
"""
import json
import re
import subprocess
import sys

# The host's classes that the language uses, and their kinds (hue.h).
HOST = {"Plain": (0, "plain"), "String": (3, "string"), "Comment": (6, "comment"), "Number": (7, "number")}

failures = 0


def check(ok, what):
    global failures
    print(("ok   " if ok else "FAIL ") + what)
    if not ok:
        failures += 1


def parse_classes(arguments):
    classes = []
    for argument in arguments:
        number, name, kind = argument.split("|")
        classes.append((int(number), name, kind))
    return classes


def huecat_tokens(huecat, example, keywords=None):
    """huecat's tokens of the example: (line, start, end, class, text as bytes)."""
    extra = ["--keywords", keywords] if keywords else []
    out = subprocess.run([huecat, "--no-config", "-f", "tokens", *extra, example], stdout=subprocess.PIPE,
                         check=True).stdout
    tokens = []
    for row in out.decode().splitlines():
        token = json.loads(row)
        # The text is its bytes, each as one \u00XX.
        tokens.append((token["line"], token["start"], token["end"], token["class"], token["text"].encode("latin-1")))
    return tokens


def check_tokens(huecat, example, keywords, classes):
    info = subprocess.run([huecat, "--no-config", "--info", "-l", "toy"], stdout=subprocess.PIPE, check=True,
                          text=True).stdout
    listed = dict((int(n), name) for n, name in re.findall(r"^\s+(\d+)\s+(.+)$", info, re.MULTILINE))
    for number, name, _ in classes:
        check(listed.get(number) == name, "huecat --info: class %d is \"%s\" (got %r)" % (number, name,
                                                                                    listed.get(number)))
    check(len(listed) == len(classes), "huecat --info: %d classes of its own (got %d)" % (len(classes), len(listed)))

    numbers = {name: number for name, (number, _) in HOST.items()}
    numbers.update({name: number for number, name, _ in classes})
    plain = huecat_tokens(huecat, example)
    with_keywords = huecat_tokens(huecat, example, keywords)
    rows = [row.split("|") for row in sys.stdin.read().splitlines() if row.strip() and not row.startswith("#")]
    for row in rows:
        line, text, name = int(row[0]), row[1].encode(), row[2]
        keyworded = len(row) > 3 and row[3] == "keywords"
        tokens = with_keywords if keyworded else plain
        got = [t[3] for t in tokens if t[0] == line and t[4] == text]
        check(got == [numbers[name]], "huecat %sline %d: %r is %s (%d); got classes %s" % (
            "--keywords: " if keyworded else "", line, row[1], name, numbers[name], got))
    check(len(rows) >= 10, "huecat: %d tokens checked" % len(rows))


def theme_table(path):
    """The theme table: kind -> {"dark": (colour, style), "light": ...}."""
    source = open(path).read()
    kinds = {}
    for kind, dark, light, style in re.findall(
            r"\{HUE_KIND_([A-Z_]+),\s*0x([0-9a-fA-F]{6}),\s*0x([0-9a-fA-F]{6}),\s*Style(\w+)\}", source):
        name = kind.lower().replace("_", "-")
        kinds[name] = {"dark": ("#" + dark.lower(), style), "light": ("#" + light.lower(), style)}
    return kinds


def read_styles(path):
    """toy_capi's styles: (theme, class) -> (colour, bold, italic)."""
    styles = {}
    for line in open(path):
        words = line.split()
        if words and words[0] == "style":
            styles[(words[1], int(words[2]))] = (words[3].lower(), "bold" in words[4:], "italic" in words[4:])
    return styles


def page_rules(page):
    """The page's rules for its classes: class number -> {property: value}."""
    rules = {}
    for number, body in re.findall(r"\.p0 \.c(\d+)\{([^}]*)\}", page):
        rules[int(number)] = dict(part.split(":", 1) for part in body.split(";") if part)
    return rules


def check_page(huecat, example, styles_path, themes_path, classes):
    table = theme_table(themes_path)
    check(all(kind in table for _, _, kind in classes) and "keyword" in table,
          "the theme table of %s has a row for each kind (%d rows read)" % (themes_path, len(table)))
    styles = read_styles(styles_path)
    for theme in ("dark", "light"):
        page = subprocess.run([huecat, "--no-config", "-f", "html", "--theme", theme, example],
                              stdout=subprocess.PIPE, check=True, text=True).stdout
        rules = page_rules(page)
        for number, name, kind in classes:
            rule = rules.get(number, {})
            colour = rule.get("color")
            bold = rule.get("font-weight") == "bold"
            italic = rule.get("font-style") == "italic"
            want, style = table.get(kind, {}).get(theme, (None, None))
            check(colour == want and bold == (style == "Bold") and italic == (style == "Italic"),
                  "html %s: %s (%d) is %s's %s%s; got %s" % (theme, name, number, kind, want,
                                                             " bold" if style == "Bold" else "", rule))
            check(styles.get((theme, number)) == (colour, bold, italic),
                  "html %s: %s is what hue_language_class_style gives it, %s" % (theme, name,
                                                                                styles.get((theme, number))))
            check('<span class="c%d">' % number in page and ">%s</span>" % name in page,
                  "html %s: %s colours text and is in the legend" % (theme, name))
        keyword = [number for number, _, kind in classes if kind == "keyword"]
        check(keyword and rules.get(keyword[0]) == rules.get(5) and rules.get(5),
              "html %s: the keyword class looks as the host's Keyword: %s" % (theme, rules.get(5)))


def check_properties(path, styles_path, themes_path, classes):
    text = open(path).read()
    table = theme_table(themes_path)
    check("\nfile.patterns.hue.toy=*.toy\n" in text, "%s: file.patterns.hue.toy=*.toy" % path)
    check("\nHue.toy=$(file.patterns.hue.toy)\n" in text and "\nlexer.$(Hue.toy)=hue.toy\n" in text,
          "%s: *.toy goes to the lexer hue.toy" % path)
    styles = read_styles(styles_path)
    kinds = dict(HOST.values())
    kinds.update({number: kind for number, _, kind in classes})
    for number, kind in sorted(kinds.items()):
        colour, bold, italic = styles[("light", number)]
        want = "hue.light.toy.%d=fore:%s%s%s" % (number, colour.upper(), ",bold" if bold else "",
                                                 ",italics" if italic else "")
        check("\n%s\n" % want in text, "%s: %s" % (path, want))
        want = "style.hue.toy.%d=$(hue.$(hue.theme).toy.%d)" % (number, number)
        check("\n%s\n" % want in text, "%s: %s" % (path, want))
        want_colour, style = table.get(kind, {}).get("light", (None, None))
        check(want_colour == colour and (style == "Bold") == bold and (style == "Italic") == italic,
              "%s: class %d is %s's %s in the light theme" % (path, number, kind, want_colour))


def check_pygments(huecat, example, keywords, classes):
    from pygments import highlight
    from pygments.formatters import HtmlFormatter
    from pygments.token import Comment, Keyword, Name, Number, Punctuation, String, Text
    from pygments.util import OptionError

    import hue_pygments
    from hue_pygments import HueLexer

    # What Pygments calls each kind the language has.
    types = {"plain": Text, "string": String, "comment": Comment, "number": Number, "keyword": Keyword,
             "identifier": Name, "operator": Punctuation, "custom-keyword": Name.Builtin}
    kinds = {number: kind for number, kind in HOST.values()}
    kinds.update({number: kind for number, _, kind in classes})
    data = open(example, "rb").read()
    text = data.decode()
    lines = data.split(b"\n")
    starts = [0]
    for line in lines:
        starts.append(starts[-1] + len(line.decode()) + 1)
    words = [w.strip() for w in open(keywords).read().splitlines() if w.strip()]
    print("     (hue_pygments from %s, %s)" % (hue_pygments.__file__,
                                               "its C part" if hue_pygments._c_part() else "ctypes only"))

    for options in ({}, {"keywords": words}):
        # The type each character should have; line breaks are Text.
        want = [Text] * len(text)
        for line, start, end, number, _ in huecat_tokens(huecat, example, keywords if options else None):
            raw = lines[line - 1]
            first = starts[line - 1] + len(raw[:start].decode())
            last = starts[line - 1] + len(raw[:end].decode())
            kind = kinds[number]
            want[first:last] = [types.get(kind, "(no type known for %s)" % kind)] * (last - first)
        lexer = HueLexer(language="toy", **options)
        label = "HueLexer(language=\"toy\"%s)" % (", keywords=%s" % words if options else "")
        for way, stream in (("get_tokens_unprocessed", ((t, v) for _, t, v in lexer.get_tokens_unprocessed(text))),
                            ("get_tokens", lexer.get_tokens(text))):
            got = []
            for token_type, value in stream:
                got += [token_type] * len(value)
            same = len(got) == len(want) and got == want
            where = next((i for i in range(min(len(got), len(want))) if got[i] != want[i]), None)
            check(same, "pygments %s.%s: every character's type is its class's kind's (%d characters)%s" % (
                label, way, len(want), "" if same else "; first difference at %r: %s, not %s" % (
                    text[where:where + 12], got[where], want[where]) if where is not None else "; lengths differ"))
        page = highlight(text, lexer, HtmlFormatter())
        shown = {'<span class="k">let</span>', '<span class="n">greeting</span>', '<span class="p">=</span>',
                 '<span class="m">42</span>'}
        if options:
            shown.add('<span class="nb">print</span>')
        missing = [s for s in shown if s not in page]
        check(not missing, "pygments highlight %s to HTML: %s" % (label, missing or "keyword, name, operator, number"
                                                                   + (", custom keyword" if options else "")))
    try:
        HueLexer()
        check(False, "HueLexer() without a language is refused")
    except OptionError as error:
        check(True, "HueLexer() without a language is refused: %s" % error)


def main():
    what, rest = sys.argv[1], sys.argv[2:]
    if what == "tokens":
        check_tokens(rest[0], rest[1], rest[2], parse_classes(rest[3:]))
    elif what == "page":
        check_page(rest[0], rest[1], rest[2], rest[3], parse_classes(rest[4:]))
    elif what == "properties":
        check_properties(rest[0], rest[1], rest[2], parse_classes(rest[3:]))
    elif what == "pygments":
        check_pygments(rest[0], rest[1], rest[2], parse_classes(rest[3:]))
    else:
        sys.exit("check.py: unknown check %s" % what)
    sys.exit(1 if failures else 0)


main()
