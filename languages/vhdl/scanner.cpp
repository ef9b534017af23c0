#include "scanner.h"

#include <array>
#include <iterator>
#include <string_view>

#include "chars.h"
#include "keyword_index.h"
#include "number_scan.h"
#include "token.h"

namespace hue::vhdl {
namespace {

using Cursor = hue::Cursor<Block>;

// ---- Keyword lookup -------------------------------------------------------

constexpr auto nameBytes = byteTable<bool>([](char c) { return isLetter(c) || c == '_'; });
constexpr bool isNameByte(char c) { return byteClass(nameBytes, c); }  // attribute names


// ---- Rules ----------------------------------------------------------------

// The class a word's keyword value gives it, by table: the values are small
// (the four bits, or CustomValue).
constexpr int32_t classOf(int32_t value) {
    if (value == CustomValue) return ClassCustom;
    if (value & FlagBit) return ClassFlag;
    if (value & TypeBit) return ClassType;
    if (value & ReservedBit) return Keyword;
    return Plain;
}
constexpr auto valueClasses = [] {
    std::array<int32_t, CustomValue + 1> classes{};
    for (int32_t value = 0; value <= CustomValue; ++value) classes[static_cast<std::size_t>(value)] = classOf(value);
    return classes;
}();
static_assert(CustomValue > (FlagBit | TypeBit | AttributeBit | ReservedBit));
int32_t classOfValue(int32_t value) { return valueClasses[static_cast<std::size_t>(value)]; }

constexpr bool startsWith(const char* p, std::string_view prefix) {
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (p[i] != prefix[i]) return false;
    return true;
}

// "--" to the end of the line; tool directives ("-- synopsys ...",
// "-- pragma ...") get a class of their own.
Token comment(const Cursor& cur, char* t) {
    HUE_EXPECT(t[0] == '-' && t[1] == '-');
    char* text = cur.skipBlanks(t + 2);
    if (startsWith(text, "synopsys") || startsWith(text, "pragma")) return cur.toLineEnd(text, ClassDirective);
    return cur.toLineEnd(text, Comment);
}

// Preprocessor lines, wherever the token stands. Plain prefix tests, so
// "#ifdef" passes as "#if".
bool isDirective(const char* t) {
    for (std::string_view directive : {"#include", "#define", "#undef", "#if", "#else", "#elif", "#endif"})
        if (startsWith(t, directive)) return true;
    return false;
}

// From just after the opening quote, to just after the closing one. A
// backslash escapes the next character; only one standing last on the line
// leaves the line continued. An empty string, or a quote that ends the line,
// leaves lineState alone.
Token string(const Cursor& cur, char* p) {
    HUE_EXPECT(p[-1] == '"');
    if (*p == '"') return cur.at(p + 1, String, LineEffect::Keep);
    LineEffect line = LineEffect::Keep;
    while (*p != '"' && *p != '\0') {
        if (*p == '\\' && p[1] == '\0') return cur.at(p + 1, String, LineEffect::Continued);
        line = LineEffect::Normal;
        p += *p == '\\' ? 2 : 1;
    }
    if (*p == '"') ++p;
    return cur.at(p, String, line);
}

// A tick that starts a token, `name` just after it: "'event" when a known
// attribute name follows, else a character literal, which runs to the end of
// the line if unclosed.
Token tick(const Cursor& cur, char* name) {
    HUE_EXPECT(name[-1] == '\'');
    char* end = eatWhile(name, isNameByte);
    if (lookupWord<WordBuffer>(cur.block(), name, end) & AttributeBit) return cur.withBlanks(end, ClassAttribute);
    char* p = name;
    while (*p != '\'' && *p != '\0') p += (*p == '\\' && p[1] != '\0') ? 2 : 1;
    if (*p == '\'') ++p;
    return cur.withBlanks(p, Character);
}

constexpr bool isNumberChar(char c) { return isDigit(c) || c == '#' || c == '_' || isHexDigit(c); }

// From a digit or a "." before one: digits, "_", "#" and the letters a-f
// (based literals such as 16#FF#; "e" passes as one of them), with at most
// one point. Not valid when malformed: the text is then read as a word.
NumberScan scanVhdlNumber(char* p) {
    bool dotSeen = *p == '.';
    char* const digits = dotSeen ? p + 1 : p;
    for (p = digits;;) {
        p = eatWhile(p, isNumberChar);
        if (*p != '.') break;
        ++p;
        if (dotSeen) return {digits, p, false};
        dotSeen = true;
    }
    return {digits, p, !isLetter(*p)};
}

// After a word that is no reserved word (types excepted), a tick joins it as
// an attribute mark, as in a qualified expression "unsigned'(x)", unless a
// known attribute name follows: then the word ends at the tick and the next
// call colours "'event".
HUE_ALWAYS_INLINE bool takesTick(const Cursor& cur, int32_t value, char* name) {
    if ((value & ReservedBit) && !(value & TypeBit)) return false;
    return !(lookupWord<WordBuffer>(cur.block(), name, eatWhile(name, isNameByte)) & AttributeBit);
}

// Letters, digits and "_", and the blanks after them.
HUE_ALWAYS_INLINE Token word(const Cursor& cur, char* p) {
    char* end = eatWhile(p, isWordByte);
    const int32_t value = lookupWord<WordBuffer>(cur.block(), p, end);
    char* next = cur.skipBlanks(end);
    if (*next == '\'' && takesTick(cur, value, next + 1)) return cur.withBlanks(next + 1, ClassAttribute);
    return cur.at(next, classOfValue(value));
}

// What the first character of a token starts.
enum class Lead : uint8_t { End, Hyphen, Hash, Point, Digit, Quote, Tick, Parenthesis, Brace, Punct, Word, Stray };

constexpr auto leads = byteTable<Lead>([](char c) {
    switch (c) {
    case '\0': return Lead::End;
    case '-': return Lead::Hyphen;
    case '#': return Lead::Hash;
    case '.': return Lead::Point;
    case '"': return Lead::Quote;
    case '\'': return Lead::Tick;
    case '(':
    case ')': return Lead::Parenthesis;
    case '{':
    case '}': return Lead::Brace;
    default: break;
    }
    if (isDigit(c)) return Lead::Digit;
    if (isWordChar(c)) return Lead::Word;
    if (isPunct(c)) return Lead::Punct;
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
    if (lead == Lead::Punct) return cur.oneChar(ClassPunctuation);
    switch (lead) {
    case Lead::Hyphen: return p[1] == '-' ? comment(cur, p) : cur.oneChar(ClassPunctuation);
    case Lead::Hash: return isDirective(p) ? cur.toLineEnd(p, Preprocessor) : cur.oneChar(ClassPunctuation);
    case Lead::Point:
        if (!isDigit(p[1])) return cur.oneChar(ClassPunctuation);
        [[fallthrough]];
    case Lead::Digit: return numberOrWord<word>(cur, scanVhdlNumber(p));
    case Lead::Word: return word(cur, p);
    case Lead::Quote: return cur.withBlanks(string(cur, p + 1));
    case Lead::Tick: return tick(cur, p + 1);
    case Lead::Parenthesis: return cur.withBlanks(p + 1, ClassParentheses, LineEffect::Keep);
    case Lead::Brace: return cur.withBlanks(p + 1, ClassBraces, LineEffect::Keep);
    case Lead::Punct: return cur.oneChar(ClassPunctuation);
    case Lead::End: return cur.nothingLeft(p);
    case Lead::Stray: break;
    default: noOtherValue();
    }
    return cur.stray(p);
}

}  // namespace

int16_t construct(ParseContext* ctx, Rules rules) { return constructIndexed<Block>(ctx, spec, rules); }

int16_t destruct(ParseContext* ctx) { return hue::destruct(ctx); }

// Nothing carries over from one line to the next: dispatch once.
int16_t parseToken(ParseContext* ctx) {
    const Cursor cur(ctx, static_cast<Block*>(ctx->block));
    char* p = cur.skipBlanks(cur.start);
    if (cur.blanksBefore(p)) return emit(ctx, cur.blanks(p));
    return emit(ctx, dispatch(cur, p));
}

int16_t backscan(ParseContext* ctx) { return backscanUnlessContinued(ctx); }

}  // namespace hue::vhdl
