// hue-highlight: hue's scanners (VHDL, Pascal, PHP, SQR, C#) compiled to
// WebAssembly (hue.wasm, libhue with every language linked in), for Node and
// the browser. The module is loaded when this one is imported: read from its
// file in Node, fetched beside this file in a browser. Everything after that
// is synchronous.
//
// Text goes into the module as UTF-8 (TextEncoder: a lone surrogate becomes
// U+FFFD, three bytes and still one UTF-16 unit, so offsets stay right) and
// the module gives offsets back in UTF-16 code units, what JavaScript strings
// index by. A Uint8Array is taken as UTF-8 bytes as they are, with offsets in
// bytes.

const HUE_OK = 0;
const HUE_ERROR_NOT_FOUND = 2;
const HUE_ERROR_MEMORY = 8;
const HUE_FIND_NAME = 0;
const HUE_FIND_FILE_NAME = 2;
const HUE_FIND_FIRST_LINE = 3;
const HUE_RULES_CURRENT = 1;
const HUE_RULES_CLASSIC = 2;
const HUE_THEME_DARK = 0;
const HUE_THEME_LIGHT = 1;
const STATE_BYTES = 64;

/** A failure the module reports: an unknown language, a keyword it refuses, a state of another language. */
export class HueError extends Error {
  constructor(message, status, options) {
    super(message, options);
    this.name = 'HueError';
    this.status = status;
  }
}

const encoder = new TextEncoder();
const decoder = new TextDecoder('utf-8', { ignoreBOM: true });

let compiled = null; // the WebAssembly.Module
let wasm = null; // its instance's exports; null until loaded, or after a trap
let loadError = null;
let lost = null; // why the last instance was given up
let scratch = 0; // 2 states and a word of answers, in the module's memory
let registry = null; // the languages, read once
let opened = new Map(); // language index -> its handle, classes and scanners
let found = new Map(); // a name or file name -> the language index the module gave it

function defaultLocation() {
  return new URL('./hue.wasm', import.meta.url);
}

function isNode() {
  return typeof process === 'object' && process !== null && typeof process.versions === 'object' &&
    typeof process.versions.node === 'string';
}

// Node's Buffer reads bytes that are all ASCII into a string several times
// faster than TextDecoder does, and the HTML of a text of ASCII is ASCII.
const NodeBuffer = isNode() && typeof globalThis.Buffer === 'function' ? globalThis.Buffer : null;

// The `size` bytes of UTF-8 at `at` in the module's memory as a string;
// `ascii`: they are known to be ASCII.
function htmlText(m, at, size, ascii) {
  if (ascii && NodeBuffer !== null) return NodeBuffer.from(m.memory.buffer, at, size).toString('latin1');
  return decoder.decode(new Uint8Array(m.memory.buffer, at, size));
}

async function compile(source) {
  if (source instanceof WebAssembly.Module) return source;
  if (source instanceof ArrayBuffer || ArrayBuffer.isView(source)) return WebAssembly.compile(source);
  if (typeof source === 'string' || source instanceof URL) {
    const url = source instanceof URL ? source : new URL(source, defaultLocation());
    if (url.protocol === 'file:' && isNode()) {
      const fs = 'node:fs/promises'; // a name a bundler for the browser leaves alone
      const { readFile } = await import(/* webpackIgnore: true */ fs);
      return WebAssembly.compile(await readFile(url));
    }
    const response = await fetch(url);
    if (!response.ok) throw new Error(`hue: cannot fetch ${url}: ${response.status} ${response.statusText}`);
    return compile(response);
  }
  // A Response (looked at last: in Node, naming Response loads its fetch).
  if (typeof Response === 'function' && source instanceof Response) {
    if (typeof WebAssembly.compileStreaming === 'function' &&
        (source.headers.get('content-type') || '').startsWith('application/wasm'))
      return WebAssembly.compileStreaming(source);
    return WebAssembly.compile(await source.arrayBuffer());
  }
  throw new TypeError(`hue: load() takes a URL, a path, bytes, a Response or a WebAssembly.Module, not ${describe(source)}`);
}

function start(module) {
  const instance = new WebAssembly.Instance(module, {});
  const exports = instance.exports;
  exports._initialize();
  const at = exports.malloc(2 * STATE_BYTES + 16);
  if (at === 0) throw new HueError('hue: out of memory', HUE_ERROR_MEMORY);
  compiled = module;
  wasm = exports;
  scratch = at;
  opened = new Map();
  found = new Map();
  lost = null;
}

/**
 * Loads the module from `source` (a URL or path string, a URL, bytes, a
 * Response or a WebAssembly.Module) instead of the hue.wasm beside this file.
 * Importing the package already loads that one; call this where it is served
 * from elsewhere.
 */
export async function load(source = defaultLocation()) {
  try {
    start(await compile(source));
    loadError = null;
  } catch (error) {
    loadError = error;
    throw error;
  }
}

// The import loads the module; a failure is kept and said by the first call.
try {
  await load();
} catch {
  // loadError holds it
}

// The module's exports, once loaded; after a trap, a new instance of the
// same module (the old one's memory may be in any state).
function module() {
  if (wasm !== null) return wasm;
  if (compiled !== null) {
    start(compiled);
    return wasm;
  }
  throw new Error(`hue: hue.wasm is not loaded (${loadError ? loadError.message : 'not yet'}); ` +
    'call load(urlOrBytes) with where it is served from', { cause: loadError });
}

// Runs `work` against the module. A trap (an allocation that failed, the
// stack overflowing) gives the instance up and is said as an error.
function guarded(work) {
  const m = module();
  try {
    return work(m);
  } catch (error) {
    if (error instanceof WebAssembly.RuntimeError || error instanceof RangeError && wasm !== null &&
        /memory/i.test(error.message)) {
      wasm = null;
      lost = error;
      throw new HueError(`hue: the module ran out of memory or stopped (${error.message}); ` +
        'it has been reset, and states made before are no longer valid', HUE_ERROR_MEMORY, { cause: error });
    }
    throw error;
  }
}

function bytes(m) {
  return new Uint8Array(m.memory.buffer);
}

function words(m) {
  return new Uint32Array(m.memory.buffer);
}

function cString(m, at) {
  if (at === 0) return '';
  const all = bytes(m);
  let end = at;
  while (all[end] !== 0) end++;
  return decoder.decode(all.subarray(at, end));
}

function message(m, scanner) {
  return scanner ? cString(m, m.hue_scanner_message(scanner)) : cString(m, m.hue_last_message());
}

function fail(m, status, scanner, what) {
  const why = message(m, scanner) || cString(m, m.hue_status_text(status));
  return new HueError(`hue: ${what}${why ? ': ' + why : ''}`, status);
}

// A text in the module's memory: `code` (a string, as UTF-8, or bytes) at
// `at`, `length` bytes; free it with m.free(at).
function put(m, code) {
  if (typeof code === 'string') {
    const room = code.length * 3;
    const at = m.malloc(room + 1);
    if (at === 0) throw new HueError(`hue: out of memory for a text of ${code.length} characters`, HUE_ERROR_MEMORY);
    const { written } = encoder.encodeInto(code, new Uint8Array(m.memory.buffer, at, room));
    return { at, length: written };
  }
  const at = m.malloc(code.length + 1);
  if (at === 0) throw new HueError(`hue: out of memory for a text of ${code.length} bytes`, HUE_ERROR_MEMORY);
  bytes(m).set(code, at);
  return { at, length: code.length };
}

// `use(at, length)` on `code` put into the module's memory (put), freed
// after, whatever `use` does.
function withText(m, code, use) {
  const { at, length } = put(m, code);
  try {
    return use(at, length);
  } finally {
    m.free(at);
  }
}

function checkCode(code, call) {
  if (typeof code !== 'string' && !(code instanceof Uint8Array))
    throw new TypeError(`hue: ${call}: the code must be a string or a Uint8Array of UTF-8, not ${describe(code)}`);
}

function describe(value) {
  if (value === null) return 'null';
  if (Array.isArray(value)) return 'an array';
  return typeof value === 'object' ? `an object (${Object.prototype.toString.call(value)})` : `a ${typeof value}`;
}

// ---- The registry ------------------------------------------------------

function readRegistry(m) {
  const count = m.hue_language_count();
  const list = [];
  for (let i = 0; i < count; i++) {
    if (m.hue_language_at(i, scratch) !== HUE_OK) continue;
    const w = words(m).slice(scratch / 4, scratch / 4 + 7);
    const strings = (at, n) => Array.from({ length: n }, (_, k) => cString(m, words(m)[at / 4 + k]));
    list.push(Object.freeze({
      name: cString(m, w[0]),
      title: cString(m, w[1]),
      plugin: cString(m, w[2]),
      extensions: Object.freeze(strings(w[3], w[4])),
      aliases: Object.freeze(strings(w[5], w[6])),
      index: i,
    }));
  }
  return Object.freeze(list);
}

function languageList() {
  if (registry === null) registry = guarded(readRegistry);
  return registry;
}

/** Every language the module colours: name, title, plug-in, extensions and aliases. */
export function languages() {
  return languageList().map(({ index, ...info }) => info);
}

function find(m, by, text) {
  return withText(m, text, (at, length) =>
    m.hue_find_language(by, at, length, scratch) === HUE_OK ? words(m)[scratch / 4] : -1);
}

function languageIndex(nameOrFileName) {
  if (typeof nameOrFileName !== 'string' || nameOrFileName === '') return -1;
  const known = found.get(nameOrFileName);
  if (known !== undefined) return known;
  const index = guarded((m) => {
    const byName = find(m, HUE_FIND_NAME, nameOrFileName);
    return byName >= 0 ? byName : find(m, HUE_FIND_FILE_NAME, nameOrFileName);
  });
  // Kept for the next call (highlight() of many texts in one language), up
  // to a few hundred names: file names can be any number.
  if (found.size < 256) found.set(nameOrFileName, index);
  return index;
}

/**
 * The language a name ("php", "C#", "delphi"), an extension ("pp", ".cs") or
 * a file name ("src/app.php") names, or undefined.
 */
export function findLanguage(nameOrFileName) {
  const index = languageIndex(nameOrFileName);
  if (index < 0) return undefined;
  const { index: _, ...info } = languageList()[index];
  return info;
}

/** The language a text's first line shows ("<?php", "#!/usr/bin/env php"), or undefined. */
export function languageOfText(code) {
  checkCode(code, 'languageOfText');
  const head = typeof code === 'string' ? code.slice(0, 4096) : code.subarray(0, 4096);
  const index = guarded((m) => find(m, HUE_FIND_FIRST_LINE, head));
  if (index < 0) return undefined;
  const { index: _, ...info } = languageList()[index];
  return info;
}

// ---- Languages and scanners ---------------------------------------------

function known() {
  return languageList().map((l) => l.name).join(', ');
}

function resolve(lang) {
  const name = lang !== null && typeof lang === 'object' && typeof lang.name === 'string' ? lang.name : lang;
  if (typeof name !== 'string')
    throw new TypeError(`hue: the language must be a name or a file name (a string), not ${describe(lang)}`);
  const index = languageIndex(name);
  if (index < 0)
    throw new HueError(`hue: no language is called ${JSON.stringify(name)}; the languages are ${known()}`,
      HUE_ERROR_NOT_FOUND);
  return index;
}

// The opened language at `index`: its handle, class names and kinds.
function language(m, index) {
  let entry = opened.get(index);
  if (entry) return entry;
  const status = m.hue_language_open(index, 0, scratch);
  if (status !== HUE_OK) throw fail(m, status, 0, `cannot open ${languageList()[index].name}`);
  const handle = words(m)[scratch / 4];
  m.hue_language_class_count(handle, scratch);
  const count = words(m)[scratch / 4];
  const names = [];
  const kinds = [];
  for (let c = 0; c < count; c++) {
    m.hue_language_class_name(handle, c, scratch);
    names.push(cString(m, words(m)[scratch / 4]));
    m.hue_class_kind(handle, c, scratch);
    kinds.push(cString(m, m.hue_kind_name(words(m)[scratch / 4])));
  }
  entry = { index, handle, names, kinds, scanners: new Map(), info: languageList()[index] };
  opened.set(index, entry);
  return entry;
}

function rulesOf(options) {
  const rules = options?.rules ?? 'current';
  if (rules === 'current') return HUE_RULES_CURRENT;
  if (rules === 'classic') return HUE_RULES_CLASSIC;
  throw new TypeError(`hue: rules must be 'current' (today's language) or 'classic' (the editor's), not ${
    typeof rules === 'string' ? JSON.stringify(rules) : describe(rules)}`);
}

function keywordsOf(options) {
  const keywords = options?.keywords ?? [];
  if (!Array.isArray(keywords) || keywords.some((k) => typeof k !== 'string'))
    throw new TypeError('hue: keywords must be an array of strings');
  return keywords;
}

// A scanner of `entry` under `rules` holding `keywords`: one per rules, its
// words changed only when they differ from the last call's.
function scanner(m, entry, rules, keywords) {
  let s = entry.scanners.get(rules);
  if (!s) {
    const status = m.hue_scanner_open_rules(entry.handle, rules, scratch);
    if (status !== HUE_OK) throw fail(m, status, 0, `cannot open a scanner of ${entry.info.name}`);
    s = { handle: words(m)[scratch / 4], keywords: '[]' };
    entry.scanners.set(rules, s);
  }
  const key = JSON.stringify(keywords);
  if (key !== s.keywords) {
    const texts = keywords.map((word) => encoder.encode(word));
    const size = 4 * texts.length + texts.reduce((n, t) => n + t.length + 1, 0);
    const block = m.malloc(size + 1);
    if (block === 0) throw new HueError('hue: out of memory for the keywords', HUE_ERROR_MEMORY);
    try {
      let text = block + 4 * texts.length;
      texts.forEach((t, i) => {
        words(m)[block / 4 + i] = text;
        const all = bytes(m);
        all.set(t, text);
        all[text + t.length] = 0;
        text += t.length + 1;
      });
      // A word with a NUL in it would reach the scanner cut short: refused
      // as a word holding a blank is.
      const nul = keywords.findIndex((k) => k.includes('\0'));
      if (nul >= 0) throw new HueError(`hue: keyword ${nul} holds a NUL and can never match`, 1);
      const status = m.hue_scanner_set_keywords(s.handle, block, texts.length, 0);
      if (status !== HUE_OK) {
        s.keywords = null; // whatever it holds now, set them again next time
        throw fail(m, status, s.handle, 'the keywords are refused');
      }
      s.keywords = key;
    } finally {
      m.free(block);
    }
  }
  return s.handle;
}

// ---- Whole texts -------------------------------------------------------

// Scans `code` in `lang`; calls `use(triples, count, entry)` with the
// module's array of (start, end, class) while it is valid.
function scan(code, lang, options, call, use) {
  checkCode(code, call);
  const index = resolve(lang);
  const rules = rulesOf(options);
  const keywords = keywordsOf(options);
  return guarded((m) => {
    const entry = language(m, index);
    const s = scanner(m, entry, rules, keywords);
    const status = withText(m, code, (at, length) =>
      m.hue_web_scan_text(s, at, length, typeof code === 'string' ? 1 : 0));
    if (status !== HUE_OK) throw fail(m, status, s, `cannot scan the ${entry.info.name} text`);
    const count = m.hue_web_token_count();
    const at = m.hue_web_tokens();
    return use(new Uint32Array(m.memory.buffer, at, count * 3), count, entry);
  });
}

function tokenList(triples, count, entry) {
  const list = new Array(count);
  const { names, kinds } = entry;
  for (let i = 0, k = 0; i < count; i++, k += 3) {
    const c = triples[k + 2];
    list[i] = { start: triples[k], end: triples[k + 1], class: c, name: names[c] ?? '', kind: kinds[c] ?? 'plain' };
  }
  return list;
}

/**
 * The tokens of `code` in `lang`: {start, end, class, name, kind} in order,
 * offsets in UTF-16 code units (bytes for a Uint8Array). Blanks between
 * tokens are Plain tokens of their own under today's rules; line breaks
 * belong to no token.
 */
export function tokens(code, lang, options) {
  return scan(code, lang, options, 'tokens', tokenList);
}

// The opening tags of `entry`'s classes in the module's memory, for
// hue_web_scan_html: one "<span class=\"hue-KIND\">" a kind, shared by its
// classes; none (0) for plain. Made once per language.
function htmlTags(m, entry) {
  if (entry.tags) return entry.tags;
  const kinds = [...new Set(entry.kinds.filter((kind) => kind !== 'plain'))];
  const texts = kinds.map((kind) => encoder.encode(`<span class="hue-${kind}">\0`));
  const size = 4 * entry.kinds.length + texts.reduce((n, t) => n + t.length, 0);
  const block = m.malloc(size);
  if (block === 0) throw new HueError('hue: out of memory', HUE_ERROR_MEMORY);
  const where = new Map();
  let text = block + 4 * entry.kinds.length;
  kinds.forEach((kind, i) => {
    bytes(m).set(texts[i], text);
    where.set(kind, text);
    text += texts[i].length;
  });
  entry.kinds.forEach((kind, c) => {
    words(m)[block / 4 + c] = where.get(kind) ?? 0;
  });
  entry.tags = block;
  return block;
}

/**
 * `code` in `lang` as HTML: <pre class="hue"><code class="language-NAME">
 * with a <span class="hue-KIND"> around each run of tokens of one kind (plain
 * text bare, no span across a line break), every &, <, >, " and ' escaped.
 * Colours come from hue-light.css or hue-dark.css. A lone surrogate in the
 * code comes out as U+FFFD.
 */
export function highlight(code, lang, options) {
  checkCode(code, 'highlight');
  const index = resolve(lang);
  return htmlBlock(index, htmlBody(code, index, options));
}

function htmlBlock(index, body) {
  return `<pre class="hue"><code class="language-${languageList()[index].name}">${body}</code></pre>`;
}

// The spans of `code` in the language at `index`, without <pre><code>.
function htmlBody(code, index, options) {
  const rules = rulesOf(options);
  const keywords = keywordsOf(options);
  return guarded((m) => {
    const entry = language(m, index);
    const s = scanner(m, entry, rules, keywords);
    const tags = htmlTags(m, entry);
    let ascii = false; // a byte a character
    const status = withText(m, code, (at, length) => {
      ascii = typeof code === 'string' && length === code.length;
      return m.hue_web_scan_html(s, at, length, tags, entry.kinds.length);
    });
    if (status !== HUE_OK) throw fail(m, status, s, `cannot colour the ${entry.info.name} text`);
    return htmlText(m, m.hue_web_html(), m.hue_web_html_size(), ascii);
  });
}

// ---- Markdown ------------------------------------------------------------

// The language a fenced block's info string names by its first word ("php",
// "delphi", "cs", "app.php"), or -1 when hue has none of that name.
function fenceLanguage(info) {
  const word = typeof info === 'string' ? info.trim().split(/\s+/, 1)[0] : '';
  return word === '' ? -1 : languageIndex(word);
}

/**
 * A highlight function of the shape markdown-it's `highlight` option, marked's
 * and marked-highlight's take: `(code, lang) => spans`, the block's inside
 * (the Markdown library writes <pre><code class="language-LANG"> around it),
 * or undefined for a language hue does not colour, which the library then
 * shows as before, escaped. `options` (rules, keywords) hold for every block.
 * The style sheets colour the spans inside an element of class "hue": set
 * the library's langPrefix to 'hue language-'.
 */
export function fenceHighlighter(options) {
  rulesOf(options);
  keywordsOf(options);
  return function highlightFence(code, lang) {
    checkCode(code, 'highlightFence');
    const index = fenceLanguage(lang);
    return index < 0 ? undefined : htmlBody(code, index, options);
  };
}

/** fenceHighlighter() with the default options. */
export const highlightFence = fenceHighlighter();

/**
 * A markdown-it plug-in, `md.use(markdownIt, options)`: fenced blocks in a
 * language hue colours (by name, alias, extension or file name, the info
 * string's first word) come out as highlight() makes them, <pre class="hue">;
 * every other block goes to the fence rule markdown-it had before, as if the
 * plug-in were not there. `options` (rules, keywords) hold for every block.
 */
export function markdownIt(md, options) {
  if (md === null || typeof md !== 'object' || typeof md.renderer?.rules?.fence !== 'function')
    throw new TypeError(`hue: markdownIt is a markdown-it plug-in: md.use(markdownIt), not called on ${describe(md)}`);
  rulesOf(options);
  keywordsOf(options);
  const before = md.renderer.rules.fence;
  md.renderer.rules.fence = function fence(tokens, at, mdOptions, env, renderer) {
    const token = tokens[at];
    const info = md.utils && token.info ? md.utils.unescapeAll(token.info) : token.info;
    const index = fenceLanguage(info);
    if (index < 0) return before.call(this, tokens, at, mdOptions, env, renderer);
    return htmlBlock(index, htmlBody(token.content, index, options)) + '\n';
  };
}

// ---- Line by line --------------------------------------------------------

/**
 * The state a line ends in, for line-by-line scanning (an editor's
 * incremental colouring): a value that can be kept, copied and compared.
 * Scanning line N from the state after line N-1 gives the tokens a scan from
 * the top gives it; after an edit, scan from the edited line until the state
 * after a line equals the one kept for it.
 */
export class State {
  #bytes;
  constructor(language, rules, keywords, bytes) {
    this.language = language;
    this.rules = rules;
    this.keywords = keywords;
    this.#bytes = bytes;
    Object.freeze(this);
  }
  /** Whether the lines after both states scan alike (same language, rules and bytes). */
  equals(other) {
    if (!(other instanceof State) || other.language !== this.language || other.rules !== this.rules) return false;
    const a = this.#bytes;
    const b = other.#bytes;
    for (let i = 0; i < STATE_BYTES; i++) if (a[i] !== b[i]) return false;
    return true;
  }
  /** An equal state (states never change, so the state itself would do as well). */
  copy() {
    return new State(this.language, this.rules, this.keywords, this.#bytes.slice());
  }
  /** The state's 64 bytes, as the C interface gives them (hue_state). */
  bytes() {
    return this.#bytes.slice();
  }
  static equal(a, b) {
    return a instanceof State && a.equals(b);
  }
}

/**
 * The state before the first line of a text in `lang`, with the options
 * (rules, keywords) every line scanned from it and its successors follows.
 */
export function startState(lang, options) {
  const index = resolve(lang);
  const rules = rulesOf(options) === HUE_RULES_CLASSIC ? 'classic' : 'current';
  const keywords = Object.freeze(keywordsOf(options).slice());
  const initial = guarded((m) => {
    m.hue_state_initial(scratch);
    return bytes(m).slice(scratch, scratch + STATE_BYTES);
  });
  return new State(languageList()[index].name, rules, keywords, initial);
}

/**
 * Scans one line (no line break in it) from `state`: its tokens, offsets
 * from the line's start in UTF-16 code units (bytes for a Uint8Array), and
 * the state it ends in.
 */
export function tokenLine(line, state) {
  checkCode(line, 'tokenLine');
  if (!(state instanceof State))
    throw new TypeError(`hue: tokenLine: the state must come from startState() or tokenLine(), not ${describe(state)}`);
  const index = resolve(state.language);
  const rules = state.rules === 'classic' ? HUE_RULES_CLASSIC : HUE_RULES_CURRENT;
  const before = state.bytes();
  return guarded((m) => {
    const entry = language(m, index);
    const s = scanner(m, entry, rules, state.keywords);
    const after = scratch + STATE_BYTES;
    const status = withText(m, line, (at, length) => {
      bytes(m).set(before, scratch);
      return m.hue_web_scan_line(s, scratch, at, length, typeof line === 'string' ? 1 : 0, after);
    });
    if (status !== HUE_OK) throw fail(m, status, s, `cannot scan the ${entry.info.name} line`);
    const count = m.hue_web_token_count();
    const list = tokenList(new Uint32Array(m.memory.buffer, m.hue_web_tokens(), count * 3), count, entry);
    const next = new State(state.language, state.rules, state.keywords, bytes(m).slice(after, after + STATE_BYTES));
    return { tokens: list, state: next };
  });
}

// ---- Colours -------------------------------------------------------------

/**
 * How the built-in theme ('light' or 'dark') shows each kind, as huecat and
 * the style sheets show it: {kind: {color, background, bold, italic}}.
 */
export function themeColours(theme = 'light') {
  const number = theme === 'light' ? HUE_THEME_LIGHT : theme === 'dark' ? HUE_THEME_DARK : -1;
  if (number < 0) throw new TypeError(`hue: the themes are 'light' and 'dark', not ${JSON.stringify(theme)}`);
  return guarded((m) => {
    const colours = {};
    const hex = (rgb) => '#' + rgb.toString(16).padStart(6, '0');
    for (const { index } of languageList()) {
      const entry = language(m, index);
      entry.kinds.forEach((kind, c) => {
        if (m.hue_language_class_style(entry.handle, number, c, scratch) !== HUE_OK) return;
        const w = words(m);
        const look = {
          color: hex(w[scratch / 4]),
          background: hex(w[scratch / 4 + 1]),
          bold: (w[scratch / 4 + 2] & 1) !== 0,
          italic: (w[scratch / 4 + 2] & 2) !== 0,
        };
        const had = colours[kind];
        if (had && JSON.stringify(had) !== JSON.stringify(look))
          throw new Error(`hue: kind ${kind} has two looks in the ${theme} theme`);
        colours[kind] = look;
      });
    }
    return colours;
  });
}

/** The module's version ("1.0.0.1"). */
export function version() {
  return guarded((m) => cString(m, m.hue_version()));
}
