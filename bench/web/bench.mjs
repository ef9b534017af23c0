// hue-highlight's highlight() against other JavaScript highlighters, text to
// HTML, in one Node process, on the real-text corpus of
// bench/prepare_corpus.sh; then the package's load time and memory, each in
// fresh processes. Run by bench/web.sh, which installs the pinned versions of
// package.json into bench/web/node_modules first:
//
//   bash bench/web.sh CORPUS [--bytes N] [--rounds N] [--languages php,csharp]
//                            [--libraries hue,highlight.js] [--loads N]
//                            [--wasm PATH] [--json FILE]
//
// Each language's text is an even sample of its corpus folder (about --bytes
// of UTF-8, 1.5 MB by default), picked as bench/fidelity.py picks it, each
// file read as UTF-8 with CRLF made LF and a BOM dropped. A library
// highlights every file of the sample, one call a file, and its time is the
// process's CPU time for that (user + system, process.cpuUsage(): what the
// call costs, its garbage collection and compilation included). One untimed
// pass warms each library up; then --rounds timed passes (5 by default)
// take turns, the libraries in a rotating order within each language. The
// figures are MB (10^6 bytes of UTF-8 input) per CPU second, the best and
// the median of the rounds, and hue's speed over each other's.
//
// --whole highlights the sample as one text (its files joined by line
// breaks) instead of one call a file. --wasm PATH measures another build of
// hue.wasm (loaded with load()).
import { execFileSync } from 'node:child_process';
import { copyFileSync, mkdtempSync, readdirSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { cpus, tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const here = fileURLToPath(new URL('.', import.meta.url));
const packageUrl = new URL('../../web/index.js', import.meta.url);

// ---- Options -----------------------------------------------------------

function parseArguments(argv) {
  const options = { corpus: null, bytes: 1.5e6, rounds: 5, languages: null, libraries: null, loads: 15, wasm: null,
    json: null, whole: false };
  for (let i = 0; i < argv.length; i++) {
    const a = argv[i];
    const value = () => {
      if (i + 1 >= argv.length) throw new Error(`${a} needs a value`);
      return argv[++i];
    };
    if (a === '--bytes') options.bytes = Number(value());
    else if (a === '--rounds') options.rounds = Number(value());
    else if (a === '--languages') options.languages = value().split(',');
    else if (a === '--libraries') options.libraries = value().split(',');
    else if (a === '--loads') options.loads = Number(value());
    else if (a === '--wasm') options.wasm = value();
    else if (a === '--json') options.json = value();
    else if (a === '--whole') options.whole = true;
    else if (a.startsWith('--')) throw new Error(`unknown option ${a}`);
    else if (options.corpus === null) options.corpus = a;
    else throw new Error(`one corpus folder only, not also ${a}`);
  }
  if (options.corpus === null) throw new Error('usage: bench.mjs CORPUS [options] (see the head of bench/web/bench.mjs)');
  if (!(options.rounds >= 1) || !(options.bytes > 0) || !(options.loads >= 1)) throw new Error('bad number');
  return options;
}

// ---- The corpus ----------------------------------------------------------

// language: the corpus folder, and each library's name for the language.
const LANGUAGES = {
  php: { folder: 'webhue', hue: 'php', 'highlight.js': 'php', prism: 'php', shiki: 'php' },
  csharp: { folder: 'curlyhue', hue: 'csharp', 'highlight.js': 'csharp', prism: 'csharp', shiki: 'csharp' },
  pascal: { folder: 'beginhue', hue: 'pascal', 'highlight.js': 'delphi', prism: 'pascal', shiki: 'pascal' },
  vhdl: { folder: 'gatehue', hue: 'vhdl', 'highlight.js': 'vhdl', prism: 'vhdl', shiki: 'vhdl' },
};

// The files below `folder`, sorted by path; an even sample of them when they
// hold more than `maxBytes` in all (bench/fidelity.py's files_of).
function filesOf(folder, maxBytes) {
  const found = [];
  const walk = (dir) => {
    for (const entry of readdirSync(dir, { withFileTypes: true })) {
      const path = join(dir, entry.name);
      if (entry.isDirectory()) walk(path);
      else if (entry.isFile()) found.push({ path, size: statSync(path).size });
    }
  };
  walk(folder);
  found.sort((a, b) => (a.path < b.path ? -1 : a.path > b.path ? 1 : 0));
  const total = found.reduce((n, f) => n + f.size, 0);
  if (total <= maxBytes) return found.map((f) => f.path);
  const step = total / maxBytes;
  const chosen = [];
  let budget = 0;
  for (const { path, size } of found) {
    budget += size / step;
    if (budget >= size) {
      chosen.push(path);
      budget -= size;
    }
  }
  return chosen;
}

const utf8 = new TextDecoder('utf-8');

function readText(path) {
  const text = utf8.decode(readFileSync(path)).replace(/\r\n/g, '\n');
  return text.startsWith('\ufeff') ? text.slice(1) : text;
}

// ---- The libraries -------------------------------------------------------

function versionOf(name) {
  return JSON.parse(readFileSync(join(here, 'node_modules', name, 'package.json'), 'utf8')).version;
}

// name -> {version, prepare(languages) -> (text, language) => html}
async function libraries(options, languages) {
  const all = [];
  const hue = await import(packageUrl);
  if (options.wasm) await hue.load(readFileSync(options.wasm));
  all.push({ name: 'hue', version: `${hue.version()} (hue-highlight ${readPackageVersion()})`,
    highlight: (text, lang) => hue.highlight(text, lang) });

  const { default: hljs } = await import('highlight.js');
  all.push({ name: 'highlight.js', version: versionOf('highlight.js'),
    highlight: (text, lang) => hljs.highlight(text, { language: lang, ignoreIllegals: true }).value });

  const { default: Prism } = await import('prismjs');
  const { default: loadLanguages } = await import('prismjs/components/index.js');
  loadLanguages.silent = true;
  loadLanguages(languages.map((l) => LANGUAGES[l].prism));
  all.push({ name: 'prism', version: versionOf('prismjs'),
    highlight: (text, lang) => Prism.highlight(text, Prism.languages[lang], lang) });

  const { createHighlighter } = await import('shiki');
  const shiki = await createHighlighter({ themes: ['github-light'], langs: languages.map((l) => LANGUAGES[l].shiki) });
  all.push({ name: 'shiki', version: `${versionOf('shiki')} (Oniguruma engine, github-light)`,
    highlight: (text, lang) => shiki.codeToHtml(text, { lang, theme: 'github-light' }) });

  for (const l of all)
    for (const language of languages)
      if (typeof l.highlight('x', LANGUAGES[language][l.name]) !== 'string')
        throw new Error(`${l.name} gives no HTML for ${language}`);
  return options.libraries ? all.filter((l) => options.libraries.includes(l.name)) : all;
}

function readPackageVersion() {
  return JSON.parse(readFileSync(new URL('../../web/package.json', import.meta.url), 'utf8')).version;
}

// ---- Speed ---------------------------------------------------------------

// With node --expose-gc, each pass starts on a collected heap, so that none
// pays for another's garbage.
function cpuSeconds(work) {
  globalThis.gc?.();
  const before = process.cpuUsage();
  work();
  const used = process.cpuUsage(before);
  return (used.user + used.system) / 1e6;
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = sorted.length >> 1;
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

function speed(options, libs, language) {
  const { folder } = LANGUAGES[language];
  let texts = filesOf(join(options.corpus, folder), options.bytes).map(readText);
  if (texts.length === 0) throw new Error(`no files in ${join(options.corpus, folder)}`);
  const files = texts.length;
  if (options.whole) texts = [texts.join('\n')];
  const bytes = texts.reduce((n, t) => n + Buffer.byteLength(t, 'utf8'), 0);
  const runs = libs.map((lib) => {
    const name = LANGUAGES[language][lib.name];
    let out = 0;
    const pass = () => {
      out = 0;
      for (const text of texts) out += lib.highlight(text, name).length;
    };
    return { lib, name, pass, seconds: [], out: () => out };
  });
  for (const run of runs) run.pass(); // warm-up
  for (let round = 0; round < options.rounds; round++) {
    for (let k = 0; k < runs.length; k++) {
      const run = runs[(k + round) % runs.length];
      run.seconds.push(cpuSeconds(run.pass));
    }
  }
  return {
    language, files, bytes, whole: options.whole,
    results: runs.map((run) => ({
      library: run.lib.name, as: run.name,
      best: bytes / 1e6 / Math.min(...run.seconds),
      median: bytes / 1e6 / median(run.seconds),
      outputChars: run.out(),
    })),
  };
}

// ---- Load time and memory, in fresh processes ----------------------------

// A child's script: the import (which compiles and starts the module) and a
// first highlight(), timed on the wall clock; with `memory`, the resident
// set and the module's memory after each step and after a corpus text.
const child = `
const [url, textPath, memory] = process.argv.slice(1);
const { performance } = await import('node:perf_hooks');
let instanceMemory = null;
if (memory === '1') {
  // Keeps the module's memory, to read its size: the only reason to look.
  const Instance = WebAssembly.Instance;
  WebAssembly.Instance = function (module, imports) {
    const instance = new Instance(module, imports);
    instanceMemory = instance.exports.memory;
    return instance;
  };
}
const rss0 = process.memoryUsage().rss;
const t0 = performance.now();
const hue = await import(url);
const t1 = performance.now();
hue.highlight('<?php echo "x";', 'php');
const t2 = performance.now();
const out = { importMs: t1 - t0, firstMs: t2 - t0 };
if (memory === '1') {
  out.rssBefore = rss0;
  out.rssLoaded = process.memoryUsage().rss;
  out.wasmLoaded = instanceMemory.buffer.byteLength;
  const { readFileSync } = await import('node:fs');
  const text = readFileSync(textPath, 'utf8');
  hue.highlight(text, 'php');
  out.rssHighlighted = process.memoryUsage().rss;
  out.wasmHighlighted = instanceMemory.buffer.byteLength;
  out.textBytes = Buffer.byteLength(text);
}
console.log(JSON.stringify(out));
`;

function loading(url, runs, phpText) {
  const run = (memory) => JSON.parse(execFileSync(process.execPath,
    ['--input-type=module', '-e', child, url.href, phpText, memory ? '1' : '0'], { encoding: 'utf8' }));
  const times = Array.from({ length: runs }, () => run(false));
  const memory = run(true);
  const pick = (key) => ({ best: Math.min(...times.map((t) => t[key])), median: median(times.map((t) => t[key])) });
  return { runs, importMs: pick('importMs'), firstMs: pick('firstMs'), memory };
}

// ---- Report ----------------------------------------------------------------

function report(options, libs, rows, load, wasmBytes) {
  const mb = (n) => n.toFixed(n >= 100 ? 0 : n >= 10 ? 1 : 2);
  console.log(`node ${process.version}, ${cpus()[0]?.model ?? 'unknown CPU'}; corpus ${options.corpus}`);
  console.log(`hue.wasm ${wasmBytes} bytes${options.wasm ? ` (${options.wasm})` : ''}`);
  for (const lib of libs) console.log(`  ${lib.name.padEnd(13)} ${lib.version}`);
  console.log(`\ntext to HTML, MB/s of CPU time (best / median of ${options.rounds} rounds), hue's speed over each`);
  for (const row of rows) {
    const hue = row.results.find((r) => r.library === 'hue');
    console.log(`\n${row.language}: ${row.files} files, ${(row.bytes / 1e6).toFixed(2)} MB${
      row.whole ? ', highlighted as one text' : ''}`);
    for (const r of row.results) {
      const ratio = hue && r !== hue
        ? `   hue ${(hue.best / r.best).toFixed(1)}x / ${(hue.median / r.median).toFixed(1)}x` : '';
      console.log(`  ${r.library.padEnd(13)} ${`(${r.as})`.padEnd(9)} ${mb(r.best).padStart(7)} / ${mb(r.median).padStart(7)}${ratio}`);
    }
  }
  if (load) {
    const m = load.memory;
    const mib = (n) => (n / 1048576).toFixed(1);
    console.log(`\nload, fresh process, wall clock (best / median of ${load.runs}): import ` +
      `${load.importMs.best.toFixed(1)} / ${load.importMs.median.toFixed(1)} ms, import and first highlight() ` +
      `${load.firstMs.best.toFixed(1)} / ${load.firstMs.median.toFixed(1)} ms`);
    console.log(`memory: RSS ${mib(m.rssBefore)} MiB before the import, ${mib(m.rssLoaded)} MiB loaded, ` +
      `${mib(m.rssHighlighted)} MiB after highlighting the PHP sample as one text (${(m.textBytes / 1e6).toFixed(2)} MB); ` +
      `the module's memory ${mib(m.wasmLoaded)} MiB loaded, ${mib(m.wasmHighlighted)} MiB after`);
  }
}

const options = parseArguments(process.argv.slice(2));
const languages = options.languages ?? Object.keys(LANGUAGES);
for (const l of languages) if (!LANGUAGES[l]) throw new Error(`no language ${l}; ${Object.keys(LANGUAGES).join(', ')}`);
const libs = await libraries(options, languages);
const rows = languages.map((language) => speed(options, libs, language));
// The load's memory figure is taken after highlighting the PHP sample as
// one text.
// The package is copied there with the module measured beside its index.js,
// where the import loads it from.
let load = null;
if (libs.some((l) => l.name === 'hue')) {
  const folder = mkdtempSync(join(tmpdir(), 'hue-web-bench-'));
  try {
    const whole = join(folder, 'sample.php');
    writeFileSync(whole, filesOf(join(options.corpus, 'webhue'), options.bytes).map(readText).join('\n'));
    copyFileSync(new URL('../../web/index.js', import.meta.url), join(folder, 'index.js'));
    copyFileSync(options.wasm ?? new URL('../../web/hue.wasm', import.meta.url), join(folder, 'hue.wasm'));
    load = loading(pathToFileURL(join(folder, 'index.js')), options.loads, whole);
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}
const wasmBytes = statSync(options.wasm ?? fileURLToPath(new URL('../../web/hue.wasm', import.meta.url))).size;
report(options, libs, rows, load, wasmBytes);
if (options.json) writeFileSync(options.json, JSON.stringify({ node: process.version, wasmBytes,
  versions: Object.fromEntries(libs.map((l) => [l.name, l.version])), rows, load }, null, 1) + '\n');
