#include "scanner.h"

#include <iterator>
#include <string_view>

#include "chars.h"
#include "keyword_index.h"
#include "token.h"

namespace hue::vhdl {
namespace {

// Stored editor settings are keyed by these names, so "Puntuation" keeps its
// spelling.
const char* const classNames[] = {
    "VHDL Braces {}", "VHDL Parentheses ()", "VHDL Puntuation",         "VHDL Flag",
    "VHDL Type",      "VHDL Attribute",      "VHDL Synopsys Directive", "Custom Keyword",
};
static_assert(std::size(classNames) == ClassCustom + 1 - FirstPluginClass);

constexpr int32_t Reserved = ReservedBit;
constexpr int32_t ReservedAttribute = ReservedBit | AttributeBit;
constexpr int32_t FlagReserved = FlagBit | ReservedBit;
constexpr int32_t FlagReservedAttribute = FlagBit | ReservedBit | AttributeBit;
constexpr int32_t FlagAttribute = FlagBit | AttributeBit;
constexpr int32_t TypeReserved = TypeBit | ReservedBit;
constexpr int32_t Attribute = AttributeBit;

const KeywordEntry builtins[] = {
    {"abs", Reserved},
    {"access", Reserved},
    {"after", Reserved},
    {"all", Reserved},
    {"and", Reserved},
    {"architecture", Reserved},
    {"array", Reserved},
    {"attribute", Reserved},
    {"begin", Reserved},
    {"body", Reserved},
    {"buffer", Reserved},
    {"bus", Reserved},
    {"case", Reserved},
    {"component", Reserved},
    {"constant", Reserved},
    {"downto", Reserved},
    {"else", Reserved},
    {"elsif", Reserved},
    {"end", Reserved},
    {"entity", Reserved},
    {"exit", Reserved},
    {"for", Reserved},
    {"function", Reserved},
    {"generate", Reserved},
    {"generic", Reserved},
    {"guarded", Reserved},
    {"if", Reserved},
    {"in", Reserved},
    {"inout", Reserved},
    {"is", Reserved},
    {"label", Reserved},
    {"library", Reserved},
    {"linkage", Reserved},
    {"loop", Reserved},
    {"map", Reserved},
    {"mod", Reserved},
    {"nand", Reserved},
    {"new", Reserved},
    {"next", Reserved},
    {"nor", Reserved},
    {"not", Reserved},
    {"null", Reserved},
    {"of", Reserved},
    {"on", Reserved},
    {"open", Reserved},
    {"or", Reserved},
    {"others", Reserved},
    {"out", Reserved},
    {"package", Reserved},
    {"port", Reserved},
    {"procedure", Reserved},
    {"process", Reserved},
    {"record", Reserved},
    {"register", Reserved},
    {"rem", Reserved},
    {"report", Reserved},
    {"return", Reserved},
    {"select", Reserved},
    {"severity", Reserved},
    {"signal", Reserved},
    {"subtype", Reserved},
    {"then", Reserved},
    {"to", Reserved},
    {"transport", Reserved},
    {"type", Reserved},
    {"units", Reserved},
    {"until", Reserved},
    {"use", Reserved},
    {"variable", Reserved},
    {"wait", Reserved},
    {"when", Reserved},
    {"while", Reserved},
    {"with", Reserved},
    {"xnor", Reserved},
    {"xor", Reserved},
    {"range", ReservedAttribute},
    {"alias", FlagReserved},
    {"assert", FlagReserved},
    {"block", FlagReserved},
    {"file", FlagReservedAttribute},
    {"configuration", FlagAttribute},
    {"bit", TypeReserved},
    {"boolean", TypeReserved},
    {"character", TypeReserved},
    {"integer", TypeReserved},
    {"real", TypeReserved},
    {"signed", TypeReserved},
    {"std_logic", TypeReserved},
    {"std_logic_vector", TypeReserved},
    {"std_ulogic", TypeReserved},
    {"std_ulogic_vector", TypeReserved},
    {"unsigned", TypeReserved},
    {"delayed", Attribute},
    {"disconnect", Attribute},
    {"event", Attribute},
    {"high", Attribute},
    {"last_active", Attribute},
    {"last_event", Attribute},
    {"last_value", Attribute},
    {"left", Attribute},
    {"length", Attribute},
    {"low", Attribute},
    {"quiet", Attribute},
    {"reverse_range", Attribute},
    {"right", Attribute},
    {"stable", Attribute},
};
static_assert(std::size(builtins) == 106);

const PluginSpec spec = {
    classNames,
    static_cast<int32_t>(std::size(classNames)),
    builtins,
    static_cast<int32_t>(std::size(builtins)),
    CustomValue,
    Compare,
    sizeof(ScannerState),
};

using Scan = Call<ScannerState>;

// ---- Keyword lookup -------------------------------------------------------

using Index = KeywordIndex<WordCase::Folded>;
constexpr auto wordBytes = byteTable<bool>(isWordChar);
constexpr auto nameBytes = byteTable<bool>([](char c) { return isLetter(c) || c == '_'; });
constexpr bool isWordByte(char c) { return byteClass(wordBytes, c); }
constexpr bool isNameByte(char c) { return byteClass(nameBytes, c); }  // attribute names

// The value of the run [begin, run.end); 0 when not listed or 64 characters
// or longer.
int32_t lookup(const Scan& scan, const char* begin, WordRun run) {
    return scan.state->index.find(scan.state->base.table, begin, run, WordBuffer);
}

// ---- Rules ----------------------------------------------------------------

int32_t classOfValue(int32_t value) {
    if (value == CustomValue) return ClassCustom;
    if (value & FlagBit) return ClassFlag;
    if (value & TypeBit) return ClassType;
    if (value & ReservedBit) return Keyword;
    return Plain;
}

constexpr bool startsWith(const char* p, std::string_view prefix) {
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (p[i] != prefix[i]) return false;
    return true;
}

// "--" to the end of the line; tool directives ("-- synopsys ...",
// "-- pragma ...") get a class of their own.
Token comment(const Scan& scan, char* t) {
    char* text = scan.skipBlanks(t + 2);
    if (startsWith(text, "synopsys") || startsWith(text, "pragma")) return scan.toLineEnd(text, ClassDirective);
    return scan.toLineEnd(text, Comment);
}

// Preprocessor lines, wherever the token stands. Plain prefix tests, so
// "#ifdef" passes as "#if".
bool isDirective(const char* t) {
    for (std::string_view directive : {"#include", "#define", "#undef", "#if", "#else", "#elif", "#endif"})
        if (startsWith(t, directive)) return true;
    return false;
}

// From just after the opening quote. A backslash escapes the next character;
// only one standing last on the line leaves the line continued. An empty
// string, or a quote that ends the line, leaves lineState alone.
Token string(const Scan& scan, char* p) {
    if (*p == '"') return scan.withBlanks(p + 1, String, LineEffect::Keep);
    LineEffect line = LineEffect::Keep;
    while (*p != '"' && *p != '\0') {
        if (*p == '\\' && p[1] == '\0') return scan.at(p + 1, String, LineEffect::Continued);
        line = LineEffect::Normal;
        p += *p == '\\' ? 2 : 1;
    }
    if (*p == '"') ++p;
    return scan.withBlanks(p, String, line);
}

// A tick that starts a token, `name` just after it: "'event" when a known
// attribute name follows, else a character literal, which runs to the end of
// the line if unclosed.
Token tick(const Scan& scan, char* name) {
    const WordRun run = Index::scan(name, isNameByte);
    if (lookup(scan, name, run) & AttributeBit) return scan.withBlanks(run.end, ClassAttribute);
    char* p = name;
    while (*p != '\'' && *p != '\0') p += (*p == '\\' && p[1] != '\0') ? 2 : 1;
    if (*p == '\'') ++p;
    return scan.withBlanks(p, Character);
}

constexpr bool isNumberChar(char c) { return isDigit(c) || c == '#' || c == '_' || isHexDigit(c); }

// Digits, "_", "#" and the letters a-f (based literals such as 16#FF#; "e"
// passes as one of them), with at most one point. Null when malformed, so
// the text is read as a word instead.
char* numberEnd(NumberFlags& number, char* p) {
    for (;;) {
        p = eatWhile(p, isNumberChar);
        if (*p != '.') break;
        ++p;
        if (number.dotSeen) return nullptr;
        number.dotSeen = true;
    }
    return isLetter(*p) ? nullptr : p;
}

// After a word that is no reserved word (types excepted), a tick joins it as
// an attribute mark, as in a qualified expression "unsigned'(x)", unless a
// known attribute name follows: then the word ends at the tick and the next
// call colours "'event".
bool takesTick(const Scan& scan, int32_t value, char* name) {
    if ((value & ReservedBit) && !(value & TypeBit)) return false;
    return !(lookup(scan, name, Index::scan(name, isNameByte)) & AttributeBit);
}

// Letters, digits and "_", and the blanks after them.
Token word(const Scan& scan, char* t) {
    const WordRun run = Index::scan(t, isWordByte);
    const int32_t value = lookup(scan, t, run);
    char* next = scan.skipBlanks(run.end);
    if (*next == '\'' && takesTick(scan, value, next + 1)) return scan.withBlanks(next + 1, ClassAttribute);
    return scan.at(next, classOfValue(value));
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

// The token at t, the first non-blank position of the call. Lone punctuation
// goes one character from where the cursor stood, so blanks before it go one
// per call.
Token token(Scan& scan, char* t) {
    switch (byteClass(leads, *t)) {
    case Lead::Hyphen: return t[1] == '-' ? comment(scan, t) : scan.oneChar(ClassPunctuation);
    case Lead::Hash: return isDirective(t) ? scan.toLineEnd(t, Preprocessor) : scan.oneChar(ClassPunctuation);
    case Lead::Point:
        if (!isDigit(t[1])) return scan.oneChar(ClassPunctuation);
        scan.number.dotSeen = true;  // ".5": the point belongs to the number
        ++t;
        [[fallthrough]];
    case Lead::Digit:
        if (char* end = numberEnd(scan.number, t)) return scan.withBlanks(end, Number);
        [[fallthrough]];  // not a number after all: a word
    case Lead::Word: return word(scan, t);
    case Lead::Quote: return string(scan, t + 1);
    case Lead::Tick: return tick(scan, t + 1);
    case Lead::Parenthesis: return scan.withBlanks(t + 1, ClassParentheses, LineEffect::Keep);
    case Lead::Brace: return scan.withBlanks(t + 1, ClassBraces, LineEffect::Keep);
    case Lead::Punct: return scan.oneChar(ClassPunctuation);
    case Lead::End: return scan.at(t, Plain);  // a line of blanks alone
    case Lead::Stray: break;
    }
    return scan.withBlanks(t + 1, Plain);  // a byte that starts no token
}

}  // namespace

int16_t construct(ParseContext* ctx) {
    const int16_t result = hue::construct(ctx, spec);
    if (result == 0) {
        auto* state = static_cast<ScannerState*>(ctx->scanner);
        state->index.build(state->base.table, Compare, WordBuffer);
    }
    return result;
}

int16_t destruct(ParseContext* ctx) { return hue::destruct(ctx); }

int16_t parseToken(ParseContext* ctx) {
    Scan scan{ctx, static_cast<ScannerState*>(ctx->scanner), ctx->cursor};
    return emit(ctx, token(scan, scan.skipBlanks(scan.start)));
}

int16_t backscan(ParseContext* ctx) { return backscanUnlessContinued(ctx); }

}  // namespace hue::vhdl
