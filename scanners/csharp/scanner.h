// curlyhue: the C# scanner. No classes of its own and no user keywords: a
// fixed keyword table tagged by language, directives and strings continued
// by a final backslash, block comments over lines, numbers with suffixes.
#pragma once

#include <cstdint>

#include "context.h"

namespace hue::csharp {

// Language tags of the keyword table.
enum Language : int32_t {
    LanguageC = 1,
    LanguageCpp = 2,
    LanguageCSharp = 4,
};

// Words longer than this are never looked up (the buffer holds one more byte).
constexpr std::size_t MaxWordLength = 10;

// The private block: two settings, fixed when the context is constructed.
struct ScannerState {
    int16_t languageMask;  // tags whose words are keywords
    int32_t lineComments;  // non-zero: "//" runs to the end of the line
};

// The block whose settings are in force, shared by every context of the
// process; each ParseToken call points it at its own context's block first.
extern ScannerState* currentScanner;

bool isCSharpKeyword(const char* word);

int16_t construct(ParseContext* ctx);
int16_t destruct(ParseContext* ctx);
int16_t parseToken(ParseContext* ctx);
int16_t backscan(ParseContext* ctx);

}  // namespace hue::csharp
