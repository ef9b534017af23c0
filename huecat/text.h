// How text reaches the reader. Output is UTF-8: every well-formed UTF-8
// sequence is written as it is, and each byte that is not part of one is read
// as Windows-1252 and converted, so one stray byte spoils nothing around it.
// Control characters are shown, never sent: C0 and DEL in caret form (^[),
// the C1 controls as M-^[, so no text can drive a terminal.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "output.h"

namespace hue::host {

// Whether every byte is printable ASCII (space to '~'), eight at a time.
inline bool isPlainAscii(const char* text, std::size_t length) {
    constexpr uint64_t ones = 0x0101010101010101ull, highs = 0x8080808080808080ull;
    std::size_t i = 0;
    for (; i + 8 <= length; i += 8) {
        uint64_t word;
        std::memcpy(&word, text + i, 8);
        // A byte below 0x20, or from 0x7F on, sets its high bit here.
        if (((word - 0x20 * ones) | word | (word + ones)) & highs) return false;
    }
    for (; i < length; ++i)
        if (static_cast<unsigned char>(text[i]) < 0x20 || static_cast<unsigned char>(text[i]) >= 0x7F) return false;
    return true;
}

// The length of the well-formed UTF-8 sequence at `p` (no overlong forms,
// surrogates or code points past U+10FFFF), or 0 when there is none before `end`.
std::size_t utf8Length(const unsigned char* p, const unsigned char* end);

// Where the text goes: a terminal, or an HTML page (markup characters escaped).
enum class TextForm { Terminal, Html };

// What each byte becomes: kept (Copy), replaced by a short text (Replace),
// or the first byte of a UTF-8 sequence (Lead), which is written whole when
// the sequence is well-formed and replaced like any other byte when not.
struct TextTable {
    enum Kind : uint8_t { Copy, Replace, Lead };
    Kind kind[256];
    uint8_t length[256];
    char text[256][7];
};
const TextTable& textTable(TextForm form);

// Writes text[from, to) from the first byte that is not kept as it is; a
// sequence that begins before `to` is written whole when it ends by `limit`.
std::size_t writeTextFrom(Output& out, const TextTable& table, const char* text, std::size_t from, std::size_t to,
                          std::size_t limit);

// Writes text[from, to) through `table` and returns where writing stopped:
// `to`, or past it when a UTF-8 sequence that begins before `to` runs on
// (up to `limit`, the end of the line), so that no colour change splits it.
inline std::size_t writeText(Output& out, const TextTable& table, const char* text, std::size_t from, std::size_t to,
                             std::size_t limit) {
    std::size_t run = from;
    while (run < to && table.kind[static_cast<unsigned char>(text[run])] == TextTable::Copy) ++run;
    out.put(text + from, run - from);
    return run == to ? to : writeTextFrom(out, table, text, run, to, limit);
}

// A whole text as it is shown in `form`.
void writeText(Output& out, TextForm form, std::string_view text);
std::string shownText(std::string_view text, TextForm form = TextForm::Terminal);

// How many columns a text takes on the screen as it is shown: a character
// one (a wide one two, a combining mark none), a control character in caret
// form two, M-^[ four.
std::size_t shownWidth(const char* text, std::size_t length);

// One line's text written piece by piece (a token at a time) through a
// table, with tabs shown as spaces to the next tab stop when asked.
class LineText {
public:
    LineText(const TextTable& table, int tabs) : table_(table), tabs_(static_cast<std::size_t>(tabs)) {
        for (unsigned byte = 0x20; byte < 0x7F; ++byte) asciiAsIs_ &= table.kind[byte] == TextTable::Copy;
    }
    void begin(const char* line, std::size_t length) {
        line_ = line;
        length_ = length;
        done_ = 0;
        column_ = 0;
        plain_ = asciiAsIs_ && isPlainAscii(line, length);
        tabbed_ = tabs_ > 0 && std::memchr(line, '\t', length) != nullptr;
    }
    // Writes the line from `from` to `to`, from where writing stopped if that
    // is later: a UTF-8 sequence that begins before `to` is written whole.
    void write(Output& out, std::size_t from, std::size_t to) {
        if (from < done_) from = done_;
        if (from >= to) return;
        if (plain_ && !tabbed_) {
            out.put(line_ + from, to - from);
            done_ = to;
        } else if (!tabbed_) {
            done_ = writeText(out, table_, line_, from, to, length_);
        } else {
            writeExpanded(out, from, to);
        }
    }
    // Whether the line is written byte for byte, as it is.
    bool asIs() const { return plain_ && !tabbed_; }
    // Whether the line has been written up to `to` already.
    bool written(std::size_t to) const { return to <= done_; }

private:
    void writeExpanded(Output& out, std::size_t from, std::size_t to);

    const TextTable& table_;
    std::size_t tabs_;
    const char* line_ = nullptr;
    std::size_t length_ = 0;
    std::size_t done_ = 0;
    std::size_t column_ = 0;  // where done_ stands on the screen, with tabs
    bool asciiAsIs_ = true;   // the table keeps every printable ASCII byte
    bool plain_ = false;      // printable ASCII, kept: written as it is
    bool tabbed_ = false;     // has tabs to expand
};

// The text without the blanks (spaces and tabs) around it.
std::string_view trim(std::string_view text);

}  // namespace hue::host
