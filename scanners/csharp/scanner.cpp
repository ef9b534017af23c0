#include "scanner.h"

#include <cstring>
#include <iterator>

#include "chars.h"
#include "heap.h"
#include "plugin.h"

namespace hue::csharp {

ScannerState* currentScanner = nullptr;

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
    {"as", CSharp}, {"do", C | Cpp | CSharp}, {"if", C | Cpp | CSharp}, {"in", CSharp}, {"is", CSharp},
    {nullptr, 0},
};
constexpr LanguageKeyword length3[] = {
    {"asm", Cpp},       {"for", C | Cpp | CSharp}, {"int", C | Cpp | CSharp}, {"new", Cpp | CSharp},
    {"out", CSharp},    {"ref", CSharp},           {"try", Cpp | CSharp},     {nullptr, 0},
};
constexpr LanguageKeyword length4[] = {
    {"auto", C | Cpp},          {"base", CSharp},           {"bool", Cpp | CSharp},
    {"byte", CSharp},           {"case", C | Cpp | CSharp}, {"char", C | Cpp | CSharp},
    {"else", C | Cpp | CSharp}, {"enum", C | Cpp | CSharp}, {"goto", C | Cpp | CSharp},
    {"lock", CSharp},           {"long", C | Cpp | CSharp}, {"null", CSharp},
    {"this", Cpp | CSharp},     {"true", CSharp},           {"uint", CSharp},
    {"void", C | Cpp | CSharp}, {nullptr, 0},
};
constexpr LanguageKeyword length5[] = {
    {"break", C | Cpp | CSharp}, {"catch", Cpp | CSharp},     {"class", Cpp | CSharp},
    {"const", C | Cpp | CSharp}, {"event", CSharp},           {"false", CSharp},
    {"fixed", CSharp},           {"float", C | Cpp | CSharp}, {"sbyte", CSharp},
    {"short", C | Cpp | CSharp}, {"throw", Cpp | CSharp},     {"ulong", CSharp},
    {"union", C | Cpp},          {"using", CSharp},           {"while", C | Cpp | CSharp},
    {nullptr, 0},
};
constexpr LanguageKeyword length6[] = {
    {"delete", Cpp},              {"double", C | Cpp | CSharp}, {"extern", C | Cpp | CSharp},
    {"friend", Cpp},              {"inline", Cpp},              {"object", CSharp},
    {"params", CSharp},           {"public", Cpp | CSharp},     {"return", C | Cpp | CSharp},
    {"sealed", CSharp},           {"signed", C | Cpp},          {"sizeof", C | Cpp | CSharp},
    {"static", C | Cpp | CSharp}, {"string", CSharp},           {"struct", C | Cpp | CSharp},
    {"switch", C | Cpp | CSharp}, {"typeof", CSharp},           {"unsafe", CSharp},
    {"ushort", CSharp},           {nullptr, 0},
};
constexpr LanguageKeyword length7[] = {
    {"checked", CSharp},  {"decimal", CSharp},     {"default", C | Cpp | CSharp},
    {"finally", CSharp},  {"foreach", CSharp},     {"private", Cpp | CSharp},
    {"typedef", C | Cpp}, {"virtual", Cpp | CSharp}, {nullptr, 0},
};
constexpr LanguageKeyword length8[] = {
    {"abstract", CSharp},   {"continue", C | Cpp | CSharp}, {"delegate", CSharp},
    {"explicit", CSharp},   {"implicit", CSharp},           {"internal", CSharp},
    {"operator", Cpp | CSharp}, {"override", CSharp},       {"readonly", CSharp},
    {"register", C | Cpp},  {"template", Cpp},              {"unsigned", C | Cpp},
    {"volatile", C | Cpp},  {nullptr, 0},
};
constexpr LanguageKeyword length9[] = {
    {"interface", CSharp}, {"namespace", CSharp}, {"protected", Cpp | CSharp}, {"unchecked", CSharp},
    {nullptr, 0},
};
constexpr LanguageKeyword length10[] = {
    {"stackalloc", CSharp},
    {nullptr, 0},
};

constexpr std::size_t MinWordLength = 2;
constexpr const LanguageKeyword* keywordLists[] = {length2, length3, length4, length5, length6,
                                                   length7, length8, length9, length10};
static_assert(std::size(keywordLists) == MaxWordLength - MinWordLength + 1);

// The lists are searched front to back up to the end marker; check at build
// time that each holds words of its own length, in ascending byte order.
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
static_assert(wellFormed(length2, 2) && wellFormed(length3, 3) && wellFormed(length4, 4) &&
              wellFormed(length5, 5) && wellFormed(length6, 6) && wellFormed(length7, 7) &&
              wellFormed(length8, 8) && wellFormed(length9, 9) && wellFormed(length10, 10));
static_assert(std::size(length2) + std::size(length3) + std::size(length4) + std::size(length5) +
                  std::size(length6) + std::size(length7) + std::size(length8) + std::size(length9) +
                  std::size(length10) - 9 == 88);

// One ParseToken call: the context, where the cursor stood when the call
// began, and the number flags, which live only for this call.
struct Call {
    ParseContext* ctx;
    char* start;
    bool dotSeen = false;
    bool exponentSeen = false;
};

// The token ends at `end`; the blanks after it go with it.
int16_t finish(const Call& call, char* end, int32_t tokenClass, int16_t result = 0) {
    call.ctx->cursor = call.ctx->skipBlanks(end);
    call.ctx->tokenClass = tokenClass;
    call.ctx->lineState = LineNormal;
    return result;
}

// A malformed number: what was scanned is one Plain token, reported as -1.
int16_t malformed(const Call& call, char* end) { return finish(call, end, Plain, -1); }

// The rest of a directive line. It stops before a comment opener, which is
// scanned as the next token, and continues over a final backslash.
char* scanDirective(ParseContext* ctx, char* p) {
    while (*p != '\0') {
        if (p[0] == '/' && (p[1] == '/' || p[1] == '*')) return p;
        if (p[0] == '\\' && p[1] == '\0') {
            ctx->lineState = LineContinued;
            return p + 1;
        }
        ++p;
        ctx->lineState = LineNormal;
    }
    return p;
}

// A string body, from after the opening quote or from the first non-blank of
// a continuation line; a final backslash carries it into the next line.
char* scanString(ParseContext* ctx, char* p) {
    while (*p != '"' && *p != '\0') {
        if (p[0] == '\\' && p[1] == '\0') {
            ctx->lineState = LineContinued;
            return p + 1;
        }
        ctx->lineState = LineNormal;
        p += p[0] == '\\' ? 2 : 1;
    }
    if (*p == '"') {
        // The closing quote ends the string even when it opens a continuation
        // line, so nothing after it is taken for the string's rest.
        ctx->lineState = LineNormal;
        ++p;
    }
    return p;
}

// A block comment body; only a "/" after a "*" of the body closes it, so
// "/*/" stays open.
char* scanBlockComment(ParseContext* ctx, char* p) {
    char* const body = p;
    for (;;) {
        while (*p != '/' && *p != '\0') ++p;
        if (*p == '\0') {
            ctx->lineState = LineInComment;
            return p;
        }
        if (p != body && p[-1] == '*') {
            ctx->lineState = LineNormal;
            return p + 1;
        }
        ++p;
    }
}

int16_t directiveToken(const Call& call, char* end) {
    // No skipBlanks: the directive ends at a comment opener or the line's end.
    call.ctx->cursor = end;
    call.ctx->tokenClass = Preprocessor;
    return 0;
}

bool resumes(const ParseContext* ctx) {
    return ctx->lineState != LineNormal && ctx->resumeIndex < ctx->resumeLimit;
}

int16_t characterLiteral(const Call& call, char* q) {
    // A backslash takes the character after it, but never the line's end.
    while (*q != '\'' && *q != '\0') q += (q[0] == '\\' && q[1] != '\0') ? 2 : 1;
    if (*q == '\'') ++q;
    return finish(call, q, Character);
}

int16_t lineComment(const Call& call) {
    call.ctx->cursor = endOfLine(call.start);
    call.ctx->tokenClass = Comment;
    call.ctx->lineState = LineNormal;
    return 0;
}

int16_t punctuation(const Call& call, char* p) {
    ParseContext* ctx = call.ctx;
    if (p[0] == '"') {
        ctx->cursor = ctx->skipBlanks(scanString(ctx, p + 1));
        ctx->tokenClass = String;
        return 0;
    }
    if (p[0] == '\'') return characterLiteral(call, p + 1);
    if (p[0] == '/' && p[1] == '/' && currentScanner->lineComments != 0) return lineComment(call);
    if (p[0] == '/' && p[1] == '*') {
        ctx->cursor = ctx->skipBlanks(scanBlockComment(ctx, p + 2));
        ctx->tokenClass = Comment;
        return 0;
    }
    // One step from where the cursor stood, not through skipBlanks: blanks
    // before a lone punctuation character go one per call.
    ctx->cursor = call.start + 1;
    ctx->tokenClass = Plain;
    ctx->lineState = LineNormal;
    return 0;
}

// A suffix letter counts only when no letter or digit follows it.
char* passSuffix(char* p, char first, char second) {
    const char c = toLower(*p);
    if ((c == first || c == second) && !isLetterOrDigit(p[1])) ++p;
    return p;
}

int16_t hexNumber(const Call& call, char* p) {
    if (!isHexDigit(*p)) return malformed(call, p);
    while (isHexDigit(*p)) ++p;
    p = passSuffix(p, 'l', 'u');
    if (isLetter(*p)) return malformed(call, p + 1);
    return finish(call, p, Number);
}

int16_t octalNumber(const Call& call, char* p) {
    while (*p >= '0' && *p <= '7') ++p;
    p = passSuffix(p, 'l', 'u');
    // The offending letter or digit starts the next token.
    if (isLetterOrDigit(*p)) return malformed(call, p);
    return finish(call, p, Number);
}

int16_t decimalNumber(Call& call, char* p) {
    for (;;) {
        while (isDigit(*p)) ++p;
        if (*p == '.') {
            ++p;
            if (call.dotSeen) return malformed(call, p);
            call.dotSeen = true;
        } else if (*p == 'e' || *p == 'E') {
            ++p;
            if (call.exponentSeen) return malformed(call, p);
            call.exponentSeen = true;
            if (*p == '+' || *p == '-') ++p;
            if (!isDigit(*p)) return malformed(call, *p != '\0' ? p + 1 : p);
        } else {
            break;
        }
    }
    p = (call.dotSeen || call.exponentSeen) ? passSuffix(p, 'l', 'f') : passSuffix(p, 'l', 'u');
    if (isLetter(*p)) return malformed(call, p + 1);
    return finish(call, p, Number);
}

// From a digit; a leading "." may already have set dotSeen. Only a
// lower-case "x" makes a hexadecimal number.
int16_t number(Call& call, char* p) {
    if (p[0] == '0' && p[1] == 'x' && !call.dotSeen) return hexNumber(call, p + 2);
    if (p[0] == '0' && isDigit(p[1]) && !call.dotSeen) return octalNumber(call, p + 1);
    return decimalNumber(call, p);
}

int16_t word(const Call& call, char* p) {
    char* end = p;
    while (isWordChar(*end)) ++end;
    if (end == p) {
        // A byte of no class is a one-character Plain word, so that the call
        // still moves; at the line's end only the blanks before it remain.
        return finish(call, *p != '\0' ? p + 1 : p, Plain);
    }
    const auto length = static_cast<std::size_t>(end - p);
    if (length > MaxWordLength) return finish(call, end, Plain);
    char buffer[MaxWordLength + 1];
    std::memcpy(buffer, p, length);
    buffer[length] = '\0';
    return finish(call, end, isCSharpKeyword(buffer) ? Keyword : Plain);
}

}  // namespace

bool isCSharpKeyword(const char* word) {
    const std::size_t length = std::strlen(word);
    if (length < MinWordLength || length > MaxWordLength) return false;
    for (const LanguageKeyword* entry = keywordLists[length - MinWordLength]; entry->word != nullptr; ++entry) {
        int order = static_cast<unsigned char>(entry->word[0]) - static_cast<unsigned char>(word[0]);
        if (order == 0) order = std::memcmp(entry->word + 1, word + 1, length - 1);
        if (order == 0) return (entry->languages & currentScanner->languageMask) != 0;
        // Each list is in ascending byte order: past the word, nothing matches.
        if (order > 0) break;
    }
    return false;
}

int16_t construct(ParseContext* ctx) {
    auto* state = static_cast<ScannerState*>(heapAlloc(sizeof(ScannerState)));
    ctx->scanner = state;
    if (state == nullptr) return -1;
    currentScanner = state;
    currentScanner->lineComments = 1;
    currentScanner->languageMask = LanguageCSharp;
    ctx->classCount = 0;
    currentScanner = nullptr;
    return 0;
}

int16_t destruct(ParseContext* ctx) {
    // Leave no pointer to a freed block behind.
    if (currentScanner == ctx->scanner) currentScanner = nullptr;
    heapFree(ctx->scanner);
    ctx->scanner = nullptr;
    return 0;
}

int16_t parseToken(ParseContext* ctx) {
    currentScanner = static_cast<ScannerState*>(ctx->scanner);
    Call call{ctx, ctx->cursor};
    char* p = ctx->skipBlanks(ctx->cursor);

    if (resumes(ctx)) {
        switch (ctx->tokenClass) {
        case Preprocessor: {
            char* end = scanDirective(ctx, p);
            // A continuation line that starts with a comment opener ends the
            // directive at once; the comment is then scanned below. Returning
            // the cursor unmoved would make the host call here forever.
            if (end != call.start) return directiveToken(call, end);
            break;
        }
        case String:
            ctx->cursor = ctx->skipBlanks(scanString(ctx, p));
            return 0;
        case Comment:
            ctx->cursor = ctx->skipBlanks(scanBlockComment(ctx, p));
            return 0;
        default:
            break;
        }
    }
    if (ctx->tokenIndex == 0 && *p == '#') return directiveToken(call, scanDirective(ctx, p));
    if (p[0] == '.' && isDigit(p[1])) {
        // The point belongs to the number token that starts at the cursor.
        call.dotSeen = true;
        ++p;
    }
    if (isPunct(*p) && *p != '_') return punctuation(call, p);
    if (isDigit(*p)) return number(call, p);
    return word(call, p);
}

int16_t backscan(ParseContext* ctx) {
    const char* line = ctx->cursor;
    // A line that continues a directive or string is no place to restart.
    if (line == nullptr || lineEndsInBackslash(line)) return 0;
    if (!lineContainsChar(line, '"') && (lineContains(line, "/*") || lineContains(line, "*/"))) ctx->backscanStop = 1;
    return 0;
}

}  // namespace hue::csharp
