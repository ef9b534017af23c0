// webhue: the PHP scanner: comments, numbers, words, variables, punctuation,
// and strings and here-documents, whose private block carries from token to
// token. Under today's rules also the text around the PHP blocks, and
// strings, comments and here-documents that run over line ends.
#pragma once

#include <cstddef>
#include <cstdint>

#include "classes.h"  // PluginClass, from the registry line's CLASSES
#include "context.h"
#include "keyword_index.h"
#include "keywords.h"
#include "plugin.h"
#include "token.h"

namespace hue::php {

// Under today's rules: what a line end leaves open inside a PHP block.
enum class Open : uint8_t { None, Comment, SingleQuoted, DoubleQuoted, Backtick, HereDoc, NowDoc };

// Under today's rules: what the previous token of the line was, as far as a
// word after it reads it ("$a->list", "Foo::class", "yield from").
enum class Last : uint8_t { Other, Member, Scope, Backslash, Yield, Function };

// The private block: the keyword table and number flags every keyword
// plug-in starts with, then what a string or here-document carries from one
// token, and one line, to the next. The rules change it only through the
// named operations below.
struct Block {
    KeywordBlock base;
    int32_t inString;         // a quoted string continues at the next token
    int32_t pendingVariable;  // the last scan stopped just before a "$": the variable comes next
    int32_t hereDocOpen;
    char* hereDocTerminator;  // own heap copy, set exactly while hereDocOpen is
    char quoteChar;           // the quote that opened the current string
    KeywordIndex<WordCase::Exact> index;
    Rules rules;  // fixed at construction
    // Today's rules only; zero, and never read, under the editor's.
    uint8_t inPhp;  // between an opening tag and "?>"
    Open open;      // the construct the scan is inside; a here-document's terminator is held as above
    Last last;      // set by each token of a line but blanks, cleared at the line's start

    // A string starts at this quote.
    void takeQuote(char quote) { quoteChar = quote; }
    void closeString() { inString = 0; }
    // The scan stopped before a "$": the variable is the next token.
    void awaitVariable() { pendingVariable = 1; }
    // The awaited variable is taken now; a string (not a here-document body)
    // goes on after it.
    void takeVariable() {
        if (!hereDocOpen) inString = 1;
        pendingVariable = 0;
    }
    // Holds a copy of the terminator [begin, end), replacing one held; false
    // when there is no memory for it (then nothing is open).
    bool openHereDoc(const char* begin, const char* end);
    void closeHereDoc();  // frees the terminator
    // Today's rules: an opening tag and "?>"; a construct that may run over
    // line ends opens and closes; what a token of a line was, for the word
    // after it.
    void enterPhp() { inPhp = 1; }
    void leavePhp() { inPhp = 0; }
    void openConstruct(Open kind) { open = kind; }
    void closeConstruct() { open = Open::None; }
    void follow(Last token) { last = token; }
    // Today's rules: back to the start of a text, outside PHP, nothing open.
    void restart() {
        closeHereDoc();
        inPhp = 0;
        open = Open::None;
        last = Last::Other;
    }
};

// A variable's or a here-document terminator's name starts so.
constexpr bool startsName(char c) { return isLetter(c) || c == '_'; }

inline Block& blockOf(ParseContext* ctx) { return *static_cast<Block*>(ctx->block); }

using Cursor = hue::Cursor<Block>;

// The host only guarantees the line from its first byte on. The first call of
// a line starts there, so before `start` there is nothing to look at then;
// every later call starts past the first byte.
inline bool hasCharBefore(const Cursor& cur, const char* p) { return p > cur.start || !cur.firstOfLine(); }
inline bool precededBy(const Cursor& cur, const char* p, char c) { return hasCharBefore(cur, p) && p[-1] == c; }

int16_t construct(ParseContext* ctx, Rules rules = Rules::Classic);
int16_t destruct(ParseContext* ctx);
int16_t initParser(ParseContext* ctx);
int16_t parseToken(ParseContext* ctx);
int16_t backscan(ParseContext* ctx);

}  // namespace hue::php
