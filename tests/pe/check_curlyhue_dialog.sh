#!/bin/bash
# Checks that a built curlyhue.dll carries the "PROPERTIES" dialog template:
# its title, the two check boxes with their control ids, and the OK and
# Cancel buttons. Prints the dialog as read back from the DLL's resources;
# exits non-zero when the file is missing, unreadable or the dialog differs.
#   tests/pe/check_curlyhue_dialog.sh build/win32/bin/curlyhue.dll
set -u
dll=${1:-dist/win32/curlyhue.dll}
windres=${WINDRES:-}
if [ -z "$windres" ]; then
  for candidate in i686-w64-mingw32-windres x86_64-w64-mingw32-windres windres; do
    if command -v "$candidate" >/dev/null 2>&1; then windres=$candidate; break; fi
  done
fi
[ -n "$windres" ] || { echo "FAIL no windres found"; exit 2; }
[ -f "$dll" ] || { echo "FAIL $dll: missing"; exit 1; }

# windres reads the resource section of a PE file as "coff" input and writes
# it back as resource script text.
script=$("$windres" -J coff -O rc -i "$dll" 2>&1) || { echo "FAIL $dll: $windres could not read it"; echo "$script"; exit 1; }
dialog=$(awk '/^"PROPERTIES" DIALOG(EX)? /{on=1} on{print} on&&/^END$/{exit}' <<<"$script")
if [ -z "$dialog" ]; then
  echo "FAIL $dll: no dialog named \"PROPERTIES\""
  exit 1
fi
echo "$dialog"

status=0
expect() {  # expect <description> <extended regex matched against one line>
  if ! grep -Eq "$2" <<<"$dialog"; then
    echo "FAIL $dll: $1"
    status=1
  fi
}
expect 'title "C/C++ Highlighter Properties"' '^CAPTION "C/C\+\+ Highlighter Properties"$'
expect 'check box "Highlight C++ Keywords" (1000)' '^ +[A-Z]*CHECKBOX "Highlight C\+\+ Keywords", 1000,'
expect 'check box "Highlight C++ //-type Comments" (1001)' '^ +[A-Z]*CHECKBOX "Highlight C\+\+ //-type Comments", 1001,'
expect 'button "OK" (1)' '^ +(DEF)?PUSHBUTTON "OK", 1,'
expect 'button "Cancel" (2)' '^ +(DEF)?PUSHBUTTON "Cancel", 2,'
controls=$(grep -Ec '^ +[A-Z]+ "' <<<"$dialog")
[ "$controls" -eq 4 ] || { echo "FAIL $dll: $controls controls, expected 4"; status=1; }
[ $status -eq 0 ] && echo "ok   $dll: PROPERTIES dialog"
exit $status
