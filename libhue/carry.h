// What a plug-in carries from one line to the next beyond lineState and
// tokenClass, read where the plug-in keeps it: in its private block, whose
// fields after the keyword table have a fixed, documented order (the
// plug-in's own scanner.h declares the block). webhue keeps there an open
// here-document's terminator and a string that a variable at the end of a
// line left open; beginhue the kind of block comment a line ends in. The
// carry therefore knows exactly what the plug-in knows. capi_test restarts
// at every line of the examples, goldens, benchmark texts and random text
// built from these constructs, and fails when a carry and its plug-in
// disagree. A Carry also brings a context to a stored value by having the
// plug-in scan short lines that leave exactly that behind. A new plug-in
// that keeps nothing of its own between lines needs no Carry (carryFor
// returns none).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace hue::host {

// A plug-in's carried facts in a form that can be stored and compared:
// empty (`kind` 0) when nothing is carried. `text` is webhue's terminator.
struct CarryValue {
    uint8_t kind = 0;   // the plug-in's own flags; 0: nothing carried
    uint8_t quote = 0;  // webhue: the quote of an open string; beginhue: the comment kind
    std::string text;
    bool operator==(const CarryValue&) const = default;
};

// A line the plug-in scans, from the given state, to take on a carry.
struct PrimerLine {
    std::string text;
    int32_t lineState;
    int32_t tokenClass;
};

class Carry {
public:
    virtual ~Carry() = default;
    // What the next line depends on, given the state the line ended in and
    // the plug-in's private block, into `into`.
    virtual void value(int32_t lineState, int32_t tokenClass, const void* block, CarryValue& into) const = 0;
    // Lines that take a context whose carry is value(...) == `from`, after
    // ParseInitParser, to `to`. Empty when nothing needs scanning.
    virtual std::vector<PrimerLine> primers(const CarryValue& from, const CarryValue& to) const = 0;
};

// The carry of the plug-in called `pluginName`; null for a plug-in that
// carries nothing beyond lineState and tokenClass.
std::unique_ptr<Carry> carryFor(const std::string& pluginName);

}  // namespace hue::host
