#include "scanner.h"

#include <cstring>
#include <iterator>

#include "chars.h"
#include "keyword_index.h"
#include "number_scan.h"
#include "token.h"

namespace hue::pascal {
namespace {

const char* const classNames[] = {"Block Delimiters", "Procedure Definitions", "Simple Types", "Custom Keywords"};
static_assert(std::size(classNames) == CustomKeywords + 1 - FirstPluginClass);

// Copied first, in this order, then the host's custom keywords; the table is
// sorted once after both.
const KeywordEntry builtins[] = {
    {"and", Keyword},
    {"array", Keyword},
    {"asm", Keyword},
    {"case", Keyword},
    {"const", Keyword},
    {"constructor", Keyword},
    {"destructor", Keyword},
    {"div", Keyword},
    {"do", Keyword},
    {"downto", Keyword},
    {"else", Keyword},
    {"exports", Keyword},
    {"for", Keyword},
    {"goto", Keyword},
    {"if", Keyword},
    {"implementation", Keyword},
    {"in", Keyword},
    {"inherited", Keyword},
    {"inline", Keyword},
    {"interface", Keyword},
    {"label", Keyword},
    {"library", Keyword},
    {"mod", Keyword},
    {"nil", Keyword},
    {"not", Keyword},
    {"of", Keyword},
    {"or", Keyword},
    {"program", Keyword},
    {"packed", Keyword},
    {"record", Keyword},
    {"set", Keyword},
    {"shl", Keyword},
    {"shr", Keyword},
    {"then", Keyword},
    {"to", Keyword},
    {"type", Keyword},
    {"unit", Keyword},
    {"uses", Keyword},
    {"var", Keyword},
    {"while", Keyword},
    {"with", Keyword},
    {"xor", Keyword},
    {"absolute", Keyword},
    {"assembler", Keyword},
    {"export", Keyword},
    {"external", Keyword},
    {"far", Keyword},
    {"forward", Keyword},
    {"index", Keyword},
    {"interrupt", Keyword},
    {"near", Keyword},
    {"private", Keyword},
    {"public", Keyword},
    {"resident", Keyword},
    {"virtual", Keyword},
    {"begin", BlockDelimiters},
    {"end", BlockDelimiters},
    {"repeat", BlockDelimiters},
    {"until", BlockDelimiters},
    {"procedure", ProcedureDefinitions},
    {"function", ProcedureDefinitions},
    {"boolean", SimpleTypes},
    {"char", SimpleTypes},
    {"file", SimpleTypes},
    {"integer", SimpleTypes},
    {"longint", SimpleTypes},
    {"object", SimpleTypes},
    {"real", SimpleTypes},
    {"string", SimpleTypes},
};
static_assert(std::size(builtins) == 69);

const PluginSpec spec = {
    classNames,
    static_cast<int32_t>(std::size(classNames)),
    builtins,
    static_cast<int32_t>(std::size(builtins)),
    CustomKeywords,
    Compare,
    sizeof(ScannerState),
};

using Scan = Call<ScannerState>;

// ---- Keyword lookup -------------------------------------------------------

using Index = KeywordIndex<WordCase::Folded>;
constexpr auto wordBytes = byteTable<bool>(isWordChar);
constexpr bool isWordByte(char c) { return byteClass(wordBytes, c); }

// The value of the word [begin, run.end); 0 when not listed or 32 characters
// or longer.
int32_t lookup(const Scan& scan, const char* begin, WordRun run) {
    return scan.state->index.find(scan.state->base.table, begin, run, WordBuffer);
}

// ---- Rules ----------------------------------------------------------------

// The rest of a block comment from `body`: just past its closer, or to the
// line's end, still open.
Token commentBody(const Scan& scan, char* body, int32_t kind) {
    if (kind == ParenStarComment) {
        if (char* close = std::strstr(body, "*)")) return scan.withBlanks(close + 2, Comment);
    } else {
        if (char* close = std::strchr(body, '}')) return scan.withBlanks(close + 1, Comment);
    }
    return scan.toLineEnd(body, Comment, LineEffect::InComment);
}

// A line that starts inside a block comment: the opener is not on it, so
// the kind opened last says which closer to look for.
Token resumeComment(const Scan& scan, char* p) { return commentBody(scan, p, scan.state->openCommentKind); }

// `body` is the first character after the opener; the opener's own "*" can
// therefore never close a "(*" comment.
Token openComment(const Scan& scan, char* body, CommentKind kind) {
    scan.state->openCommentKind = kind;
    return commentBody(scan, body, kind);
}

// A string never goes on in the next line; a doubled quote closes one string
// token and opens the next.
Token string(const Scan& scan, char* body) {
    if (char* close = std::strchr(body, '\'')) return scan.withBlanks(close + 1, String);
    return scan.toLineEnd(body, String);
}

// Letters, digits and "_", and the blanks after them.
Token word(const Scan& scan, char* p) {
    const WordRun run = Index::scan(p, isWordByte);
    const int32_t value = lookup(scan, p, run);
    return scan.withBlanks(run.end, value != 0 ? value : Plain);
}

// What the first character of a token starts.
enum class Lead : uint8_t { End, Brace, Parenthesis, Quote, Point, Digit, Punct, Word, Stray };

constexpr auto leads = byteTable<Lead>([](char c) {
    switch (c) {
    case '\0': return Lead::End;
    case '{': return Lead::Brace;
    case '(': return Lead::Parenthesis;
    case '\'': return Lead::Quote;
    case '.': return Lead::Point;
    default: break;
    }
    if (isDigit(c)) return Lead::Digit;
    if (isWordChar(c)) return Lead::Word;
    if (isPunct(c)) return Lead::Punct;
    return Lead::Stray;
});

// The token at p, the first non-blank position of the call. Lone punctuation
// goes one character from where the cursor stood, so blanks before it go one
// per call.
Token token(Scan& scan, char* p) {
    switch (byteClass(leads, *p)) {
    case Lead::Brace: return openComment(scan, p + 1, BraceComment);
    case Lead::Parenthesis: return p[1] == '*' ? openComment(scan, p + 2, ParenStarComment) : scan.oneChar(Plain);
    case Lead::Quote: return string(scan, p + 1);
    case Lead::Point:
        if (!isDigit(p[1])) return scan.oneChar(Plain);
        scan.number.dotSeen = true;  // ".5": the point belongs to the number
        ++p;
        [[fallthrough]];
    case Lead::Digit:
        if (char* end = scanNumber(scan.number, p)) return scan.withBlanks(end, Number);
        [[fallthrough]];  // not a number after all: a word
    case Lead::Word: return word(scan, p);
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
    char* p = scan.skipBlanks(scan.start);
    const bool inComment = ctx->lineState == LineInComment && scan.mayResume();
    return emit(ctx, inComment ? resumeComment(scan, p) : token(scan, p));
}

// A line with "(*" anywhere, or with "{" and no "}", is a place to stop.
int16_t backscan(ParseContext* ctx) {
    const char* line = ctx->cursor;
    if (lineContains(line, "(*") || (lineContainsChar(line, '{') && !lineContainsChar(line, '}')))
        ctx->backscanStop = 1;
    return 0;
}

}  // namespace hue::pascal
