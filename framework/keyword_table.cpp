/*
 * Appends words to a fixed array and sorts it for keywordLookup's binary search, which needs the
 * sort to follow the last append and use the lookup's own comparison.
 */
#include "keyword_table.h"

#include <algorithm>

namespace hue {

void keywordAppend(KeywordTable& table, const char* word, int32_t value) {
    // Once count reaches 1024, further words are dropped without a report.
    if (table.count < MaxKeywords) table.entries[table.count++] = KeywordEntry{word, value};
}

void keywordSort(KeywordTable& table, KeywordCompare compare) {
    auto* first = table.entries;
    auto* last = table.entries + table.count;
    if (compare == KeywordCompare::CaseSensitive) {
        std::sort(first, last, [](const KeywordEntry& a, const KeywordEntry& b) {
            return compareCaseSensitive(a.word, b.word) < 0;
        });
    } else {
        // Words differing only in case, such as "If" and "IF", compare equal and end up adjacent
        // in unspecified order.
        std::sort(first, last, [](const KeywordEntry& a, const KeywordEntry& b) {
            return compareCaseInsensitive(a.word, b.word) < 0;
        });
    }
}

}  // namespace hue
