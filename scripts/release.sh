#!/bin/bash
# Builds the 32-bit Windows deliverables and packs them, with the install
# guide and the licence, into dist/hue-<version>-win32.zip.
set -eu
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh win32
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/win32/CMakeCache.txt)
[ -n "$version" ] || { echo "release: no project version in build/win32"; exit 1; }
# The programs that ship are the ones the win32 build declares: every
# language's plug-in and the two programs. A build left short of languages
# is no release.
if [ -n "$(sed -n 's/^HUE_ONLY_LANGUAGES:STRING=//p' build/win32/CMakeCache.txt)" ]; then
  echo "release: build/win32 is configured with HUE_ONLY_LANGUAGES; clear it for a release"
  exit 1
fi
mapfile -t programs <build/win32/deliverables.txt
[ ${#programs[@]} -gt 0 ] || { echo "release: no programs listed in build/win32/deliverables.txt"; exit 1; }
stage=build/bundle/hue-$version-win32
rm -rf build/bundle
mkdir -p "$stage"
for program in "${programs[@]}"; do
  cp "dist/win32/$program" "$stage/"
done
# Plain text for Windows readers: CRLF line ends.
sed 's/$/\r/' docs/INSTALL.txt >"$stage/INSTALL.txt"
sed 's/$/\r/' LICENSE >"$stage/LICENSE.txt"
archive=dist/hue-$version-win32.zip
rm -f "$archive"
(cd build/bundle && zip -q -X -r "../../$archive" "hue-$version-win32")

# The archive holds exactly the programs, the guide and the licence.
expected=$(printf '%s\n' "${programs[@]}" INSTALL.txt LICENSE.txt | sort)
listed=$(zipinfo -1 "$archive" | grep -v '/$' | sed 's|^[^/]*/||' | sort)
if [ "$listed" != "$expected" ]; then
  echo "release: $archive holds:"
  echo "$listed"
  exit 1
fi
echo "release: $archive ($(stat -c %s "$archive") bytes)"
zipinfo -1 "$archive"
