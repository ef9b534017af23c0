#include "scanner.h"

#include <cstring>
#include <optional>

#include "chars.h"
#include "heap.h"
#include "keywords.h"
#include "number_scan.h"
#include "plugin.h"

namespace hue::csharp {
namespace {

// "10L", "0x1Fu", "1.5f": the suffix letters of the C family.
constexpr NumberSuffixes cSuffixes{"lu", "lf"};

// What the first character of a token starts.
enum class Lead : uint8_t { End, Hash, Point, Digit, DoubleQuote, SingleQuote, Slash, Punct, Word, Stray };

constexpr auto leads = byteTable<Lead>([](char c) {
    switch (c) {
    case '\0': return Lead::End;
    case '#': return Lead::Hash;
    case '.': return Lead::Point;
    case '"': return Lead::DoubleQuote;
    case '\'': return Lead::SingleQuote;
    case '/': return Lead::Slash;
    default: break;
    }
    if (isDigit(c)) return Lead::Digit;
    if (isWordChar(c)) return Lead::Word;
    if (isPunct(c)) return Lead::Punct;
    return Lead::Stray;
});

// The rest of a directive line. It stops before a comment opener, which is
// scanned as the next token, and continues over a final backslash. With
// nothing passed, lineState stays as it was. No blanks taken: the directive
// ends at a comment opener or the line's end.
Token directive(const Cursor& cur, char* p) {
    LineEffect line = LineEffect::Keep;
    while (*p != '\0') {
        if (p[0] == '/' && (p[1] == '/' || p[1] == '*')) break;
        if (p[0] == '\\' && p[1] == '\0') return cur.at(p + 1, Preprocessor, LineEffect::Continued);
        ++p;
        line = LineEffect::Normal;
    }
    return cur.at(p, Preprocessor, line);
}

// A string body, from after the opening quote or from the first non-blank of
// a continuation line, to just after the closing quote; a final backslash
// carries it into the next line. An empty rest of the line leaves lineState
// as it was.
Token string(const Cursor& cur, char* p) {
    LineEffect line = LineEffect::Keep;
    while (*p != '"' && *p != '\0') {
        if (p[0] == '\\' && p[1] == '\0') return cur.at(p + 1, String, LineEffect::Continued);
        line = LineEffect::Normal;
        p += p[0] == '\\' ? 2 : 1;
    }
    if (*p == '"') {
        // The closing quote ends the string even when it opens a continuation
        // line, so nothing after it is taken for the string's rest.
        line = LineEffect::Normal;
        ++p;
    }
    return cur.at(p, String, line);
}

// A block comment body; only a "/" after a "*" of the body closes it, so
// "/*/" stays open.
// strchr finds each "/" at the C library's speed; only its neighbour needs
// a look.
Token blockComment(const Cursor& cur, char* body) {
    for (char* slash = std::strchr(body, '/'); slash != nullptr; slash = std::strchr(slash + 1, '/'))
        if (slash != body && slash[-1] == '*') return cur.at(slash + 1, Comment);
    return cur.toLineEnd(body, Comment, LineEffect::InComment);
}

// From just after the opening quote.
Token characterLiteral(const Cursor& cur, char* q) {
    HUE_EXPECT(q[-1] == '\'');
    // A backslash takes the character after it, but never the line's end.
    while (*q != '\'' && *q != '\0') q += (q[0] == '\\' && q[1] != '\0') ? 2 : 1;
    if (*q == '\'') ++q;
    return cur.withBlanks(q, Character);
}

// A malformed number is one Plain token, reported as -1.
Token number(const Cursor& cur, char* p) {
    const NumberScan number = scanNumber<cSuffixes>(p);
    if (number.valid) return cur.withBlanks(number.end, Number);
    return cur.withBlanks(number.end, Plain).reporting(-1);
}

Token word(const Cursor& cur, char* p) {
    char* end = eatWhile(p, isWordByte);
    const int32_t languages = keywordIndex.find(keywords, p, end, WordBuffer);
    return cur.withBlanks(end, (languages & cur.block().languageMask) != 0 ? Keyword : Plain);
}

// A directive, string or block comment that the previous line left open.
std::optional<Token> resume(const Cursor& cur, char* p) {
    if (cur.ctx->lineState == LineNormal || !cur.mayResume()) return std::nullopt;
    switch (cur.ctx->tokenClass) {
    case Preprocessor: {
        const Token token = directive(cur, p);
        // A continuation line that starts with a comment opener ends the
        // directive at once; the comment is then scanned as fresh text.
        // Returning the cursor unmoved would make the host call here forever.
        if (token.end() != cur.start) return token;
        return std::nullopt;
    }
    case String: return cur.withBlanks(string(cur, p));
    case Comment: return cur.withBlanks(blockComment(cur, p));
    default: return std::nullopt;
    }
}

// The token at p, the first non-blank position of the call, by its first
// byte. Lone punctuation goes one character from where the cursor stood, so
// blanks before it go one per call.
Token dispatch(const Cursor& cur, char* p) {
    const Lead lead = byteClass(leads, *p);
    // Most tokens are words or lone punctuation: a test for each before the
    // jump table, whose indirect jump real text predicts poorly.
    if (lead == Lead::Word) return word(cur, p);
    if (lead == Lead::Punct) return cur.oneChar(Plain);
    switch (lead) {
    case Lead::Hash:
        // Only the first token of a line can be a directive; a "#" later in a
        // line is punctuation.
        return cur.firstOfLine() ? directive(cur, p) : cur.oneChar(Plain);
    case Lead::Point:
        if (!isDigit(p[1])) return cur.oneChar(Plain);
        [[fallthrough]];
    case Lead::Digit: return number(cur, p);
    case Lead::Word: return word(cur, p);
    case Lead::DoubleQuote: return cur.withBlanks(string(cur, p + 1));
    case Lead::SingleQuote: return characterLiteral(cur, p + 1);
    case Lead::Slash:
        if (p[1] == '/' && cur.block().lineComments != 0) return cur.toLineEnd(cur.start, Comment);
        if (p[1] == '*') return cur.withBlanks(blockComment(cur, p + 2));
        return cur.oneChar(Plain);
    case Lead::Punct: return cur.oneChar(Plain);
    case Lead::End: return cur.nothingLeft(p);
    case Lead::Stray: break;
    default: noOtherValue();
    }
    return cur.stray(p);
}

}  // namespace

int16_t construct(ParseContext* ctx, Rules rules) {
    auto* block = static_cast<Block*>(heapAlloc(sizeof(Block)));
    ctx->block = block;
    if (block == nullptr) return -1;
    block->lineComments = 1;
    block->languageMask = LanguageCSharp;
    block->rules = rules;
    ctx->classCount = 0;
    return 0;
}

int16_t destruct(ParseContext* ctx) {
    heapFree(ctx->block);
    ctx->block = nullptr;
    return 0;
}

int16_t parseToken(ParseContext* ctx) {
    const Cursor cur(ctx, static_cast<Block*>(ctx->block));
    char* p = cur.skipBlanks(cur.start);
    if (const std::optional<Token> open = resume(cur, p)) return emit(ctx, *open);
    if (cur.blanksBefore(p)) return emit(ctx, cur.blanks(p));
    return emit(ctx, dispatch(cur, p));
}

// A line with a comment delimiter and no double quote is a place to stop,
// unless it ends in a backslash: then it continues a directive or string.
int16_t backscan(ParseContext* ctx) {
    const char* line = ctx->cursor;
    if (line != nullptr && lineHasBlockCommentMark(line) && !lineContainsChar(line, '"') && !lineEndsInBackslash(line))
        ctx->backscanStop = 1;
    return 0;
}

}  // namespace hue::csharp
