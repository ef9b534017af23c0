// Linked into a test copy of runpause with --wrap=malloc: the program's own
// allocation fails while the C library keeps its real heap.
#include <cstddef>

extern "C" void* __wrap_malloc(std::size_t) {
    return nullptr;
}
