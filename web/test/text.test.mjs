// Offsets in UTF-16 code units, what JavaScript strings index by, on text
// that is not ASCII: a token's slice of the string is exactly its text.
import assert from 'node:assert/strict';
import test from 'node:test';
import * as hue from '../index.js';

// [language, code, [text, kind]...]: each (text, kind) is one token's slice.
const cases = [
  ['php', '<?php $café = "日本語 😀"; // ü\n$x = \'\uD800\'; echo $x;',
    ['$café', 'variable'], ['"日本語 😀"', 'string'], ['// ü', 'comment'], ["'\uD800'", 'string'], ['echo', 'keyword']],
  ['csharp', 'var s = "naïve 🎉🎉"; // 注释 \uDC00\nint n = 1;',
    ['"naïve 🎉🎉"', 'string'], ['// 注释 \uDC00', 'comment'], ['int', 'keyword'], ['1', 'number']],
  ['vhdl', '-- Ünïcödé \uDC00\uD800 x\nsignal 𝔵 : bit;',
    ['-- Ünïcödé \uDC00\uD800 x', 'comment'], ['signal', 'keyword'], [';', 'operator']],
  ['pascal', '{ 😀 ünï }\nbegin writeln(\'Ⅻ\') end.',
    ['{ 😀 ünï }', 'comment'], ['begin', 'control'], ["'Ⅻ'", 'string'], ['end', 'control']],
  ['sqr', '! 中文 コメント 😀\nbegin-report\n  print \'€\' (1,1)\nend-report',
    ['! 中文 コメント 😀', 'comment'], ["'€'", 'string']],
  // A byte-order mark is a Plain token of its own, one unit long.
  ['php', '\uFEFF<?php echo 1;', ['\uFEFF', 'plain'], ['<?php', 'preprocessor'], ['echo', 'keyword']],
];

for (const [language, code, ...expected] of cases) {
  test(`${language}: ${JSON.stringify(code.slice(0, 24))}...`, () => {
    const list = hue.tokens(code, language);
    const slices = list.map((t) => [code.slice(t.start, t.end), t.kind]);
    for (const want of expected)
      assert.ok(slices.some(([text, kind]) => text === want[0] && kind === want[1]),
        `no ${want[1]} token ${JSON.stringify(want[0])} in ${JSON.stringify(slices)}`);
    // The tokens and the line breaks between them are the whole string.
    let rebuilt = '';
    let at = 0;
    for (const t of list) {
      rebuilt += code.slice(at, t.start).replace(/[^\r\n]/g, '?') + code.slice(t.start, t.end);
      at = t.end;
    }
    assert.equal(rebuilt + code.slice(at), code);
    // The same tokens as the UTF-8 bytes give, with a lone surrogate read
    // as the U+FFFD it is sent as.
    // A character the scanner takes apart goes whole to the token holding
    // its first byte.
    const bytes = new TextEncoder().encode(code);
    const whole = (at) => {
      while (at < bytes.length && (bytes[at] & 0xc0) === 0x80) at++;
      return at;
    };
    const utf8 = new TextDecoder('utf-8', { ignoreBOM: true });
    const fromBytes = hue.tokens(bytes, language).map((t) => [whole(t.start), whole(t.end)])
      .filter(([start, end]) => end > start).map(([start, end]) => utf8.decode(bytes.subarray(start, end)));
    assert.deepEqual(slices.map(([text]) => wellFormed(text)), fromBytes);
  });
}

// A string with each lone surrogate as U+FFFD, pairs kept.
function wellFormed(text) {
  return text.replace(/[\uD800-\uDBFF](?![\uDC00-\uDFFF])|(?<![\uD800-\uDBFF])[\uDC00-\uDFFF]/g, '\uFFFD');
}

test('line by line, offsets are the line\'s own UTF-16 units', () => {
  const lines = ['$ü = "😀😀";', '$日本 = \'\uD800\' . $ü;'];
  let state = hue.startState('php', { rules: 'current' });
  state = hue.tokenLine('<?php', state).state;
  for (const line of lines) {
    const { tokens, state: after } = hue.tokenLine(line, state);
    const slices = tokens.map((t) => line.slice(t.start, t.end));
    assert.equal(slices.join(''), line);
    assert.ok(slices.includes(line.match(/^\$\S+/)[0]), JSON.stringify(slices));
    state = after;
  }
});
