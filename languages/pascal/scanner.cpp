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

// ---- Today's rules -----------------------------------------------------------

// The rest of a comment or directive from `body`: just past its closer, or
// to the line's end, still open.
Token blockBody(const Cursor& cur, char* body, int32_t kind) {
    const int32_t cls = (kind & IsDirective) != 0 ? Preprocessor : Comment;
    if ((kind & ClosesWithParenStar) != 0) {
        if (char* close = std::strstr(body, "*)")) return cur.at(close + 2, cls);
    } else {
        if (char* close = std::strchr(body, '}')) return cur.at(close + 1, cls);
    }
    return cur.toLineEnd(body, cls, LineEffect::InComment);
}

// A comment opened by "{" or "(*" (`closer` says which), `body` just after
// the opener: a directive when "$" follows.
Token openBlock(Cursor& cur, char* body, int32_t closer) {
    const int32_t kind = closer | (*body == '$' ? IsDirective : 0);
    cur.block().openComment(static_cast<CommentKind>(kind));
    return blockBody(cur, body, kind);
}

// Just past the run of quotes at p.
char* quoteRun(char* p) {
    return eatWhile(p, [](char c) { return c == '\''; });
}

// A string from its opening quote: doubled quotes are a quote inside it, the
// first lone quote closes it; an unclosed one stops at the line's end. An
// odd run of three or more quotes with nothing after it on the line opens a
// multi-line string, closed by a line that starts with the same run.
Token quoted(Cursor& cur, char* p) {
    HUE_EXPECT(*p == '\'');
    char* run = quoteRun(p);
    const auto count = run - p;
    if (count >= 3 && count % 2 == 1 && count <= 255 && *cur.skipBlanks(run) == '\0') {
        cur.block().textQuotes = static_cast<int32_t>(count);
        return cur.toLineEnd(run, String, LineEffect::Continued);
    }
    for (char* q = p + 1;; q += 2) {
        q = std::strchr(q, '\'');
        if (q == nullptr) return cur.toLineEnd(p, String);
        if (q[1] != '\'') return cur.at(q + 1, String);
    }
}

// A line inside a multi-line string: the string's own run of quotes first
// on the line closes it; any other line belongs to it whole.
Token textLine(const Cursor& cur, char* p) {
    const int32_t quotes = cur.block().textQuotes;
    if (quoteRun(p) - p >= quotes) return cur.at(p + quotes, String);
    return cur.toLineEnd(p, String, LineEffect::Continued);
}

// A line that starts inside an open comment, directive or multi-line
// string, which lineState and the block tell.
std::optional<Token> resumeCurrent(const Cursor& cur, char* p) {
    // Mostly nothing is open: one test of the line's state says so.
    if (static_cast<uint32_t>(cur.ctx->lineState) > LineContinued || !cur.mayResume()) return std::nullopt;
    if (cur.ctx->lineState == LineInComment) return blockBody(cur, p, cur.block().openCommentKind);
    if (cur.ctx->lineState == LineContinued && cur.block().textQuotes != 0) return textLine(cur, p);
    return std::nullopt;
}

// Digits of one base from p, a "_" standing between two of them.
template <class IsDigit>
char* digitRun(char* p, IsDigit isDigitOf) {
    for (;;) {
        p = eatWhile(p, isDigitOf);
        if (*p != '_' || !isDigitOf(p[1])) return p;
        ++p;
    }
}

constexpr bool isBinaryDigit(char c) { return c == '0' || c == '1'; }
constexpr bool isOctalDigit(char c) { return c >= '0' && c <= '7'; }

// A decimal number from its first digit: digits, a fraction only when a
// digit follows the point ("1..9" is a range, "2.Foo" a call), and an
// exponent only when digits follow it. It ends where those end.
Token decimal(const Cursor& cur, char* p) {
    p = digitRun(p, isDigit);
    if (*p == '.' && isDigit(p[1])) p = digitRun(p + 1, isDigit);
    if (*p == 'e' || *p == 'E') {
        char* exponent = p + 1;
        if (*exponent == '+' || *exponent == '-') ++exponent;
        if (isDigit(*exponent)) p = digitRun(exponent, isDigit);
    }
    return cur.at(p, Number);
}

// "$FF", "%1010", "&17": a prefix and at least one digit of its base; a
// lone prefix is punctuation.
template <class IsDigit>
Token prefixed(const Cursor& cur, char* p, IsDigit isDigitOf) {
    if (!isDigitOf(p[1])) return cur.oneChar(Plain);
    return cur.at(digitRun(p + 1, isDigitOf), Number);
}

// The code after "#" in any base ("#13", "#$0D", "#%1101", "#&15"): a
// character by its code, a piece of a string. A "#" without one is
// punctuation.
template <class IsDigit>
Token codeDigits(const Cursor& cur, char* digits, IsDigit isDigitOf) {
    return isDigitOf(*digits) ? cur.at(digitRun(digits, isDigitOf), Character) : cur.oneChar(Plain);
}

Token characterCode(const Cursor& cur, char* p) {
    switch (p[1]) {
    case '$': return codeDigits(cur, p + 2, isHexDigit);
    case '%': return codeDigits(cur, p + 2, isBinaryDigit);
    case '&': return codeDigits(cur, p + 2, isOctalDigit);
    default: return codeDigits(cur, p + 1, isDigit);
    }
}

// The word at p (letters, digits and "_"), case aside, equals `word`.
bool wordIs(const char* p, const char* word) {
    for (; *word != '\0'; ++p, ++word)
        if (toLower(*p) != *word) return false;
    return !isWordByte(*p);
}

// The words that tie an expression together: a word before one of them is
// a name in that expression, not a directive.
bool joinsExpression(const char* p) {
    static constexpr const char* joiners[] = {"and", "or", "xor",  "div", "mod", "shl", "shr",    "in",
                                              "is",  "as", "then", "do",  "of",  "to",  "downto", "else"};
    for (const char* word : joiners)
        if (wordIs(p, word)) return true;
    return false;
}

// A routine directive ("static;", "message WM_PAINT;", "alias: 'x'",
// "requires" of a package) stands first on its line or right after a ";"
// of it, and what follows it is no part of an expression or assignment.
bool standsAsDirective(const Cursor& cur, char* p, char* end) {
    const char* semicolon = cur.block().semicolonEnd;
    if (!cur.firstWordOfLine() && (semicolon == nullptr || cur.skipBlanks(const_cast<char*>(semicolon)) != p))
        return false;
    char* next = cur.skipBlanks(end);
    switch (*next) {
    case '\0':
    case ';':
    case '\'':
    case '{': return true;
    case ':': return *cur.skipBlanks(next + 1) == '\'';
    case '/': return next[1] == '/';
    default: return isWordByte(*next) && !joinsExpression(next);
    }
}

// The host listed the word [p, end) as a custom keyword too.
bool listedAsCustom(const Block& block, const char* p, const char* end) {
    if (block.customContextWords == 0) return false;
    for (int32_t i = 0; i < contextWords.count; ++i) {
        if ((block.customContextWords >> i & 1u) == 0) continue;
        const char* word = contextWords.entries[i].word;
        const char* q = p;
        while (q < end && *word != '\0' && toLower(*q) == *word) ++q, ++word;
        if (q == end && *word == '\0') return true;
    }
    return false;
}

// The class of a word whose table value is a ContextWord: Keyword where it
// stands as a keyword; elsewhere a name (or a custom keyword, when the host
// listed it).
int32_t contextClass(Cursor& cur, int32_t value, char* p, char* end) {
    Block& block = cur.block();
    switch (value) {
    case PropertyWord:
        block.propertyLevel = 1;
        block.propertyName = cur.skipBlanks(end);
        return Keyword;
    case PropertyDirective:
        if (block.propertyLevel == 1 && p != block.propertyName) return Keyword;
        break;
    case RoutineDirective:
        if (standsAsDirective(cur, p, end)) return Keyword;
        break;
    case NameDirective:
        if (*cur.skipBlanks(end) == '\'') return Keyword;
        break;
    case IndexDirective: {
        const char next = *cur.skipBlanks(end);
        if ((block.propertyLevel == 1 && p != block.propertyName) || isDigit(next) || next == '$' || next == '%' ||
            next == '&')
            return Keyword;
        break;
    }
    case HelperWord:
        if (wordIs(cur.skipBlanks(end), "for")) return Keyword;
        break;
    case ReferenceWord:
        if (wordIs(cur.skipBlanks(end), "to")) return Keyword;
        break;
    default: break;
    }
    return listedAsCustom(block, p, end) ? int32_t{ClassCustom} : int32_t{Plain};
}

// A word; "&" before it makes a reserved word a name ("&begin").
HUE_ALWAYS_INLINE Token wordCurrent(Cursor& cur, char* p) {
    char* end = eatWhile(p, isWordByte);
    int32_t value = lookupWord<WordBuffer>(cur.block(), p, end);
    if (value >= FirstContextWord) [[unlikely]]
        value = contextClass(cur, value, p, end);
    return cur.at(end, value != 0 ? value : Plain);
}

// What the first character of a token starts under today's rules.
enum class Now : uint8_t {
    End,
    Brace,
    Parenthesis,
    Quote,
    Slash,
    Dollar,
    Percent,
    Ampersand,
    Hash,
    Semicolon,
    Open,
    Close,
    Digit,
    Punct,
    Word,
    Stray
};

constexpr auto nowLeads = byteTable<Now>([](char c) {
    switch (c) {
    case '\0': return Now::End;
    case '{': return Now::Brace;
    case '(': return Now::Parenthesis;
    case '\'': return Now::Quote;
    case '/': return Now::Slash;
    case '$': return Now::Dollar;
    case '%': return Now::Percent;
    case '&': return Now::Ampersand;
    case '#': return Now::Hash;
    case ';': return Now::Semicolon;
    case '[': return Now::Open;
    case ']': return Now::Close;
    default: break;
    }
    if (isDigit(c)) return Now::Digit;
    if (isWordChar(c)) return Now::Word;
    if (isPunct(c)) return Now::Punct;
    return Now::Stray;
});

// The token at p, the first non-blank position of the call, by today's
// rules. Blanks are tokens of their own (parseToken), so every token here
// starts at p and takes no blanks after it unless it leaves a construct
// open.
Token dispatchCurrent(Cursor& cur, char* p) {
    const Now lead = byteClass(nowLeads, *p);
    if (lead == Now::Word) return wordCurrent(cur, p);
    if (lead == Now::Punct) return cur.oneChar(Plain);
    Block& block = cur.block();
    switch (lead) {
    case Now::Brace: return openBlock(cur, p + 1, BraceComment);
    case Now::Parenthesis: return p[1] == '*' ? openBlock(cur, p + 2, ParenStarComment) : cur.oneChar(Plain);
    case Now::Quote: return quoted(cur, p);
    case Now::Slash: return p[1] == '/' ? cur.toLineEnd(p, Comment) : cur.oneChar(Plain);
    case Now::Digit: return decimal(cur, p);
    case Now::Dollar: return prefixed(cur, p, isHexDigit);
    case Now::Percent: return prefixed(cur, p, isBinaryDigit);
    case Now::Ampersand:
        if (isOctalDigit(p[1])) return prefixed(cur, p, isOctalDigit);
        if (isLetter(p[1]) || p[1] == '_') return cur.at(eatWhile(p + 1, isWordByte), Plain);
        return cur.oneChar(Plain);
    case Now::Hash: return characterCode(cur, p);
    case Now::Semicolon:
        block.semicolonEnd = p + 1;
        if (block.propertyLevel == 1) block.propertyLevel = 0;
        return cur.oneChar(Plain);
    case Now::Open:
        if (block.propertyLevel != 0 && block.propertyLevel < MaxPropertyLevel) ++block.propertyLevel;
        return cur.oneChar(Plain);
    case Now::Close:
        if (block.propertyLevel > 1) --block.propertyLevel;
        return cur.oneChar(Plain);
    case Now::Word: return wordCurrent(cur, p);
    case Now::Punct: return cur.oneChar(Plain);
    case Now::End: return cur.nothingLeft(p);
    case Now::Stray: break;
    default: noOtherValue();
    }
    return cur.stray(p);
}

// Which of today's context words the host listed as custom keywords too.
void noteCustomContextWords(ParseContext* ctx) {
    Block& block = *static_cast<Block*>(ctx->block);
    if (ctx->customKeywords == nullptr) return;
    for (int32_t k = 0; k < ctx->customKeywordCount; ++k) {
        const char* custom = ctx->customKeywords[k].word;
        if (custom == nullptr) continue;
        for (int32_t i = 0; i < contextWords.count; ++i)
            if (compareCaseInsensitive(custom, contextWords.entries[i].word) == 0)
                block.customContextWords |= uint32_t{1} << i;
    }
}

}  // namespace

int16_t construct(ParseContext* ctx, Rules rules) {
    const int16_t result = constructIndexed<Block>(ctx, rules == Rules::Current ? currentSpec : spec, rules);
    if (result == 0 && rules == Rules::Current) noteCustomContextWords(ctx);
    return result;
}

int16_t destruct(ParseContext* ctx) { return hue::destruct(ctx); }

int16_t parseToken(ParseContext* ctx) {
    Cursor cur(ctx, static_cast<Block*>(ctx->block));
    char* p = cur.skipBlanks(cur.start);
    if (cur.current()) {
        // A ";" or property name of an earlier line is no mark on this one.
        if (cur.firstOfLine()) {
            cur.block().semicolonEnd = nullptr;
            cur.block().propertyName = nullptr;
        }
        if (const std::optional<Token> open = resumeCurrent(cur, p)) return emit(ctx, *open);
    } else if (const std::optional<Token> open = resume(cur, p)) {
        return emit(ctx, *open);
    }
    if (cur.blanksBefore(p)) return emit(ctx, cur.blanks(p));
    return emit(ctx, cur.current() ? dispatchCurrent(cur, p) : dispatch(cur, p));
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
