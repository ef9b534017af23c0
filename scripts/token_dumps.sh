#!/bin/bash
# Token dumps of everything a refactor must leave alone, written by one
# huecat into one folder, so that two builds can be compared with diff -r:
#
#   bash scripts/token_dumps.sh OLD/bin/huecat /tmp/before
#   bash scripts/token_dumps.sh NEW/bin/huecat /tmp/after
#   diff -r /tmp/before /tmp/after && echo identical
#
# The goldens (with their keyword files), the examples plain, with
# --no-resume and with a keyword file, and the benchmark texts (written by
# the hue_bench beside that huecat, when there is one) the same three ways.
# With a third argument, a folder of plug-in files (the shipped DLLs in
# dist/win32, or a build's .so files), those are driven with --plugin instead
# of the languages linked into huecat.
# With RULES set (current or classic), huecat is given --rules RULES; a
# huecat of before the rules existed scans by the editor's rules, as
# RULES=classic does now:
#
#   RULES=classic bash scripts/token_dumps.sh NEW/bin/huecat /tmp/after
#
# Standard error is left out: warnings are not tokens.
set -u
cd "$(dirname "$0")/.."
huecat=$(realpath "$1")
out=$2
dlls=${3:-}
mkdir -p "$out"
out=$(realpath "$out")
bin=$(dirname "$huecat")
run() { # NAME FILE [options...]
  local name=$1 file=$2
  shift 2
  local plugin=()
  [ -z "${RULES:-}" ] || plugin=(--rules "$RULES")
  if [ -n "$dlls" ]; then
    local base
    base=$(realpath "$dlls")/$(plugin_of "$file")
    if [ -f "$base.dll" ]; then plugin+=(--plugin "$base.dll"); else plugin+=(--plugin "$base.so"); fi
  fi
  "$huecat" --format tokens "${plugin[@]}" "$@" "$file" >"$out/$name" 2>/dev/null
  echo "exit $?" >>"$out/$name"
}
# The plug-in of each extension, from the registry as huecat lists it:
# "<language> <plug-in> <extension>... (<title>...)" after a heading line.
declare -A plugin_of_extension=()
while read -r _ plugin rest; do
  for word in $rest; do
    case "$word" in .*) plugin_of_extension[$word]=$plugin ;; *) break ;; esac
  done
done < <("$huecat" --list-languages | tail -n +2)
[ ${#plugin_of_extension[@]} -gt 0 ] || { echo "$huecat --list-languages names no extension" >&2; exit 1; }
plugin_of() { # the plug-in whose extension a file has
  local name=${1##*/}
  local extension=.${name##*.}
  echo "${plugin_of_extension[${extension,,}]:-}"
}
# The same words for every language: a few of each example's own identifiers.
keywords=$out/.keywords
printf '%s\n' onHand amount next_count level LogLevelName TRingLog items receipt \
  cents vendor_id vendor_count as_of_date Entries >"$keywords"
for golden in languages/*/golden/*; do
  case "$golden" in *.jsonl | *.keywords | *.new) continue ;; esac
  [ -f "$golden" ] || continue  # golden/current/: today's rules, which the dumps of a refactor leave out
  name=golden-$(plugin_of "$golden")-$(basename "$golden")
  if [ -f "$golden.keywords" ]; then
    run "$name" "$golden" --keywords "$golden.keywords"
  else
    run "$name" "$golden"
  fi
done
texts=(languages/*/examples/*)
if [ -x "$bin/hue_bench" ]; then
  mkdir -p "$out/.texts"
  "$bin/hue_bench" --write-corpus="$out/.texts"
  texts+=("$out"/.texts/*)
fi
for text in "${texts[@]}"; do
  name=$(basename "$text")
  run "$name" "$text"
  run "$name.no-resume" "$text" --no-resume
  run "$name.keywords" "$text" --keywords "$keywords"
done
rm -rf "$out/.texts"
echo "token dumps: $(ls "$out" | wc -l) files in $out"
