#!/bin/bash
# The npm package of web/ in Node: hue.wasm (the wasm build) against huecat
# of an optimised build on every example, golden and fuzz-corpus text, text
# that is not ASCII, bad input, the style sheets, Markdown through Debian's
# markdown-it and marked, and a short fuzz run. Then the package packed and
# installed offline into an empty folder, where the README's snippets run
# (pack.sh), and the demo page and the README's page in headless Chromium,
# with screenshots of both themes in build/web-screenshots/ (chromium.mjs).
#   bash tests/web/run.sh [BUILD]     BUILD: where huecat is (default build/release)
set -u
cd "$(dirname "$0")/../.."
build=${1:-build/release}
for need in "$build/bin/huecat" build/wasm/hue.wasm; do
  [ -f "$need" ] || { echo "web: no $need (bash scripts/build.sh release wasm)"; exit 1; }
done
command -v node >/dev/null || { echo "web: no node (scripts/setup.sh installs nodejs)"; exit 1; }
# The package loads the module from beside its index.js.
cmp -s build/wasm/hue.wasm web/hue.wasm || cp build/wasm/hue.wasm web/hue.wasm
echo "hue.wasm: $(stat -c %s web/hue.wasm) bytes, node $(node --version)"
start=$SECONDS
HUE_BIN="$build/bin" node --test web/test/*.test.mjs > /tmp/hue-web-test.$$ 2>&1
status=$?
grep -E '^(not ok|# (tests|pass|fail))' /tmp/hue-web-test.$$
[ $status -eq 0 ] || grep -A30 '^not ok' /tmp/hue-web-test.$$ | head -80
rm -f /tmp/hue-web-test.$$
echo "web, node: $((SECONDS - start)) s"

step=$SECONDS
work=$(mktemp -d /tmp/hue-web.XXXXXX)
trap 'rm -rf "$work"' EXIT
echo "npm $(npm --version 2>/dev/null || echo missing): pack and install"
bash tests/web/pack.sh "$work" || status=1
echo "web, pack: $((SECONDS - step)) s"

step=$SECONDS
command -v chromium >/dev/null || { echo "web: no chromium (scripts/setup.sh installs it)"; exit 1; }
node tests/web/chromium.mjs build/web-screenshots "$work/app" || status=1
echo "web, chromium: $((SECONDS - step)) s"
echo "web: $((SECONDS - start)) s"
exit $status
