// beginhue: the Pascal scanner. Block comments in braces and in "(*" "*)"
// pairs may run over lines; words are looked up case-insensitively. Today's
// rules (Free Pascal and Delphi) add "//" comments, compiler directives,
// "$" "%" "&" numbers, "#" character codes, whole strings with doubled
// quotes, Delphi's multi-line strings and the newer reserved words, some of
// them only where they stand as directives.
#pragma once

#include <cstddef>
#include <cstdint>

#include "classes.h"  // PluginClass, from the registry line's CLASSES
#include "context.h"
#include "keyword_index.h"
#include "keywords.h"
#include "plugin.h"

namespace hue::pascal {

// Which closer an open block comment waits for. Today's rules read "{$" and
// "(*$" as compiler directives, closed as their comment is: the low bit
// says which closer, the next one that it is a directive.
enum CommentKind : int32_t {
    BraceComment = 0,        // "{" ... "}"
    ParenStarComment = 1,    // "(*" ... "*)"
    BraceDirective = 2,      // "{$" ... "}"
    ParenStarDirective = 3,  // "(*$" ... "*)"
};
constexpr int32_t ClosesWithParenStar = 1;
constexpr int32_t IsDirective = 2;

// Values of today's keyword table above every class: words whose class
// depends on where they stand, settled by the scanner (and never stored as
// a token's class).
enum ContextWord : int32_t {
    FirstContextWord = 100,
    PropertyWord = FirstContextWord,  // "property": opens a property declaration
    PropertyDirective,                // "read", "write", ...: inside one, outside brackets
    RoutineDirective,                 // "register", "message", ...: where a routine's directives stand
    NameDirective,                    // "name": before a string (external, exports)
    IndexDirective,                   // "index": inside a property, or before a number
    HelperWord,                       // "helper": before "for"
    ReferenceWord,                    // "reference": before "to"
};

// A property declaration's depth is carried in six bits (carry.cpp).
constexpr int32_t MaxPropertyLevel = 63;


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

    // Today's rules only; each stays zero under the editor's.
    // The run of quotes (three or more, odd) that opened a multi-line
    // string: a line that starts with it closes the string. Read only while
    // lineState says a string goes on.
    int32_t textQuotes;
    // 0 outside a property declaration; inside one, 1 + the depth of its
    // square brackets. A ";" outside the brackets ends it.
    int32_t propertyLevel;
    // Just past the last ";" of this line (null on a line without one so
    // far): a routine directive stands after it.
    char* semicolonEnd;
    // Where the name after "property" stands on this line (null on a line
    // without one): "property ReadOnly: Boolean" declares no directive.
    char* propertyName;
    // Bit i: the host listed contextWords[i] as a custom keyword too.
    uint32_t customContextWords;

    // A line that starts inside the comment looks for this kind's closer.
    void openComment(CommentKind kind) { openCommentKind = kind; }
};

// Today's words whose class depends on where they stand, each with its
// ContextWord value (keywords.cpp).
struct ContextWords {
    const KeywordEntry* entries;
    int32_t count;
};
extern const ContextWords contextWords;

int16_t construct(ParseContext* ctx, Rules rules = Rules::Classic);
int16_t destruct(ParseContext* ctx);
int16_t parseToken(ParseContext* ctx);
int16_t backscan(ParseContext* ctx);

}  // namespace hue::pascal
