#!/bin/bash
# hue-pygments against Pygments' own PHP and C# lexers (bench/pygments_lexers.py)
# from a checkout: builds what it needs of the release preset, installs libhue
# into a temporary prefix and the package into a venv made by Debian's
# /usr/bin/python3, writes the 4 MB benchmark texts, then measures.
#
#   bash bench/pygments_lexers.sh [REAL_DIR...]       (REPEAT=3 runs per figure)
#
# Each REAL_DIR adds a text of every .php / .cs file under it.
set -eu
cd "$(dirname "$0")/.."
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake --preset release >/dev/null
nice cmake --build build/release -j "${HUE_JOBS:-2}" --target hue hue_static huecat hue_bench \
  gatehue beginhue webhue reporthue curlyhue >/dev/null
cmake --install build/release --prefix "$work/prefix" >/dev/null
cp -r python "$work/src"
rm -rf "$work/src/build" "$work/src"/*.egg-info "$work/src/hue_pygments/native"
/usr/bin/python3 -m venv --system-site-packages "$work/venv"
# The package over the prefix's libhue (HUE_PREFIX below), none of its own.
HUE_PYGMENTS_LIBHUE=system "$work/venv/bin/pip" install -q --no-build-isolation --no-index "$work/src"
mkdir "$work/texts"
build/release/bin/hue_bench --write-corpus="$work/texts"
HUE_PREFIX="$work/prefix" "$work/venv/bin/python3" bench/pygments_lexers.py "$work/texts" "$@"
