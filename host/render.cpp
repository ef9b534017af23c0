#include "render.h"

#include <cstdio>

namespace hue::host {

namespace {

const char* const hostClassNames[10] = {"Plain",   "Preprocessor", "Class 2", "String", "Character",
                                        "Keyword", "Comment",      "Number",  "Class 8", "Class 9"};

// 256-colour terminal codes: host classes first, then the plug-in's own.
int ansiColour(int32_t tokenClass) {
    static const int host[10] = {-1, 135, -1, 71, 107, 33, 244, 37, -1, -1};
    static const int plugin[] = {208, 170, 214, 39, 118, 203, 141, 220, 45, 160};
    if (tokenClass >= 0 && tokenClass < 10) return host[tokenClass];
    const int index = tokenClass - 10;
    if (index >= 0) return plugin[index % static_cast<int>(sizeof plugin / sizeof plugin[0])];
    return -1;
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
        const auto byte = static_cast<unsigned char>(c);
        if ((byte < 0x20 && c != '\t') || byte == 0x7F) {
            out += '^';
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

}  // namespace

std::string className(int32_t tokenClass, const std::vector<std::string>& pluginClasses) {
    if (tokenClass >= 0 && tokenClass < 10) return hostClassNames[tokenClass];
    const int32_t index = tokenClass - 10;
    if (index >= 0 && index < static_cast<int32_t>(pluginClasses.size())) return pluginClasses[index];
    return "Class " + std::to_string(tokenClass);
}

std::string renderTokens(const ScannedFile& file) {
    std::string out;
    for (const Token& token : file.tokens) {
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
            const std::string_view text = line.substr(token.start, token.end - token.start);
            const int colour = ansiColour(token.tokenClass);
            if (colour < 0) {
                appendTerminalText(out, text);
                continue;
            }
            out += "\x1b[38;5;" + std::to_string(colour) + "m";
            appendTerminalText(out, text);
            out += "\x1b[0m";
        }
        out += '\n';
    });
    return out;
}

std::string renderHtml(const ScannedFile& file) {
    std::string out =
        "<!DOCTYPE html>\n<html><head><meta charset=\"iso-8859-1\">\n<title>";
    appendHtmlText(out, file.name);
    out += "</title>\n<style>\nbody{background:#fdfdf8;color:#222;font-family:sans-serif}\n"
           "pre{font-family:monospace;line-height:1.35}\n"
           ".legend span{display:inline-block;margin:0 .8em .3em 0;font-family:monospace}\n";
    for (int32_t c = 0; c < 10 + static_cast<int32_t>(file.classNames.size()); ++c) {
        const int colour = ansiColour(c);
        if (colour < 0) continue;
        // The xterm 256-colour cube, as CSS.
        const int i = colour - 16;
        const int level[6] = {0, 95, 135, 175, 215, 255};
        char css[64];
        if (colour >= 232) {
            const int grey = 8 + (colour - 232) * 10;
            std::snprintf(css, sizeof css, ".c%d{color:#%02x%02x%02x}\n", c, grey, grey, grey);
        } else {
            std::snprintf(css, sizeof css, ".c%d{color:#%02x%02x%02x}\n", c, level[i / 36],
                          level[(i / 6) % 6], level[i % 6]);
        }
        out += css;
    }
    out += ".c5{font-weight:bold}\n.c6{font-style:italic}\n</style></head><body>\n<h1>";
    appendHtmlText(out, file.name);
    out += "</h1>\n<div class=\"legend\">";
    for (int32_t c = 0; c < 10 + static_cast<int32_t>(file.classNames.size()); ++c) {
        if (c == 2 || c == 8 || c == 9) continue;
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
