/*
 * Hands out zero-filled blocks, and string copies that rely on that fill for their terminator;
 * under HUE_HEAP_FAULTS, counters make a chosen allocation fail.
 */
#include "heap.h"

#include <cstring>

#if defined(_WIN32)
#include <windows.h>
#else
#include <cstdlib>
#endif

namespace hue {

#if defined(HUE_HEAP_FAULTS)
namespace {
int failAtIndex = -1;
int attempts = 0;
int live = 0;
}  // namespace

// Leaves `live` alone, so blocks allocated before the reset still balance their later frees.
void heapFaultsReset(int failAt) {
    failAtIndex = failAt;
    attempts = 0;
}
int heapAllocations() { return attempts; }
int heapLiveBlocks() { return live; }
#endif

void* heapAlloc(std::size_t size) {
#if defined(HUE_HEAP_FAULTS)
    // After heapFaultsReset(1), the first call compares 0 and proceeds; the second compares 1 and
    // returns null, yet still counts.
    if (attempts++ == failAtIndex) return nullptr;
#endif
#if defined(_WIN32)
    void* block = HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, size);
#else
    void* block = std::calloc(1, size);
#endif
#if defined(HUE_HEAP_FAULTS)
    if (block != nullptr) ++live;
#endif
    return block;
}

void heapFree(void* block) {
    if (block == nullptr) return;
#if defined(HUE_HEAP_FAULTS)
    --live;
#endif
#if defined(_WIN32)
    HeapFree(GetProcessHeap(), 0, block);
#else
    std::free(block);
#endif
}

char* heapCopyRange(const char* begin, const char* end) {
    const std::size_t length = static_cast<std::size_t>(end - begin);
    // An empty range still asks for one byte, so null means only failure.
    char* copy = static_cast<char*>(heapAlloc(length + 1));
    if (copy != nullptr) std::memcpy(copy, begin, length);  // zero-filled: NUL is there
    return copy;
}

char* heapCopyString(const char* text) { return heapCopyRange(text, text + std::strlen(text)); }

}  // namespace hue
