#include "scanner.h"

#include <array>
#include <cstring>
#include <iterator>
#include <optional>

#include "chars.h"
#include "heap.h"
#include "plugin.h"

namespace hue::csharp {
namespace {

struct LanguageKeyword {
    const char* word;  // null ends a list
    int32_t languages;
};

constexpr int32_t C = LanguageC;
constexpr int32_t Cpp = LanguageCpp;
constexpr int32_t CSharp = LanguageCSharp;

// One list per word length, each in ascending byte order and ended by a null
// word. C and C++ words that C# lacks stay in the table, tagged so that the
// language mask leaves them out.
constexpr LanguageKeyword length2[] = {
    {"as", CSharp}, {"do", C | Cpp | CSharp}, {"if", C | Cpp | CSharp}, {"in", CSharp}, {"is", CSharp}, {nullptr, 0},
};
constexpr LanguageKeyword length3[] = {
    {"asm", Cpp},    {"for", C | Cpp | CSharp}, {"int", C | Cpp | CSharp}, {"new", Cpp | CSharp},
    {"out", CSharp}, {"ref", CSharp},           {"try", Cpp | CSharp},     {nullptr, 0},
};
constexpr LanguageKeyword length4[] = {
    {"auto", C | Cpp},
    {"base", CSharp},
    {"bool", Cpp | CSharp},
    {"byte", CSharp},
    {"case", C | Cpp | CSharp},
    {"char", C | Cpp | CSharp},
    {"else", C | Cpp | CSharp},
    {"enum", C | Cpp | CSharp},
    {"goto", C | Cpp | CSharp},
    {"lock", CSharp},
    {"long", C | Cpp | CSharp},
    {"null", CSharp},
    {"this", Cpp | CSharp},
    {"true", CSharp},
    {"uint", CSharp},
    {"void", C | Cpp | CSharp},
    {nullptr, 0},
};
constexpr LanguageKeyword length5[] = {
    {"break", C | Cpp | CSharp}, {"catch", Cpp | CSharp},     {"class", Cpp | CSharp},     {"const", C | Cpp | CSharp},
    {"event", CSharp},           {"false", CSharp},           {"fixed", CSharp},           {"float", C | Cpp | CSharp},
    {"sbyte", CSharp},           {"short", C | Cpp | CSharp}, {"throw", Cpp | CSharp},     {"ulong", CSharp},
    {"union", C | Cpp},          {"using", CSharp},           {"while", C | Cpp | CSharp}, {nullptr, 0},
};
constexpr LanguageKeyword length6[] = {
    {"delete", Cpp},
    {"double", C | Cpp | CSharp},
    {"extern", C | Cpp | CSharp},
    {"friend", Cpp},
    {"inline", Cpp},
    {"object", CSharp},
    {"params", CSharp},
    {"public", Cpp | CSharp},
    {"return", C | Cpp | CSharp},
    {"sealed", CSharp},
    {"signed", C | Cpp},
    {"sizeof", C | Cpp | CSharp},
    {"static", C | Cpp | CSharp},
    {"string", CSharp},
    {"struct", C | Cpp | CSharp},
    {"switch", C | Cpp | CSharp},
    {"typeof", CSharp},
    {"unsafe", CSharp},
    {"ushort", CSharp},
    {nullptr, 0},
};
constexpr LanguageKeyword length7[] = {
    {"checked", CSharp},  {"decimal", CSharp},       {"default", C | Cpp | CSharp},
    {"finally", CSharp},  {"foreach", CSharp},       {"private", Cpp | CSharp},
    {"typedef", C | Cpp}, {"virtual", Cpp | CSharp}, {nullptr, 0},
};
constexpr LanguageKeyword length8[] = {
    {"abstract", CSharp},       {"continue", C | Cpp | CSharp},
    {"delegate", CSharp},       {"explicit", CSharp},
    {"implicit", CSharp},       {"internal", CSharp},
    {"operator", Cpp | CSharp}, {"override", CSharp},
    {"readonly", CSharp},       {"register", C | Cpp},
    {"template", Cpp},          {"unsigned", C | Cpp},
    {"volatile", C | Cpp},      {nullptr, 0},
};
constexpr LanguageKeyword length9[] = {
    {"interface", CSharp}, {"namespace", CSharp}, {"protected", Cpp | CSharp}, {"unchecked", CSharp}, {nullptr, 0},
};
constexpr LanguageKeyword length10[] = {
    {"stackalloc", CSharp},
    {nullptr, 0},
};

constexpr std::size_t MinWordLength = 2;
constexpr const LanguageKeyword* keywordLists[] = {length2, length3, length4, length5, length6,
                                                   length7, length8, length9, length10};
static_assert(std::size(keywordLists) == MaxWordLength - MinWordLength + 1);

// Check at build time that each list holds words of its own length, in
// ascending byte order, so that no word is listed twice.
constexpr std::size_t textLength(const char* s) {
    std::size_t n = 0;
    while (s[n] != '\0') ++n;
    return n;
}
constexpr bool before(const char* a, const char* b) {
    while (*a != '\0' && *a == *b) ++a, ++b;
    return static_cast<unsigned char>(*a) < static_cast<unsigned char>(*b);
}
template <std::size_t N>
constexpr bool wellFormed(const LanguageKeyword (&list)[N], std::size_t length) {
    if (list[N - 1].word != nullptr) return false;
    for (std::size_t i = 0; i + 1 < N; ++i) {
        if (list[i].word == nullptr || textLength(list[i].word) != length) return false;
        if (i > 0 && !before(list[i - 1].word, list[i].word)) return false;
    }
    return true;
}
static_assert(wellFormed(length2, 2) && wellFormed(length3, 3) && wellFormed(length4, 4) && wellFormed(length5, 5) &&
              wellFormed(length6, 6) && wellFormed(length7, 7) && wellFormed(length8, 8) && wellFormed(length9, 9) &&
              wellFormed(length10, 10));
static_assert(std::size(length2) + std::size(length3) + std::size(length4) + std::size(length5) + std::size(length6) +
                  std::size(length7) + std::size(length8) + std::size(length9) + std::size(length10) - 9 ==
              88);

// The lists hashed at build time, so that the keyword test looks at one or
// two words instead of walking a list. A word's slot follows from its
// length and its first and last bytes (factors picked so that nearly every
// word has a slot of its own and few runs of taken slots form); a taken slot
// passes it on to the next.
struct KeywordSlot {
    const char* word;  // null: free
    int32_t languages;
    uint32_t length;
};
constexpr std::size_t KeywordSlots = 256;

constexpr std::size_t slotOf(const char* word, std::size_t length) {
    return (length * 5 + static_cast<unsigned char>(word[0]) * 55 + static_cast<unsigned char>(word[length - 1]) * 63) %
           KeywordSlots;
}

constexpr std::array<KeywordSlot, KeywordSlots> hashKeywords() {
    std::array<KeywordSlot, KeywordSlots> slots{};
    for (const LanguageKeyword* list : keywordLists) {
        for (const LanguageKeyword* entry = list; entry->word != nullptr; ++entry) {
            const std::size_t length = textLength(entry->word);
            std::size_t i = slotOf(entry->word, length);
            while (slots[i].word != nullptr) i = (i + 1) % KeywordSlots;
            slots[i] = {entry->word, entry->languages, static_cast<uint32_t>(length)};
        }
    }
    return slots;
}
constexpr auto keywordSlots = hashKeywords();

constexpr bool sameBytes(const char* a, const char* b, std::size_t length) {
    for (std::size_t i = 0; i < length; ++i)
        if (a[i] != b[i]) return false;
    return true;
}

// What the first non-blank byte of a fresh token starts.
enum Kind : uint8_t {
    End,  // only blanks were left
    Hash,
    Dot,
    Digit,
    DoubleQuote,
    SingleQuote,
    Slash,
    OtherPunct,
    Word,     // a letter or "_"
    NoClass,  // a control character or a byte 0x80..0xFF
};

constexpr Kind kindOf(char c) {
    switch (c) {
    case '\0': return End;
    case '#': return Hash;
    case '.': return Dot;
    case '"': return DoubleQuote;
    case '\'': return SingleQuote;
    case '/': return Slash;
    default: break;
    }
    if (isDigit(c)) return Digit;
    if (isWordChar(c)) return Word;
    return isPunct(c) ? OtherPunct : NoClass;
}
constexpr auto kinds = byteTable<Kind>(kindOf);

constexpr auto wordChars = byteTable<bool>(isWordChar);
constexpr bool inWord(char c) { return byteClass(wordChars, c); }

// The blanks after the token go with it.
Token blanksAfter(const Call& call, Token token) {
    token.end = call.skipBlanks(token.end);
    return token;
}

// A malformed number: what was scanned is one Plain token, reported as -1.
Token malformed(const Call& call, char* end) {
    Token token = call.withBlanks(end, Plain);
    token.result = -1;
    return token;
}

// The rest of a directive line. It stops before a comment opener, which is
// scanned as the next token, and continues over a final backslash. With
// nothing passed, lineState stays as it was.
Token scanDirective(char* p) {
    LineEffect line = LineEffect::Keep;
    while (*p != '\0') {
        if (p[0] == '/' && (p[1] == '/' || p[1] == '*')) break;
        if (p[0] == '\\' && p[1] == '\0') return {p + 1, Preprocessor, LineEffect::Continued};
        ++p;
        line = LineEffect::Normal;
    }
    // No blanks taken: the directive ends at a comment opener or the line's end.
    return {p, Preprocessor, line};
}

// A string body, from after the opening quote or from the first non-blank of
// a continuation line; a final backslash carries it into the next line. An
// empty rest of the line leaves lineState as it was.
Token scanString(char* p) {
    LineEffect line = LineEffect::Keep;
    while (*p != '"' && *p != '\0') {
        if (p[0] == '\\' && p[1] == '\0') return {p + 1, String, LineEffect::Continued};
        line = LineEffect::Normal;
        p += p[0] == '\\' ? 2 : 1;
    }
    if (*p == '"') {
        // The closing quote ends the string even when it opens a continuation
        // line, so nothing after it is taken for the string's rest.
        line = LineEffect::Normal;
        ++p;
    }
    return {p, String, line};
}

// A block comment body; only a "/" after a "*" of the body closes it, so
// "/*/" stays open.
Token blockComment(char* p) {
    char* const body = p;
    for (;;) {
        while (*p != '/' && *p != '\0') ++p;
        if (*p == '\0') return {p, Comment, LineEffect::InComment};
        if (p != body && p[-1] == '*') return {p + 1, Comment, LineEffect::Normal};
        ++p;
    }
}

Token characterLiteral(const Call& call, char* q) {
    // A backslash takes the character after it, but never the line's end.
    while (*q != '\'' && *q != '\0') q += (q[0] == '\\' && q[1] != '\0') ? 2 : 1;
    if (*q == '\'') ++q;
    return call.withBlanks(q, Character);
}

// A suffix letter counts only when no letter or digit follows it.
char* passSuffix(char* p, char first, char second) {
    const char c = toLower(*p);
    if ((c == first || c == second) && !isLetterOrDigit(p[1])) ++p;
    return p;
}

Token hexNumber(const Call& call, char* p) {
    if (!isHexDigit(*p)) return malformed(call, p);
    while (isHexDigit(*p)) ++p;
    p = passSuffix(p, 'l', 'u');
    if (isLetter(*p)) return malformed(call, p + 1);
    return call.withBlanks(p, Number);
}

Token octalNumber(const Call& call, char* p) {
    while (*p >= '0' && *p <= '7') ++p;
    p = passSuffix(p, 'l', 'u');
    // The offending letter or digit starts the next token.
    if (isLetterOrDigit(*p)) return malformed(call, p);
    return call.withBlanks(p, Number);
}

Token decimalNumber(Call& call, char* p) {
    NumberFlags& seen = call.number;
    for (;;) {
        while (isDigit(*p)) ++p;
        if (*p == '.') {
            ++p;
            if (seen.dotSeen) return malformed(call, p);
            seen.dotSeen = true;
        } else if (*p == 'e' || *p == 'E') {
            ++p;
            if (seen.exponentSeen) return malformed(call, p);
            seen.exponentSeen = true;
            if (*p == '+' || *p == '-') ++p;
            if (!isDigit(*p)) return malformed(call, *p != '\0' ? p + 1 : p);
        } else {
            break;
        }
    }
    p = (seen.dotSeen || seen.exponentSeen) ? passSuffix(p, 'l', 'f') : passSuffix(p, 'l', 'u');
    if (isLetter(*p)) return malformed(call, p + 1);
    return call.withBlanks(p, Number);
}

// From a digit; a leading "." may already have set dotSeen. Only a
// lower-case "x" makes a hexadecimal number.
Token number(Call& call, char* p) {
    if (p[0] == '0' && p[1] == 'x' && !call.number.dotSeen) return hexNumber(call, p + 2);
    if (p[0] == '0' && isDigit(p[1]) && !call.number.dotSeen) return octalNumber(call, p + 1);
    return decimalNumber(call, p);
}

Token word(const Call& call, char* p) {
    char* end = eatWhile(p, inWord);
    const auto length = static_cast<std::size_t>(end - p);
    return call.withBlanks(end, isCSharpKeyword(*call.state, p, length) ? Keyword : Plain);
}

// A directive, string or block comment that the previous line left open.
std::optional<Token> resumeOpen(const Call& call, char* p) {
    if (call.ctx->lineState == LineNormal || !call.mayResume()) return std::nullopt;
    switch (call.ctx->tokenClass) {
    case Preprocessor: {
        Token token = scanDirective(p);
        // A continuation line that starts with a comment opener ends the
        // directive at once; the comment is then scanned as fresh text.
        // Returning the cursor unmoved would make the host call here forever.
        if (token.end != call.start) return token;
        return std::nullopt;
    }
    case String: return blanksAfter(call, scanString(p));
    case Comment: return blanksAfter(call, blockComment(p));
    default: return std::nullopt;
    }
}

// A token from fresh text at p, by its first byte.
Token freshToken(Call& call, char* p) {
    switch (byteClass(kinds, *p)) {
    case Hash:
        // Only the first token of a line can be a directive; a "#" later in a
        // line is punctuation.
        if (call.ctx->tokenIndex == 0) return scanDirective(p);
        return call.oneChar(Plain);
    case Dot:
        if (!isDigit(p[1])) return call.oneChar(Plain);
        // The point belongs to the number token that starts at the cursor.
        call.number.dotSeen = true;
        ++p;
        [[fallthrough]];
    case Digit: return number(call, p);
    case DoubleQuote: return blanksAfter(call, scanString(p + 1));
    case SingleQuote: return characterLiteral(call, p + 1);
    case Slash:
        if (p[1] == '/' && call.state->lineComments != 0) return call.toLineEnd(call.start, Comment);
        if (p[1] == '*') return blanksAfter(call, blockComment(p + 2));
        return call.oneChar(Plain);
    case OtherPunct:
        // One step from where the cursor stood, not through skipBlanks:
        // blanks before a lone punctuation character go one per call.
        return call.oneChar(Plain);
    case End: return call.withBlanks(p, Plain);
    case NoClass:
        // A byte of no class is a one-character Plain word, so that the call
        // still moves.
        return call.withBlanks(p + 1, Plain);
    case Word: break;
    }
    return word(call, p);
}

}  // namespace

bool isCSharpKeyword(const ScannerState& settings, const char* word, std::size_t length) {
    if (length < MinWordLength || length > MaxWordLength) return false;
    for (std::size_t i = slotOf(word, length); keywordSlots[i].word != nullptr; i = (i + 1) % KeywordSlots) {
        const KeywordSlot& slot = keywordSlots[i];
        if (slot.length == length && sameBytes(slot.word, word, length))
            return (slot.languages & settings.languageMask) != 0;
    }
    return false;
}

int16_t construct(ParseContext* ctx) {
    auto* state = static_cast<ScannerState*>(heapAlloc(sizeof(ScannerState)));
    ctx->scanner = state;
    if (state == nullptr) return -1;
    state->lineComments = 1;
    state->languageMask = LanguageCSharp;
    ctx->classCount = 0;
    return 0;
}

int16_t destruct(ParseContext* ctx) {
    heapFree(ctx->scanner);
    ctx->scanner = nullptr;
    return 0;
}

int16_t parseToken(ParseContext* ctx) {
    Call call{ctx, static_cast<ScannerState*>(ctx->scanner), ctx->cursor};
    char* p = call.skipBlanks(call.start);
    const std::optional<Token> open = resumeOpen(call, p);
    return emit(ctx, open ? *open : freshToken(call, p));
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
