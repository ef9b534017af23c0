// Markdown through the package: Debian's markdown-it with the plug-in and
// with highlightFence as its highlight option, and Debian's marked with it.
// A block in a hue language must hold tokens()'s spans, escaped; every other
// block must come out as the library makes it without hue.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import test from 'node:test';
import * as hue from '../index.js';

const require = createRequire(import.meta.url);

// A library from the project's own node_modules or from Debian's packages
// (node-markdown-it, node-marked: scripts/setup.sh installs them).
function library(name) {
  let last;
  for (const at of [name, `/usr/share/nodejs/${name}`, `/usr/lib/nodejs/${name}`]) {
    try {
      return require(at);
    } catch (error) {
      if (error.code !== 'MODULE_NOT_FOUND') throw error;
      last = error;
    }
  }
  throw new Error(`no ${name}: install Debian's node-${name} (scripts/setup.sh)`, { cause: last });
}

const MarkdownIt = library('markdown-it');
const { marked } = library('marked');
const doc = readFileSync(new URL('fences.md', import.meta.url), 'utf8');

const entities = { amp: '&', lt: '<', gt: '>', quot: '"', '#39': "'" };
const unescape = (s) => s.replace(/&(amp|lt|gt|quot|#39);/g, (_, e) => entities[e]);

// The code blocks of some HTML: each <pre> with its attributes and its body
// as [kind, text] pieces (kind 'plain' outside a span), and where it is.
function blocks(html) {
  const found = [];
  for (const m of html.matchAll(/<pre([^>]*)><code([^>]*)>([\s\S]*?)<\/code><\/pre>\n?/g)) {
    const pieces = [];
    const unescaped = [];
    for (const p of m[3].matchAll(/<span class="hue-([a-z-]+)">([^<]*)<\/span>|([^<]+)|(<)/g)) {
      assert.equal(p[4], undefined, `markup that is not a hue span in ${m[3].slice(0, 200)}`);
      const raw = p[2] ?? p[3];
      // hue escapes all five; markdown-it leaves ' as it is.
      if (/[>"']|&(?!(amp|lt|gt|quot|#39);)/.test(raw)) unescaped.push(raw);
      pieces.push([p[1] ?? 'plain', unescape(raw)]);
    }
    found.push({ html: m[0], pre: m[1], code: m[2], pieces, text: pieces.map((p) => p[1]).join(''), unescaped });
  }
  return found;
}

// The pieces tokens() gives `code`: a span for each run of touching tokens
// of one kind, plain text between.
function expected(code, lang, options) {
  const runs = [];
  for (const t of hue.tokens(code, lang, options)) {
    if (t.kind === 'plain') continue;
    const last = runs[runs.length - 1];
    if (last && last.kind === t.kind && last.end === t.start) last.end = t.end;
    else runs.push({ kind: t.kind, start: t.start, end: t.end });
  }
  const pieces = [];
  let at = 0;
  for (const run of runs) {
    if (run.start > at) pieces.push(['plain', code.slice(at, run.start)]);
    pieces.push([run.kind, code.slice(run.start, run.end)]);
    at = run.end;
  }
  if (at < code.length) pieces.push(['plain', code.slice(at)]);
  return pieces;
}

// The fenced and indented blocks markdown-it reads in `doc`: content, and
// the language hue gives the info string's first word (undefined for none).
function fences(md) {
  return md.parse(doc, {}).filter((t) => t.type === 'fence' || t.type === 'code_block').map((t) => {
    const word = t.info.trim().split(/\s+/)[0];
    return { content: t.content, word, language: word ? hue.findLanguage(word)?.name : undefined };
  });
}

// Checks `html` block by block: hue's blocks as `isHue` says they look, with
// tokens()'s pieces; the others as in `plain`, the library's HTML without hue.
function checkDocument(html, plain, { isHue, options, what }) {
  const list = fences(new MarkdownIt());
  const got = blocks(html);
  const without = blocks(plain);
  assert.equal(got.length, list.length, `${what}: blocks`);
  assert.equal(without.length, list.length, `${what}: blocks without hue`);
  assert.deepEqual(list.filter((f) => f.language).map((f) => f.language),
    ['php', 'csharp', 'pascal', 'sqr', 'vhdl', 'pascal', 'csharp', 'vhdl', 'php']);
  let coloured = 0;
  list.forEach((fence, i) => {
    const block = got[i];
    if (!fence.language) {
      assert.equal(block.html, without[i].html, `${what}: block ${i} (${fence.word || 'no language'}) changed`);
      return;
    }
    isHue(block, fence, `${what}: block ${i} (${fence.word})`);
    assert.deepEqual(block.unescaped, [], `${what}: block ${i} not escaped`);
    assert.equal(block.text, fence.content, `${what}: block ${i} text`);
    assert.deepEqual(block.pieces, expected(fence.content, fence.language, options), `${what}: block ${i} spans`);
    coloured += block.pieces.filter(([kind]) => kind !== 'plain').length;
  });
  assert.ok(coloured > 60, `${what}: ${coloured} spans in all`);
  // Outside the blocks, nothing changed.
  const strip = (text, found) => found.reduce((s, b) => s.replace(b.html, '<block>\n'), text);
  assert.equal(strip(html, got), strip(plain, without), `${what}: text outside the blocks`);
}

const pluginBlock = (block, fence, what) => {
  assert.equal(block.pre, ' class="hue"', what);
  assert.equal(block.code, ` class="language-${fence.language}"`, what);
};
const optionBlock = (block, fence, what) => {
  assert.equal(block.pre, '', what);
  assert.equal(block.code, ` class="hue language-${fence.word}"`, what);
};

test('markdown-it with the plug-in: hue\'s languages and their aliases coloured, the rest as before', () => {
  const html = new MarkdownIt().use(hue.markdownIt).render(doc);
  checkDocument(html, new MarkdownIt().render(doc), { isHue: pluginBlock, what: 'plug-in' });
  assert.match(html, /<span class="hue-comment">\/\/ a &lt;b&gt;bold&lt;\/b&gt; comment &amp; more<\/span>/);
});

test('the plug-in\'s options hold for every block', () => {
  const cases = [
    { rules: 'classic' },
    { keywords: ['htmlspecialchars', 'WriteLine', 'WriteLn', 'display', 'std_logic_vector'] },
  ];
  for (const options of cases) {
    const html = new MarkdownIt().use(hue.markdownIt, options).render(doc);
    checkDocument(html, new MarkdownIt().render(doc), { isHue: pluginBlock, options, what: JSON.stringify(options) });
    // The options made a difference.
    assert.notEqual(html, new MarkdownIt().use(hue.markdownIt).render(doc), JSON.stringify(options));
  }
});

test('the plug-in leaves other blocks to a highlight option of markdown-it\'s', () => {
  const own = (code, lang) => (lang === 'js' ? `<pre class="own"><code>${code.length}</code></pre>` : '');
  const html = new MarkdownIt({ highlight: own }).use(hue.markdownIt).render(doc);
  assert.match(html, /<pre class="own"><code>\d+<\/code><\/pre>/);
  assert.equal(blocks(html).filter((b) => b.pre === ' class="hue"').length, 9);
});

test('highlightFence as markdown-it\'s highlight option and marked\'s', () => {
  const langPrefix = 'hue language-';
  const md = new MarkdownIt({ highlight: hue.highlightFence, langPrefix });
  checkDocument(md.render(doc), new MarkdownIt({ langPrefix }).render(doc),
    { isHue: optionBlock, what: 'markdown-it highlight' });
  const words = ['WriteLn'];
  const custom = new MarkdownIt({ highlight: hue.fenceHighlighter({ keywords: words }), langPrefix });
  checkDocument(custom.render(doc), new MarkdownIt({ langPrefix }).render(doc),
    { isHue: optionBlock, options: { keywords: words }, what: 'markdown-it highlight, keywords' });
  // marked writes the same blocks; its text between them is its own.
  const byMarked = marked.parse(doc, { highlight: hue.highlightFence, langPrefix });
  const plainMarked = marked.parse(doc, { langPrefix });
  const got = blocks(byMarked);
  const without = blocks(plainMarked);
  const list = fences(new MarkdownIt());
  assert.equal(got.length, list.length);
  list.forEach((fence, i) => {
    if (!fence.language) return assert.equal(got[i].html, without[i].html, `marked: block ${i}`);
    optionBlock(got[i], fence, `marked: block ${i}`);
    assert.deepEqual(got[i].unescaped, [], `marked: block ${i} not escaped`);
    // marked gives the code without its last line break, and writes one after.
    const pieces = expected(fence.content.replace(/\n$/, ''), fence.language);
    if (pieces[pieces.length - 1][0] === 'plain') pieces[pieces.length - 1][1] += '\n';
    else pieces.push(['plain', '\n']);
    assert.deepEqual(got[i].pieces, pieces, `marked: block ${i}`);
  });
});

test('bad use of the Markdown calls is said', () => {
  const cases = [
    [() => hue.markdownIt({}), TypeError, /markdown-it plug-in/],
    [() => new MarkdownIt().use(hue.markdownIt, { rules: 'old' }), TypeError, /rules/],
    [() => hue.fenceHighlighter({ keywords: 'a b' }), TypeError, /keywords/],
    [() => hue.highlightFence(42, 'php'), TypeError, /highlightFence/],
  ];
  for (const [call, type, said] of cases) assert.throws(call, (e) => e instanceof type && said.test(e.message), call.toString());
  for (const lang of ['js', '', undefined, null, 'klingon php'])
    assert.equal(hue.highlightFence('<b>', lang), undefined, String(lang));
  assert.equal(hue.highlightFence('<b>', 'php extra words'), hue.highlightFence('<b>', 'php'));
});
