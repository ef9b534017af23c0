// The PE32 loader: file checks, mapping, base relocations, import binding,
// section protections, static TLS, DllMain and exports.
#include "pe_loader.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "pe_runtime.h"

namespace hue::pe {

namespace {

struct DataDirectory {
    uint32_t rva, size;
};

struct CoffHeader {
    uint16_t machine, sectionCount;
    uint32_t timeStamp, symbolTable, symbolCount;
    uint16_t optionalSize, characteristics;
};

struct OptionalHeader32 {
    uint16_t magic;
    uint8_t linkerMajor, linkerMinor;
    uint32_t codeSize, dataSize, bssSize, entryPoint, codeBase, dataBase, imageBase;
    uint32_t sectionAlignment, fileAlignment;
    uint16_t osMajor, osMinor, imageMajor, imageMinor, subsystemMajor, subsystemMinor;
    uint32_t win32Version, imageSize, headersSize, checksum;
    uint16_t subsystem, dllCharacteristics;
    uint32_t stackReserve, stackCommit, heapReserve, heapCommit, loaderFlags, directoryCount;
    DataDirectory directories[16];
};

struct SectionHeader {
    char name[8];
    uint32_t virtualSize, virtualAddress, rawSize, rawPointer, relocPointer, lineNumberPointer;
    uint16_t relocCount, lineNumberCount;
    uint32_t characteristics;
};

struct ImportDescriptor {
    uint32_t lookupTable, timeStamp, forwarderChain, name, addressTable;
};

struct ExportDirectory {
    uint32_t characteristics, timeStamp;
    uint16_t majorVersion, minorVersion;
    uint32_t name, ordinalBase, functionCount, nameCount, functions, names, nameOrdinals;
};

struct TlsDirectory {
    uint32_t rawDataStart, rawDataEnd, indexAddress, callbacks, zeroFill, characteristics;
};

static_assert(sizeof(CoffHeader) == 20 && sizeof(OptionalHeader32) == 224 && sizeof(SectionHeader) == 40 &&
              sizeof(ImportDescriptor) == 20 && sizeof(ExportDirectory) == 40 && sizeof(TlsDirectory) == 24);

enum Directory { ExportTable = 0,
                 ImportTable = 1,
                 BaseRelocations = 5,
                 ThreadStorage = 9 };

constexpr uint16_t MachineI386 = 0x14c;
constexpr uint16_t PE32Magic = 0x10b;
constexpr uint16_t FileExecutable = 0x0002, FileRelocsStripped = 0x0001, FileDll = 0x2000;
constexpr uint32_t SectionExecute = 0x20000000, SectionRead = 0x40000000, SectionWrite = 0x80000000;
constexpr uint16_t RelocAbsolute = 0, RelocHighLow = 3;
constexpr uint32_t DllProcessDetach = 0, DllProcessAttach = 1;

using EntryPoint = int(__attribute__((stdcall)) *)(void* module, uint32_t reason, void* reserved);
using TlsCallback = void(__attribute__((stdcall)) *)(void* module, uint32_t reason, void* reserved);

// Each import the loader lacks is bound to one of these: push the label,
// call missingImport. 12 bytes of i386 code.
constexpr std::size_t StubSize = 12;

[[noreturn]] __attribute__((force_align_arg_pointer)) void missingImport(const char* label) { fatal("%s", label); }

uint32_t alignUp(uint32_t value, uint32_t alignment) { return (value + alignment - 1) / alignment * alignment; }

struct Module : Image {
    std::string path;
    uint32_t preferredBase = 0;
    uint32_t entryPoint = 0;
    DataDirectory exports{};
    bool hasTls = false;
    TlsDirectory tls{};
    void* tlsBlock = nullptr;
    uint32_t tlsIndex = 0;
    std::vector<std::string> stubLabels;
    uint8_t* stubs = nullptr;
    std::size_t stubBytes = 0;

    ~Module() {
        unregisterImage(this);
        if (base != nullptr) munmap(base, size);
        if (stubs != nullptr) munmap(stubs, stubBytes);
        if (hasTls) freeTlsIndex(tlsIndex);
        std::free(tlsBlock);
    }

    bool inImage(uint32_t rva, uint32_t bytes) const { return rva <= size && bytes <= size - rva; }
    template <typename T>
    T* at(uint32_t rva) const {
        return inImage(rva, sizeof(T)) ? reinterpret_cast<T*>(base + rva) : nullptr;
    }
    // A NUL-terminated text inside the image, or null.
    const char* text(uint32_t rva) const {
        if (rva >= size) return nullptr;
        const char* start = reinterpret_cast<const char*>(base + rva);
        return std::memchr(start, 0, size - rva) != nullptr ? start : nullptr;
    }
    uint32_t rvaOf(uint32_t address) const { return address - static_cast<uint32_t>(reinterpret_cast<uintptr_t>(base)); }

    void callTls(uint32_t reason) {
        if (!hasTls || tls.callbacks == 0) return;
        for (uint32_t rva = rvaOf(tls.callbacks);; rva += 4) {
            const uint32_t* callback = at<uint32_t>(rva);
            if (callback == nullptr || *callback == 0) break;
            reinterpret_cast<TlsCallback>(static_cast<uintptr_t>(*callback))(base, reason, nullptr);
        }
    }
    bool callEntry(uint32_t reason) {
        if (entryPoint == 0) return true;
        return reinterpret_cast<EntryPoint>(base + entryPoint)(base, reason, nullptr) != 0;
    }
    // DETACH in the reverse order of ATTACH, then what the DLL still holds.
    void detach() {
        callEntry(DllProcessDetach);
        callTls(DllProcessDetach);
        const Leaks leaks = takeLiveBlocks(this);
        if (leaks.blocks > 0)
            std::fprintf(stderr, "pe loader: %s leaked %zu heap block%s (%zu bytes) still allocated at unload\n",
                         name.c_str(), leaks.blocks, leaks.blocks == 1 ? "" : "s", leaks.bytes);
    }
};

bool envSet(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' && std::strcmp(value, "0") != 0;
}

std::string fileName(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

class Loader {
public:
    Loader(Module& module, std::string& error) : m_(module), error_(error) {}

    bool load() {
        return readFile() && readHeaders() && map() && copySections() && relocate() && bindImports() &&
               setUpTls() && protect();
    }

private:
    bool fail(const std::string& why) {
        error_ = why;
        return false;
    }

    bool readFile() {
        std::ifstream in(m_.path, std::ios::binary);
        if (!in) return fail("cannot read the file");
        file_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return true;
    }

    bool fileHas(std::size_t offset, std::size_t bytes) const {
        return offset <= file_.size() && bytes <= file_.size() - offset;
    }

    bool readHeaders() {
        uint32_t peOffset = 0;
        if (!fileHas(0, 64) || file_[0] != 'M' || file_[1] != 'Z') return fail("not a PE file (no MZ header)");
        std::memcpy(&peOffset, &file_[0x3c], 4);
        if (!fileHas(peOffset, 4 + sizeof(CoffHeader)) || std::memcmp(&file_[peOffset], "PE\0\0", 4) != 0)
            return fail("not a PE file (no PE signature)");
        std::memcpy(&coff_, &file_[peOffset + 4], sizeof coff_);
        if (coff_.machine != MachineI386) return fail("not an i386 image");
        if ((coff_.characteristics & (FileExecutable | FileDll)) != (FileExecutable | FileDll))
            return fail("not a DLL");
        const std::size_t optionalOffset = peOffset + 4 + sizeof(CoffHeader);
        const std::size_t fixedPart = offsetof(OptionalHeader32, directories);
        if (coff_.optionalSize < fixedPart || !fileHas(optionalOffset, coff_.optionalSize))
            return fail("optional header cut short");
        std::memcpy(&optional_, &file_[optionalOffset], std::min<std::size_t>(coff_.optionalSize, sizeof optional_));
        if (optional_.magic != PE32Magic) return fail("not a PE32 image");
        const uint32_t directories = std::min<uint32_t>(optional_.directoryCount, 16);
        if (coff_.optionalSize < fixedPart + directories * sizeof(DataDirectory))
            return fail("data directories cut short");
        for (uint32_t i = directories; i < 16; ++i) optional_.directories[i] = DataDirectory{};
        if (optional_.sectionAlignment == 0 || optional_.imageSize == 0) return fail("bad image layout");
        const std::size_t sectionOffset = optionalOffset + coff_.optionalSize;
        if (!fileHas(sectionOffset, coff_.sectionCount * sizeof(SectionHeader))) return fail("section table cut short");
        sections_.resize(coff_.sectionCount);
        if (coff_.sectionCount > 0)
            std::memcpy(sections_.data(), &file_[sectionOffset], coff_.sectionCount * sizeof(SectionHeader));
        m_.size = alignUp(optional_.imageSize, PageSize);
        for (const SectionHeader& s : sections_) {
            if (s.rawSize > 0 && !fileHas(s.rawPointer, s.rawSize)) return fail("a section lies outside the file");
            if (!m_.inImage(s.virtualAddress, extent(s))) return fail("a section lies outside the image");
        }
        if (optional_.headersSize > m_.size) return fail("headers larger than the image");
        m_.preferredBase = optional_.imageBase;
        m_.entryPoint = optional_.entryPoint;
        m_.exports = optional_.directories[ExportTable];
        return true;
    }

    // Bytes a section spans in memory.
    static uint32_t extent(const SectionHeader& s) { return s.virtualSize != 0 ? s.virtualSize : s.rawSize; }

    bool map() {
        const bool relocate = envSet("HUE_PE_RELOCATE");
        void* hint = relocate ? nullptr : reinterpret_cast<void*>(static_cast<uintptr_t>(m_.preferredBase));
        void* base = mmap(hint, m_.size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (base == MAP_FAILED) return fail("cannot map " + std::to_string(m_.size) + " bytes");
        if (relocate && base == hint) return fail("forced relocation landed on the preferred base");
        m_.base = static_cast<uint8_t*>(base);
        return true;
    }

    bool copySections() {
        std::memcpy(m_.base, file_.data(), std::min<std::size_t>(optional_.headersSize, file_.size()));
        for (const SectionHeader& s : sections_)
            if (const uint32_t bytes = std::min(s.rawSize, extent(s)); bytes > 0)
                std::memcpy(m_.base + s.virtualAddress, &file_[s.rawPointer], bytes);
        return true;
    }

    bool relocate() {
        const uint32_t delta = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(m_.base)) - m_.preferredBase;
        if (delta == 0) return true;
        const DataDirectory relocs = optional_.directories[BaseRelocations];
        if ((coff_.characteristics & FileRelocsStripped) != 0 || relocs.size == 0)
            return fail("not at its preferred base and has no base relocations");
        if (!m_.inImage(relocs.rva, relocs.size)) return fail("base relocations outside the image");
        for (uint32_t block = relocs.rva; block + 8 <= relocs.rva + relocs.size;) {
            const uint32_t page = *m_.at<uint32_t>(block);
            const uint32_t blockSize = *m_.at<uint32_t>(block + 4);
            if (blockSize < 8 || blockSize > relocs.rva + relocs.size - block) return fail("bad base relocation block");
            for (uint32_t entry = block + 8; entry + 2 <= block + blockSize; entry += 2) {
                const uint16_t value = *m_.at<uint16_t>(entry);
                const uint16_t type = value >> 12;
                if (type == RelocAbsolute) continue;
                if (type != RelocHighLow) return fail("base relocation type " + std::to_string(type) + " not supported");
                uint32_t* target = m_.at<uint32_t>(page + (value & 0xfff));
                if (target == nullptr) return fail("base relocation outside the image");
                *target += delta;
            }
            block += blockSize;
        }
        return true;
    }

    bool bindImports() {
        const DataDirectory imports = optional_.directories[ImportTable];
        if (imports.size == 0) return true;
        struct Missing {
            uint32_t* slot;
            std::size_t label;
        };
        std::vector<Missing> missing;
        for (uint32_t rva = imports.rva;; rva += sizeof(ImportDescriptor)) {
            const ImportDescriptor* d = m_.at<ImportDescriptor>(rva);
            if (d == nullptr) return fail("import table outside the image");
            if (d->name == 0) break;
            const char* dll = m_.text(d->name);
            if (dll == nullptr) return fail("import DLL name outside the image");
            const uint32_t lookup = d->lookupTable != 0 ? d->lookupTable : d->addressTable;
            for (uint32_t i = 0;; ++i) {
                const uint32_t* entry = m_.at<uint32_t>(lookup + 4 * i);
                uint32_t* slot = m_.at<uint32_t>(d->addressTable + 4 * i);
                if (entry == nullptr || slot == nullptr) return fail(std::string("import table of ") + dll + " cut short");
                if (*entry == 0) break;
                std::string name;
                void* address = nullptr;
                if ((*entry & 0x80000000u) != 0) {
                    name = "#" + std::to_string(*entry & 0xffff);
                } else {
                    const char* text = m_.text(*entry + 2);
                    if (text == nullptr) return fail(std::string("import name of ") + dll + " outside the image");
                    name = text;
                    address = importAddress(dll, name);
                }
                if (address != nullptr) {
                    *slot = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(address));
                } else {
                    missing.push_back(Missing{slot, m_.stubLabels.size()});
                    m_.stubLabels.push_back(m_.name + " called " + dll + "!" + name +
                                            ", which the PE test loader does not implement");
                }
            }
        }
        if (missing.empty()) return true;
        // Labels are complete now, so their texts stay where they are.
        m_.stubBytes = alignUp(static_cast<uint32_t>(missing.size() * StubSize), PageSize);
        void* stubs = mmap(nullptr, m_.stubBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (stubs == MAP_FAILED) return fail("cannot map the import stubs");
        m_.stubs = static_cast<uint8_t*>(stubs);
        const auto handler = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&missingImport));
        for (std::size_t i = 0; i < missing.size(); ++i) {
            uint8_t* code = m_.stubs + i * StubSize;
            const auto label = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(m_.stubLabels[missing[i].label].c_str()));
            code[0] = 0x68;  // push imm32
            std::memcpy(code + 1, &label, 4);
            code[5] = 0xb8;  // mov imm32, %eax
            std::memcpy(code + 6, &handler, 4);
            code[10] = 0xff;  // call *%eax
            code[11] = 0xd0;
            *missing[i].slot = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(code));
        }
        if (mprotect(m_.stubs, m_.stubBytes, PROT_READ | PROT_EXEC) != 0) return fail("cannot protect the import stubs");
        return true;
    }

    bool setUpTls() {
        const DataDirectory dir = optional_.directories[ThreadStorage];
        if (dir.size == 0) return true;
        const TlsDirectory* tls = m_.at<TlsDirectory>(dir.rva);
        if (tls == nullptr) return fail("TLS directory outside the image");
        m_.tls = *tls;
        const uint32_t start = m_.rvaOf(tls->rawDataStart);
        const uint32_t templateSize = tls->rawDataEnd - tls->rawDataStart;
        if (tls->rawDataEnd < tls->rawDataStart || (templateSize > 0 && !m_.inImage(start, templateSize)))
            return fail("TLS template outside the image");
        uint32_t* index = m_.at<uint32_t>(m_.rvaOf(tls->indexAddress));
        if (index == nullptr) return fail("TLS index outside the image");
        m_.tlsBlock = std::calloc(1, templateSize + tls->zeroFill + 1);
        if (m_.tlsBlock == nullptr) return fail("cannot allocate the TLS block");
        if (templateSize > 0) std::memcpy(m_.tlsBlock, m_.base + start, templateSize);
        m_.tlsIndex = allocateTlsIndex(m_.tlsBlock);
        m_.hasTls = true;
        *index = m_.tlsIndex;
        return true;
    }

    // The headers become read-only and each section gets the access its
    // flags give it, so that a stray write or jump faults as on Windows.
    bool protect() {
        const uint32_t pages = m_.size / PageSize;
        std::vector<uint32_t> flags(pages, 0);
        for (uint32_t p = 0; p < alignUp(optional_.headersSize, PageSize) / PageSize && p < pages; ++p)
            flags[p] = SectionRead;
        for (const SectionHeader& s : sections_) {
            const uint32_t first = s.virtualAddress / PageSize;
            const uint32_t last = alignUp(s.virtualAddress + alignUp(extent(s), optional_.sectionAlignment), PageSize) / PageSize;
            for (uint32_t p = first; p < last && p < pages; ++p)
                flags[p] |= s.characteristics & (SectionRead | SectionWrite | SectionExecute);
        }
        m_.pageProtect.resize(pages);
        for (uint32_t p = 0; p < pages; ++p)
            m_.pageProtect[p] = windowsProtection((flags[p] & SectionRead) != 0, (flags[p] & SectionWrite) != 0,
                                                  (flags[p] & SectionExecute) != 0);
        for (uint32_t p = 0; p < pages;) {
            uint32_t end = p + 1;
            while (end < pages && m_.pageProtect[end] == m_.pageProtect[p]) ++end;
            if (mprotect(m_.base + p * PageSize, (end - p) * PageSize, posixProtection(m_.pageProtect[p])) != 0)
                return fail("cannot protect the sections");
            p = end;
        }
        return true;
    }

    Module& m_;
    std::string& error_;
    std::vector<char> file_;
    CoffHeader coff_{};
    OptionalHeader32 optional_{};
    std::vector<SectionHeader> sections_;
};

}  // namespace

void* imageExport(const Image& image, const char* name) {
    // Every registered image is a module of this loader.
    const Module& m = static_cast<const Module&>(image);
    const ExportDirectory* dir = m.exports.size >= sizeof(ExportDirectory) ? m.at<ExportDirectory>(m.exports.rva) : nullptr;
    if (dir == nullptr) return nullptr;
    for (uint32_t i = 0; i < dir->nameCount; ++i) {
        const uint32_t* nameRva = m.at<uint32_t>(dir->names + 4 * i);
        const char* text = nameRva != nullptr ? m.text(*nameRva) : nullptr;
        if (text == nullptr || std::strcmp(text, name) != 0) continue;
        const uint16_t* ordinal = m.at<uint16_t>(dir->nameOrdinals + 2 * i);
        if (ordinal == nullptr || *ordinal >= dir->functionCount) return nullptr;
        const uint32_t* rva = m.at<uint32_t>(dir->functions + 4 * *ordinal);
        // A forwarder names another DLL's export; plug-ins have none.
        if (rva == nullptr || *rva == 0 || (*rva >= m.exports.rva && *rva < m.exports.rva + m.exports.size)) return nullptr;
        return m.base + *rva;
    }
    return nullptr;
}

void* loadLibrary(const std::string& path, std::string& error) {
    auto module = std::make_unique<Module>();
    module->path = path;
    module->name = fileName(path);
    if (!Loader(*module, error).load()) return nullptr;
    registerImage(module.get());
    if (envSet("HUE_PE_VERBOSE")) {
        const auto base = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(module->base));
        std::fprintf(stderr, "pe loader: %s mapped at 0x%08x, %s 0x%08x\n", module->name.c_str(), base,
                     base == module->preferredBase ? "its preferred base" : "relocated from", module->preferredBase);
    }
    enterWindowsThread();
    module->callTls(DllProcessAttach);
    if (!module->callEntry(DllProcessAttach)) {
        // As LoadLibrary does: the refusing DLL still gets its DETACH call.
        module->detach();
        error = "DllMain refused DLL_PROCESS_ATTACH";
        return nullptr;
    }
    return module.release();
}

void* findExport(void* module, const char* name) { return imageExport(*static_cast<Module*>(module), name); }

void freeLibrary(void* handle) {
    std::unique_ptr<Module> module(static_cast<Module*>(handle));
    module->detach();
}

}  // namespace hue::pe
