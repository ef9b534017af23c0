#!/bin/bash
# Installs what the builds and tests need on a Debian 12 machine (as root).
# Quiet and quick when everything is already there.
set -eu
packages=(
  cmake ninja-build g++ clang libclang-rt-14-dev googletest libbenchmark-dev
  g++-multilib qemu-user
  g++-mingw-w64-i686 g++-mingw-w64-x86-64 binutils-mingw-w64-i686 binutils-mingw-w64-x86-64
  wine64 zip unzip valgrind
  # tests/install/run.sh: the consumer built through pkg-config, the C
  # interface's manual pages read by man's formatter
  pkgconf groff-base
  # bench/vs_pygments.sh: Pygments to compare with, GNU time for peak memory
  python3-pygments time
  # python/ (hue-pygments) and tests/pygments/run.sh: installed offline with
  # Debian's Python, used from Sphinx and MkDocs; python3-wheel tags the
  # wheel (its bdist_wheel)
  python3-sphinx mkdocs python3-setuptools python3-pip python3-wheel python3-venv python3-dev
  # tests/scite/run.sh: the lexer library in Debian's SciTE on a virtual
  # screen, python3 to compare, screenshots with xwd and netpbm
  scite xvfb xauth python3 x11-apps netpbm
  # scripts/debs.sh and tests/deb/run.sh: the Debian packages made
  # (dpkg-shlibdeps, dpkg-architecture) and checked with lintian, their
  # pages looked at in headless Chromium, their manual pages read with man
  dpkg-dev lintian chromium man-db
  # the wasm build (web/wasm, cmake/wasm32-wasi.cmake): clang for wasm32-wasi
  # with lld, wasi-libc and the wasm32 C++ runtime; tests/web/run.sh: Node
  # (a machine's own newer nodejs counts), and the Markdown libraries the
  # package's markdown-it plug-in and highlightFence are tested with
  lld wasi-libc libc++-14-dev-wasm32 libc++abi-14-dev-wasm32 libclang-rt-14-dev-wasm32 nodejs
  node-markdown-it node-marked
)
# tests/web/run.sh packs the npm package and installs it: Debian's npm, unless
# the machine's nodejs brings its own (such a nodejs conflicts with it).
command -v npm >/dev/null 2>&1 || packages+=(npm)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
