/*
 * Turns a scanned file into one string in one of three forms: a line per token from tokenJson,
 * coloured terminal text or a complete HTML page. The two coloured forms share a walk that hands
 * them each source line with its run of tokens, and they escape each token's text for the place it
 * is shown. A colour from the file's own map wins over the built-in tables. Nothing is kept
 * between calls.
 */
#include "render.h"

#include <cstdio>

namespace hue::host {

namespace {

const char* const hostClassNames[10] = {"Plain",   "Preprocessor", "Class 2", "String", "Character",
                                        "Keyword", "Comment",      "Number",  "Class 8", "Class 9"};
// Classes 2, 8 and 9 hold their places in the tables so that a class number can index them
// directly. The HTML legend and style rules leave them out.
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
    {0xe65100, 166}, {0xad1457, 162}, {0xb58900, 178}, {0x0277bd, 32},  {0x558b2f, 70},
    {0xc62828, 160}, {0x6a1b9a, 91},  {0x00897b, 36},  {0x5d4037, 94},  {0x283593, 25},
};
constexpr int pluginColourCount = static_cast<int>(sizeof pluginColours / sizeof pluginColours[0]);

Colour builtinColour(int32_t tokenClass) {
    if (tokenClass >= 0 && tokenClass < 10) return hostColours[tokenClass];
    // The palette repeats when a plug-in has more classes than it has entries: class 13 takes
    // entry 3, and so does class 23, since 13 % 10 is 3.
    if (tokenClass >= 10) return pluginColours[(tokenClass - 10) % pluginColourCount];
    return {0, -1};
}

// Tokens of each line, as index ranges into file.tokens.
template <class Visit>
void forEachLine(const ScannedFile& file, Visit visit) {
    std::size_t next = 0;
    for (std::size_t i = 0; i < file.lines.size(); ++i) {
        const std::size_t first = next;
        while (next < file.tokens.size() && file.tokens[next].line == static_cast<int>(i + 1)) ++next;
        visit(file.lines[i], first, next);
    }
}

// Terminal-safe text: control bytes other than tab are shown in caret form,
// so a file cannot send escape sequences to the terminal.
void appendTerminalText(std::string& out, std::string_view text) {
    for (char c : text) {
        // Where char is signed, a byte from 0x80 up would be negative and pass for a control byte
        // without this cast.
        const auto byte = static_cast<unsigned char>(c);
        if ((byte < 0x20 && c != '\t') || byte == 0x7F) {
            out += '^';
            // Flipping bit 6 gives the caret letter: 0x1B becomes '[' and 0x7F becomes '?'.
            out += static_cast<char>(byte ^ 0x40);
        } else {
            out += c;
        }
    }
}

void appendHtmlText(std::string& out, std::string_view text) {
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
}

std::string hexColour(uint32_t rgb) {
    // Room for '#', six digits and the closing NUL; the mask below keeps the number to six digits.
    char text[8];
    std::snprintf(text, sizeof text, "#%06x", static_cast<unsigned>(rgb & 0xFFFFFFu));
    return text;
}

int32_t classLimit(const ScannedFile& file) { return 10 + static_cast<int32_t>(file.classNames.size()); }

}  // namespace

int32_t hostClassNumber(std::string_view name) {
    for (int32_t c = 0; c < 10; ++c)
        if (hostClassUsed(c) && name == hostClassNames[c]) return c;
    return -1;
}

std::string className(int32_t tokenClass, const std::vector<std::string>& pluginClasses) {
    if (tokenClass >= 0 && tokenClass < 10) return hostClassNames[tokenClass];
    const int32_t index = tokenClass - 10;
    // With three plug-in classes, 12 is the last one named here; 13, or a negative number, falls
    // through to a generic name such as "Class 13".
    if (index >= 0 && index < static_cast<int32_t>(pluginClasses.size())) return pluginClasses[index];
    return "Class " + std::to_string(tokenClass);
}

std::string renderTokens(const ScannedFile& file) {
    std::string out;
    for (const Token& token : file.tokens) {
        // Token lines count from 1 and the index is not checked, so each token must name a line
        // that file.lines holds.
        out += tokenJson(token, file.lines[static_cast<std::size_t>(token.line - 1)]);
        out += '\n';
    }
    return out;
}

std::string renderAnsi(const ScannedFile& file) {
    std::string out;
    forEachLine(file, [&](std::string_view line, std::size_t first, std::size_t last) {
        for (std::size_t t = first; t < last; ++t) {
            const Token& token = file.tokens[t];
            // Only text inside tokens is written, so the tokens must cover a line for all of it to
            // appear.
            const std::string_view text = line.substr(token.start, token.end - token.start);
            std::string start;
            if (const auto themed = file.colours.find(token.tokenClass); themed != file.colours.end()) {
                const uint32_t rgb = themed->second;
                // A themed 0x1565c0 becomes 21;101;192. The red part is not masked, so the value
                // must fit in 24 bits.
                start = "\x1b[38;2;" + std::to_string(rgb >> 16) + ";" + std::to_string((rgb >> 8) & 255) + ";" +
                        std::to_string(rgb & 255) + "m";
            } else if (const int ansi = builtinColour(token.tokenClass).ansi; ansi >= 0) {
                start = "\x1b[38;5;" + std::to_string(ansi) + "m";
            }
            out += start;
            appendTerminalText(out, text);
            // Reset only what was set; the colour ends with its token and does not run into the
            // next one or the line break.
            if (!start.empty()) out += "\x1b[0m";
        }
        out += '\n';
    });
    return out;
}

std::string renderHtml(const ScannedFile& file) {
    std::string out = "<!DOCTYPE html>\n<html><head><meta charset=\"iso-8859-1\">\n<title>";
    appendHtmlText(out, file.name);
    out +=
        "</title>\n<style>\n"
        "body{background:#fbfbf7;color:#1f1f1f;font-family:sans-serif;margin:1.5em}\n"
        "pre{font-family:monospace;line-height:1.35;border-top:1px solid #ddd;padding-top:.8em}\n"
        ".legend span{display:inline-block;margin:0 1em .3em 0;font-family:monospace}\n"
        ".c5{font-weight:bold}\n.c6{font-style:italic}\n";
    for (int32_t c = 0; c < classLimit(file); ++c) {
        // The legend loop skips the same classes, so each legend entry has its colour rule.
        if (c < 10 && !hostClassUsed(c)) continue;
        const auto themed = file.colours.find(c);
        const uint32_t rgb = themed != file.colours.end() ? themed->second : builtinColour(c).rgb;
        out += ".c" + std::to_string(c) + "{color:" + hexColour(rgb) + "}\n";
    }
    out += "</style></head><body>\n<h1>";
    appendHtmlText(out, file.name);
    out += "</h1>\n<div class=\"legend\">";
    for (int32_t c = 0; c < classLimit(file); ++c) {
        if (c < 10 && !hostClassUsed(c)) continue;
        out += "<span class=\"c" + std::to_string(c) + "\">" + std::to_string(c) + " ";
        appendHtmlText(out, className(c, file.classNames));
        out += "</span>";
    }
    out += "</div>\n<pre>";
    forEachLine(file, [&](std::string_view line, std::size_t first, std::size_t last) {
        for (std::size_t t = first; t < last; ++t) {
            const Token& token = file.tokens[t];
            out += "<span class=\"c" + std::to_string(token.tokenClass) + "\">";
            appendHtmlText(out, line.substr(token.start, token.end - token.start));
            out += "</span>";
        }
        out += '\n';
    });
    out += "</pre>\n</body></html>\n";
    return out;
}

}  // namespace hue::host
