// replayhue: the contract's floor (see replay.h). ParseToken does what every
// call must do and nothing a scanner decides: ask skipBlanks for the token's
// start, take the next record, ask skipBlanks again where the recorded token
// took its blanks, and store the token through the framework's `emit`.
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

struct ScannerState {
    const Record* next;
    const Record* end;
};

using Cursor = hue::Cursor<ScannerState>;

Token replayed(Cursor& cur) {
    ScannerState& state = cur.state();
    if (state.next == state.end) return cur.toLineEnd(cur.start, Plain);  // the stream ran out: end the line
    const Record& record = *state.next++;
    char* end = cur.start + record.advance;
    const auto line = static_cast<LineEffect>(record.lineState);
    if (record.blanks != 0) return cur.withBlanks(end, record.tokenClass, line).reporting(record.result);
    return cur.at(end, record.tokenClass, line).reporting(record.result);
}

}  // namespace
}  // namespace hue::replay

using hue::ParseContext;
using namespace hue::replay;

HUE_EXPORT void HUE_CDECL ReplaySetRecords(const Record* first, int64_t count) {
    records = first;
    recordsEnd = first + count;
}
HUE_EXPORT const char* HUE_CDECL ParseEngineName() { return "Replay"; }
HUE_EXPORT int16_t HUE_CDECL ParseConstructor(ParseContext* ctx) {
    auto* state = static_cast<ScannerState*>(hue::heapAlloc(sizeof(ScannerState)));
    ctx->scanner = state;
    ctx->classTable = nullptr;
    ctx->classCount = 0;
    if (state == nullptr) return -1;
    *state = {records, recordsEnd};
    return 0;
}
HUE_EXPORT int16_t HUE_CDECL ParseDestructor(ParseContext* ctx) {
    hue::heapFree(ctx->scanner);
    ctx->scanner = nullptr;
    return 0;
}
HUE_EXPORT int16_t HUE_CDECL ParseToken(ParseContext* ctx) {
    Cursor cur(ctx, static_cast<ScannerState*>(ctx->scanner));
    cur.skipBlanks(cur.start);  // the frame's first step, required of every call
    return hue::emit(ctx, replayed(cur));
}
// Called for every line, as the editor does; a replay has nothing to look for.
HUE_EXPORT int16_t HUE_CDECL ParseBackscan() { return 0; }
