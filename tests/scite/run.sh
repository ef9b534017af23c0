#!/bin/bash
# The lexer library in the real SciTE (Debian's, under xvfb-run): for each
# language's example, golden files and a generated text, SciTE opens a copy
# with bin/hue.properties imported from the user's properties and
# tests/scite/dump.lua as its startup script; the styles it shows after
# styling the whole text, and after each edit of tests/scite/plan.py
# (restyled from the edit's position), must be huecat's token classes for the
# text as it then stands.
#   run.sh BIN [LIBRARY [LANGUAGE [FILE...]]]
#       BIN: a build's bin/ (huecat, hue.properties, the plug-ins); LIBRARY:
#       another lexer library to load in place of BIN/libhuelexers.so (the
#       mutant; "" for BIN's own); LANGUAGE: only this language, one of
#       those huecat lists; FILEs: the language's texts, in place of its
#       examples and golden files (a language kept outside the tree)
#   HUE_SCITE_SHOTS=DIR  also keep DIR/<language>.png, a screenshot of SciTE
#       showing the language's example (for a person to look at)
set -u
here=$(cd "$(dirname "$0")" && pwd)
source=$(cd "$here/../.." && pwd)
bin=$(cd "$1" && pwd)
library=${2:-$bin/libhuelexers.so}
library=$(cd "$(dirname "$library")" && pwd)/$(basename "$library")
only=${3:-}
given=("${@:4}")
if [ ${#given[@]} -gt 0 ] && [ -z "$only" ]; then
  echo "scite test: FILEs belong to one LANGUAGE"
  exit 1
fi
huecat=$bin/huecat
for tool in SciTE xvfb-run python3; do
  command -v $tool >/dev/null || { echo "scite test: $tool is missing (scripts/setup.sh installs it)"; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# hue.properties, its lexilla.path on the library under test.
sed "s|^lexilla.path=.*|lexilla.path=.;$library|" "$bin/hue.properties" > "$work/hue.properties"

failed=0
checked=0
# run LANGUAGE FILE [KEYWORDS]: one SciTE session on a copy of FILE.
run() {
  local language=$1 file=$2 keywords=${3:-}
  local name case
  name=$(basename "$file")
  case=$work/$checked
  mkdir -p "$case/home" "$case/out"
  cp "$file" "$case/$name"
  python3 "$here/plan.py" "$language" "$file" > "$case/edits"
  {
    echo "import $work/hue"
    echo "ext.lua.startup.script=$here/dump.lua"
    echo "hue.test.out=$case/out"
    echo "hue.test.edits=$case/edits"
    echo "are.you.sure=0"
    echo "save.session=0"
    echo "save.recent=0"
    if [ -n "$keywords" ]; then
      echo "keywords.\$(file.patterns.hue.$language)=$(tr '\n' ' ' < "$keywords")"
    fi
  } > "$case/home/.SciTEUser.properties"
  (cd "$case" && HOME=$case/home SciTE_USERHOME=$case/home timeout 60 \
    xvfb-run -a SciTE "$case/$name" >"$case/log" 2>&1)
  local status=$?
  checked=$((checked + 1))
  if [ ! -f "$case/out/done" ] || [ -f "$case/out/error" ] || [ $status -ne 0 ]; then
    echo "FAIL $language $name: SciTE exited $status; $(cat "$case/out/error" 2>/dev/null) $(tail -3 "$case/log")"
    failed=$((failed + 1))
    return
  fi
  if [ "$(cat "$case/out/lexer")" != "hue.$language" ]; then
    echo "FAIL $language $name: SciTE chose lexer '$(cat "$case/out/lexer")'"
    failed=$((failed + 1))
    return
  fi
  local kw=()
  [ -n "$keywords" ] && kw=(--keywords "$keywords")
  local n steps=0 bad=0
  for n in $(ls "$case/out" | sed -n 's/\.styles$//p' | sort -n); do
    steps=$((steps + 1))
    python3 "$here/compare.py" "$huecat" "$language" "$case/out/$n.text" "$case/out/$n.styles" "${kw[@]}" || bad=1
  done
  if [ $bad -ne 0 ]; then
    echo "FAIL $language $name"
    failed=$((failed + 1))
  else
    echo "ok   $language $name: $steps stylings ($(($(wc -l < "$case/edits") )) edits) equal huecat's tokens"
  fi
}

# shot LANGUAGE FILE: SciTE showing FILE on a 1024x768 screen, into
# $HUE_SCITE_SHOTS/LANGUAGE.png.
shot() {
  local language=$1 file=$2 case=$work/shot-$1
  mkdir -p "$case/home" "$HUE_SCITE_SHOTS"
  cp "$file" "$case/"
  printf 'import %s\nsave.session=0\nsave.recent=0\nposition.left=0\nposition.top=0\nposition.width=1024\nposition.height=768\n' \
    "$work/hue" > "$case/home/.SciTEUser.properties"
  HOME=$case/home SciTE_USERHOME=$case/home timeout 60 xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
    SciTE "$1" & pid=$!
    sleep 4
    xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng > "$2"
    kill $pid; wait $pid' shot "$case/$(basename "$file")" "$HUE_SCITE_SHOTS/$language.png" >/dev/null 2>&1
  [ -s "$HUE_SCITE_SHOTS/$language.png" ] && echo "shot $HUE_SCITE_SHOTS/$language.png" || echo "no screenshot of $language"
}

# The build's languages as huecat lists them (name, plug-in, extensions), read
# whole before any SciTE session can take the standard input.
mapfile -t languages < <("$huecat" --list-languages | tail -n +2)
for entry in "${languages[@]}"; do
  read -r language _ extension _ <<<"$entry"
  extension=${extension#.}
  [ -n "$only" ] && [ "$only" != "$language" ] && continue
  texts=("${given[@]}")
  if [ ${#given[@]} -eq 0 ]; then
    for file in "$source"/languages/"$language"/examples/*."$extension" \
      "$source"/languages/"$language"/golden/*."$extension"; do
      [ -f "$file" ] && texts+=("$file")
    done
  fi
  if [ -n "${HUE_SCITE_SHOTS:-}" ]; then
    for file in "${texts[@]}"; do
      case $file in */golden/*) ;; *) shot "$language" "$file" ;; esac
    done
  fi
  for file in "${texts[@]}"; do
    # A golden copy of an example is the same test again.
    case $file in
    */golden/*) cmp -s "$file" "$source/languages/$language/examples/$(basename "$file")" && continue ;;
    esac
    keywords=
    [ -f "$file.keywords" ] && keywords=$file.keywords
    run "$language" "$file" "$keywords"
  done
  # A generated text: every file of the language, ten times, digits shifted.
  generated=$work/generated.$extension
  python3 - "$generated" "${texts[@]}" <<'PY'
import sys
parts = [open(p, "rb").read() for p in sys.argv[2:]]
out = bytearray()
for copy in range(10):
    for part in parts:
        out += bytes((48 + (c - 48 + copy) % 10) if 48 <= c <= 57 else c for c in part)
        out += b"\n"
open(sys.argv[1], "wb").write(out)
PY
  run "$language" "$generated"
done
echo "scite: $checked files, $failed failed"
[ "$failed" -eq 0 ] && [ "$checked" -gt 0 ]
