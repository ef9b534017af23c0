#include "scanner.h"

#include <cstring>
#include <iterator>
#include <optional>

#include "chars.h"
#include "keyword_index.h"
#include "number_scan.h"
#include "token.h"

namespace hue::pascal {
namespace {

using Cursor = hue::Cursor<Block>;

// ---- Rules ----------------------------------------------------------------

// The rest of a block comment from `body`: just past its closer, or to the
// line's end, still open.
Token commentBody(const Cursor& cur, char* body, int32_t kind) {
    if (kind == ParenStarComment) {
        if (char* close = std::strstr(body, "*)")) return cur.withBlanks(close + 2, Comment);
    } else {
        if (char* close = std::strchr(body, '}')) return cur.withBlanks(close + 1, Comment);
    }
    return cur.toLineEnd(body, Comment, LineEffect::InComment);
}

// `body` is the first character after the opener; the opener's own "*" can
// therefore never close a "(*" comment.
Token openComment(Cursor& cur, char* body, CommentKind kind) {
    HUE_EXPECT(kind == BraceComment ? body[-1] == '{' : body[-2] == '(' && body[-1] == '*');
    cur.block().openComment(kind);
    return commentBody(cur, body, kind);
}

// From just after the opening quote, to just after the closing one. A string
// never goes on in the next line; a doubled quote closes one string token and
// opens the next.
Token string(const Cursor& cur, char* body) {
    HUE_EXPECT(body[-1] == '\'');
    if (char* close = std::strchr(body, '\'')) return cur.at(close + 1, String);
    return cur.toLineEnd(body, String);
}

// Letters, digits and "_", and the blanks after them.
HUE_ALWAYS_INLINE Token word(const Cursor& cur, char* p) {
    char* end = eatWhile(p, isWordByte);
    const int32_t value = lookupWord<WordBuffer>(cur.block(), p, end);
    return cur.withBlanks(end, value != 0 ? value : Plain);
}

// What the first character of a token starts.
enum class Lead : uint8_t { End, Brace, Parenthesis, Quote, Point, Digit, Punct, Word, Stray };

constexpr auto leads = byteTable<Lead>([](char c) {
    switch (c) {
    case '\0': return Lead::End;
    case '{': return Lead::Brace;
    case '(': return Lead::Parenthesis;
    case '\'': return Lead::Quote;
    case '.': return Lead::Point;
    default: break;
    }
    if (isDigit(c)) return Lead::Digit;
    if (isWordChar(c)) return Lead::Word;
    if (isPunct(c)) return Lead::Punct;
    return Lead::Stray;
});

// A line that starts inside a block comment: the opener is not on it, so
// the kind opened last says which closer to look for.
std::optional<Token> resume(const Cursor& cur, char* p) {
    if (cur.ctx->lineState != LineInComment || !cur.mayResume()) return std::nullopt;
    return commentBody(cur, p, cur.block().openCommentKind);
}

// The token at p, the first non-blank position of the call, by its first
// byte. Lone punctuation goes one character from where the cursor stood, so
// blanks before it go one per call.
Token dispatch(Cursor& cur, char* p) {
    const Lead lead = byteClass(leads, *p);
    // Most tokens are words or lone punctuation: a test for each before the
    // jump table, whose indirect jump real text predicts poorly.
    if (lead == Lead::Word) return word(cur, p);
    if (lead == Lead::Punct) return cur.oneChar(Plain);
    switch (lead) {
    case Lead::Brace: return openComment(cur, p + 1, BraceComment);
    case Lead::Parenthesis: return p[1] == '*' ? openComment(cur, p + 2, ParenStarComment) : cur.oneChar(Plain);
    case Lead::Quote: return cur.withBlanks(string(cur, p + 1));
    case Lead::Point:
        if (!isDigit(p[1])) return cur.oneChar(Plain);
        [[fallthrough]];
    case Lead::Digit: return numberOrWord<word>(cur, scanNumber(p));
    case Lead::Word: return word(cur, p);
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

int16_t parseToken(ParseContext* ctx) {
    Cursor cur(ctx, static_cast<Block*>(ctx->block));
    char* p = cur.skipBlanks(cur.start);
    if (const std::optional<Token> open = resume(cur, p)) return emit(ctx, *open);
    if (cur.blanksBefore(p)) return emit(ctx, cur.blanks(p));
    return emit(ctx, dispatch(cur, p));
}

// A line with "(*" anywhere, or with "{" and no "}", is a place to stop.
// The C library's searches pass the bytes of a line that holds neither
// opener, the usual case, many at a time.
int16_t backscan(ParseContext* ctx) {
    const char* line = ctx->cursor;
    if (std::strstr(line, "(*") != nullptr || (lineContainsChar(line, '{') && !lineContainsChar(line, '}')))
        ctx->backscanStop = 1;
    return 0;
}

}  // namespace hue::pascal
