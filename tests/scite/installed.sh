#!/bin/bash
# The hue lexers as a user meets them once they are installed system-wide
# (the Debian package, or `cmake --install` with HUE_SCITE_PROPERTIES_DIR set
# to SciTE's own folder): Debian's SciTE (/usr/bin/scite) under xvfb-run, with
# an empty home folder and no properties of its own; only the test's Lua
# script (tests/scite/dump.lua) and where it writes are given, on SciTE's
# command line. For each language one example (.sqr, .vhd, .pas, .php, .cs):
# SciTE must choose the hue lexer, its styles must be huecat's token classes
# (tests/scite/compare.py) in the light theme's colours on SciTE's own
# background (tests/scite/looks.py), Block Comment (Ctrl+Q), Stream Comment
# and Box Comment must comment code (tests/scite/comments.py), and the
# Language menu and the open dialog's filters must hold the language beside
# SciTE's own entries.
#   installed.sh [--prefix PREFIX] [HUECAT]
#       --prefix: hue installed into PREFIX (cmake --install --prefix PREFIX
#       --component scite) instead: the home folder holds only the one line
#       the README gives for that, "import PREFIX/share/hue/scite/hue"
#       HUECAT: the huecat whose tokens and colours SciTE must show (default:
#       huecat on the PATH, the installed one)
set -u
here=$(cd "$(dirname "$0")" && pwd)
source=$(cd "$here/../.." && pwd)
prefix=
if [ "${1:-}" = --prefix ]; then
  prefix=$(cd "$2" && pwd)
  shift 2
fi
huecat=${1:-$(command -v huecat)}
scite=/usr/bin/scite
for tool in "$scite" xvfb-run python3 "$huecat"; do
  command -v "$tool" >/dev/null || { echo "scite installed: $tool is missing"; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
start=$SECONDS
failed=0
checked=0
# language extension: the files the route promises to colour.
for entry in "sqr sqr" "vhdl vhd" "pascal pas" "php php" "csharp cs"; do
  read -r language extension <<<"$entry"
  checked=$((checked + 1))
  example=$(ls "$source/languages/$language/examples/"*."$extension" 2>/dev/null | head -1)
  if [ -z "$example" ]; then
    echo "FAIL $language: no example .$extension"
    failed=$((failed + 1))
    continue
  fi
  case=$work/$language
  mkdir -p "$case/home" "$case/out"
  [ -n "$prefix" ] && echo "import $prefix/share/hue/scite/hue" > "$case/home/.SciTEUser.properties"
  cp "$example" "$case/"
  name=$(basename "$example")
  (cd "$case" && HOME=$case/home SciTE_USERHOME=$case/home timeout 60 xvfb-run -a "$scite" \
    "-ext.lua.startup.script=$here/dump.lua" "-hue.test.out=$case/out" -hue.test.comments=1 \
    "$case/$name" >"$case/log" 2>&1)
  status=$?
  if [ ! -f "$case/out/done" ] || [ -f "$case/out/error" ] || [ $status -ne 0 ]; then
    echo "FAIL $language $name: SciTE exited $status; $(cat "$case/out/error" 2>/dev/null) $(tail -3 "$case/log")"
    failed=$((failed + 1))
    continue
  fi
  bad=0
  lexer=$(cat "$case/out/lexer")
  if [ "$lexer" != "hue.$language" ]; then
    echo "FAIL $language $name: SciTE chose the lexer '$lexer'"
    failed=$((failed + 1))
    continue
  fi
  python3 "$here/compare.py" "$huecat" "$language" "$case/out/0.text" "$case/out/0.styles" || bad=1
  python3 "$here/looks.py" "$huecat" "$language" light "$case/$name" "$case/out/looks" "#FFFFFF" || bad=1
  said=$(python3 "$here/comments.py" "$case/out" --all) || bad=1
  # The menus: SciTE's own entries (Text, All Source) and one for the
  # language, by its title, that takes every extension huecat gives it.
  menus=$(python3 - "$case/out/menus" "$("$huecat" --list-languages | awk -v l="$language" '$1 == l')" <<'PY'
import re, sys
menu, filters = open(sys.argv[1]).read().split("\n")[:2]
fields = sys.argv[2].split()
extensions = [f[1:] for f in fields if f.startswith(".")]
title = re.search(r"\((.*?)[;)]", sys.argv[2]).group(1)
entries = [menu.split("|")[i:i + 3] for i in range(0, len(menu.split("|")) - 2, 3)]
pairs = [filters.split("|")[i:i + 2] for i in range(0, len(filters.split("|")) - 1, 2)]
errors = []
if not any(e[0] == "Text" for e in entries) or not any(p[0] == "All Source" for p in pairs):
    errors.append("SciTE's own Language menu entries or filters are gone")
if not any(title in e[0] and "hue" in e[0] and e[1] in extensions for e in entries):
    errors.append(f"no Language menu entry for {title} (hue)")
def covers(patterns):
    return all(f"*.{x}" in patterns.split(";") for x in extensions)
if not any(title in p[0] and covers(p[1]) for p in pairs):
    errors.append(f"no open filter for {title} with *.{' *.'.join(extensions)}")
if not any(p[0] == "All Source" and covers(p[1]) for p in pairs):
    errors.append("All Source lacks the language's files")
print("; ".join(errors) if errors else f"{len(entries)} Language menu entries, {len(pairs)} filters, {title}'s among them")
sys.exit(1 if errors else 0)
PY
) || bad=1
  if [ $bad -ne 0 ]; then
    echo "$said" | sed 's/^/     /'
    echo "FAIL $language $name: $menus"
    failed=$((failed + 1))
  else
    echo "ok   $language $name: lexer $lexer, huecat's tokens and light colours on SciTE's background; $menus"
    echo "$said" | sed 's/^/     /'
  fi
done
echo "scite installed: $checked languages, $failed failed, in $((SECONDS - start)) s"
[ "$failed" -eq 0 ]
