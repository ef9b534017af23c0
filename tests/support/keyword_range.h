// The keyword table's lookup as a binary search, for tests: the word is
// copied into a fixed buffer and searched for in the sorted table. The
// scanners use the hashed index instead; the tests hold the two side by side.
#pragma once

#include <cstddef>
#include <cstdint>

#include "chars.h"
#include "keyword_table.h"

namespace hue::test {

// Copies [begin, end) into a buffer of bufferSize bytes and looks it up; a
// word of bufferSize characters or more is not looked up (0). `lower` lowers
// A-Z in the copy first.
inline int32_t keywordLookupRange(const KeywordTable& table, const char* begin, const char* end, std::size_t bufferSize,
                                  KeywordCompare compare, bool lower = false) {
    const std::size_t length = static_cast<std::size_t>(end - begin);
    char buffer[64];
    if (length >= bufferSize || length >= sizeof buffer) return 0;
    for (std::size_t i = 0; i < length; ++i) buffer[i] = lower ? toLower(begin[i]) : begin[i];
    buffer[length] = '\0';
    return keywordLookup(table, buffer, compare);
}

}  // namespace hue::test
