#include "scanner.h"

#include <cstring>

#include "chars.h"
#include "number_scan.h"

namespace hue::vhdl {
namespace {

const char* const classNames[] = {
    "VHDL Braces {}",  "VHDL Parentheses ()",     "VHDL Puntuation", "VHDL Flag",
    "VHDL Type",       "VHDL Attribute",          "VHDL Synopsys Directive",
    "Custom Keyword",
};
static_assert(sizeof classNames / sizeof classNames[0] == ClassCustom - FirstPluginClass + 1);

constexpr int32_t Reserved = ReservedBit;
constexpr int32_t ReservedAttribute = ReservedBit | AttributeBit;
constexpr int32_t FlagReserved = FlagBit | ReservedBit;
constexpr int32_t FlagReservedAttribute = FlagBit | ReservedBit | AttributeBit;
constexpr int32_t FlagAttribute = FlagBit | AttributeBit;
constexpr int32_t TypeReserved = TypeBit | ReservedBit;
constexpr int32_t Attribute = AttributeBit;

const KeywordEntry builtins[] = {
    {"abs", Reserved}, {"access", Reserved}, {"after", Reserved}, {"all", Reserved}, {"and", Reserved},
    {"architecture", Reserved}, {"array", Reserved}, {"attribute", Reserved}, {"begin", Reserved},
    {"body", Reserved}, {"buffer", Reserved}, {"bus", Reserved}, {"case", Reserved},
    {"component", Reserved}, {"constant", Reserved}, {"downto", Reserved}, {"else", Reserved},
    {"elsif", Reserved}, {"end", Reserved}, {"entity", Reserved}, {"exit", Reserved}, {"for", Reserved},
    {"function", Reserved}, {"generate", Reserved}, {"generic", Reserved}, {"guarded", Reserved},
    {"if", Reserved}, {"in", Reserved}, {"inout", Reserved}, {"is", Reserved}, {"label", Reserved},
    {"library", Reserved}, {"linkage", Reserved}, {"loop", Reserved}, {"map", Reserved},
    {"mod", Reserved}, {"nand", Reserved}, {"new", Reserved}, {"next", Reserved}, {"nor", Reserved},
    {"not", Reserved}, {"null", Reserved}, {"of", Reserved}, {"on", Reserved}, {"open", Reserved},
    {"or", Reserved}, {"others", Reserved}, {"out", Reserved}, {"package", Reserved},
    {"port", Reserved}, {"procedure", Reserved}, {"process", Reserved}, {"record", Reserved},
    {"register", Reserved}, {"rem", Reserved}, {"report", Reserved}, {"return", Reserved},
    {"select", Reserved}, {"severity", Reserved}, {"signal", Reserved}, {"subtype", Reserved},
    {"then", Reserved}, {"to", Reserved}, {"transport", Reserved}, {"type", Reserved},
    {"units", Reserved}, {"until", Reserved}, {"use", Reserved}, {"variable", Reserved},
    {"wait", Reserved}, {"when", Reserved}, {"while", Reserved}, {"with", Reserved}, {"xnor", Reserved},
    {"xor", Reserved},
    {"range", ReservedAttribute},
    {"alias", FlagReserved}, {"assert", FlagReserved}, {"block", FlagReserved},
    {"file", FlagReservedAttribute},
    {"configuration", FlagAttribute},
    {"bit", TypeReserved}, {"boolean", TypeReserved}, {"character", TypeReserved},
    {"integer", TypeReserved}, {"real", TypeReserved}, {"signed", TypeReserved},
    {"std_logic", TypeReserved}, {"std_logic_vector", TypeReserved}, {"std_ulogic", TypeReserved},
    {"std_ulogic_vector", TypeReserved}, {"unsigned", TypeReserved},
    {"delayed", Attribute}, {"disconnect", Attribute}, {"event", Attribute}, {"high", Attribute},
    {"last_active", Attribute}, {"last_event", Attribute}, {"last_value", Attribute},
    {"left", Attribute}, {"length", Attribute}, {"low", Attribute}, {"quiet", Attribute},
    {"reverse_range", Attribute}, {"right", Attribute}, {"stable", Attribute},
};
static_assert(sizeof builtins / sizeof builtins[0] == 106);

const PluginSpec spec = {
    classNames, static_cast<int32_t>(sizeof classNames / sizeof classNames[0]),
    builtins,   static_cast<int32_t>(sizeof builtins / sizeof builtins[0]),
    CustomValue, Compare, sizeof(ScannerState),
};

using Scan = TokenCall<ScannerState>;

bool startsWith(const char* p, const char* prefix) { return std::strncmp(p, prefix, std::strlen(prefix)) == 0; }

int32_t lookup(const Scan& scan, const char* begin, const char* end) {
    return keywordLookupRange(scan.state->table, begin, end, WordBuffer, Compare);
}

int32_t classOfValue(int32_t value) {
    if (value == CustomValue) return ClassCustom;
    if (value & FlagBit) return ClassFlag;
    if (value & TypeBit) return ClassType;
    if (value & ReservedBit) return Keyword;
    return Plain;
}

// Attribute names after a tick: letters and underscores only.
char* attributeNameEnd(char* p) {
    while (isLetter(*p) || *p == '_') ++p;
    return p;
}

// "--" to the end of the line; tool directives ("-- synopsys ...",
// "-- pragma ...") get a class of their own.
bool scanComment(const Scan& scan, char* t) {
    if (t[0] != '-' || t[1] != '-') return false;
    const char* text = scan.ctx->skipBlanks(t + 2);
    scan.finishLine(startsWith(text, "synopsys") || startsWith(text, "pragma") ? ClassDirective : Comment);
    return true;
}

// Preprocessor lines, wherever the token stands. Plain prefix tests, so
// "#ifdef" passes as "#if".
bool scanDirectiveLine(const Scan& scan, char* t) {
    static const char* const directives[] = {"#include", "#define", "#undef", "#if", "#else", "#elif", "#endif"};
    if (*t != '#') return false;
    for (const char* directive : directives) {
        if (startsWith(t, directive)) {
            scan.finishLine(Preprocessor);
            return true;
        }
    }
    return false;
}

// From just after the opening quote. A backslash escapes the next character;
// only one standing last on the line leaves the line continued. An empty
// string leaves lineState alone.
char* scanStringBody(const Scan& scan, char* p) {
    if (*p == '"') return p + 1;
    while (*p != '"' && *p != '\0') {
        if (*p == '\\' && p[1] == '\0') {
            scan.ctx->lineState = LineContinued;
            ++p;
            break;
        }
        scan.ctx->lineState = LineNormal;
        p += *p == '\\' ? 2 : 1;
    }
    if (*p == '"') ++p;
    return p;
}

void scanString(const Scan& scan, char* t) {
    char* e = scanStringBody(scan, t + 1);
    scan.ctx->cursor = scan.ctx->skipBlanks(e);
    scan.ctx->tokenClass = String;
}

// A tick that starts a token: "'event" when a known attribute name follows,
// else a character literal, which runs to the end of the line if unclosed.
void scanTick(const Scan& scan, char* t) {
    char* name = t + 1;
    char* nameEnd = attributeNameEnd(name);
    if (lookup(scan, name, nameEnd) & AttributeBit) {
        scan.finish(nameEnd, ClassAttribute);
        return;
    }
    char* p = name;
    while (*p != '\'' && *p != '\0') p += (*p == '\\' && p[1] != '\0') ? 2 : 1;
    if (*p == '\'') ++p;
    scan.finish(p, Character);
}

bool scanPunctuation(const Scan& scan, char* t) {
    if (!isPunct(*t) || *t == '_') return false;
    switch (*t) {
    case '"':
        scanString(scan, t);
        break;
    case '\'':
        scanTick(scan, t);
        break;
    case '(':
    case ')':
    case '{':
    case '}':
        // Brackets leave lineState as it was.
        scan.ctx->cursor = scan.ctx->skipBlanks(t + 1);
        scan.ctx->tokenClass = (*t == '(' || *t == ')') ? ClassParentheses : ClassBraces;
        break;
    default:
        // One character from where the cursor stood, not from t: blanks
        // before it go one per call.
        scan.ctx->cursor = scan.start + 1;
        scan.ctx->tokenClass = ClassPunctuation;
        scan.ctx->lineState = LineNormal;
        break;
    }
    return true;
}

// Digits, "_", "#" and the letters a-f (based literals such as 16#FF#; "e"
// passes as one of them), with at most one point. Null when malformed, so
// the text is read as a word instead.
char* numberEnd(const Scan& scan, char* p) {
    for (;;) {
        while (isDigit(*p) || *p == '#' || *p == '_' || (isHexDigit(*p) && isLetter(*p))) ++p;
        if (*p != '.') break;
        ++p;
        if (scan.state->dotSeen) return nullptr;
        scan.state->dotSeen = 1;
    }
    if (isLetter(*p)) return nullptr;
    return p;
}

bool scanNumber(const Scan& scan, char* t) {
    if (!isDigit(*t)) return false;
    char* e = numberEnd(scan, t);
    if (e == nullptr) return false;
    scan.finish(e, Number);
    return true;
}

// After a word that is no reserved word (types excepted), a tick joins it as
// an attribute mark, as in a qualified expression "unsigned'(x)", unless a
// known attribute name follows: then the word ends at the tick and the next
// call colours "'event".
void joinTickAfterWord(const Scan& scan, char* q, int32_t value) {
    if (*q != '\'') return;
    if ((value & ReservedBit) && !(value & TypeBit)) return;
    char* name = q + 1;
    if (lookup(scan, name, attributeNameEnd(name)) & AttributeBit) return;
    scan.finish(q + 1, ClassAttribute);
}

// A character that starts no token is one Plain character; on a line of
// blanks alone the blanks are the token and the cursor stops at the NUL.
void scanStray(const Scan& scan, char* t) { scan.finish(*t == '\0' ? t : t + 1, Plain); }

void scanWord(const Scan& scan, char* t) {
    char* e = t;
    while (isWordChar(*e)) ++e;
    if (e == t) {
        scanStray(scan, t);
        return;
    }
    const int32_t value = lookup(scan, t, e);
    scan.finish(e, classOfValue(value));
    joinTickAfterWord(scan, scan.ctx->cursor, value);
}

}  // namespace

int16_t construct(ParseContext* ctx) { return hue::construct(ctx, spec); }

int16_t destruct(ParseContext* ctx) { return hue::destruct(ctx); }

int16_t parseToken(ParseContext* ctx) {
    const Scan scan{ctx, static_cast<ScannerState*>(ctx->scanner), ctx->cursor};
    scan.state->dotSeen = 0;
    scan.state->exponentSeen = 0;
    char* t = ctx->skipBlanks(scan.start);

    if (scanComment(scan, t)) return 0;
    if (scanDirectiveLine(scan, t)) return 0;
    t = skipLeadingPoint(*scan.state, t);
    if (scanPunctuation(scan, t)) return 0;
    if (scanNumber(scan, t)) return 0;
    scanWord(scan, t);
    return 0;
}

int16_t backscan(ParseContext* ctx) { return backscanUnlessContinued(ctx); }

}  // namespace hue::vhdl
