// The one token vocabulary of every scanner: a rule takes the call's Cursor
// and a position and returns a Token (where the cursor goes, the class, what
// happens to lineState); `emit` is the single place that stores it into the
// context.
#pragma once

#include <array>
#include <cstdint>

#include "chars.h"
#include "context.h"
#include "rules.h"

namespace hue {

// What a token does to lineState. `Keep` leaves the value of the previous
// token (or line) standing; the others store the matching LineState.
enum class LineEffect : int32_t {
    InComment = LineInComment,
    Continued = LineContinued,
    Normal = LineNormal,
    Keep = -1,
};

template <class BlockType>
class Cursor;

// A token: where the cursor stands after it, its class, its effect on
// lineState and what ParseToken returns. Only a Cursor's named constructors
// make one, and only `emit` stores one, so every scanner ends its tokens the
// same few ways.
class Token {
public:
    char* end() const { return end_; }
    int32_t tokenClass() const { return cls_; }
    // The same token, with ParseToken returning `result` for it.
    Token reporting(int16_t result) const {
        Token token = *this;
        token.result_ = result;
        return token;
    }

private:
    template <class BlockType>
    friend class Cursor;
    friend int16_t emit(ParseContext* ctx, const Token& token);
    Token(char* end, int32_t cls, LineEffect line) : end_(end), cls_(cls), line_(line) {}

    char* end_;
    int32_t cls_;
    LineEffect line_;
    int16_t result_ = 0;
};

inline int16_t emit(ParseContext* ctx, const Token& token) {
    ctx->cursor = token.end_;
    ctx->tokenClass = token.cls_;
    if (token.line_ != LineEffect::Keep) ctx->lineState = static_cast<int32_t>(token.line_);
    return token.result_;
}

// One ParseToken call, as every rule sees it: the context, where the cursor
// stood on entry (every token's span starts there) and the plug-in's private
// block. A rule that only reads takes a `const Cursor&` and can reach the
// block only for reading; one that opens or closes a construct takes a
// `Cursor&` and says so through the block's named operations. The named
// constructors below are the only ways a token ends.
template <class BlockType>
class Cursor {
public:
    Cursor(ParseContext* context, BlockType* block)
        : ctx(context), start(context->cursor), block_(block), current_(rulesOf(*block) == Rules::Current) {}

    ParseContext* const ctx;
    char* const start;

    const BlockType& block() const { return *block_; }
    BlockType& block() { return *block_; }

    // The blanks from p. The editor's rules ask the host, as the editor's
    // contract has it; today's rules run only in our own hosts, whose
    // blanks are spaces and tabs, and skip them here without a call.
    char* skipBlanks(char* p) const {
        if (!current_) return ctx->skipBlanks(p);
        while (*p == ' ' || *p == '\t') ++p;
        return p;
    }
    // An open construct of the previous line may be resumed on this call.
    bool mayResume() const { return ctx->resumeIndex < ctx->resumeLimit; }
    bool firstOfLine() const { return ctx->tokenIndex == 0; }
    // Only blanks stand before `start` on this line: the first token, or,
    // under today's rules, the one after the line's leading blanks (a Plain
    // token ending in a blank is nothing else there: no other Plain token
    // takes blanks then).
    bool firstWordOfLine() const {
        return firstOfLine() ||
               (current_ && ctx->tokenIndex == 1 && ctx->tokenClass == Plain && (start[-1] == ' ' || start[-1] == '\t'));
    }

    // The token ends exactly at `end`.
    Token at(char* end, int32_t cls, LineEffect line = LineEffect::Normal) const { return {end, cls, line}; }
    // Today's rules are on (rules.h).
    bool current() const { return current_; }

    // The token ends at `end` and takes the blanks after it. Under today's
    // rules blanks are tokens of their own (blanksBefore), except after a
    // token that leaves a construct open: there they are inside it.
    Token withBlanks(char* end, int32_t cls, LineEffect line = LineEffect::Normal) const {
        return {takesBlanks(line) ? skipBlanks(end) : end, cls, line};
    }
    // The same token, taking the blanks after it as withBlanks does.
    Token withBlanks(Token token) const {
        if (takesBlanks(token.line_)) token.end_ = skipBlanks(token.end_);
        return token;
    }
    // Under today's rules, the blanks from where the cursor stood to p (the
    // first non-blank, or the line's NUL) as a Plain token of their own that
    // leaves lineState as it was; nothing when there are none or the
    // editor's rules are on.
    bool blanksBefore(const char* p) const { return current_ && p > start; }
    Token blanks(char* p) const { return {p, Plain, LineEffect::Keep}; }
    // The token runs to the line's terminating NUL.
    Token toLineEnd(char* from, int32_t cls, LineEffect line = LineEffect::Normal) const {
        return {endOfLine(from), cls, line};
    }
    // One character from where the cursor stood: blanks before a lone
    // character go one per call.
    Token oneChar(int32_t cls, LineEffect line = LineEffect::Normal) const { return {start + 1, cls, line}; }
    // At p, the line's NUL: only blanks were left.
    Token nothingLeft(char* p) const { return {p, Plain, LineEffect::Normal}; }
    // The byte at p starts no token: one Plain character and its blanks, so
    // that the call still advances.
    Token stray(char* p) const { return withBlanks(p + 1, Plain); }

private:
    bool takesBlanks(LineEffect line) const {
        return !current_ || line == LineEffect::InComment || line == LineEffect::Continued;
    }
    BlockType* const block_;
    const bool current_;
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

// The default of a switch on a byteTable's value whose cases name every
// value the table holds: without it the compiler checks the range first.
[[noreturn]] inline void noOtherValue() { __builtin_unreachable(); }

// Letters, digits and "_", by table: the inner loop of every word rule. A
// language whose words hold more (SQR's hyphen) has a table of its own under
// the same name.
inline constexpr auto wordBytes = byteTable<bool>(isWordChar);
constexpr bool isWordByte(char c) { return byteClass(wordBytes, c); }

// Passes over the characters that satisfy `pred`.
template <class Pred>
constexpr char* eatWhile(char* p, Pred pred) {
    while (pred(*p)) ++p;
    return p;
}

}  // namespace hue
