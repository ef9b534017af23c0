#!/usr/bin/env python3
"""looks.py HUECAT LANGUAGE THEME FILE LOOKS BACK: checks how SciTE shows the
styles of a file (LOOKS, written by tests/scite/dump.lua): each class that
huecat's page for FILE in THEME gives a colour has that colour, weight and
slant, and every style 0-32 has BACK, the background the user's default
style gives (no hue style sets its own). Prints the first differences and
exits 1 when there are any."""
import re
import subprocess
import sys


def main():
    huecat, language, theme, path, looks_path, back = sys.argv[1:7]
    page = subprocess.run([huecat, "--no-config", "-f", "html", "--theme", theme, "-l", language, path],
                          stdout=subprocess.PIPE, check=True).stdout.decode()
    # .p0 .c5{color:#5fafff;font-weight:bold}
    classes = {int(n): (colour.upper(), "font-weight:bold" in rest, "font-style:italic" in rest)
               for n, colour, rest in re.findall(r"\.p0 \.c(\d+)\{color:(#[0-9a-fA-F]{6});?([^}]*)\}", page)}
    looks = {}
    for line in open(looks_path):
        style, fore, style_back, bold, italic = line.split()
        looks[int(style)] = (fore, style_back, bold == "1", italic == "1")
    errors = []
    if not classes:
        errors.append(f"huecat's {theme} page for {path} gives no class a colour")
    for n, (colour, bold, italic) in sorted(classes.items()):
        fore, _, got_bold, got_italic = looks[n]
        if (fore, got_bold, got_italic) != (colour, bold, italic):
            errors.append(f"style {n}: {fore} bold {got_bold} italic {got_italic}; huecat's {theme} theme: "
                          f"{colour} bold {bold} italic {italic}")
    for n, (_, style_back, _, _) in sorted(looks.items()):
        if style_back != back.upper():
            errors.append(f"style {n}: background {style_back}, not the default {back.upper()}")
    for error in errors[:5]:
        print(f"{looks_path}: {error}")
    return 1 if errors else 0


sys.exit(main())
