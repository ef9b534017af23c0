// The demo page (web/demo/) in Debian's headless Chromium, served over HTTP
// by tests/web/serve.mjs: the page loads the module, colours a sample of
// each language and what is typed into its editor, in both themes. Every
// character must show the colour, weight and style the theme's style sheet
// gives the kind tokens() gives it (the block's own colour for a kind the
// sheet leaves alone), and the known tokens below must show their kind's
// colour. Screenshots of both themes are taken and their pixels must hold
// those colours.
// With APP, a folder the package is installed in (tests/web/pack.sh), its
// page.html (the README's snippet for the browser) must show its spans in
// the light sheet's colours.
//   node tests/web/chromium.mjs OUT [APP]   (screenshots: OUT/demo-light.png, OUT/demo-dark.png)
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { tokens } from '../../web/index.js';
import { samples } from '../../web/demo/samples.js';
import { serve } from './serve.mjs';

const web = fileURLToPath(new URL('../../web/', import.meta.url));
const here = fileURLToPath(new URL('.', import.meta.url));
const out = process.argv[2] || join(tmpdir(), 'hue-web');
const app = process.argv[3];
mkdirSync(out, { recursive: true });

// A token of each sample and the kind it must show as: a keyword (SQR's
// words are commands), a comment and a string.
const known = [
  ['csharp', 'foreach', 'keyword'], ['csharp', '// Totals the open orders of one customer.', 'comment'],
  ['csharp', '"total: "', 'string'],
  ['pascal', 'then', 'keyword'], ['pascal', '{ Counts the words of a line. }', 'comment'], ['pascal', "'words: '", 'string'],
  ['php', 'function', 'keyword'], ['php', "// The cart's lines as an HTML table.", 'comment'],
  ['php', "'<table>'", 'string'],
  ['sqr', 'display', 'command'], ['sqr', '! Lists the vendors with their open balance.', 'comment'], ['sqr', "'Open balances'", 'string'],
  ['vhdl', 'entity', 'keyword'], ['vhdl', '-- A counter that wraps at a limit.', 'comment'],
  ['vhdl', '"LIMIT does not fit in four bits"', 'string'],
];

const rgb = (hex) => `rgb(${[1, 3, 5].map((i) => parseInt(hex.slice(i, i + 2), 16)).join(', ')})`;

// A style sheet's looks: the block's background and colour, and per kind
// its colour, weight and style as getComputedStyle says them.
function sheet(theme) {
  const text = readFileSync(join(web, `hue-${theme}.css`), 'utf8');
  const block = /pre\.hue[^{]*\{ background: (#[0-9a-f]{6}); color: (#[0-9a-f]{6}); \}/.exec(text);
  assert.ok(block, `hue-${theme}.css: no block rule`);
  const kinds = {};
  for (const [, kind, body] of text.matchAll(/\.hue \.hue-([a-z-]+) \{ ([^}]*)\}/g)) {
    kinds[kind] = { color: rgb(/color: (#[0-9a-f]{6})/.exec(body)[1]),
      weight: /font-weight: bold/.test(body) ? '700' : '400', style: /font-style: italic/.test(body) ? 'italic' : 'normal' };
  }
  assert.ok(Object.keys(kinds).length >= 10, `hue-${theme}.css: ${Object.keys(kinds).length} kinds`);
  return { background: rgb(block[1]), color: rgb(block[2]), kinds };
}

function run(program, args) {
  return new Promise((done) => {
    execFile(program, args, { timeout: 120e3, maxBuffer: 1 << 26 }, (error, stdout, stderr) =>
      done({ status: error ? error.code ?? error.signal : 0, stdout, stderr }));
  });
}

// Chromium with a profile of its own (other Chromiums may be running).
async function chromium(args) {
  const profile = mkdtempSync(join(tmpdir(), 'hue-chromium-'));
  try {
    return await run('chromium', ['--headless', '--no-sandbox', '--disable-gpu', '--hide-scrollbars',
      `--user-data-dir=${profile}`, '--virtual-time-budget=30000', ...args]);
  } finally {
    rmSync(profile, { recursive: true, force: true });
  }
}

const failures = [];
function check(what, call) {
  try {
    call();
  } catch (error) {
    failures.push(what);
    console.log(`FAIL ${what}: ${error.message.split('\n').slice(0, 12).join('\n')}`);
  }
}

// Each character of a shown block against the sheet's look of its token's kind.
function checkBlock(what, block, text, language, look) {
  assert.equal(block.background, look.background, `${what}: background`);
  assert.equal(block.colour, look.color, `${what}: text colour`);
  const shownText = block.runs.map((r) => r[0]).join('');
  assert.equal(shownText, text, `${what}: text`);
  const kindAt = new Array(text.length).fill('plain');
  for (const t of tokens(text, language)) kindAt.fill(t.kind, t.start, t.end);
  let at = 0;
  const wrong = [];
  for (const [piece, color, weight, style] of block.runs) {
    for (let i = 0; i < piece.length; i++, at++) {
      if (/\s/.test(piece[i])) continue;
      const want = look.kinds[kindAt[at]] ?? { color: look.color, weight: '400', style: 'normal' };
      const got = { color, weight, style };
      if (JSON.stringify(got) !== JSON.stringify(want)) wrong.push(`${JSON.stringify(text.slice(at, at + 12))} at ${at} (${
        kindAt[at]}): ${JSON.stringify(got)}, the sheet gives ${JSON.stringify(want)}`);
    }
  }
  assert.deepEqual(wrong.slice(0, 3), [], `${what}: ${wrong.length} characters in another look`);
  const colours = new Set(block.runs.filter((r) => /\S/.test(r[0])).map((r) => r[1]));
  assert.ok(colours.size >= 4, `${what}: ${colours.size} colours`);
}

const started = Date.now();
// Added to a page with ?spans: once a pre.hue is there, its background and
// each span's kind and colour.
const spans = `<script type="module">
for (let i = 0; i < 400 && !document.querySelector('pre.hue'); i++) await new Promise((done) => setTimeout(done, 25));
const pre = document.querySelector('pre.hue');
const out = document.createElement('pre');
out.id = 'hue-probe';
out.textContent = JSON.stringify(pre && { background: getComputedStyle(pre).backgroundColor,
  spans: [...pre.querySelectorAll('span')].map((s) => [s.className, s.textContent, getComputedStyle(s).color]) });
document.documentElement.append(out);
</script>`;
const mounts = { '/': web, '/__probe/': here };
if (app) mounts['/app/'] = app;
const server = await serve(mounts, {
  edit: (url, html) => {
    if (url.searchParams.has('probe')) return html.replace('</body>', '<script type="module" src="/__probe/probe.js"></script>\n</body>');
    return url.searchParams.has('spans') ? html + spans : html;
  },
});
const unescape = (s) => s.replace(/&(lt|gt|quot|amp);/g, (_, e) => ({ lt: '<', gt: '>', quot: '"', amp: '&' })[e]);
const base = `http://127.0.0.1:${server.address().port}`;
try {
  // What the page is served with.
  for (const [path, type] of [['/hue.wasm', 'application/wasm'], ['/demo/', 'text/html'], ['/index.js', 'text/javascript']]) {
    const response = await fetch(base + path);
    check(`served ${path}`, () => assert.ok(response.ok && response.headers.get('content-type').startsWith(type),
      `${response.status} ${response.headers.get('content-type')}`));
    await response.arrayBuffer();
  }

  const page = await chromium(['--dump-dom', `${base}/demo/?probe`]);
  const found = /<pre id="hue-probe">([\s\S]*?)<\/pre>/.exec(page.stdout);
  const result = found ? JSON.parse(unescape(found[1])) : { error: `no probe result (exit ${page.status}): ${page.stderr.slice(-600)}` };
  check('the page', () => assert.equal(result.error, undefined));
  for (const theme of ['light', 'dark']) {
    const shown = result.themes?.[theme];
    if (!shown) break;
    const look = sheet(theme);
    check(`${theme}: the samples`, () => assert.deepEqual(shown.blocks.map((b) => b.language).sort(), Object.keys(samples).sort()));
    for (const block of shown.blocks) {
      const text = samples[block.language];
      check(`${theme}: ${block.language} sample`, () => checkBlock(`${theme} ${block.language}`, block, text, block.language, look));
      const kindAt = new Array(text.length).fill('plain');
      for (const t of tokens(text, block.language)) kindAt.fill(t.kind, t.start, t.end);
      const colourAt = block.runs.flatMap(([piece, colour]) => Array.from({ length: piece.length }, () => colour));
      for (const [language, word, kind] of known.filter((k) => k[0] === block.language)) {
        check(`${theme}: ${language} ${kind} ${word}`, () => {
          const at = text.indexOf(word);
          assert.ok(at >= 0, 'not in the sample');
          assert.deepEqual(new Set(kindAt.slice(at, at + word.length)), new Set([kind]), 'its kind');
          assert.deepEqual(new Set(colourAt.slice(at, at + word.length)), new Set([look.kinds[kind].color]), 'its colour');
          assert.notEqual(look.kinds[kind].color, look.color, 'a colour of its own');
        });
      }
    }
    const editor = shown.editor;
    check(`${theme}: the editor`, () => {
      assert.equal(editor.language, theme === 'light' ? 'csharp' : 'vhdl', 'language by file name');
      checkBlock(`${theme} editor`, { ...editor, runs: editor.runs }, editor.text, editor.language, look);
    });
  }

  if (app) {
    const page = await chromium(['--dump-dom', `${base}/app/page.html?spans`]);
    const found = /<pre id="hue-probe">([\s\S]*?)<\/pre>/.exec(page.stdout);
    check('the README\'s page with the installed package', () => {
      assert.ok(found, `no result (exit ${page.status}): ${page.stderr.slice(-600)}`);
      const shown = JSON.parse(unescape(found[1]));
      assert.ok(shown, 'no pre.hue on the page');
      const look = sheet('light');
      assert.equal(shown.background, look.background, 'background');
      assert.ok(new Set(shown.spans.map((s) => s[0])).size >= 2, `spans: ${JSON.stringify(shown.spans)}`);
      for (const [name, text, colour] of shown.spans)
        assert.equal(colour, look.kinds[name.replace(/^hue-/, '')]?.color, `${name} ${JSON.stringify(text)}`);
    });
  }

  // Screenshots of both themes, and their pixels: each theme's background
  // and the colours of a keyword, a comment and a string are there.
  for (const theme of ['light', 'dark']) {
    const png = join(out, `demo-${theme}.png`);
    rmSync(png, { force: true });
    const shot = await chromium([`--screenshot=${png}`, '--window-size=1280,1840', `${base}/demo/?theme=${theme}`]);
    const pixels = await run('sh', ['-c', `pngtopnm "${png}" | pnmnoraw | tail -n +4 | tr -s ' \\n' '\\n' | paste -d, - - - | sort | uniq -c`]);
    check(`${theme}: screenshot`, () => {
      assert.equal(shot.status, 0, shot.stderr.slice(-400));
      const counts = new Map(pixels.stdout.trim().split('\n').map((l) => l.trim().split(/\s+/)).map(([n, c]) => [`rgb(${c.split(',').join(', ')})`, Number(n)]));
      const look = sheet(theme);
      for (const [name, colour] of [['background', look.background], ['keyword', look.kinds.keyword.color],
        ['comment', look.kinds.comment.color], ['string', look.kinds.string.color]])
        assert.ok((counts.get(colour) ?? 0) > 50, `${name} ${colour}: ${counts.get(colour) ?? 0} pixels`);
    });
    console.log(`  ${png}`);
  }
} finally {
  server.close();
}
console.log(`chromium: ${failures.length ? failures.length + ' failures' : 'ok'} (${((Date.now() - started) / 1000).toFixed(1)} s)`);
process.exitCode = failures.length ? 1 : 0;
