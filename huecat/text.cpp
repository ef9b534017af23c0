/*
 * Turns bytes of any encoding into UTF-8 that can be shown on a terminal or put in an HTML page.
 * Two 256-entry tables, one per form, say what becomes of each byte; the writers copy runs of kept
 * bytes in one go and stop only at bytes that need a replacement or may begin a UTF-8 sequence.
 * The width functions must agree with what the writers put out, since tab stops are computed from
 * them. A piece of a line may end inside a sequence, so writers return where they really stopped
 * and the next piece has to start there.
 */
#include "text.h"

#include "system.h"

namespace hue::host {

namespace {

constexpr auto Copy = TextTable::Copy;
constexpr auto Replace = TextTable::Replace;
constexpr auto Lead = TextTable::Lead;

// Windows-1252 bytes 0x80..0x9F; the five it leaves undefined keep their
// own code point, as the usual best fit does.
const uint16_t cp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Leaves a Lead byte's kind alone and only stores its text, the fallback for when no well-formed
// sequence follows. The text has no terminator and must fit the 7 bytes of a table entry; the
// longest used, "&quot;", has 6.
void setText(TextTable& table, unsigned byte, std::string_view text) {
    if (table.kind[byte] != Lead) table.kind[byte] = Replace;
    table.length[byte] = static_cast<uint8_t>(text.size());
    std::memcpy(table.text[byte], text.data(), text.size());
}

// A C1 control character (U+0080..U+009F) as it is shown.
std::string_view shownC1(unsigned codePoint, char (&shown)[4]) {
    // The result points into the caller's array and is valid only as long as that is. Example:
    // 0x9B gives 0x9B - 0x80 + 0x40 = 0x5B, so "M-^[".
    shown[0] = 'M';
    shown[1] = '-';
    shown[2] = '^';
    shown[3] = static_cast<char>(codePoint - 0x80 + 0x40);
    return std::string_view(shown, 4);
}

TextTable makeTable(TextForm form) {
    // Zero-initialised, which makes every byte Copy until something below changes it.
    TextTable table{};
    for (unsigned b = 0; b < 0x20; ++b) {
        // Flipping bit 0x40 gives the caret letter: 0x1B becomes 0x5B, "^[". A tab is left as
        // Copy, and LineText expands it when asked.
        const char caret[2] = {'^', static_cast<char>(b ^ 0x40)};
        if (b != '\t') setText(table, b, std::string_view(caret, 2));
    }
    setText(table, 0x7F, "^?");
    if (form == TextForm::Html) {
        setText(table, '&', "&amp;");
        setText(table, '<', "&lt;");
        setText(table, '>', "&gt;");
        setText(table, '"', "&quot;");
    }
    // A byte that begins no well-formed sequence is a Windows-1252 character.
    for (unsigned b = 0xC2; b <= 0xF4; ++b) table.kind[b] = Lead;
    // Runs after the Lead marks are set, so that setText keeps them. Example: 0x80 maps to U+20AC
    // and is stored as E2 82 AC; 0xE9 maps to itself and is stored as C3 A9. A byte such as 0x81,
    // which still maps below 0xA0, gets the M-^ form.
    for (unsigned b = 0x80; b <= 0xFF; ++b) {
        const unsigned codePoint = b < 0xA0 ? cp1252High[b - 0x80] : b;
        char utf8[4];
        if (codePoint < 0xA0) {
            setText(table, b, shownC1(codePoint, utf8));
        } else if (codePoint < 0x800) {
            utf8[0] = static_cast<char>(0xC0 | codePoint >> 6);
            utf8[1] = static_cast<char>(0x80 | (codePoint & 0x3F));
            setText(table, b, std::string_view(utf8, 2));
        } else {
            utf8[0] = static_cast<char>(0xE0 | codePoint >> 12);
            utf8[1] = static_cast<char>(0x80 | (codePoint >> 6 & 0x3F));
            utf8[2] = static_cast<char>(0x80 | (codePoint & 0x3F));
            setText(table, b, std::string_view(utf8, 3));
        }
    }
    return table;
}

// Indexed by TextForm, so the order must match that enum. The tables are filled before main
// starts, so a static initialiser in another source file can't count on them.
const TextTable textTables[2] = {makeTable(TextForm::Terminal), makeTable(TextForm::Html)};

}  // namespace

// `p` must be before `end`, as the first byte is read unchecked. Only the second byte has a range
// that depends on the first: E0 80 80 fails because 0x80 is below 0xA0.
std::size_t utf8Length(const unsigned char* p, const unsigned char* end) {
    const unsigned b = *p;
    std::size_t length;
    unsigned low = 0x80, high = 0xBF;  // range of the second byte
    if (b < 0x80) return 1;
    if (b >= 0xC2 && b <= 0xDF) {
        length = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
        length = 3;
        if (b == 0xE0) low = 0xA0;   // overlong
        if (b == 0xED) high = 0x9F;  // surrogates
    } else if (b >= 0xF0 && b <= 0xF4) {
        length = 4;
        if (b == 0xF0) low = 0x90;   // overlong
        if (b == 0xF4) high = 0x8F;  // past U+10FFFF
    } else {
        return 0;
    }
    // The length is compared first, so that p[1] and the bytes after it are read only when they
    // lie before `end`.
    if (static_cast<std::size_t>(end - p) < length || p[1] < low || p[1] > high) return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (p[i] < 0x80 || p[i] > 0xBF) return 0;
    return length;
}

const TextTable& textTable(TextForm form) { return textTables[static_cast<int>(form)]; }

std::size_t writeTextFrom(Output& out, const TextTable& table, const char* text, std::size_t from, std::size_t to,
                          std::size_t limit) {
    const auto* const bytes = reinterpret_cast<const unsigned char*>(text);
    std::size_t i = from;
    while (i < to) {
        std::size_t run = i;
        while (run < to && table.kind[bytes[run]] == Copy) ++run;
        out.put(text + i, run - i);
        i = run;
        if (i == to) break;
        const unsigned char byte = bytes[i];
        // The sequence is checked against `limit`, not `to`, so one that crosses the end of the
        // piece is still recognised. Zero covers both a Replace byte and a Lead byte without a
        // valid sequence; either way one byte is replaced and reading resumes at the next.
        const std::size_t length = table.kind[byte] == Lead ? utf8Length(bytes + i, bytes + limit) : 0;
        if (length == 0) {
            out.put(table.text[byte], table.length[byte]);
            ++i;
        } else if (byte == 0xC2 && bytes[i + 1] < 0xA0) {
            // A well-formed C1 control, C2 9B for example, comes out as "M-^[", just as a lone
            // 0x9B does.
            char shown[4];
            out.put(shownC1(bytes[i + 1], shown));
            i += 2;
        } else {
            out.put(text + i, length);
            i += length;
        }
    }
    return i;
}

void writeText(Output& out, TextForm form, std::string_view text) {
    writeText(out, textTable(form), text.data(), 0, text.size(), text.size());
}

std::string shownText(std::string_view text, TextForm form) {
    std::string shown;
    {
        // The inner scope flushes the Output and ends it before `shown` is returned.
        Output out(shown);
        writeText(out, form, text);
        out.flush();
    }
    return shown;
}

// Measures what the Terminal table produces, so a change to makeTable or writeTextFrom needs a
// matching change here.
std::size_t shownWidth(const char* text, std::size_t length) {
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    const unsigned char* const end = p + length;
    std::size_t width = 0;
    while (p < end) {
        const unsigned char byte = *p;
        const std::size_t sequence = byte >= 0x80 ? utf8Length(p, end) : 1;
        if (sequence > 1) {
            if (byte == 0xC2 && p[1] < 0xA0) {
                width += 4;  // M-^[ for a C1 control
            } else {
                // Wide characters (CJK, full-width forms) take two columns.
                char32_t codePoint = byte & (0x7F >> sequence);
                // The mask keeps the payload bits of the first byte. For E4 B8 AD it is 0x7F >> 3
                // = 0x0F, leaving 4; the next two bytes add six bits each and give U+4E2D.
                for (std::size_t k = 1; k < sequence; ++k) codePoint = codePoint << 6 | (p[k] & 0x3F);
                width += static_cast<std::size_t>(sys::characterWidth(codePoint));
            }
            p += sequence;
            continue;
        }
        const TextTable& table = textTables[static_cast<int>(TextForm::Terminal)];
        if (byte < 0x20 || byte == 0x7F) {
            width += 2;
        } else if (byte >= 0x80) {
            // The length tells the cases apart: converted characters are stored as 2 or 3 bytes,
            // and only the M-^ form has 4.
            width += table.length[byte] == 4 ? 4 : 1;  // a Windows-1252 character, or M-^[
        } else {
            width += 1;
        }
        ++p;
    }
    return width;
}

// Needs tabs_ above 0, for the remainder below. column_ grows only by what is written, so a line's
// pieces have to come in order and without gaps for the tab stops to be right.
void LineText::writeExpanded(Output& out, std::size_t from, std::size_t to) {
    static const std::string spaces(64, ' ');  // the widest tab stop
    while (from < to) {
        const void* tab = std::memchr(line_ + from, '\t', to - from);
        const std::size_t stop = tab != nullptr ? static_cast<std::size_t>(static_cast<const char*>(tab) - line_) : to;
        if (stop > from) {
            const std::size_t written = writeText(out, table_, line_, from, stop, length_);
            column_ += shownWidth(line_ + from, written - from);
            from = written;
        }
        // Without a tab the piece is done, even if a sequence carried `from` past `to`.
        if (tab == nullptr || from != stop) break;
        // With stops every 4 columns, column 5 gives 4 - 1 = 3 spaces. At a stop, such as column
        // 8, it gives a full 4, so a tab is never lost.
        const std::size_t width = tabs_ - column_ % tabs_;
        out.put(spaces.data(), width);
        column_ += width;
        ++from;
    }
    if (from > done_) done_ = from;
}

std::string_view trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

}  // namespace hue::host
