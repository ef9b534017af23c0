// What the tests share: the tree's sample texts and huecat's token dump of
// them, the reference the module's tokens are held to.
import { execFileSync } from 'node:child_process';
import { readdirSync, readFileSync, statSync, existsSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

export const root = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
// huecat of the optimised build (HUE_BIN: another build's bin/).
export const huecat = join(process.env.HUE_BIN || join(root, 'build', 'release', 'bin'), 'huecat');

function filesIn(folder) {
  if (!existsSync(folder)) return [];
  return readdirSync(folder).map((name) => join(folder, name))
    .filter((path) => statSync(path).isFile() && !/\.(jsonl|keywords)$/.test(path));
}

// Every language folder's examples, goldens (today's too) and fuzz corpus,
// each with the custom keywords its golden is made with.
export function samples() {
  const all = [];
  for (const language of readdirSync(join(root, 'languages'))) {
    const home = join(root, 'languages', language);
    if (!statSync(home).isDirectory()) continue;
    for (const sub of ['examples', 'golden', 'golden/current', 'fuzz']) {
      for (const path of filesIn(join(home, sub))) {
        const words = existsSync(path + '.keywords') ? path + '.keywords' : null;
        all.push({ language, path, keywordsFile: words, bytes: readFileSync(path) });
      }
    }
  }
  return all;
}

// The words of a keywords file as huecat reads it: a word a line, the blanks
// around it removed, empty lines skipped.
export function keywordsOf(file) {
  return readFileSync(file, 'utf8').split(/\r?\n/).map((w) => w.trim()).filter((w) => w !== '');
}

// huecat --format tokens for `paths` of one language: per file, its tokens
// as [line, start, end, class], or null for a file huecat refuses (binary).
export function huecatTokens(language, rules, paths, keywordsFile) {
  const args = ['--no-config', '-l', language, '--rules', rules, '--format', 'tokens'];
  if (keywordsFile) args.push('--keywords', keywordsFile);
  let out;
  try {
    out = execFileSync(huecat, [...args, ...paths], { maxBuffer: 1 << 28, stdio: ['ignore', 'pipe', 'pipe'] });
  } catch (error) {
    // Status 2 with files refused (binary): the others are still written.
    if (error.status !== 2 || !error.stdout) throw error;
    out = error.stdout;
  }
  const byFile = new Map(paths.map((p) => [p, null]));
  let current = paths.length === 1 ? paths[0] : null;
  if (current) byFile.set(current, []);
  for (const line of out.toString('latin1').split('\n')) {
    if (line === '') continue;
    const record = JSON.parse(line);
    if ('file' in record) {
      current = record.file;
      byFile.set(current, []);
    } else {
      byFile.get(current).push([record.line, record.start, record.end, record.class]);
    }
  }
  return byFile;
}

// Where each line of UTF-8 bytes starts: lines end at LF, CRLF or a lone CR.
export function lineStarts(bytes) {
  const starts = [0];
  for (let i = 0; i < bytes.length; i++) {
    if (bytes[i] === 0x0a) starts.push(i + 1);
    else if (bytes[i] === 0x0d) {
      if (bytes[i + 1] === 0x0a) i++;
      starts.push(i + 1);
    }
  }
  return starts;
}

// Tokens with offsets from the text's start as huecat gives them: [line,
// start in the line, end in the line, class].
export function byLine(tokens, bytes) {
  const starts = lineStarts(bytes);
  let line = 0;
  return tokens.map((t) => {
    while (line + 1 < starts.length && starts[line + 1] <= t.start) line++;
    return [line + 1, t.start - starts[line], t.end - starts[line], t.class];
  });
}

// The UTF-8 byte offset of every UTF-16 offset of `text` (0..length), as
// TextEncoder encodes it (a lone surrogate as U+FFFD, three bytes).
export function byteOffsets(text) {
  const table = new Uint32Array(text.length + 1);
  let bytes = 0;
  for (let i = 0; i < text.length; i++) {
    table[i] = bytes;
    const c = text.charCodeAt(i);
    if (c < 0x80) bytes += 1;
    else if (c < 0x800) bytes += 2;
    else if (c >= 0xd800 && c <= 0xdbff && i + 1 < text.length &&
             text.charCodeAt(i + 1) >= 0xdc00 && text.charCodeAt(i + 1) <= 0xdfff) {
      table[i + 1] = bytes + 2; // inside the pair: no offset should land here
      bytes += 4;
      i++;
    } else bytes += 3;
  }
  table[text.length] = bytes;
  return table;
}
