// What the PE loader and its Windows functions share: the loaded images, the
// import table, the heap's bookkeeping and the fake thread environment.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace hue::pe {

// One mapped DLL as the Windows functions see it.
struct Image {
    std::string name;  // file name, e.g. gatehue.dll
    uint8_t* base = nullptr;
    uint32_t size = 0;                  // SizeOfImage, a whole number of pages
    std::vector<uint32_t> pageProtect;  // PAGE_* value of each page
};

constexpr uint32_t PageSize = 4096;

void registerImage(Image* image);
void unregisterImage(const Image* image);
// The loaded image that holds `address`, or null.
Image* imageAt(const void* address);
// The loaded image with this file name (case-insensitive, ".dll" optional).
Image* imageNamed(std::string_view name);
// An export of a loaded image; defined by the loader.
void* imageExport(const Image& image, const char* name);

// The loader's implementation of `dll`!`name` (the DLL name compared without
// regard to case), or null when it has none.
void* importAddress(std::string_view dll, std::string_view name);

// Heap blocks an image allocated and has not freed: counted, checked for
// writes past their end, and forgotten.
struct Leaks {
    std::size_t blocks = 0;
    std::size_t bytes = 0;
};
Leaks takeLiveBlocks(const Image* image);

// Points %fs at a fake thread environment block (once per process), as the
// Windows start-up code of a DLL reads it; glibc uses %gs, so they coexist.
void enterWindowsThread();
// Static TLS: the slot of ThreadLocalStoragePointer that holds `block`.
uint32_t allocateTlsIndex(void* block);
void freeTlsIndex(uint32_t index);

// PAGE_* value <-> mmap protection.
uint32_t windowsProtection(bool read, bool write, bool execute);
int posixProtection(uint32_t windowsProtect);  // -1 for values not supported

[[noreturn]] void fatal(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace hue::pe
