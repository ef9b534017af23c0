#!/bin/bash
# The npm package as users get it: `npm pack` of web/ (the licence copied in
# for the pack and gone after it), its files, then installed offline from
# its .tgz into an empty folder, where the root README's "hue on the web"
# snippets for Node and markdown-it run as written (markdown-it is Debian's,
# linked into the folder as npm would install it).
#   bash tests/web/pack.sh DIR     DIR: an empty folder; DIR/app is the install
set -u
cd "$(dirname "$0")/../.."
root=$PWD
dir=$1
app=$dir/app
mkdir -p "$app"
fail() { echo "FAIL $*"; failed=1; }
failed=0
# npm's cache in the folder: nothing read or written outside it, no network.
export npm_config_cache=$dir/npm-cache npm_config_update_notifier=false npm_config_audit=false \
  npm_config_fund=false npm_config_offline=true npm_config_loglevel=error
command -v npm >/dev/null || { echo "pack: no npm (scripts/setup.sh installs it)"; exit 1; }

version=$(node -p "require('./web/package.json').version")
tgz=hue-highlight-$version.tgz
(cd web && npm pack --pack-destination "$app" >/dev/null) || { echo "pack: npm pack failed"; exit 1; }
[ -f "$app/$tgz" ] || { echo "pack: no $tgz"; exit 1; }
[ -e web/LICENSE ] && fail "web/LICENSE is left after the pack"

# What it carries: the module, the style sheets, the types, the demo, the
# README and the licence, and nothing of the tests or the build.
want="LICENSE README.md demo/demo.js demo/index.html demo/samples.js hue-dark.css hue-light.css hue.wasm index.d.ts
index.js package.json"
have=$(tar -tzf "$app/$tgz" | sed 's|^package/||' | sort | tr '\n' ' ')
[ "$have" = "$(echo $want | tr ' ' '\n' | sort | tr '\n' ' ')" ] || fail "the package holds: $have"
tar -xzOf "$app/$tgz" package/LICENSE | cmp -s - LICENSE || fail "its LICENSE is not the tree's"
tar -xzOf "$app/$tgz" package/hue.wasm | cmp -s - web/hue.wasm || fail "its hue.wasm is not web/hue.wasm"
echo "  $tgz: $(stat -c %s "$app/$tgz") bytes"

# Installed offline into an empty folder.
(cd "$app" && npm install --offline --no-audit --no-fund "./$tgz" >/dev/null) || { echo "pack: npm install failed"; exit 1; }
[ -f "$app/node_modules/hue-highlight/hue.wasm" ] || fail "not installed"

# The README's snippets, in order: the install, Node, the browser, markdown-it.
node - "$root/README.md" "$app" <<'EOF' || failed=1
const { readFileSync, writeFileSync } = require('node:fs');
const [readme, app] = process.argv.slice(2);
const text = readFileSync(readme, 'utf8');
const section = /^## hue on the web\n([\s\S]*?)(?=^## )/m.exec(text);
if (!section) throw new Error('README.md: no "## hue on the web" section');
const blocks = [...section[1].matchAll(/^```(\w+)\n([\s\S]*?)^```$/gm)].map((m) => [m[1], m[2]]);
const kinds = blocks.map((b) => b[0]).join(' ');
if (kinds !== 'sh js html js') throw new Error(`README.md: the section's blocks are ${kinds}, not sh js html js`);
writeFileSync(`${app}/node.mjs`, blocks[1][1]);
writeFileSync(`${app}/page.html`, blocks[2][1]);
writeFileSync(`${app}/markdown.mjs`, blocks[3][1]);
if (!blocks[0][1].includes('npm install --offline --no-audit --no-fund ./hue-highlight-'))
  throw new Error('README.md: the install is not the one tested');
EOF
cp languages/sqr/examples/vendor_aging.sqr "$app/report.sqr"
ln -sfn /usr/share/nodejs/markdown-it "$app/node_modules/markdown-it"
(cd "$app" && node node.mjs > node.out 2> node.err) || fail "the Node snippet: $(head -c 600 "$app/node.err")"
expect=$(cd "$app" && node --input-type=module -e "
import { highlight } from '$root/web/index.js';
import { readFileSync } from 'node:fs';
console.log(highlight(readFileSync('report.sqr', 'utf8'), 'sqr'));")
[ "$(cat "$app/node.out")" = "$expect" ] || fail "the Node snippet's HTML is not the tree's package's: $(head -c 300 "$app/node.out")"
[ "$(grep -o '<span class="hue-' "$app/node.out" | wc -l)" -ge 100 ] || fail "the Node snippet's HTML has few spans"
(cd "$app" && node markdown.mjs > markdown.out 2> markdown.err) || fail "the markdown-it snippet: $(head -c 600 "$app/markdown.err")"
grep -q '^<pre class="hue"><code class="language-[a-z]*">' "$app/markdown.out" &&
  [ "$(grep -o '<span class="hue-[a-z-]*">' "$app/markdown.out" | sort -u | wc -l)" -ge 2 ] ||
  fail "the markdown-it snippet's HTML is not coloured: $(head -c 300 "$app/markdown.out")"
[ $failed -eq 0 ] && echo "  installed offline in $app, the README's Node and markdown-it snippets run"
exit $failed
