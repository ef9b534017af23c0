// What a plug-in carries from one line to the next beyond lineState and
// tokenClass: state it keeps in its private block, which the host cannot
// read. webhue keeps an open here-document's terminator there (and a string
// that a variable at the end of a line left open); beginhue the kind of the
// block comment a line ends in. A Carry follows those facts through the
// tokens the plug-in hands back, so that a line's state can be stored by the
// caller and given back later, and brings a context to a stored carry by
// having the plug-in scan short lines that leave exactly that behind.
//
// Why the scanners' rules are written twice. The plug-ins keep these facts
// in their private block, and the editor's contract gives the host no call
// to read or set it: what crosses is lineState, tokenClass and the cursor,
// and the exports are fixed by that contract and shipped as they are. So
// the host works the facts out again from what it can see, the line's bytes
// and the tokens, following the same rules the scanner takes (webhue's
// here-document opener and terminator line, its strings that stop before a
// variable; beginhue's "{" and "(*" comment openers). A change to one of
// those rules in scanners/php or scanners/pascal must be made here too;
// capi_test restarts at every line of the examples, goldens, benchmark
// texts and random text built from these constructs, and fails when the two
// disagree. A new plug-in that keeps nothing of its own between lines needs
// no Carry (carryFor returns none).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "line_driver.h"

namespace hue::host {

// A plug-in's carried facts in a form that can be stored and compared:
// empty (`kind` 0) when nothing is carried. `text` is webhue's terminator.
struct CarryValue {
    uint8_t kind = 0;   // the plug-in's own flags; 0: nothing carried
    uint8_t quote = 0;  // webhue: the quote of an open string; beginhue: the comment kind
    std::string text;
    bool operator==(const CarryValue&) const = default;
};

// One token as the carry sees it: the line (NUL-terminated, as the plug-in
// saw it), where the token lies and what the context held before and after.
struct CarryToken {
    const char* line;
    std::size_t length;
    std::size_t start, end;
    int32_t tokenClass;
    int32_t lineStateBefore, tokenClassBefore;
    bool first;      // the first call of the line
    bool mayResume;  // resumeIndex below resumeLimit
};

// A line the plug-in scans, from the given state, to take on a carry.
struct PrimerLine {
    std::string text;
    int32_t lineState;
    int32_t tokenClass;
};

// One scanned line as the carry sees it: the line (NUL-terminated, as the
// plug-in saw it), the state it started from and its tokens in order.
struct CarryLine {
    const char* line;
    std::size_t length;
    int32_t lineState, tokenClass;  // before the line's first call
    bool mayResume;                 // resumeIndex below resumeLimit
    const Token* tokens;
    std::size_t count;
};

class Carry {
public:
    virtual ~Carry() = default;
    // A new context: nothing carried.
    virtual void reset() = 0;
    virtual void token(const CarryToken& token) = 0;
    // Every token of a line, in order: one call a line rather than one a
    // token (see feedLine).
    virtual void line(const CarryLine& line) = 0;
    // ParseInitParser was called.
    virtual void initParser() {}
    // What the next line depends on, given the state the line ended in.
    virtual CarryValue value(int32_t lineState, int32_t tokenClass) const = 0;
    // Lines that take a context whose carry is value(...) == `from`, after
    // ParseInitParser, to `to`. Empty when nothing needs scanning.
    virtual std::vector<PrimerLine> primers(const CarryValue& from, const CarryValue& to) const = 0;
};

// The carry of the plug-in called `pluginName`; null for a plug-in that
// carries nothing beyond lineState and tokenClass.
std::unique_ptr<Carry> carryFor(const std::string& pluginName);

// Hands each token of `line` to `carry.token`, but those `skip(token)`
// passes over; with `carry` of a final class the calls are direct, so a
// line costs one virtual call.
template <class Final, class Skip>
void feedLine(Final& carry, const CarryLine& line, Skip&& skip) {
    int32_t lineState = line.lineState, tokenClass = line.tokenClass;
    for (std::size_t i = 0; i < line.count; ++i) {
        const Token& t = line.tokens[i];
        const CarryToken token{line.line, line.length, static_cast<std::size_t>(t.start),
                               static_cast<std::size_t>(t.end), t.tokenClass, lineState, tokenClass, i == 0,
                               line.mayResume};
        if (!skip(token)) carry.Final::token(token);
        lineState = t.lineState;
        tokenClass = t.tokenClass;
    }
}

template <class Final>
void feedLine(Final& carry, const CarryLine& line) {
    feedLine(carry, line, [](const CarryToken&) { return false; });
}

}  // namespace hue::host
