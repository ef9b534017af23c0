#include "scanner.h"

#include <cstring>
#include <iterator>
#include <optional>

#include "chars.h"
#include "heap.h"
#include "number_scan.h"

namespace hue::php {
namespace {

// ---- Comments, numbers, words and variables ----------------------------------

// What the first character of a token starts.
enum class Lead : uint8_t {
    End,
    Hash,
    Slash,
    Point,
    Digit,
    Bracket,
    Brace,
    DoubleQuote,
    SingleQuote,
    Less,
    Dollar,
    Punct,
    Word,
    Stray,
};

constexpr auto leads = byteTable<Lead>([](char c) {
    switch (c) {
    case '\0': return Lead::End;
    case '#': return Lead::Hash;
    case '/': return Lead::Slash;
    case '.': return Lead::Point;
    case '[':
    case ']': return Lead::Bracket;
    case '{':
    case '}': return Lead::Brace;
    case '"': return Lead::DoubleQuote;
    case '\'': return Lead::SingleQuote;
    case '<': return Lead::Less;
    case '$': return Lead::Dollar;
    default: break;
    }
    if (isDigit(c)) return Lead::Digit;
    if (isWordChar(c)) return Lead::Word;
    if (isPunct(c)) return Lead::Punct;
    return Lead::Stray;
});

// Searches for a "*/" whose "*" is at or after q, so that neither the "*" of
// the opener nor a "*" ending the previous line closes the comment.
// The C library's search passes a documentation comment's lines many bytes
// at a time.
Token blockComment(const Cursor& cur, char* q) {
    if (char* close = std::strstr(q, "*/")) return cur.at(close + 2, Comment);
    return cur.toLineEnd(q, Comment, LineEffect::InComment);
}

// The longest run of letters, digits and "_" from p, looked up even when
// empty. An empty run at a byte no rule takes is that one
// character, so that every call advances; at the line's end it is nothing.
HUE_ALWAYS_INLINE Token word(const Cursor& cur, char* p) {
    char* end = eatWhile(p, isWordByte);
    const int32_t value = lookupWord<WordBuffer>(cur.block(), p, end);
    if (end == p && *p != '\0') ++end;
    return cur.withBlanks(end, value != 0 ? value : Plain);
}

// "$" and a name, looked up with its "$"; a lone "$" keeps the class of the
// token before it. Like a word, but by the rules of strings.
HUE_ALWAYS_INLINE Token variable(const Cursor& cur, char* p) {
    const int32_t previous = cur.ctx->tokenClass;
    if (*p == '\0') return cur.at(p, previous);  // only blanks were left
    char* q;
    if (startsName(p[1])) {
        q = p + 2;
    } else if (p[1] == '$' && startsName(p[2])) {
        q = p + 3;  // a variable variable
    } else {
        return cur.at(p + 1, previous);
    }
    q = eatWhile(q, isWordByte);
    const int32_t value = lookupWord<WordBuffer>(cur.block(), p, q);
    return cur.at(q, value != 0 ? value : ClassVariables);
}

// ---- Strings and here-documents ----------------------------------------------
//
// A "$" splits a string or a here-document body: the text before it, the
// variable, and the text after it are tokens of their own, the scan stopping
// just before the "$" and leaving pendingVariable for the next call. These
// rules return a token that ends exactly where the scan stopped; the caller
// decides whether blanks go with it.

Token closeString(Cursor& cur, char* end) {
    cur.block().closeString();
    return cur.at(end, String);
}

// `dollar` is the "$"; the variable is the next token.
Token stopBeforeVariable(Cursor& cur, char* dollar) {
    cur.block().awaitVariable();
    return cur.at(dollar, String);
}

// Where `prefix` ends in `text`, or null when text does not begin with it.
// Stops at the first difference, so a line shorter than the prefix is read no
// further than its NUL.
char* afterPrefix(char* text, const char* prefix) {
    for (; *prefix != '\0'; ++text, ++prefix)
        if (*text != *prefix) return nullptr;
    return text;
}

// What a string part's search stops at, by table: a backslash, a "$" and the
// NUL in every string (AnyQuote), and each of the two usual quotes.
enum StringStop : uint8_t { AnyQuote = 1, DoubleQuoted = 2, SingleQuoted = 4 };
constexpr auto stringStops = byteTable<uint8_t>([](char c) -> uint8_t {
    if (c == '\\' || c == '$' || c == '\0') return AnyQuote | DoubleQuoted | SingleQuoted;
    if (c == '"') return DoubleQuoted;
    if (c == '\'') return SingleQuoted;
    return 0;
});

// The first byte from q that is the quote (none when it is the NUL), a
// backslash or a "$"; null at the line's end. A part resumed in the middle of
// a string may have taken any byte for its quote: those go the slower way.
char* findStringStop(char* q, char quote) {
    const uint8_t stopsAt = quote == '"'    ? AnyQuote | DoubleQuoted
                            : quote == '\'' ? AnyQuote | SingleQuoted
                            : quote == '\0' ? AnyQuote
                                            : 0;
    if (stopsAt == 0) {
        const char stops[] = {quote, '\\', '$', '\0'};
        return findAnyOf(q, stops);
    }
    while ((byteClass(stringStops, *q) & stopsAt) == 0) ++q;
    return *q != '\0' ? q : nullptr;
}

Token stringPart(Cursor& cur, char* p) {
    const Block& block = cur.block();
    if (!block.inString) {
        cur.block().takeQuote(*p);
    } else if (*p == block.quoteChar && *p != '\0') {
        return closeString(cur, p + 1);
    }

    // A blank just before a "$" is a string part of its own, so that the
    // blank between two variables keeps the string's colour. The step back
    // stays within this call's text: the blank before `start` belongs to an
    // earlier token, and stepping onto it would end this token where it began.
    if (*p == '$' && p > cur.start && isSpace(p[-1])) --p;

    if (*p != '\0' && *p != '\\' && p[1] == '$') return stopBeforeVariable(cur, p + 1);
    if (*p != '\0') ++p;  // the opening quote, or the first character of a resumed part

    const char quote = block.quoteChar;
    // The quote, a backslash and a "$" need a look of their own; one search
    // passes the other bytes. Of the bytes it passes, only the one right
    // before a "$" can end the part.
    char* q = p;
    for (;;) {
        char* stop = findStringStop(q, quote);
        if (stop == nullptr) {
            q = endOfLine(q);
            break;
        }
        if (*stop == '$' && stop > q) {
            q = stop - 1;
            break;
        }
        q = stop;
        // One step at the byte that needs a look.
        if (*q == quote || *q == '\0') break;
        // An escaped quote does not end the string (a quote never is the NUL,
        // else this would step onto it and look past the line).
        if (*q == '\\' && q[1] == quote && quote != '\0') ++q;
        if (q[1] == '$' && *q != '\\') break;
        ++q;
    }

    if (*q == '\0') return closeString(cur, q);  // a string never continues by itself
    // A "$" right after the closing quote still splits: the quote does not close.
    if (*q != '\\' && q[1] == '$') return stopBeforeVariable(cur, q + 1);
    return closeString(cur, q + 1);
}

// From just after the "<<<". An opener while a here-document is held
// replaces it.
Token openHereDoc(Cursor& cur, char* p) {
    HUE_EXPECT(p[-3] == '<' && p[-2] == '<' && p[-1] == '<');
    char* q = cur.skipBlanks(p);
    if (!startsName(*q)) {
        cur.block().closeHereDoc();
        return cur.at(q, Plain);
    }
    char* r = eatWhile(q, isWordByte);
    if (!cur.block().openHereDoc(q, r)) return cur.at(r, Plain);  // no memory: nothing opens
    return cur.at(r, String, LineEffect::Continued);
}

Token hereDocBody(Cursor& cur, char* p) {
    const Block& block = cur.block();
    // The terminator is looked for only at the first token of a line, as a
    // prefix: what follows it on the line is code again.
    if (cur.firstOfLine() && block.hereDocTerminator != nullptr) {
        if (char* end = afterPrefix(p, block.hereDocTerminator)) {
            cur.block().closeHereDoc();
            return cur.at(end, String);
        }
    }
    // A "$" at p itself is never split off: p is where this piece begins.
    char* q = p;
    for (; *q != '\0'; ++q) {
        if (q[1] == '$' && *q != '\\') return stopBeforeVariable(cur, q + 1);
    }
    return cur.at(q, String, LineEffect::Continued);
}

// An open construct, the innermost first: a variable split off a string or
// here-document, an open here-document, an open string, then what the
// previous line left open.
std::optional<Token> resume(Cursor& cur, char* p) {
    const Block& block = cur.block();
    const bool normal = cur.ctx->lineState == LineNormal;
    if (normal && (block.pendingVariable | block.hereDocOpen | block.inString) == 0)
        return std::nullopt;  // the usual case
    if (normal && block.pendingVariable) {
        cur.block().takeVariable();
        return variable(cur, p);
    }
    if (block.hereDocOpen) return cur.withBlanks(hereDocBody(cur, p));
    if (normal && block.inString) return cur.withBlanks(stringPart(cur, p));
    if (!normal && cur.mayResume()) {
        if (cur.ctx->tokenClass == String) return cur.withBlanks(stringPart(cur, p));
        if (cur.ctx->tokenClass == Comment) return cur.withBlanks(blockComment(cur, p));
    }
    return std::nullopt;
}

// The token at p, the first non-blank position of the call, by its first
// byte. Lone punctuation goes one character from where the cursor stood, so
// blanks before it go one per call.
Token dispatch(Cursor& cur, char* p) {
    const Lead lead = byteClass(leads, *p);
    // Most tokens are words or lone punctuation: a test for each before the
    // jump table, whose indirect jump real text predicts poorly.
    if (lead == Lead::Word) return word(cur, p);
    if (lead == Lead::Punct) return cur.oneChar(Plain);
    switch (lead) {
    case Lead::Hash: return cur.toLineEnd(p, Comment);
    case Lead::Slash:
        if (p[1] == '/') return cur.toLineEnd(p, Comment);
        if (p[1] == '*') return cur.withBlanks(blockComment(cur, p + 2));
        return cur.oneChar(Plain);
    case Lead::Bracket: return cur.withBlanks(p + 1, ClassBrackets, LineEffect::Keep);
    case Lead::Brace: return cur.withBlanks(p + 1, ClassBraces, LineEffect::Keep);
    case Lead::DoubleQuote:
        if (precededBy(cur, p, '\\')) return cur.oneChar(Plain);
        return stringPart(cur, p);
    case Lead::SingleQuote:
        if (precededBy(cur, p, '\\') || precededBy(cur, p, '$')) return cur.oneChar(Plain);
        return stringPart(cur, p);
    case Lead::Less:
        if (p[1] == '<' && p[2] == '<') return openHereDoc(cur, p + 3);
        return cur.oneChar(Plain);
    case Lead::Dollar: return cur.withBlanks(variable(cur, p));
    case Lead::Punct: return cur.oneChar(Plain);
    case Lead::Point:
        if (!isDigit(p[1])) return cur.oneChar(Plain);
        [[fallthrough]];
    case Lead::Digit: return numberOrWord<word>(cur, scanNumber(p));
    // Only blanks were left, or a byte that starts no token: the word rule
    // looks even the empty run up.
    case Lead::End:
    case Lead::Stray:
    case Lead::Word: break;
    default: noOtherValue();
    }
    return word(cur, p);
}

}  // namespace

void Block::closeHereDoc() {
    heapFree(hereDocTerminator);
    hereDocTerminator = nullptr;
    hereDocOpen = 0;
}

bool Block::openHereDoc(const char* begin, const char* end) {
    closeHereDoc();
    hereDocTerminator = heapCopyRange(begin, end);
    hereDocOpen = hereDocTerminator != nullptr ? 1 : 0;
    return hereDocOpen != 0;
}

int16_t construct(ParseContext* ctx, Rules rules) { return constructIndexed<Block>(ctx, spec, rules); }

int16_t destruct(ParseContext* ctx) {
    if (ctx->block != nullptr) blockOf(ctx).closeHereDoc();
    return hue::destruct(ctx);
}

int16_t initParser(ParseContext* ctx) {
    if (ctx->block != nullptr) blockOf(ctx).closeHereDoc();
    return 0;
}

int16_t parseToken(ParseContext* ctx) {
    Cursor cur(ctx, &blockOf(ctx));
    char* p = cur.skipBlanks(cur.start);
    if (const std::optional<Token> open = resume(cur, p)) return emit(ctx, *open);
    if (cur.blanksBefore(p)) return emit(ctx, cur.blanks(p));
    return emit(ctx, dispatch(cur, p));
}

// A line with a comment delimiter and no double quote is a place to stop.
int16_t backscan(ParseContext* ctx) {
    const char* line = ctx->cursor;
    if (line != nullptr && lineHasBlockCommentMark(line) && !lineContainsChar(line, '"')) ctx->backscanStop = 1;
    return 0;
}

}  // namespace hue::php
