// Output forms of huecat: JSON Lines tokens, ANSI terminal colours, HTML.
// Each writer takes a line's tokens one at a time, as the plug-in hands them
// over, and writes into one fixed buffer: nothing grows with the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "host.h"

namespace hue::host {

// A fixed buffer written to a file descriptor whenever it fills. After a
// failed write everything further is dropped; error() keeps the errno.
class Output {
public:
    static constexpr std::size_t Capacity = 64 * 1024;

    explicit Output(int fd) : fd_(fd) {}
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;

    void put(const char* data, std::size_t size) {
        if (size <= Capacity - used_) {
            char* const to = buffer_ + used_;
            // Most tokens are short: copied in a few moves, not a call.
            if (size >= 8 && size <= 16) {
                std::memcpy(to, data, 8);
                std::memcpy(to + size - 8, data + size - 8, 8);
            } else if (size >= 4 && size < 8) {
                std::memcpy(to, data, 4);
                std::memcpy(to + size - 4, data + size - 4, 4);
            } else if (size > 0 && size < 4) {
                to[0] = data[0];
                to[size / 2] = data[size / 2];
                to[size - 1] = data[size - 1];
            } else {
                std::memcpy(to, data, size);
            }
            used_ += size;
        } else {
            putLarge(data, size);
        }
    }
    void put(std::string_view text) { put(text.data(), text.size()); }
    void put(char c) {
        if (used_ == Capacity) flush();
        buffer_[used_++] = c;
    }
    void putNumber(int64_t value);
    // Room for `size` (at most Capacity) bytes, to be filled and then taken
    // with commit(end of what was written).
    char* reserve(std::size_t size) {
        if (size > Capacity - used_) flush();
        return buffer_ + used_;
    }
    void commit(char* end) { used_ = static_cast<std::size_t>(end - buffer_); }

    bool flush();
    bool failed() const { return error_ != 0; }
    int error() const { return error_; }

private:
    void putLarge(const char* data, std::size_t size);
    bool writeAll(const char* data, std::size_t size);

    int fd_;
    int error_ = 0;
    std::size_t used_ = 0;
    char buffer_[Capacity];
};

enum class Encoding { Utf8, Windows1252 };

// Whether the text is well-formed UTF-8 (no overlong forms, surrogates or
// code points past U+10FFFF).
bool isUtf8(const char* text, std::size_t size);

// How a text reaches the reader: which bytes are shown in a visible form,
// escaped or converted.
enum class TextForm {
    Terminal,          // UTF-8 text as it is
    TerminalFrom1252,  // Windows-1252 text converted to UTF-8
    Html,              // UTF-8 text in a UTF-8 page
    HtmlFrom1252,      // Windows-1252 text converted, in a UTF-8 page
    Html1252,          // Windows-1252 text in a windows-1252 page
};

// The classes of one plug-in and the colours a theme gave them.
struct ClassStyle {
    std::vector<std::string> classNames;  // plug-in classes, index 0 = class 10
    std::map<int32_t, uint32_t> colours;  // themed classes: 0xRRGGBB
};

// The host class number of a host class name ("Keyword" -> 5), or -1.
int32_t hostClassNumber(std::string_view name);

// Display name of a class number: host names for 0..9, the plug-in's names
// from 10 on.
std::string className(int32_t tokenClass, const std::vector<std::string>& pluginClasses);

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

// What each byte becomes in one TextForm: kept (Copy), replaced by a short
// text (Replace), or the first byte of a UTF-8 character (Lead), which is
// written whole and checked for a C1 control.
struct TextTable {
    enum Kind : uint8_t { Copy, Replace, Lead };
    Kind kind[256];
    uint8_t length[256];
    char text[256][7];
};
const TextTable& textTable(TextForm form);

// Writes text[from, to) from the first byte that is not kept as it is.
std::size_t writeTextFrom(Output& out, const TextTable& table, const char* text, std::size_t from, std::size_t to);

// Writes text[from, to) through `table`; a character that begins before `to`
// is written whole. Returns where writing stopped.
inline std::size_t writeText(Output& out, const TextTable& table, const char* text, std::size_t from, std::size_t to) {
    std::size_t run = from;
    while (run < to && table.kind[static_cast<unsigned char>(text[run])] == TextTable::Copy) ++run;
    out.put(text + from, run - from);
    return run == to ? to : writeTextFrom(out, table, text, run, to);
}
inline std::size_t writeText(Output& out, TextForm form, const char* text, std::size_t from, std::size_t to) {
    return writeText(out, textTable(form), text, from, to);
}

// The JSON Lines dump: one object per token, byte for byte as tokenJson.
class TokenWriter {
public:
    explicit TokenWriter(Output& out) : out_(out) {}
    void beginLine(const char* line, std::size_t) { line_ = line; }
    void token(const Token& token);
    void endLine() {}

private:
    Output& out_;
    const char* line_ = nullptr;
};

// Terminal text, coloured with ANSI escapes (or plain). A colour is switched
// only where it changes, and reset at the end of every line.
class AnsiWriter {
public:
    AnsiWriter(Output& out, const ClassStyle& style, bool colour, Encoding encoding);
    void beginLine(const char* line, std::size_t length) {
        line_ = line;
        done_ = 0;
        plain_ = isPlainAscii(line, length);
    }
    void token(const Token& token) {
        const auto end = static_cast<std::size_t>(token.end);
        if (end <= done_) return;  // written with the character before
        if (colour_) {
            const std::string* start = escape(token.tokenClass);
            if (start != current_) {
                out_.put(start != nullptr ? std::string_view(*start) : std::string_view("\x1b[0m"));
                current_ = start;
            }
        }
        const auto from = static_cast<std::size_t>(token.start);
        if (plain_) {
            out_.put(line_ + from, end - from);
            done_ = end;
        } else {
            done_ = writeText(out_, table_, line_, done_ > from ? done_ : from, end);
        }
    }
    void endLine() {
        if (current_ != nullptr) out_.put("\x1b[0m", 4);
        current_ = nullptr;
        out_.put('\n');
    }

private:
    // The escape that starts a class's colour, null for none. Classes of
    // one colour share one string, so that a change is a pointer compare.
    const std::string* escape(int32_t tokenClass) const {
        if (tokenClass >= 0 && static_cast<std::size_t>(tokenClass) < byClass_.size()) return byClass_[tokenClass];
        return outside(tokenClass);
    }
    static const std::string* outside(int32_t tokenClass);

    Output& out_;
    bool colour_;
    const TextTable& table_;
    std::vector<std::string> escapes_;         // distinct escapes
    std::vector<const std::string*> byClass_;  // into escapes_
    const char* line_ = nullptr;
    std::size_t done_ = 0;
    bool plain_ = false;  // the line is printable ASCII: written as it is
    const std::string* current_ = nullptr;
};

// One HTML page for any number of files: a section per file with its name
// and the legend of its plug-in's classes.
class HtmlWriter {
public:
    explicit HtmlWriter(Output& out) : out_(out) {}
    // `styles`: the classes of each plug-in the page uses; section k of a
    // file coloured by plug-in k uses the class colours of styles[k].
    void beginPage(std::string_view title, Encoding charset, const std::vector<const ClassStyle*>& styles);
    void beginFile(std::string_view name, std::size_t styleIndex, TextForm form);
    void beginLine(const char* line, std::size_t) {
        line_ = line;
        done_ = 0;
        open_ = false;
    }
    void token(const Token& token);
    void endLine();
    void endFile();
    void endPage();
    bool pageBegun() const { return begun_; }

private:
    void writeName(std::string_view name);

    Output& out_;
    Encoding charset_ = Encoding::Utf8;
    std::vector<const ClassStyle*> styles_;
    const ClassStyle* style_ = nullptr;
    TextForm form_ = TextForm::Html;
    bool begun_ = false;
    const char* line_ = nullptr;
    std::size_t done_ = 0;
    bool open_ = false;
    int32_t openClass_ = 0;
};

}  // namespace hue::host
