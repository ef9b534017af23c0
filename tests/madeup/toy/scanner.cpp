#include "scanner.h"

#include <cstring>

#include "chars.h"

namespace hue::toy {
namespace {

// The built-in keywords; a user's custom keywords join them at construction.
const KeywordEntry builtins[] = {
    {"begin", ClassWord},
    {"end", ClassWord},
    {"if", ClassWord},
    {"let", ClassWord},
};

const PluginSpec toyPlugin = keywordPluginSpec<Block>(classNames, builtins, ClassCustom, Compare, WordBuffer);

// What the first byte of a token starts.
enum class Lead : uint8_t { End, Blank, Hash, Quote, Less, Digit, Word, Punct, Stray };

constexpr auto leads = byteTable<Lead>([](char c) {
    switch (c) {
    case '\0': return Lead::End;
    case ' ':
    case '\t': return Lead::Blank;
    case '#': return Lead::Hash;
    case '"': return Lead::Quote;
    case '<': return Lead::Less;
    default: break;
    }
    if (isDigit(c)) return Lead::Digit;
    if (isWordChar(c)) return Lead::Word;
    if (isPunct(c)) return Lead::Punct;
    return Lead::Stray;
});

constexpr bool isBlank(char c) { return byteClass(leads, c) == Lead::Blank; }
// Control bytes and bytes 0x80..0xFF go together, so that a UTF-8
// character stays in one token.
constexpr bool isStray(char c) { return byteClass(leads, c) == Lead::Stray; }
constexpr bool startsName(char c) { return isLetter(c) || c == '_'; }

// A line after the opener's, whole: the terminator when it is exactly the
// name, else more of the text. An empty line is never handed over, so it
// leaves the here-text open, as text.
Token hereTextLine(Cursor& cur) {
    if (std::strcmp(cur.start, cur.block().terminator) == 0) {
        cur.block().closeHereText();
        return cur.toLineEnd(cur.start, String);
    }
    return cur.toLineEnd(cur.start, String, LineEffect::Continued);
}

// From the name after "<<": the opener, when the name fits the block; else
// the first "<" alone, an operator.
Token hereTextOpener(Cursor& cur, char* name, LineEffect line) {
    char* end = eatWhile(name, isWordByte);
    if (static_cast<std::size_t>(end - name) > MaxTerminator) return cur.at(cur.start + 1, ClassOperator, line);
    cur.block().openHereText(name, end);
    return cur.at(end, String, LineEffect::Continued);
}

// From after the opening quote to after the closing one, or to the line's
// end: a string never goes on to the next line. A backslash takes the byte
// after it, but never the NUL.
Token string(const Cursor& cur, char* q, LineEffect line) {
    while (*q != '"' && *q != '\0') q += (q[0] == '\\' && q[1] != '\0') ? 2 : 1;
    if (*q == '"') ++q;
    return cur.at(q, String, line);
}

Token word(const Cursor& cur, char* p, LineEffect line) {
    char* end = eatWhile(p, isWordByte);
    const int32_t value = lookupWord<WordBuffer>(cur.block(), p, end);
    return cur.at(end, value != 0 ? value : ClassName, line);
}

// The token at the cursor, by its first byte. Blanks are Plain tokens of
// their own that leave lineState as it was; every other token says whether a
// here-text opened on this line is waiting for the next.
Token dispatch(Cursor& cur) {
    char* const p = cur.start;
    const LineEffect line = cur.block().hereTextOpen() ? LineEffect::Continued : LineEffect::Normal;
    switch (byteClass(leads, *p)) {
    case Lead::End: return cur.at(p, Plain, LineEffect::Keep);  // nothing left: no move, as at any NUL
    case Lead::Blank: return cur.at(eatWhile(p, isBlank), Plain, LineEffect::Keep);
    case Lead::Hash: return cur.toLineEnd(p, Comment, line);
    case Lead::Quote: return string(cur, p + 1, line);
    case Lead::Less:
        if (p[1] == '<' && startsName(p[2])) return hereTextOpener(cur, p + 2, line);
        return cur.at(p + 1, ClassOperator, line);
    case Lead::Digit: return cur.at(eatWhile(p, isDigit), Number, line);
    case Lead::Word: return word(cur, p, line);
    case Lead::Punct: return cur.at(p + 1, ClassOperator, line);
    case Lead::Stray: return cur.at(eatWhile(p, isStray), Plain, line);
    default: noOtherValue();
    }
}

}  // namespace

void Block::openHereText(const char* begin, const char* end) {
    const auto length = static_cast<std::size_t>(end - begin);
    HUE_EXPECT(length > 0 && length <= MaxTerminator);
    std::memcpy(terminator, begin, length);
    terminator[length] = '\0';
}

int16_t construct(ParseContext* ctx) { return constructIndexed<Block>(ctx, toyPlugin); }

// The editor starts a scan afresh: no here-text is open before it.
int16_t initParser(ParseContext* ctx) {
    if (ctx->block != nullptr) blockOf(ctx).closeHereText();
    return 0;
}

int16_t parseToken(ParseContext* ctx) {
    Cursor cur(ctx, &blockOf(ctx));
    // The lines after an opener's belong to the here-text, whole, until its
    // terminator; the opener's own line goes on as code.
    if (cur.firstOfLine() && cur.block().hereTextOpen()) return emit(ctx, hereTextLine(cur));
    return emit(ctx, dispatch(cur));
}

}  // namespace hue::toy
