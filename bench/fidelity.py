#!/usr/bin/env python3
"""How closely hue's colouring agrees with Pygments' own lexers on real code.

Each non-blank character gets one coarse category from each side: comment
(documentation comments included), preprocessor, string, number, keyword
(type keywords and the literals null/true/false included) or other. The
figures are the share of characters both put in the same category, and per
category the recall: of the characters Pygments puts there, the share hue
puts there too. Pygments stands for "what today's tools show", not for the
truth: a disagreement can be hue's fault, Pygments', or a matter of taste.

    bash bench/prepare_corpus.sh /tmp/hue-corpus
    HUE_LIBRARY=build/release/bin/libhue.so.1 PYTHONPATH=python /usr/bin/python3 \\
        bench/fidelity.py /tmp/hue-corpus [--language php] [--rules classic] [--examples 2]

The corpus is laid out as prepare_corpus.sh leaves it, CORPUS/<plug-in>/...;
every file below a language's folder counts (or an even sample of them,
--max-bytes per language). Prints, per language, the agreement, the recalls
and the most common disagreements (what Pygments says -> what hue says),
each with its share of the characters and examples, then a JSON summary.
"""
import argparse
import collections
import json
import os
import sys

from pygments.lexers import get_lexer_by_name
from pygments.token import Comment, Keyword, Name, Number, String

import hue_pygments
import hue_pygments._native

# language: (corpus folder, Pygments lexer, its options)
LANGUAGES = {
    "php": ("webhue", "php", {"startinline": True}),
    "csharp": ("curlyhue", "csharp", {}),
    "pascal": ("beginhue", "delphi", {}),
    "vhdl": ("gatehue", "vhdl", {}),
}
CATEGORIES = ["comment", "pre", "string", "number", "keyword", "other"]
CODE = {name: i for i, name in enumerate(CATEGORIES)}
UNSET = 255


def category(token_type):
    if token_type in Comment.Preproc or token_type in Comment.PreprocFile:
        return CODE["pre"]
    if token_type in Comment or token_type in String.Doc:
        return CODE["comment"]
    if token_type in String:
        return CODE["string"]
    if token_type in Number:
        return CODE["number"]
    if token_type in Keyword or token_type in Name.Builtin.Pseudo:
        return CODE["keyword"]
    return CODE["other"]


def categories(lexer, text, cache):
    """One category code a character of `text`."""
    out = bytearray([UNSET]) * len(text)
    for index, token_type, value in lexer.get_tokens_unprocessed(text):
        code = cache.get(token_type)
        if code is None:
            code = cache[token_type] = category(token_type)
        end = min(index + len(value), len(text))
        out[index:end] = bytes([code]) * (end - index)
    return out


def files_of(folder, max_bytes):
    """The files below `folder`, sorted; an even sample of them when they hold
    more than `max_bytes` in all."""
    found = []
    for root, _, names in os.walk(folder):
        for name in names:
            path = os.path.join(root, name)
            if os.path.isfile(path):
                found.append((path, os.path.getsize(path)))
    found.sort()
    total = sum(size for _, size in found)
    if max_bytes <= 0 or total <= max_bytes:
        return [path for path, _ in found]
    step = total / max_bytes
    chosen, budget = [], 0.0
    for path, size in found:
        budget += size / step
        if budget >= size:
            chosen.append(path)
            budget -= size
    return chosen


def read(path):
    text = open(path, "rb").read().decode("utf-8", "replace").replace("\r\n", "\n")
    return text[1:] if text.startswith("\ufeff") else text


def example(text, at, width=70):
    """The line of `text` around character `at`, with the character marked."""
    start = text.rfind("\n", 0, at) + 1
    end = text.find("\n", at)
    end = len(text) if end < 0 else end
    line = text[start:end]
    col = at - start
    if len(line) > width:
        left = max(0, col - width // 2)
        line, col = line[left:left + width], col - left
    return line[:col] + "⟦" + line[col:col + 1] + "⟧" + line[col + 1:]


def measure(language, corpus, rules, max_bytes, examples):
    folder, peer_name, peer_options = LANGUAGES[language]
    files = files_of(os.path.join(corpus, folder), max_bytes)
    if not files:
        return None
    hue = hue_pygments.HueLexer(language=language, rules=rules)
    try:
        hue_pygments._native.language(language)
    except OSError as error:
        # A sanitizer build's libhue loads only with its runtime preloaded:
        #   LD_PRELOAD=$(clang++ -print-file-name=libclang_rt.asan-x86_64.so) ASAN_OPTIONS=detect_leaks=0
        sys.exit("fidelity: libhue is not there to measure: %s" % error)
    peer = get_lexer_by_name(peer_name, **peer_options)
    hue_cache, peer_cache = {}, {}
    total = agree = 0
    seen = collections.Counter()
    matched = collections.Counter()
    wrong = collections.Counter()
    shown = collections.defaultdict(list)
    size = 0
    for path in files:
        text = read(path)
        size += len(text)
        ours = categories(hue, text, hue_cache)
        theirs = categories(peer, text, peer_cache)
        for at, (ch, a, b) in enumerate(zip(text, ours, theirs)):
            if a == UNSET or b == UNSET or ch.isspace():
                continue
            total += 1
            seen[b] += 1
            if a == b:
                agree += 1
                matched[b] += 1
                continue
            wrong[(b, a)] += 1
            # Examples: the first disagreements of a kind, one per run.
            kept = shown[(b, a)]
            if len(kept) < examples and (at == 0 or ours[at - 1] != a or theirs[at - 1] != b):
                kept.append("%s: %s" % (os.path.relpath(path, corpus), example(text, at)))
    result = {
        "files": len(files),
        "bytes": size,
        "characters": total,
        "agree": 100.0 * agree / max(total, 1),
        "recall": {CATEGORIES[c]: 100.0 * matched[c] / seen[c] for c in range(len(CATEGORIES) - 1) if seen[c]},
        "disagreements": [
            {"pygments": CATEGORIES[b], "hue": CATEGORIES[a], "share": 100.0 * n / max(total, 1),
             "examples": shown[(b, a)]}
            for (b, a), n in wrong.most_common()
        ],
    }
    return result


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("corpus")
    parser.add_argument("--language", action="append", choices=sorted(LANGUAGES),
                        help="only this language (may be given more than once)")
    parser.add_argument("--rules", choices=["current", "classic"], default="current")
    parser.add_argument("--max-bytes", type=int, default=4_000_000,
                        help="an even sample of at most this many bytes a language (0: every file)")
    parser.add_argument("--examples", type=int, default=1, help="examples per disagreement shown")
    parser.add_argument("--top", type=int, default=8, help="disagreements shown a language")
    args = parser.parse_args()
    summary = {}
    for language in args.language or sorted(LANGUAGES):
        result = measure(language, args.corpus, args.rules, args.max_bytes, args.examples)
        if result is None:
            print("%-7s no files in %s" % (language, os.path.join(args.corpus, LANGUAGES[language][0])))
            continue
        summary[language] = result
        recall = "  ".join("%s %.2f%%" % (name, value) for name, value in result["recall"].items())
        print("%-7s %d files, %d characters: agree %.2f%%  recall: %s"
              % (language, result["files"], result["characters"], result["agree"], recall))
        for d in result["disagreements"][:args.top]:
            print("    %-8s -> %-8s %6.2f%%" % (d["pygments"], d["hue"], d["share"]))
            for line in d["examples"]:
                print("        " + line)
    json.dump({language: {k: v for k, v in r.items() if k != "disagreements"} for language, r in summary.items()},
              sys.stdout)
    print()


if __name__ == "__main__":
    main()
