#!/usr/bin/env python3
"""comments.py OUT [--all]: checks what SciTE's comment commands did to the
text (tests/scite/dump.lua with hue.test.comments=1 wrote OUT): each command's
change (widened to whole lines, but for a stream comment) holds the strings the lexer's comment
settings give and is Comment (style 6) in every byte but blanks, and every
style before and after it is as it was; Block Comment given again gives the
text back. With --all, Block Comment and Box Comment must have been given
(Stream Comment is checked where the lexer has its strings: a language
with line comments only has none). Prints a line per command; exits 1 on a failure."""
import os
import sys

COMMENT = 6
BLANK = b" \t\r\n"


def read(out, name):
    with open(os.path.join(out, name), "rb") as f:
        return f.read()


def changed(before, after, whole_lines):
    """The changed part of `after` (widened to whole lines): (start, end, the bytes inserted)."""
    p = 0
    while p < min(len(before), len(after)) and before[p] == after[p]:
        p += 1
    s = 0
    while s < min(len(before), len(after)) - p and before[-1 - s] == after[-1 - s]:
        s += 1
    inserted = after[p:len(after) - s]
    if not whole_lines:
        return p, len(after) - s, inserted
    start = after.rfind(b"\n", 0, p) + 1
    end = after.find(b"\n", len(after) - s)
    return start, len(after) if end < 0 else end, inserted


def check_comment(what, before, after, strings, whole_lines):
    text, styles = before
    new_text, new_styles = after
    if new_text == text:
        return f"{what}: the text did not change"
    start, end, inserted = changed(text, new_text, whole_lines)
    for string in strings:
        if string.strip() and string.strip() not in inserted:
            return f"{what}: {string!r} is not in what was inserted ({inserted!r})"
    for i in range(start, end):
        if new_text[i] not in BLANK and new_styles[i] != COMMENT:
            return (f"{what}: byte {i} of {new_text[start:end]!r} is style {new_styles[i]}, not Comment; "
                    f"styles {list(new_styles[start:end])}")
    tail = len(new_text) - end
    if new_styles[:start] != styles[:start] or new_styles[end:] != styles[len(styles) - tail:]:
        return f"{what}: styles outside {new_text[start:end]!r} changed"
    return None


def main():
    out = sys.argv[1]
    require = "--all" in sys.argv[2:]
    if os.path.exists(os.path.join(out, "comment.none")):
        print("FAIL comments: no line of code (styled, with no comment, string or preprocessor) to try them on")
        return 1
    block, stream_start, stream_end, box_start, box_middle, box_end = \
        read(out, "comment.strings").split(b"\n")[:6]
    last = max(int(n[:-7]) for n in os.listdir(out) if n.endswith(".styles") and n[:-7].isdigit())
    base = (read(out, f"{last}.text"), read(out, f"{last}.styles"))

    def state(name):
        path = os.path.join(out, f"comment-{name}.text")
        return (read(out, f"comment-{name}.text"), read(out, f"comment-{name}.styles")) \
            if os.path.exists(path) else None

    failures = 0
    # A stream comment covers what was selected, the others whole lines.
    checks = [("Block Comment (Ctrl+Q)", "block", [block], True, True),
              ("Stream Comment", "stream", [stream_start, stream_end], False, False),
              ("Box Comment", "box", [box_start, box_end], True, True)]
    for what, name, strings, whole_lines, needed in checks:
        after = state(name)
        if after is None:
            if require and needed:
                print(f"FAIL {what}: not given (no comment.{name}... setting for the lexer)")
                failures += 1
            continue
        error = check_comment(what, base, after, strings, whole_lines)
        if error:
            print("FAIL " + error)
            failures += 1
            continue
        shown = " ".join(s.decode() for s in strings if s.strip())
        print(f"ok   {what}: {shown} makes {'the line' if whole_lines else 'the word'} Comment, "
              "nothing else changes")
        if name == "block":
            again = state("unblock")
            if again is None or again[0] != base[0]:
                print("FAIL Block Comment again: the text is not given back")
                failures += 1
            else:
                print("ok   Block Comment again: the text is given back")
    return 1 if failures else 0


sys.exit(main())
