#include "scanner.h"

#include <array>
#include <cstring>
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

// "--" to the end of the line; under the editor's rules tool directives
// ("-- synopsys ...", "-- pragma ...") get a class of their own, under
// today's they are comments, as other tools show them.
Token comment(const Cursor& cur, char* t) {
    HUE_EXPECT(t[0] == '-' && t[1] == '-');
    char* text = cur.skipBlanks(t + 2);
    if (!cur.current() && (startsWith(text, "synopsys") || startsWith(text, "pragma")))
        return cur.toLineEnd(text, ClassDirective);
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

// ---- Today's rules --------------------------------------------------------

// The rest of a "/* */" comment from `body`: just past its closer, or to the
// line's end, left open for the next line (lineState InComment).
Token blockComment(const Cursor& cur, char* body) {
    if (char* close = std::strstr(body, "*/")) return cur.at(close + 2, Comment);
    return cur.toLineEnd(body, Comment, LineEffect::InComment);
}

// When a tick follows at `end` (blanks aside), the token there is an
// attribute or a qualification: the name before it says so. Only a look
// ahead: the blanks, a token of their own, are the next call's.
void tickMayFollow(Cursor& cur, char* end) {
    char* next = eatWhile(end, [](char c) { return c == ' ' || c == '\t'; });
    if (*next == '\'') cur.block().tickAfterName = next;
}

// A tick. After a name: "'event" (any name after the tick is an attribute,
// a user's own included) or the lone tick of a qualified expression
// "std_logic'(...)". Elsewhere a character literal ("'1'", "'''") when a
// second tick stands two on; else a name after the tick is still read as an
// attribute, and the tick alone is punctuation.
Token currentTick(Cursor& cur, char* tick) {
    HUE_EXPECT(*tick == '\'');
    const bool afterName = cur.block().tickAfterName == tick && !cur.firstOfLine();
    cur.block().tickAfterName = nullptr;
    if (!afterName && tick[1] != '\0' && tick[2] == '\'') return cur.at(tick + 3, Character);
    if (isLetter(tick[1])) {
        char* end = eatWhile(tick + 1, isWordByte);
        tickMayFollow(cur, end);  // "a'base'(x)"
        return cur.at(end, ClassAttribute);
    }
    return cur.oneChar(ClassPunctuation);
}

// From just after the opening quote, to just after the closing one; a doubled
// quote stands for one inside. No escapes, and never more than the line.
Token currentString(const Cursor& cur, char* p) {
    HUE_EXPECT(p[-1] == '"');
    for (;; p += 2) {
        while (*p != '"' && *p != '\0') ++p;
        if (*p == '\0') return cur.at(p, String);
        if (p[1] != '"') return cur.at(p + 1, String);
    }
}

// The length of the base of a bit-string literal at p (B O X D, UB UO UX,
// SB SO SX, in either case) when the quote follows it; 0 otherwise.
constexpr std::size_t bitStringBase(const char* p) {
    const char first = toLower(p[0]);
    if ((first == 'b' || first == 'o' || first == 'x' || first == 'd') && p[1] == '"') return 1;
    if (first != 'u' && first != 's') return 0;
    const char second = toLower(p[1]);
    return (second == 'b' || second == 'o' || second == 'x') && p[2] == '"' ? 2 : 0;
}

// The value of a bit-string literal, from just after its opening quote, to
// just after the closing one: a number, as a based literal is.
Token bitString(const Cursor& cur, char* p) {
    HUE_EXPECT(p[-1] == '"');
    while (*p != '"' && *p != '\0') ++p;
    return cur.at(*p == '"' ? p + 1 : p, Number);
}

constexpr bool isDecimalChar(char c) { return isDigit(c) || c == '_'; }
constexpr bool isBasedChar(char c) { return isHexDigit(c) || c == '_'; }

// An exponent at p: "E", an optional sign, digits; else p itself.
constexpr char* passExponent(char* p) {
    if (*p != 'e' && *p != 'E') return p;
    char* digits = (p[1] == '+' || p[1] == '-') ? p + 2 : p + 1;
    return isDigit(*digits) ? eatWhile(digits, isDecimalChar) : p;
}

// An abstract literal as the language writes one: "1_000", "1.0e-3", "1E+6",
// "16#FF#", "16#F.F#E+2" (a based literal with no closing "#" ends with its
// digits), or from a point before digits; after a whole number, the base of a
// bit-string literal makes one token of "12UX"F"". The literal ends where its
// form does: a letter after it starts the next token ("10ns").
Token currentNumber(const Cursor& cur, char* p) {
    const bool leadingPoint = *p == '.';
    char* end = eatWhile(leadingPoint ? p + 1 : p, isDecimalChar);
    if (leadingPoint) return cur.at(passExponent(end), Number);
    if (*end == '#') {
        char* based = eatWhile(end + 1, isBasedChar);
        if (*based == '.') based = eatWhile(based + 1, isBasedChar);
        return cur.at(*based == '#' ? passExponent(based + 1) : based, Number);
    }
    if (*end == '.' && isDigit(end[1])) return cur.at(passExponent(eatWhile(end + 1, isDecimalChar)), Number);
    if (const std::size_t base = bitStringBase(end)) return bitString(cur, end + base + 1);
    return cur.at(passExponent(end), Number);
}

// A word: its class, or a bit-string literal when it is a base and a quote
// follows ("X"FF""). A word that is no reserved word (a type, a custom word
// or a name) may have an attribute tick after it.
HUE_ALWAYS_INLINE Token currentWord(Cursor& cur, char* p) {
    char* end = eatWhile(p, isWordByte);
    if (*end == '"' && bitStringBase(p) == static_cast<std::size_t>(end - p)) return bitString(cur, end + 1);
    const int32_t value = lookupWord<WordBuffer>(cur.block(), p, end);
    if (!(value & ReservedBit)) tickMayFollow(cur, end);
    return cur.at(end, classOfValue(value));
}

// An extended identifier "\bus 1\", a doubled backslash standing for one
// inside it: a name like any other. A backslash that closes none on the line
// is punctuation.
Token extendedIdentifier(Cursor& cur, char* p) {
    HUE_EXPECT(p[-1] == '\\');
    for (;; p += 2) {
        while (*p != '\\' && *p != '\0') ++p;
        if (*p == '\0') return cur.oneChar(ClassPunctuation);
        if (p[1] != '\\') break;
    }
    tickMayFollow(cur, p + 1);
    return cur.at(p + 1, Plain);
}

// What the first character of a token starts. Slash, backtick and backslash
// are punctuation under the editor's rules.
enum class Lead : uint8_t {
    End,
    Hyphen,
    Hash,
    Point,
    Digit,
    Quote,
    Tick,
    Parenthesis,
    Brace,
    Slash,
    Backtick,
    Backslash,
    Punct,
    Word,
    Stray
};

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
    case '/': return Lead::Slash;
    case '`': return Lead::Backtick;
    case '\\': return Lead::Backslash;
    default: break;
    }
    if (isDigit(c)) return Lead::Digit;
    if (isWordChar(c)) return Lead::Word;
    if (isPunct(c)) return Lead::Punct;
    return Lead::Stray;
});

// The token at p, the first non-blank position of the call, by its first
// byte. Lone punctuation goes one character from where the cursor stood, so
// blanks before it go one per call (under today's rules they are a token of
// their own already).
Token dispatch(Cursor& cur, char* p) {
    const Lead lead = byteClass(leads, *p);
    // Most tokens are words or lone punctuation: a test for each before the
    // jump table, whose indirect jump real text predicts poorly.
    if (lead == Lead::Word) return cur.current() ? currentWord(cur, p) : word(cur, p);
    if (lead == Lead::Punct) return cur.oneChar(ClassPunctuation);
    switch (lead) {
    case Lead::Hyphen: return p[1] == '-' ? comment(cur, p) : cur.oneChar(ClassPunctuation);
    case Lead::Hash: return isDirective(p) ? cur.toLineEnd(p, Preprocessor) : cur.oneChar(ClassPunctuation);
    case Lead::Point:
        if (!isDigit(p[1])) return cur.oneChar(ClassPunctuation);
        [[fallthrough]];
    case Lead::Digit: return cur.current() ? currentNumber(cur, p) : numberOrWord<word>(cur, scanVhdlNumber(p));
    case Lead::Word: return word(cur, p);
    case Lead::Quote: return cur.current() ? currentString(cur, p + 1) : cur.withBlanks(string(cur, p + 1));
    case Lead::Tick: return cur.current() ? currentTick(cur, p) : tick(cur, p + 1);
    case Lead::Parenthesis:
        // Under today's rules the parenthesis takes no blanks (withBlanks).
        if (cur.current() && *p == ')') tickMayFollow(cur, p + 1);
        return cur.withBlanks(p + 1, ClassParentheses, LineEffect::Keep);
    case Lead::Brace: return cur.withBlanks(p + 1, ClassBraces, LineEffect::Keep);
    case Lead::Slash:
        if (cur.current() && p[1] == '*') return blockComment(cur, p + 2);
        return cur.oneChar(ClassPunctuation);
    case Lead::Backtick:
        // A tool directive or conditional analysis ("`if", "`end if"): the line.
        if (cur.current() && isLetter(p[1])) return cur.toLineEnd(p, Preprocessor);
        return cur.oneChar(ClassPunctuation);
    case Lead::Backslash: return cur.current() ? extendedIdentifier(cur, p + 1) : cur.oneChar(ClassPunctuation);
    case Lead::Punct: return cur.oneChar(ClassPunctuation);
    case Lead::End: return cur.nothingLeft(p);
    case Lead::Stray: break;
    default: noOtherValue();
    }
    return cur.stray(p);
}

}  // namespace

int16_t construct(ParseContext* ctx, Rules rules) {
    return constructIndexed<Block>(ctx, rules == Rules::Current ? currentSpec : spec, rules);
}

int16_t destruct(ParseContext* ctx) { return hue::destruct(ctx); }

// Under the editor's rules nothing carries over from one line to the next:
// dispatch once. Under today's, a line may start inside a "/* */" comment.
int16_t parseToken(ParseContext* ctx) {
    Cursor cur(ctx, static_cast<Block*>(ctx->block));
    // Under today's rules most calls start on a token, blanks being tokens of
    // their own: the host is asked to pass blanks only where there are some.
    char* p = cur.start;
    if (!cur.current() || *p == ' ' || *p == '\t') p = cur.skipBlanks(p);
    if (cur.current() && ctx->lineState == LineInComment && cur.mayResume()) return emit(ctx, blockComment(cur, p));
    if (cur.blanksBefore(p)) return emit(ctx, cur.blanks(p));
    return emit(ctx, dispatch(cur, p));
}

int16_t backscan(ParseContext* ctx) { return backscanUnlessContinued(ctx); }

}  // namespace hue::vhdl
