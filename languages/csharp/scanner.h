// curlyhue: the C# scanner. No classes of its own and no user keywords: a
// fixed keyword table tagged by language, directives and strings continued
// by a final backslash, block comments over lines, numbers with suffixes.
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

// The private block: two settings, fixed when the context is constructed.
// Each call reads its own context's block, so contexts never see each
// other's settings.
struct Block {
    int16_t languageMask;  // tags whose words are keywords
    int32_t lineComments;  // non-zero: "//" runs to the end of the line
    Rules rules;           // fixed at construction
};

using Cursor = hue::Cursor<Block>;

int16_t construct(ParseContext* ctx, Rules rules = Rules::Classic);
int16_t destruct(ParseContext* ctx);
int16_t parseToken(ParseContext* ctx);
int16_t backscan(ParseContext* ctx);

}  // namespace hue::csharp
