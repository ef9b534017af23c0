/*
 * Colours SQR report source one token per call: parseToken skips the blanks at the cursor,
 * dispatch picks a rule from the first byte after them, and the Token that rule returns goes out
 * through emit. A rule settles where the token ends, its class and its effect on the line state.
 * construct has to succeed before the first parseToken, because it builds the hashed index that
 * word lookups read from the ScannerState behind ctx->scanner. The rules read that state but store
 * no scanning progress in it, so a line that ends inside a string or directive leaves nothing
 * behind for the next one.
 */
#include "scanner.h"

#include <iterator>

#include "chars.h"
#include "keyword_index.h"
#include "number_scan.h"
#include "token.h"

namespace hue::sqr {
namespace {

// Position is meaning here: entry i names class FirstPluginClass + i, so "Custom Keyword", the
// fifth, belongs to ClassCustom, the fifth enumerator of SqrClass. Reorder the two together.
const char* const classNames[] = {
    "Begin sql/select", "Attributes for commands", "SQR Commands",          "SQR Sections",
    "Custom Keyword",   "SQR Declarations",        "Placement/Function ()",
};
// ClassParentheses is the last enumerator, so this works out as 6 + 1 = 7 names. It checks the
// count and not the order: two swapped names still compile.
static_assert(std::size(classNames) == ClassParentheses + 1 - FirstPluginClass);

// Stored group by group; the repeated attribute words are kept as they are,
// so the table starts with 205 entries for 198 words.
const KeywordEntry builtins[] = {
    {"begin-select", ClassBeginSelect},
    {"begin-sql", ClassBeginSelect},
    {"end-select", ClassBeginSelect},
    {"end-sql", ClassBeginSelect},
    {"begin-execute", ClassBeginSelect},
    {"end-execute", ClassBeginSelect},
    {"to", ClassCommandAttribute},
    {"by", ClassCommandAttribute},
    {"system", ClassCommandAttribute},
    {"point-size", ClassCommandAttribute},
    {"font-type", ClassCommandAttribute},
    {"symbol-set", ClassCommandAttribute},
    {"font", ClassCommandAttribute},
    {"pitch", ClassCommandAttribute},
    {"into", ClassCommandAttribute},
    {"quiet", ClassCommandAttribute},
    {"edit", ClassCommandAttribute},
    {"bold", ClassCommandAttribute},
    {"box", ClassCommandAttribute},
    {"center", ClassCommandAttribute},
    {"code-printer", ClassCommandAttribute},
    {"date", ClassCommandAttribute},
    {"fill", ClassCommandAttribute},
    {"match", ClassCommandAttribute},
    {"money", ClassCommandAttribute},
    {"nop", ClassCommandAttribute},
    {"number", ClassCommandAttribute},
    {"on-break", ClassCommandAttribute},
    {"skiplines", ClassCommandAttribute},
    {"procedure", ClassCommandAttribute},
    {"after", ClassCommandAttribute},
    {"before", ClassCommandAttribute},
    {"save", ClassCommandAttribute},
    {"level", ClassCommandAttribute},
    {"set", ClassCommandAttribute},
    {"shade", ClassCommandAttribute},
    {"underline", ClassCommandAttribute},
    {"wrap", ClassCommandAttribute},
    {"keep-top", ClassCommandAttribute},
    {"strip", ClassCommandAttribute},
    {"line-height", ClassCommandAttribute},
    {"times", ClassCommandAttribute},
    {"from", ClassCommandAttribute},
    {"for-reports", ClassCommandAttribute},
    {"local", ClassCommandAttribute},
    {"on-error", ClassCommandAttribute},
    {"loops", ClassCommandAttribute},
    {"using", ClassCommandAttribute},
    {"name", ClassCommandAttribute},
    {"with", ClassCommandAttribute},
    {"size", ClassCommandAttribute},
    {"field", ClassCommandAttribute},
    {"type", ClassCommandAttribute},
    {"image-size", ClassCommandAttribute},
    {"source", ClassCommandAttribute},
    {"paper-size", ClassCommandAttribute},
    {"formfeed", ClassCommandAttribute},
    {"orientation", ClassCommandAttribute},
    {"left-margin", ClassCommandAttribute},
    {"need", ClassCommandAttribute},
    {"times", ClassCommandAttribute},
    {"round", ClassCommandAttribute},
    {"horz-line", ClassCommandAttribute},
    {"vert-line", ClassCommandAttribute},
    {"top-margin", ClassCommandAttribute},
    {"right-margin", ClassCommandAttribute},
    {"line-width", ClassCommandAttribute},
    {"max-columns", ClassCommandAttribute},
    {"bottom-margin", ClassCommandAttribute},
    {"page-depth", ClassCommandAttribute},
    {"max-lines", ClassCommandAttribute},
    {"char-width", ClassCommandAttribute},
    {"line-height", ClassCommandAttribute},
    {"before-report", ClassCommandAttribute},
    {"after-report", ClassCommandAttribute},
    {"before-page", ClassCommandAttribute},
    {"after-page", ClassCommandAttribute},
    {"layout", ClassCommandAttribute},
    {"printer-type", ClassCommandAttribute},
    {"default-numeric", ClassCommandAttribute},
    {"decimal", ClassCommandAttribute},
    {"float", ClassCommandAttribute},
    {"date", ClassCommandAttribute},
    {"integer", ClassCommandAttribute},
    {"noline", ClassCommandAttribute},
    {"number", ClassCommandAttribute},
    {"money", ClassCommandAttribute},
    {"date", ClassCommandAttribute},
    {"round", ClassCommandAttribute},
    {"when", ClassCommandAttribute},
    {"when-other", ClassCommandAttribute},
    {"declare-chart", ClassDeclaration},
    {"declare-image", ClassDeclaration},
    {"declare-layout", ClassDeclaration},
    {"declare-printer", ClassDeclaration},
    {"declare-procedure", ClassDeclaration},
    {"declare-report", ClassDeclaration},
    {"declare-variable", ClassDeclaration},
    {"declare-color-map", ClassDeclaration},
    {"declare-connection", ClassDeclaration},
    {"declare-toc", ClassDeclaration},
    {"end-declare", ClassDeclaration},
    {"begin-document", ClassDeclaration},
    {"end-document", ClassDeclaration},
    {"add", ClassCommand},
    {"alter-color-map", ClassCommand},
    {"alter-connection", ClassCommand},
    {"alter-locale", ClassCommand},
    {"alter-printer", ClassCommand},
    {"array-add", ClassCommand},
    {"array-divide", ClassCommand},
    {"array-multiply", ClassCommand},
    {"array-subtract", ClassCommand},
    {"ask", ClassCommand},
    {"break", ClassCommand},
    {"call", ClassCommand},
    {"clear-array", ClassCommand},
    {"close", ClassCommand},
    {"columns", ClassCommand},
    {"commit", ClassCommand},
    {"concat", ClassCommand},
    {"connect", ClassCommand},
    {"create-array", ClassCommand},
    {"create-color-palette", ClassCommand},
    {"display", ClassCommand},
    {"divide", ClassCommand},
    {"do", ClassCommand},
    {"else", ClassCommand},
    {"encode", ClassCommand},
    {"end-evaluate", ClassCommand},
    {"end-if", ClassCommand},
    {"end-while", ClassCommand},
    {"evaluate", ClassCommand},
    {"execute", ClassCommand},
    {"exit-select", ClassCommand},
    {"extract", ClassCommand},
    {"find", ClassCommand},
    {"get", ClassCommand},
    {"get-color", ClassCommand},
    {"goto", ClassCommand},
    {"graphic", ClassCommand},
    {"if", ClassCommand},
    {"input", ClassCommand},
    {"last-page", ClassCommand},
    {"let", ClassCommand},
    {"load-lookup", ClassCommand},
    {"lookup", ClassCommand},
    {"lowercase", ClassCommand},
    {"mbtosbs", ClassCommand},
    {"move", ClassCommand},
    {"multiply", ClassCommand},
    {"new-page", ClassCommand},
    {"new-report", ClassCommand},
    {"next-column", ClassCommand},
    {"next-listing", ClassCommand},
    {"open", ClassCommand},
    {"page-number", ClassCommand},
    {"position", ClassCommand},
    {"print", ClassCommand},
    {"print-bar-code", ClassCommand},
    {"print-chart", ClassCommand},
    {"print-direct", ClassCommand},
    {"print-image", ClassCommand},
    {"put", ClassCommand},
    {"read", ClassCommand},
    {"rollback", ClassCommand},
    {"sbtombs", ClassCommand},
    {"security", ClassCommand},
    {"set-color", ClassCommand},
    {"set-generations", ClassCommand},
    {"set-levels", ClassCommand},
    {"set-members", ClassCommand},
    {"show", ClassCommand},
    {"stop", ClassCommand},
    {"string", ClassCommand},
    {"subtract", ClassCommand},
    {"toc-entry", ClassCommand},
    {"unstring", ClassCommand},
    {"uppercase", ClassCommand},
    {"use", ClassCommand},
    {"use-column", ClassCommand},
    {"use-printer-type", ClassCommand},
    {"use-procedure", ClassCommand},
    {"use-report", ClassCommand},
    {"while", ClassCommand},
    {"write", ClassCommand},
    {"date-time", ClassCommand},
    {"dollar-symbol", ClassCommand},
    {"money-symbol", ClassCommand},
    {"no-formfeed", ClassCommand},
    {"page-size", ClassCommand},
    {"printer-deinit", ClassCommand},
    {"printer-init", ClassCommand},
    {"begin-footing", ClassSection},
    {"begin-heading", ClassSection},
    {"begin-procedure", ClassSection},
    {"begin-program", ClassSection},
    {"begin-report", ClassSection},
    {"begin-setup", ClassSection},
    {"end-footing", ClassSection},
    {"end-heading", ClassSection},
    {"end-procedure", ClassSection},
    {"end-program", ClassSection},
    {"end-report", ClassSection},
    {"end-setup", ClassSection},
};
// Seven of these are repeats: "date" stands three times, and "times", "line-height", "number",
// "money" and "round" twice. The copies of a word carry the same class, so it does not matter
// which one a lookup finds. Dropping one still changes the count and stops the build.
static_assert(std::size(builtins) == 205);

// The size is that of the whole ScannerState, index included, because construct and parseToken
// treat ctx->scanner as one. ClassCustom is the value given to the user's own keywords; word()
// returns a value directly as the token's class.
const PluginSpec spec = {
    classNames,
    static_cast<int32_t>(std::size(classNames)),
    builtins,
    static_cast<int32_t>(std::size(builtins)),
    ClassCustom,
    Compare,
    sizeof(ScannerState),
};

using Cursor = hue::Cursor<ScannerState>;

// ---- Keyword lookup -------------------------------------------------------

// Words are looked up lowered in a case-sensitive table (the index folds).
constexpr auto wordBytes = byteTable<bool>([](char c) { return isWordChar(c) || c == '-'; });
// With "-" counted in, "end-if" is one word and is never looked up as "end" and "if". The price is
// that "a-b" without blanks is one word too, and "if-" does not match "if".
constexpr bool isWordByte(char c) { return byteClass(wordBytes, c); }

// The value of the word [begin, end), lowered; 0 when not listed or 64
// characters or longer.
int32_t lookup(const Cursor& cur, const char* begin, const char* end) {
    // The table goes along with the index because a slot holds a hash and an entry number, not the
    // text of the word. WordBuffer must be the same limit that construct gave to build.
    return cur.state().index.find(cur.state().base.table, begin, end, WordBuffer);
}

// ---- Rules ----------------------------------------------------------------

// From the "#": up to a "//" or "/*", which is left for the next tokens, or
// to the end of the line; a final "-" continues the directive. Not through
// skipBlanks: the directive keeps the blanks before a comment that ends it.
Token directive(const Cursor& cur, char* p) {
    // p starts on the "#", which none of the three tests match, so the token has at least one
    // character. Looking at p[1] is within the line because *p is known not to be the NUL by then.
    for (;; ++p) {
        if (*p == '\0') return cur.at(p, Preprocessor);
        // A single "/" stays part of the directive. As the scan stops here, a "-" that ends a
        // comment after the directive does not continue it: "#a//b-" yields "#a" and no
        // continuation.
        if (*p == '/' && (p[1] == '/' || p[1] == '*')) return cur.at(p, Preprocessor);
        // The hyphen must be the very last byte; with a blank after it, it is ordinary text. It is
        // taken into the token, hence p + 1.
        if (*p == '-' && p[1] == '\0') return cur.at(p + 1, Preprocessor, LineEffect::Continued);
    }
}

// The four excluded bytes are those that may continue, escape, close or end the string. The NUL
// has to stay among them, or eatWhile would run on past the line.
constexpr auto plainStringBytes =
    byteTable<bool>([](char c) { return c != '-' && c != '\\' && c != '\'' && c != '\0'; });
constexpr bool isPlainStringByte(char c) { return byteClass(plainStringBytes, c); }

// From just after the opening quote. A backslash escapes the next character;
// an unescaped "-" standing last continues the string on the next line. An
// empty body, or a quote that ends the line, leaves lineState alone. Never
// passes the line's NUL, even for a backslash standing last.
Token string(const Cursor& cur, char* p) {
    if (*p == '\'') return cur.withBlanks(p + 1, String, LineEffect::Keep);
    if (*p == '\0') return cur.at(p, String, LineEffect::Keep);
    // At the top of each round *p is neither a quote nor the NUL: the two tests above ensure it
    // for the first round, the two at the bottom for later ones.
    for (;;) {
        // Body "ab-": the first round eats "ab" and stops at the hyphen, and the second finds the
        // NUL behind it and reports the line as continued. An escaped hyphen standing last never
        // gets here, since the backslash step skips it.
        if (*p == '-' && p[1] == '\0') return cur.at(p + 1, String, LineEffect::Continued);
        if (*p == '\\') {
            // Stepping over two characters here would land beyond the NUL, so a lone final
            // backslash is taken by itself.
            if (p[1] == '\0') return cur.at(p + 1, String);
            p += 2;
        } else {
            // Starts at p + 1 because the byte at p has already been judged. Starting at p would
            // make no progress on a hyphen inside the string, as in "a-b", and the loop would
            // never end.
            p = eatWhile(p + 1, isPlainStringByte);  // the bytes that need no second look
        }
        // A doubled quote is not an escape: 'a''b' comes out as two String tokens, 'a' and 'b'.
        if (*p == '\'') return cur.withBlanks(p + 1, String);
        // Unclosed and without a final hyphen, the string simply stops at the end of the line and
        // is not reported as continued.
        if (*p == '\0') return cur.at(p, String);
    }
}

// Letters, digits, "_" and "-", looked up lowered, and the blanks after them.
HUE_ALWAYS_INLINE Token word(const Cursor& cur, char* p) {
    char* end = eatWhile(p, isWordByte);
    const int32_t value = lookup(cur, p, end);
    // A listed word's value is its class already; 0, for a word not listed or too long, becomes
    // Plain.
    return cur.withBlanks(end, value != 0 ? value : Plain);
}

// What the first character of a token starts.
enum class Lead : uint8_t { End, Bang, Hash, Point, Digit, Quote, Parenthesis, Punct, Word, Stray };

// Evaluated at compile time, one Lead per byte value. The switch settles the special characters
// before the general tests can claim them.
constexpr auto leads = byteTable<Lead>([](char c) {
    switch (c) {
    case '\0': return Lead::End;
    case '!': return Lead::Bang;
    case '#': return Lead::Hash;
    case '.': return Lead::Point;
    // Only the single quote opens a string; the double quote has no case here.
    case '\'': return Lead::Quote;
    case '(':
    case ')': return Lead::Parenthesis;
    default: break;
    }
    // Has to come before the word test, because digits are word characters as well and numbers
    // would otherwise be read as words.
    if (isDigit(c)) return Lead::Digit;
    if (isWordChar(c)) return Lead::Word;
    if (isPunct(c)) return Lead::Punct;  // a leading "-" among them
    return Lead::Stray;
});

// The token at p, the first non-blank position of the call, by its first
// byte. Lone punctuation goes one character from where the cursor stood, so
// blanks before it go one per call.
Token dispatch(const Cursor& cur, char* p) {
    // A new Lead needs its own case here, since the default is marked as unreachable.
    switch (byteClass(leads, *p)) {
    // Reached when "!" starts a token; inside a string or a directive it has already been consumed
    // by that rule.
    case Lead::Bang: return cur.toLineEnd(p, Comment);  // on any call for the line
    case Lead::Hash:
        // A directive only on the line's first call; later "#" is punctuation.
        return cur.firstOfLine() ? directive(cur, p) : cur.oneChar(Plain);
    case Lead::Point:
        // ".5" goes on to the number scan with p still on the point; a point with no digit after
        // it is punctuation.
        if (!isDigit(p[1])) return cur.oneChar(Plain);
        [[fallthrough]];
    case Lead::Digit: return numberOrWord<word>(cur, scanNumber(p));
    case Lead::Word: return word(cur, p);
    case Lead::Quote: return string(cur, p + 1);
    // One parenthesis per token, so "((" takes two calls. Keep leaves lineState as it was.
    case Lead::Parenthesis: return cur.withBlanks(p + 1, ClassParentheses, LineEffect::Keep);
    case Lead::Punct: return cur.oneChar(Plain);
    case Lead::End: return cur.nothingLeft(p);
    case Lead::Stray: break;
    default: noOtherValue();
    }
    return cur.stray(p);
}

}  // namespace

int16_t construct(ParseContext* ctx) {
    const int16_t result = hue::construct(ctx, spec);
    // The index is made from the finished keyword table, so it must come after the shared
    // construct. On failure the result is passed on and ctx->scanner is not touched.
    if (result == 0) {
        auto* state = static_cast<ScannerState*>(ctx->scanner);
        state->index.build(state->base.table, Compare, WordBuffer);
    }
    return result;
}

// The index lies inside ScannerState as a plain array, so it needs no release of its own.
int16_t destruct(ParseContext* ctx) { return hue::destruct(ctx); }

// Nothing is resumed: a continued line is only reported to the host.
int16_t parseToken(ParseContext* ctx) {
    const Cursor cur(ctx, static_cast<ScannerState*>(ctx->scanner));
    // The position after the blanks is passed separately while cur.start stays where the host left
    // it; oneChar depends on that to advance from the old position.
    return emit(ctx, dispatch(cur, cur.skipBlanks(cur.start)));
}

int16_t backscan(ParseContext* ctx) { return backscanUnlessContinued(ctx); }

}  // namespace hue::sqr
