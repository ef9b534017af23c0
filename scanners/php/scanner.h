// webhue: the PHP scanner. Comments, numbers, words and punctuation live in
// scanner.cpp; strings, variables and here-documents in strings.cpp.
#pragma once

#include <cstddef>
#include <cstdint>

#include "context.h"
#include "plugin.h"

namespace hue::php {

// Own classes, in class table order (10 + index).
constexpr int32_t Braces = 10;
constexpr int32_t PhpKeyword = 11;
constexpr int32_t Variables = 12;
constexpr int32_t Brackets = 13;
constexpr int32_t LoopConditionals = 14;
constexpr int32_t PhpGlobals = 15;
constexpr int32_t CustomKeywordClass = 16;
constexpr int32_t ClassCount = 7;

constexpr std::size_t WordBuffer = 64;  // words and variables of 64+ characters are not looked up
constexpr KeywordCompare Compare = KeywordCompare::CaseSensitive;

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
};

inline ScannerState& stateOf(ParseContext* ctx) { return *static_cast<ScannerState*>(ctx->scanner); }

// What the rules of one ParseToken call share.
struct Scan {
    ParseContext* ctx;
    ScannerState& state;
    char* start;  // cursor at entry

    // The host only guarantees the line from its first byte on. The first call
    // of a line starts there, so before `start` there is nothing to look at
    // then; every later call starts past the first byte.
    bool hasCharBefore(const char* p) const { return p > start || ctx->tokenIndex != 0; }
    bool precededBy(const char* p, char c) const { return hasCharBefore(p) && p[-1] == c; }
};

int16_t construct(ParseContext* ctx);
int16_t destruct(ParseContext* ctx);
int16_t initParser(ParseContext* ctx);
int16_t parseToken(ParseContext* ctx);
int16_t backscan(ParseContext* ctx);

// Each rule takes a position and returns where its token ends.
char* scanBlockComment(ParseContext* ctx, char* q);
char* scanStringPart(Scan& scan, char* p);
char* scanVariable(Scan& scan, char* p);
char* scanHereDoc(Scan& scan, char* p);

void discardHereDoc(ScannerState& state);

}  // namespace hue::php
