// The one token vocabulary of every scanner: a rule takes a position and
// returns a Token (where the cursor goes, the class, what happens to
// lineState); `emit` is the single place that stores it into the context.
#pragma once

#include <array>
#include <cstdint>

#include "chars.h"
#include "context.h"

namespace hue {

// What a token does to lineState. `Keep` leaves the value of the previous
// token (or line) standing; the others store the matching LineState.
enum class LineEffect : int32_t {
    InComment = LineInComment,
    Continued = LineContinued,
    Normal = LineNormal,
    Keep = -1,
};

struct Token {
    char* end;  // where the cursor stands after the token
    int32_t cls;
    LineEffect line = LineEffect::Normal;
    int16_t result = 0;  // what ParseToken returns
};

inline int16_t emit(ParseContext* ctx, const Token& token) {
    ctx->cursor = token.end;
    ctx->tokenClass = token.cls;
    if (token.line != LineEffect::Keep) ctx->lineState = static_cast<int32_t>(token.line);
    return token.result;
}

// The number rules' flags: they matter only within one ParseToken call.
struct NumberFlags {
    bool dotSeen = false;
    bool exponentSeen = false;
};

// One ParseToken call: the context, the plug-in's private block, where the
// cursor stood on entry (every token's span starts there), and the number
// flags. The named constructors below are the only ways a token ends.
template <class State>
struct Call {
    ParseContext* ctx;
    State* state;
    char* start;
    NumberFlags number{};

    char* skipBlanks(char* p) const { return ctx->skipBlanks(p); }
    // An open construct of the previous line may be resumed on this call.
    bool mayResume() const { return ctx->resumeIndex < ctx->resumeLimit; }

    // The token ends exactly at `end`.
    Token at(char* end, int32_t cls, LineEffect line = LineEffect::Normal) const { return {end, cls, line}; }
    // The token ends at `end` and takes the blanks after it.
    Token withBlanks(char* end, int32_t cls, LineEffect line = LineEffect::Normal) const {
        return {ctx->skipBlanks(end), cls, line};
    }
    // The token runs to the line's terminating NUL.
    Token toLineEnd(char* from, int32_t cls, LineEffect line = LineEffect::Normal) const {
        return {endOfLine(from), cls, line};
    }
    // One character from where the cursor stood: blanks before a lone
    // character go one per call.
    Token oneChar(int32_t cls, LineEffect line = LineEffect::Normal) const { return {start + 1, cls, line}; }
};

// A 256-entry table of what each byte starts, built at compile time from a
// classifying function: one switch on table[byte] replaces a ladder of tests.
template <class Kind, class Classify>
constexpr std::array<Kind, 256> byteTable(Classify classify) {
    std::array<Kind, 256> table{};
    for (int byte = 0; byte < 256; ++byte) table[static_cast<std::size_t>(byte)] = classify(static_cast<char>(byte));
    return table;
}

template <class Kind>
constexpr Kind byteClass(const std::array<Kind, 256>& table, char c) {
    return table[static_cast<unsigned char>(c)];
}

// Passes over the characters that satisfy `pred`.
template <class Pred>
constexpr char* eatWhile(char* p, Pred pred) {
    while (pred(*p)) ++p;
    return p;
}

}  // namespace hue
