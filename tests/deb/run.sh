#!/bin/bash
# The Debian packages as a Debian user gets them: made from BUILD by
# scripts/debs.sh, checked by lintian (no error; every warning explained in
# README.md), installed with `apt-get install ./dist/deb/*.deb` into this
# machine's /usr, each door used from there, then purged, leaving nothing:
#   - Debian's /usr/bin/pygmentize, sphinx-build -W and mkdocs build --strict
#     (tests/pygments/sphinx and tests/pygments/mkdocs, the site set up as the
#     README says), the pages opened in headless Chromium and every
#     character's computed colour compared with the style's (colours.py);
#   - huecat, a C program through the CMake package (hue::hue,
#     hue::hue_static) and pkg-config (--static too): tests/install/run.sh
#     --system;
#   - SciTE with an empty home folder: tests/scite/installed.sh.
#   bash tests/deb/run.sh [BUILD]        (default build/release; as root)
set -u
cd "$(dirname "$0")/../.." || exit 1
root=$PWD
build=$(realpath "${1:-build/release}")
packages=(libhue1 libhue-dev huecat scite-hue python3-hue-pygments)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }
started=$SECONDS
step() { echo "-- $* ($((SECONDS - started)) s)"; }

for package in "${packages[@]}"; do
  if dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'installed\|config-files'; then
    echo "FAIL: $package is installed already; not touching it"
    exit 1
  fi
done

step "scripts/debs.sh $build"
bash scripts/debs.sh "$build" >/dev/null || { echo "FAIL: scripts/debs.sh"; exit 1; }
debs=()
for package in "${packages[@]}"; do
  deb=$(ls dist/deb/"$package"_*.deb 2>/dev/null)
  [ -n "$deb" ] || { echo "FAIL: no $package package in dist/deb"; exit 1; }
  debs+=("$root/$deb")
done

step lintian
lintian --tag-display-limit 0 "${debs[@]}" >"$work/lintian" 2>&1
grep '^E: ' "$work/lintian" && fail "lintian reports errors"
# Each warning lintian gives has its word in the README's Debian section.
section=$(sed -n '/^## Debian packages/,/^## /p' README.md)
for tag in $(sed -n 's/^W: [^:]*: \([^ ]*\).*/\1/p' "$work/lintian" | sort -u); do
  grep -q -- "$tag" <<<"$section" || fail "lintian warns $tag, which README.md's Debian packages section does not explain"
done

# What the packages hold, and which of their folders were there before.
for deb in "${debs[@]}"; do
  dpkg-deb --fsys-tarfile "$deb" | tar -t | sed 's|^\./|/|; s|/$||' | grep -v '^/\?$'
done | sort -u >"$work/contents"
while read -r path; do
  [ -e "$path" ] || [ -L "$path" ] && echo "$path"
done <"$work/contents" >"$work/there-before"

step "apt-get install ./dist/deb/*.deb"
if ! DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${debs[@]}" >"$work/apt.log" 2>&1; then
  cat "$work/apt.log"
  fail "apt-get install"
else
  # (/lib is /usr/lib on Debian 12: the cache may name either.)
  ldconfig -p | grep -Eq "libhue\.so\.1 .*=> (/usr)?/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/libhue\.so\.1$" ||
    fail "the linker's cache does not list libhue.so.1 after the install"

  step "/usr/bin/pygmentize, sphinx-build, mkdocs"
  # The MkDocs site gets its style sheet: a copy.
  cp -r tests/pygments/mkdocs "$work/mkdocs"
  (
    cd "$work" || exit 1
    /usr/bin/pygmentize -l hue-pascal -f html -O full -o pascal.html "$root/languages/pascal/examples/ringlog.pas" ||
      echo "FAIL: pygmentize -l hue-pascal"
    /usr/bin/pygmentize -f html -O full -o sqr.html "$root/languages/sqr/examples/vendor_aging.sqr" ||
      echo "FAIL: pygmentize on an .sqr file"
    /usr/bin/sphinx-build -W -q -b html "$root/tests/pygments/sphinx" sphinx-html || echo "FAIL: sphinx-build -W"
    /usr/bin/pygmentize -S default -f html -a .codehilite >mkdocs/docs/pygments.css
    /usr/bin/mkdocs build --strict -q -f mkdocs/mkdocs.yml -d "$work/mkdocs-html" || echo "FAIL: mkdocs build --strict"
  ) >"$work/tools.log" 2>&1
  grep -q FAIL "$work/tools.log" && fail "the tools: $(cat "$work/tools.log")"
  # The pages as a browser shows them; the MkDocs site's blocks in the order
  # of its page.
  mkdocs_aliases=$(sed -n 's/^```\([a-z-][a-z-]*\)$/\1/p' "$work/mkdocs/docs/index.md" | paste -sd,)
  /usr/bin/python3 tests/deb/colours.py default "$work/pascal.html=hue-pascal" "$work/sqr.html=sqr" \
    "$work/sphinx-html/sqr.html=sqr" "$work/sphinx-html/vhdl.html=hue-vhdl" \
    "$work/sphinx-html/pascal.html=hue-pascal" "$work/sphinx-html/php.html=hue-php" \
    "$work/sphinx-html/csharp.html=hue-csharp" "$work/mkdocs-html/index.html=$mkdocs_aliases" ||
    fail "the pages' colours"

  step "huecat, the C library: tests/install/run.sh --system"
  bash tests/install/run.sh "$build" --system || fail "tests/install/run.sh --system"

  step "SciTE: tests/scite/installed.sh"
  if [ -f tests/scite/installed.sh ]; then
    bash tests/scite/installed.sh || fail "tests/scite/installed.sh"
  else
    fail "tests/scite/installed.sh is missing"
  fi
fi

step "apt-get purge"
DEBIAN_FRONTEND=noninteractive apt-get purge -y -q "${packages[@]}" >"$work/purge.log" 2>&1 ||
  fail "apt-get purge: $(cat "$work/purge.log")"
for package in "${packages[@]}"; do
  if dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'installed\|config-files'; then
    fail "$package is still known to dpkg after the purge"
  fi
done
# Nothing of theirs stays: no file, and no folder that was not there before
# (byte-compiled modules, say).
left=$(while read -r path; do
  [ -e "$path" ] || [ -L "$path" ] || continue
  grep -qxF -- "$path" "$work/there-before" || echo "$path"
done <"$work/contents")
[ -z "$left" ] || fail "left after the purge: $left"
ldconfig -p | grep -q libhue && fail "the linker's cache still lists libhue: $(ldconfig -p | grep libhue)"

echo "deb stage: $((SECONDS - started)) s"
[ "$failed" -eq 0 ] && echo "deb: ok"
exit "$failed"
