// curlyhue: the C# scanner. No classes of its own and no user keywords: a
// fixed keyword table tagged by language, directives and strings continued
// by a final backslash, block comments over lines, numbers with suffixes.
// Today's rules add C#'s own strings (verbatim, interpolated with their
// holes, raw), its numbers, its contextual keywords where they act as
// keywords, and directives after leading blanks.
#pragma once

#include <cstddef>
#include <cstdint>

#include "context.h"
#include "rules.h"
#include "token.h"

namespace hue::csharp {

// Language tags of the keyword table.
enum Language : int32_t {
    LanguageC = 1,
    LanguageCpp = 2,
    LanguageCSharp = 4,
};

// Today's rules: a string that stays open while its holes are scanned as
// code, or over a line end (a verbatim or raw string's text, an
// interpolated string's hole).
enum StringKind : uint8_t {
    RegularString = 1,   // "...", backslash escapes, ends with its line
    VerbatimString = 2,  // @"...", "" for a quote, over lines
    RawString = 3,       // """...""", closed by as many quotes, over lines
};
enum FrameMode : uint8_t {
    InText = 0,    // the string's characters
    InHole = 1,    // the code of a hole "{...}"
    InFormat = 2,  // a hole's format after ":", up to its closing brace
};
struct Frame {
    uint8_t kind;     // StringKind
    uint8_t quotes;   // a raw string's closing run of quotes (at most 255)
    uint8_t dollars;  // 0: no holes; else the braces that open and close one (raw: the "$" run)
    uint8_t mode;     // FrameMode
    uint8_t braces;   // in a hole: its code's open "{" (at most 255)
    uint8_t parens;   // in a hole: its code's open "(" and "[" (at most 255)
};
// Strings nested deeper than this are scanned to their end on the line, holes
// and all, and never carried.
constexpr int MaxFrames = 4;

// Today's rules: where an accessor that has a "value" stands ("set",
// "init", "add", "remove").
enum AccessorState : uint8_t {
    NoAccessor = 0,
    AccessorDue = 1,   // its keyword seen; its "{" or "=>" to come
    AccessorBody = 2,  // inside its braces (accessorBraces deep)
    AccessorArrow = 3, // after "=>", up to the ";"
};

// The private block: two settings, fixed when the context is constructed,
// and, under today's rules, what stays open from token to token and line
// to line (carry.cpp hands it to the host). Each call reads its own
// context's block, so contexts never see each other's settings.
struct Block {
    int16_t languageMask;  // tags whose words are keywords
    int32_t lineComments;  // non-zero: "//" runs to the end of the line
    Rules rules;           // fixed at construction
    uint8_t accessor;        // AccessorState
    uint8_t accessorBraces;  // AccessorBody: its open "{" (1..255); else 0
    uint8_t depth;           // open strings: frames[0 .. depth - 1], the innermost last
    Frame frames[MaxFrames];
};

using Cursor = hue::Cursor<Block>;

int16_t construct(ParseContext* ctx, Rules rules = Rules::Classic);
int16_t destruct(ParseContext* ctx);
int16_t parseToken(ParseContext* ctx);
int16_t backscan(ParseContext* ctx);

}  // namespace hue::csharp
