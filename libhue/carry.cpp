#include "carry.h"

#include "chars.h"
#include "context.h"

namespace hue::host {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// The line's byte at `i`; its NUL from the end on.
char at(const CarryToken& t, std::size_t i) { return i < t.length ? t.line[i] : '\0'; }

std::size_t skipBlanks(const CarryToken& t, std::size_t i) {
    while (isBlank(at(t, i))) ++i;
    return i;
}

// webhue: an open here-document and its terminator, a string left open by a
// variable that ends a line (with its quote), a variable due next. Followed
// rule by rule as its scanner takes them (scanners/php/scanner.cpp keeps them
// in its private block, out of the host's reach: see carry.h), so a change
// to its here-document or string rules is mirrored here.
class PhpCarry final : public Carry {
public:
    enum : uint8_t { HereDoc = 1, InString = 2, Pending = 4 };

    void reset() override {
        hereDoc_ = inString_ = pending_ = false;
        quote_ = 0;
        terminator_.clear();
    }

    // ParseInitParser closes an open here-document.
    void initParser() override {
        hereDoc_ = false;
        terminator_.clear();
    }

    // Passes over the tokens that cannot change anything: with nothing
    // carried and the line in its normal state, only a token that opens a
    // string or a here-document matters (as token() shows).
    void line(const CarryLine& line) override {
        feedLine(*this, line, [this](const CarryToken& t) {
            if (t.lineStateBefore != LineNormal || hereDoc_ || inString_ || pending_) return false;
            const char c = at(t, skipBlanks(t, t.start));
            return c != '<' && c != '"' && c != '\'';
        });
    }

    void token(const CarryToken& t) override {
        const std::size_t p = skipBlanks(t, t.start);
        const bool normal = t.lineStateBefore == LineNormal;
        if (normal && pending_) {
            pending_ = false;
            if (!hereDoc_) inString_ = true;
            return;
        }
        if (hereDoc_) {
            if (t.first && !terminator_.empty() && t.length - p >= terminator_.size() &&
                std::string_view(t.line + p, terminator_.size()) == terminator_) {
                hereDoc_ = false;
                terminator_.clear();
                return;
            }
            // A piece of the body ends before a variable or at the line's end.
            if (t.end < t.length) pending_ = true;
            return;
        }
        if (normal && inString_) return stringPart(t, p);
        if (!normal && t.mayResume && t.tokenClassBefore == String) return stringPart(t, p);
        if (!normal && t.mayResume && t.tokenClassBefore == Comment) return;
        const bool after = p > t.start || !t.first;
        switch (at(t, p)) {
        case '<':
            if (at(t, p + 1) == '<' && at(t, p + 2) == '<') openHereDoc(t, p + 3);
            return;
        case '"':
            if (!(after && at(t, p - 1) == '\\')) stringPart(t, p);
            return;
        case '\'':
            if (!(after && (at(t, p - 1) == '\\' || at(t, p - 1) == '$'))) stringPart(t, p);
            return;
        default: return;
        }
    }

    CarryValue value(int32_t, int32_t) const override {
        CarryValue v;
        v.kind = static_cast<uint8_t>((hereDoc_ ? HereDoc : 0) | (inString_ ? InString : 0) | (pending_ ? Pending : 0));
        if (inString_) v.quote = static_cast<uint8_t>(quote_);
        if (hereDoc_) v.text = terminator_;
        return v;
    }

    std::vector<PrimerLine> primers(const CarryValue& from, const CarryValue& to) const override {
        std::vector<PrimerLine> lines;
        // ParseInitParser has closed the here-document; a string still open
        // closes at the end of any line.
        if (from.kind & InString) lines.push_back({"x", LineNormal, Plain});
        // A string the quote opened, stopped before a variable that ends the line.
        if (to.kind & InString) lines.push_back({std::string(1, static_cast<char>(to.quote)) + "$x", LineContinued, String});
        if (to.kind & HereDoc) lines.push_back({"<<<" + to.text, LineNormal, Plain});
        return lines;
    }

private:
    void openHereDoc(const CarryToken& t, std::size_t p) {
        const std::size_t q = skipBlanks(t, p);
        if (!(isLetter(at(t, q)) || at(t, q) == '_')) {
            hereDoc_ = false;
            terminator_.clear();
            return;
        }
        std::size_t r = q;
        while (isWordChar(at(t, r))) ++r;
        hereDoc_ = true;
        terminator_.assign(t.line + q, r - q);
    }

    // A piece of a string from p: it closes, or stops before a variable.
    void stringPart(const CarryToken& t, std::size_t p) {
        if (!inString_) {
            quote_ = at(t, p);
        } else if (at(t, p) == quote_ && at(t, p) != '\0') {
            inString_ = false;
            return;
        }
        if (at(t, p) == '$' && p > t.start && isSpace(at(t, p - 1))) --p;
        if (at(t, p) != '\0' && at(t, p) != '\\' && at(t, p + 1) == '$') {
            pending_ = true;
            return;
        }
        if (at(t, p) != '\0') ++p;
        std::size_t q = p;
        for (;;) {
            if (at(t, q) == quote_ || at(t, q) == '\0') break;
            if (at(t, q) == '\\' && at(t, q + 1) == quote_ && quote_ != '\0') ++q;
            if (at(t, q + 1) == '$' && at(t, q) != '\\') break;
            ++q;
        }
        if (at(t, q) != '\0' && at(t, q) != '\\' && at(t, q + 1) == '$') {
            pending_ = true;
            return;
        }
        inString_ = false;
    }

    bool hereDoc_ = false, inString_ = false, pending_ = false;
    char quote_ = 0;
    std::string terminator_;
};

// beginhue: which closer an open block comment waits for, "}" or "*)". It
// matters only while a line ends inside the comment. lineState says only
// that a comment is open; the kind lives in the scanner's private block, so
// it is read off the opener of each comment token as scanners/pascal does.
class PascalCarry final : public Carry {
public:
    enum : uint8_t { InComment = 1 };
    enum : uint8_t { Brace = 0, ParenStar = 1 };

    void reset() override { kind_ = Brace; }

    void line(const CarryLine& line) override { feedLine(*this, line); }

    void token(const CarryToken& t) override {
        if (t.tokenClass != Comment) return;
        if (t.lineStateBefore == LineInComment && t.mayResume) return;  // the open comment goes on
        const std::size_t p = skipBlanks(t, t.start);
        if (at(t, p) == '{') kind_ = Brace;
        if (at(t, p) == '(' && at(t, p + 1) == '*') kind_ = ParenStar;
    }

    CarryValue value(int32_t lineState, int32_t) const override {
        CarryValue v;
        if (lineState == LineInComment) {
            v.kind = InComment;
            v.quote = kind_;
        }
        return v;
    }

    std::vector<PrimerLine> primers(const CarryValue&, const CarryValue& to) const override {
        if (to.kind != InComment) return {};
        return {{to.quote == ParenStar ? "(*" : "{", LineNormal, Plain}};
    }

private:
    uint8_t kind_ = Brace;
};

}  // namespace

std::unique_ptr<Carry> carryFor(const std::string& pluginName) {
    if (pluginName == "webhue") return std::make_unique<PhpCarry>();
    if (pluginName == "beginhue") return std::make_unique<PascalCarry>();
    return nullptr;
}

}  // namespace hue::host
