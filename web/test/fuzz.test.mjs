// A short fuzz run: random strings (any UTF-16 unit, surrogates alone
// included, line breaks, NULs, the languages' own punctuation) and random
// bytes, in every language under both rules, for a few seconds. Every scan
// must come back, its tokens cover the text in order (only line breaks
// between them), the HTML must read back to the text, and the line-by-line
// scan must agree with the whole text's.
import assert from 'node:assert/strict';
import test from 'node:test';
import * as hue from '../index.js';

const seconds = Number(process.env.HUE_WEB_FUZZ_SECONDS || 3);
let seed = Number(process.env.HUE_WEB_FUZZ_SEED || Date.now() % 2147483647) || 1;
function random(n) {
  seed = (seed * 48271) % 2147483647;
  return seed % n;
}

const pieces = ['<?php', '?>', '/*', '*/', '//', '--', '{', '}', '(*', '*)', '"', "'", '`', '\\', '$', '#', '@"',
  '"""', '<<<EOT', 'EOT;', '\n', '\r\n', '\r', '\t', ' ', 'begin', 'end', 'x', '0x1F', '1.5e3', '\0', 'é', '日本',
  '😀', '\uD800', '\uDFFF', '\uFEFF', '!', 'begin-report', '#region'];

function randomText() {
  let text = '';
  const n = random(60);
  for (let i = 0; i < n; i++)
    text += random(3) === 0 ? String.fromCharCode(random(0x10000)) : pieces[random(pieces.length)];
  return text;
}

test(`random text for ${seconds} s (seed ${seed})`, () => {
  const languages = hue.languages().map((l) => l.name);
  const end = performance.now() + seconds * 1000;
  let runs = 0;
  while (performance.now() < end) {
    const language = languages[random(languages.length)];
    const rules = random(2) ? 'current' : 'classic';
    const asBytes = random(4) === 0;
    const text = asBytes ? Uint8Array.from({ length: random(200) }, () => random(256)) : randomText();
    const what = `${language} ${rules} ${JSON.stringify(asBytes ? [...text] : text)}`;
    const list = hue.tokens(text, language, { rules });
    let at = 0;
    for (const t of list) {
      assert.ok(t.start >= at && t.end > t.start && t.end <= text.length, what);
      for (let i = at; i < t.start; i++) assert.ok(text[i] === 10 || text[i] === 13 || text[i] === '\n' || text[i] === '\r', what);
      at = t.end;
    }
    if (!asBytes) {
      const html = hue.highlight(text, language, { rules });
      const body = html.replace(/^<pre class="hue"><code class="language-[a-z]+">|<\/code><\/pre>$/g, '')
        .replace(/<\/?span[^>]*>/g, '').replace(/&(amp|lt|gt|quot|#39);/g, (_, e) => ({ amp: '&', lt: '<', gt: '>', quot: '"', '#39': "'" })[e]);
      assert.equal(body, text.replace(/[\uD800-\uDBFF](?![\uDC00-\uDFFF])|(?<![\uD800-\uDBFF])[\uDC00-\uDFFF]/g, '\uFFFD'), what);
      let state = hue.startState(language, { rules });
      const joined = [];
      let offset = 0;
      for (const line of text.split(/(\r\n|\r|\n)/)) {
        if (/^(\r\n|\r|\n)$/.test(line)) {
          offset += line.length;
          continue;
        }
        const r = hue.tokenLine(line, state);
        for (const t of r.tokens) joined.push([t.start + offset, t.end + offset, t.class]);
        state = r.state;
        offset += line.length;
      }
      assert.deepEqual(joined, list.map((t) => [t.start, t.end, t.class]), what);
    }
    runs++;
  }
  assert.ok(runs > 100, `${runs} runs`);
});
