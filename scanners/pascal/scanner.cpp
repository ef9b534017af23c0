#include "scanner.h"

#include <cstring>
#include <iterator>

#include "chars.h"
#include "number_scan.h"

namespace hue::pascal {
namespace {

constexpr KeywordCompare Compare = KeywordCompare::CaseInsensitive;

const char* const classNames[] = {"Block Delimiters", "Procedure Definitions", "Simple Types", "Custom Keywords"};

// Copied first, in this order, then the host's custom keywords; the table is
// sorted once after both.
const KeywordEntry builtins[] = {
    {"and", Keyword},          {"array", Keyword},     {"asm", Keyword},
    {"case", Keyword},         {"const", Keyword},     {"constructor", Keyword},
    {"destructor", Keyword},   {"div", Keyword},       {"do", Keyword},
    {"downto", Keyword},       {"else", Keyword},      {"exports", Keyword},
    {"for", Keyword},          {"goto", Keyword},      {"if", Keyword},
    {"implementation", Keyword}, {"in", Keyword},      {"inherited", Keyword},
    {"inline", Keyword},       {"interface", Keyword}, {"label", Keyword},
    {"library", Keyword},      {"mod", Keyword},       {"nil", Keyword},
    {"not", Keyword},          {"of", Keyword},        {"or", Keyword},
    {"program", Keyword},      {"packed", Keyword},    {"record", Keyword},
    {"set", Keyword},          {"shl", Keyword},       {"shr", Keyword},
    {"then", Keyword},         {"to", Keyword},        {"type", Keyword},
    {"unit", Keyword},         {"uses", Keyword},      {"var", Keyword},
    {"while", Keyword},        {"with", Keyword},      {"xor", Keyword},
    {"absolute", Keyword},     {"assembler", Keyword}, {"export", Keyword},
    {"external", Keyword},     {"far", Keyword},       {"forward", Keyword},
    {"index", Keyword},        {"interrupt", Keyword}, {"near", Keyword},
    {"private", Keyword},      {"public", Keyword},    {"resident", Keyword},
    {"virtual", Keyword},
    {"begin", BlockDelimiters}, {"end", BlockDelimiters}, {"repeat", BlockDelimiters},
    {"until", BlockDelimiters},
    {"procedure", ProcedureDefinitions}, {"function", ProcedureDefinitions},
    {"boolean", SimpleTypes},  {"char", SimpleTypes},  {"file", SimpleTypes},
    {"integer", SimpleTypes},  {"longint", SimpleTypes}, {"object", SimpleTypes},
    {"real", SimpleTypes},     {"string", SimpleTypes},
};
static_assert(std::size(builtins) == 69);

const PluginSpec spec = {
    classNames, static_cast<int32_t>(std::size(classNames)),
    builtins,   static_cast<int32_t>(std::size(builtins)),
    CustomKeywords, Compare, sizeof(ScannerState),
};

// One ParseToken call: the context, its private block, and where the cursor
// stood when the call began.
struct Call {
    ParseContext* ctx;
    ScannerState* state;
    char* start;
};

// The token ends at `end`; the blanks after it go with it.
int16_t finish(const Call& call, char* end, int32_t tokenClass, int32_t lineState = LineNormal) {
    call.ctx->cursor = call.ctx->skipBlanks(end);
    call.ctx->tokenClass = tokenClass;
    call.ctx->lineState = lineState;
    return 0;
}

// The rest of a block comment from p: just past its closer, or the line's
// end when the comment stays open.
char* scanCommentBody(char* p, int32_t kind, bool& closed) {
    const char* closer = kind == ParenStarComment ? "*)" : "}";
    char* found = std::strstr(p, closer);
    closed = found != nullptr;
    return closed ? found + std::strlen(closer) : endOfLine(p);
}

bool resumesComment(const ParseContext* ctx) {
    return ctx->lineState == LineInComment && ctx->resumeIndex < ctx->resumeLimit;
}

int16_t resumeComment(const Call& call, char* p) {
    bool closed = false;
    char* end = scanCommentBody(p, call.state->openCommentKind, closed);
    return finish(call, end, Comment, closed ? LineNormal : LineInComment);
}

// `body` is the first character after the opener; the opener's own "*" can
// therefore never close a "(*" comment.
int16_t openComment(const Call& call, char* body, CommentKind kind) {
    call.state->openCommentKind = kind;
    bool closed = false;
    char* end = scanCommentBody(body, kind, closed);
    return finish(call, end, Comment, closed ? LineNormal : LineInComment);
}

// A string never goes on in the next line; a doubled quote closes one string
// token and opens the next.
int16_t scanString(const Call& call, char* body) {
    char* close = std::strchr(body, '\'');
    return finish(call, close != nullptr ? close + 1 : endOfLine(body), String);
}

int16_t punctuation(const Call& call, char* p) {
    if (p[0] == '{') return openComment(call, p + 1, BraceComment);
    if (p[0] == '(' && p[1] == '*') return openComment(call, p + 2, ParenStarComment);
    if (p[0] == '\'') return scanString(call, p + 1);
    // One step from where the cursor stood, not through skipBlanks: blanks
    // before a lone punctuation character go one per call.
    call.ctx->cursor = call.start + 1;
    call.ctx->tokenClass = Plain;
    call.ctx->lineState = LineNormal;
    return 0;
}

int16_t word(const Call& call, char* p) {
    char* end = p;
    while (isWordChar(*end)) ++end;
    if (end == p) {
        // A byte of no class is a one-character Plain word, so that the call
        // still moves; at the line's end only the blanks before it remain.
        return finish(call, *p != '\0' ? p + 1 : p, Plain);
    }
    const int32_t value = keywordLookupRange(call.state->base.table, p, end, WordBuffer, Compare);
    return finish(call, end, value != 0 ? value : Plain);
}

}  // namespace

int16_t construct(ParseContext* ctx) { return hue::construct(ctx, spec); }

int16_t destruct(ParseContext* ctx) { return hue::destruct(ctx); }

int16_t parseToken(ParseContext* ctx) {
    auto* state = static_cast<ScannerState*>(ctx->scanner);
    state->base.dotSeen = 0;
    state->base.exponentSeen = 0;
    const Call call{ctx, state, ctx->cursor};
    char* p = ctx->skipBlanks(ctx->cursor);

    if (resumesComment(ctx)) return resumeComment(call, p);
    p = skipLeadingPoint(state->base, p);
    if (isPunct(*p) && *p != '_') return punctuation(call, p);
    if (isDigit(*p)) {
        if (char* end = scanNumber(state->base, p)) return finish(call, end, Number);
    }
    return word(call, p);
}

int16_t backscan(ParseContext* ctx) {
    const char* line = ctx->cursor;
    if (lineContains(line, "(*")) ctx->backscanStop = 1;
    if (lineContainsChar(line, '{') && !lineContainsChar(line, '}')) ctx->backscanStop = 1;
    return 0;
}

}  // namespace hue::pascal
