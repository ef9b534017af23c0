// The export skeleton shared by the keyword-table plug-ins: construction,
// destruction, loading and saving of class settings, and the backscan rules.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "chars.h"
#include "context.h"
#include "heap.h"
#include "keyword_table.h"
#include "rules.h"

namespace hue {

// Every keyword-table plug-in's private block begins like this. The two
// number words keep their place in the block (zero from construction on);
// the number scan keeps its flags to itself (scanNumber).
struct KeywordBlock {
    KeywordTable table;
    int32_t dotSeen;
    int32_t exponentSeen;
};

struct PluginSpec {
    const char* const* classNames;
    int32_t classCount;
    const KeywordEntry* builtins;
    int32_t builtinCount;
    int32_t customValue;
    KeywordCompare compare;
    std::size_t blockSize;  // sizeof the plug-in's Block, zero-filled
    std::size_t wordBuffer = 0;  // words this long or longer are never looked up
};

// The spec of a keyword-table scanner whose private block is `BlockType`.
template <class BlockType, std::size_t Classes, std::size_t Builtins>
constexpr PluginSpec keywordPluginSpec(const char* const (&classNames)[Classes], const KeywordEntry (&builtins)[Builtins],
                                       int32_t customValue, KeywordCompare compare, std::size_t wordBuffer) {
    return {classNames,  static_cast<int32_t>(Classes), builtins,     static_cast<int32_t>(Builtins),
            customValue, compare,                       sizeof(BlockType), wordBuffer};
}

template <class Ctx>
int16_t loadCustomTokens(Ctx* ctx) {
    // classCount is read again after each call, as the host may look at it.
    for (int32_t i = 0; i < ctx->classCount; ++i) ctx->loadClass(&ctx->classTable[i]);
    return 0;
}

template <class Ctx>
int16_t saveCustomTokens(Ctx* ctx) {
    for (int32_t i = 0; i < ctx->classCount; ++i) ctx->saveClass(&ctx->classTable[i]);
    return 0;
}

template <class Ctx>
void releaseClassTable(Ctx* ctx) {
    if (ctx->classTable != nullptr) {
        for (int32_t i = 0; i < ctx->classCount; ++i) heapFree(ctx->classTable[i].name);
        heapFree(ctx->classTable);
    }
    ctx->classTable = nullptr;
    ctx->classCount = 0;
}

// On a failed allocation everything this call allocated is released and the
// context is left with no class table and no private block, so a later
// ParseDestructor on it frees nothing twice.
template <class Ctx>
int16_t construct(Ctx* ctx, const PluginSpec& spec) {
    ctx->block = nullptr;
    ctx->classCount = 0;
    ctx->classTable =
        static_cast<TokenClassEntry*>(heapAlloc(sizeof(TokenClassEntry) * static_cast<std::size_t>(spec.classCount)));
    if (ctx->classTable == nullptr) return -1;
    ctx->classCount = spec.classCount;
    // heapAlloc zero-fills, so every name is null and both settings words are
    // clear until loadClass fills them.
    for (int32_t i = 0; i < spec.classCount; ++i) {
        ctx->classTable[i].name = heapCopyString(spec.classNames[i]);
        if (ctx->classTable[i].name == nullptr) {
            releaseClassTable(ctx);
            return -1;
        }
    }
    loadCustomTokens(ctx);

    auto* block = static_cast<KeywordBlock*>(heapAlloc(spec.blockSize));
    if (block == nullptr) {
        releaseClassTable(ctx);
        return -1;
    }
    ctx->block = block;
    KeywordTable& table = block->table;
    for (int32_t i = 0; i < spec.builtinCount; ++i) table.entries[i] = spec.builtins[i];
    table.count = spec.builtinCount;
    if (ctx->customKeywords != nullptr) {
        for (int32_t i = 0; i < ctx->customKeywordCount; ++i)
            keywordAppend(table, ctx->customKeywords[i].word, spec.customValue);
    }
    keywordSort(table, spec.compare);
    return 0;
}

// construct(), then the keyword index of `BlockType`'s table (its `base.table`
// and `index`), built once the table is sorted.
template <class BlockType, class Ctx>
int16_t constructIndexed(Ctx* ctx, const PluginSpec& spec) {
    const int16_t result = construct(ctx, spec);
    if (result == 0) {
        BlockType& block = *static_cast<BlockType*>(ctx->block);
        block.index.build(block.base.table, spec.compare, spec.wordBuffer);
    }
    return result;
}

// constructIndexed(), for a scanner that follows `rules` (rules.h): kept in
// `BlockType`'s `rules`.
template <class BlockType, class Ctx>
int16_t constructIndexed(Ctx* ctx, const PluginSpec& spec, Rules rules) {
    const int16_t result = constructIndexed<BlockType>(ctx, spec);
    if (result == 0) static_cast<BlockType*>(ctx->block)->rules = rules;
    return result;
}

// The keyword value of the text [begin, end) in `BlockType`'s index; 0 when not
// listed or `WordBuffer` characters or longer.
template <std::size_t WordBuffer, class BlockType>
HUE_ALWAYS_INLINE int32_t lookupWord(const BlockType& block, const char* begin, const char* end) {
    return block.index.find(block.base.table, begin, end, WordBuffer);
}

template <class Ctx>
int16_t destruct(Ctx* ctx) {
    releaseClassTable(ctx);
    heapFree(ctx->block);
    ctx->block = nullptr;
    return 0;
}

// Backscan rules, as plain tests on the bytes of one line. Called for every
// line, so the one every line needs is inline.
inline bool lineEndsInBackslash(const char* line) {  // 2+ characters, last a backslash
    const std::size_t length = std::strlen(line);
    return length >= 2 && line[length - 1] == '\\';
}
inline bool lineContainsChar(const char* line, char c) { return std::strchr(line, c) != nullptr; }
bool lineHasBlockCommentMark(const char* line);  // "/*" or "*/"

// The rule of scanners whose constructs continue only over a final
// backslash: every other line is a place to stop. Never stores 0.
template <class Ctx>
int16_t backscanUnlessContinued(Ctx* ctx) {
    if (!lineEndsInBackslash(ctx->cursor)) ctx->backscanStop = 1;
    return 0;
}

}  // namespace hue
