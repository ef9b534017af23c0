// The package's calls: the registry, HTML, states, the style sheets, and
// what bad input gets (an error that says what is wrong, or a result; never
// a hang or a broken module).
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import test from 'node:test';
import * as hue from '../index.js';
import { samples } from './common.mjs';

test('every name, alias, extension and file name finds its language', () => {
  const all = hue.languages();
  assert.deepEqual(all.map((l) => l.name).sort(), ['csharp', 'pascal', 'php', 'sqr', 'vhdl']);
  for (const l of all) {
    const names = [l.name, l.title, l.title.toUpperCase(), l.plugin, ...l.aliases, ...l.extensions,
      ...l.extensions.map((e) => e.slice(1)), ...l.extensions.map((e) => `src/dir.v2/file${e.toUpperCase()}`)];
    for (const name of names) assert.equal(hue.findLanguage(name)?.name, l.name, name);
  }
  for (const nothing of ['klingon', 'file.txt', 'php/', '', 42, null, undefined, {}])
    assert.equal(hue.findLanguage(nothing), undefined, String(nothing));
  assert.equal(hue.languageOfText('#!/usr/bin/env php\necho 1;')?.name, 'php');
  assert.equal(hue.languageOfText('plain words'), undefined);
});

// The HTML's characters and their spans: each character's kind ('plain'
// outside spans), from the markup itself.
function readHtml(html) {
  const head = /^<pre class="hue"><code class="language-[a-z]+">/.exec(html);
  assert.ok(head && html.endsWith('</code></pre>'), html.slice(0, 80));
  const body = html.slice(head[0].length, -'</code></pre>'.length);
  const unescape = (s) => s.replace(/&(amp|lt|gt|quot|#39);/g, (_, e) => ({ amp: '&', lt: '<', gt: '>', quot: '"', '#39': "'" })[e]);
  let text = '';
  const kinds = [];
  const parts = /<span class="hue-([a-z-]+)">([^<]*)<\/span>|([^<]+)/gy;
  let m;
  let at = 0;
  while (at < body.length && (m = parts.exec(body)) !== null) {
    const piece = unescape(m[2] ?? m[3]);
    assert.ok(!/[<>]/.test(m[2] ?? m[3]), 'a bare < or > in the text');
    text += piece;
    for (const _ of piece) kinds.push(m[1] ?? 'plain');
    at = parts.lastIndex;
  }
  assert.equal(at, body.length, `markup the reader does not know at ${at}: ${body.slice(at, at + 40)}`);
  return { text, kinds };
}

function kindsOf(code, tokens) {
  const kinds = new Array(code.length).fill('plain');
  for (const t of tokens) kinds.fill(t.kind, t.start, t.end);
  // One per character, as the reader counts them (a surrogate pair is one).
  const perChar = [];
  for (let i = 0; i < code.length; i++) {
    perChar.push(kinds[i]);
    if (/[\uD800-\uDBFF]/.test(code[i]) && /[\uDC00-\uDFFF]/.test(code[i + 1] ?? '')) i++;
  }
  return perChar;
}

test('highlight escapes every character and spans each token by its kind, on every sample', () => {
  const utf8 = new TextDecoder('utf-8', { fatal: true, ignoreBOM: true });
  let checked = 0;
  for (const s of samples()) {
    let code;
    try {
      code = utf8.decode(s.bytes);
    } catch {
      continue;
    }
    for (const rules of ['current', 'classic']) {
      const { text, kinds } = readHtml(hue.highlight(code, s.language, { rules }));
      assert.equal(text, code, s.path);
      assert.deepEqual(kinds, kindsOf(code, hue.tokens(code, s.language, { rules })), s.path);
    }
    checked++;
  }
  assert.ok(checked > 50, `${checked} samples`);
});

test('markup in the code stays text', () => {
  const code = '<?php echo "</code></pre><script>alert(\'&amp;\')</script>"; ?>\n<img src=x onerror="y">&lt;';
  const html = hue.highlight(code, 'php');
  assert.ok(!/<script|<img|<\/pre>.*<\/pre>/s.test(html), html);
  assert.equal(readHtml(html).text, code);
  assert.equal(readHtml(hue.highlight(new TextEncoder().encode(code), 'php')).text, code);
});

test('custom keywords take the custom-keyword kind, and refused words are named', () => {
  const code = 'begin-report\n  do vendor-total\nend-report';
  const kindOf = (options) => hue.tokens(code, 'sqr', options).find((t) => code.slice(t.start, t.end) === 'vendor-total')?.kind;
  assert.notEqual(kindOf({}), 'custom-keyword');
  assert.equal(kindOf({ keywords: ['vendor-total'] }), 'custom-keyword');
  assert.notEqual(kindOf({ keywords: [] }), 'custom-keyword'); // taken away again
  for (const [words, said] of [[['ok', 'two words'], /two words.*blank/], [[''], /empty/], [['a\0b'], /NUL/]])
    assert.throws(() => hue.tokens(code, 'sqr', { keywords: words }), (e) => e instanceof hue.HueError && said.test(e.message));
  assert.equal(kindOf({ keywords: ['vendor-total'] }), 'custom-keyword');
});

test('states are values: copied, compared, and carried across lines', () => {
  const a = hue.startState('pascal');
  assert.ok(a.equals(a.copy()) && hue.State.equal(a, a.copy()));
  const inComment = hue.tokenLine('{ open', a).state;
  const closed = hue.tokenLine('still } x := 1;', inComment).state;
  assert.ok(!inComment.equals(closed) && !inComment.equals(a));
  assert.ok(hue.tokenLine('x := 2;', closed).state.equals(closed));
  assert.equal(hue.tokenLine('still } x', inComment).tokens[0].kind, 'comment');
  assert.ok(!hue.startState('php').equals(a) || hue.startState('php').language !== a.language);
  assert.ok(!a.equals(hue.startState('pascal', { rules: 'classic' })));
  assert.throws(() => hue.tokenLine('a\nb', a), (e) => e instanceof hue.HueError && /line break/.test(e.message));
  assert.throws(() => hue.tokenLine('x', { language: 'php' }), TypeError);
});

// Going back to an earlier state after a line that left a construct open
// clears the scanner's context through its own ParseInitParser: a call the
// module checks against the function's type, in every language.
test('a scanner goes back to an earlier state after an open construct, in every language', () => {
  const openers = { csharp: '""" raw', pascal: '{ open', vhdl: '/* open', php: '<?php /* open', sqr: "let $a = 'open" };
  for (const [language, opener] of Object.entries(openers)) {
    for (const rules of ['current', 'classic']) {
      const start = hue.startState(language, { rules });
      const fresh = hue.tokenLine('x = 1', start).tokens;
      const open = hue.tokenLine(opener, start).state;
      assert.ok(!open.equals(start), `${language} ${rules}: ${opener} leaves nothing open`);
      assert.deepEqual(hue.tokenLine('x = 1', start).tokens, fresh, `${language} ${rules}`);
      assert.deepEqual(hue.tokens(opener + '\n' + opener, language, { rules }).length > 0, true);
    }
  }
});

test('bad arguments are said, and the module goes on', () => {
  const cases = [
    [() => hue.tokens(42, 'php'), TypeError, /string or a Uint8Array/],
    [() => hue.tokens(null, 'php'), TypeError, /null/],
    [() => hue.highlight({ toString: () => 'x' }, 'php'), TypeError, /object/],
    [() => hue.tokens('x', 'klingon'), hue.HueError, /klingon.*csharp, pascal, php, sqr, vhdl/],
    [() => hue.tokens('x', 7), TypeError, /language/],
    [() => hue.tokens('x', 'php', { rules: 'modern' }), TypeError, /modern/],
    [() => hue.tokens('x', 'php', { keywords: 'abc' }), TypeError, /array of strings/],
    [() => hue.startState('klingon'), hue.HueError, /klingon/],
    [() => hue.themeColours('sepia'), TypeError, /sepia/],
  ];
  for (const [call, type, said] of cases) {
    assert.throws(call, (e) => e instanceof type && said.test(e.message), call.toString());
    assert.equal(hue.tokens('<?php $x;', 'php').length, 4);
  }
});

test('a 50 MB text is coloured, in seconds', () => {
  const unit = readFileSync(new URL('../../languages/php/examples/shop_cart.php', import.meta.url), 'utf8');
  const code = unit.repeat(Math.ceil(50e6 / unit.length));
  const started = performance.now();
  const html = hue.highlight(code, 'php');
  const seconds = (performance.now() - started) / 1000;
  assert.ok(html.length > code.length && html.endsWith('</code></pre>'));
  assert.equal((html.match(/<span class="hue-comment">/g) || []).length,
    (hue.highlight(unit, 'php').match(/<span class="hue-comment">/g) || []).length * (code.length / unit.length));
  assert.ok(seconds < 30, `${seconds.toFixed(1)} s`);
  // One line of 50 MB.
  const line = hue.tokens('x'.repeat(50e6), 'csharp');
  assert.deepEqual([line.length, line[0].end], [1, 50e6]);
});

test('the style sheets hold the built-in themes\' colours', () => {
  for (const theme of ['light', 'dark']) {
    const sheet = readFileSync(new URL(`../hue-${theme}.css`, import.meta.url), 'utf8');
    const colours = hue.themeColours(theme);
    const page = /pre\.hue, pre:has\(> code\.hue\) \{ background: (#[0-9a-f]{6}); color: (#[0-9a-f]{6}); \}/.exec(sheet);
    assert.deepEqual(page?.slice(1), [colours.plain.background, colours.plain.color]);
    const rules = [...sheet.matchAll(/\.hue \.hue-([a-z-]+) \{ ([^}]*)\}/g)];
    assert.equal(rules.length, Object.keys(colours).length - 1);
    for (const [, kind, body] of rules) {
      const look = colours[kind];
      assert.ok(look, kind);
      assert.equal(/color: (#[0-9a-f]{6})/.exec(body)[1], look.color, kind);
      assert.equal(/font-weight: bold/.test(body), look.bold, kind);
      assert.equal(/font-style: italic/.test(body), look.italic, kind);
    }
  }
});
