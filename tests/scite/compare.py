#!/usr/bin/env python3
"""compare.py HUECAT LANGUAGE TEXT STYLES [--keywords FILE]: checks that STYLES (one byte per
byte of TEXT, as the editor styled it) are huecat's token classes for TEXT
(line breaks: style 0). Prints the first difference and exits 1 when they
differ."""
import json
import subprocess
import sys


def expected_styles(huecat, language, text, extra):
    out = subprocess.run([huecat, "-f", "tokens", "-l", language, "--no-config", *extra, "-"], input=text,
                         stdout=subprocess.PIPE, check=True).stdout
    # Where each line starts: lines end at LF, CRLF or a lone CR.
    starts = [0]
    i = 0
    while i < len(text):
        c = text[i]
        if c == 0x0A or c == 0x0D:
            if c == 0x0D and i + 1 < len(text) and text[i + 1] == 0x0A:
                i += 1
            starts.append(i + 1)
        i += 1
    styles = bytearray(len(text))
    for row in out.splitlines():
        token = json.loads(row)
        base = starts[token["line"] - 1]
        styles[base + token["start"]:base + token["end"]] = bytes([token["class"]]) * (token["end"] - token["start"])
    return bytes(styles)


def main():
    huecat, language, text_path, styles_path = sys.argv[1:5]
    text = open(text_path, "rb").read()
    got = open(styles_path, "rb").read()
    want = expected_styles(huecat, language, text, sys.argv[5:])
    if got == want:
        return 0
    if len(got) != len(want):
        print(f"{styles_path}: {len(got)} styles for {len(want)} bytes")
        return 1
    at = next(i for i in range(len(got)) if got[i] != want[i])
    line = text.count(b"\n", 0, at) + 1
    print(f"{styles_path}: byte {at} (line {line}): style {got[at]}, huecat's class {want[at]}; "
          f"text there: {text[max(0, at - 20):at + 20]!r}")
    return 1


sys.exit(main())
