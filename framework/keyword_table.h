// The per-context table of (word, value) pairs: filled once, sorted once,
// then searched by binary search without allocating.
#pragma once

#include <cstddef>
#include <cstdint>

#include "chars.h"

namespace hue {

constexpr int32_t MaxKeywords = 1024;

struct KeywordEntry {
    const char* word;  // not owned: a constant of the plug-in or a host text
    int32_t value;     // never 0 for a stored entry
};

struct KeywordTable {
    KeywordEntry entries[MaxKeywords];
    int32_t count;
};

enum class KeywordCompare { CaseSensitive, CaseInsensitive };

// Byte-wise unsigned comparison; the shorter text is smaller when one is the
// start of the other. The insensitive form folds A-Z to a-z where bytes
// differ, so "_" sorts before the letters.
template <KeywordCompare Compare>
inline int compareWords(const char* a, const char* b) {
    const auto* x = reinterpret_cast<const unsigned char*>(a);
    const auto* y = reinterpret_cast<const unsigned char*>(b);
    for (;; ++x, ++y) {
        unsigned cx = *x;
        unsigned cy = *y;
        if (cx == cy) {
            if (cx == 0) return 0;
            continue;
        }
        if constexpr (Compare == KeywordCompare::CaseInsensitive) {
            // Bytes that differ may still be equal after folding.
            cx = static_cast<unsigned char>(toLower(static_cast<char>(cx)));
            cy = static_cast<unsigned char>(toLower(static_cast<char>(cy)));
            if (cx == cy) continue;
        }
        return static_cast<int>(cx) - static_cast<int>(cy);
    }
}

inline int compareCaseSensitive(const char* a, const char* b) {
    return compareWords<KeywordCompare::CaseSensitive>(a, b);
}
inline int compareCaseInsensitive(const char* a, const char* b) {
    return compareWords<KeywordCompare::CaseInsensitive>(a, b);
}

void keywordAppend(KeywordTable& table, const char* word, int32_t value);
void keywordSort(KeywordTable& table, KeywordCompare compare);

// Binary search of entries[0 .. count-1]; the entry's value, or 0.
template <KeywordCompare Compare>
inline int32_t keywordLookupIn(const KeywordTable& table, const char* word) {
    int32_t low = 0;
    int32_t high = table.count - 1;
    while (low <= high) {
        const int32_t middle = low + (high - low) / 2;
        const int order = compareWords<Compare>(word, table.entries[middle].word);
        if (order == 0) return table.entries[middle].value;
        if (order < 0) {
            high = middle - 1;
        } else {
            low = middle + 1;
        }
    }
    return 0;
}

inline int32_t keywordLookup(const KeywordTable& table, const char* word, KeywordCompare compare) {
    return compare == KeywordCompare::CaseSensitive ? keywordLookupIn<KeywordCompare::CaseSensitive>(table, word)
                                                    : keywordLookupIn<KeywordCompare::CaseInsensitive>(table, word);
}

}  // namespace hue
