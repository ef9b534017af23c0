#!/bin/bash
# Runs the shipped 32-bit Windows plug-in files themselves: huecat of the
# 32-bit Linux build maps each DLL with the PE test loader (under qemu-i386)
# and must give, byte for byte, what the Linux build gives with the same
# plug-in's .so: stdout, stderr, exit status and saved theme. Then checks the
# loader through a probe plug-in built by the same compiler, and checks this
# script: a copy of gatehue.dll with one keyword byte changed must fail.
#
#   bash tests/pe/run_shipped.sh [DIR]      (default dist/win32)
#
# Prints "N passed, N failed"; exits non-zero on any difference.
set -u
ulimit -c 0
start=$SECONDS
root=$(cd "$(dirname "$0")/../.." && pwd)
dir=${1:-$root/dist/win32}
if [ ! -d "$dir" ]; then
  echo "FAIL no folder $dir"
  echo "0 passed, 1 failed"
  exit 1
fi
dir=$(cd "$dir" && pwd)
cd "$root" || exit 1

# The test-only 32-bit Linux huecat, which loads a .dll path with the PE loader;
# the optimised Linux build as the reference, with the benchmark's generator.
build() {
  local preset=$1
  shift
  { [ -f "build/$preset/CMakeCache.txt" ] || cmake --preset "$preset" >/dev/null; } &&
    cmake --build "build/$preset" --target "$@" -j "${HUE_JOBS:-2}" >"build/$preset/shipped.log" 2>&1 && return 0
  tail -20 "build/$preset/shipped.log" 2>/dev/null
  echo "FAIL cannot build $* in build/$preset"
  echo "0 passed, 1 failed"
  exit 1
}
build linux-i386 huecat-pe
build release huecat hue_bench
shipped_huecat=(qemu-i386 -L / "$root/build/linux-i386/bin/huecat-pe")
reference_huecat=("$root/build/release/bin/huecat")
reference_dir=$root/build/release/bin
# Every plug-in of the registry, as the reference huecat lists them.
mapfile -t plugins < <("${reference_huecat[@]}" --list-languages | tail -n +2 | awk '{print $2}')
[ ${#plugins[@]} -gt 0 ] || { echo "FAIL huecat --list-languages names no plug-in"; echo "0 passed, 1 failed"; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Every plug-in colours every input: the examples and the goldens' inputs.
mapfile -t inputs < <(find languages/*/examples languages/*/golden -type f ! -name '*.jsonl' ! -name '*.new' ! -name '*.keywords' 2>/dev/null | LC_ALL=C sort)
[ ${#inputs[@]} -gt 0 ] || { echo "FAIL no examples or goldens to colour"; exit 1; }

# About 1 MB of generated text per language, cut at a line end.
mkdir -p "$work/full" "$work/generated"
"$root/build/release/bin/hue_bench" --write-corpus="$work/full" || { echo "FAIL hue_bench --write-corpus"; exit 1; }
for f in "$work"/full/*; do head -c 1048576 "$f" | LC_ALL=C sed '$d' >"$work/generated/$(basename "$f")"; done

passed=0
failed=0
pass() {
  passed=$((passed + 1))
  echo "ok   $1"
}
failure() {
  failed=$((failed + 1))
  echo "FAIL $1${2:+: $2}"
}

sed_literal() { printf '%s' "$1" | sed 's/[][\\.*^$|]/\\&/g'; }

# run SIDE PLUGIN [VAR=VALUE...] -- ARGS...: one huecat; its stdout, stderr,
# status and saved theme (ARGS' word SAVED) land in $work/SIDE.*.
run() {
  local side=$1 plugin=$2 envs=() args=() a
  shift 2
  while [ "$1" != -- ]; do
    envs+=("$1")
    shift
  done
  shift
  for a in "$@"; do
    [ "$a" = SAVED ] && a=$work/$side.theme
    args+=("$a")
  done
  rm -f "$work/$side".{out,err,status,theme}
  local huecat=("${reference_huecat[@]}")
  [ "$side" = shipped ] && huecat=("${shipped_huecat[@]}")
  env "${envs[@]}" "${huecat[@]}" --plugin "$plugin" "${args[@]}" >"$work/$side.out" 2>"$work/$side.err"
  echo $? >"$work/$side.status"
  # The plug-in's path is the one thing that must differ.
  sed -i "s|$(sed_literal "$plugin")|PLUGIN|g" "$work/$side.out" "$work/$side.err"
}

# compare DLL SO [VAR=VALUE...] -- ARGS...: the DLL (with the variables)
# against the .so; the parts that differ in $differs.
compare() {
  local dll=$1 so=$2
  shift 2
  local envs=()
  while [ "$1" != -- ]; do
    envs+=("$1")
    shift
  done
  run reference "$so" -- "${@:2}"
  run shipped "$dll" "${envs[@]}" -- "${@:2}"
  differs=()
  local part
  for part in status out err; do
    cmp -s "$work/reference.$part" "$work/shipped.$part" || differs+=("$part")
  done
  if [ -f "$work/reference.theme" ] || [ -f "$work/shipped.theme" ]; then
    cmp -s "$work/reference.theme" "$work/shipped.theme" 2>/dev/null || differs+=(theme)
  fi
  [ ${#differs[@]} -eq 0 ]
}

# check NAME DLL SO [VAR=VALUE...] -- ARGS...
check() {
  local name=$1
  shift
  if compare "$@"; then
    pass "$name"
    return
  fi
  failure "$name" "${differs[*]} differ"
  local part
  for part in "${differs[@]}"; do
    echo "     $part, Linux build (<) against shipped DLL (>):"
    diff "$work/reference.$part" "$work/shipped.$part" 2>&1 | head -6 | cut -c1-200 | cat -v | sed 's/^/       /'
  done
}

# A theme for a plug-in's own classes (every third one left without a
# colour) and for some host classes, from the names the Linux build lists.
write_theme() {
  "${reference_huecat[@]}" --info --plugin "$2" | sed -n 's/^  *[0-9][0-9]*  //p' |
    awk 'NR % 3 != 0 { printf "%s = #%02x%02x%02x\n", $0, (40 + NR * 17) % 256, (200 - NR * 13) % 256, NR * 29 % 256 }' >"$1"
  printf 'Keyword = #0000c0\nComment = #008000\nString = #a31515\n' >>"$1"
}

for p in "${plugins[@]}"; do
  dll=$dir/$p.dll
  so=$reference_dir/$p.so
  if [ ! -f "$dll" ]; then
    failure "$p" "no $dll"
    continue
  fi
  theme=$work/$p.theme
  write_theme "$theme" "$so"
  generated=("$work/generated/$p".*)
  check "$p tokens" "$dll" "$so" -- --format tokens "${inputs[@]}"
  check "$p tokens --no-resume" "$dll" "$so" -- --format tokens --no-resume "${inputs[@]}"
  check "$p tokens --keywords" "$dll" "$so" -- --format tokens --keywords tests/pe/keywords.txt "${inputs[@]}"
  check "$p --info --theme --save-theme" "$dll" "$so" -- --info --theme "$theme" --save-theme SAVED
  check "$p ansi --theme --save-theme" "$dll" "$so" -- --theme "$theme" --save-theme SAVED "${inputs[@]}"
  check "$p tokens, relocated" "$dll" "$so" HUE_PE_RELOCATE=1 -- --format tokens "${inputs[@]}"
  check "$p tokens, $(basename "${generated[0]}") ($(wc -c <"${generated[0]}") bytes)" "$dll" "$so" -- \
    --format tokens "${generated[0]}"
  # The two mappings the loader has: at the preferred base and relocated.
  at_base=$(HUE_PE_VERBOSE=1 "${shipped_huecat[@]}" --info --plugin "$dll" 2>&1 >/dev/null)
  moved=$(HUE_PE_VERBOSE=1 HUE_PE_RELOCATE=1 "${shipped_huecat[@]}" --info --plugin "$dll" 2>&1 >/dev/null)
  if [[ $at_base == *"$p.dll mapped at 0x"*", its preferred base 0x"* && $moved == *"$p.dll mapped at 0x"*", relocated from 0x"* ]]; then
    pass "$p maps at its preferred base and relocated"
  else
    failure "$p maps at its preferred base and relocated" "$at_base / $moved"
  fi
done

# The loader seen from inside a DLL: a probe plug-in reports what it finds
# as its class names; its first custom keyword makes it misbehave.
# probe NAME KEYWORD STATUS STDERR STDOUT [VAR=VALUE...] (STDERR, STDOUT: globs)
probe() {
  local name=$1 keyword=$2 want_status=$3 want_err=$4 want_out=$5
  shift 5
  printf '%s\n' "$keyword" >"$work/probe.keywords"
  # In a subshell whose own report of the expected crashes goes nowhere.
  (
    env "$@" "${shipped_huecat[@]}" --info --plugin "$work/probe.dll" --keywords "$work/probe.keywords" \
      >"$work/probe.out" 2>"$work/probe.err"
    echo $? >"$work/probe.status"
  ) 2>/dev/null
  local status out err
  status=$(<"$work/probe.status")
  out=$(<"$work/probe.out")
  err=$(<"$work/probe.err")
  # shellcheck disable=SC2053 # the expectations are patterns
  if [ "$status" = "$want_status" ] && [[ $err == $want_err ]] && [[ $out == $want_out ]]; then
    pass "probe: $name"
  else
    failure "probe: $name" "status $status, stderr [${err:0:300}], stdout [${out:0:300}]"
  fi
}
if i686-w64-mingw32-gcc -std=c99 -O2 -Wall -Wextra -Werror -shared -s -o "$work/probe.dll" tests/pe/probe_plugin.c \
  >"$work/probe.log" 2>&1; then
  found='*fresh a5a5a5a5*zeroed 00000000*attached 01000000*constant 636f6e73*data 64617461*'
  probe "fresh heap is filled, DllMain ran once, DETACH freed its block" none 0 '' "$found"
  probe "the same relocated" none 0 '*probe.dll mapped at 0x*, relocated from 0x*' "$found" \
    HUE_PE_RELOCATE=1 HUE_PE_VERBOSE=1
  probe "a block left at unload is reported" leak 0 \
    'pe loader: probe.dll leaked 1 heap block (40 bytes) still allocated at unload' '*fresh a5a5a5a5*'
  probe "a write to .rdata faults" write-constant 139 '*' ''
  probe "a write to .data does not" write-data 0 '' '*Data 44617461*'
  probe "a write past a heap block aborts" overrun 134 \
    'pe loader: probe.dll wrote past the end of a 16-byte block from HeapAlloc*' ''
  probe "a block freed twice aborts" double-free 134 'pe loader: HeapFree of 0x*, which is no live block*' ''
  probe "a call to an import the loader lacks aborts, naming it" missing-import 134 \
    'pe loader: probe.dll called KERNEL32.dll!GetTickCount, which the PE test loader does not implement*' ''
else
  failure "probe plug-in" "does not build: $(head -5 "$work/probe.log")"
fi

# This script itself: a copy of gatehue.dll with the keyword "entity" in its
# .rdata changed to "entitq" must load, run and be told apart.
mkdir -p "$work/changed"
changed=$work/changed/gatehue.dll
cp "$dir/gatehue.dll" "$changed" 2>/dev/null
offset=$(LC_ALL=C grep -obUaP '\x00entity\x00' "$changed" 2>/dev/null | head -1 | cut -d: -f1)
read -r rdata_size rdata_start < <(i686-w64-mingw32-objdump -h "$changed" 2>/dev/null | awk '$2 == ".rdata" { print $3, $6 }')
byte=$((${offset:--100} + 6))
if [ -n "$offset" ] && [ -n "${rdata_start:-}" ] && ((byte >= 0x$rdata_start && byte < 0x$rdata_start + 0x$rdata_size)); then
  printf 'q' | dd of="$changed" bs=1 seek="$byte" conv=notrunc status=none
  if compare "$changed" "$reference_dir/gatehue.so" -- --format tokens "${inputs[@]}"; then
    failure "self-test" "gatehue.dll with \"entity\" changed to \"entitq\" passed"
  elif [ "$(<"$work/shipped.status")" != 0 ] || [ "${differs[*]}" != out ]; then
    failure "self-test" "gatehue.dll with \"entitq\" did not run cleanly (${differs[*]} differ)"
  else
    pass "self-test: gatehue.dll with one keyword byte changed is caught"
  fi
else
  failure "self-test" "no \"entity\" in the .rdata of $dir/gatehue.dll"
fi

echo "shipped DLLs: $passed passed, $failed failed ($((SECONDS - start)) s)"
[ "$failed" -eq 0 ]
