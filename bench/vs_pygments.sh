#!/bin/bash
# huecat against Pygments, end to end, on the generated benchmark texts
# (about 4 MB of PHP and of C#, the texts hue_bench scans):
#
#   huecat --format ansi --color always FILE > /dev/null
#   python3: highlight(text, PhpLexer() or CSharpLexer(), TerminalFormatter())
#
# Prints the CPU time (user + sys, the best of REPEAT runs of Pygments and of
# five times as many of huecat, taking turns) of each, their ratio, huecat's
# CPU time when the text comes through a pipe, and huecat's peak memory
# (maximum resident set) for --format ansi, tokens and html, also on one
# 10 MB line and on 200 MB of PHP read from a file and from a pipe.
#
#   bash bench/vs_pygments.sh [BEFORE_HUECAT]
#
# builds the optimised `release` preset first. BEFORE_HUECAT, another huecat
# with its plug-ins beside it (an older build, say), is measured in the same
# run. Pygments is the Debian package python3-pygments, run by /usr/bin/python3;
# peak memory comes from GNU time (package time). REPEAT (default 3) sets the
# runs per figure.
set -eu
cd "$(dirname "$0")/.."
before=${1:-}
cmake --preset release >/dev/null
cmake --build build/release --target huecat hue_bench -j "${HUE_JOBS:-2}" >/dev/null
texts=$(mktemp -d)
trap 'rm -rf "$texts"' EXIT
build/release/bin/hue_bench --write-corpus="$texts"
/usr/bin/python3 - "$texts" build/release/bin/huecat "$before" "${REPEAT:-3}" <<'EOF'
import os, subprocess, sys

texts, huecat, before, repeat = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
line = "total += items[i] * 2 + count; "
with open(os.path.join(texts, "one_line.cs"), "w") as f:
    f.write(line * ((10 << 20) // len(line) + 1))

PYGMENTS = """
import sys
from pygments import highlight
from pygments.lexers import CSharpLexer, PhpLexer
from pygments.formatters import TerminalFormatter
path = sys.argv[1]
with open(path, encoding="utf-8", errors="replace") as f:
    text = f.read()
lexer = PhpLexer() if path.endswith(".php") else CSharpLexer()
sys.stdout.write(highlight(text, lexer, TerminalFormatter()))
"""

def run_cpu(command, piped=None):
    """User + sys CPU seconds of one run, output to /dev/null; with `piped`,
    standard input is a pipe that cat fills with that file."""
    with open(os.devnull, "wb") as null:
        feeder = subprocess.Popen(["cat", piped], stdout=subprocess.PIPE) if piped else None
        child = subprocess.Popen(command, stdout=null, stdin=feeder.stdout if feeder else None)
        if feeder:
            feeder.stdout.close()
        _, status, usage = os.wait4(child.pid, 0)
        if feeder:
            feeder.wait()
    if status != 0:
        sys.exit("failed: " + " ".join(command))
    return usage.ru_utime + usage.ru_stime

def best_cpu(commands, runs, piped=None):
    """Best CPU seconds of each command; the commands take turns, so that a
    busy moment of the machine falls on all of them alike."""
    best = [None] * len(commands)
    for _ in range(repeat):
        for i, command in enumerate(commands):
            for _ in range(runs[i]):
                seconds = run_cpu(command, piped)
                best[i] = seconds if best[i] is None else min(best[i], seconds)
    return best

def peak(command, piped=None):
    """Peak resident memory in bytes, from GNU time (a small process of its
    own, so that the figure is the command's, not this script's)."""
    report = os.path.join(texts, "time.out")
    with open(os.devnull, "wb") as null:
        feeder = subprocess.Popen(["cat", piped], stdout=subprocess.PIPE) if piped else None
        subprocess.run(["/usr/bin/time", "-f", "%M", "-o", report] + command, stdout=null, check=True,
                       stdin=feeder.stdout if feeder else None)
        if feeder:
            feeder.stdout.close()
            feeder.wait()
    with open(report) as f:
        return int(f.read().split()[-1]) * 1024

def colours(binary):
    help_text = subprocess.run([binary, "--help"], capture_output=True, text=True).stdout
    return ["--color", "always"] if "--color" in help_text else []

builds = [("huecat", huecat)] + ([("before", before)] if before else [])
mb = lambda n: n / 1e6

print("CPU time, user + sys, best of %d runs (huecat: %d), output to /dev/null, ms" % (repeat, 5 * repeat))
header = "%-13s %6s" % ("text", "MB") + "".join("%11s %7s" % (name, "ratio") for name, _ in builds) + "%11s" % "Pygments"
print(header)
for name in ("webhue.php", "curlyhue.cs"):
    path = os.path.join(texts, name)
    commands = [["/usr/bin/python3", "-c", PYGMENTS, path]]
    commands += [[binary, "--format", "ansi"] + colours(binary) + [path] for _, binary in builds]
    # huecat's runs are short: it runs five times for each Pygments run.
    times = best_cpu(commands, [1] + [5] * len(builds))
    reference = times[0]
    row = "%-13s %6.1f" % (name, mb(os.path.getsize(path)))
    for seconds in times[1:]:
        row += "%11.1f %6.0fx" % (seconds * 1000, reference / seconds)
    print(row + "%11.0f" % (reference * 1000))

print()
print("huecat reading the same text from a pipe (cat FILE | huecat --plugin P -), CPU ms, best of %d" % (5 * repeat))
print("%-13s %6s" % ("text", "MB") + "".join("%11s %11s" % (name, "from file") for name, _ in builds))
for name, plugin in (("webhue.php", "webhue"), ("curlyhue.cs", "curlyhue")):
    path = os.path.join(texts, name)
    row = "%-13s %6.1f" % (name, mb(os.path.getsize(path)))
    for _, binary in builds:
        piped, = best_cpu([[binary, "--format", "ansi"] + colours(binary) + ["--plugin", plugin, "-"]], [5], path)
        whole, = best_cpu([[binary, "--format", "ansi"] + colours(binary) + [path]], [5])
        row += "%11.1f %11.1f" % (piped * 1000, whole * 1000)
    print(row)

print()
print("peak resident memory, MB (what is beyond the file's own size in brackets)")
print("%-13s %6s %7s" % ("text", "MB", "build") + "".join("%16s" % f for f in ("ansi", "tokens", "html")))
with open(os.path.join(texts, "webhue.php"), "rb") as f:
    php = f.read()
with open(os.path.join(texts, "big.php"), "wb") as f:
    for _ in range(200 * 1000 * 1000 // len(php) + 1):
        f.write(php)
for name, piped in (("webhue.php", False), ("curlyhue.cs", False), ("one_line.cs", False), ("big.php", False),
                    ("big.php", True)):
    path = os.path.join(texts, name)
    size = os.path.getsize(path)
    for build, binary in builds:
        row = "%-13s %6.1f %7s" % (name + (" |" if piped else ""), mb(size), build)
        for form in ("ansi", "tokens", "html"):
            command = [binary, "--format", form] + (colours(binary) if form == "ansi" else [])
            command += ["--plugin", "webhue", "-"] if piped else [path]
            used = peak(command, path if piped else None)
            row += "%16s" % ("%.1f (+%.1f)" % (mb(used), mb(used - size)))
        print(row)
print("(a name with | : the text came through a pipe)")
EOF
