// The keyword table, hashed: each slot answers for one word what the table's
// binary search answers for it, so a lookup costs one probe instead of a
// dozen unpredictable branches, and a word held twice (a custom keyword equal
// to a built-in one) resolves to the same entry the search finds. The
// keyword-table scanners build one per context at construction, after the
// table is sorted; a fixed list (C#'s) is indexed the same way at compile
// time. ParseToken only reads it.
#pragma once

#include <bit>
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

template <WordCase Case, uint32_t SlotCount = 2 * MaxKeywords>
class KeywordIndex {
public:
    // Half empty or emptier keeps probe runs short.
    static constexpr uint32_t Slots = SlotCount;
    static_assert((Slots & (Slots - 1)) == 0, "slots are found by masking");
    static constexpr int SlotBits = std::countr_zero(Slots);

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
            insert(table.entries, i, length, static_cast<int16_t>(keywordLookup(table, word, compare)));
        }
    }

    // A fixed list of distinct words, indexed at compile time: the value of
    // each is its entry's.
    template <std::size_t N>
    static constexpr KeywordIndex fromList(const KeywordEntry (&entries)[N]) {
        static_assert(N < Slots, "the list fits the slots");
        KeywordIndex index{};
        for (std::size_t i = 0; i < N; ++i)
            index.insert(entries, static_cast<int32_t>(i), lengthOf(entries[i].word),
                         static_cast<int16_t>(entries[i].value));
        return index;
    }
    // Every word of the list has a slot of its own: none is listed twice.
    template <std::size_t N>
    constexpr bool holdsEveryWordOnce(const KeywordEntry (&entries)[N]) const {
        for (std::size_t i = 0; i < N; ++i) {
            const char* word = entries[i].word;
            const std::size_t length = lengthOf(word);
            if (slots_[slotFor(entries, word, length, hashOf(word, length))].entry != i + 1) return false;
        }
        return true;
    }

    // The value of the text [begin, end); 0 when not listed or when it is
    // `wordBuffer` characters or longer.
    int32_t find(const KeywordTable& table, const char* begin, const char* end, std::size_t wordBuffer) const {
        return find(table.entries, begin, end, wordBuffer);
    }
    constexpr int32_t find(const KeywordEntry* entries, const char* begin, const char* end,
                           std::size_t wordBuffer) const {
        const auto length = static_cast<std::size_t>(end - begin);
        if (length >= wordBuffer || !mayHold(begin, length)) return 0;
        return slots_[slotFor(entries, begin, length, hashOf(begin, length))].value;
    }

private:
    struct Slot {
        uint32_t hash;
        uint16_t entry;  // index into the entries + 1; 0: empty
        int16_t value;   // what the table's search answers for the word (class numbers are small)
    };

    static constexpr auto folded = byteTable<char>(toLower);
    static constexpr char fold(char c) { return Case == WordCase::Folded ? byteClass(folded, c) : c; }
    // For the hash and the filter: the 0x20 bit set in folded text makes a
    // capital count as its small letter (and a few punctuation pairs alike,
    // which the compare tells apart).
    static constexpr uint32_t key(char c) {
        const auto byte = static_cast<uint32_t>(static_cast<unsigned char>(c));
        return Case == WordCase::Folded ? byte | 0x20u : byte;
    }

    // Most words of a text are no keyword: a bit per (first byte, length
    // below 64) that some indexed word has turns them away before any hash.
    // The empty word has a bit of its own.
    constexpr bool mayHold(const char* text, std::size_t length) const {
        if (length == 0) return hasEmpty_;
        return length < 64 && (lengths_[key(text[0])] >> length & 1u) != 0;
    }

    // A word's hash is made of its length and its first two and last two
    // bytes, as SQLite's keyword hash is: a few loads and multiplies a word,
    // whatever its length, and no loop to carry along the scan. Words alike
    // in all five only share a probe run; the compare tells them apart. An
    // empty word reads no byte (an empty custom keyword may be listed).
    static constexpr uint32_t hashOf(const char* text, std::size_t length) {
        if (length == 0) return 0;
        const auto byte = [text](std::size_t i) { return static_cast<uint32_t>(static_cast<unsigned char>(text[i])); };
        // Little-endian pairs, so that the compiler reads each with one load.
        const std::size_t last = length - 1;
        uint32_t ends =
            length == 1 ? byte(0) * 0x01010101u : (byte(0) | byte(1) << 8) | (byte(last - 1) | byte(last) << 8) << 16;
        if (Case == WordCase::Folded) ends |= 0x20202020u;
        // A multiplicative hash: its top bits, which every input bit reaches,
        // choose the slot (slotFor).
        return (ends ^ static_cast<uint32_t>(length) * 0x9E3779B9u) * 0x85EBCA6Bu;
    }
    static constexpr std::size_t lengthOf(const char* word) {
        std::size_t length = 0;
        while (word[length] != '\0') ++length;
        return length;
    }

    // [text, text + length) equals the NUL-terminated word. Text is mostly
    // written as listed, so bytes are folded only where they differ.
    static constexpr bool sameWord(const char* text, std::size_t length, const char* word) {
        for (std::size_t i = 0; i < length; ++i)
            if (text[i] != word[i] && fold(text[i]) != fold(word[i])) return false;
        return word[length] == '\0';
    }

    // The slot that holds the word, or the empty slot where it would go.
    constexpr uint32_t slotFor(const KeywordEntry* entries, const char* text, std::size_t length, uint32_t hash) const {
        for (uint32_t i = hash >> (32 - SlotBits);; i = (i + 1) & (Slots - 1)) {
            const Slot& slot = slots_[i];
            if (slot.entry == 0) return i;
            if (slot.hash == hash && sameWord(text, length, entries[slot.entry - 1].word)) return i;
        }
    }

    // The first of equal words keeps its slot: later ones are found there.
    constexpr void insert(const KeywordEntry* entries, int32_t i, std::size_t length, int16_t value) {
        const char* word = entries[i].word;
        const uint32_t hash = hashOf(word, length);
        Slot& slot = slots_[slotFor(entries, word, length, hash)];
        if (slot.entry != 0) return;
        slot = {hash, static_cast<uint16_t>(i + 1), value};
        if (length == 0) {
            hasEmpty_ = true;
        } else if (length < 64) {
            lengths_[key(word[0])] |= uint64_t{1} << length;
        }
    }

    Slot slots_[Slots];
    uint64_t lengths_[256];  // per first byte (as `key` gives it): bit n, a word of n bytes
    bool hasEmpty_;
};

}  // namespace hue
