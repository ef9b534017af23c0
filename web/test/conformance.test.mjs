// The module scans as the C interface does: on every example, golden and
// fuzz-corpus text of every language, under both rules, its tokens are
// huecat's (libhue built natively) token for token; as a string, with
// offsets in UTF-16 units, they are the same tokens; line by line, through
// states, they are the whole text's.
import assert from 'node:assert/strict';
import test from 'node:test';
import * as hue from '../index.js';
import { samples, keywordsOf, huecatTokens, byLine, byteOffsets, lineStarts } from './common.mjs';

const all = samples();
const fatal = new TextDecoder('utf-8', { fatal: true });

function asText(bytes) {
  try {
    return fatal.decode(bytes);
  } catch {
    return null; // not UTF-8: only the bytes path can take it
  }
}

test('the samples are there', () => {
  const languages = new Set(all.map((s) => s.language));
  assert.deepEqual([...languages].sort(), hue.languages().map((l) => l.name).sort());
  assert.ok(all.length > 100, `${all.length} samples`);
});

for (const rules of ['current', 'classic']) {
  test(`tokens equal huecat's on every sample, ${rules} rules`, () => {
    // One huecat run per language and keywords file.
    const groups = new Map();
    for (const s of all) {
      const key = `${s.language}\0${s.keywordsFile ?? ''}`;
      if (!groups.has(key)) groups.set(key, []);
      groups.get(key).push(s);
    }
    let compared = 0;
    let strings = 0;
    for (const group of groups.values()) {
      const { language, keywordsFile } = group[0];
      const keywords = keywordsFile ? keywordsOf(keywordsFile) : [];
      const reference = huecatTokens(language, rules, group.map((s) => s.path), keywordsFile);
      for (const s of group) {
        const options = { rules, keywords };
        const mine = hue.tokens(new Uint8Array(s.bytes), language, options);
        const theirs = reference.get(s.path);
        if (theirs !== null) {
          assert.deepEqual(byLine(mine, s.bytes), theirs, `${s.path} (${rules})`);
          compared++;
        }
        // Covered exactly: no gap but line breaks, no overlap.
        let at = 0;
        for (const t of mine) {
          assert.ok(t.start >= at && t.end > t.start, `${s.path}: token ${t.start}-${t.end} after ${at}`);
          assert.match(Buffer.from(s.bytes.subarray(at, t.start)).toString('latin1'), /^[\r\n]*$/);
          at = t.end;
        }
        const text = asText(s.bytes);
        if (text === null) continue;
        // A character a scanner takes apart goes whole to the token that
        // holds its first byte; a token left inside it is dropped.
        const whole = (at) => {
          while (at < s.bytes.length && (s.bytes[at] & 0xc0) === 0x80) at++;
          return at;
        };
        const expected = mine.map((t) => ({ ...t, start: whole(t.start), end: whole(t.end) }))
          .filter((t) => t.end > t.start);
        const offsets = byteOffsets(text);
        const asBytes = hue.tokens(text, language, options)
          .map((t) => ({ ...t, start: offsets[t.start], end: offsets[t.end] }));
        assert.deepEqual(asBytes, expected, `${s.path} as a string (${rules})`);
        strings++;
      }
    }
    assert.ok(compared > 100 && strings > 50, `${compared} compared with huecat, ${strings} as strings`);
  });

  test(`line by line through states gives the whole text's tokens, ${rules} rules`, () => {
    for (const s of all) {
      const text = asText(s.bytes);
      if (text === null || s.keywordsFile) continue;
      const whole = hue.tokens(text, s.language, { rules });
      const lines = text.split(/\r\n|\r|\n/);
      const starts = [0];
      for (const m of text.matchAll(/\r\n|\r|\n/g)) starts.push(m.index + m[0].length);
      let state = hue.startState(s.language, { rules });
      const joined = [];
      lines.forEach((line, i) => {
        const { tokens, state: after } = hue.tokenLine(line, state);
        for (const t of tokens) joined.push({ ...t, start: t.start + starts[i], end: t.end + starts[i] });
        state = after;
      });
      assert.deepEqual(joined, whole, `${s.path} (${rules})`);
    }
  });
}

test('the line starts the tests use are the scanner\'s', () => {
  // LF, CRLF and a lone CR each end a line; huecat numbers them alike.
  const bytes = new TextEncoder().encode('a\nb\r\nc\rd');
  assert.deepEqual(lineStarts(bytes), [0, 2, 5, 7]);
  const theirs = byLine(hue.tokens(bytes, 'sqr', { rules: 'current' }), bytes).map((t) => t[0]);
  assert.deepEqual([...new Set(theirs)], [1, 2, 3, 4]);
});
