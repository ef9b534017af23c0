"""hue-pygments against Pygments' own PHP and C# lexers, in one run.

For each text and each lexer, in a fresh child process: ours with the
token list built in C (hue_pygments._tokens), ours on the Python path over
ctypes (HUE_PYGMENTS_CTYPES=1), and Pygments' own:
  lex:        list(lexer.get_tokens(text))
  highlight:  pygments.highlight(text, lexer, HtmlFormatter())
CPU time of the work alone (the best of REPEAT runs, taking turns) and the
child's peak memory (maximum resident set, the largest of the runs), with a
row per lexer and the ratios.

  /usr/bin/python3 bench/pygments_lexers.py CORPUS_DIR [REAL_DIR...]

CORPUS_DIR holds the benchmark texts (`hue_bench --write-corpus=CORPUS_DIR`:
webhue.php, curlyhue.cs). Each REAL_DIR adds one text per language: every
.php or .cs file under it, joined. hue-pygments must be importable (a venv
with it installed, and libhue found: HUE_PREFIX or inside the package).
REPEAT (default 3) sets the runs per figure. bench/pygments_lexers.sh does
all of it from a checkout.
"""

import os
import subprocess
import sys
import time

CHILD = r"""
import sys, time
import pygments
from pygments.formatters import HtmlFormatter
kind, task, path = sys.argv[1:4]
with open(path, encoding="utf-8", errors="replace") as f:
    text = f.read()
if kind in ("C", "ctypes"):
    import hue_pygments
    lexer = hue_pygments.PhpLexer() if path.endswith(".php") else hue_pygments.CSharpLexer()
    list(lexer.get_tokens("x"))  # libhue loaded and the language opened outside the timing
    if bool(hue_pygments._c_part()) != (kind == "C"):
        sys.exit("bench: the C part is %s" % ("missing" if kind == "C" else "used"))
else:
    from pygments.lexers import CSharpLexer, PhpLexer
    lexer = PhpLexer() if path.endswith(".php") else CSharpLexer()
start = time.process_time()
if task == "lex":
    result = len(list(lexer.get_tokens(text)))
else:
    result = len(pygments.highlight(text, lexer, HtmlFormatter()))
print(time.process_time() - start, result)
"""


def run_measured(kind, task, path):
    # Peak memory of this one child: RUSAGE_CHILDREN is a maximum over all
    # children, so each child reports through wait4 instead.
    env = dict(os.environ)
    env.pop("HUE_PYGMENTS_CTYPES", None)
    if kind == "ctypes":
        env["HUE_PYGMENTS_CTYPES"] = "1"
    child = subprocess.Popen([sys.executable, "-c", CHILD, kind, task, path], stdout=subprocess.PIPE, env=env)
    out = child.stdout.read()
    _, status, usage = os.wait4(child.pid, 0)
    child.stdout.close()
    if status != 0:
        sys.exit("bench: %s %s %s failed" % (kind, task, path))
    seconds, result = out.split()
    return float(seconds), int(result), usage.ru_maxrss / 1024.0


def join_real(folder, extension, out_dir):
    parts = []
    for root, _, files in sorted(os.walk(folder)):
        for name in sorted(files):
            if name.endswith(extension):
                with open(os.path.join(root, name), "rb") as f:
                    parts.append(f.read())
    if not parts:
        return None
    path = os.path.join(out_dir, "real_%d%s" % (len(os.listdir(out_dir)), extension))
    with open(path, "wb") as f:
        f.write(b"\n".join(parts))
    return path


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    corpus = sys.argv[1]
    repeat = int(os.environ.get("REPEAT", "3"))
    texts = [os.path.join(corpus, "webhue.php"), os.path.join(corpus, "curlyhue.cs")]
    for folder in sys.argv[2:]:
        for extension in (".php", ".cs"):
            joined = join_real(folder, extension, corpus)
            if joined:
                texts.append(joined)
    print("Pygments %s, Python %s, REPEAT=%d; CPU seconds (best), peak RSS MB (largest)"
          % (__import__("pygments").__version__, sys.version.split()[0], repeat))
    kinds = ("C", "ctypes", "pygments")
    print("%-26s %-9s %8s %8s %8s %6s %6s %6s %7s %7s %7s" % (
        "text", "task", "C s", "ctypes s", "pyg s", "C MB", "ct MB", "pyg MB", "speed C", "ctypes", "mem C"))
    for path in texts:
        size = os.path.getsize(path) / 1e6
        for task in ("lex", "highlight"):
            best = dict.fromkeys(kinds, float("inf"))
            peak = dict.fromkeys(kinds, 0.0)
            for _ in range(repeat):
                for kind in kinds:
                    seconds, _, rss = run_measured(kind, task, path)
                    best[kind] = min(best[kind], seconds)
                    peak[kind] = max(peak[kind], rss)
            pyg = best["pygments"]
            print("%-26s %-9s %8.3f %8.3f %8.3f %6.0f %6.0f %6.0f %6.1fx %6.1fx %6.2fx" % (
                "%s (%.1f MB)" % (os.path.basename(path), size), task, best["C"], best["ctypes"], pyg, peak["C"],
                peak["ctypes"], peak["pygments"], pyg / best["C"], pyg / best["ctypes"],
                peak["C"] / peak["pygments"]))
            sys.stdout.flush()


if __name__ == "__main__":
    main()
