#include "scanner.h"

#include <algorithm>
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


// ---- Today's rules -------------------------------------------------------------
//
// A text starts outside PHP: markup, a Plain token up to each opening tag
// (or the line's end), with no keywords, strings, comments or braces in it.
// Inside PHP, strings (single-quoted ones among them),
// documentation and block comments and here-documents run over line ends;
// the block says which one is open (Block::open), and every token inside it
// leaves LineContinued (a comment LineInComment). PHP reads its words
// whatever their case and takes bytes from 0x80 on as letters of a name.

// What the first byte of a token inside PHP starts.
enum class Start : uint8_t {
    End,
    Word,
    Punct,
    Digit,
    Point,
    Dollar,
    SingleQuote,
    DoubleQuote,
    Backtick,
    Hash,
    Slash,
    Question,
    Less,
    Minus,
    Colon,
    Backslash,
    Brace,
    Bracket,
    Stray,
};

// Letters, "_" and the bytes of a UTF-8 character: what starts a name.
constexpr bool isNameStart(char c) { return startsName(c) || static_cast<unsigned char>(c) >= 0x80; }
constexpr bool isNameChar(char c) { return isNameStart(c) || isDigit(c); }
inline constexpr auto nameBytes = byteTable<bool>(isNameChar);
constexpr bool isNameByte(char c) { return byteClass(nameBytes, c); }

constexpr auto starts = byteTable<Start>([](char c) {
    switch (c) {
    case '\0': return Start::End;
    case '.': return Start::Point;
    case '$': return Start::Dollar;
    case '\'': return Start::SingleQuote;
    case '"': return Start::DoubleQuote;
    case '`': return Start::Backtick;
    case '#': return Start::Hash;
    case '/': return Start::Slash;
    case '?': return Start::Question;
    case '<': return Start::Less;
    case '-': return Start::Minus;
    case ':': return Start::Colon;
    case '\\': return Start::Backslash;
    case '{':
    case '}': return Start::Brace;
    case '[':
    case ']': return Start::Bracket;
    default: break;
    }
    if (isDigit(c)) return Start::Digit;
    if (isNameStart(c)) return Start::Word;
    if (isPunct(c)) return Start::Punct;
    return Start::Stray;
});

// A token that leaves the construct the block holds open, or the one that
// closes it.
Token inside(const Cursor& cur, char* end, int32_t cls) { return cur.at(end, cls, LineEffect::Continued); }
Token closing(Cursor& cur, char* end, int32_t cls) {
    cur.block().closeConstruct();
    return cur.at(end, cls);
}

// A token of code: the word rule reads what it was.
Token code(Cursor& cur, char* end, int32_t cls, Last last = Last::Other) {
    cur.block().follow(last);
    return cur.at(end, cls);
}

// ---- Markup and the PHP tags

// The length of the opening tag at p ("<?" known): "<?php" and a blank or
// the line's end, "<?=", or a short "<?" and a blank or the line's end; 0
// for none ("<?xml").
std::size_t openingTag(const char* p) {
    if (p[2] == '=') return 3;
    if (p[2] == '\0' || isSpace(p[2])) return 2;
    if (toLower(p[2]) == 'p' && toLower(p[3]) == 'h' && toLower(p[4]) == 'p' && (p[5] == '\0' || isSpace(p[5])))
        return 5;
    return 0;
}

// Outside PHP: the markup up to an opening tag (one Plain token), or the tag.
Token markup(Cursor& cur) {
    char* p = cur.start;
    for (char* q = p; (q = std::strstr(q, "<?")) != nullptr; ++q) {
        if (const std::size_t length = openingTag(q)) {
            if (q > p) return cur.at(q, Plain);
            cur.block().enterPhp();
            return code(cur, q + length, Preprocessor);
        }
    }
    return cur.toLineEnd(p, Plain);
}

// "?>" leaves PHP.
Token closingTag(Cursor& cur, char* p) {
    cur.block().leavePhp();
    return code(cur, p + 2, Preprocessor);
}

// ---- Comments

// A "#" or "//" comment from p, to the line's end or to a "?>", which closes
// PHP even there.
Token lineComment(Cursor& cur, char* p) {
    if (char* close = std::strstr(p, "?>")) return code(cur, close, Comment);
    return code(cur, endOfLine(p), Comment);
}

// A block comment's text from q: to its "*/", or on to the next line.
Token blockCommentFrom(Cursor& cur, char* q) {
    if (char* close = std::strstr(q, "*/")) return closing(cur, close + 2, Comment);
    return cur.toLineEnd(q, Comment, LineEffect::InComment);
}

// ---- Numbers: decimal, hexadecimal, octal and binary, with "_" between digits

template <bool (*Digit)(char)>
char* digitRun(char* p) {
    for (;;) {
        while (Digit(*p)) ++p;
        if (*p != '_' || !Digit(p[1])) return p;
        p += 2;
    }
}
constexpr bool isBinaryDigit(char c) { return c == '0' || c == '1'; }
constexpr bool isOctalDigit(char c) { return c >= '0' && c <= '7'; }

// From a digit, or a point before one. A letter right after the digits is
// not the number's: the word rule takes it.
Token number(Cursor& cur, char* p) {
    if (p[0] == '0') {
        const char base = toLower(p[1]);
        if (base == 'x' && isHexDigit(p[2])) return code(cur, digitRun<isHexDigit>(p + 2), Number);
        if (base == 'b' && isBinaryDigit(p[2])) return code(cur, digitRun<isBinaryDigit>(p + 2), Number);
        if (base == 'o' && isOctalDigit(p[2])) return code(cur, digitRun<isOctalDigit>(p + 2), Number);
    }
    char* q = *p == '.' ? p : digitRun<isDigit>(p);
    if (*q == '.') q = digitRun<isDigit>(q + 1);  // "1." is a number as well
    if (toLower(*q) == 'e') {
        char* r = q + 1;
        if (*r == '+' || *r == '-') ++r;
        if (isDigit(*r)) q = digitRun<isDigit>(r);
    }
    return code(cur, q, Number);
}

// ---- Words and variables

// A word: a custom keyword wherever it stands; a reserved word unless it
// names a member ("$a->list", "Foo::PUBLIC"; "Foo::class" is the keyword) or
// a segment of a qualified name ("Enum\Status"), or follows "function" (a method
// may be called "print"); "from" after "yield".
HUE_ALWAYS_INLINE Token todayWord(Cursor& cur, char* p) {
    char* end = eatWhile(p, isNameByte);
    Block& block = cur.block();
    if (const int32_t custom = lookupWord<WordBuffer>(block, p, end)) return code(cur, end, custom);
    int32_t value = todayIndex.find(todayWords, p, end, WordBuffer);
    const Last before = block.last;
    Last last = Last::Other;
    if (value != 0) {
        const auto length = static_cast<std::size_t>(end - p);
        const auto is = [p, length](const char* word) {
            return std::strlen(word) == length &&
                   std::equal(p, p + length, word, [](char a, char b) { return toLower(a) == b; });
        };
        if (before == Last::Member || before == Last::Backslash || before == Last::Function || *end == '\\') {
            value = 0;
        } else if (before == Last::Scope) {
            if (!is("class")) value = 0;
        } else if (is("yield")) {
            last = Last::Yield;
        } else if (is("function")) {
            last = Last::Function;
        }
    } else if (before == Last::Yield && end - p == 4 && toLower(p[0]) == 'f' && toLower(p[1]) == 'r' &&
               toLower(p[2]) == 'o' && toLower(p[3]) == 'm') {
        value = ClassKeyword;
    }
    return code(cur, end, value != 0 ? value : Plain, last);
}

// The class of the variable [p, end): a predefined one or a custom keyword,
// else Variables.
int32_t variableClass(const Cursor& cur, const char* p, const char* end) {
    const int32_t value = lookupWord<WordBuffer>(cur.block(), p, end);
    return value != 0 ? value : ClassVariables;
}

// "$" and a name ("$$name" too); a "$" before no name is Plain.
Token todayVariable(Cursor& cur, char* p) {
    char* q = p + 1;
    while (*q == '$') ++q;
    if (!isNameStart(*q)) return code(cur, p + 1, Plain);
    q = eatWhile(q + 1, isNameByte);
    return code(cur, q, variableClass(cur, p, q));
}

// ---- Strings and here-documents

// Where the "{" at p is matched on its line, past it; strings inside are
// passed whole. The line's end when it is not.
char* pastMatchingBrace(char* p) {
    int depth = 0;
    for (char* q = p;; ++q) {
        switch (*q) {
        case '\0': return q;
        case '{': ++depth; break;
        case '}':
            if (--depth == 0) return q + 1;
            break;
        case '\'':
        case '"':
            for (const char quote = *q++; *q != quote; ++q) {
                if (*q == '\0') return q;
                if (*q == '\\' && q[1] != '\0') ++q;
            }
            break;
        default: break;
        }
    }
}

// An interpolation starts at p: "$name", "${", "{$".
constexpr bool startsInterpolation(const char* p) {
    return (p[0] == '$' && (isNameStart(p[1]) || p[1] == '{')) || (p[0] == '{' && p[1] == '$');
}

// The interpolation at p (startsInterpolation): "{$expression}" and
// "${expression}" to their brace, "$name" with one "[offset]" (a number,
// a bare word or a variable) or one "->name" or "?->name".
Token interpolation(Cursor& cur, char* p) {
    if (p[0] == '{') return inside(cur, pastMatchingBrace(p), ClassVariables);
    if (p[1] == '{') return inside(cur, pastMatchingBrace(p + 1), ClassVariables);
    char* name = eatWhile(p + 2, isNameByte);
    const int32_t cls = variableClass(cur, p, name);
    char* end = name;
    if (name[0] == '[') {
        char* q = name + 1;
        if (q[0] == '$' && isNameStart(q[1])) {
            q = eatWhile(q + 2, isNameByte);
        } else if (q[0] == '-' && isDigit(q[1])) {
            q = eatWhile(q + 2, isNameByte);
        } else {
            q = eatWhile(q, isNameByte);
        }
        if (q > name + 1 && *q == ']') end = q + 1;
    } else if (name[0] == '-' && name[1] == '>' && isNameStart(name[2])) {
        end = eatWhile(name + 3, isNameByte);
    } else if (name[0] == '?' && name[1] == '-' && name[2] == '>' && isNameStart(name[3])) {
        end = eatWhile(name + 4, isNameByte);
    }
    return inside(cur, end, cls);
}

// The text of a double-quoted or backtick string or of a here-document from
// q, with its escapes: to its closing quote (none for a here-document), to an
// interpolation, or to the line's end.
Token interpolatedText(Cursor& cur, char* q, char quote) {
    for (;; ++q) {
        const char c = *q;
        if (c == '\0') return inside(cur, q, String);
        if (c == quote) return closing(cur, q + 1, String);
        if (c == '\\') {
            if (q[1] != '\0') ++q;
        } else if ((c == '$' || c == '{') && startsInterpolation(q)) {
            return inside(cur, q, String);
        }
    }
}

// A single-quoted string's text from q: only "\\" and "\'" are escapes.
Token singleQuotedText(Cursor& cur, char* q) {
    for (;; ++q) {
        if (*q == '\0') return inside(cur, q, String);
        if (*q == '\'') return closing(cur, q + 1, String);
        if (*q == '\\' && (q[1] == '\\' || q[1] == '\'')) ++q;
    }
}

char quoteOf(Open open) { return open == Open::DoubleQuoted ? '"' : open == Open::Backtick ? '`' : '\0'; }

// A string's opening quote at p and its text as far as the first token goes.
Token openString(Cursor& cur, char* p, Open kind) {
    Block& block = cur.block();
    block.openConstruct(kind);
    block.follow(Last::Other);
    if (kind == Open::SingleQuoted) return singleQuotedText(cur, p + 1);
    return interpolatedText(cur, p + 1, quoteOf(kind));
}

// "<<<" at p: a here-document's opener, "<<<NAME" or "<<<\"NAME\"", or a
// nowdoc's, "<<<'NAME'", when nothing but blanks follows it on the line;
// else the "<" alone.
Token openHereDocument(Cursor& cur, char* p) {
    char* q = p + 3;
    while (*q == ' ' || *q == '\t') ++q;
    const char quote = *q == '\'' || *q == '"' ? *q++ : '\0';
    char* name = q;
    if (isNameStart(*name)) {
        q = eatWhile(name + 1, isNameByte);
        char* end = q;
        if (quote == '\0' || *q++ == quote) {
            char* rest = q;
            while (isSpace(*rest)) ++rest;
            if (*rest == '\0' && cur.block().openHereDoc(name, end)) {
                cur.block().openConstruct(quote == '\'' ? Open::NowDoc : Open::HereDoc);
                return cur.withBlanks(q, String, LineEffect::Continued);
            }
        }
    }
    return code(cur, p + 1, Plain);
}

// A here-document's closing line: its terminator as the line's first text,
// and no letter or digit after it. Where the terminator ends, or null.
char* closingMarker(const Cursor& cur, char* p) {
    const char* terminator = cur.block().hereDocTerminator;
    if (terminator == nullptr) return nullptr;
    while (*p == ' ' || *p == '\t') ++p;
    char* end = afterPrefix(p, terminator);
    return end != nullptr && !isNameByte(*end) ? end : nullptr;
}

// Inside an open construct: from where the cursor stands, blanks included.
Token resumeOpen(Cursor& cur) {
    Block& block = cur.block();
    char* p = cur.start;
    switch (block.open) {
    case Open::Comment: return blockCommentFrom(cur, p);
    case Open::SingleQuoted: return singleQuotedText(cur, p);
    case Open::HereDoc:
    case Open::NowDoc:
        if (cur.firstOfLine()) {
            if (char* end = closingMarker(cur, p)) {
                block.closeHereDoc();
                return closing(cur, end, String);
            }
        }
        if (block.open == Open::NowDoc) return cur.toLineEnd(p, String, LineEffect::Continued);
        break;
    case Open::DoubleQuoted:
    case Open::Backtick: break;
    case Open::None: noOtherValue();
    }
    if (startsInterpolation(p)) return interpolation(cur, p);
    return interpolatedText(cur, p, quoteOf(block.open));
}

// ---- Code

// The token at p inside PHP, the first non-blank position of the call.
Token todayCode(Cursor& cur, char* p) {
    const Start start = byteClass(starts, *p);
    if (start == Start::Word) return todayWord(cur, p);
    if (start == Start::Punct) return code(cur, p + 1, Plain);
    switch (start) {
    case Start::Dollar: return todayVariable(cur, p);
    case Start::Brace: return code(cur, p + 1, ClassBraces);
    case Start::Bracket: return code(cur, p + 1, ClassBrackets);
    case Start::Point:
        if (isDigit(p[1])) return number(cur, p);
        return code(cur, p + 1, Plain);
    case Start::Digit: return number(cur, p);
    case Start::SingleQuote: return openString(cur, p, Open::SingleQuoted);
    case Start::DoubleQuote: return openString(cur, p, Open::DoubleQuoted);
    case Start::Backtick: return openString(cur, p, Open::Backtick);
    case Start::Hash:
        if (p[1] == '[') return code(cur, p + 2, ClassBrackets);  // an attribute
        return lineComment(cur, p + 1);
    case Start::Slash:
        if (p[1] == '/') return lineComment(cur, p + 2);
        if (p[1] == '*') {
            cur.block().openConstruct(Open::Comment);
            cur.block().follow(Last::Other);
            return blockCommentFrom(cur, p + 2);
        }
        return code(cur, p + 1, Plain);
    case Start::Question:
        if (p[1] == '>') return closingTag(cur, p);
        if (p[1] == '-' && p[2] == '>') return code(cur, p + 3, Plain, Last::Member);
        return code(cur, p + 1, Plain);
    case Start::Less:
        if (p[1] == '<' && p[2] == '<') return openHereDocument(cur, p);
        return code(cur, p + 1, Plain);
    case Start::Minus:
        if (p[1] == '>') return code(cur, p + 2, Plain, Last::Member);
        return code(cur, p + 1, Plain);
    case Start::Colon:
        if (p[1] == ':') return code(cur, p + 2, Plain, Last::Scope);
        return code(cur, p + 1, Plain);
    case Start::Backslash: return code(cur, p + 1, Plain, Last::Backslash);
    case Start::End: return cur.nothingLeft(p);
    case Start::Stray:
    case Start::Word:
    case Start::Punct: break;
    default: noOtherValue();
    }
    return code(cur, p + 1, Plain);
}

Token today(Cursor& cur) {
    Block& block = cur.block();
    if (cur.firstOfLine()) block.follow(Last::Other);
    if (block.open != Open::None) return resumeOpen(cur);
    if (block.inPhp == 0) return markup(cur);
    char* p = cur.skipBlanks(cur.start);
    if (cur.blanksBefore(p)) return cur.blanks(p);
    return todayCode(cur, p);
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

int16_t construct(ParseContext* ctx, Rules rules) {
    return constructIndexed<Block>(ctx, rules == Rules::Current ? currentSpec : spec, rules);
}

int16_t destruct(ParseContext* ctx) {
    if (ctx->block != nullptr) blockOf(ctx).closeHereDoc();
    return hue::destruct(ctx);
}

// Under today's rules the scan starts again at a text's start: outside PHP.
int16_t initParser(ParseContext* ctx) {
    if (ctx->block != nullptr) {
        Block& block = blockOf(ctx);
        if (block.rules == Rules::Current)
            block.restart();
        else
            block.closeHereDoc();
    }
    return 0;
}

int16_t parseToken(ParseContext* ctx) {
    Cursor cur(ctx, &blockOf(ctx));
    if (cur.current()) return emit(ctx, today(cur));
    char* p = cur.skipBlanks(cur.start);
    if (const std::optional<Token> open = resume(cur, p)) return emit(ctx, *open);
    return emit(ctx, dispatch(cur, p));
}

// A line with a comment delimiter and no double quote is a place to stop.
int16_t backscan(ParseContext* ctx) {
    const char* line = ctx->cursor;
    if (line != nullptr && lineHasBlockCommentMark(line) && !lineContainsChar(line, '"')) ctx->backscanStop = 1;
    return 0;
}

}  // namespace hue::php
