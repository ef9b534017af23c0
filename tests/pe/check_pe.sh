#!/bin/bash
# Checks the 32-bit Windows deliverables in a folder (default dist/win32):
# each is a PE32 (i386) file, each plug-in exports exactly its Parse
# functions under undecorated names, each imports only what it may, and each
# carries a version resource with the project version (default: the one the
# win32 build was configured with).
set -u
dir=${1:-dist/win32}
version=${2:-$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/win32/CMakeCache.txt 2>/dev/null)}
objdump=i686-w64-mingw32-objdump
windres=i686-w64-mingw32-windres
[ -n "$version" ] || { echo "FAIL no project version (configure the win32 build or pass it)"; exit 1; }
allowed_imports=$(dirname "$0")/imports.txt
status=0
checked=0

fail() { echo "FAIL $1"; status=1; bad=1; }

# Each plug-in exports exactly the names of its .def file; the win32 build
# lists its plug-ins with their .def files in plugins.txt.
plugin_list=${HUE_PLUGIN_LIST:-build/win32/plugins.txt}
[ -s "$plugin_list" ] || { echo "FAIL no plug-in list $plugin_list (configure the win32 build)"; exit 1; }
declare -A exports=()
declare -A exports_checked=()
while read -r plugin def; do
  exports[$plugin.dll]=$(sed -n 's/^[[:space:]]*\(Parse[A-Za-z]*\)[[:space:]]*$/\1/p' "$def" | paste -sd ' ' -)
  [ -n "${exports[$plugin.dll]// /}" ] || { echo "FAIL $plugin: no exports read from $def"; status=1; }
done <"$plugin_list"
# Every plug-in imports the C runtime and KERNEL32 alone; navclose adds USER32.
declare -A imports=(
  [runpause.exe]="KERNEL32.dll msvcrt.dll"
  [navclose.exe]="KERNEL32.dll USER32.dll msvcrt.dll"
)
for plugin_dll in "${!exports[@]}"; do imports[$plugin_dll]="KERNEL32.dll msvcrt.dll"; done

for file in "${!imports[@]}"; do
  path=$dir/$file
  bad=0
  if [ ! -f "$path" ]; then
    fail "$file: missing from $dir"
    continue
  fi
  dump=$($objdump -p "$path") || { fail "$file: objdump could not read it"; continue; }
  checked=$((checked + 1))
  grep -q 'file format pei-i386' <<<"$dump" || fail "$file: not a 32-bit PE file"
  got_imports=$(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$dump" | sort -f | tr '\n' ' ' | sed 's/ $//')
  want_imports=$(tr ' ' '\n' <<<"${imports[$file]}" | sort -f | tr '\n' ' ' | sed 's/ $//')
  [ "$got_imports" = "$want_imports" ] || fail "$file: imports [$got_imports], expected [$want_imports]"
  # A plug-in may import only what the PE test loader implements: one list.
  if [[ $file == *.dll ]]; then
    extra=$(awk '/^[[:space:]]*DLL Name:/ { dll = tolower($3) } /^\t[0-9a-f]+\t/ && dll != "" { print dll, $3 }' <<<"$dump" |
      grep -vxFf <(awk '/^[^#]/ { print tolower($1), $2 }' "$allowed_imports") | tr '\n' ' ' | sed 's/ $//')
    [ -z "$extra" ] || fail "$file: imports [$extra], not in $allowed_imports"
  fi
  if [ -n "${exports[$file]:-}" ]; then
    got_exports=$(sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/s/^[[:space:]]*\[ *[0-9]*\] //p' <<<"$dump" | sort | tr '\n' ' ' | sed 's/ $//')
    want_exports=$(tr ' ' '\n' <<<"${exports[$file]}" | sort | tr '\n' ' ' | sed 's/ $//')
    [ "$got_exports" = "$want_exports" ] || fail "$file: exports [$got_exports], expected [$want_exports]"
    exports_checked[$file]=1
  fi
  resources=$($windres -J coff -O rc -i "$path" 2>/dev/null)
  numbers=${version//./, }
  while [ "$(tr -cd ',' <<<"$numbers" | wc -c)" -lt 3 ]; do numbers="$numbers, 0"; done
  grep -q "FILEVERSION $numbers\$" <<<"$resources" && grep -q "PRODUCTVERSION $numbers\$" <<<"$resources" &&
    grep -q "VALUE \"FileVersion\", \"$version\"" <<<"$resources" &&
    grep -q "VALUE \"ProductVersion\", \"$version\"" <<<"$resources" &&
    grep -q "VALUE \"OriginalFilename\", \"$file\"" <<<"$resources" ||
    fail "$file: no version resource for $version"
  [ $bad -eq 0 ] && echo "ok   $file"
done
for file in "${!exports[@]}"; do
  [ -n "${exports_checked[$file]:-}" ] || { echo "FAIL $file: a plug-in of the build that this check never read"; status=1; }
done
echo "pe check: $checked files read"
exit $status
