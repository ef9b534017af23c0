#!/bin/bash
# Instructions and (simulated) mispredicted branches per token of each row of
# hue_bench, counted by callgrind over one pass of the row's text (the
# function measuredPass and everything below it, nothing else). For machines
# without hardware counters; the branch figures are callgrind's model of a
# predictor, good for comparing two builds, not for absolute claims.
#
#   bash bench/profile.sh build/release/bin/hue_bench /tmp/hue-corpus [ROW-PATTERN [BEFORE-DIR]]
#
# ROW-PATTERN (an extended regular expression, default: every row) picks
# rows by name, such as 'scan/real/' or 'webhue'. BEFORE-DIR, the plug-ins of
# another build, adds their scan and floor rows, named with "@before", as
# hue_bench --before does.
set -u
bench=$(realpath "$1")
corpus=$2
pattern=${3:-.}
before=()
[ -n "${4:-}" ] && before=(--before "$(realpath "$4")")
command -v valgrind >/dev/null || { echo "profile.sh needs valgrind" >&2; exit 1; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
printf '%-34s %10s %10s %12s %12s\n' row tokens Ir/token mispred/tok Ir/byte
rows=()
for plugin in gatehue beginhue webhue reporthue curlyhue; do
  for text in real repeated; do
    for kind in scan floor capi capi-lines capi-range; do rows+=("$kind/$text/$plugin"); done
    if [ ${#before[@]} -gt 0 ]; then rows+=("scan/$text/$plugin@before" "floor/$text/$plugin@before"); fi
  done
done
for row in "${rows[@]}"; do
  [[ $row =~ $pattern ]] || continue
  line=$(nice valgrind --tool=callgrind --branch-sim=yes --callgrind-out-file="$out/cg" \
    "--toggle-collect=(anonymous namespace)::measuredPass*" "$bench" --corpus "$corpus" "${before[@]}" --pass "$row" 2>/dev/null) ||
    continue
  # "ROW: B bytes, F files, T tokens"
  bytes=$(echo "$line" | sed -E 's/.*: ([0-9]+) bytes.*/\1/')
  tokens=$(echo "$line" | sed -E 's/.* ([0-9]+) tokens.*/\1/')
  totals=$(callgrind_annotate "$out/cg" 2>/dev/null | awk '/PROGRAM TOTALS/ { gsub(/,/, ""); print $1, $5, $9; exit }')
  read -r ir bcm bim <<<"$totals"
  awk -v r="$row" -v t="$tokens" -v b="$bytes" -v ir="$ir" -v m=$((bcm + bim)) \
    'BEGIN { printf "%-34s %10d %10.1f %12.3f %12.2f\n", r, t, ir / t, m / t, ir / b }'
done
