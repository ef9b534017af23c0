// replayhue: the contract's floor (see replay.h). ParseToken does what every
// call must do and nothing a scanner decides: it takes the next record, asks
// skipBlanks exactly where the recorded plug-in asked it, and stores the
// recorded token through the framework's `emit`.
#include <cstdint>

#include "context.h"
#include "heap.h"
#include "platform.h"
#include "replay.h"
#include "token.h"

namespace hue::replay {
namespace {

// Set once by the benchmark, before any context is constructed; only read
// afterwards. A benchmark plug-in, so a process-wide stream is fine.
const Record* records = nullptr;
const Record* recordsEnd = nullptr;
const int32_t* callsAt = nullptr;

struct Block {
    const Record* next;
    const Record* end;
    const int32_t* at;  // the next record's first skipBlanks call
};

using Cursor = hue::Cursor<Block>;

Token replayed(Cursor& cur) {
    Block& block = cur.block();
    if (block.next == block.end) return cur.toLineEnd(cur.start, Plain);  // the stream ran out: end the line
    const Record& record = *block.next++;
    for (uint8_t i = 0; i < record.calls; ++i) cur.skipBlanks(cur.start + *block.at++);
    return cur.at(cur.start + record.advance, record.tokenClass, static_cast<LineEffect>(record.lineState))
        .reporting(record.result);
}

}  // namespace
}  // namespace hue::replay

using hue::ParseContext;
using namespace hue::replay;

HUE_EXPORT void HUE_CDECL ReplaySetRecords(const Record* first, int64_t count, const int32_t* at, int64_t) {
    records = first;
    recordsEnd = first + count;
    callsAt = at;
}
HUE_EXPORT const char* HUE_CDECL ParseEngineName() { return "Replay"; }
HUE_EXPORT int16_t HUE_CDECL ParseConstructor(ParseContext* ctx) {
    auto* block = static_cast<Block*>(hue::heapAlloc(sizeof(Block)));
    ctx->block = block;
    ctx->classTable = nullptr;
    ctx->classCount = 0;
    if (block == nullptr) return -1;
    *block = {records, recordsEnd, callsAt};
    return 0;
}
HUE_EXPORT int16_t HUE_CDECL ParseDestructor(ParseContext* ctx) {
    hue::heapFree(ctx->block);
    ctx->block = nullptr;
    return 0;
}
HUE_EXPORT int16_t HUE_CDECL ParseToken(ParseContext* ctx) {
    Cursor cur(ctx, static_cast<Block*>(ctx->block));
    return hue::emit(ctx, replayed(cur));
}
// Called for every line, as the editor does; a replay has nothing to look for.
HUE_EXPORT int16_t HUE_CDECL ParseBackscan() { return 0; }
