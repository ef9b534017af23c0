#!/bin/bash
# libhue as its users get it: installed by `cmake --install` into a prefix
# in a temporary folder, a project of its own (consumer/) configured, built
# and run against it through the CMake package and through pkg-config, and
# again after the prefix has been moved. With --system, the same against
# the Debian packages installed in /usr (tests/deb/run.sh installs them
# first): found with no path given, the tokens compared with BUILD's huecat.
#   bash tests/install/run.sh <build folder> [--system]
set -u
cd "$(dirname "$0")/../.." || exit 1
build=$(realpath "$1")
mode=${2:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }
sample=languages/php/examples/shop_cart.php
# The tokens huecat gives, as the consumer prints them ("class offset length").
expected() { # HUECAT [OPTION...]
  "$1" --format tokens "${@:2}" "$sample" | python3 -c '
import json, sys
offset = 0
text = open(sys.argv[1], "rb").read()
lines = text.split(b"\n")
starts = []
pos = 0
for line in lines:
    starts.append(pos)
    pos += len(line) + 1
for record in map(json.loads, sys.stdin):
    if "line" not in record: continue
    print(record["class"], starts[record["line"] - 1] + record["start"], record["end"] - record["start"])
' "$sample"
}

consume() { # PREFIX LABEL LIBDIR
  local prefix=$1 label=$2 lib=$1/$3
  local out=$work/out-$label
  # A private prefix is named; the system's is where the tools look anyway.
  local find=(-DCMAKE_PREFIX_PATH="$prefix") pc=(env PKG_CONFIG_PATH="$lib/pkgconfig") rpath=("-Wl,-rpath,$lib")
  if [ "$label" = system ]; then
    find=() pc=() rpath=()
  fi
  rm -rf "$work/cmake-$label" "$work/pc-$label"
  # The CMake package.
  if ! cmake -S tests/install/consumer -B "$work/cmake-$label" -G Ninja "${find[@]}" >/dev/null ||
    ! cmake --build "$work/cmake-$label" >/dev/null; then
    fail "$label: the consumer does not build with find_package"
    return
  fi
  "$work/cmake-$label/colour" "$sample" >"$out.shared" || fail "$label: colour failed"
  cmp -s "$out.shared" "$work/expected" || fail "$label: colour's tokens differ from huecat's"
  # Linked with libhue.a alone: its scanners are inside it. Run from an empty
  # folder with the prefix's plug-in folder gone (and back after), it needs
  # no plug-in file; given the folder, it loads the plug-in file instead.
  if ldd "$work/cmake-$label/colour_static" | grep -q libhue; then
    fail "$label: colour_static needs libhue's shared library"
  fi
  local hidden=""
  if [ "$label" != system ]; then
    hidden=$work/plugins-$label
    mv "$lib/hue" "$hidden"
  fi
  mkdir -p "$work/empty-$label"
  (cd "$work/empty-$label" && "$work/cmake-$label/colour_static" "$OLDPWD/$sample") >"$out.static" ||
    fail "$label: colour_static failed without plug-in files"
  cmp -s "$out.static" "$work/expected" || fail "$label: colour_static's tokens differ from huecat's"
  [ -n "$hidden" ] && mv "$hidden" "$lib/hue"
  "$work/cmake-$label/colour_static" "$sample" "$lib/hue" >"$out.static-file" ||
    fail "$label: colour_static failed with the plug-in folder"
  # A plug-in file has the editor's rules only.
  cmp -s "$out.static-file" "$work/expected-classic" || fail "$label: colour_static's tokens from the plug-in file differ"
  # pkg-config.
  mkdir -p "$work/pc-$label"
  if ! cc -std=c99 -Wall -Wextra -Werror -pedantic tests/install/consumer/colour.c -o "$work/pc-$label/colour" \
    $("${pc[@]}" pkg-config --cflags --libs hue) "${rpath[@]}"; then
    fail "$label: the consumer does not build with pkg-config"
    return
  fi
  local loaded
  loaded=$(ldd "$work/pc-$label/colour" | sed -n 's/^\s*libhue\.so\.1 => \(.*\) (.*/\1/p')
  [ -n "$loaded" ] && [ "$(realpath "$loaded")" = "$(realpath "$lib/libhue.so.1")" ] ||
    fail "$label: the pkg-config build does not load $lib/libhue.so.1 but ${loaded:-nothing}"
  "$work/pc-$label/colour" "$sample" >"$out.pc" || fail "$label: the pkg-config build failed"
  cmp -s "$out.pc" "$work/expected" || fail "$label: the pkg-config build's tokens differ from huecat's"
  # Linked statically through pkg-config --static: libhue.a and everything
  # it needs, nothing else named by hand.
  if cc -static -std=c99 -Wall -Wextra -Werror -pedantic tests/install/consumer/colour.c -o "$work/pc-$label/colour-static" \
    $("${pc[@]}" pkg-config --static --cflags --libs hue) 2>"$work/pc-$label/static.log"; then
    (cd "$work/empty-$label" && "$work/pc-$label/colour-static" "$OLDPWD/$sample") >"$out.pc-static" ||
      fail "$label: the static pkg-config build failed"
    cmp -s "$out.pc-static" "$work/expected" || fail "$label: the static pkg-config build's tokens differ from huecat's"
  else
    fail "$label: the consumer does not link statically with pkg-config --static: $(grep -m3 -i error "$work/pc-$label/static.log")"
  fi
  "$prefix/bin/huecat" --format tokens "$sample" >/dev/null || fail "$label: the installed huecat does not run"
}

if [ "$mode" = --system ]; then
  multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
  expected "$build/bin/huecat" >"$work/expected"
  expected "$build/bin/huecat" --rules classic >"$work/expected-classic"
  [ -s "$work/expected" ] || fail "no tokens from $build/bin/huecat"
  consume /usr system "lib/$multiarch"
  # huecat from the package: the same tokens, and a plug-in file of
  # libhue1's by its name.
  expected /usr/bin/huecat | cmp -s - "$work/expected" || fail "/usr/bin/huecat's tokens differ from $build's huecat"
  expected /usr/bin/huecat --plugin webhue | cmp -s - "$work/expected-classic" ||
    fail "/usr/bin/huecat --plugin webhue: not the plug-in file's tokens: $(/usr/bin/huecat --plugin webhue "$sample" 2>&1 >/dev/null)"
  for page in huecat hue hue_scan_text; do
    [ -n "$(man -P cat "$page" 2>/dev/null | head -3)" ] || fail "man $page shows nothing"
  done
  [ "$failed" -eq 0 ] && echo "installed libhue: ok"
  exit "$failed"
fi

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null || { echo "FAIL: cmake --install"; exit 1; }
expected "$prefix/bin/huecat" >"$work/expected"
[ -s "$work/expected" ] || fail "no tokens from the installed huecat"
expected "$prefix/bin/huecat" --rules classic >"$work/expected-classic"
cmp -s "$work/expected" "$work/expected-classic" && fail "the two rule sets give the same tokens of $sample"
for file in include/hue/hue.h lib/libhue.so.1 lib/libhue.a lib/pkgconfig/hue.pc lib/cmake/hue/hueConfig.cmake \
  share/man/man1/huecat.1 lib/hue/webhue.so share/doc/hue/LICENSE; do
  [ -e "$prefix/$file" ] || fail "not installed: $file"
done
exported=$(nm -D --defined-only "$prefix/lib/libhue.so.1" | awk '$2 == "T" {print $3}' | grep -v '^hue_')
[ -z "$exported" ] || fail "libhue.so.1 exports more than hue_*: $exported"
# Weak definitions (inline functions, template instances) are any copy's;
# hue::capi's C++ entries are for hue's own lexer library.
exported=$(nm -g --defined-only "$prefix/lib/libhue.a" | awk 'NF == 3 && $2 !~ /^[WVu]$/ {print $3}' |
  grep -v '^hue_' | grep -v '^_ZN3hue4capi')
[ -z "$exported" ] || fail "libhue.a defines more than hue_* and hue::capi: $(echo "$exported" | head -5)"
# A manual page for every function libhue exports, naming it in its
# synopsis, that man's formatter reads without a warning; and hue(3).
for function in $(nm -D --defined-only "$prefix/lib/libhue.so.1" | awk '$2 == "T" && $3 ~ /^hue_/ {print $3}') hue; do
  page=$prefix/share/man/man3/$function.3
  if [ ! -s "$page" ]; then
    fail "no manual page for $function"
    continue
  fi
  [ "$function" = hue ] || grep -q "^\.B .*[ *]$function(" "$page" || fail "$function.3: its synopsis lacks $function"
  warnings=$(groff -man -Tutf8 -ww -z "$page" 2>&1)
  [ -z "$warnings" ] || fail "$function.3: $warnings"
done
consume "$prefix" installed lib
mv "$prefix" "$work/moved"
consume "$work/moved" moved lib

[ "$failed" -eq 0 ] && echo "install: ok"
exit "$failed"
