#include "scanner.h"

#include "chars.h"
#include "number_scan.h"

namespace hue::sqr {
namespace {

const char* const classNames[] = {
    "Begin sql/select", "Attributes for commands", "SQR Commands",          "SQR Sections",
    "Custom Keyword",   "SQR Declarations",        "Placement/Function ()",
};
static_assert(sizeof classNames / sizeof classNames[0] == ClassParentheses - FirstPluginClass + 1);

constexpr int32_t BeginSelect = ClassBeginSelect;
constexpr int32_t CommandAttribute = ClassCommandAttribute;
constexpr int32_t Command = ClassCommand;
constexpr int32_t Section = ClassSection;
constexpr int32_t Declaration = ClassDeclaration;

// Stored group by group; the repeated attribute words are kept as they are,
// so the table starts with 205 entries for 198 words.
const KeywordEntry builtins[] = {
    {"begin-select", BeginSelect}, {"begin-sql", BeginSelect}, {"end-select", BeginSelect},
    {"end-sql", BeginSelect}, {"begin-execute", BeginSelect}, {"end-execute", BeginSelect},
    {"to", CommandAttribute}, {"by", CommandAttribute}, {"system", CommandAttribute},
    {"point-size", CommandAttribute}, {"font-type", CommandAttribute}, {"symbol-set", CommandAttribute},
    {"font", CommandAttribute}, {"pitch", CommandAttribute}, {"into", CommandAttribute},
    {"quiet", CommandAttribute}, {"edit", CommandAttribute}, {"bold", CommandAttribute},
    {"box", CommandAttribute}, {"center", CommandAttribute}, {"code-printer", CommandAttribute},
    {"date", CommandAttribute}, {"fill", CommandAttribute}, {"match", CommandAttribute},
    {"money", CommandAttribute}, {"nop", CommandAttribute}, {"number", CommandAttribute},
    {"on-break", CommandAttribute}, {"skiplines", CommandAttribute}, {"procedure", CommandAttribute},
    {"after", CommandAttribute}, {"before", CommandAttribute}, {"save", CommandAttribute},
    {"level", CommandAttribute}, {"set", CommandAttribute}, {"shade", CommandAttribute},
    {"underline", CommandAttribute}, {"wrap", CommandAttribute}, {"keep-top", CommandAttribute},
    {"strip", CommandAttribute}, {"line-height", CommandAttribute}, {"times", CommandAttribute},
    {"from", CommandAttribute}, {"for-reports", CommandAttribute}, {"local", CommandAttribute},
    {"on-error", CommandAttribute}, {"loops", CommandAttribute}, {"using", CommandAttribute},
    {"name", CommandAttribute}, {"with", CommandAttribute}, {"size", CommandAttribute},
    {"field", CommandAttribute}, {"type", CommandAttribute}, {"image-size", CommandAttribute},
    {"source", CommandAttribute}, {"paper-size", CommandAttribute}, {"formfeed", CommandAttribute},
    {"orientation", CommandAttribute}, {"left-margin", CommandAttribute}, {"need", CommandAttribute},
    {"times", CommandAttribute}, {"round", CommandAttribute}, {"horz-line", CommandAttribute},
    {"vert-line", CommandAttribute}, {"top-margin", CommandAttribute},
    {"right-margin", CommandAttribute}, {"line-width", CommandAttribute},
    {"max-columns", CommandAttribute}, {"bottom-margin", CommandAttribute},
    {"page-depth", CommandAttribute}, {"max-lines", CommandAttribute}, {"char-width", CommandAttribute},
    {"line-height", CommandAttribute}, {"before-report", CommandAttribute},
    {"after-report", CommandAttribute}, {"before-page", CommandAttribute},
    {"after-page", CommandAttribute}, {"layout", CommandAttribute}, {"printer-type", CommandAttribute},
    {"default-numeric", CommandAttribute}, {"decimal", CommandAttribute}, {"float", CommandAttribute},
    {"date", CommandAttribute}, {"integer", CommandAttribute}, {"noline", CommandAttribute},
    {"number", CommandAttribute}, {"money", CommandAttribute}, {"date", CommandAttribute},
    {"round", CommandAttribute}, {"when", CommandAttribute}, {"when-other", CommandAttribute},
    {"declare-chart", Declaration}, {"declare-image", Declaration}, {"declare-layout", Declaration},
    {"declare-printer", Declaration}, {"declare-procedure", Declaration},
    {"declare-report", Declaration}, {"declare-variable", Declaration},
    {"declare-color-map", Declaration}, {"declare-connection", Declaration},
    {"declare-toc", Declaration}, {"end-declare", Declaration}, {"begin-document", Declaration},
    {"end-document", Declaration},
    {"add", Command}, {"alter-color-map", Command}, {"alter-connection", Command},
    {"alter-locale", Command}, {"alter-printer", Command}, {"array-add", Command},
    {"array-divide", Command}, {"array-multiply", Command}, {"array-subtract", Command},
    {"ask", Command}, {"break", Command}, {"call", Command}, {"clear-array", Command},
    {"close", Command}, {"columns", Command}, {"commit", Command}, {"concat", Command},
    {"connect", Command}, {"create-array", Command}, {"create-color-palette", Command},
    {"display", Command}, {"divide", Command}, {"do", Command}, {"else", Command}, {"encode", Command},
    {"end-evaluate", Command}, {"end-if", Command}, {"end-while", Command}, {"evaluate", Command},
    {"execute", Command}, {"exit-select", Command}, {"extract", Command}, {"find", Command},
    {"get", Command}, {"get-color", Command}, {"goto", Command}, {"graphic", Command}, {"if", Command},
    {"input", Command}, {"last-page", Command}, {"let", Command}, {"load-lookup", Command},
    {"lookup", Command}, {"lowercase", Command}, {"mbtosbs", Command}, {"move", Command},
    {"multiply", Command}, {"new-page", Command}, {"new-report", Command}, {"next-column", Command},
    {"next-listing", Command}, {"open", Command}, {"page-number", Command}, {"position", Command},
    {"print", Command}, {"print-bar-code", Command}, {"print-chart", Command},
    {"print-direct", Command}, {"print-image", Command}, {"put", Command}, {"read", Command},
    {"rollback", Command}, {"sbtombs", Command}, {"security", Command}, {"set-color", Command},
    {"set-generations", Command}, {"set-levels", Command}, {"set-members", Command}, {"show", Command},
    {"stop", Command}, {"string", Command}, {"subtract", Command}, {"toc-entry", Command},
    {"unstring", Command}, {"uppercase", Command}, {"use", Command}, {"use-column", Command},
    {"use-printer-type", Command}, {"use-procedure", Command}, {"use-report", Command},
    {"while", Command}, {"write", Command}, {"date-time", Command}, {"dollar-symbol", Command},
    {"money-symbol", Command}, {"no-formfeed", Command}, {"page-size", Command},
    {"printer-deinit", Command}, {"printer-init", Command},
    {"begin-footing", Section}, {"begin-heading", Section}, {"begin-procedure", Section},
    {"begin-program", Section}, {"begin-report", Section}, {"begin-setup", Section},
    {"end-footing", Section}, {"end-heading", Section}, {"end-procedure", Section},
    {"end-program", Section}, {"end-report", Section}, {"end-setup", Section},
};
static_assert(sizeof builtins / sizeof builtins[0] == 205);

const PluginSpec spec = {
    classNames, static_cast<int32_t>(sizeof classNames / sizeof classNames[0]),
    builtins,   static_cast<int32_t>(sizeof builtins / sizeof builtins[0]),
    ClassCustom, Compare, sizeof(ScannerState),
};

using Scan = TokenCall<ScannerState>;

bool isLastOnLine(const char* p) { return p[1] == '\0'; }

// "!" to the end of the line.
bool scanComment(const Scan& scan, char* p) {
    if (*p != '!') return false;
    scan.finishLine(Comment);
    return true;
}

// From the "#": up to a "//" or "/*", which is left for the next tokens, or
// to the end of the line; a final "-" continues the directive.
char* directiveEnd(const Scan& scan, char* p) {
    for (;; ++p) {
        if (*p == '\0') return p;
        if (*p == '/' && (p[1] == '/' || p[1] == '*')) return p;
        if (*p == '-' && isLastOnLine(p)) {
            scan.ctx->lineState = LineContinued;
            return p + 1;
        }
        scan.ctx->lineState = LineNormal;
    }
}

// Only on a line's first call; later a "#" is plain punctuation. The
// directive keeps the blanks before a comment that ends it.
bool scanDirective(const Scan& scan, char* p) {
    if (*p != '#') return false;
    scan.ctx->cursor = directiveEnd(scan, p);
    scan.ctx->tokenClass = Preprocessor;
    return true;
}

// From just after the opening quote. A backslash escapes the next character;
// an unescaped "-" standing last continues the string on the next line. An
// empty body leaves lineState alone. Never passes the line's NUL, even for a
// backslash standing last.
char* stringEnd(const Scan& scan, char* p) {
    if (*p == '\'') return p + 1;
    if (*p == '\0') return p;
    for (;;) {
        if (*p == '-' && isLastOnLine(p)) {
            scan.ctx->lineState = LineContinued;
            return p + 1;
        }
        scan.ctx->lineState = LineNormal;
        if (*p == '\\') {
            if (isLastOnLine(p)) return p + 1;
            p += 2;
        } else {
            ++p;
        }
        if (*p == '\'') return p + 1;
        if (*p == '\0') return p;
    }
}

void scanString(const Scan& scan, char* p) {
    scan.ctx->cursor = scan.ctx->skipBlanks(stringEnd(scan, p + 1));
    scan.ctx->tokenClass = String;
}

bool scanPunctuation(const Scan& scan, char* p) {
    if (!isPunct(*p) || *p == '_') return false;
    switch (*p) {
    case '\'':
        scanString(scan, p);
        break;
    case '(':
    case ')':
        // Parentheses leave lineState as it was.
        scan.ctx->cursor = scan.ctx->skipBlanks(p + 1);
        scan.ctx->tokenClass = ClassParentheses;
        break;
    case '!':
        scanComment(scan, p);
        break;
    default:
        // One character from where the cursor stood, not from p: blanks
        // before it go one per call.
        scan.ctx->cursor = scan.start + 1;
        scan.ctx->tokenClass = Plain;
        scan.ctx->lineState = LineNormal;
        break;
    }
    return true;
}

bool scanNumber(const Scan& scan, char* p) {
    if (!isDigit(*p)) return false;
    char* e = hue::scanNumber(*scan.state, p);
    if (e == nullptr) return false;
    scan.finish(e, Number);
    return true;
}

bool isWordPart(char c) { return isWordChar(c) || c == '-'; }

// Letters, digits, "_" and "-", looked up lowered. A character that starts
// no token is one Plain character; on a line of blanks alone the blanks are
// the token and the cursor stops at the NUL.
void scanWord(const Scan& scan, char* p) {
    char* e = p;
    while (isWordPart(*e)) ++e;
    if (e == p) {
        scan.finish(*p == '\0' ? p : p + 1, Plain);
        return;
    }
    const int32_t value = keywordLookupRange(scan.state->table, p, e, WordBuffer, Compare, true);
    scan.finish(e, value != 0 ? value : Plain);
}

}  // namespace

int16_t construct(ParseContext* ctx) { return hue::construct(ctx, spec); }

int16_t destruct(ParseContext* ctx) { return hue::destruct(ctx); }

int16_t parseToken(ParseContext* ctx) {
    const Scan scan{ctx, static_cast<ScannerState*>(ctx->scanner), ctx->cursor};
    scan.state->dotSeen = 0;
    scan.state->exponentSeen = 0;
    char* p = ctx->skipBlanks(scan.start);

    if (ctx->tokenIndex == 0) {
        if (scanComment(scan, p)) return 0;
        if (scanDirective(scan, p)) return 0;
    }
    p = skipLeadingPoint(*scan.state, p);
    if (scanPunctuation(scan, p)) return 0;
    if (scanNumber(scan, p)) return 0;
    scanWord(scan, p);
    return 0;
}

int16_t backscan(ParseContext* ctx) { return backscanUnlessContinued(ctx); }

}  // namespace hue::sqr
