#!/bin/bash
# Prepares the real-text corpus of `hue_bench --corpus DIR`: published
# source files of four of the five languages, fetched with the ordinary
# package tools at pinned versions and laid out as DIR/<plug-in>/...
#
#   bash bench/prepare_corpus.sh /tmp/hue-corpus
#   build/release/bin/hue_bench --corpus /tmp/hue-corpus
#
#   VHDL    Debian's ghdl-common (the VHDL libraries it ships, VHDL-2008's
#           among them)
#   Pascal  Debian's fpc-source-3.2.2, the compiler's own sources (compiler/),
#           and lazarus-src-2.2's component library (lcl/, Delphi-style
#           Object Pascal) in beginhue/lazarus
#   PHP     Debian's php-symfony-* packages built from the symfony source,
#           and php-twig; php-laravel-framework and php-nesbot-carbon (PHP 8
#           code) in webhue/php8
#   C#      the .cs files of the react-native-windows package on npm, and of
#           com.cysharp.unitask (async C#) in curlyhue/unitask
#
# SQR has no published corpus of any size: hue_bench keeps measuring it on
# its generated text only. The fetched files are never committed; DIR is
# best kept outside the work tree. Running the script again replaces DIR's
# language folders. Versions can be changed through the variables below, for
# example when Debian has replaced a pinned version by a later point release.
set -eu
out=${1:?usage: prepare_corpus.sh DIR}

ghdl_version=${GHDL_VERSION:-2.0.0+dfsg-6.2+b2}
fpc_version=${FPC_VERSION:-3.2.2+dfsg-20}
symfony_version=${SYMFONY_VERSION:-5.4.53+dfsg-0+deb12u1}
twig_version=${TWIG_VERSION:-3.5.1-1+deb12u3}
rnw_version=${RNW_VERSION:-0.74.0}
lazarus_version=${LAZARUS_VERSION:-2.2.6+dfsg2-2}
laravel_version=${LARAVEL_VERSION:-8.83.26+dfsg-2}
carbon_version=${CARBON_VERSION:-2.65.0-1+deb12u1}
unitask_version=${UNITASK_VERSION:-2.2.5}

need() { # COMMAND PACKAGE: installs the Debian package that brings COMMAND
  command -v "$1" >/dev/null && return
  apt-get update -qq && apt-get install -y -qq --no-install-recommends "$2" >/dev/null
}
need apt-get apt
need dpkg-deb dpkg
need npm npm

mkdir -p "$out"
out=$(realpath "$out")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/debs" "$work/tree"

# Every php-symfony-* package of the symfony source (others of that prefix,
# such as the polyfills, come from sources of their own).
symfony=()
for name in $(apt-cache search --names-only '^php-symfony-' | cut -d' ' -f1); do
  if [ "$(apt-cache show "$name" 2>/dev/null | awk '/^Source:/ { print $2; exit }')" = symfony ]; then
    symfony+=("$name=$symfony_version")
  fi
done
if [ ${#symfony[@]} -eq 0 ]; then
  apt-get update -qq
  exec bash "$0" "$@"  # the package lists were not there yet
fi

echo "fetching ${#symfony[@]} symfony packages, ghdl-common, fpc-source-3.2.2 and php-twig"
(cd "$work/debs" && apt-get download -q "ghdl-common=$ghdl_version" "fpc-source-3.2.2=$fpc_version" \
  "php-twig=$twig_version" "${symfony[@]}" 2>&1 | grep -v 'unsandboxed' | grep -E '^(E|W):' || true)
for deb in "$work"/debs/*.deb; do dpkg-deb -x "$deb" "$work/tree"; done
[ -d "$work/tree/usr/share/fpcsrc" ] || { echo "the Debian packages were not fetched" >&2; exit 1; }

echo "fetching react-native-windows@$rnw_version"
(cd "$work" && npm pack --silent "react-native-windows@$rnw_version" >/dev/null && tar xzf react-native-windows-*.tgz)

# The later additions, each in a tree of its own.
mkdir -p "$work/debs2" "$work/tree2" "$work/unitask"
echo "fetching lazarus-src-2.2, php-laravel-framework, php-nesbot-carbon and com.cysharp.unitask@$unitask_version"
(cd "$work/debs2" && apt-get download -q "lazarus-src-2.2=$lazarus_version" "php-laravel-framework=$laravel_version" \
  "php-nesbot-carbon=$carbon_version" 2>&1 | grep -v 'unsandboxed' | grep -E '^(E|W):' || true)
for deb in "$work"/debs2/*.deb; do dpkg-deb -x "$deb" "$work/tree2"; done
(cd "$work/unitask" && npm pack --silent "com.cysharp.unitask@$unitask_version" >/dev/null && tar xzf com.cysharp.unitask-*.tgz)

# FOLDER PLUGIN NAME-PATTERN...: the regular files below FOLDER whose names
# match, copied into out/PLUGIN with their paths kept.
take() {
  local from=$1 plugin=$2
  shift 2
  local names=() pattern
  for pattern in "$@"; do names+=(-o -name "$pattern"); done
  rm -rf "${out:?}/$plugin"
  mkdir -p "$out/$plugin"
  (cd "$from" && find . -type f \( "${names[@]:1}" \) -print0 | cpio -0pdm --quiet "$out/$plugin")
  echo "  $plugin: $(find "$out/$plugin" -type f | wc -l) files, $(du -sb "$out/$plugin" | cut -f1) bytes"
}
need cpio cpio
take "$work/tree/usr/lib/ghdl" gatehue '*.vhd' '*.vhdl'
take "$(echo "$work"/tree/usr/share/fpcsrc/*/compiler)" beginhue '*.pas' '*.pp'
take "$work/tree/usr/share/php" webhue '*.php'
take "$work/package" curlyhue '*.cs'
take "$(echo "$work"/tree2/usr/lib/lazarus/*/lcl)" beginhue/lazarus '*.pas' '*.pp'
take "$work/tree2/usr/share/php" webhue/php8 '*.php'
take "$work/unitask/package" curlyhue/unitask '*.cs'
echo "corpus ready in $out"
