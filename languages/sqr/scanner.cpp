#include "scanner.h"

#include <iterator>

#include "chars.h"
#include "keyword_index.h"
#include "number_scan.h"
#include "token.h"

namespace hue::sqr {
namespace {

using Cursor = hue::Cursor<Block>;

// ---- Keyword lookup -------------------------------------------------------

// Words are looked up lowered in a case-sensitive table (the index folds).
constexpr auto wordBytes = byteTable<bool>([](char c) { return isWordChar(c) || c == '-'; });
constexpr bool isWordByte(char c) { return byteClass(wordBytes, c); }


// ---- Rules ----------------------------------------------------------------

// From the "#": up to a "//" or "/*", which is left for the next tokens, or
// to the end of the line; a final "-" continues the directive. Not through
// skipBlanks: the directive keeps the blanks before a comment that ends it,
// which today's rules leave to a token of their own.
Token directive(const Cursor& cur, char* p) {
    HUE_EXPECT(*p == '#' && cur.firstWordOfLine());
    char* const hash = p;
    for (;; ++p) {
        if (*p == '\0') return cur.at(p, Preprocessor);
        if (*p == '/' && (p[1] == '/' || p[1] == '*')) {
            char* end = p;
            if (cur.current())
                while (end > hash + 1 && (end[-1] == ' ' || end[-1] == '\t')) --end;
            return cur.at(end, Preprocessor);
        }
        if (*p == '-' && p[1] == '\0') return cur.at(p + 1, Preprocessor, LineEffect::Continued);
    }
}

constexpr auto plainStringBytes =
    byteTable<bool>([](char c) { return c != '-' && c != '\\' && c != '\'' && c != '\0'; });
constexpr bool isPlainStringByte(char c) { return byteClass(plainStringBytes, c); }

// From just after the opening quote, to just after the closing one. A
// backslash escapes the next character; an unescaped "-" standing last
// continues the string on the next line. An empty body, or a quote that ends
// the line, leaves lineState alone. Never passes the line's NUL, even for a
// backslash standing last.
Token string(const Cursor& cur, char* p) {
    HUE_EXPECT(p[-1] == '\'');
    if (*p == '\'') return cur.at(p + 1, String, LineEffect::Keep);
    if (*p == '\0') return cur.at(p, String, LineEffect::Keep);
    for (;;) {
        if (*p == '-' && p[1] == '\0') return cur.at(p + 1, String, LineEffect::Continued);
        if (*p == '\\') {
            if (p[1] == '\0') return cur.at(p + 1, String);
            p += 2;
        } else {
            p = eatWhile(p + 1, isPlainStringByte);  // the bytes that need no second look
        }
        if (*p == '\'') return cur.at(p + 1, String);
        if (*p == '\0') return cur.at(p, String);
    }
}

// Letters, digits, "_" and "-", looked up lowered, and the blanks after them.
HUE_ALWAYS_INLINE Token word(const Cursor& cur, char* p) {
    char* end = eatWhile(p, isWordByte);
    const int32_t value = lookupWord<WordBuffer>(cur.block(), p, end);
    return cur.withBlanks(end, value != 0 ? value : Plain);
}

// What the first character of a token starts.
enum class Lead : uint8_t { End, Bang, Hash, Point, Digit, Quote, Parenthesis, Punct, Word, Stray };

constexpr auto leads = byteTable<Lead>([](char c) {
    switch (c) {
    case '\0': return Lead::End;
    case '!': return Lead::Bang;
    case '#': return Lead::Hash;
    case '.': return Lead::Point;
    case '\'': return Lead::Quote;
    case '(':
    case ')': return Lead::Parenthesis;
    default: break;
    }
    if (isDigit(c)) return Lead::Digit;
    if (isWordChar(c)) return Lead::Word;
    if (isPunct(c)) return Lead::Punct;  // a leading "-" among them
    return Lead::Stray;
});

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
    case Lead::Bang: return cur.toLineEnd(p, Comment);  // on any call for the line
    case Lead::Hash:
        // A directive only on the line's first call; later "#" is punctuation.
        return cur.firstWordOfLine() ? directive(cur, p) : cur.oneChar(Plain);
    case Lead::Point:
        if (!isDigit(p[1])) return cur.oneChar(Plain);
        [[fallthrough]];
    case Lead::Digit: return numberOrWord<word>(cur, scanNumber(p));
    case Lead::Word: return word(cur, p);
    case Lead::Quote: return cur.withBlanks(string(cur, p + 1));
    case Lead::Parenthesis: return cur.withBlanks(p + 1, ClassParentheses, LineEffect::Keep);
    case Lead::Punct: return cur.oneChar(Plain);
    case Lead::End: return cur.nothingLeft(p);
    case Lead::Stray: break;
    default: noOtherValue();
    }
    return cur.stray(p);
}

}  // namespace

int16_t construct(ParseContext* ctx, Rules rules) { return constructIndexed<Block>(ctx, spec, rules); }

int16_t destruct(ParseContext* ctx) { return hue::destruct(ctx); }

// Nothing is resumed: a continued line is only reported to the host.
int16_t parseToken(ParseContext* ctx) {
    const Cursor cur(ctx, static_cast<Block*>(ctx->block));
    char* p = cur.skipBlanks(cur.start);
    if (cur.blanksBefore(p)) return emit(ctx, cur.blanks(p));
    return emit(ctx, dispatch(cur, p));
}

int16_t backscan(ParseContext* ctx) { return backscanUnlessContinued(ctx); }

}  // namespace hue::sqr
