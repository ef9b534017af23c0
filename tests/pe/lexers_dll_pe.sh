#!/bin/bash
# Checks a Windows build of the lexer library (huelexers.dll): a PE file of
# the expected machine that exports exactly the lexer protocol's seven
# functions under their plain names, imports from system libraries alone
# (the C++ runtime is linked in), and carries the project version in its
# version resource.
# lexers_dll_pe.sh <huelexers.dll> <objdump> <windres> <pei-x86-64|pei-i386> <version>
set -u
dll=$1 objdump=$2 windres=$3 format=$4 version=$5
status=0
fail() { echo "FAIL $1"; status=1; }

dump=$("$objdump" -p "$dll") || { echo "FAIL $dll: objdump could not read it"; exit 1; }
grep -q "file format $format\$" <<<"$dump" || fail "$dll: not a $format file"

got=$(sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/s/^[[:space:]]*\[ *[0-9]*\] //p' <<<"$dump" | sort | tr '\n' ' ' | sed 's/ $//')
want="CreateLexer GetLexerCount GetLexerFactory GetLexerName GetLibraryPropertyNames GetNameSpace SetLibraryProperty"
[ "$got" = "$want" ] || fail "$dll: exports [$got], expected [$want]"

# Editors load the library alone: no DLL of the compiler beside it.
imports=$(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$dump" | sort -uf | tr '\n' ' ' | sed 's/ $//')
for import in $imports; do
  case ${import,,} in
    kernel32.dll|msvcrt.dll|user32.dll|advapi32.dll|api-ms-win-*) ;;
    *) fail "$dll: imports $import" ;;
  esac
done

resources=$("$windres" -J coff -O rc -i "$dll" 2>/dev/null)
numbers=${version//./, }
grep -q "FILEVERSION $numbers\$" <<<"$resources" &&
  grep -q "VALUE \"FileVersion\", \"$version\"" <<<"$resources" &&
  grep -q "VALUE \"OriginalFilename\", \"huelexers.dll\"" <<<"$resources" ||
  fail "$dll: no version resource for $version"

[ $status -eq 0 ] && echo "ok   $dll: $format, exports [$got], imports [$imports], version $version"
exit $status
