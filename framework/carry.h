// What a language carries from one line to the next beyond lineState and
// tokenClass, read where its scanner keeps it: in its private block. A
// language whose constructs can stay open over a line end with more to
// remember than those two fields (an open here-document's terminator, the
// kind of comment left open) gives one Carry in its own folder; the host
// reaches it through the language's linked entry (linked.h) and never reads
// the block itself.
//
// The host keeps a line's end as lineState, tokenClass and value(); to start
// a later line there, it sets the two fields on a fresh context and has the
// scanner read the lines primers() gives, which leave exactly that value
// behind. The restart tests scan every line of the examples, goldens and
// benchmark texts both ways and fail when a carry and its scanner disagree.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace hue {

// A language's carried facts in a form that can be stored and compared:
// empty (`kind` 0) when nothing is carried.
struct CarryValue {
    uint8_t kind = 0;   // the language's own flags; 0: nothing carried
    uint8_t quote = 0;  // one byte more of the language's choosing
    std::string text;   // a text the construct needs again (a terminator)
    bool operator==(const CarryValue&) const = default;
};

// A line the scanner reads, from the given lineState and tokenClass, to take
// on a carry.
struct PrimerLine {
    std::string text;
    int32_t lineState;
    int32_t tokenClass;
};

class Carry {
public:
    virtual ~Carry() = default;
    // What the next line depends on, given the state the line ended in and
    // the scanner's private block (null before construction), into `into`.
    virtual void value(int32_t lineState, int32_t tokenClass, const void* block, CarryValue& into) const = 0;
    // Lines that take a context whose carry is value(...) == `from`, after
    // ParseInitParser, to `to`. Empty when nothing needs reading.
    virtual std::vector<PrimerLine> primers(const CarryValue& from, const CarryValue& to) const = 0;
};

}  // namespace hue
