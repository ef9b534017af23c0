#!/usr/bin/env python3
"""plan.py LANGUAGE FILE: the edits the editor test makes in FILE, one a line
("insert POSITION HEX" or "delete POSITION LENGTH"), each position valid in
the text as the edits before it left it: a quote typed in the middle of a
line and deleted, a block comment opened and closed some lines further on
(a line comment where the language has no block comment; none for a
language not listed here), and for PHP a here-document's start and, further
on, its end."""
import sys

COMMENTS = {"vhdl": ("--", None), "pascal": ("{", "}"), "php": ("/*", "*/"), "sqr": ("!", None),
            "csharp": ("/*", "*/")}


def line_starts(text):
    starts = [0]
    for i, c in enumerate(text):
        if c == 0x0A or (c == 0x0D and (i + 1 == len(text) or text[i + 1] != 0x0A)):
            starts.append(i + 1)
    return starts


def main():
    language, path = sys.argv[1:3]
    text = bytearray(open(path, "rb").read())
    plan = []

    def insert(at, data):
        plan.append(f"insert {at} {data.hex()}")
        text[at:at] = data

    def delete(at, length):
        plan.append(f"delete {at} {length}")
        del text[at:at + length]

    def line_at(fraction):
        starts = line_starts(text)
        return starts[min(len(starts) - 1, int(len(starts) * fraction))]

    def middle_of_line(fraction):
        start = line_at(fraction)
        end = start
        while end < len(text) and text[end] not in (0x0A, 0x0D):
            end += 1
        return start + (end - start) // 2

    if not text:
        return
    at = middle_of_line(0.4)
    insert(at, b'"')
    delete(at, 1)
    opener, closer = COMMENTS.get(language, (None, None))
    if opener:
        at = line_at(0.3)
        insert(at, opener.encode())
        if closer:
            close_at = line_at(0.6)
            insert(close_at, closer.encode())
            delete(close_at, len(closer))
        delete(at, len(opener))
    if language == "php":
        start = line_at(0.5)
        insert(start, b"$hd = <<<EOT\n")
        end = line_at(0.7)
        insert(end, b"EOT;\n")
        delete(end, 5)
        delete(start, 13)
    print("\n".join(plan))


main()
