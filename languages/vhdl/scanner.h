// gatehue: VHDL, scanned one line at a time. Under the editor's rules nothing
// is carried from one line to the next; lineState is written for the host and
// never read back. Under today's rules a "/* */" comment may stay open over
// lines: lineState InComment says so, the one thing carried.
#pragma once

#include <cstddef>
#include <cstdint>

#include "classes.h"  // PluginClass, from the registry line's CLASSES
#include "context.h"
#include "keyword_index.h"
#include "keywords.h"
#include "plugin.h"

namespace hue::vhdl {

// Keyword values are bit sets; an attribute bit counts only after a tick.
constexpr int32_t FlagBit = 1;
constexpr int32_t TypeBit = 2;
constexpr int32_t AttributeBit = 4;
constexpr int32_t ReservedBit = 8;
constexpr int32_t CustomValue = 17;


struct Block {
    // The keyword table, then dotSeen and exponentSeen: the layout keeps
    // those words, zeroed at construction; the number flags of a call live
    // in the call.
    KeywordBlock base;
    KeywordIndex<WordCase::Folded> index;
    Rules rules;  // fixed at construction
    // Today's rules: the tick a name (or a closing parenthesis) stands just
    // before, blanks aside, as the name's token found it; the token at that
    // tick is an attribute or a qualification, never a character literal.
    // Taken by that token, so it never outlives the line.
    const char* tickAfterName;
};

int16_t construct(ParseContext* ctx, Rules rules = Rules::Classic);
int16_t destruct(ParseContext* ctx);
int16_t parseToken(ParseContext* ctx);
int16_t backscan(ParseContext* ctx);

}  // namespace hue::vhdl
