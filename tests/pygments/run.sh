#!/bin/bash
# hue-pygments, installed as the README says and used through the real tools,
# with Debian's /usr/bin/python3 throughout:
#   1. libhue and the plug-ins from `cmake --install` of BUILD into a
#      temporary prefix; the package installed from python/ without libhue
#      of its own (HUE_PYGMENTS_LIBHUE=system) into a venv
#      (--system-site-packages: Pygments, Sphinx and MkDocs from Debian);
#   2. check.py: pygmentize, the token table against huecat, hard texts,
#      custom keywords, random text (Sphinx and MkDocs pages are built in
#      step 4, from the wheel), with the tokens built by the C part (it
#      must have been built); then
#      the token checks again on the Python path over ctypes;
#   3. no libhue to be found: the package still imports and lists its
#      lexers; pygmentize, Sphinx and MkDocs show hue blocks plain with a
#      warning that says where it looked, and guess other languages' blocks
#      as before;
#   4. the wheel, libhue linked into it from BUILD's libhue.a: checked
#      (wheel_check.py: its manylinux tag against its ELF files, the
#      libraries they need, no file twice, Pygments its only requirement),
#      installed into a fresh venv, and that venv's python -m pygments,
#      -m sphinx -W and -m mkdocs build --strict run with nothing set.
#
#   bash tests/pygments/run.sh [BUILD]      (default build/release)
set -eu
cd "$(dirname "$0")/../.."
root=$PWD
build=${1:-build/release}
build_dir=$(cd "$build" && pwd)
python=/usr/bin/python3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

cmake --install "$build" --prefix "$work/prefix" >/dev/null || fail "cmake --install $build"
# pip builds in the source folder: build a copy, never the checkout.
cp -r python "$work/src"
rm -rf "$work/src/build" "$work/src"/*.egg-info "$work/src/hue_pygments/native"
"$python" -m venv --system-site-packages "$work/venv"
HUE_PYGMENTS_LIBHUE=system "$work/venv/bin/pip" install -q --no-build-isolation --no-index "$work/src" ||
  fail "pip install"

echo "-- the package, libhue from the prefix"
env -u HUE_LIBRARY HUE_PREFIX="$work/prefix" "$work/venv/bin/python3" tests/pygments/check.py \
  "$work/prefix/bin/huecat" "$work" || fail "check.py"

echo "-- the same tokens without the C part (HUE_PYGMENTS_CTYPES=1)"
env -u HUE_LIBRARY HUE_PREFIX="$work/prefix" HUE_PYGMENTS_CTYPES=1 "$work/venv/bin/python3" tests/pygments/check.py \
  "$work/prefix/bin/huecat" "$work" tokens || fail "check.py on the Python path"

echo "-- no libhue to be found"
nolib() { env -u HUE_PREFIX -u HUE_LIBRARY PATH=/usr/bin:/bin "$work/venv/bin/python3" "$@"; }
if nolib -c 'import ctypes; ctypes.CDLL("libhue.so.1")' 2>/dev/null || [ -e /usr/local/lib/libhue.so.1 ]; then
  echo "skipped: this machine has libhue installed system-wide"
else
  nolib -c 'import sys, hue_pygments; sys.exit("hue_pygments._native" in sys.modules or "hue_pygments._tokens" in sys.modules)' ||
    fail "importing the package loaded the native part"
  nolib -m pygments -L lexers | grep -q 'hue-pascal' || fail "-L lexers without libhue"
  nolib -m pygments -l python -f html <<<'x = 1' | grep -q highlight || fail "another lexer without libhue"
  # The text comes out plain with a warning; under -F raiseonerror the
  # warning is the error.
  out=$(nolib -m pygments -l sqr -f html languages/sqr/examples/vendor_aging.sqr 2>"$work/stderr") ||
    fail "pygmentize without libhue: $(cat "$work/stderr")"
  grep -q 'begin-select' <<<"$out" && ! grep -q '<span class="k">' <<<"$out" ||
    fail "pygmentize without libhue: not the plain text: $out"
  nolib -m pygments -F raiseonerror -l sqr -f html languages/sqr/examples/vendor_aging.sqr >/dev/null 2>"$work/raised" &&
    fail "pygmentize -F raiseonerror without libhue worked"
  for message in "$work/stderr" "$work/raised"; do
    for expected in "SQR is shown uncoloured" "libhue (libhue.so.1) was not found" "HUE_PREFIX" \
      "inside the package: $work/venv" "the system's library search"; do
      grep -qF "$expected" "$message" || fail "the message lacks '$expected': $(cat "$message")"
    done
  done
  nolib tests/pygments/check.py "$work/prefix/bin/huecat" "$work" nolib || fail "check.py without libhue"
fi

echo "-- the wheel: libhue linked in, in a fresh venv, nothing set"
# As the README makes it, from build's libhue.a (no compiling but the C
# part): tag, libraries needed, each file once, requirements.
rm -rf "$work/src/build"
(cd "$work" && HUE_PYGMENTS_LIBHUE="$build_dir" "$python" -m pip wheel -q --no-deps --no-build-isolation \
  --no-index -w "$work/wheels" "$work/src") || fail "pip wheel"
wheel=$(ls "$work/wheels"/hue_pygments-*.whl)
"$python" tests/pygments/wheel_check.py "$wheel" --refuses || fail "the wheel"
"$python" -m venv --system-site-packages "$work/fresh"
"$work/fresh/bin/pip" install -q --no-index "$wheel" || fail "pip install the wheel"
fresh() { (cd "$work" && env -u HUE_PREFIX -u HUE_LIBRARY PATH=/usr/bin:/bin \
  "$work/fresh/bin/python" "$@"); }
where=$(fresh -c 'import hue_pygments._native as n; print(n.library_path(), "[%s]" % n.language("php").plugin_path)')
# The wheel's own libhue, with the scanner compiled into it: no plug-in file.
case "$where" in
"$work/fresh/"*"/hue_pygments/native/libhue.so.1 []") ;;
*) fail "the wheel's venv used libhue from elsewhere: $where" ;;
esac
# The venv's python -m pygments, -m sphinx -W and -m mkdocs build --strict,
# every block's colours against huecat's classes.
mkdir "$work/fresh-work"
fresh "$root/tests/pygments/check.py" "$work/prefix/bin/huecat" "$work/fresh-work" tools ||
  fail "the tools from the wheel's venv"
echo "pygments stage: ok"
