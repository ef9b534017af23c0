// The per-context table of (word, value) pairs: filled once, sorted once,
// then searched by binary search without allocating.
#pragma once

#include <cstddef>
#include <cstdint>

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
// start of the other. The insensitive form folds A-Z to a-z where bytes differ.
int compareCaseSensitive(const char* a, const char* b);
int compareCaseInsensitive(const char* a, const char* b);

void keywordAppend(KeywordTable& table, const char* word, int32_t value);
void keywordSort(KeywordTable& table, KeywordCompare compare);
int32_t keywordLookup(const KeywordTable& table, const char* word, KeywordCompare compare);

// Copies [begin, end) into a buffer of BufferSize bytes and looks it up; a word
// of BufferSize characters or more is not looked up (0). `lower` lowers A-Z in
// the copy first.
int32_t keywordLookupRange(const KeywordTable& table, const char* begin, const char* end,
                           std::size_t bufferSize, KeywordCompare compare, bool lower = false);

}  // namespace hue
