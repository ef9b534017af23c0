// Writes hue-light.css and hue-dark.css from the module's built-in themes
// (the colours huecat shows): node tools/css.mjs [--check]. With --check,
// says whether the files hold what it would write, and changes nothing.
import { readFileSync, writeFileSync } from 'node:fs';
import { themeColours } from '../index.js';

export function css(theme) {
  const colours = themeColours(theme);
  const plain = colours.plain;
  const lines = [
    `/* hue-highlight, ${theme} theme: huecat's ${theme} colours, one rule a kind of token. */`,
    // The block: <pre class="hue"> from highlight() and the markdown-it
    // plug-in, <pre><code class="hue ..."> from a Markdown library's
    // highlight option with langPrefix 'hue language-'.
    `pre.hue, pre:has(> code.hue) { background: ${plain.background}; color: ${plain.color}; }`,
  ];
  for (const [kind, look] of Object.entries(colours).sort(([a], [b]) => a.localeCompare(b))) {
    if (kind === 'plain') continue;
    const rule = [`color: ${look.color};`];
    if (look.bold) rule.push('font-weight: bold;');
    if (look.italic) rule.push('font-style: italic;');
    lines.push(`.hue .hue-${kind} { ${rule.join(' ')} }`);
  }
  return lines.join('\n') + '\n';
}

const check = process.argv.includes('--check');
let stale = 0;
for (const theme of ['light', 'dark']) {
  const file = new URL(`../hue-${theme}.css`, import.meta.url);
  const text = css(theme);
  if (check) {
    let had = '';
    try {
      had = readFileSync(file, 'utf8');
    } catch {}
    if (had !== text) {
      console.error(`hue-${theme}.css is not what tools/css.mjs writes`);
      stale++;
    }
  } else {
    writeFileSync(file, text);
  }
}
process.exitCode = stale ? 1 : 0;
