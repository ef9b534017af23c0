// The keyword table, hashed: each slot answers for one word what the table's
// binary search answers for it, so a lookup costs one probe instead of a
// dozen unpredictable branches, and a word held twice (a custom keyword equal
// to a built-in one) resolves to the same entry the search finds. Built once
// at construction, after the table is sorted; ParseToken only reads it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "chars.h"
#include "keyword_table.h"
#include "token.h"

namespace hue {

// How text meets the table. `Exact`: byte for byte. `Folded`: letter case
// aside (the table compares case-insensitively, or the text is lowered before
// a case-sensitive lookup; then a listed word with a capital is never found).
enum class WordCase { Exact, Folded };

// A run of word characters and the hash of its text, taken in one pass.
struct WordRun {
    char* end;
    uint32_t hash;
};

template <WordCase Case>
class KeywordIndex {
public:
    static constexpr uint32_t Slots = 2 * MaxKeywords;  // half empty keeps probe runs short
    static_assert((Slots & (Slots - 1)) == 0, "slots are found by masking");

    // The run of characters that satisfy `pred` from p, hashed as a lookup
    // hashes it.
    template <class Pred>
    static WordRun scan(char* p, Pred pred) {
        uint32_t hash = hashStart;
        for (; pred(*p); ++p) hash = step(hash, *p);
        return {p, hash};
    }

    // Indexes every word of the sorted table that a lookup of text shorter
    // than `wordBuffer` can find.
    void build(const KeywordTable& table, KeywordCompare compare, std::size_t wordBuffer) {
        for (int32_t i = 0; i < table.count; ++i) {
            const char* word = table.entries[i].word;
            std::size_t length = 0;
            bool capital = false;
            for (; word[length] != '\0'; ++length) capital = capital || isUpper(word[length]);
            if (length >= wordBuffer) continue;
            // Lowered text never meets a capital in a case-sensitive table.
            if (Case == WordCase::Folded && compare == KeywordCompare::CaseSensitive && capital) continue;
            uint32_t hash = hashStart;
            for (std::size_t k = 0; k < length; ++k) hash = step(hash, word[k]);
            Slot& slot = slots_[slotFor(table, word, length, hash)];
            if (slot.entry != 0) continue;  // the same word again: the first one's slot answers
            slot = {hash, static_cast<uint16_t>(i + 1), static_cast<int16_t>(keywordLookup(table, word, compare))};
        }
    }

    // The value of the text [begin, run.end); 0 when not listed or when it is
    // `wordBuffer` characters or longer.
    int32_t find(const KeywordTable& table, const char* begin, WordRun run, std::size_t wordBuffer) const {
        return find(table, begin, static_cast<std::size_t>(run.end - begin), run.hash, wordBuffer);
    }

    // The same for text whose hash was not taken while scanning it.
    int32_t find(const KeywordTable& table, const char* begin, const char* end, std::size_t wordBuffer) const {
        const auto length = static_cast<std::size_t>(end - begin);
        if (length >= wordBuffer) return 0;
        uint32_t hash = hashStart;
        for (const char* p = begin; p != end; ++p) hash = step(hash, *p);
        return find(table, begin, length, hash, wordBuffer);
    }

private:
    struct Slot {
        uint32_t hash;
        uint16_t entry;  // index into the table + 1; 0: empty
        int16_t value;   // what the table's search answers for the word (class numbers are small)
    };

    int32_t find(const KeywordTable& table, const char* text, std::size_t length, uint32_t hash,
                 std::size_t wordBuffer) const {
        if (length >= wordBuffer) return 0;
        return slots_[slotFor(table, text, length, hash)].value;
    }

    static constexpr auto folded = byteTable<char>(toLower);
    static constexpr char fold(char c) { return Case == WordCase::Folded ? byteClass(folded, c) : c; }

    static constexpr uint32_t hashStart = 2166136261u;
    static constexpr uint32_t step(uint32_t hash, char c) {
        return (hash ^ static_cast<unsigned char>(fold(c))) * 16777619u;
    }

    // [text, text + length) equals the NUL-terminated word. Text is mostly
    // written as listed, so bytes are folded only where they differ.
    static bool sameWord(const char* text, std::size_t length, const char* word) {
        for (std::size_t i = 0; i < length; ++i)
            if (text[i] != word[i] && fold(text[i]) != fold(word[i])) return false;
        return word[length] == '\0';
    }

    // The slot that holds the word, or the empty slot where it would go.
    uint32_t slotFor(const KeywordTable& table, const char* text, std::size_t length, uint32_t hash) const {
        for (uint32_t i = (hash ^ (hash >> 16)) & (Slots - 1);; i = (i + 1) & (Slots - 1)) {
            const Slot& slot = slots_[i];
            if (slot.entry == 0) return i;
            if (slot.hash == hash && sameWord(text, length, table.entries[slot.entry - 1].word)) return i;
        }
    }

    Slot slots_[Slots];
};

}  // namespace hue
