// Types of hue-highlight (index.js).

/** A language the module colours. */
export interface Language {
  /** "vhdl", "pascal", "php", "sqr", "csharp" */
  readonly name: string;
  /** The language's own name: "VHDL", "C#" */
  readonly title: string;
  /** Its editor plug-in's name: "webhue" */
  readonly plugin: string;
  /** ".vhd", ".vhdl": lower case, with the point */
  readonly extensions: readonly string[];
  /** Other names findLanguage takes ("delphi") */
  readonly aliases: readonly string[];
}

/** What each kind of token is; the HTML's spans are named hue-KIND. */
export type Kind =
  | 'plain' | 'comment' | 'doc-comment' | 'preprocessor' | 'string' | 'string-escape' | 'character' | 'number'
  | 'keyword' | 'type' | 'operator' | 'variable' | 'identifier' | 'custom-keyword' | 'control' | 'definition'
  | 'declaration' | 'attribute' | 'constant' | 'builtin' | 'command';

export interface Token {
  /** Where it starts: UTF-16 code units into a string, bytes into a Uint8Array. */
  start: number;
  /** Where it ends (exclusive); never equal to start. */
  end: number;
  /** The class number the scanner gave it (0 Plain, 10 and up the language's own). */
  class: number;
  /** The class's display name: "Keyword", "PHP Keyword". */
  name: string;
  kind: Kind;
}

export interface Options {
  /** 'current' (the default): today's language, blanks as Plain tokens of their own; 'classic': the editor's rules. */
  rules?: 'current' | 'classic';
  /** Words coloured as the language's custom keywords (kind 'custom-keyword'); none may be empty or hold a blank. */
  keywords?: readonly string[];
}

/** A language by name, alias, extension or file name, or a Language. */
export type LanguageRef = string | Language;

/** A failure the module reports: an unknown language, a refused keyword, a line with a line break in it. */
export class HueError extends Error {
  /** The C interface's status (hue_status). */
  readonly status: number;
}

/** Loads hue.wasm from elsewhere than beside index.js (importing the package loads that one). */
export function load(source?: string | URL | BufferSource | Response | WebAssembly.Module): Promise<void>;

export function languages(): Language[];
/** "php", "C#", "delphi", "pp", ".cs", "src/app.php" -> the language, or undefined. */
export function findLanguage(nameOrFileName: string): Language | undefined;
/** The language a text's first line shows ("<?php", "#!/usr/bin/env php"), or undefined. */
export function languageOfText(code: string | Uint8Array): Language | undefined;

/** The tokens of `code`, in order; line breaks belong to none. */
export function tokens(code: string | Uint8Array, lang: LanguageRef, options?: Options): Token[];

/** `code` as <pre class="hue"><code class="language-NAME"> with <span class="hue-KIND">, everything escaped. */
export function highlight(code: string | Uint8Array, lang: LanguageRef, options?: Options): string;

/**
 * The highlight option of markdown-it, marked and marked-highlight:
 * `(code, lang) => spans` (the inside of the block the library writes), or
 * undefined for a language hue does not colour (the library then shows the
 * block as before). Give the library langPrefix 'hue language-' for the style
 * sheets' colours.
 */
export type FenceHighlight = (code: string, lang: string) => string | undefined;
/** A FenceHighlight under these options, for every block. */
export function fenceHighlighter(options?: Options): FenceHighlight;
/** fenceHighlighter() with the default options. */
export const highlightFence: FenceHighlight;

/** What the markdown-it plug-in needs of a markdown-it instance. */
export interface MarkdownItLike {
  renderer: { rules: { fence?: (...args: any[]) => string; [rule: string]: any } };
  utils?: { unescapeAll(text: string): string };
}
/**
 * markdown-it plug-in: `md.use(markdownIt, options)`. Fenced blocks in a
 * language hue colours become <pre class="hue"> as highlight() makes them;
 * the others are left to markdown-it.
 */
export function markdownIt(md: MarkdownItLike, options?: Options): void;

/** Where a line ends, for scanning line by line; a value: keep it, copy it, compare it. */
export class State {
  private constructor();
  readonly language: string;
  readonly rules: 'current' | 'classic';
  readonly keywords: readonly string[];
  /** Whether the lines after both states scan alike. */
  equals(other: State): boolean;
  copy(): State;
  /** Its 64 bytes, as the C interface's hue_state. */
  bytes(): Uint8Array;
  static equal(a: State, b: State): boolean;
}

/** The state before the first line of a text. */
export function startState(lang: LanguageRef, options?: Options): State;
/** One line (no line break in it) from `state`: its tokens, offsets from the line's start, and the state it ends in. */
export function tokenLine(line: string | Uint8Array, state: State): { tokens: Token[]; state: State };

export interface Look {
  color: string;
  background: string;
  bold: boolean;
  italic: boolean;
}
/** How the built-in theme shows each kind the languages use (what hue-light.css and hue-dark.css hold). */
export function themeColours(theme?: 'light' | 'dark'): Partial<Record<Kind, Look>>;

/** The module's version, "1.0.0.1". */
export function version(): string;
