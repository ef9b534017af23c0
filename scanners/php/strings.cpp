// Strings, variables and here-documents. A "$" splits a string or a
// here-document body: the text before it, the variable, and the text after it
// are tokens of their own, the scan stopping just before the "$" and leaving
// pendingVariable for the next call.
#include "chars.h"
#include "heap.h"
#include "scanner.h"

namespace hue::php {
namespace {

constexpr bool startsName(char c) { return isLetter(c) || c == '_'; }

Token closeString(ScannerState& state, char* end) {
    state.inString = 0;
    return {end, String, LineEffect::Normal};
}

// `dollar` is the "$"; the variable is the next token.
Token stopBeforeVariable(ScannerState& state, char* dollar) {
    state.pendingVariable = 1;
    return {dollar, String, LineEffect::Normal};
}

// Where `prefix` ends in `text`, or null when text does not begin with it.
// Stops at the first difference, so a line shorter than the prefix is read no
// further than its NUL.
char* afterPrefix(char* text, const char* prefix) {
    for (; *prefix != '\0'; ++text, ++prefix)
        if (*text != *prefix) return nullptr;
    return text;
}

}  // namespace

void discardHereDoc(ScannerState& state) {
    heapFree(state.hereDocTerminator);
    state.hereDocTerminator = nullptr;
    state.hereDocOpen = 0;
}

Token scanStringPart(const Call& call, char* p) {
    ScannerState& state = *call.state;
    if (!state.inString) {
        state.quoteChar = *p;
    } else if (*p == state.quoteChar && *p != '\0') {
        return closeString(state, p + 1);
    }

    // A blank just before a "$" is a string part of its own, so that the
    // blank between two variables keeps the string's colour. The step back
    // stays within this call's text: the blank before `start` belongs to an
    // earlier token, and stepping onto it would end this token where it began.
    if (*p == '$' && p > call.start && isSpace(p[-1])) --p;

    if (*p != '\0' && *p != '\\' && p[1] == '$') return stopBeforeVariable(state, p + 1);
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

    if (*q == '\0') return closeString(state, q);  // a string never continues by itself
    // A "$" right after the closing quote still splits: the quote does not close.
    if (*q != '\\' && q[1] == '$') return stopBeforeVariable(state, q + 1);
    return closeString(state, q + 1);
}

Token scanVariable(const Call& call, char* p) {
    // A lone "$" keeps the class of the token before it.
    const int32_t previous = call.ctx->tokenClass;
    if (*p == '\0') return {p, previous, LineEffect::Normal};  // only blanks were left
    char* q;
    if (startsName(p[1])) {
        q = p + 2;
    } else if (p[1] == '$' && startsName(p[2])) {
        q = p + 3;  // a variable variable
    } else {
        return {p + 1, previous, LineEffect::Normal};
    }
    q = eatWhile(q, inWord);
    const int32_t value = lookup(call, p, q);
    return {q, value != 0 ? value : Variables, LineEffect::Normal};
}

// An opener while a here-document is held replaces it.
Token openHereDoc(const Call& call, char* p) {
    ScannerState& state = *call.state;
    discardHereDoc(state);
    char* q = call.skipBlanks(p);
    if (!startsName(*q)) return {q, Plain, LineEffect::Normal};
    char* r = eatWhile(q, inWord);
    state.hereDocTerminator = heapCopyRange(q, r);
    if (state.hereDocTerminator == nullptr) return {r, Plain, LineEffect::Normal};  // no memory: nothing opens
    state.hereDocOpen = 1;
    return {r, String, LineEffect::Continued};
}

Token scanHereDocBody(const Call& call, char* p) {
    ScannerState& state = *call.state;
    // The terminator is looked for only at the first token of a line, as a
    // prefix: what follows it on the line is code again.
    if (call.ctx->tokenIndex == 0 && state.hereDocTerminator != nullptr) {
        if (char* end = afterPrefix(p, state.hereDocTerminator)) {
            discardHereDoc(state);
            return {end, String, LineEffect::Normal};
        }
    }
    // A "$" at p itself is never split off: p is where this piece begins.
    char* q = p;
    for (; *q != '\0'; ++q) {
        if (q[1] == '$' && *q != '\\') return stopBeforeVariable(state, q + 1);
    }
    return {q, String, LineEffect::Continued};
}

}  // namespace hue::php
