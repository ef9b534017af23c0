#!/bin/bash
# Every test stage, from a fresh machine: installs what is missing, builds the
# configurations and runs native, linux-i386 (qemu-i386) and win64 (wine64)
# tests, the tree tests under ThreadSanitizer, the checks of the win32
# deliverables and of the 32-bit lexer library, the shipped DLLs themselves
# against the Linux build, libhue installed and used, the Debian packages
# installed, used through each door and purged, hue-pygments through
# pygmentize, Sphinx and MkDocs, the lexer library in the real SciTE, a
# made-up language built alone and followed through every door, the npm
# package of web/ (hue.wasm) in Node, with markdown-it and marked, packed and
# installed offline, and its demo page in headless Chromium, and a fuzz
# smoke run.
set -u
cd "$(dirname "$0")/.."
bash scripts/setup.sh || exit 1
bash scripts/build.sh native linux-i386 win64 win32 win32-lexers tsan release wasm || exit 1

passed=0
failed=0
stage() {
  local name=$1
  shift
  echo
  echo "== stage $name"
  if "$@"; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "stage $name FAILED"; fi
}
stage native ctest --preset native -LE fuzz
stage threads ctest --preset tsan
stage linux-i386 ctest --preset linux-i386
stage win64 ctest --preset win64
stage win32-deliverables bash tests/pe/check_pe.sh dist/win32
stage win32-shipped bash tests/pe/run_shipped.sh dist/win32
for check in tests/pe/check_*_*.sh; do
  [ -f "$check" ] || continue
  dll=$(basename "$check" .sh | sed 's/^check_//; s/_.*//')
  stage "$(basename "$check" .sh)" bash "$check" "dist/win32/$dll.dll"
done
# The 32-bit lexer library runs nowhere here: its file is checked as the
# 64-bit one's is in the win64 tests.
stage win32-lexers bash tests/pe/lexers_dll_pe.sh build/win32-lexers/bin/huelexers.dll i686-w64-mingw32-objdump \
  i686-w64-mingw32-windres pei-i386 "$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/win32-lexers/CMakeCache.txt)"
stage release-bundle bash scripts/release.sh
stage install bash tests/install/run.sh build/release
stage deb bash tests/deb/run.sh build/release
stage pygments bash tests/pygments/run.sh build/release
stage scite bash tests/scite/run.sh build/release/bin
# The same stage fails when one style differs (a library with numbers styled
# as plain text).
stage scite-mutant bash -c '! bash tests/scite/run.sh build/release/bin build/release/bin/libhuelexers_mutant.so vhdl'
stage madeup-language bash tests/madeup/run.sh
stage web bash tests/web/run.sh build/release
stage fuzz-smoke ctest --preset native -L fuzz
echo
echo "stages: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
