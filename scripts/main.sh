#!/bin/bash
# The main job: installs what is missing, builds the optimised Linux build
# (huecat and the plug-ins it loads) and the 32-bit Windows deliverables into
# dist/win32, then colours every bundled example through its plug-in with the
# optimised huecat. (The sanitizer build is for the tests: scripts/test.sh.)
set -u
cd "$(dirname "$0")/.."
bash scripts/setup.sh || exit 1
bash scripts/build.sh release win32 || exit 1
status=0
for example in languages/*/examples/*; do
  [ -f "$example" ] || continue
  echo
  echo "== $example"
  build/release/bin/huecat "$example" || status=1
done
echo
echo "Windows deliverables:"
ls -l dist/win32
exit $status
