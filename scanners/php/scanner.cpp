#include "scanner.h"

#include <cstring>
#include <iterator>
#include <optional>

#include "chars.h"
#include "number_scan.h"

namespace hue::php {
namespace {

const char* const classNames[] = {
    "Braces {}", "PHP Keyword", "Variables", "Brackets", "Loop/Conditionals", "PHP Globals", "Custom Keyword",
};
static_assert(FirstPluginClass + std::size(classNames) == CustomKeywordClass + 1u, "one name per class");

// Globals keep their "$": the variable scan looks a variable up with it.
const KeywordEntry builtins[] = {
    {"class", PhpKeyword},
    {"define", PhpKeyword},
    {"double", PhpKeyword},
    {"echo", PhpKeyword},
    {"float", PhpKeyword},
    {"func_num_args", PhpKeyword},
    {"func_get_arg", PhpKeyword},
    {"func_get_args", PhpKeyword},
    {"function", PhpKeyword},
    {"gettype", PhpKeyword},
    {"global", PhpKeyword},
    {"include", PhpKeyword},
    {"include_once", PhpKeyword},
    {"int", PhpKeyword},
    {"integer", PhpKeyword},
    {"is_array", PhpKeyword},
    {"is_double", PhpKeyword},
    {"is_long", PhpKeyword},
    {"is_object", PhpKeyword},
    {"is_string", PhpKeyword},
    {"new", PhpKeyword},
    {"object", PhpKeyword},
    {"old_function", PhpKeyword},
    {"real", PhpKeyword},
    {"require", PhpKeyword},
    {"require_once", PhpKeyword},
    {"return", PhpKeyword},
    {"static", PhpKeyword},
    {"string", PhpKeyword},
    {"unset", PhpKeyword},
    {"var", PhpKeyword},
    {"break", LoopConditionals},
    {"case", LoopConditionals},
    {"continue", LoopConditionals},
    {"default", LoopConditionals},
    {"do", LoopConditionals},
    {"else", LoopConditionals},
    {"elseif", LoopConditionals},
    {"endfor", LoopConditionals},
    {"endforeach", LoopConditionals},
    {"endif", LoopConditionals},
    {"endswitch", LoopConditionals},
    {"endwhile", LoopConditionals},
    {"for", LoopConditionals},
    {"foreach", LoopConditionals},
    {"if", LoopConditionals},
    {"switch", LoopConditionals},
    {"while", LoopConditionals},
    {"$argc", PhpGlobals},
    {"$argv", PhpGlobals},
    {"$GLOBALS", PhpGlobals},
    {"$HTTP_COOKIE_VARS", PhpGlobals},
    {"$HTTP_ENV_VARS", PhpGlobals},
    {"$HTTP_GET_VARS", PhpGlobals},
    {"$HTTP_POST_FILES", PhpGlobals},
    {"$HTTP_POST_VARS", PhpGlobals},
    {"$HTTP_SERVER_VARS", PhpGlobals},
    {"$PHP_SELF", PhpGlobals},
    {"$this", PhpGlobals},
};
static_assert(std::size(builtins) == 59);

constexpr KeywordCompare Compare = KeywordCompare::CaseSensitive;

const PluginSpec spec = {
    classNames,
    static_cast<int32_t>(std::size(classNames)),
    builtins,
    static_cast<int32_t>(std::size(builtins)),
    CustomKeywordClass,
    Compare,
    sizeof(ScannerState),
};

}  // namespace

int32_t lookup(const Call& call, const char* begin, const char* end) {
    return call.state->index.find(call.state->base.table, begin, end, WordBuffer);
}

namespace {

// What the first non-blank byte of a fresh token starts.
enum Kind : uint8_t {
    End,  // only blanks were left
    Hash,
    Slash,
    Dot,
    Digit,
    Bracket,
    Brace,
    DoubleQuote,
    SingleQuote,
    Less,
    Dollar,
    OtherPunct,
    Word,     // a letter or "_"
    NoClass,  // a control character or a byte 0x80..0xFF
};

constexpr Kind kindOf(char c) {
    switch (c) {
    case '\0': return End;
    case '#': return Hash;
    case '/': return Slash;
    case '.': return Dot;
    case '[':
    case ']': return Bracket;
    case '{':
    case '}': return Brace;
    case '"': return DoubleQuote;
    case '\'': return SingleQuote;
    case '<': return Less;
    case '$': return Dollar;
    default: break;
    }
    if (isDigit(c)) return Digit;
    if (isWordChar(c)) return Word;
    return isPunct(c) ? OtherPunct : NoClass;
}
constexpr auto kinds = byteTable<Kind>(kindOf);

// The blanks after the token go with it.
Token blanksAfter(const Call& call, Token token) {
    token.end = call.skipBlanks(token.end);
    return token;
}

// Searches for a "*/" whose "*" is at or after q, so that neither the "*" of
// the opener nor a "*" ending the previous line closes the comment.
Token blockComment(char* q) {
    for (; *q != '\0'; ++q) {
        if (q[0] == '*' && q[1] == '/') return {q + 2, Comment, LineEffect::Normal};
    }
    return {q, Comment, LineEffect::InComment};
}

// The longest run of letters, digits and "_" from p. A character no rule
// takes is a token of its own, so that every call advances.
Token word(const Call& call, char* p) {
    // The word is hashed as it is scanned, for its lookup.
    const WordRun run = KeywordIndex<WordCase::Exact>::scan(p, inWord);
    const int32_t value = call.state->index.find(call.state->base.table, p, run, WordBuffer);
    char* end = run.end;
    if (end == p && *p != '\0') ++end;
    return call.withBlanks(end, value != 0 ? value : Plain);
}

// A rejected number is read again as a word from the same place.
Token number(Call& call, char* p) {
    if (char* end = scanNumber(call.number, p)) return call.withBlanks(end, Number);
    return word(call, p);
}

// An open construct, the innermost first: a variable split off a string or
// here-document, an open here-document, an open string, then what the
// previous line left open.
std::optional<Token> resumeOpen(const Call& call, char* p) {
    ParseContext* ctx = call.ctx;
    ScannerState& state = *call.state;
    const bool normal = ctx->lineState == LineNormal;
    if (normal && (state.pendingVariable | state.hereDocOpen | state.inString) == 0)
        return std::nullopt;  // the usual case
    if (normal && state.pendingVariable) {
        if (!state.hereDocOpen) state.inString = 1;
        state.pendingVariable = 0;
        return scanVariable(call, p);
    }
    if (state.hereDocOpen) return blanksAfter(call, scanHereDocBody(call, p));
    if (normal && state.inString) return blanksAfter(call, scanStringPart(call, p));
    if (!normal && call.mayResume()) {
        if (ctx->tokenClass == String) return blanksAfter(call, scanStringPart(call, p));
        if (ctx->tokenClass == Comment) return blanksAfter(call, blockComment(p));
    }
    return std::nullopt;
}

// A token from fresh text at p, by its first byte.
Token freshToken(Call& call, char* p) {
    switch (byteClass(kinds, *p)) {
    case Hash: return call.toLineEnd(p, Comment);
    case Slash:
        if (p[1] == '/') return call.toLineEnd(p, Comment);
        if (p[1] == '*') return blanksAfter(call, blockComment(p + 2));
        return call.oneChar(Plain);
    case Dot:
        if (!isDigit(p[1])) return call.oneChar(Plain);
        // The point stays in the number's token, which starts at the cursor.
        p = skipLeadingPoint(call.number, p);
        [[fallthrough]];
    case Digit: return number(call, p);
    case Bracket: return call.withBlanks(p + 1, Brackets, LineEffect::Keep);
    case Brace: return call.withBlanks(p + 1, Braces, LineEffect::Keep);
    case DoubleQuote:
        if (precededBy(call, p, '\\')) return call.oneChar(Plain);
        return scanStringPart(call, p);
    case SingleQuote:
        if (precededBy(call, p, '\\') || precededBy(call, p, '$')) return call.oneChar(Plain);
        return scanStringPart(call, p);
    case Less:
        if (p[1] == '<' && p[2] == '<') return openHereDoc(call, p + 3);
        return call.oneChar(Plain);
    case Dollar: return blanksAfter(call, scanVariable(call, p));
    case OtherPunct:
        // One character from where the cursor stood, so blanks before it go
        // one call at a time.
        return call.oneChar(Plain);
    case End:
    case Word:
    case NoClass: break;
    }
    return word(call, p);
}

}  // namespace

int16_t construct(ParseContext* ctx) {
    const int16_t result = hue::construct(ctx, spec);
    if (result == 0) stateOf(ctx).index.build(stateOf(ctx).base.table, Compare, WordBuffer);
    return result;
}

int16_t destruct(ParseContext* ctx) {
    if (ctx->scanner != nullptr) discardHereDoc(stateOf(ctx));
    return hue::destruct(ctx);
}

int16_t initParser(ParseContext* ctx) {
    if (ctx->scanner != nullptr) discardHereDoc(stateOf(ctx));
    return 0;
}

int16_t parseToken(ParseContext* ctx) {
    Call call{ctx, &stateOf(ctx), ctx->cursor};
    char* p = call.skipBlanks(call.start);
    const std::optional<Token> open = resumeOpen(call, p);
    return emit(ctx, open ? *open : freshToken(call, p));
}

// A line with a comment delimiter and no double quote is a place to stop.
int16_t backscan(ParseContext* ctx) {
    const char* line = ctx->cursor;
    if (line != nullptr && lineHasBlockCommentMark(line) && !lineContainsChar(line, '"')) ctx->backscanStop = 1;
    return 0;
}

}  // namespace hue::php
