// beginhue: the Pascal scanner. Block comments in braces and in "(*" "*)"
// pairs may run over lines; words are looked up case-insensitively.
#pragma once

#include <cstddef>
#include <cstdint>

#include "classes.h"  // PluginClass, from the registry line's CLASSES
#include "context.h"
#include "keyword_index.h"
#include "keywords.h"
#include "plugin.h"

namespace hue::pascal {

// Which closer an open block comment waits for.
enum CommentKind : int32_t {
    BraceComment = 0,      // "{" ... "}"
    ParenStarComment = 1,  // "(*" ... "*)"
};


struct Block {
    // The keyword table, then dotSeen and exponentSeen: the layout keeps
    // those words, zeroed at construction; the number flags of a call live
    // in the call.
    KeywordBlock base;
    // Kept per context: two windows scanned in turn must not make each other
    // look for the other window's closing delimiter.
    int32_t openCommentKind;
    KeywordIndex<WordCase::Folded> index;
    Rules rules;  // fixed at construction

    // A line that starts inside the comment looks for this kind's closer.
    void openComment(CommentKind kind) { openCommentKind = kind; }
};

int16_t construct(ParseContext* ctx, Rules rules = Rules::Classic);
int16_t destruct(ParseContext* ctx);
int16_t parseToken(ParseContext* ctx);
int16_t backscan(ParseContext* ctx);

}  // namespace hue::pascal
