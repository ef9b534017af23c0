// reporthue: SQR report programs. Words may hold hyphens and are looked up in
// lower case; a final "-" carries a string or directive into the next line,
// which the host is told through lineState (never read back here).
#pragma once

#include <cstddef>
#include <cstdint>

#include "classes.h"  // PluginClass, from the registry line's CLASSES
#include "context.h"
#include "keyword_index.h"
#include "keywords.h"
#include "plugin.h"

namespace hue::sqr {

// A keyword's value is the class it yields (PluginClass, classes.h).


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

}  // namespace hue::sqr
