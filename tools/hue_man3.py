#!/usr/bin/env python3
"""The C interface's manual pages (section 3), from hue/hue.h itself.

    hue_man3.py HEADER OUT_DIR VERSION

Every function the header declares (a line starting with HUE_API) gets
OUT_DIR/<function>.3: its prototype under SYNOPSIS and the comment right
above it under DESCRIPTION, the header being where each function, its
ownership and its results are written. OUT_DIR/hue.3 lists them all. A
function without a comment right above it is an error: no page may be
empty.
"""
import os
import re
import sys


def declarations(header):
    """(name, prototype, comment) for every HUE_API function, in order."""
    text = open(header, encoding="utf-8").read()
    found = []
    for match in re.finditer(r"^HUE_API\b[^;]*;", text, re.M):
        prototype = " ".join(match.group(0)[len("HUE_API"):].split())
        name = re.search(r"(\w+)\s*\(", prototype).group(1)
        before = text[:match.start()].rstrip()
        comment = None
        if before.endswith("*/"):
            start = before.rfind("/*")
            comment = before[start + 2:-2]
        if not comment or not comment.strip():
            sys.exit("hue_man3: %s has no comment right above it in %s" % (name, header))
        lines = [re.sub(r"^\s*\* ?", "", line) for line in comment.strip("\n").splitlines()]
        found.append((name, prototype, " ".join(" ".join(lines).split())))
    return found


def roff(text):
    """`text` as running roff text: backslashes escaped, `names` in italics,
    no line that starts with a control character."""
    text = text.replace("\\", "\\e")
    text = re.sub(r"`([^`]+)`", r"\\fI\1\\fP", text)
    text = text.replace("-", "\\-")
    return re.sub(r"^([.'])", r"\\&\1", text, flags=re.M)


def summary(description):
    """The first sentence, for the NAME line."""
    first = re.split(r"(?<=[a-z)\"'`])\. ", description, maxsplit=1)[0].rstrip(".")
    return first if len(first) <= 120 else first[:117].rsplit(" ", 1)[0] + "..."


def page(name, prototype, description, version, names):
    related = [n for n in names if n != name and n.split("_")[1] == name.split("_")[1]][:6]
    see = ",\n".join(".BR %s (3)" % n for n in ["hue"] + related)
    return """.TH %s 3 "" "hue %s" "hue library"
.SH NAME
%s \\- %s
.SH SYNOPSIS
.nf
.B #include <hue/hue.h>
.PP
.B %s
.fi
.PP
Link with \\fI\\-lhue\\fP; \\fBpkg\\-config \\-\\-libs hue\\fP gives the flags.
.SH DESCRIPTION
%s
.SH SEE ALSO
%s
""" % (name.upper(), version, name, roff(summary(description)), roff(prototype), roff(description), see)


def index(found, version):
    rows = "\n".join(".TP\n.BR %s (3)\n%s" % (name, roff(summary(description))) for name, _, description in found)
    return """.TH HUE 3 "" "hue %s" "hue library"
.SH NAME
hue \\- VHDL, Pascal, PHP, SQR and C# scanners behind one C interface
.SH SYNOPSIS
.nf
.B #include <hue/hue.h>
.fi
.PP
Link with \\fI\\-lhue\\fP (\\fBpkg\\-config \\-\\-cflags \\-\\-libs hue\\fP), or statically with
\\fBpkg\\-config \\-\\-static \\-\\-libs hue\\fP.
.SH DESCRIPTION
A language is opened by its index (\\fBhue_find_language\\fP), a scanner on it, and
texts are scanned into tokens: an offset, a length and a class, each class with
a kind. The functions, each with a page of its own:
%s
.SH SEE ALSO
.BR huecat (1)
""" % (version, rows)


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    header, out, version = sys.argv[1:]
    found = declarations(header)
    names = [name for name, _, _ in found]
    os.makedirs(out, exist_ok=True)
    for name, prototype, description in found:
        with open(os.path.join(out, name + ".3"), "w", encoding="utf-8") as f:
            f.write(page(name, prototype, description, version, names))
    with open(os.path.join(out, "hue.3"), "w", encoding="utf-8") as f:
        f.write(index(found, version))


main()
