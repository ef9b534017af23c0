#include "scanner.h"

#include <cstring>
#include <optional>

#include "chars.h"
#include "heap.h"
#include "keywords.h"
#include "number_scan.h"
#include "plugin.h"

namespace hue::csharp {
namespace {

// "10L", "0x1Fu", "1.5f": the suffix letters of the C family.
constexpr NumberSuffixes cSuffixes{"lu", "lf"};

// What the first character of a token starts.
enum class Lead : uint8_t { End, Hash, Point, Digit, DoubleQuote, SingleQuote, Slash, Punct, Word, Stray };

constexpr auto leads = byteTable<Lead>([](char c) {
    switch (c) {
    case '\0': return Lead::End;
    case '#': return Lead::Hash;
    case '.': return Lead::Point;
    case '"': return Lead::DoubleQuote;
    case '\'': return Lead::SingleQuote;
    case '/': return Lead::Slash;
    default: break;
    }
    if (isDigit(c)) return Lead::Digit;
    if (isWordChar(c)) return Lead::Word;
    if (isPunct(c)) return Lead::Punct;
    return Lead::Stray;
});

// The rest of a directive line. It stops before a comment opener, which is
// scanned as the next token, and continues over a final backslash. With
// nothing passed, lineState stays as it was. No blanks taken: the directive
// ends at a comment opener or the line's end.
Token directive(const Cursor& cur, char* p) {
    LineEffect line = LineEffect::Keep;
    while (*p != '\0') {
        if (p[0] == '/' && (p[1] == '/' || p[1] == '*')) break;
        if (p[0] == '\\' && p[1] == '\0') return cur.at(p + 1, Preprocessor, LineEffect::Continued);
        ++p;
        line = LineEffect::Normal;
    }
    return cur.at(p, Preprocessor, line);
}

// A string body, from after the opening quote or from the first non-blank of
// a continuation line, to just after the closing quote; a final backslash
// carries it into the next line. An empty rest of the line leaves lineState
// as it was.
Token string(const Cursor& cur, char* p) {
    LineEffect line = LineEffect::Keep;
    while (*p != '"' && *p != '\0') {
        if (p[0] == '\\' && p[1] == '\0') return cur.at(p + 1, String, LineEffect::Continued);
        line = LineEffect::Normal;
        p += p[0] == '\\' ? 2 : 1;
    }
    if (*p == '"') {
        // The closing quote ends the string even when it opens a continuation
        // line, so nothing after it is taken for the string's rest.
        line = LineEffect::Normal;
        ++p;
    }
    return cur.at(p, String, line);
}

// A block comment body; only a "/" after a "*" of the body closes it, so
// "/*/" stays open.
// strchr finds each "/" at the C library's speed; only its neighbour needs
// a look.
Token blockComment(const Cursor& cur, char* body) {
    for (char* slash = std::strchr(body, '/'); slash != nullptr; slash = std::strchr(slash + 1, '/'))
        if (slash != body && slash[-1] == '*') return cur.at(slash + 1, Comment);
    return cur.toLineEnd(body, Comment, LineEffect::InComment);
}

// From just after the opening quote.
Token characterLiteral(const Cursor& cur, char* q) {
    HUE_EXPECT(q[-1] == '\'');
    // A backslash takes the character after it, but never the line's end.
    while (*q != '\'' && *q != '\0') q += (q[0] == '\\' && q[1] != '\0') ? 2 : 1;
    if (*q == '\'') ++q;
    return cur.withBlanks(q, Character);
}

// A malformed number is one Plain token, reported as -1.
Token number(const Cursor& cur, char* p) {
    const NumberScan number = scanNumber<cSuffixes>(p);
    if (number.valid) return cur.withBlanks(number.end, Number);
    return cur.withBlanks(number.end, Plain).reporting(-1);
}

Token word(const Cursor& cur, char* p) {
    char* end = eatWhile(p, isWordByte);
    const int32_t languages = keywordIndex.find(keywords, p, end, WordBuffer);
    return cur.withBlanks(end, (languages & cur.block().languageMask) != 0 ? Keyword : Plain);
}

// A directive, string or block comment that the previous line left open.
std::optional<Token> resume(const Cursor& cur, char* p) {
    if (cur.ctx->lineState == LineNormal || !cur.mayResume()) return std::nullopt;
    switch (cur.ctx->tokenClass) {
    case Preprocessor: {
        const Token token = directive(cur, p);
        // A continuation line that starts with a comment opener ends the
        // directive at once; the comment is then scanned as fresh text.
        // Returning the cursor unmoved would make the host call here forever.
        if (token.end() != cur.start) return token;
        return std::nullopt;
    }
    case String: return cur.withBlanks(string(cur, p));
    case Comment: return cur.withBlanks(blockComment(cur, p));
    default: return std::nullopt;
    }
}

// The token at p, the first non-blank position of the call, by its first
// byte. Lone punctuation goes one character from where the cursor stood, so
// blanks before it go one per call.
Token dispatch(const Cursor& cur, char* p) {
    const Lead lead = byteClass(leads, *p);
    // Most tokens are words or lone punctuation: a test for each before the
    // jump table, whose indirect jump real text predicts poorly.
    if (lead == Lead::Word) return word(cur, p);
    if (lead == Lead::Punct) return cur.oneChar(Plain);
    switch (lead) {
    case Lead::Hash:
        // Only the first token of a line can be a directive; a "#" later in a
        // line is punctuation.
        return cur.firstOfLine() ? directive(cur, p) : cur.oneChar(Plain);
    case Lead::Point:
        if (!isDigit(p[1])) return cur.oneChar(Plain);
        [[fallthrough]];
    case Lead::Digit: return number(cur, p);
    case Lead::Word: return word(cur, p);
    case Lead::DoubleQuote: return cur.withBlanks(string(cur, p + 1));
    case Lead::SingleQuote: return characterLiteral(cur, p + 1);
    case Lead::Slash:
        if (p[1] == '/' && cur.block().lineComments != 0) return cur.toLineEnd(cur.start, Comment);
        if (p[1] == '*') return cur.withBlanks(blockComment(cur, p + 2));
        return cur.oneChar(Plain);
    case Lead::Punct: return cur.oneChar(Plain);
    case Lead::End: return cur.nothingLeft(p);
    case Lead::Stray: break;
    default: noOtherValue();
    }
    return cur.stray(p);
}

// ---- Today's rules ----------------------------------------------------------
// C#'s own lexical rules: strings of every kind with their holes, numbers
// with digit separators and C#'s suffixes, contextual keywords, directives
// after leading blanks. What stays open between tokens is in the block
// (scanner.h); carry.cpp hands it to the host.

// What the first character of a token starts under today's rules: the
// editor's leads, with the punctuation that opens, closes or ends something
// told apart.
enum class Today : uint8_t {
    End, Hash, Point, Digit, DoubleQuote, SingleQuote, Slash, Punct, Word, Stray,
    At, Dollar, OpenBrace, CloseBrace, OpenParen, CloseParen, Colon, Semicolon, Equals,
};

constexpr auto todayLeads = byteTable<Today>([](char c) {
    switch (c) {
    case '@': return Today::At;
    case '$': return Today::Dollar;
    case '{': return Today::OpenBrace;
    case '}': return Today::CloseBrace;
    case '(':
    case '[': return Today::OpenParen;
    case ')':
    case ']': return Today::CloseParen;
    case ':': return Today::Colon;
    case ';': return Today::Semicolon;
    case '=': return Today::Equals;
    default: break;
    }
    switch (byteClass(leads, c)) {
    case Lead::End: return Today::End;
    case Lead::Hash: return Today::Hash;
    case Lead::Point: return Today::Point;
    case Lead::Digit: return Today::Digit;
    case Lead::DoubleQuote: return Today::DoubleQuote;
    case Lead::SingleQuote: return Today::SingleQuote;
    case Lead::Slash: return Today::Slash;
    case Lead::Punct: return Today::Punct;
    case Lead::Word: return Today::Word;
    case Lead::Stray: return Today::Stray;
    }
    return Today::Stray;
});

constexpr uint8_t saturatedUp(uint8_t n) { return n == 255 ? n : static_cast<uint8_t>(n + 1); }
constexpr uint8_t flooredDown(uint8_t n) { return n == 0 ? n : static_cast<uint8_t>(n - 1); }

// The length of the run of c at p; stored in a frame, at most 255.
inline int runOf(const char* p, char c) {
    int n = 0;
    while (p[n] == c) ++n;
    return n;
}
inline uint8_t clampedRun(int n) { return static_cast<uint8_t>(n < 255 ? n : 255); }

Frame& innermost(Block& block) { return block.frames[block.depth - 1]; }

// After a closing quote: the "u8" of a UTF-8 string belongs to it.
char* passUtf8Suffix(char* p) {
    return (p[0] == 'u' || p[0] == 'U') && p[1] == '8' && !isWordByte(p[2]) ? p + 2 : p;
}

// The bytes a string's text stops at to look: its end, quotes, escapes, braces.
constexpr auto textStops = byteTable<bool>([](char c) {
    return c == '\0' || c == '"' || c == '\\' || c == '{' || c == '}';
});

// The text of the innermost string, from p (in its text or its format) up
// to and with what ends the token: its closing quotes (the string is done),
// a hole's opening braces (its code follows), or the line's end (a regular
// string ends with its line; a verbatim or raw one is carried on).
Token stringText(Cursor& cur, char* p) {
    Block& block = cur.block();
    Frame& frame = innermost(block);
    const bool holes = frame.dollars != 0;
    for (;;) {
        while (!byteClass(textStops, *p)) ++p;
        switch (*p) {
        case '\0':
            if (frame.kind == RegularString) {
                --block.depth;
                return cur.at(p, String);
            }
            return cur.at(p, String, LineEffect::Continued);
        case '"': {
            if (frame.kind == RawString) {
                const int run = runOf(p, '"');
                p += run;
                if (run < frame.quotes) continue;
            } else if (frame.kind == VerbatimString && p[1] == '"') {
                p += 2;
                continue;
            } else {
                ++p;
            }
            --block.depth;
            return cur.at(passUtf8Suffix(p), String);
        }
        case '\\':
            // A regular string's escape takes the next character, never the
            // line's end.
            p += frame.kind == RegularString && p[1] != '\0' ? 2 : 1;
            continue;
        case '{': {
            if (!holes || frame.mode != InText) {
                ++p;
                continue;
            }
            if (frame.kind == RawString) {
                // The last `dollars` braces of a run open the hole; a shorter
                // run is text.
                const int run = runOf(p, '{');
                p += run;
                if (run < frame.dollars) continue;
            } else if (p[1] == '{') {
                p += 2;
                continue;
            } else {
                ++p;
            }
            frame.mode = InHole;
            frame.braces = 0;
            frame.parens = 0;
            return cur.at(p, String);
        }
        default: {  // '}'
            if (holes && frame.mode == InFormat) {
                // The hole's closing braces end the format; text again.
                const int run = runOf(p, '}');
                p += run < frame.dollars ? run : frame.dollars;
                frame.mode = InText;
                continue;
            }
            p += holes && frame.kind != RawString && p[1] == '}' ? 2 : 1;
            continue;
        }
        }
    }
}

// A string whose text starts at `text`: a frame of its own, or, nested too
// deep to keep one, to its end on this line with its holes read as text.
Token openString(Cursor& cur, char* text, Frame frame) {
    Block& block = cur.block();
    if (block.depth < MaxFrames) {
        block.frames[block.depth++] = frame;
        return stringText(cur, text);
    }
    char* p = text;
    for (; *p != '\0'; ++p) {
        if (*p == '\\' && frame.kind == RegularString && p[1] != '\0') {
            ++p;
        } else if (*p == '"') {
            if (frame.kind == RawString) {
                const int run = runOf(p, '"');
                if (run >= frame.quotes) return cur.at(passUtf8Suffix(p + run), String);
                p += run - 1;
            } else if (frame.kind == VerbatimString && p[1] == '"') {
                ++p;
            } else {
                return cur.at(passUtf8Suffix(p + 1), String);
            }
        }
    }
    return cur.at(p, String);
}

// At the quotes of a string, after its "$" run (`dollars`, 0 for none) and
// "@" (`verbatim`).
Token quoted(Cursor& cur, char* quotes, int dollars, bool verbatim) {
    const int run = verbatim ? 1 : runOf(quotes, '"');
    Frame frame{};
    if (run >= 3) {
        frame.kind = RawString;
        frame.quotes = clampedRun(run);
        frame.dollars = clampedRun(dollars);
        return openString(cur, quotes + run, frame);
    }
    frame.kind = verbatim ? VerbatimString : RegularString;
    frame.dollars = dollars != 0 ? 1 : 0;
    if (frame.kind == RegularString && dollars == 0) {
        // The common string: no frame needed.
        char* p = quotes + 1;
        while (*p != '"' && *p != '\0') p += (p[0] == '\\' && p[1] != '\0') ? 2 : 1;
        return cur.at(*p == '"' ? passUtf8Suffix(p + 1) : p, String);
    }
    return openString(cur, quotes + 1, frame);
}

// "$" runs: an interpolated string, or punctuation.
Token dollar(Cursor& cur, char* p) {
    const int run = runOf(p, '$');
    if (p[run] == '"') return quoted(cur, p + run, run, false);
    if (run == 1 && p[1] == '@' && p[2] == '"') return quoted(cur, p + 2, 1, true);
    return cur.oneChar(Plain);
}

// "@": a verbatim string, verbatim interpolated string or verbatim identifier.
Token at(Cursor& cur, char* p) {
    if (p[1] == '"') return quoted(cur, p + 1, 0, true);
    if (p[1] == '$' && p[2] == '"') return quoted(cur, p + 2, 1, true);
    // "@class" is a name, whatever the word.
    if (isWordByte(p[1])) return cur.at(eatWhile(p + 1, isWordByte), Plain);
    return cur.oneChar(Plain);
}

// Directives whose rest is a message, "//" and all.
bool isMessageDirective(const char* name, const char* end) {
    const auto is = [name, end](const char* word) {
        const auto length = static_cast<std::size_t>(end - name);
        return std::strlen(word) == length && std::memcmp(name, word, length) == 0;
    };
    return is("region") || is("endregion") || is("error") || is("warning");
}

// A directive line from its "#": to the line's end, or for most directives
// to a "//" comment; the blanks before either are blanks of their own.
Token todayDirective(const Cursor& cur, char* p) {
    char* name = p + 1;
    while (*name == ' ' || *name == '\t') ++name;
    char* const nameEnd = eatWhile(name, isWordByte);
    char* end = isMessageDirective(name, nameEnd) ? endOfLine(nameEnd) : nullptr;
    if (end == nullptr) {
        end = nameEnd;
        while (*end != '\0' && !(end[0] == '/' && end[1] == '/')) ++end;
    }
    while (end > p + 1 && (end[-1] == ' ' || end[-1] == '\t')) --end;
    return cur.at(end, Preprocessor);
}

// Hexadecimal and binary digits, with "_" between them.
constexpr bool isHexOrSeparator(char c) { return isHexDigit(c) || c == '_'; }
constexpr bool isBinaryOrSeparator(char c) { return c == '0' || c == '1' || c == '_'; }
constexpr bool isDigitOrSeparator(char c) { return isDigit(c) || c == '_'; }

// "u", "l", "ul", "lu" in either case.
char* passIntegerSuffix(char* p) {
    const char first = toLower(p[0]);
    if (first != 'u' && first != 'l') return p;
    const char second = toLower(p[1]);
    return p + ((second == 'u' || second == 'l') && second != first ? 2 : 1);
}

// A C# number from a digit, or from a "." before one: "0x_FF", "0b1010",
// "1_000", "10UL", "1.5f", "2m", "1e-3". A letter or digit right after it
// makes the whole word one Plain token, reported as -1.
Token todayNumber(const Cursor& cur, char* p) {
    char* q = p;
    bool valid = true;
    if (q[0] == '0' && (q[1] == 'x' || q[1] == 'X' || q[1] == 'b' || q[1] == 'B')) {
        const bool hex = q[1] == 'x' || q[1] == 'X';
        q += 2;
        char* const digits = q;
        q = hex ? eatWhile(q, isHexOrSeparator) : eatWhile(q, isBinaryOrSeparator);
        valid = q != digits;
        q = passIntegerSuffix(q);
    } else {
        bool real = false;
        if (*q == '.') {
            q = eatWhile(q + 1, isDigitOrSeparator);
            real = true;
        } else {
            q = eatWhile(q, isDigitOrSeparator);
            if (q[0] == '.' && isDigit(q[1])) {
                q = eatWhile(q + 1, isDigitOrSeparator);
                real = true;
            }
        }
        if (*q == 'e' || *q == 'E') {
            char* exponent = q + 1;
            if (*exponent == '+' || *exponent == '-') ++exponent;
            if (isDigit(*exponent)) {
                q = eatWhile(exponent, isDigitOrSeparator);
                real = true;
            }
        }
        const char suffix = toLower(*q);
        if (suffix == 'f' || suffix == 'd' || suffix == 'm')
            ++q;
        else if (!real)
            q = passIntegerSuffix(q);
    }
    if (valid && !isWordByte(*q)) return cur.at(q, Number);
    return cur.at(eatWhile(q, isWordByte), Plain).reporting(-1);
}

// The words after which a contextual keyword is a name: the operators and
// clauses that follow an operand ("foreach (var file in files)", "record with {").
bool isOperandFollower(const char* word, const char* end) {
    static constexpr const char* followers[] = {"in",     "is", "as", "switch", "with",      "and",       "or",
                                                "when",   "on", "by", "into",   "ascending", "descending", "equals"};
    const auto length = static_cast<std::size_t>(end - word);
    for (const char* follower : followers)
        if (std::strlen(follower) == length && std::memcmp(word, follower, length) == 0) return true;
    return false;
}

// The word `word` stands at p. Stops at the first byte that differs, so
// never reads past the line's end.
bool isWordAt(const char* p, const char* word) {
    for (; *word != '\0'; ++p, ++word)
        if (*p != *word) return false;
    return !isWordByte(*p);
}

// What comes after a word on its line, as its tests see it.
enum class Next : uint8_t { End, NameWord, OperandWord, Char };

// Is the contextual keyword [p, end), of the kind `role`, a keyword where it
// stands? An approximation from the characters around it: a member name
// (after ".") never is; otherwise what follows decides.
bool actsAsKeyword(Cursor& cur, char* p, char* end, int32_t role) {
    if (!cur.firstOfLine() && p[-1] == '.') return false;
    Block& block = cur.block();
    if (role == ValueWord) return block.accessor == AccessorBody || block.accessor == AccessorArrow;
    char* next = cur.skipBlanks(end);
    const char c = *next;
    const bool ends = c == '\0' || (c == '/' && (next[1] == '/' || next[1] == '*'));
    switch (role) {
    case Getter:
    case Setter: {
        const bool accessor = ends || c == ';' || c == '{' || (c == '=' && next[1] == '>');
        if (accessor && role == Setter && block.depth == 0 && block.accessor == NoAccessor) block.accessor = AccessorDue;
        return accessor;
    }
    case YieldWord: return isWordAt(next, "return") || isWordAt(next, "break");
    case NameofWord: return c == '(';
    case GlobalWord: return (c == ':' && next[1] == ':') || isWordAt(next, "using");
    default: break;
    }
    if (ends) return true;
    // A type before a word declares it ("var ascending = ...").
    if (role == TypeWord) return !(c == '.' || c == ';' || c == '=' || (c == '(' && !isWordAt(p, "var")));
    if (isWordByte(c)) return !isOperandFollower(next, eatWhile(next, isWordByte));
    switch (c) {
    case '.': case ',': case ')': case ']': case ';': case '}': case ':': case '=': case '+': case '*':
    case '/': case '%': case '&': case '|': case '^': case '?': case '[':
        return false;
    // "file!.Name", "file != x"; but "where !done".
    case '!': return isWordByte(next[1]) || next[1] == '(';
    default: return true;
    }
}

// The end of a type keyword ending at `end`, with its nullable mark: "int?"
// but not "int??", "int?.", "int?=".
char* withNullableMark(int32_t tags, char* end) {
    if ((tags & BuiltInType) == 0 || end[0] != '?') return end;
    const char c = end[1];
    return c == '?' || c == '.' || c == '=' ? end : end + 1;
}

Token todayWord(Cursor& cur, char* p) {
    char* end = eatWhile(p, isWordByte);
    const int32_t tags = currentKeywordIndex.find(currentKeywords, p, end, WordBuffer);
    if (tags == 0) return cur.at(end, Plain);
    if ((tags & cur.block().languageMask) != 0) return cur.at(withNullableMark(tags, end), Keyword);
    const int32_t role = tags & ContextualMask;
    if (role == 0 || !actsAsKeyword(cur, p, end, role)) return cur.at(end, Plain);
    return cur.at(withNullableMark(tags, end), Keyword);
}

// Punctuation that opens, closes or ends something: a hole's braces and
// brackets, an accessor's body, a hole's format.
Token tracked(Cursor& cur, char* p, Today lead) {
    Block& block = cur.block();
    if (block.depth != 0) {
        // Only a hole's code is scanned token by token.
        Frame& frame = innermost(block);
        switch (lead) {
        case Today::OpenBrace: frame.braces = saturatedUp(frame.braces); break;
        case Today::CloseBrace: {
            if (frame.braces != 0) {
                --frame.braces;
                break;
            }
            // The hole ends; the string's text goes on.
            const int run = runOf(p, '}');
            frame.mode = InText;
            frame.parens = 0;
            return stringText(cur, p + (run < frame.dollars ? run : frame.dollars));
        }
        case Today::OpenParen: frame.parens = saturatedUp(frame.parens); break;
        case Today::CloseParen: frame.parens = flooredDown(frame.parens); break;
        case Today::Colon:
            // A ":" of the hole's own level starts its format ("::" does not).
            if (frame.braces == 0 && frame.parens == 0 && p[1] != ':' && (cur.firstOfLine() || p[-1] != ':')) {
                frame.mode = InFormat;
                return stringText(cur, p + 1);
            }
            break;
        default: break;
        }
        return cur.oneChar(Plain);
    }
    switch (lead) {
    case Today::OpenBrace:
        if (block.accessor == AccessorDue) {
            block.accessor = AccessorBody;
            block.accessorBraces = 1;
        } else if (block.accessor == AccessorBody) {
            block.accessorBraces = saturatedUp(block.accessorBraces);
        }
        break;
    case Today::CloseBrace:
        // The body's last brace, or a "}" where none was due, ends it.
        if (block.accessor == AccessorBody && block.accessorBraces > 1) {
            --block.accessorBraces;
        } else {
            block.accessor = NoAccessor;
            block.accessorBraces = 0;
        }
        break;
    case Today::Semicolon:
        if (block.accessor == AccessorDue || block.accessor == AccessorArrow) block.accessor = NoAccessor;
        break;
    case Today::Equals:
        if (block.accessor == AccessorDue && p[1] == '>') block.accessor = AccessorArrow;
        break;
    default: break;
    }
    return cur.oneChar(Plain);
}

// The token at p, the first non-blank position of the call, by its first
// byte, under today's rules.
Token todayDispatch(Cursor& cur, char* p) {
    const Today lead = byteClass(todayLeads, *p);
    if (lead == Today::Word) return todayWord(cur, p);
    if (lead == Today::Punct) return cur.oneChar(Plain);
    switch (lead) {
    case Today::Hash: return cur.firstWordOfLine() ? todayDirective(cur, p) : cur.oneChar(Plain);
    case Today::Point:
        // "..5" is a range to 5, not a number ".5".
        if (!isDigit(p[1]) || (!cur.firstOfLine() && p[-1] == '.')) return cur.oneChar(Plain);
        [[fallthrough]];
    case Today::Digit: return todayNumber(cur, p);
    case Today::DoubleQuote: return quoted(cur, p, 0, false);
    case Today::SingleQuote: return characterLiteral(cur, p + 1);
    case Today::Slash:
        if (p[1] == '/' && cur.block().lineComments != 0) return cur.toLineEnd(p, Comment);
        if (p[1] == '*') return blockComment(cur, p + 2);
        return cur.oneChar(Plain);
    case Today::At: return at(cur, p);
    case Today::Dollar: return dollar(cur, p);
    case Today::OpenBrace:
    case Today::CloseBrace:
    case Today::OpenParen:
    case Today::CloseParen:
    case Today::Colon:
    case Today::Semicolon:
    case Today::Equals: return tracked(cur, p, lead);
    case Today::End: return cur.nothingLeft(p);
    case Today::Word: return todayWord(cur, p);
    case Today::Punct: return cur.oneChar(Plain);
    case Today::Stray: break;
    default: noOtherValue();
    }
    return cur.stray(p);
}

// One token under today's rules. A line starts inside what the previous one
// left open: a block comment, or a verbatim or raw string's text (leading
// blanks and all); without resuming, open strings are dropped.
Token todayToken(Cursor& cur) {
    Block& block = cur.block();
    char* const start = cur.start;
    if (cur.firstOfLine()) {
        if (!cur.mayResume()) {
            block.depth = 0;
        } else if (cur.ctx->lineState == LineInComment && cur.ctx->tokenClass == Comment) {
            return blockComment(cur, cur.skipBlanks(start));
        }
    }
    if (block.depth != 0 && innermost(block).mode != InHole) return stringText(cur, start);
    char* p = cur.skipBlanks(start);
    if (p != start) return cur.blanks(p);
    return todayDispatch(cur, p);
}

}  // namespace

int16_t construct(ParseContext* ctx, Rules rules) {
    auto* block = static_cast<Block*>(heapAlloc(sizeof(Block)));
    ctx->block = block;
    if (block == nullptr) return -1;
    block->lineComments = 1;
    block->languageMask = LanguageCSharp;
    block->rules = rules;
    ctx->classCount = 0;
    return 0;
}

int16_t destruct(ParseContext* ctx) {
    heapFree(ctx->block);
    ctx->block = nullptr;
    return 0;
}

int16_t parseToken(ParseContext* ctx) {
    Cursor cur(ctx, static_cast<Block*>(ctx->block));
    if (cur.current()) return emit(ctx, todayToken(cur));
    char* p = cur.skipBlanks(cur.start);
    if (const std::optional<Token> open = resume(cur, p)) return emit(ctx, *open);
    if (cur.blanksBefore(p)) return emit(ctx, cur.blanks(p));
    return emit(ctx, dispatch(cur, p));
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
