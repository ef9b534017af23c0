#!/bin/bash
# hue-highlight's highlight() (web/) against highlight.js, Prism and Shiki,
# text to HTML, in one Node process, on the real-text corpus; then the
# package's load time and memory. bench/web/bench.mjs says how it measures,
# bench/web/README.md what it compares.
#
#   bash bench/prepare_corpus.sh /tmp/hue-corpus
#   bash bench/web.sh /tmp/hue-corpus [--bytes N] [--rounds N] [--languages php,csharp]
#                     [--libraries hue,shiki] [--loads N] [--whole] [--wasm PATH] [--json FILE]
#
# The other libraries are installed at the versions pinned by
# bench/web/package.json and package-lock.json into bench/web/node_modules
# (npm ci, from the npm registry; never committed) when those are not there
# yet. Needs Node 20 or newer (Shiki's own floor) and npm (Debian's npm),
# and web/hue.wasm (bash scripts/build.sh wasm). Not a test: nothing here
# fails on a figure.
set -eu
cd "$(dirname "$0")/.."
corpus=${1:?usage: bash bench/web.sh CORPUS [options]}
shift
command -v node >/dev/null || { echo "web.sh: no node" >&2; exit 1; }
[ "$(node -p 'process.versions.node.split(".")[0]')" -ge 20 ] ||
  { echo "web.sh: node $(node --version) is too old for Shiki; Node 20 or newer" >&2; exit 1; }
[ -f web/hue.wasm ] || { echo "web.sh: no web/hue.wasm (bash scripts/build.sh wasm)" >&2; exit 1; }
[ -d "$corpus" ] || { echo "web.sh: no corpus $corpus (bash bench/prepare_corpus.sh $corpus)" >&2; exit 1; }

# Whether node_modules holds exactly the pinned versions.
pinned() {
  node -e '
    const { readFileSync } = require("fs");
    const wanted = JSON.parse(readFileSync("package.json", "utf8")).dependencies;
    for (const [name, version] of Object.entries(wanted)) {
      let had = null;
      try { had = JSON.parse(readFileSync(`node_modules/${name}/package.json`, "utf8")).version; } catch {}
      if (had !== version) process.exit(1);
    }'
}
if ! (cd bench/web && pinned); then
  command -v npm >/dev/null || { echo "web.sh: no npm (apt-get install npm)" >&2; exit 1; }
  echo "installing the pinned highlighters into bench/web/node_modules"
  (cd bench/web && npm ci --no-audit --no-fund --loglevel=error)
fi
# --expose-gc: each timed pass starts on a collected heap.
exec node --expose-gc bench/web/bench.mjs "$corpus" "$@"
