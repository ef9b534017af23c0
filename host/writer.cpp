#include "render.h"

#include <algorithm>
#include <cerrno>

#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

namespace hue::host {

namespace {

const char* const hostClassNames[10] = {"Plain",   "Preprocessor", "Class 2", "String",  "Character",
                                        "Keyword", "Comment",      "Number",  "Class 8", "Class 9"};
constexpr bool hostClassUsed(int32_t c) { return c != 2 && c != 8 && c != 9; }

// The built-in theme: one colour per host class, and a palette of distinct
// colours for a plug-in's own classes (class 10 + i takes entry i).
struct Colour {
    uint32_t rgb;
    int ansi;  // 256-colour terminal index; -1 leaves the terminal's colour
};
const Colour hostColours[10] = {
    {0x1f1f1f, -1}, {0x8e24aa, 134}, {0, -1},        {0x2e7d32, 71}, {0x689f38, 107},
    {0x1565c0, 33}, {0x78797a, 244}, {0x00838f, 37}, {0, -1},        {0, -1},
};
const Colour pluginColours[] = {
    {0xe65100, 166}, {0xad1457, 162}, {0xb58900, 178}, {0x0277bd, 32}, {0x558b2f, 70},
    {0xc62828, 160}, {0x6a1b9a, 91},  {0x00897b, 36},  {0x5d4037, 94}, {0x283593, 25},
};
constexpr int pluginColourCount = static_cast<int>(sizeof pluginColours / sizeof pluginColours[0]);

Colour builtinColour(int32_t tokenClass) {
    if (tokenClass >= 0 && tokenClass < 10) return hostColours[tokenClass];
    if (tokenClass >= 10) return pluginColours[(tokenClass - 10) % pluginColourCount];
    return {0, -1};
}

// Digits of `value` at `p`; returns the end.
char* formatNumber(char* p, int64_t value) {
    char digits[20];
    int n = 0;
    uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    do {
        digits[n++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0) *p++ = '-';
    while (n > 0) *p++ = digits[--n];
    return p;
}

char* append(char* p, std::string_view text) {
    std::memcpy(p, text.data(), text.size());
    return p + text.size();
}

std::string ansiEscape(int32_t tokenClass, const std::map<int32_t, uint32_t>& colours) {
    char text[32];
    char* p = text;
    if (const auto themed = colours.find(tokenClass); themed != colours.end()) {
        const uint32_t rgb = themed->second;
        p = append(p, "\x1b[38;2;");
        p = formatNumber(p, rgb >> 16 & 255);
        *p++ = ';';
        p = formatNumber(p, rgb >> 8 & 255);
        *p++ = ';';
        p = formatNumber(p, rgb & 255);
        *p++ = 'm';
    } else if (const int ansi = builtinColour(tokenClass).ansi; ansi >= 0) {
        p = append(p, "\x1b[38;5;");
        p = formatNumber(p, ansi);
        *p++ = 'm';
    }
    return std::string(text, p);
}

// The escapes of the palette, for class numbers beyond a plug-in's table.
const std::vector<std::string>& paletteEscapes() {
    static const std::vector<std::string> escapes = [] {
        std::vector<std::string> all;
        for (int32_t i = 0; i < pluginColourCount; ++i) all.push_back(ansiEscape(10 + i, {}));
        return all;
    }();
    return escapes;
}

std::string hexColour(uint32_t rgb) {
    static const char hex[] = "0123456789abcdef";
    std::string text = "#";
    for (int shift = 20; shift >= 0; shift -= 4) text += hex[rgb >> shift & 15];
    return text;
}

int32_t classLimit(const ClassStyle& style) { return 10 + static_cast<int32_t>(style.classNames.size()); }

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

// Control characters are shown, never sent: C0 and DEL in caret form (^[),
// C1 (U+0080..U+009F) as M-^[, so no text can drive the terminal.
void setText(TextTable& table, unsigned byte, std::string_view text) {
    table.kind[byte] = Replace;
    table.length[byte] = static_cast<uint8_t>(text.size());
    std::memcpy(table.text[byte], text.data(), text.size());
}

void setC1(TextTable& table, unsigned byte, unsigned codePoint) {
    const char shown[4] = {'M', '-', '^', static_cast<char>(codePoint - 0x80 + 0x40)};
    setText(table, byte, std::string_view(shown, 4));
}

TextTable makeTable(TextForm form) {
    TextTable table{};
    const bool html = form == TextForm::Html || form == TextForm::HtmlFrom1252 || form == TextForm::Html1252;
    for (unsigned b = 0; b < 0x20; ++b) {
        const char caret[2] = {'^', static_cast<char>(b ^ 0x40)};
        if (b != '\t') setText(table, b, std::string_view(caret, 2));
    }
    setText(table, 0x7F, "^?");
    if (html) {
        setText(table, '&', "&amp;");
        setText(table, '<', "&lt;");
        setText(table, '>', "&gt;");
        setText(table, '"', "&quot;");
    }
    if (form == TextForm::Terminal || form == TextForm::Html) {
        for (unsigned b = 0xC2; b <= 0xF4; ++b) table.kind[b] = Lead;
    } else {
        for (unsigned b = 0x80; b <= 0xFF; ++b) {
            const unsigned codePoint = b < 0xA0 ? cp1252High[b - 0x80] : b;
            if (codePoint < 0xA0) {
                setC1(table, b, codePoint);
            } else if (form != TextForm::Html1252) {
                char utf8[3];
                if (codePoint < 0x800) {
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
        }
    }
    return table;
}

const TextTable textTables[5] = {
    makeTable(TextForm::Terminal),     makeTable(TextForm::TerminalFrom1252), makeTable(TextForm::Html),
    makeTable(TextForm::HtmlFrom1252), makeTable(TextForm::Html1252),
};

// JSON string escapes: quote and backslash escaped, control characters and
// bytes from 0x7F on as \u00XX.
struct JsonTable {
    bool plain[256];
};
constexpr JsonTable jsonTable = [] {
    JsonTable table{};
    for (unsigned b = 0x20; b < 0x7F; ++b) table.plain[b] = b != '"' && b != '\\';
    return table;
}();

}  // namespace

void Output::putNumber(int64_t value) { commit(formatNumber(reserve(24), value)); }

void Output::putLarge(const char* data, std::size_t size) {
    flush();
    if (size >= Capacity) {
        if (error_ == 0) writeAll(data, size);
    } else {
        std::memcpy(buffer_, data, size);
        used_ = size;
    }
}

bool Output::flush() {
    const std::size_t size = used_;
    used_ = 0;
    if (error_ != 0) return false;
    return size == 0 || writeAll(buffer_, size);
}

bool Output::writeAll(const char* data, std::size_t size) {
    while (size > 0) {
#if defined(_WIN32)
        const int chunk = size > (1u << 30) ? (1 << 30) : static_cast<int>(size);
        const int written = _write(fd_, data, static_cast<unsigned>(chunk));
#else
        const ssize_t written = ::write(fd_, data, size);
#endif
        if (written < 0) {
            if (errno == EINTR) continue;
            error_ = errno != 0 ? errno : EIO;
            return false;
        }
        if (written == 0) {
            error_ = EIO;
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

bool isUtf8(const char* text, std::size_t size) {
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    const unsigned char* const end = p + size;
    while (p < end) {
        // ASCII runs a word at a time.
        while (end - p >= 8) {
            uint64_t word;
            std::memcpy(&word, p, 8);
            if ((word & 0x8080808080808080ull) != 0) break;
            p += 8;
        }
        if (p == end) break;
        const unsigned b = *p;
        if (b < 0x80) {
            ++p;
            continue;
        }
        int length;
        unsigned low = 0x80, high = 0xBF;  // range of the second byte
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
            return false;
        }
        if (end - p < length || p[1] < low || p[1] > high) return false;
        for (int i = 2; i < length; ++i)
            if (p[i] < 0x80 || p[i] > 0xBF) return false;
        p += length;
    }
    return true;
}

int32_t hostClassNumber(std::string_view name) {
    for (int32_t c = 0; c < 10; ++c)
        if (hostClassUsed(c) && name == hostClassNames[c]) return c;
    return -1;
}

std::string className(int32_t tokenClass, const std::vector<std::string>& pluginClasses) {
    if (tokenClass >= 0 && tokenClass < 10) return hostClassNames[tokenClass];
    const int32_t index = tokenClass - 10;
    if (index >= 0 && index < static_cast<int32_t>(pluginClasses.size())) return pluginClasses[index];
    return "Class " + std::to_string(tokenClass);
}

const TextTable& textTable(TextForm form) { return textTables[static_cast<int>(form)]; }

std::size_t writeTextFrom(Output& out, const TextTable& table, const char* text, std::size_t from, std::size_t to) {
    std::size_t i = from;
    while (i < to) {
        std::size_t run = i;
        while (run < to && table.kind[static_cast<unsigned char>(text[run])] == Copy) ++run;
        out.put(text + i, run - i);
        i = run;
        if (i == to) break;
        const auto byte = static_cast<unsigned char>(text[i]);
        if (table.kind[byte] == Replace) {
            out.put(table.text[byte], table.length[byte]);
            ++i;
            continue;
        }
        // A whole UTF-8 character, also when the token ends inside it, so
        // that no colour change splits it.
        const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : 2;
        const auto second = static_cast<unsigned char>(text[i + 1]);
        if (byte == 0xC2 && second < 0xA0) {
            const char shown[4] = {'M', '-', '^', static_cast<char>(second - 0x80 + 0x40)};
            out.put(shown, 4);
        } else {
            out.put(text + i, length);
        }
        i += length;
    }
    return i;
}

void TokenWriter::token(const Token& token) {
    char* p = out_.reserve(160);
    p = append(p, "{\"line\":");
    p = formatNumber(p, token.line);
    p = append(p, ",\"start\":");
    p = formatNumber(p, token.start);
    p = append(p, ",\"end\":");
    p = formatNumber(p, token.end);
    p = append(p, ",\"class\":");
    p = formatNumber(p, token.tokenClass);
    p = append(p, ",\"state\":");
    p = formatNumber(p, token.lineState);
    p = append(p, ",\"result\":");
    p = formatNumber(p, token.result);
    p = append(p, ",\"text\":\"");
    out_.commit(p);
    static const char hex[] = "0123456789abcdef";
    const char* text = line_ + token.start;
    const char* const end = line_ + token.end;
    while (text < end) {
        const char* run = text;
        while (run < end && jsonTable.plain[static_cast<unsigned char>(*run)]) ++run;
        out_.put(text, static_cast<std::size_t>(run - text));
        if (run == end) break;
        const auto byte = static_cast<unsigned char>(*run);
        if (byte == '"' || byte == '\\') {
            const char escaped[2] = {'\\', static_cast<char>(byte)};
            out_.put(escaped, 2);
        } else {
            const char escaped[6] = {'\\', 'u', '0', '0', hex[byte >> 4], hex[byte & 15]};
            out_.put(escaped, 6);
        }
        text = run + 1;
    }
    out_.put("\"}\n", 3);
}

AnsiWriter::AnsiWriter(Output& out, const ClassStyle& style, bool colour, Encoding encoding)
    : out_(out),
      colour_(colour),
      table_(textTable(encoding == Encoding::Utf8 ? TextForm::Terminal : TextForm::TerminalFrom1252)) {
    std::vector<std::string> byClass;
    for (int32_t c = 0; c < classLimit(style); ++c) {
        byClass.push_back(ansiEscape(c, style.colours));
        if (!byClass.back().empty() && std::find(escapes_.begin(), escapes_.end(), byClass.back()) == escapes_.end())
            escapes_.push_back(byClass.back());
    }
    for (const std::string& e : byClass)
        byClass_.push_back(e.empty() ? nullptr : &*std::find(escapes_.begin(), escapes_.end(), e));
}

const std::string* AnsiWriter::outside(int32_t tokenClass) {
    if (tokenClass < 10) return nullptr;
    return &paletteEscapes()[static_cast<std::size_t>((tokenClass - 10) % pluginColourCount)];
}

void HtmlWriter::beginPage(std::string_view title, Encoding charset, const std::vector<const ClassStyle*>& styles) {
    styles_ = styles;
    begun_ = true;
    charset_ = charset;
    out_.put("<!DOCTYPE html>\n<html><head><meta charset=\"");
    out_.put(charset == Encoding::Utf8 ? "utf-8" : "windows-1252");
    out_.put("\">\n<title>");
    writeName(title);
    out_.put(
        "</title>\n<style>\n"
        "body{background:#fbfbf7;color:#1f1f1f;font-family:sans-serif;margin:1.5em}\n"
        "h1{font-size:1.3em}\n"
        "pre{font-family:monospace;line-height:1.35;border-top:1px solid #ddd;padding-top:.8em}\n"
        ".legend span{display:inline-block;margin:0 1em .3em 0;font-family:monospace}\n"
        ".c5{font-weight:bold}\n.c6{font-style:italic}\n");
    for (std::size_t k = 0; k < styles_.size(); ++k) {
        const ClassStyle& style = *styles_[k];
        for (int32_t c = 0; c < classLimit(style); ++c) {
            if (c < 10 && !hostClassUsed(c)) continue;
            const auto themed = style.colours.find(c);
            const uint32_t rgb = themed != style.colours.end() ? themed->second : builtinColour(c).rgb;
            out_.put(".p");
            out_.putNumber(static_cast<int64_t>(k));
            out_.put(" .c");
            out_.putNumber(c);
            out_.put("{color:");
            out_.put(hexColour(rgb));
            out_.put("}\n");
        }
    }
    out_.put("</style></head><body>\n");
}

// A file or class name in the page's encoding: a name that is not UTF-8 is
// taken as Windows-1252, as file contents are.
void HtmlWriter::writeName(std::string_view name) {
    const TextForm form = charset_ == Encoding::Windows1252  ? TextForm::Html1252
                          : isUtf8(name.data(), name.size()) ? TextForm::Html
                                                             : TextForm::HtmlFrom1252;
    writeText(out_, form, name.data(), 0, name.size());
}

void HtmlWriter::beginFile(std::string_view name, std::size_t styleIndex, TextForm form) {
    style_ = styles_[styleIndex];
    form_ = form;
    out_.put("<section class=\"p");
    out_.putNumber(static_cast<int64_t>(styleIndex));
    out_.put("\">\n<h1>");
    writeName(name);
    out_.put("</h1>\n<div class=\"legend\">");
    for (int32_t c = 0; c < classLimit(*style_); ++c) {
        if (c < 10 && !hostClassUsed(c)) continue;
        out_.put("<span class=\"c");
        out_.putNumber(c);
        out_.put("\">");
        out_.putNumber(c);
        out_.put(' ');
        writeName(className(c, style_->classNames));
        out_.put("</span>");
    }
    out_.put("</div>\n<pre>");
}

void HtmlWriter::token(const Token& token) {
    if (static_cast<std::size_t>(token.end) <= done_) return;  // written with the character before
    if (!open_ || openClass_ != token.tokenClass) {
        char* p = out_.reserve(48);
        if (open_) p = append(p, "</span>");
        p = append(p, "<span class=\"c");
        p = formatNumber(p, token.tokenClass);
        p = append(p, "\">");
        out_.commit(p);
        open_ = true;
        openClass_ = token.tokenClass;
    }
    const std::size_t from = done_ > static_cast<std::size_t>(token.start) ? done_ : token.start;
    done_ = writeText(out_, form_, line_, from, static_cast<std::size_t>(token.end));
}

void HtmlWriter::endLine() {
    if (open_) out_.put("</span>");
    open_ = false;
    out_.put('\n');
}

void HtmlWriter::endFile() { out_.put("</pre>\n</section>\n"); }

void HtmlWriter::endPage() { out_.put("</body></html>\n"); }

}  // namespace hue::host
