#!/bin/bash
# The lexer library in the real SciTE (Debian's, under xvfb-run): for each
# language's example, golden files and a generated text, SciTE opens a copy
# with bin/hue.properties imported from the user's properties and
# tests/scite/dump.lua as its startup script; the styles it shows after
# styling the whole text, and after each edit of tests/scite/plan.py
# (restyled from the edit's position), must be huecat's token classes for the
# text as it then stands. Each session sets a default background of its own
# (style.*.32), which every style must show, and the colours must be those of
# huecat's page: the light theme, and the dark one (hue.theme=dark) for the
# generated text, whose user properties also set a lexilla.path of their own
# before they import hue.properties (it must be kept). In the first example's session the comment commands of the
# Edit menu must comment a line (tests/scite/comments.py), where the
# language's settings give their strings.
#   run.sh BIN [LIBRARY [LANGUAGE [FILE...]]]
#       BIN: a build's bin/ (huecat, hue.properties, the plug-ins); LIBRARY:
#       another lexer library to load in place of BIN/libhuelexers.so (the
#       mutant; "" for BIN's own); LANGUAGE: only this language, one of
#       those huecat lists; FILEs: the language's texts, in place of its
#       examples and golden files (a language kept outside the tree)
#   HUE_SCITE_SHOTS=DIR  also keep DIR/<language>.png and
#       DIR/<language>-dark.png, screenshots of SciTE showing the language's
#       example in the light theme on SciTE's white, and in the dark theme on
#       a dark default background (for a person to look at)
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
# hue.properties, naming the library under test.
sed "s|^hue.lexilla.path=.*|hue.lexilla.path=$library|" "$bin/hue.properties" > "$work/hue.properties"
# The default background each theme's sessions give SciTE, as a user of that
# theme would (style.*.32); every style must show it.
declare -A backs=([light]="#FFF8E7" [dark]="#1C1C1C")

failed=0
checked=0
# run LANGUAGE FILE KEYWORDS THEME COMMENTS [LEXILLA]: one SciTE session on a
# copy of FILE (KEYWORDS: a custom keyword file or ""; COMMENTS: 1 to try the
# comment commands; LEXILLA: a lexilla.path the user's properties set
# before they import hue.properties, which must keep it).
run() {
  local language=$1 file=$2 keywords=$3 theme=$4 comments=$5 lexilla=${6:-}
  local name case
  name=$(basename "$file")
  case=$work/$checked
  mkdir -p "$case/home" "$case/out"
  cp "$file" "$case/$name"
  python3 "$here/plan.py" "$language" "$file" > "$case/edits"
  {
    [ -n "$lexilla" ] && echo "lexilla.path=$lexilla"
    echo "import $work/hue"
    echo "ext.lua.startup.script=$here/dump.lua"
    echo "hue.test.out=$case/out"
    echo "hue.test.edits=$case/edits"
    echo "hue.test.comments=$comments"
    echo "hue.theme=$theme"
    echo "style.*.32=\$(font.base),back:${backs[$theme]}"
    echo "are.you.sure=0"
    echo "save.session=0"
    echo "save.recent=0"
    if [ -n "$keywords" ]; then
      echo "hue.keywords.$language=$(tr '\n' ' ' < "$keywords")"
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
  for n in $(ls "$case/out" | sed -n 's/^\([0-9]*\)\.styles$/\1/p' | sort -n); do
    steps=$((steps + 1))
    python3 "$here/compare.py" "$huecat" "$language" "$case/out/$n.text" "$case/out/$n.styles" "${kw[@]}" || bad=1
  done
  python3 "$here/looks.py" "$huecat" "$language" "$theme" "$case/$name" "$case/out/looks" "${backs[$theme]}" || bad=1
  local path
  path=$(sed -n 3p "$case/out/menus")
  if [ -n "$lexilla" ] && [ "$path" != "${lexilla//\$(hue.lexilla.path)/$library}" ]; then
    echo "     lexilla.path set before hue.properties: '$lexilla', then '$path'"
    bad=1
  fi
  local said=
  if [ "$comments" = 1 ]; then
    said=$(python3 "$here/comments.py" "$case/out") || bad=1
  fi
  if [ $bad -ne 0 ]; then
    [ -n "$said" ] && echo "$said" | sed 's/^/     /'
    echo "FAIL $language $name"
    failed=$((failed + 1))
  else
    echo "ok   $language $name: $steps stylings ($(($(wc -l < "$case/edits") )) edits) equal huecat's tokens, $theme theme's colours"
    [ -n "$said" ] && echo "$said" | sed 's/^/     /'
  fi
}

# shot LANGUAGE FILE THEME: SciTE showing FILE on a 1024x768 screen, into
# $HUE_SCITE_SHOTS/LANGUAGE.png (light: SciTE's own white) or
# LANGUAGE-dark.png (dark, with a dark default background and caret).
shot() {
  local language=$1 file=$2 theme=$3 case=$work/shot-$1-$3 png
  png=$HUE_SCITE_SHOTS/$language.png
  [ "$theme" = dark ] && png=$HUE_SCITE_SHOTS/$language-dark.png
  mkdir -p "$case/home" "$HUE_SCITE_SHOTS"
  cp "$file" "$case/"
  {
    printf 'import %s\nsave.session=0\nsave.recent=0\nposition.left=0\nposition.top=0\nposition.width=1024\nposition.height=768\n' \
      "$work/hue"
    if [ "$theme" = dark ]; then
      printf 'hue.theme=dark\nstyle.*.32=$(font.base),back:%s\ncaret.fore=#FFFFFF\n' "${backs[dark]}"
    fi
  } > "$case/home/.SciTEUser.properties"
  HOME=$case/home SciTE_USERHOME=$case/home timeout 60 xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
    SciTE "$1" & pid=$!
    sleep 4
    xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng > "$2"
    kill $pid; wait $pid' shot "$case/$(basename "$file")" "$png" >/dev/null 2>&1
  [ -s "$png" ] && echo "shot $png" || echo "no screenshot of $language ($theme)"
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
      case $file in */golden/*) ;; *) shot "$language" "$file" light; shot "$language" "$file" dark ;; esac
    done
  fi
  comments=1
  for file in "${texts[@]}"; do
    # A golden copy of an example is the same test again.
    case $file in
    */golden/*) cmp -s "$file" "$source/languages/$language/examples/$(basename "$file")" && continue ;;
    esac
    keywords=
    [ -f "$file.keywords" ] && keywords=$file.keywords
    run "$language" "$file" "$keywords" light $comments
    comments=0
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
  # This one with a lexilla.path of the user's own, without SciTE's lexers.
  run "$language" "$generated" "" dark 0 '$(hue.lexilla.path)'
done
echo "scite: $checked files, $failed failed"
[ "$failed" -eq 0 ] && [ "$checked" -gt 0 ]
