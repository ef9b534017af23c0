// The KERNEL32 and msvcrt functions a plug-in DLL may import, implemented
// for one thread in a 32-bit Linux process, plus the fake thread environment
// and the heap's bookkeeping. KERNEL32 functions are stdcall, msvcrt cdecl.
#include <asm/ldt.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

#include "pe_runtime.h"

// The DLLs keep only the 4-byte stack alignment Windows guarantees; each
// entry from them realigns before calling into glibc.
#define WINAPI __attribute__((stdcall, force_align_arg_pointer))
#define CRTAPI __attribute__((force_align_arg_pointer))

namespace hue::pe {

namespace {

// Windows error codes the functions below set.
constexpr uint32_t ErrorSuccess = 0, ErrorInvalidHandle = 6, ErrorNotEnoughMemory = 8, ErrorInvalidParameter = 87,
                   ErrorModNotFound = 126, ErrorProcNotFound = 127;

// Offsets in the thread environment block that the DLLs' start-up code and
// these functions use.
constexpr uint32_t TebExceptionList = 0x00, TebStackBase = 0x04, TebStackLimit = 0x08, TebSelf = 0x18,
                   TebProcessId = 0x20, TebThreadId = 0x24, TebTlsPointer = 0x2c, TebPeb = 0x30,
                   TebLastError = 0x34, TebTlsSlots = 0xe10;
constexpr uint32_t TlsSlotCount = 64;

// Null until enterWindowsThread has run, and its test for having run already. Code here reaches
// the block through tebWord, which makes sure it exists.
uint8_t* teb = nullptr;
// The DLLs find this array through the pointer at TebTlsPointer, so changing an entry takes effect
// without touching the thread environment block.
void* staticTls[TlsSlotCount];
// Kept apart from the pointers so that a slot given a null block still counts as taken.
bool staticTlsUsed[TlsSlotCount];

// The reference points into the block that %fs addresses, so a DLL reading the word directly sees
// what these functions store, and the reverse.
uint32_t& tebWord(uint32_t offset) {
    enterWindowsThread();
    return *reinterpret_cast<uint32_t*>(teb + offset);
}
void setLastError(uint32_t code) { tebWord(TebLastError) = code; }

// Holds pointers only; the caller of registerImage keeps each Image alive until unregisterImage.
// Search order is registration order.
std::vector<Image*>& images() {
    static std::vector<Image*> list;
    return list;
}

// Heap blocks, from HeapAlloc or the C runtime's allocators: each has a
// guard zone after it, checked when it is freed and at unload.
enum class Allocator { Heap,
                       Crt };
struct Block {
    std::size_t size;
    Allocator allocator;
    // Null when the return address lies in no registered image. checkGuard reads the name through
    // this pointer, so the blocks must be taken with takeLiveBlocks before the Image is destroyed.
    const Image* owner;  // the DLL whose code allocated it
};
// An overrun is noticed only if it changes one of these 16 bytes; a write that lands further out
// goes unseen.
constexpr std::size_t GuardBytes = 16;
constexpr uint8_t GuardFill = 0xfd;
// Fresh memory that is not asked to be zeroed is not: a read of it shows.
constexpr uint8_t FreshFill = 0xa5;
constexpr uint8_t FreedFill = 0xdd;
const char* const allocatorName[] = {"HeapAlloc", "the C runtime"};

// Keyed by the address handed to the DLL, which is also the start of the malloc block. Both
// allocator families share the map, so a mismatched free is found and can be named.
std::map<const void*, Block>& blocks() {
    static std::map<const void*, Block> live;
    return live;
}

// The guard starts right at the requested size, with no padding: for a 16-byte block it is bytes
// 16 to 31, so a single zero written at index 16 already stops the process.
void checkGuard(const void* p, const Block& b) {
    const auto* guard = static_cast<const uint8_t*>(p) + b.size;
    for (std::size_t i = 0; i < GuardBytes; ++i)
        if (guard[i] != GuardFill)
            fatal("%s wrote past the end of a %zu-byte block from %s", b.owner ? b.owner->name.c_str() : "a DLL", b.size,
                  allocatorName[static_cast<int>(b.allocator)]);
}

// The caller address must be taken in the function the DLL called. Taken in here it would be an
// address in the loader, and the block would have no owner. A size of 0 still yields a distinct
// block that has to be freed.
void* allocate(std::size_t size, bool zero, Allocator allocator, const void* caller) {
    // Without this test the addition would wrap: a request for 0xfffffff8 bytes would allocate 8
    // and the fills would run far past them.
    if (size > SIZE_MAX - GuardBytes) return nullptr;
    auto* p = static_cast<uint8_t*>(std::malloc(size + GuardBytes));
    if (p == nullptr) return nullptr;
    std::memset(p, zero ? 0 : FreshFill, size);
    std::memset(p + size, GuardFill, GuardBytes);
    blocks()[p] = Block{size, allocator, imageAt(caller)};
    return p;
}

// Forgets a live block after checking it; its size.
std::size_t release(const void* p, Allocator allocator, const char* function) {
    // Only the exact start address of a block is found; a pointer into its middle ends the process
    // just as a second free does.
    const auto found = blocks().find(p);
    if (found == blocks().end()) fatal("%s of %p, which is no live block (freed twice?)", function, p);
    // A copy, because the size is still needed after the entry is erased.
    const Block b = found->second;
    if (b.allocator != allocator)
        fatal("%s of a block from %s", function, allocatorName[static_cast<int>(b.allocator)]);
    checkGuard(p, b);
    blocks().erase(found);
    return b.size;
}

// Call it with the size release returned, once the block is out of the map. The fill covers the
// guard too, and makes a later read through a stale pointer stand out.
void dispose(void* p, std::size_t size) {
    std::memset(p, FreedFill, size + GuardBytes);
    std::free(p);
}

int processHeap;  // its address is the heap handle

// One record of msvcrt's FILE array, as the DLL's code indexes it.
struct MsvcrtFile {
    char* ptr;
    int count;
    char* base;
    int flags;
    int file;
    int charBuffer;
    int bufferSize;
    char* tempName;
};
// The DLL does its own arithmetic on the array, so stdout must lie 32 bytes and stderr 64 bytes
// after its start.
static_assert(sizeof(MsvcrtFile) == 32);

}  // namespace

// --- KERNEL32 ---------------------------------------------------------------

namespace KERNEL32 {

// CRITICAL_SECTION: DebugInfo, LockCount, RecursionCount, OwningThread,
// LockSemaphore, SpinCount. One thread: only the counts matter.
struct CriticalSection {
    void* debugInfo;
    // Starts at -1 and moves in step with recursionCount: entering twice gives 1 and 2, leaving
    // twice brings back -1 and 0.
    int32_t lockCount;
    int32_t recursionCount;
    uint32_t owningThread;
    void* lockSemaphore;
    uint32_t spinCount;
};

void WINAPI InitializeCriticalSection(CriticalSection* cs) { *cs = CriticalSection{nullptr, -1, 0, 0, nullptr, 0}; }
void WINAPI DeleteCriticalSection(CriticalSection* cs) {
    if (cs->recursionCount != 0) fatal("DeleteCriticalSection of a critical section still entered");
}
// Never waits. Entering again just nests, and the owner is recorded only on the outermost entry.
void WINAPI EnterCriticalSection(CriticalSection* cs) {
    ++cs->lockCount;
    if (cs->recursionCount++ == 0) cs->owningThread = tebWord(TebThreadId);
}
void WINAPI LeaveCriticalSection(CriticalSection* cs) {
    if (cs->recursionCount <= 0) fatal("LeaveCriticalSection of a critical section not entered");
    --cs->lockCount;
    if (--cs->recursionCount == 0) cs->owningThread = 0;
}

uint32_t WINAPI GetLastError() { return tebWord(TebLastError); }

// Only DLLs this loader mapped are modules; the start-up code probes for
// others (a shared runtime DLL) and does without them when they are absent.
void* WINAPI GetModuleHandleA(const char* name) {
    if (name == nullptr) fatal("GetModuleHandleA(NULL): there is no main program image");
    if (Image* image = imageNamed(name)) return image->base;
    setLastError(ErrorModNotFound);
    return nullptr;
}
// Maps nothing new: it succeeds only for an image already registered, and takes no reference count
// that FreeLibrary would have to undo.
void* WINAPI LoadLibraryA(const char* name) {
    if (name != nullptr)
        if (Image* image = imageNamed(name)) return image->base;
    setLastError(ErrorModNotFound);
    return nullptr;
}
int WINAPI FreeLibrary(void* module) {
    // The module can only be one that GetModuleHandleA or LoadLibraryA
    // returned, which the loader itself keeps loaded.
    if (module != nullptr && imageAt(module) != nullptr) return 1;
    setLastError(ErrorInvalidHandle);
    return 0;
}
void* WINAPI GetProcAddress(void* module, const char* name) {
    Image* image = module != nullptr ? imageAt(module) : nullptr;
    // A module handle is the image's base exactly; an address elsewhere inside the image is
    // refused.
    if (image == nullptr || image->base != module) {
        setLastError(ErrorInvalidHandle);
        return nullptr;
    }
    // Windows passes an ordinal as a pointer whose upper 16 bits are zero. A null name has the
    // same form and stops here too.
    if ((reinterpret_cast<uintptr_t>(name) >> 16) == 0) fatal("GetProcAddress by ordinal is not supported");
    if (void* address = imageExport(*image, name)) return address;
    setLastError(ErrorProcNotFound);
    return nullptr;
}

void* WINAPI GetProcessHeap() { return &processHeap; }

constexpr uint32_t HeapZeroMemory = 0x08;
void* WINAPI HeapAlloc(void* heap, uint32_t flags, std::size_t size) {
    if (heap != &processHeap) fatal("HeapAlloc on a heap that is not the process heap");
    void* p = allocate(size, (flags & HeapZeroMemory) != 0, Allocator::Heap, __builtin_return_address(0));
    if (p == nullptr) setLastError(ErrorNotEnoughMemory);
    return p;
}
int WINAPI HeapFree(void* heap, uint32_t, void* p) {
    if (heap != &processHeap) fatal("HeapFree on a heap that is not the process heap");
    // release must finish first: it verifies the block and supplies the size that dispose
    // overwrites. A null pointer skips both and still reports success.
    if (p != nullptr) dispose(p, release(p, Allocator::Heap, "HeapFree"));
    return 1;
}

void WINAPI Sleep(uint32_t milliseconds) {
    // The only wait in the start-up code is for its lock held by another
    // thread; with one thread that means the fake TEB is wrong.
    fatal("Sleep(%u): waiting for a lock that no other thread can release", milliseconds);
}

void* WINAPI TlsGetValue(uint32_t index) {
    if (index >= TlsSlotCount) {
        setLastError(ErrorInvalidParameter);
        return nullptr;
    }
    // Null is also a legitimate slot value, so callers tell it from a failure by the last error,
    // which therefore has to be cleared on success.
    setLastError(ErrorSuccess);
    // These slots lie inside the block itself and are separate from staticTls. The highest, 63, is
    // at 0xe10 + 252 = 0xf0c, still within the page.
    return reinterpret_cast<void*>(static_cast<uintptr_t>(tebWord(TebTlsSlots + 4 * index)));
}

// MEMORY_BASIC_INFORMATION.
struct MemoryInfo {
    void* baseAddress;
    void* allocationBase;
    uint32_t allocationProtect;
    std::size_t regionSize;
    uint32_t state;
    uint32_t protect;
    uint32_t type;
};
constexpr uint32_t MemCommit = 0x1000, MemImage = 0x1000000, PageExecuteWriteCopy = 0x80;

std::size_t WINAPI VirtualQuery(const void* address, MemoryInfo* info, std::size_t length) {
    Image* image = imageAt(address);
    if (image == nullptr || length < sizeof(MemoryInfo)) {
        setLastError(ErrorInvalidParameter);
        return 0;
    }
    const uint32_t first = static_cast<uint32_t>(static_cast<const uint8_t*>(address) - image->base) / PageSize;
    // The region grows forwards only, from the page holding the address. With page protections 2,
    // 0x20, 0x20, 4 and an address at base + 0x1234, first is 1 and end becomes 3, giving base +
    // 0x1000 and 0x2000 bytes.
    uint32_t end = first + 1;
    while (end < image->pageProtect.size() && image->pageProtect[end] == image->pageProtect[first]) ++end;
    *info = MemoryInfo{image->base + first * PageSize, image->base, PageExecuteWriteCopy, (end - first) * PageSize,
                       MemCommit, image->pageProtect[first], MemImage};
    return sizeof(MemoryInfo);
}

int WINAPI VirtualProtect(void* address, std::size_t size, uint32_t protect, uint32_t* oldProtect) {
    Image* image = imageAt(address);
    const int prot = posixProtection(protect);
    // The size is compared with what remains of the image after the address, rather than adding
    // the two, so a huge size cannot wrap round and pass. This also keeps the page indexes below
    // within pageProtect.
    if (image == nullptr || size == 0 || prot < 0 || oldProtect == nullptr ||
        size > image->size - static_cast<std::size_t>(static_cast<uint8_t*>(address) - image->base)) {
        setLastError(ErrorInvalidParameter);
        return 0;
    }
    const uint32_t first = static_cast<uint32_t>(static_cast<uint8_t*>(address) - image->base) / PageSize;
    // Rounds up to cover each page the range touches: 8 bytes at base + 0x1ffc end at base +
    // 0x2003, so first is 1, end is 3 and two whole pages change.
    const uint32_t end = static_cast<uint32_t>(static_cast<uint8_t*>(address) + size - 1 - image->base) / PageSize + 1;
    if (mprotect(image->base + first * PageSize, (end - first) * PageSize, prot) != 0) fatal("VirtualProtect: mprotect failed");
    *oldProtect = image->pageProtect[first];
    // VirtualQuery and the next VirtualProtect answer from this record, so it has to follow every
    // successful mprotect.
    for (uint32_t p = first; p < end; ++p) image->pageProtect[p] = protect;
    return 1;
}

}  // namespace KERNEL32

// --- msvcrt ------------------------------------------------------------------

namespace msvcrt {

// Record 0 stays zeroed. The records serve as addresses for stream to recognise; their contents
// are not used for output here.
MsvcrtFile _iob[20] = {{}, {nullptr, 0, nullptr, 0, 1, 0, 0, nullptr}, {nullptr, 0, nullptr, 0, 2, 0, 0, nullptr}};

std::FILE* stream(MsvcrtFile* file) {
    if (file == &_iob[1]) return stdout;
    if (file == &_iob[2]) return stderr;
    fatal("a DLL wrote to a FILE that is neither stdout nor stderr");
}

using Initializer = void (*)();
// The range is half open and runs in table order; null entries are skipped.
CRTAPI void _initterm(Initializer* begin, Initializer* end) {
    for (Initializer* p = begin; p < end; ++p)
        if (*p != nullptr) (*p)();
}
// The code is padded to two digits, so 9 prints as R6009. _exit skips the host's exit handlers,
// hence the explicit flush.
CRTAPI void _amsg_exit(int code) {
    std::fprintf(stderr, "runtime error R60%02d\n", code);
    std::fflush(stderr);
    _exit(255);
}
// Nothing to exclude with a single thread.
CRTAPI void _lock(int) {}
CRTAPI void _unlock(int) {}
CRTAPI void abort() { fatal("a DLL called abort()"); }

CRTAPI void* calloc(std::size_t count, std::size_t size) {
    // Refuses a product that would wrap: 65536 items of 65537 bytes would come out as 65536 bytes
    // in 32 bits, but 65536 exceeds SIZE_MAX / 65537 = 65535.
    if (size != 0 && count > SIZE_MAX / size) return nullptr;
    return allocate(count * size, true, Allocator::Crt, __builtin_return_address(0));
}
CRTAPI void free(void* p) {
    if (p != nullptr) dispose(p, release(p, Allocator::Crt, "free"));
}
CRTAPI void* realloc(void* p, std::size_t size) {
    if (p == nullptr) return allocate(size, false, Allocator::Crt, __builtin_return_address(0));
    const auto found = blocks().find(p);
    if (found == blocks().end() || found->second.allocator != Allocator::Crt)
        fatal("realloc of %p, which is no live block of the C runtime", p);
    // Size 0 acts as free and returns null, so here null does not mean that the old block
    // survives.
    if (size == 0) {
        free(p);
        return nullptr;
    }
    // Always a new block, even when shrinking, so a DLL that keeps using the old pointer shows up.
    // Allocating before releasing leaves the old block live and intact if this fails.
    void* q = allocate(size, false, Allocator::Crt, __builtin_return_address(0));
    if (q == nullptr) return nullptr;
    // Checks the old block's guard and forgets it, but its bytes stay readable until dispose,
    // after the copy. When growing, the bytes beyond the old size keep the fresh fill.
    const std::size_t old = release(p, Allocator::Crt, "realloc");
    std::memcpy(q, p, old < size ? old : size);
    dispose(p, old);
    return q;
}

CRTAPI std::size_t fwrite(const void* data, std::size_t size, std::size_t count, MsvcrtFile* file) {
    return std::fwrite(data, size, count, stream(file));
}
// A Windows i386 va_list is a plain pointer to the arguments, as glibc's is.
CRTAPI int vfprintf(MsvcrtFile* file, const char* format, va_list args) { return std::vfprintf(stream(file), format, args); }

CRTAPI void* memmove(void* to, const void* from, std::size_t n) { return std::memmove(to, from, n); }
CRTAPI int memcmp(const void* a, const void* b, std::size_t n) { return std::memcmp(a, b, n); }
CRTAPI const char* strchr(const char* s, int c) { return std::strchr(s, c); }
CRTAPI std::size_t strlen(const char* s) { return std::strlen(s); }
CRTAPI int strncmp(const char* a, const char* b, std::size_t n) { return std::strncmp(a, b, n); }
CRTAPI const char* strstr(const char* s, const char* what) { return std::strstr(s, what); }

}  // namespace msvcrt

// --- the table, from the shared list of allowed imports -----------------------

namespace {

struct Import {
    const char* dll;
    const char* name;
    void* address;
};
// A name in the list without a function of that name above fails to compile.
#define HUE_PE_IMPORT(ns, dll, name) {dll, #name, reinterpret_cast<void*>(&ns::name)},
// Each list entry expands through the macro to one row, so the list is what decides which imports
// can be bound.
const Import importTable[] = {
#include "pe_imports.inc"
};
#undef HUE_PE_IMPORT

// Folds ASCII letters only and ignores the locale, so KERNEL32.dll equals kernel32.DLL.
bool sameText(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

}  // namespace

// Function names must match in case, unlike DLL names. A linear search is enough for looking up
// imports.
void* importAddress(std::string_view dll, std::string_view name) {
    for (const Import& i : importTable)
        if (name == i.name && sameText(dll, i.dll)) return i.address;
    return nullptr;
}

// --- images, heap accounting, thread environment ---------------------------------

void registerImage(Image* image) { images().push_back(image); }

void unregisterImage(const Image* image) {
    auto& list = images();
    for (auto i = list.begin(); i != list.end(); ++i)
        if (*i == image) {
            list.erase(i);
            return;
        }
}

// The end is exclusive: base + size already belongs to no image. Block ownership, module handles
// and the Virtual functions all rest on this lookup.
Image* imageAt(const void* address) {
    const auto* p = static_cast<const uint8_t*>(address);
    for (Image* image : images())
        if (p >= image->base && p < image->base + image->size) return image;
    return nullptr;
}

// Compares with the bare file name, so gatehue and GATEHUE.DLL both find gatehue.dll but a name
// with a directory in front does not. If two images share a name, the first registered wins.
Image* imageNamed(std::string_view name) {
    for (Image* image : images()) {
        std::string_view file = image->name;
        if (sameText(name, file)) return image;
        if (file.size() > 4 && sameText(file.substr(file.size() - 4), ".dll") &&
            sameText(name, file.substr(0, file.size() - 4)))
            return image;
    }
    return nullptr;
}

// Only the records go; the memory is not returned to malloc. A later free of such a block would be
// reported as no live block.
Leaks takeLiveBlocks(const Image* image) {
    Leaks leaks;
    for (auto i = blocks().begin(); i != blocks().end();) {
        if (i->second.owner != image) {
            ++i;
            continue;
        }
        checkGuard(i->first, i->second);
        ++leaks.blocks;
        leaks.bytes += i->second.size;
        // erase returns the next entry, which is why the loop header does not advance.
        i = blocks().erase(i);
    }
    return leaks;
}

void enterWindowsThread() {
    // Makes repeated calls cheap, as every tebWord goes through here.
    if (teb != nullptr) return;
    // The TEB page, then a zeroed page standing for the PEB.
    void* pages = mmap(nullptr, 2 * PageSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pages == MAP_FAILED) fatal("cannot map the thread environment block");
    teb = static_cast<uint8_t*>(pages);
    auto put = [](uint32_t offset, uint32_t value) { *reinterpret_cast<uint32_t*>(teb + offset) = value; };
    auto address = [](const void* p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); };
    // The start-up code takes StackBase as the identity of its thread.
    const uint32_t stackTop = (address(__builtin_frame_address(0)) | 0xffff) + 1;
    // The value that marks the end of the exception handler chain, so the list starts out empty.
    put(TebExceptionList, 0xffffffff);
    put(TebStackBase, stackTop);
    // Assumes an 8 MiB stack below the top, which is the current frame rounded up to a 64 KiB
    // boundary: a frame at 0xffa13c40 gives a top of 0xffa20000 and a limit of 0xff220000.
    put(TebStackLimit, stackTop - (8u << 20));
    put(TebSelf, address(teb));
    put(TebProcessId, static_cast<uint32_t>(getpid()));
    put(TebThreadId, static_cast<uint32_t>(syscall(SYS_gettid)));
    put(TebTlsPointer, address(staticTls));
    put(TebPeb, address(teb + PageSize));

    user_desc segment{};
    // -1 asks the kernel to choose a free descriptor; it writes the chosen number back into this
    // field, where the selector below picks it up.
    segment.entry_number = static_cast<unsigned>(-1);
    segment.base_addr = address(teb);
    // Counted in bytes, so an %fs access beyond the first page faults instead of reaching the PEB
    // page.
    segment.limit = PageSize - 1;
    segment.seg_32bit = 1;
    segment.useable = 1;
    if (syscall(SYS_set_thread_area, &segment) != 0) fatal("set_thread_area failed");
    // A selector is the descriptor index times 8, plus the requested privilege level, 3 for user
    // code: entry 12 gives 99, or 0x63.
    const uint16_t selector = static_cast<uint16_t>(segment.entry_number * 8 + 3);
    asm volatile("movw %0, %%fs"
                 :
                 : "r"(selector));
}

// Takes the lowest free slot, so an index given back by freeTlsIndex is reused. Running out ends
// the process.
uint32_t allocateTlsIndex(void* block) {
    for (uint32_t i = 0; i < TlsSlotCount; ++i)
        if (!staticTlsUsed[i]) {
            staticTlsUsed[i] = true;
            staticTls[i] = block;
            return i;
        }
    fatal("no free TLS index");
}

// The index must come from allocateTlsIndex, as its range is not checked. The block itself stays
// with the caller.
void freeTlsIndex(uint32_t index) {
    staticTlsUsed[index] = false;
    staticTls[index] = nullptr;
}

constexpr uint32_t PageNoAccess = 0x01, PageReadOnly = 0x02, PageReadWrite = 0x04, PageWriteCopy = 0x08,
                   PageExecute = 0x10, PageExecuteRead = 0x20, PageExecuteReadWrite = 0x40;

// Windows has no write-only protection, so write implies read whatever the read flag says.
uint32_t windowsProtection(bool read, bool write, bool execute) {
    if (execute) return write ? PageExecuteReadWrite : read ? PageExecuteRead
                                                            : PageExecute;
    return write ? PageReadWrite : read ? PageReadOnly
                                        : PageNoAccess;
}

// Matches whole values, so one with a modifier bit added, such as 0x104, gives -1, which
// VirtualProtect turns into an invalid-parameter error.
int posixProtection(uint32_t protect) {
    switch (protect) {
    case PageNoAccess: return PROT_NONE;
    case PageReadOnly: return PROT_READ;
    case PageReadWrite:
    case PageWriteCopy: return PROT_READ | PROT_WRITE;
    case PageExecute: return PROT_EXEC;
    case PageExecuteRead: return PROT_READ | PROT_EXEC;
    case PageExecuteReadWrite:
    case KERNEL32::PageExecuteWriteCopy: return PROT_READ | PROT_WRITE | PROT_EXEC;
    default: return -1;
    }
}

// Flushes stdout first so that earlier output is not lost in the abort, which does not flush it.
void fatal(const char* format, ...) {
    std::fflush(stdout);
    std::fputs("pe loader: ", stderr);
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
    std::fputc('\n', stderr);
    std::abort();
}

}  // namespace hue::pe
