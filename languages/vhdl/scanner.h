// gatehue: VHDL, scanned one line at a time. Nothing is carried from one line
// to the next; lineState is written for the host and never read back.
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
};

int16_t construct(ParseContext* ctx, Rules rules = Rules::Classic);
int16_t destruct(ParseContext* ctx);
int16_t parseToken(ParseContext* ctx);
int16_t backscan(ParseContext* ctx);

}  // namespace hue::vhdl
