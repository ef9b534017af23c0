#!/bin/bash
# A language that lives in one folder reaches every door: Toy (tests/madeup/toy,
# outside languages/), built alone into build/madeup with HUE_EXTRA_LANGUAGES,
# is checked through huecat (its listing, tokens and HTML pages), libhue's C
# interface (a C99 program linked with libhue.a alone: classes, kinds, and a
# restart at every line of the example, which takes the here-text's carry),
# the lexers (their SciTE settings, and the real SciTE colouring the example
# as huecat does) and hue-pygments (Debian's python3, the package installed
# from python/).
#   bash tests/madeup/run.sh
set -u
cd "$(dirname "$0")/../.."
root=$PWD
build=build/madeup
bin=$root/$build/bin
toy=$root/tests/madeup/toy
example=$toy/example.toy
keywords=$toy/example.toy.keywords
python=/usr/bin/python3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
# section TITLE COMMAND...: runs a check, which prints its own lines.
section() {
  local title=$1
  shift
  echo "-- $title"
  if ! "$@"; then
    echo "FAIL $title"
    failed=$((failed + 1))
  fi
}

# The language's own classes, as its registry line declares them:
# number|display name|kind.
classes=("10|Toy Keyword|keyword" "11|Toy Name|identifier" "12|Toy Operator|operator" "13|Toy Custom|custom-keyword")

echo "-- build: $build, the toy language alone"
start=$SECONDS
cmake -S . -B $build -G Ninja -DCMAKE_BUILD_TYPE=Debug -DHUE_TESTS=OFF -DHUE_EXTRA_LANGUAGES=tests/madeup/toy \
  -DHUE_ONLY_LANGUAGES=toy >"$work/configure.log" 2>&1 || { cat "$work/configure.log"; echo "FAIL configure"; exit 1; }
cmake --build $build -j "${HUE_JOBS:-2}" --target huecat hue hue_static huelexers hue_scite_properties hue_properties \
  >"$work/build.log" 2>&1 || { tail -40 "$work/build.log"; echo "FAIL build"; exit 1; }
echo "   built in $((SECONDS - start)) s"

listing() {
  local out
  out=$("$bin/huecat" --list-languages) || return 1
  echo "$out" | sed 's/^/     /'
  # The build makes the toy and nothing else.
  echo "$out" | tail -n +2 | grep -Eq '^toy +toyhue +\.toy +\(Toy\)$' && [ "$(echo "$out" | wc -l)" -eq 2 ] &&
    echo "ok   huecat --list-languages: toy, toyhue, .toy, and no other language"
}
section "huecat --list-languages" listing

# Chosen tokens of the example: line|text|class name, and "keywords" for
# those with the example's custom keywords given.
section "huecat --format tokens" "$python" tests/madeup/check.py tokens "$bin/huecat" "$example" "$keywords" \
  "${classes[@]}" <<'TABLE'
1|# Toy: a made-up language, just enough of one to reach every door.|Comment
2|let|Toy Keyword
2|greeting|Toy Name
2|=|Toy Operator
2|"hello, \"world\""|String
3|42|Number
6|    |Plain
5|begin|Toy Keyword
6|{|Toy Operator
7|print|Toy Name
7|print|Toy Custom|keywords
15|total|Toy Custom|keywords
9|<<END|String
9|# the text starts on the next line|Comment
10|first line of the here-text|String
11|  # no comment in here, "no string" either, and no <<OTHER opener|String
13| END is not the terminator, nor is END with more after it|String
14|END|String
15|let|Toy Keyword
15|7|Number
16|end|Toy Keyword
18|"unclosed at the line's end|String
19|let|Toy Keyword
19|<<VERSE|String
21|VERSE|String
22|done|Toy Name
TABLE

capi() {
  mkdir -p "$work/empty" &&
    cc -std=c99 -pedantic -Wall -Wextra -Werror -I libhue/include tests/madeup/toy_capi.c "$build/libhue/libhue.a" \
      -lstdc++ -lm -lpthread -ldl -o "$work/toy_capi" || return 1
  # From an empty folder: nothing but the program and what libhue.a put in it.
  (cd "$work/empty" && "$work/toy_capi" "$example" "${classes[@]}") >"$work/capi.out"
  local status=$?
  grep -v '^style ' "$work/capi.out"
  return $status
}
section "the C interface, from libhue.a alone" capi

section "huecat --format html" "$python" tests/madeup/check.py page "$bin/huecat" "$example" "$work/capi.out" \
  libhue/themes.cpp "${classes[@]}"

section "the lexers' SciTE settings" "$python" tests/madeup/check.py properties "$bin/hue.properties" \
  "$work/capi.out" libhue/themes.cpp "${classes[@]}"
section "the lexers in SciTE" bash tests/scite/run.sh "$bin" "" toy "$example"

pygments() {
  # The package as tests/pygments/run.sh installs it (its C part built, no
  # libhue of its own: this build's, through HUE_LIBRARY), from a copy: pip
  # builds in the source folder.
  cp -r python "$work/src" && rm -rf "$work/src/build" "$work/src"/*.egg-info "$work/src/hue_pygments/native" &&
    "$python" -m venv --system-site-packages "$work/venv" &&
    HUE_PYGMENTS_LIBHUE=system "$work/venv/bin/pip" install -q --no-build-isolation --no-index "$work/src" ||
    return 1
  local status=0
  (cd "$work" && env -u HUE_PREFIX HUE_LIBRARY="$bin/libhue.so.1" "$work/venv/bin/python3" \
    "$root/tests/madeup/check.py" pygments "$bin/huecat" "$example" "$keywords" "${classes[@]}") || status=1
  echo "   the same without the C part (HUE_PYGMENTS_CTYPES=1)"
  (cd "$work" && env -u HUE_PREFIX HUE_LIBRARY="$bin/libhue.so.1" HUE_PYGMENTS_CTYPES=1 "$work/venv/bin/python3" \
    "$root/tests/madeup/check.py" pygments "$bin/huecat" "$example" "$keywords" "${classes[@]}") || status=1
  return $status
}
section "hue-pygments" pygments

echo "madeup language: $failed failed, in $((SECONDS - start)) s"
[ "$failed" -eq 0 ]
