"""The coloured blocks of HTML pages as a browser shows them: each page is
opened in headless Chromium with a small script that writes the computed
colour of every piece of text in its code blocks into the page; each
character's colour must be the one the Pygments style gives the token the
named lexer makes of it (the block's own colour for a type the style leaves
uncoloured), and each block must show several colours.

  python3 colours.py STYLE PAGE=ALIAS[,ALIAS...] ...

STYLE is the Pygments style the pages were made with; the aliases name the
lexers of the page's blocks in order (the last one for the rest). Prints
each failure and exits 1 when there was any.
"""

import html
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

from pygments.lexers import get_lexer_by_name
from pygments.styles import get_style_by_name

# Written into the page before </body>: per block, its own colour and its
# text as (text, colour) runs.
SCRIPT = """<script>
(function () {
  const blocks = [];
  for (const pre of document.querySelectorAll("div.highlight pre, div.codehilite pre")) {
    const runs = [];
    const walker = document.createTreeWalker(pre, NodeFilter.SHOW_TEXT);
    for (let node = walker.nextNode(); node; node = walker.nextNode())
      runs.push([node.data, getComputedStyle(node.parentElement).color]);
    blocks.push({colour: getComputedStyle(pre).color, runs: runs});
  }
  const out = document.createElement("pre");
  out.id = "hue-colours";
  out.textContent = JSON.stringify(blocks);
  document.body.appendChild(out);
})();
</script>"""

failures = []


def fail(message):
    failures.append(message)
    print("FAIL:", message)


def rgb(hex_colour):
    value = hex_colour.lstrip("#")
    if len(value) == 3:
        value = "".join(c * 2 for c in value)
    return "rgb(%d, %d, %d)" % tuple(int(value[i:i + 2], 16) for i in (0, 2, 4))


def shown_blocks(page):
    """The blocks of `page` as Chromium shows them."""
    folder = os.path.dirname(os.path.abspath(page))
    probe = tempfile.NamedTemporaryFile("w", suffix=".html", dir=folder, delete=False, encoding="utf-8")
    try:
        with open(page, encoding="utf-8") as f:
            text = f.read()
        probe.write(text.replace("</body>", SCRIPT + "</body>", 1) if "</body>" in text else text + SCRIPT)
        probe.close()
        browser = shutil.which("chromium") or "chromium"
        run = subprocess.run([browser, "--headless", "--no-sandbox", "--disable-gpu", "--dump-dom",
                              "file://" + probe.name], capture_output=True, text=True, timeout=120)
    finally:
        os.unlink(probe.name)
    found = re.search(r'<pre id="hue-colours">(.*?)</pre>', run.stdout, re.S)
    if not found:
        fail("%s: Chromium gave no colours (exit %d): %s" % (page, run.returncode, run.stderr[-500:]))
        return []
    return json.loads(html.unescape(found.group(1)))


def check_page(style, page, aliases):
    blocks = shown_blocks(page)
    if len(blocks) < len(aliases):
        fail("%s: %d code blocks, %d expected" % (page, len(blocks), len(aliases)))
    for number, block in enumerate(blocks):
        alias = aliases[min(number, len(aliases) - 1)]
        text = "".join(piece for piece, _ in block["runs"])
        shown = [colour for piece, colour in block["runs"] for _ in piece]
        lexer = get_lexer_by_name(alias, stripnl=False, ensurenl=False)
        expected = []
        for ttype, value in lexer.get_tokens(text):
            colour = style.style_for_token(ttype)["color"]
            expected += [rgb(colour) if colour else block["colour"]] * len(value)
        name = "%s block %d (%s)" % (os.path.basename(page), number + 1, alias)
        wrong = [i for i, ch in enumerate(text) if not ch.isspace() and shown[i] != expected[i]]
        if wrong:
            at = wrong[0]
            fail("%s: %d characters in another colour, the first %r at %d: %s, the style gives %s"
                 % (name, len(wrong), text[at:at + 15], at, shown[at], expected[at]))
        colours = {c for c, ch in zip(shown, text) if not ch.isspace()}
        if len(colours) < 3:
            fail("%s: %d colours (%s): not coloured" % (name, len(colours), ", ".join(sorted(colours))))
    print("  %s: %d blocks, %d characters" % (page, len(blocks), sum(len(r[0]) for b in blocks for r in b["runs"])))


def main():
    style = get_style_by_name(sys.argv[1])
    for argument in sys.argv[2:]:
        page, _, aliases = argument.rpartition("=")
        check_page(style, page, aliases.split(","))
    if failures:
        print("%d failures" % len(failures))
        sys.exit(1)


main()
