// Strings, variables and here-documents. A "$" splits a string or a
// here-document body: the text before it, the variable, and the text after it
// are tokens of their own, the scan stopping just before the "$" and leaving
// pendingVariable for the next call.
#include <cstring>

#include "chars.h"
#include "heap.h"
#include "scanner.h"

namespace hue::php {
namespace {

bool startsName(char c) { return isLetter(c) || c == '_'; }

char* closeString(ParseContext* ctx, ScannerState& state, char* e) {
    state.inString = 0;
    ctx->lineState = LineNormal;
    ctx->tokenClass = String;
    return e;
}

// e is the "$"; the variable is the next token.
char* stopBeforeVariable(ParseContext* ctx, ScannerState& state, char* e) {
    state.pendingVariable = 1;
    ctx->lineState = LineNormal;
    ctx->tokenClass = String;
    return e;
}

bool beginsWith(const char* text, const char* prefix) {
    // Stops at the first difference, so a line shorter than the prefix is
    // read no further than its NUL.
    for (; *prefix != '\0'; ++text, ++prefix)
        if (*text != *prefix) return false;
    return true;
}

char* openHereDoc(Scan& scan, char* p) {
    ParseContext* ctx = scan.ctx;
    ScannerState& state = scan.state;
    char* q = ctx->skipBlanks(p);
    ctx->lineState = LineNormal;
    ctx->tokenClass = Plain;
    if (!startsName(*q)) return q;
    char* r = q;
    while (isWordChar(*r)) ++r;
    state.hereDocTerminator = heapCopyRange(q, r);
    if (state.hereDocTerminator == nullptr) return r;  // no memory: nothing opens
    state.hereDocOpen = 1;
    ctx->tokenClass = String;
    ctx->lineState = LineContinued;
    return r;
}

char* scanHereDocBody(Scan& scan, char* p) {
    ParseContext* ctx = scan.ctx;
    ScannerState& state = scan.state;
    // The terminator is looked for only at the first token of a line, as a
    // prefix: what follows it on the line is code again.
    if (ctx->tokenIndex == 0 && state.hereDocTerminator != nullptr && beginsWith(p, state.hereDocTerminator)) {
        char* e = p + std::strlen(state.hereDocTerminator);
        discardHereDoc(state);
        ctx->lineState = LineNormal;
        ctx->tokenClass = String;
        return e;
    }
    // A "$" at p itself is never split off: p is where this piece begins.
    for (char* q = p; *q != '\0'; ++q) {
        if (q[1] == '$' && *q != '\\') return stopBeforeVariable(ctx, state, q + 1);
    }
    ctx->lineState = LineContinued;
    ctx->tokenClass = String;
    return endOfLine(p);
}

}  // namespace

void discardHereDoc(ScannerState& state) {
    heapFree(state.hereDocTerminator);
    state.hereDocTerminator = nullptr;
    state.hereDocOpen = 0;
}

char* scanStringPart(Scan& scan, char* p) {
    ParseContext* ctx = scan.ctx;
    ScannerState& state = scan.state;
    if (!state.inString) {
        state.quoteChar = *p;
    } else if (*p == state.quoteChar && *p != '\0') {
        return closeString(ctx, state, p + 1);
    }

    // A blank just before a "$" is a string part of its own, so that the
    // blank between two variables keeps the string's colour. The step back
    // stays within this call's text: the blank before `start` belongs to an
    // earlier token, and stepping onto it would end this token where it began.
    if (*p == '$' && p > scan.start && isSpace(p[-1])) --p;

    if (*p != '\0' && *p != '\\' && p[1] == '$') return stopBeforeVariable(ctx, state, p + 1);
    if (*p != '\0') ++p;  // the opening quote, or the first character of a resumed part

    const char quote = state.quoteChar;
    char* q = p;
    for (;;) {
        if (*q == quote || *q == '\0') break;
        // An escaped quote does not end the string (a quote never is the NUL,
        // else this would step onto it and look past the line).
        if (*q == '\\' && q[1] == quote && quote != '\0') ++q;
        if (q[1] == '$' && *q != '\\') break;
        ++q;
    }

    if (*q == '\0') return closeString(ctx, state, q);  // a string never continues by itself
    // A "$" right after the closing quote still splits: the quote does not close.
    if (*q != '\\' && q[1] == '$') return stopBeforeVariable(ctx, state, q + 1);
    return closeString(ctx, state, q + 1);
}

char* scanVariable(Scan& scan, char* p) {
    ParseContext* ctx = scan.ctx;
    ctx->lineState = LineNormal;
    if (*p == '\0') return p;  // only blanks were left
    char* q;
    if (startsName(p[1])) {
        q = p + 2;
    } else if (p[1] == '$' && startsName(p[2])) {
        q = p + 3;  // a variable variable
    } else {
        return p + 1;  // a lone "$" keeps the class of the token before it
    }
    while (isWordChar(*q)) ++q;
    const int32_t value = keywordLookupRange(scan.state.base.table, p, q, WordBuffer, Compare);
    ctx->tokenClass = value != 0 ? value : Variables;
    return q;
}

char* scanHereDoc(Scan& scan, char* p) {
    return scan.state.hereDocOpen ? scanHereDocBody(scan, p) : openHereDoc(scan, p);
}

}  // namespace hue::php
