#include "scanner.h"

#include <iterator>

#include "chars.h"
#include "keyword_index.h"
#include "number_scan.h"
#include "token.h"

namespace hue::sqr {
namespace {

const char* const classNames[] = {
    "Begin sql/select", "Attributes for commands", "SQR Commands",          "SQR Sections",
    "Custom Keyword",   "SQR Declarations",        "Placement/Function ()",
};
static_assert(std::size(classNames) == ClassParentheses + 1 - FirstPluginClass);

constexpr int32_t BeginSelect = ClassBeginSelect;
constexpr int32_t CommandAttribute = ClassCommandAttribute;
constexpr int32_t Command = ClassCommand;
constexpr int32_t Section = ClassSection;
constexpr int32_t Declaration = ClassDeclaration;

// Stored group by group; the repeated attribute words are kept as they are,
// so the table starts with 205 entries for 198 words.
const KeywordEntry builtins[] = {
    {"begin-select", BeginSelect},
    {"begin-sql", BeginSelect},
    {"end-select", BeginSelect},
    {"end-sql", BeginSelect},
    {"begin-execute", BeginSelect},
    {"end-execute", BeginSelect},
    {"to", CommandAttribute},
    {"by", CommandAttribute},
    {"system", CommandAttribute},
    {"point-size", CommandAttribute},
    {"font-type", CommandAttribute},
    {"symbol-set", CommandAttribute},
    {"font", CommandAttribute},
    {"pitch", CommandAttribute},
    {"into", CommandAttribute},
    {"quiet", CommandAttribute},
    {"edit", CommandAttribute},
    {"bold", CommandAttribute},
    {"box", CommandAttribute},
    {"center", CommandAttribute},
    {"code-printer", CommandAttribute},
    {"date", CommandAttribute},
    {"fill", CommandAttribute},
    {"match", CommandAttribute},
    {"money", CommandAttribute},
    {"nop", CommandAttribute},
    {"number", CommandAttribute},
    {"on-break", CommandAttribute},
    {"skiplines", CommandAttribute},
    {"procedure", CommandAttribute},
    {"after", CommandAttribute},
    {"before", CommandAttribute},
    {"save", CommandAttribute},
    {"level", CommandAttribute},
    {"set", CommandAttribute},
    {"shade", CommandAttribute},
    {"underline", CommandAttribute},
    {"wrap", CommandAttribute},
    {"keep-top", CommandAttribute},
    {"strip", CommandAttribute},
    {"line-height", CommandAttribute},
    {"times", CommandAttribute},
    {"from", CommandAttribute},
    {"for-reports", CommandAttribute},
    {"local", CommandAttribute},
    {"on-error", CommandAttribute},
    {"loops", CommandAttribute},
    {"using", CommandAttribute},
    {"name", CommandAttribute},
    {"with", CommandAttribute},
    {"size", CommandAttribute},
    {"field", CommandAttribute},
    {"type", CommandAttribute},
    {"image-size", CommandAttribute},
    {"source", CommandAttribute},
    {"paper-size", CommandAttribute},
    {"formfeed", CommandAttribute},
    {"orientation", CommandAttribute},
    {"left-margin", CommandAttribute},
    {"need", CommandAttribute},
    {"times", CommandAttribute},
    {"round", CommandAttribute},
    {"horz-line", CommandAttribute},
    {"vert-line", CommandAttribute},
    {"top-margin", CommandAttribute},
    {"right-margin", CommandAttribute},
    {"line-width", CommandAttribute},
    {"max-columns", CommandAttribute},
    {"bottom-margin", CommandAttribute},
    {"page-depth", CommandAttribute},
    {"max-lines", CommandAttribute},
    {"char-width", CommandAttribute},
    {"line-height", CommandAttribute},
    {"before-report", CommandAttribute},
    {"after-report", CommandAttribute},
    {"before-page", CommandAttribute},
    {"after-page", CommandAttribute},
    {"layout", CommandAttribute},
    {"printer-type", CommandAttribute},
    {"default-numeric", CommandAttribute},
    {"decimal", CommandAttribute},
    {"float", CommandAttribute},
    {"date", CommandAttribute},
    {"integer", CommandAttribute},
    {"noline", CommandAttribute},
    {"number", CommandAttribute},
    {"money", CommandAttribute},
    {"date", CommandAttribute},
    {"round", CommandAttribute},
    {"when", CommandAttribute},
    {"when-other", CommandAttribute},
    {"declare-chart", Declaration},
    {"declare-image", Declaration},
    {"declare-layout", Declaration},
    {"declare-printer", Declaration},
    {"declare-procedure", Declaration},
    {"declare-report", Declaration},
    {"declare-variable", Declaration},
    {"declare-color-map", Declaration},
    {"declare-connection", Declaration},
    {"declare-toc", Declaration},
    {"end-declare", Declaration},
    {"begin-document", Declaration},
    {"end-document", Declaration},
    {"add", Command},
    {"alter-color-map", Command},
    {"alter-connection", Command},
    {"alter-locale", Command},
    {"alter-printer", Command},
    {"array-add", Command},
    {"array-divide", Command},
    {"array-multiply", Command},
    {"array-subtract", Command},
    {"ask", Command},
    {"break", Command},
    {"call", Command},
    {"clear-array", Command},
    {"close", Command},
    {"columns", Command},
    {"commit", Command},
    {"concat", Command},
    {"connect", Command},
    {"create-array", Command},
    {"create-color-palette", Command},
    {"display", Command},
    {"divide", Command},
    {"do", Command},
    {"else", Command},
    {"encode", Command},
    {"end-evaluate", Command},
    {"end-if", Command},
    {"end-while", Command},
    {"evaluate", Command},
    {"execute", Command},
    {"exit-select", Command},
    {"extract", Command},
    {"find", Command},
    {"get", Command},
    {"get-color", Command},
    {"goto", Command},
    {"graphic", Command},
    {"if", Command},
    {"input", Command},
    {"last-page", Command},
    {"let", Command},
    {"load-lookup", Command},
    {"lookup", Command},
    {"lowercase", Command},
    {"mbtosbs", Command},
    {"move", Command},
    {"multiply", Command},
    {"new-page", Command},
    {"new-report", Command},
    {"next-column", Command},
    {"next-listing", Command},
    {"open", Command},
    {"page-number", Command},
    {"position", Command},
    {"print", Command},
    {"print-bar-code", Command},
    {"print-chart", Command},
    {"print-direct", Command},
    {"print-image", Command},
    {"put", Command},
    {"read", Command},
    {"rollback", Command},
    {"sbtombs", Command},
    {"security", Command},
    {"set-color", Command},
    {"set-generations", Command},
    {"set-levels", Command},
    {"set-members", Command},
    {"show", Command},
    {"stop", Command},
    {"string", Command},
    {"subtract", Command},
    {"toc-entry", Command},
    {"unstring", Command},
    {"uppercase", Command},
    {"use", Command},
    {"use-column", Command},
    {"use-printer-type", Command},
    {"use-procedure", Command},
    {"use-report", Command},
    {"while", Command},
    {"write", Command},
    {"date-time", Command},
    {"dollar-symbol", Command},
    {"money-symbol", Command},
    {"no-formfeed", Command},
    {"page-size", Command},
    {"printer-deinit", Command},
    {"printer-init", Command},
    {"begin-footing", Section},
    {"begin-heading", Section},
    {"begin-procedure", Section},
    {"begin-program", Section},
    {"begin-report", Section},
    {"begin-setup", Section},
    {"end-footing", Section},
    {"end-heading", Section},
    {"end-procedure", Section},
    {"end-program", Section},
    {"end-report", Section},
    {"end-setup", Section},
};
static_assert(std::size(builtins) == 205);

const PluginSpec spec = {
    classNames,
    static_cast<int32_t>(std::size(classNames)),
    builtins,
    static_cast<int32_t>(std::size(builtins)),
    ClassCustom,
    Compare,
    sizeof(ScannerState),
};

using Scan = Call<ScannerState>;

// ---- Keyword lookup -------------------------------------------------------

// Words are looked up lowered in a case-sensitive table.
using Index = KeywordIndex<WordCase::Folded>;
constexpr auto wordBytes = byteTable<bool>([](char c) { return isWordChar(c) || c == '-'; });
constexpr bool isWordByte(char c) { return byteClass(wordBytes, c); }

// The value of the word [begin, run.end), lowered; 0 when not listed or 64
// characters or longer.
int32_t lookup(const Scan& scan, const char* begin, WordRun run) {
    return scan.state->index.find(scan.state->base.table, begin, run, WordBuffer);
}

// ---- Rules ----------------------------------------------------------------

// From the "#": up to a "//" or "/*", which is left for the next tokens, or
// to the end of the line; a final "-" continues the directive. Not through
// skipBlanks: the directive keeps the blanks before a comment that ends it.
Token directive(const Scan& scan, char* p) {
    for (;; ++p) {
        if (*p == '\0') return scan.at(p, Preprocessor);
        if (*p == '/' && (p[1] == '/' || p[1] == '*')) return scan.at(p, Preprocessor);
        if (*p == '-' && p[1] == '\0') return scan.at(p + 1, Preprocessor, LineEffect::Continued);
    }
}

// From just after the opening quote. A backslash escapes the next character;
// an unescaped "-" standing last continues the string on the next line. An
// empty body, or a quote that ends the line, leaves lineState alone. Never
// passes the line's NUL, even for a backslash standing last.
Token string(const Scan& scan, char* p) {
    if (*p == '\'') return scan.withBlanks(p + 1, String, LineEffect::Keep);
    if (*p == '\0') return scan.at(p, String, LineEffect::Keep);
    for (;;) {
        if (*p == '-' && p[1] == '\0') return scan.at(p + 1, String, LineEffect::Continued);
        if (*p == '\\') {
            if (p[1] == '\0') return scan.at(p + 1, String);
            p += 2;
        } else {
            ++p;
        }
        if (*p == '\'') return scan.withBlanks(p + 1, String);
        if (*p == '\0') return scan.at(p, String);
    }
}

// Letters, digits, "_" and "-", looked up lowered, and the blanks after them.
Token word(const Scan& scan, char* p) {
    const WordRun run = Index::scan(p, isWordByte);
    const int32_t value = lookup(scan, p, run);
    return scan.withBlanks(run.end, value != 0 ? value : Plain);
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

// The token at p, the first non-blank position of the call. Lone punctuation
// goes one character from where the cursor stood, so blanks before it go one
// per call.
Token token(Scan& scan, char* p) {
    switch (byteClass(leads, *p)) {
    case Lead::Bang: return scan.toLineEnd(p, Comment);  // on any call for the line
    case Lead::Hash:
        // A directive only on the line's first call; later "#" is punctuation.
        return scan.ctx->tokenIndex == 0 ? directive(scan, p) : scan.oneChar(Plain);
    case Lead::Point:
        if (!isDigit(p[1])) return scan.oneChar(Plain);
        scan.number.dotSeen = true;  // ".5": the point belongs to the number
        ++p;
        [[fallthrough]];
    case Lead::Digit:
        if (char* end = scanNumber(scan.number, p)) return scan.withBlanks(end, Number);
        [[fallthrough]];  // not a number after all: a word
    case Lead::Word: return word(scan, p);
    case Lead::Quote: return string(scan, p + 1);
    case Lead::Parenthesis: return scan.withBlanks(p + 1, ClassParentheses, LineEffect::Keep);
    case Lead::Punct: return scan.oneChar(Plain);
    case Lead::End: return scan.at(p, Plain);  // a line of blanks alone
    case Lead::Stray: break;
    }
    return scan.withBlanks(p + 1, Plain);  // a byte that starts no token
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

}  // namespace hue::sqr
