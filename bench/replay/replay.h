// The floor of the scanner contract: a plug-in that takes no decision of its
// own but replays a token stream recorded from a real plug-in, through the
// same exports, callbacks and `emit` as a scanner. What hue_bench measures
// for it is the least any scanner could cost for that stream on this
// contract; the benchmark and the plug-in share these records.
#pragma once

#include <cstdint>

namespace hue::replay {

// One ParseToken call of the recorded plug-in.
struct Record {
    int32_t advance;     // bytes from the cursor before the call to the one after it
    uint8_t tokenClass;  // what the recorded plug-in reported
    uint8_t lineState;
    uint8_t calls;  // how many times the call asked skipBlanks (their places: the stream's `at` list)
    int8_t result;
};
static_assert(sizeof(Record) == 8);

// The export that hands the stream over before ParseConstructor: every
// context constructed afterwards replays it from its start. `at` holds, for
// each record in turn, where each of its skipBlanks calls started, in bytes
// from the cursor before the call: the replay makes the very same calls, so
// they walk the same blanks.
using SetRecordsFn = void (*)(const Record* records, int64_t count, const int32_t* at, int64_t atCount);

}  // namespace hue::replay
