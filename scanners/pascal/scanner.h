// beginhue: the Pascal scanner. Block comments in braces and in "(*" "*)"
// pairs may run over lines; words are looked up case-insensitively.
#pragma once

#include "context.h"
#include "plugin.h"

namespace hue::pascal {

// The plug-in's own classes, in class table order.
enum PascalClass : int32_t {
    BlockDelimiters = FirstPluginClass,
    ProcedureDefinitions,
    SimpleTypes,
    CustomKeywords,
};

// Which closer an open block comment waits for.
enum CommentKind : int32_t {
    BraceComment = 0,     // "{" ... "}"
    ParenStarComment = 1, // "(*" ... "*)"
};

// Words of this many characters or more are never looked up.
constexpr std::size_t WordBuffer = 32;

struct ScannerState {
    KeywordScannerState base;  // keyword table and the per-token number flags
    // Kept per context: two windows scanned in turn must not make each other
    // look for the other window's closing delimiter.
    int32_t openCommentKind;
};

int16_t construct(ParseContext* ctx);
int16_t destruct(ParseContext* ctx);
int16_t parseToken(ParseContext* ctx);
int16_t backscan(ParseContext* ctx);

}  // namespace hue::pascal
