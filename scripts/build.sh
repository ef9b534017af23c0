#!/bin/bash
# Configures and builds the named presets (default: the four builds).
set -u
cd "$(dirname "$0")/.."
jobs=${HUE_JOBS:-2}
presets=("$@")
[ ${#presets[@]} -gt 0 ] || presets=(native linux-i386 win64 win32)
for p in "${presets[@]}"; do
  echo "== build $p"
  start=$SECONDS
  if ! cmake --preset "$p" >/dev/null || ! cmake --build --preset "$p" -j "$jobs" >"build/$p/build.log" 2>&1; then
    tail -40 "build/$p/build.log" 2>/dev/null
    echo "build $p failed"
    exit 1
  fi
  echo "   built in $((SECONDS - start)) s"
done
