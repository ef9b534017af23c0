// webhue: the PHP scanner. Comments, numbers, words and punctuation live in
// scanner.cpp; strings, variables and here-documents in strings.cpp.
#pragma once

#include <cstddef>
#include <cstdint>

#include "context.h"
#include "keyword_index.h"
#include "plugin.h"
#include "token.h"

namespace hue::php {

// Own classes, in class table order.
enum Class : int32_t {
    Braces = FirstPluginClass,
    PhpKeyword,
    Variables,
    Brackets,
    LoopConditionals,
    PhpGlobals,
    CustomKeywordClass,
};

constexpr std::size_t WordBuffer = 64;  // words and variables of 64+ characters are not looked up

// The private block: the keyword table and number flags every keyword
// plug-in starts with, then what a string or here-document carries from one
// token, and one line, to the next.
struct ScannerState {
    KeywordScannerState base;
    int32_t inString;         // a quoted string continues at the next token
    int32_t pendingVariable;  // the last scan stopped just before a "$": the variable comes next
    int32_t hereDocOpen;
    char* hereDocTerminator;  // own heap copy, set exactly while hereDocOpen is
    char quoteChar;           // the quote that opened the current string
    KeywordIndex<WordCase::Exact> index;
};

// Letters, digits and "_", by table: the inner loop of words and variables.
constexpr auto wordChars = byteTable<bool>(isWordChar);
constexpr bool inWord(char c) { return byteClass(wordChars, c); }

inline ScannerState& stateOf(ParseContext* ctx) { return *static_cast<ScannerState*>(ctx->scanner); }

using Call = hue::Call<ScannerState>;

// The host only guarantees the line from its first byte on. The first call of
// a line starts there, so before `start` there is nothing to look at then;
// every later call starts past the first byte.
inline bool hasCharBefore(const Call& call, const char* p) { return p > call.start || call.ctx->tokenIndex != 0; }
inline bool precededBy(const Call& call, const char* p, char c) { return hasCharBefore(call, p) && p[-1] == c; }

int16_t construct(ParseContext* ctx);
int16_t destruct(ParseContext* ctx);
int16_t initParser(ParseContext* ctx);
int16_t parseToken(ParseContext* ctx);
int16_t backscan(ParseContext* ctx);

// Looks [begin, end) up in the context's keyword table: the value found, or
// 0 when it is not there or is too long to be looked up.
int32_t lookup(const Call& call, const char* begin, const char* end);

// The string-like rules take a position and return a token that ends exactly
// where the scan stopped; the caller decides whether blanks go with it.
Token scanStringPart(const Call& call, char* p);
Token scanVariable(const Call& call, char* p);
Token openHereDoc(const Call& call, char* p);  // p: just after "<<<"
Token scanHereDocBody(const Call& call, char* p);

void discardHereDoc(ScannerState& state);

}  // namespace hue::php
