// The floor of the scanner contract: a plug-in that takes no decision of its
// own but replays a token stream recorded from a real plug-in, through the
// same exports, callbacks and `emit` as a scanner. What hue_bench measures
// for it is the least any scanner could cost for that stream on this
// contract; the benchmark and the plug-in share this record.
#pragma once

#include <cstdint>

namespace hue::replay {

struct Record {
    int32_t advance;     // bytes from the cursor before the call to the one after it
    uint8_t tokenClass;  // what the recorded plug-in reported
    uint8_t lineState;
    uint8_t blanks;  // 1: the token ended through skipBlanks (its end is neither blank nor NUL)
    int8_t result;
};
static_assert(sizeof(Record) == 8);

// The export that hands the stream over before ParseConstructor: every
// context constructed afterwards replays it from its start.
using SetRecordsFn = void (*)(const Record* records, int64_t count);

}  // namespace hue::replay
