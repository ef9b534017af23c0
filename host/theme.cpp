/*
 * Reads theme text into a settings store and writes a store back as such text. Each line that is
 * neither blank nor a comment gives a class name and a colour, which parseTheme stores as a colour
 * word and the ColourSet flag. settingsColour reads that pair back, and formatTheme uses it to
 * skip classes without a colour. Reading stops at the first bad line, with the entries before it
 * already stored.
 */
#include "theme.h"

#include <cstdio>

namespace hue::host {

namespace {

std::string_view trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

bool parseColour(std::string_view text, uint32_t& rgb) {
    if (text.size() != 7 || text[0] != '#') return false;
    rgb = 0;
    for (char c : text.substr(1)) {
        uint32_t digit;
        if (c >= '0' && c <= '9') {
            digit = static_cast<uint32_t>(c - '0');
        } else if (c >= 'a' && c <= 'f') {
            digit = static_cast<uint32_t>(c - 'a' + 10);
        } else if (c >= 'A' && c <= 'F') {
            digit = static_cast<uint32_t>(c - 'A' + 10);
        } else {
            return false;
        }
        // Each digit moves the value up by four bits: "#ff8000" passes 0xff and 0xff80 on its way
        // to 0xff8000.
        rgb = rgb * 16 + digit;
    }
    return true;
}

}  // namespace

bool parseTheme(std::string_view text, SettingsStore& store, std::string& error, std::vector<ThemeName>* names) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    int number = 0;
    for (std::string_view line : splitLines(text)) {
        ++number;
        // A colour holds no ';', so a comment may follow one on its line.
        line = trim(line.substr(0, line.find(';')));
        if (line.empty()) continue;
        // The last '=' splits the line, so a class name may hold one: "a=b = #102030" names the
        // class "a=b".
        const std::size_t equals = line.rfind('=');
        uint32_t rgb = 0;
        if (equals == std::string_view::npos || trim(line.substr(0, equals)).empty() ||
            !parseColour(trim(line.substr(equals + 1)), rgb)) {
            error = "line " + std::to_string(number) + ": expected 'class name = #rrggbb'";
            return false;
        }
        const uint32_t settings[2] = {rgb, ColourSet};
        const std::string_view name = trim(line.substr(0, equals));
        store.put(name, settings);
        if (names != nullptr) names->push_back(ThemeName{std::string(name), number});
    }
    return true;
}

std::string formatTheme(const SettingsStore& store) {
    std::string text;
    for (const ClassSettings& c : store.classes) {
        uint32_t rgb;
        if (!settingsColour(c.settings, rgb)) continue;
        char colour[16];
        // settingsColour has masked the value to 24 bits, so it prints as exactly six digits.
        std::snprintf(colour, sizeof colour, "#%06x", static_cast<unsigned>(rgb));
        text += c.name + " = " + colour + "\n";
    }
    return text;
}

bool settingsColour(const uint32_t settings[2], uint32_t& rgb) {
    if ((settings[1] & ColourSet) == 0) return false;
    rgb = settings[0] & 0xFFFFFFu;
    return true;
}

}  // namespace hue::host
