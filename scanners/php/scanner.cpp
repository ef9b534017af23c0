#include "scanner.h"

#include "chars.h"
#include "number_scan.h"

namespace hue::php {
namespace {

const char* const classNames[ClassCount] = {
    "Braces {}", "PHP Keyword", "Variables", "Brackets", "Loop/Conditionals", "PHP Globals", "Custom Keyword",
};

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
static_assert(sizeof builtins / sizeof builtins[0] == 59);

const PluginSpec spec = {
    classNames, ClassCount, builtins, static_cast<int32_t>(sizeof builtins / sizeof builtins[0]),
    CustomKeywordClass, Compare, sizeof(ScannerState),
};

// "The token ends at e": the blanks after it go with it.
int16_t endAt(ParseContext* ctx, char* e) {
    ctx->cursor = ctx->skipBlanks(e);
    return 0;
}

// "The token ends exactly at e".
int16_t endExactlyAt(ParseContext* ctx, char* e) {
    ctx->cursor = e;
    return 0;
}

// The longest run of letters, digits and "_" from p. A character no rule
// takes is a token of its own, so that every call advances.
char* scanWord(Scan& scan, char* p) {
    ParseContext* ctx = scan.ctx;
    char* e = p;
    while (isWordChar(*e)) ++e;
    ctx->lineState = LineNormal;
    const int32_t value = keywordLookupRange(scan.state.base.table, p, e, WordBuffer, Compare);
    ctx->tokenClass = value != 0 ? value : Plain;
    if (e == p && *p != '\0') ++e;
    return e;
}

}  // namespace

int16_t construct(ParseContext* ctx) { return hue::construct(ctx, spec); }

int16_t destruct(ParseContext* ctx) {
    if (ctx->scanner != nullptr) discardHereDoc(stateOf(ctx));
    return hue::destruct(ctx);
}

int16_t initParser(ParseContext* ctx) {
    if (ctx->scanner != nullptr) discardHereDoc(stateOf(ctx));
    return 0;
}

// Searches for a "*/" whose "*" is at or after q, so that neither the "*" of
// the opener nor a "*" ending the previous line closes the comment.
char* scanBlockComment(ParseContext* ctx, char* q) {
    for (; *q != '\0'; ++q) {
        if (q[0] == '*' && q[1] == '/') {
            ctx->lineState = LineNormal;
            return q + 2;
        }
    }
    ctx->lineState = LineInComment;
    return q;
}

int16_t parseToken(ParseContext* ctx) {
    ScannerState& state = stateOf(ctx);
    state.base.dotSeen = 0;
    state.base.exponentSeen = 0;
    Scan scan{ctx, state, ctx->cursor};
    char* p = ctx->skipBlanks(scan.start);

    // Open constructs, the innermost first.
    if (ctx->lineState == LineNormal && state.pendingVariable) {
        if (!state.hereDocOpen) state.inString = 1;
        char* e = scanVariable(scan, p);
        state.pendingVariable = 0;
        return endExactlyAt(ctx, e);
    }
    if (state.hereDocOpen) return endAt(ctx, scanHereDoc(scan, p));
    if (ctx->lineState == LineNormal && state.inString) return endAt(ctx, scanStringPart(scan, p));
    if (ctx->lineState != LineNormal && ctx->resumeIndex < ctx->resumeLimit) {
        if (ctx->tokenClass == String) return endAt(ctx, scanStringPart(scan, p));
        if (ctx->tokenClass == Comment) return endAt(ctx, scanBlockComment(ctx, p));
    }

    // Comments.
    if (*p == '#' || (*p == '/' && p[1] == '/')) {
        ctx->lineState = LineNormal;
        ctx->tokenClass = Comment;
        return endExactlyAt(ctx, endOfLine(p));
    }
    if (*p == '/' && p[1] == '*') {
        ctx->tokenClass = Comment;
        return endAt(ctx, scanBlockComment(ctx, p + 2));
    }

    p = skipLeadingPoint(state.base, p);

    // Punctuation.
    if (isPunct(*p) && *p != '_') {
        if (*p == '[' || *p == ']') {
            ctx->tokenClass = Brackets;
            return endAt(ctx, p + 1);
        }
        if (*p == '{' || *p == '}') {
            ctx->tokenClass = Braces;
            return endAt(ctx, p + 1);
        }
        if (*p == '"' && !scan.precededBy(p, '\\')) return endExactlyAt(ctx, scanStringPart(scan, p));
        if (p[0] == '<' && p[1] == '<' && p[2] == '<') {
            discardHereDoc(state);
            return endExactlyAt(ctx, scanHereDoc(scan, p + 3));
        }
        if (*p == '\'' && !scan.precededBy(p, '\\') && !scan.precededBy(p, '$'))
            return endExactlyAt(ctx, scanStringPart(scan, p));
        if (*p == '$') return endAt(ctx, scanVariable(scan, p));
        // Any other punctuation: one character from where the cursor stood,
        // so blanks before it go one call at a time.
        ctx->lineState = LineNormal;
        ctx->tokenClass = Plain;
        return endExactlyAt(ctx, scan.start + 1);
    }

    // Number; a rejected one is scanned again as a word.
    if (isDigit(*p)) {
        if (char* e = scanNumber(state.base, p)) {
            ctx->lineState = LineNormal;
            ctx->tokenClass = Number;
            return endAt(ctx, e);
        }
    }

    return endAt(ctx, scanWord(scan, p));
}

int16_t backscan(ParseContext* ctx) {
    const char* line = ctx->cursor;
    if (line != nullptr && !lineContainsChar(line, '"') && (lineContains(line, "/*") || lineContains(line, "*/")))
        ctx->backscanStop = 1;
    return 0;
}

}  // namespace hue::php
