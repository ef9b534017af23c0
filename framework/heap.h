// Allocation from the process heap (HeapAlloc on Windows, malloc elsewhere).
#pragma once

#include <cstddef>

namespace hue {

void* heapAlloc(std::size_t size);       // zero-filled; null on failure
void heapFree(void* block);              // null is allowed
char* heapCopyString(const char* text);  // NUL-terminated copy, or null
char* heapCopyRange(const char* begin, const char* end);

#if defined(HUE_HEAP_FAULTS)
// Test builds only: fail the allocation numbered `failAt` (0-based, counted
// from the last reset); -1 fails none. `heapAllocations` counts attempts and
// `heapLiveBlocks` what is still allocated.
void heapFaultsReset(int failAt);
int heapAllocations();
int heapLiveBlocks();
#endif

}  // namespace hue
