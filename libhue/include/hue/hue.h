/*
 * hue.h: the five hue scanners (VHDL, Pascal, PHP, SQR, C#) behind one C
 * interface. Everything a caller may rely on is written here.
 *
 * C99 and C++; no C++ type or exception crosses this interface.
 *
 * How it is used:
 *   1. Find a language in the registry (hue_language_count, hue_language_at,
 *      hue_find_language) and open it (hue_language_open): its scanner is
 *      compiled into the library, so nothing is loaded. A language says
 *      how many classes its tokens have, their names, their kinds
 *      (hue_class_kind) and how the built-in themes show them.
 *   2. Open a scanner on the language (hue_scanner_open), optionally with
 *      custom keywords (hue_scanner_set_keywords).
 *   3. Scan a whole text (hue_scan_text, hue_scan_text_cb), or one line at
 *      a time (hue_scan_line) or a range of lines (hue_scan_lines) with a
 *      state per line that the caller keeps.
 *
 * Tokens. A token is (offset, length, class): `length` bytes from `offset`,
 * in bytes, never in characters; text is bytes, and invalid UTF-8 is scanned
 * like any other byte. The tokens of a line cover it exactly, from its first
 * byte to its last; no token covers a line break. Lines end at LF, at CRLF or
 * at a lone CR. A NUL byte inside a line is scanned as if it were a blank.
 *
 * States. hue_scan_line takes the state the previous line ended in and gives
 * the state the line ends in. Scanning line N from the state kept after line
 * N-1 gives exactly the tokens a scan from the top gives line N, whatever
 * the scanner scanned before: an editor keeps one state per line, re-scans
 * from an edited line, and stops as soon as the state after a line equals
 * (hue_state_equal) the one it kept for that line. A state is a plain value:
 * copy it, store it, compare it; it stays valid as long as the language it
 * came from is open, and may be given to any scanner of that language.
 *
 * Results. Every function that can fail returns a hue_status; HUE_OK (0) is
 * success. Out-parameters are written only on success unless a function
 * says otherwise. The reason of a failure is a message: hue_scanner_message
 * for a call on a scanner, hue_last_message for any other call (the calling
 * thread's last failure). Bad arguments (NULL where a pointer is needed, an
 * index out of range, a length that no text can have) give
 * HUE_ERROR_ARGUMENT and change nothing; they never crash.
 *
 * Threads. Every function may be called from any thread. A language handle
 * may be shared by any number of threads at once; a scanner is used by one
 * thread at a time (give each thread its own; a scanner may move between
 * threads). States, language indexes and the texts this interface returns
 * are read-only and may be shared freely.
 *
 * Ownership. The caller owns every text and array it passes; none is kept
 * after the call returns. Texts returned as const char * belong to the
 * library: registry texts live as long as the process, texts of a language
 * until hue_language_close, messages until the next call that fails on the
 * same scanner (hue_scanner_message) or thread (hue_last_message).
 */
#ifndef HUE_HUE_H
#define HUE_HUE_H

#include <stddef.h>
#include <stdint.h>

#if defined(_WIN32) && !defined(HUE_STATIC)
#if defined(HUE_BUILDING_LIBRARY)
#define HUE_API __declspec(dllexport)
#else
#define HUE_API __declspec(dllimport)
#endif
#elif defined(__GNUC__)
#define HUE_API __attribute__((visibility("default")))
#else
#define HUE_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* The interface version this header describes; a library with the same
 * major API version (HUE_API_VERSION / 100) accepts every call written
 * against it. */
#define HUE_API_VERSION 101

/* The interface version the loaded library implements (HUE_API_VERSION of
 * the header it was built with). Never fails. */
HUE_API int hue_api_version(void);

/* The library's version, "1.0.0.1". Never fails; never NULL. */
HUE_API const char *hue_version(void);

typedef enum hue_status {
    HUE_OK = 0,
    HUE_ERROR_ARGUMENT = 1, /* a NULL, an index or a length that cannot be right */
    HUE_ERROR_NOT_FOUND = 2, /* no language answers to the name, file or line given */
    HUE_ERROR_LOAD = 3,     /* the plug-in is not there or cannot be loaded */
    HUE_ERROR_PLUGIN = 4,   /* the plug-in failed: construction, or a token that does not advance */
    HUE_ERROR_SPACE = 5,    /* the caller's array is too small; the count needed is given */
    HUE_ERROR_STOPPED = 6,  /* the caller's callback asked to stop */
    HUE_ERROR_STATE = 7,    /* a state this scanner's language did not make */
    HUE_ERROR_MEMORY = 8,   /* out of memory */
    HUE_ERROR_BUSY = 9,     /* a scanner called from its own scan's callback */
    HUE_STATUS_INT = 0x7FFFFFFF /* makes the type as wide as an int */
} hue_status;

/* A short English text for a status ("bad argument"); never NULL, also for
 * a number that is no status. */
HUE_API const char *hue_status_text(hue_status status);

/* The message of the calling thread's last failed call that was not a call
 * on a scanner; "" when there was none. Never NULL. */
HUE_API const char *hue_last_message(void);

/* ---- The language registry ------------------------------------------- */

/* One language of the registry. All texts live as long as the process. */
typedef struct hue_language_info {
    const char *name;   /* "vhdl", "pascal", "php", "sqr", "csharp" */
    const char *title;  /* the language's own name: "VHDL", "C#" */
    const char *plugin; /* its plug-in: "gatehue" */
    const char *const *extensions; /* ".vhd", ".vhdl": lower case, with the point */
    size_t extension_count;
    const char *const *aliases; /* other names hue_find_language takes ("delphi") */
    size_t alias_count;
} hue_language_info;

/* How many languages this library knows (built with it). Never fails. */
HUE_API size_t hue_language_count(void);

/* The language at `index` (0 to hue_language_count() - 1) into `*info`.
 * HUE_ERROR_ARGUMENT for a NULL `info` or an index out of range. */
HUE_API hue_status hue_language_at(size_t index, hue_language_info *info);

typedef enum hue_find_by {
    /* A language's name, title, alias or plug-in, or one of its extensions
     * (with or without the point), without regard to ASCII case: "php",
     * "C#", "delphi", "webhue", "pp", ".cs". */
    HUE_FIND_NAME = 0,
    /* An extension, with or without the point, without regard to ASCII case. */
    HUE_FIND_EXTENSION = 1,
    /* A file name or path: by its extension. */
    HUE_FIND_FILE_NAME = 2,
    /* The start of a text: its first line ("<?php", "#!/usr/bin/env php");
     * a UTF-8 byte-order mark before it is skipped. */
    HUE_FIND_FIRST_LINE = 3,
    HUE_FIND_BY_INT = 0x7FFFFFFF /* makes the type as wide as an int */
} hue_find_by;

/* Finds the language that `text` (`length` bytes; (size_t)-1: up to its NUL)
 * names, by `by`, with the rules huecat uses for -l, file names and first
 * lines; its index into `*index`. HUE_ERROR_NOT_FOUND when none does;
 * HUE_ERROR_ARGUMENT for a NULL `text` or `index` or an unknown `by`. */
HUE_API hue_status hue_find_language(hue_find_by by, const char *text, size_t length, size_t *index);

/* ---- Languages ---------------------------------------------------------- */

typedef struct hue_language hue_language;

/* Opens the language at `index`. With `folder` NULL it is the scanner
 * compiled into this library: no file is needed, and a program linked with
 * libhue.a needs nothing beside it. With a `folder`, the language's plug-in
 * file (gatehue.so, gatehue.dll) is loaded from there instead; it is the same
 * scanner behind the editor's binary contract, and scans alike by the
 * editor's rules, the only ones a plug-in file has (hue_scanner_open_rules).
 * The handle
 * into `*language`; close it with hue_language_close.
 * HUE_ERROR_ARGUMENT for a bad index or a NULL `language`; HUE_ERROR_LOAD
 * when the plug-in file is not found or cannot be loaded (the message names
 * where it looked), or when this build left the language out;
 * HUE_ERROR_PLUGIN when it cannot construct a context. */
HUE_API hue_status hue_language_open(size_t index, const char *folder, hue_language **language);

/* Opens the plug-in file at `path` itself (gatehue.so, webhue.dll) as a
 * language, whether or not the registry knows it. Results as
 * hue_language_open. */
HUE_API hue_status hue_language_open_file(const char *path, hue_language **language);

/* Unloads the language. Every scanner opened on it must be closed first.
 * NULL is allowed and does nothing. */
HUE_API void hue_language_close(hue_language *language);

/* The plug-in's name ("webhue") and the path its file was loaded from ("" for
 * a language compiled into the library). Texts
 * live until hue_language_close. HUE_ERROR_ARGUMENT for a NULL pointer. */
HUE_API hue_status hue_language_plugin(const hue_language *language, const char **name, const char **path);

/* How many class numbers the language's tokens may have: every class is a
 * number from 0 to `*count` - 1. Numbers below 10 are the host's classes
 * (0 Plain, 1 Preprocessor, 3 String, 4 Character, 5 Keyword, 6 Comment,
 * 7 Number; 2, 8 and 9 are unused and shown as Plain); the plug-in's own
 * classes follow from 10. HUE_ERROR_ARGUMENT for a NULL pointer. */
HUE_API hue_status hue_language_class_count(const hue_language *language, int *count);

/* The display name of class number `token_class` ("Keyword", "PHP
 * Keyword"); lives until hue_language_close. HUE_ERROR_ARGUMENT for a NULL
 * pointer or a number outside 0 to count - 1. */
HUE_API hue_status hue_language_class_name(const hue_language *language, int token_class, const char **name);

typedef enum hue_theme {
    HUE_THEME_DARK = 0, /* for a dark background (huecat's default) */
    HUE_THEME_LIGHT = 1, /* for a white page */
    HUE_THEME_INT = 0x7FFFFFFF /* makes the type as wide as an int */
} hue_theme;

enum { HUE_STYLE_BOLD = 1, HUE_STYLE_ITALIC = 2 };

typedef struct hue_style {
    uint32_t foreground; /* 0xRRGGBB */
    uint32_t background; /* 0xRRGGBB, the theme's page */
    unsigned style;      /* HUE_STYLE_BOLD | HUE_STYLE_ITALIC */
} hue_style;

/* How the built-in `theme` shows class number `token_class`, as huecat
 * shows it. HUE_ERROR_ARGUMENT for a NULL pointer, an unknown theme or a
 * number outside 0 to count - 1. */
HUE_API hue_status hue_language_class_style(const hue_language *language, hue_theme theme, int token_class,
                                            hue_style *style);

/* What a class is, whatever its language: the themes, the Pygments token
 * types and the lexers' style tags follow a class's kind, so a language
 * they have never heard of is shown sensibly. The list is closed and the
 * numbers never change; a kind may be added before HUE_KIND_COUNT only with
 * a new major API version. */
typedef enum hue_kind {
    HUE_KIND_PLAIN = 0,      /* text that is nothing in particular */
    HUE_KIND_COMMENT,        /* a comment */
    HUE_KIND_DOC_COMMENT,    /* a comment that documents what follows it */
    HUE_KIND_PREPROCESSOR,   /* a directive: preprocessor lines, pragmas in comments */
    HUE_KIND_STRING,         /* a string literal */
    HUE_KIND_STRING_ESCAPE,  /* an escape or interpolation inside a string */
    HUE_KIND_CHARACTER,      /* a character literal */
    HUE_KIND_NUMBER,         /* a number literal */
    HUE_KIND_KEYWORD,        /* a reserved word */
    HUE_KIND_TYPE,           /* a type keyword: a predefined type's name */
    HUE_KIND_OPERATOR,       /* an operator or punctuation: braces, parentheses */
    HUE_KIND_VARIABLE,       /* a variable ("$name") */
    HUE_KIND_IDENTIFIER,     /* a name the program defines */
    HUE_KIND_CUSTOM_KEYWORD, /* one of the caller's custom keywords (hue_scanner_set_keywords) */
    HUE_KIND_CONTROL,        /* words that open or close blocks and steer control flow */
    HUE_KIND_DEFINITION,     /* words that define a routine or a section */
    HUE_KIND_DECLARATION,    /* words that declare names and their types */
    HUE_KIND_ATTRIBUTE,      /* an attribute, or a word that qualifies a command */
    HUE_KIND_CONSTANT,       /* named constants, flags */
    HUE_KIND_BUILTIN,        /* predefined names: globals, built-in functions */
    HUE_KIND_COMMAND,        /* statement words of a command language */
    HUE_KIND_COUNT,          /* how many kinds there are; no kind */
    HUE_KIND_INT = 0x7FFFFFFF /* makes the type as wide as an int */
} hue_kind;

/* The kind of class number `token_class` into `*kind`. The host's classes
 * (below 10) have theirs by number (0 Plain, 2, 8 and 9: HUE_KIND_PLAIN;
 * 1 HUE_KIND_PREPROCESSOR, 3 HUE_KIND_STRING, 4 HUE_KIND_CHARACTER,
 * 5 HUE_KIND_KEYWORD, 6 HUE_KIND_COMMENT, 7 HUE_KIND_NUMBER); the plug-in's
 * own classes the kinds the registry declares for its plug-in. A plug-in
 * file the registry does not know (hue_language_open_file), or whose class
 * names differ from those of its registry entry, has HUE_KIND_PLAIN for all
 * its own classes. HUE_ERROR_ARGUMENT for a NULL pointer or a number outside
 * 0 to count - 1 (hue_language_class_count). */
HUE_API hue_status hue_class_kind(const hue_language *language, int token_class, hue_kind *kind);

/* A kind's name, lower case with hyphens: "plain", "comment", "doc-comment",
 * ..., "custom-keyword", ..., "command" (the name without HUE_KIND_); lives
 * as long as the process. NULL for a number that is no kind. */
HUE_API const char *hue_kind_name(hue_kind kind);

/* The class the language's custom keywords (hue_scanner_set_keywords) are
 * coloured as: its class of kind HUE_KIND_CUSTOM_KEYWORD, into
 * `*token_class`. HUE_ERROR_NOT_FOUND when it has none (a language that
 * takes no custom keywords, or a plug-in file the registry does not know);
 * HUE_ERROR_ARGUMENT for a NULL pointer. */
HUE_API hue_status hue_language_custom_class(const hue_language *language, int *token_class);

/* ---- Scanners ------------------------------------------------------------ */

typedef struct hue_scanner hue_scanner;

/* A new scanner on `language`, into `*scanner`, with the language's default
 * rules (hue_rules); close it with hue_scanner_close before the language.
 * HUE_ERROR_ARGUMENT for a NULL pointer; HUE_ERROR_PLUGIN when the plug-in
 * cannot construct its context. */
HUE_API hue_status hue_scanner_open(hue_language *language, hue_scanner **scanner);

/* The rules a scanner follows. CURRENT: today's language (PHP 8, C# 12,
 * Free Pascal and Delphi, VHDL-2008), with blanks between tokens as Plain
 * tokens of their own; the default of a language compiled into the library.
 * CLASSIC: the editor's rules, token for token as its plug-in file scans;
 * the only rules of a plug-in file (hue_language_open with a folder,
 * hue_language_open_file), and their default. Since API version 101. */
typedef enum hue_rules {
    HUE_RULES_DEFAULT = 0, /* CURRENT where the language has them, else CLASSIC */
    HUE_RULES_CURRENT = 1,
    HUE_RULES_CLASSIC = 2,
    HUE_RULES_INT = 0x7FFFFFFF /* makes the type as wide as an int */
} hue_rules;

/* As hue_scanner_open, with the scanner following `rules`. States are the
 * rules' own: one made under other rules is refused with HUE_ERROR_STATE.
 * HUE_ERROR_ARGUMENT also for a number that is no hue_rules, or CURRENT on a
 * plug-in file. Since API version 101. */
HUE_API hue_status hue_scanner_open_rules(hue_language *language, hue_rules rules, hue_scanner **scanner);

/* The rules the scanner follows (CURRENT or CLASSIC) into `*rules`.
 * HUE_ERROR_ARGUMENT for a NULL pointer. Since API version 101. */
HUE_API hue_status hue_scanner_rules(const hue_scanner *scanner, hue_rules *rules);

/* NULL is allowed and does nothing. Called from the callback of a
 * hue_scan_text_cb on the same scanner, it ends that scan (which returns
 * HUE_ERROR_STOPPED) and the scanner is closed when it has returned. */
HUE_API void hue_scanner_close(hue_scanner *scanner);

/* The message of the scanner's last failed call; "" when none failed. For a
 * NULL scanner, hue_last_message(). Never NULL. */
HUE_API const char *hue_scanner_message(const hue_scanner *scanner);

/* What became of a list of custom keywords, the same facts huecat warns of. */
typedef struct hue_keyword_report {
    size_t kept;     /* words the plug-in's table holds */
    size_t dropped;  /* words past its capacity (all of them when it takes none) */
    size_t too_long; /* words, kept or not, longer than any it can match */
} hue_keyword_report;

/* Gives the scanner `count` custom keywords (`words[i]`, NUL-terminated;
 * copied) in place of any it had; they are coloured as the plug-in's custom
 * keyword class. States kept before stay valid. `report` may be NULL.
 * HUE_ERROR_ARGUMENT for a NULL scanner, a NULL `words` with a count, a
 * NULL word, or a word that can never match (empty, or holding a blank: a
 * space, tab, CR, LF, VT or FF), named in the message; the scanner then
 * keeps the words it had. HUE_ERROR_PLUGIN when the plug-in cannot
 * construct a context with them (the scanner then has none). */
HUE_API hue_status hue_scanner_set_keywords(hue_scanner *scanner, const char *const *words, size_t count,
                                            hue_keyword_report *report);

typedef struct hue_token {
    size_t offset; /* bytes from the start of the text (or line) */
    size_t length; /* bytes; never 0 */
    int token_class;
} hue_token;

/* The longest text (or line) a scan takes, in bytes: the plug-ins count a
 * line's bytes in 32 bits. A longer `length` is HUE_ERROR_ARGUMENT, with a
 * message that gives the length and this limit. */
#define HUE_TEXT_MAX 2147483647

/* A UTF-8 byte-order mark (EF BB BF) that starts a text is no text: a scan
 * from the start of a text (hue_scan_text, hue_scan_text_cb, and
 * hue_scan_lines or hue_scan_line from NULL or hue_state_initial) gives it
 * as a token of class 0 at offset 0, length 3, and scans the first line
 * from after it; the offsets of the tokens after it are those in the text.
 * The same bytes anywhere else are text like any other. */

/* Scans `length` bytes of `text` ((size_t)-1: up to its NUL) from the top.
 * Up to `capacity` tokens go into `tokens` (which may be NULL when
 * `capacity` is 0); the number of tokens the text has into `*count`. When
 * they do not fit, the first `capacity` are written and the result is
 * HUE_ERROR_SPACE with `*count` the number needed. An empty text has no
 * tokens. HUE_ERROR_ARGUMENT for a NULL scanner or `count`, or a NULL
 * `text` with a length; HUE_ERROR_PLUGIN when the plug-in fails. */
HUE_API hue_status hue_scan_text(hue_scanner *scanner, const char *text, size_t length, hue_token *tokens,
                                 size_t capacity, size_t *count);

/* Called for each token in order; return 0 to go on, anything else to stop. */
typedef int (*hue_token_fn)(void *context, const hue_token *token);

/* As hue_scan_text, handing each token to `fn` with `context`. Stopped by
 * `fn`: HUE_ERROR_STOPPED. While `fn` runs, the scanner is busy: a scan or
 * hue_scanner_set_keywords on it from `fn` returns HUE_ERROR_BUSY and
 * changes nothing (another scanner may be used freely). */
HUE_API hue_status hue_scan_text_cb(hue_scanner *scanner, const char *text, size_t length, hue_token_fn fn,
                                    void *context);

/* The state of a line's end: a value to store and give back. Its bytes are
 * the library's own, every one of them defined: two states are equal
 * exactly when their bytes are, so they may be compared with memcmp or
 * hue_state_equal, and hashed as bytes. A state names the language that
 * made it and carries a check of its own bytes: one made by another
 * language, or changed in any byte, is refused with HUE_ERROR_STATE. The
 * bytes belong to this version of the library: a stored state is given back
 * to the same version. */
typedef struct hue_state {
    uint64_t opaque[8];
} hue_state;

/* The state before the first line of a text, into `*state`: it differs
 * from every state a line ends in, since a byte-order mark is passed only
 * at the start of a text, and is the same for every language.
 * HUE_ERROR_ARGUMENT for a NULL `state`. */
HUE_API hue_status hue_state_initial(hue_state *state);

/* 1 when two states are equal (the lines after them scan alike), else 0;
 * 0 when either is NULL. */
HUE_API int hue_state_equal(const hue_state *a, const hue_state *b);

/* Scans one line: `length` bytes of `line` ((size_t)-1: up to its NUL), with
 * no line break in it, from the state `before` (NULL: the start of a text).
 * Tokens, offsets from the line's start, as hue_scan_text (HUE_ERROR_SPACE
 * included: `*after` is still written). The state the line ends in into
 * `*after`. HUE_ERROR_ARGUMENT for a NULL scanner, `count` or `after`, a
 * NULL `line` with a length, or a CR or LF in the line; HUE_ERROR_STATE for
 * a state that no scanner of this language made; HUE_ERROR_PLUGIN when the
 * plug-in fails. */
HUE_API hue_status hue_scan_line(hue_scanner *scanner, const hue_state *before, const char *line, size_t length,
                                 hue_token *tokens, size_t capacity, size_t *count, hue_state *after);

/* Scans the lines of `length` bytes of `text` ((size_t)-1: up to its NUL),
 * cut as hue_scan_text cuts them, from the state `before` (NULL: the start
 * of a text), and gives the state after each line: one call for a range of
 * lines instead of one a line, with the same tokens and states as
 * hue_scan_line would give line after line. At most `max_lines` lines are
 * scanned; the state after line i goes into `states[i]`, the number of lines
 * scanned into `*lines`, and, when `used` is not NULL, the offset where the
 * next line starts (past the last scanned line's break) into `*used`, so a
 * caller may go on from there with `before` the last state. Tokens go into
 * `tokens` with offsets from the start of `text`, as hue_scan_text puts them
 * (HUE_ERROR_SPACE included: the states and `*lines` are still written).
 * `length` tokens always fit, since no token is empty. An empty text, or
 * `max_lines` 0, scans no line. HUE_ERROR_ARGUMENT for a NULL scanner,
 * `count` or `lines`, `tokens` NULL with a capacity, `states` NULL with
 * `max_lines`, or a NULL `text` with a length; HUE_ERROR_STATE and
 * HUE_ERROR_PLUGIN as hue_scan_line. */
HUE_API hue_status hue_scan_lines(hue_scanner *scanner, const hue_state *before, const char *text, size_t length,
                                  hue_token *tokens, size_t capacity, size_t *count, hue_state *states,
                                  size_t max_lines, size_t *lines, size_t *used);

#ifdef __cplusplus
}
#endif

#endif /* HUE_HUE_H */
