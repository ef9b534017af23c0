#include "keyword_table.h"

#include <algorithm>

#include "chars.h"

namespace hue {

int compareCaseSensitive(const char* a, const char* b) {
    const auto* x = reinterpret_cast<const unsigned char*>(a);
    const auto* y = reinterpret_cast<const unsigned char*>(b);
    while (*x != 0 && *x == *y) {
        ++x;
        ++y;
    }
    return static_cast<int>(*x) - static_cast<int>(*y);
}

int compareCaseInsensitive(const char* a, const char* b) {
    const auto* x = reinterpret_cast<const unsigned char*>(a);
    const auto* y = reinterpret_cast<const unsigned char*>(b);
    for (;; ++x, ++y) {
        const unsigned char cx = static_cast<unsigned char>(toLower(static_cast<char>(*x)));
        const unsigned char cy = static_cast<unsigned char>(toLower(static_cast<char>(*y)));
        if (cx != cy || cx == 0) return static_cast<int>(cx) - static_cast<int>(cy);
    }
}

namespace {
inline int compareWith(KeywordCompare compare, const char* a, const char* b) {
    return compare == KeywordCompare::CaseSensitive ? compareCaseSensitive(a, b)
                                                    : compareCaseInsensitive(a, b);
}
}  // namespace

void keywordAppend(KeywordTable& table, const char* word, int32_t value) {
    if (table.count < MaxKeywords) table.entries[table.count++] = KeywordEntry{word, value};
}

void keywordSort(KeywordTable& table, KeywordCompare compare) {
    std::sort(table.entries, table.entries + table.count,
                     [compare](const KeywordEntry& a, const KeywordEntry& b) {
                         return compareWith(compare, a.word, b.word) < 0;
                     });
}

int32_t keywordLookup(const KeywordTable& table, const char* word, KeywordCompare compare) {
    int32_t low = 0;
    int32_t high = table.count - 1;
    while (low <= high) {
        const int32_t middle = low + (high - low) / 2;
        const int order = compareWith(compare, word, table.entries[middle].word);
        if (order == 0) return table.entries[middle].value;
        if (order < 0) {
            high = middle - 1;
        } else {
            low = middle + 1;
        }
    }
    return 0;
}

int32_t keywordLookupRange(const KeywordTable& table, const char* begin, const char* end,
                           std::size_t bufferSize, KeywordCompare compare, bool lower) {
    const std::size_t length = static_cast<std::size_t>(end - begin);
    if (length >= bufferSize) return 0;
    char buffer[64];
    if (bufferSize > sizeof buffer) return 0;
    for (std::size_t i = 0; i < length; ++i) buffer[i] = lower ? toLower(begin[i]) : begin[i];
    buffer[length] = '\0';
    return keywordLookup(table, buffer, compare);
}

}  // namespace hue
