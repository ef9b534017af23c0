// toyhue: the Toy scanner. Comments, numbers, one-line strings, words and
// operators, and the here-text: "<<NAME" opens it, the lines after it are
// text until a line that is exactly NAME. The terminator lives in the private
// block, so an open here-text is more than lineState and tokenClass can say:
// carry.cpp tells the host how to keep it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "classes.h"  // PluginClass, from the registry line's CLASSES
#include "context.h"
#include "keyword_index.h"
#include "plugin.h"
#include "token.h"

namespace hue::toy {

constexpr KeywordCompare Compare = KeywordCompare::CaseSensitive;
constexpr std::size_t WordBuffer = 32;  // words of 32+ characters are never keywords
// A longer name opens no here-text: the block keeps the terminator in place,
// so that ParseToken never allocates.
constexpr std::size_t MaxTerminator = 31;

// The private block: the keyword table every keyword plug-in starts with,
// its index, and the terminator of the open here-text.
struct Block {
    KeywordBlock base;
    KeywordIndex<WordCase::Exact> index;
    char terminator[MaxTerminator + 1];  // empty while no here-text is open

    bool hereTextOpen() const { return terminator[0] != '\0'; }
    // Opens a here-text that the line [begin, end) closes; the caller has
    // checked that it fits.
    void openHereText(const char* begin, const char* end);
    void closeHereText() { terminator[0] = '\0'; }
};

inline Block& blockOf(ParseContext* ctx) { return *static_cast<Block*>(ctx->block); }

using Cursor = hue::Cursor<Block>;

int16_t construct(ParseContext* ctx);
int16_t initParser(ParseContext* ctx);
int16_t parseToken(ParseContext* ctx);

}  // namespace hue::toy
