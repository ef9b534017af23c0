// Reads what a test needs from a Windows executable file: its subsystem and
// its import table (DLL names and imported function names).
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>

namespace hue::test {

// Loads an executable file into memory and follows its headers to the subsystem and the import
// table. readPeImage fills a PeImage, and importedDlls reduces that to the DLL names. Callers must
// check ok first: it turns true only at the end, so a file that is unreadable or lacks the
// expected signatures returns with it false.
struct PeImage {
    bool ok = false;
    uint16_t subsystem = 0;
    // Upper-cased DLL name -> imported function names.
    std::map<std::string, std::set<std::string>> imports;
};

inline PeImage readPeImage(const std::string& path) {
    PeImage image;
    std::ifstream in(path, std::ios::binary);
    const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto u16 = [&](std::size_t at) -> uint32_t {
        // Reads past the end give 0, which the loops below take as an end mark.
        return at + 2 <= file.size() ? static_cast<uint8_t>(file[at]) | static_cast<uint8_t>(file[at + 1]) << 8 : 0;
    };
    auto u32 = [&](std::size_t at) -> uint32_t { return u16(at) | u16(at + 2) << 16; };
    auto u64 = [&](std::size_t at) -> uint64_t { return u32(at) | static_cast<uint64_t>(u32(at + 4)) << 32; };
    if (file.size() < 0x40 || u16(0) != 0x5a4d) return image;
    const std::size_t pe = u32(0x3c);
    if (u32(pe) != 0x4550) return image;
    const std::size_t sectionCount = u16(pe + 6);
    const std::size_t optional = pe + 24;
    const bool wide = u16(optional) == 0x20b;  // PE32+
    image.subsystem = static_cast<uint16_t>(u16(optional + 68));
    // The data directories start later in PE32+ because some header fields are wider. The import
    // table is the second 8-byte entry, hence the + 8 below.
    const std::size_t directories = optional + (wide ? 112 : 96);
    const uint32_t importRva = u32(directories + 8);
    const std::size_t sections = optional + u16(pe + 20);

    // File offset of a relative virtual address, 0 if no section holds it.
    auto offset = [&](uint32_t rva) -> std::size_t {
        for (std::size_t i = 0; i < sectionCount; ++i) {
            const std::size_t s = sections + i * 40;
            const uint32_t va = u32(s + 12), size = std::max(u32(s + 8), u32(s + 16));
            // With a section at address 0x2000 and file offset 0x600, address 0x2010 becomes
            // 0x610.
            if (rva >= va && rva < va + size) return rva - va + u32(s + 20);
        }
        return 0;
    };
    auto text = [&](std::size_t at) { return at && at < file.size() ? std::string(file.c_str() + at) : std::string(); };

    // Descriptors are 20 bytes each, and one without a name address ends the list.
    for (std::size_t d = offset(importRva); d && u32(d + 12) != 0; d += 20) {
        std::string dll = text(offset(u32(d + 12)));
        for (char& c : dll) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
        std::set<std::string>& names = image.imports[dll];
        // Prefers the lookup table and falls back to the address table when the first field is
        // zero.
        const uint32_t thunks = u32(d) ? u32(d) : u32(d + 16);
        for (std::size_t t = offset(thunks); t; t += wide ? 8 : 4) {
            const uint64_t entry = wide ? u64(t) : u32(t);
            if (entry == 0) break;
            // The top bit marks an import by number, recorded as "#12" for ordinal 12. Otherwise
            // the entry points to a 2-byte hint followed by the name.
            const bool byOrdinal = wide ? (entry >> 63) != 0 : (entry >> 31) != 0;
            names.insert(byOrdinal ? "#" + std::to_string(entry & 0xffff)
                                   : text(offset(static_cast<uint32_t>(entry)) + 2));
        }
    }
    image.ok = true;
    return image;
}

inline std::set<std::string> importedDlls(const PeImage& image) {
    std::set<std::string> dlls;
    for (const auto& [dll, names] : image.imports) dlls.insert(dll);
    return dlls;
}

}  // namespace hue::test
