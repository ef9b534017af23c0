#!/bin/bash
# Wall time against CPU time of a tree run: huecat -d -j1 over many small
# files, so that time spent waiting for the disk (a flush per page) shows
# as wall time well above CPU time.
#   bash bench/tree_wall.sh [HUECAT] [FILES] [RUNS]
# HUECAT defaults to build/release/bin/huecat, FILES to 20000, RUNS to 3.
# Prints each run's wall and CPU (user + system) seconds and their ratio.
set -eu
cd "$(dirname "$0")/.."
huecat=${1:-build/release/bin/huecat}
files=${2:-20000}
runs=${3:-3}
work=$(mktemp -d "${TMPDIR:-/tmp}/hue-tree-wall.XXXXXX")
trap 'rm -rf "$work"' EXIT
# Small files of every language, spread over 100 folders, on the disk the
# work folder is on (not a memory file system, where a flush costs nothing).
mapfile -t examples < <(ls languages/*/examples/*)
for ((i = 0; i < files; i++)); do
  example=${examples[i % ${#examples[@]}]}
  folder="$work/src/d$((i % 100))"
  [ -d "$folder" ] || mkdir -p "$folder"
  head -c 600 "$example" > "$folder/f$i.${example##*.}"
done
echo "$files files, $(du -sh "$work/src" | cut -f1) on $(df --output=fstype "$work" | tail -1) ($huecat)"
for ((r = 1; r <= runs; r++)); do
  rm -rf "$work/out"
  /usr/bin/time -f '%e %U %S' -o "$work/time" "$huecat" -d "$work/out" -j 1 "$work/src" 2>/dev/null || true
  read -r wall user sys < "$work/time"
  awk -v w="$wall" -v u="$user" -v s="$sys" -v r="$r" \
    'BEGIN { c = u + s; printf "run %d: wall %.2f s, cpu %.2f s, wall/cpu %.2f\n", r, w, c, (c > 0 ? w / c : 0) }'
done
