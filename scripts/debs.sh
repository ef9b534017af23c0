#!/bin/bash
# The Debian packages, made from a built release folder into dist/deb/:
#   libhue1               libhue.so.1 in /usr/lib/<multiarch>/, the plug-ins in hue/ beside it
#   libhue-dev            header, libhue.so link, libhue.a, hue.pc, CMake package, man3 pages
#   huecat                /usr/bin/huecat and its manual page
#   scite-hue             the lexer library and the settings SciTE reads by itself
#   python3-hue-pygments  the Pygments lexers in Debian's Python path (over libhue1)
#
#   bash scripts/debs.sh [BUILD]        (default build/release, built already)
#
# The files come from `cmake --install BUILD --component ...` into a folder
# per package, with the folder configured for the prefix /usr for the time
# of it (the GNU layout then puts the libraries in lib/<multiarch>; nothing
# is compiled, and the folder's own prefix is put back after). Each package
# gets its copyright file (from LICENSE), changelog, compressed manual
# pages, stripped binaries, dependencies from dpkg-shlibdeps and its
# control files from packaging/debian/<package>/.
set -eu
cd "$(dirname "$0")/.."
root=$PWD
build=$(realpath "${1:-build/release}")
out=$root/dist/deb
packaging=$root/packaging/debian
python=/usr/bin/python3
die() { echo "debs: $*" >&2; exit 1; }

[ -f "$build/CMakeCache.txt" ] || die "$build is not a configured build folder (bash scripts/build.sh release)"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
arch=$(dpkg --print-architecture)
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH 2>/dev/null)
# A new version needs its changelog entry first.
changelog_version=$(dpkg-parsechangelog -l "$packaging/changelog" -S Version)
[ "$changelog_version" = "$version" ] ||
  die "packaging/debian/changelog's newest entry is $changelog_version, the project is $version: add an entry"
maintainer=$(dpkg-parsechangelog -l "$packaging/changelog" -S Maintainer)

work=$(mktemp -d)
prefix_before=$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' "$build/CMakeCache.txt")
scite_before=$(sed -n 's/^HUE_SCITE_PROPERTIES_DIR:[A-Z]*=//p' "$build/CMakeCache.txt")
configure() { cmake --no-warn-unused-cli -S "$root" -B "$build" "$@" >"$work/configure.log" || {
  cat "$work/configure.log" >&2
  die "configuring $build failed"
}; }
restore() {
  if [ -n "$scite_before" ]; then
    configure -DCMAKE_INSTALL_PREFIX="$prefix_before" -DHUE_SCITE_PROPERTIES_DIR="$scite_before"
  else
    configure -DCMAKE_INSTALL_PREFIX="$prefix_before" -UHUE_SCITE_PROPERTIES_DIR
  fi
}
trap 'restore; rm -rf "$work"' EXIT
# Debian's SciTE imports every *.properties file in its own folder,
# /usr/share/scite.
configure -DCMAKE_INSTALL_PREFIX=/usr -DHUE_SCITE_PROPERTIES_DIR=share/scite
libdir=$(sed -n 's/^CMAKE_INSTALL_LIBDIR:PATH=//p' "$build/CMakeCache.txt")
[ "$libdir" = "lib/$multiarch" ] || die "the library folder for /usr is $libdir, not lib/$multiarch"

stage() { # PACKAGE COMPONENT: the component's files
  DESTDIR="$work/$1" cmake --install "$build" --component "$2" >"$work/install-$1.log" ||
    die "cmake --install --component $2: $(tail -3 "$work/install-$1.log")"
}
stage libhue1 runtime
stage libhue-dev dev
stage huecat huecat
stage scite-hue scite
restore
trap 'rm -rf "$work"' EXIT

# python3-hue-pygments: the package built from a copy of python/ for the
# system's libhue (no libhue inside it) and Debian's python3, its wheel's
# files put in Debian's Python path. pip's record of installed files is left
# out: dpkg keeps that.
cp -r python "$work/python-src"
rm -rf "$work/python-src/build" "$work/python-src"/*.egg-info "$work/python-src/hue_pygments/native"
find "$work/python-src" -name __pycache__ -prune -exec rm -rf {} +
HUE_PYGMENTS_LIBHUE=system "$python" -m pip wheel -q --no-deps --no-build-isolation --no-index \
  -w "$work/wheel" "$work/python-src" >"$work/wheel.log" 2>&1 || die "pip wheel: $(tail -5 "$work/wheel.log")"
site=$work/python3-hue-pygments/usr/lib/python3/dist-packages
mkdir -p "$site"
"$python" -m zipfile -e "$work"/wheel/hue_pygments-*.whl "$site"
rm -f "$site"/hue_pygments-*.dist-info/RECORD
ls "$site"/hue_pygments/_tokens.*.so >/dev/null 2>&1 || die "the C part of hue-pygments was not built (python3-dev)"
python_version=$("$python" -c 'import sys; print("%d.%d" % sys.version_info[:2])')
python_next=$("$python" -c 'import sys; print("%d.%d" % (sys.version_info[0], sys.version_info[1] + 1))')
# The C part is built for this Python only.
python_depends="python3 (>= $python_version~), python3 (<< $python_next)"

# dpkg-shlibdeps reads a debian/control; it needs nothing from it but a
# package list.
mkdir -p "$work/shlibdeps/debian"
printf 'Source: hue\n\nPackage: hue\nArchitecture: any\n' >"$work/shlibdeps/debian/control"

rm -rf "$out"
mkdir -p "$out"
for package in libhue1 libhue-dev huecat scite-hue python3-hue-pygments; do
  tree=$work/$package
  [ -d "$tree" ] || die "$package: nothing was installed"
  # The licence is in the copyright file.
  rm -rf "$tree/usr/share/doc/hue"
  # Debian's permissions: folders and programs 0755, everything else,
  # shared libraries too, 0644.
  find "$tree" -type d -exec chmod 0755 {} +
  find "$tree" -type f -exec chmod 0644 {} +
  [ -d "$tree/usr/bin" ] && chmod 0755 "$tree"/usr/bin/*
  # Stripped: programs and shared objects of every symbol they do not
  # export, static libraries of their debugging data; the compiler's notes
  # too. (No debugging files: the release build has no debugging data.)
  objects=$(find "$tree" -type f ! -name '*.a' -exec sh -c 'head -c4 "$1" | grep -q ELF' _ {} \; -print)
  for object in $objects; do
    strip --strip-unneeded --remove-section=.comment --remove-section=.note "$object"
  done
  find "$tree" -name '*.a' -exec strip --strip-debug --remove-section=.comment --remove-section=.note \
    --enable-deterministic-archives {} +
  if [ -d "$tree/usr/share/man" ]; then
    find "$tree/usr/share/man" -type f -name '*.[0-9]' -exec gzip -9n {} +
  fi
  doc=$tree/usr/share/doc/$package
  mkdir -p "$doc"
  gzip -9nc "$packaging/changelog" >"$doc/changelog.gz"
  # Machine-readable copyright: the licence text of LICENSE, as the Expat
  # (MIT) licence.
  {
    echo "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"
    echo "Upstream-Name: hue"
    echo
    echo "Files: *"
    sed -n 's/^Copyright (c) /Copyright: /p' LICENSE
    echo "License: Expat"
    echo
    echo "License: Expat"
    sed '1,/^Copyright/d' LICENSE | sed -e '/./,$!d' -e 's/^$/./' -e 's/^/ /'
  } >"$doc/copyright"
  chmod 0644 "$doc"/*

  mkdir -p "$tree/DEBIAN"
  shlibs=""
  if [ -n "$objects" ]; then
    mapfile -t given < <(printf -- '-e%s\n' $objects)
    shlibs=$(cd "$work/shlibdeps" && dpkg-shlibdeps -O "${given[@]}" 2>"$work/shlibdeps.log" |
      sed -n 's/^shlibs:Depends=//p') || die "$package: dpkg-shlibdeps: $(cat "$work/shlibdeps.log")"
    [ -n "$shlibs" ] || die "$package: dpkg-shlibdeps found no dependency: $(cat "$work/shlibdeps.log")"
  fi
  for file in shlibs triggers postinst prerm; do
    if [ -f "$packaging/$package/$file" ]; then
      sed "s/@VERSION@/$version/g" "$packaging/$package/$file" >"$tree/DEBIAN/$file"
    fi
  done
  # Files under /etc are the administrator's to change: conffiles.
  if [ -d "$tree/etc" ]; then
    (cd "$tree" && find etc -type f | sed 's|^|/|' | sort) >"$tree/DEBIAN/conffiles"
  fi
  (cd "$tree" && find . -path ./DEBIAN -prune -o -type f -printf '%P\0' | sort -z | xargs -0 md5sum) \
    >"$tree/DEBIAN/md5sums"
  size=$(du -sk --apparent-size --exclude=DEBIAN "$tree" | cut -f1)
  sed -e "s/@VERSION@/$version/g" -e "s/@ARCH@/$arch/g" -e "s/@MAINTAINER@/$maintainer/g" \
    -e "s/@SIZE@/$size/g" -e "s/@SHLIBS@/$shlibs/g" -e "s/@PYTHON@/$python_depends/g" \
    "$packaging/$package/control" >"$tree/DEBIAN/control"
  ! grep -E '@[A-Z]+@' "$tree/DEBIAN/control" || die "$package: a placeholder is left in its control file"
  chmod 0644 "$tree"/DEBIAN/*
  for script in postinst prerm; do
    [ ! -f "$tree/DEBIAN/$script" ] || chmod 0755 "$tree/DEBIAN/$script"
  done
  dpkg-deb --root-owner-group -Zxz --build "$tree" "$out/${package}_${version}_$arch.deb" >/dev/null
done
ls "$out"
