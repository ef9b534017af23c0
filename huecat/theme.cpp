/*
 * Reads themes, lines of the form "class name = #rrggbb" with comments after ';', into a settings
 * store, and writes changed settings back into such a text. Both directions go through readLine,
 * so they agree on what a line means. updateTheme edits the text in place, which keeps its
 * comments, layout and order. It relies on the parsed names and colours being views into the text
 * it was given.
 */
#include "theme.h"

#include <map>

#include "line_driver.h"
#include "output.h"
#include "text.h"

namespace hue::host {

namespace {

// Wants exactly '#' and six hex digits of either case. On a bad digit `rgb` holds a partial value,
// so it counts only when the result is true.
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
        rgb = rgb * 16 + digit;
    }
    return true;
}

// One line of a theme, read.
struct ThemeLine {
    enum { Empty, Class, Bad } kind = Empty;
    std::string_view name;
    std::string_view colour;  // within the line
    uint32_t rgb = 0;
};

ThemeLine readLine(std::string_view line) {
    ThemeLine read;
    // A colour holds no ';', so a comment may follow one on its line.
    line = trim(line.substr(0, line.find(';')));
    if (line.empty()) return read;
    // The last '=' divides the line, so a class name may itself contain one: "a=b = #000000" names
    // "a=b".
    const std::size_t equals = line.rfind('=');
    // The line counts as Bad until both its name and its colour have passed.
    read.kind = ThemeLine::Bad;
    if (equals == std::string_view::npos) return read;
    read.name = trim(line.substr(0, equals));
    read.colour = trim(line.substr(equals + 1));
    if (!read.name.empty() && parseColour(read.colour, read.rgb)) read.kind = ThemeLine::Class;
    return read;
}

std::string_view withoutMark(std::string_view text) {
    if (startsWithByteOrderMark(text)) text.remove_prefix(3);
    return text;
}

}  // namespace

// Stops at the first bad line, but the lines before it are already in `store` and `names`. A
// caller that wants all or nothing has to parse into a fresh store.
bool parseTheme(std::string_view text, SettingsStore& store, std::string& error, std::vector<ThemeName>* names) {
    int number = 0;
    for (std::string_view line : splitLines(withoutMark(text))) {
        ++number;
        const ThemeLine read = readLine(line);
        if (read.kind == ThemeLine::Empty) continue;
        if (read.kind == ThemeLine::Bad) {
            error = "line " + std::to_string(number) + ": expected 'class name = #rrggbb'";
            return false;
        }
        const uint32_t settings[2] = {read.rgb, ColourSet};
        store.put(read.name, settings);
        if (names != nullptr) names->push_back(ThemeName{std::string(read.name), number});
    }
    return true;
}

std::string updateTheme(std::string_view text, const SettingsStore& saved) {
    const std::string_view body = withoutMark(text);
    // The colour that decides each class: on the last line that names it.
    std::map<std::string_view, ThemeLine> deciding;
    for (std::string_view line : splitLines(body)) {
        const ThemeLine read = readLine(line);
        // A later line overwrites an earlier one, so only the last is edited. Bad lines are passed
        // over here and stay in the text as they are.
        if (read.kind == ThemeLine::Class) deciding[read.name] = read;
    }
    std::vector<std::pair<std::size_t, std::string>> changes;  // (offset of a colour in text, new colour)
    std::string added;
    // A single "\r\n" anywhere makes the added lines end that way too.
    const bool crlf = body.find("\r\n") != std::string_view::npos;
    for (const ClassSettings& c : saved.classes) {
        uint32_t rgb;
        if (!settingsColour(c.settings, rgb)) continue;
        char colour[8];
        const std::string shown(colour, formatColour(colour, rgb));
        const auto found = deciding.find(c.name);
        if (found == deciding.end()) {
            added += c.name + " = " + shown + (crlf ? "\r\n" : "\n");
        } else if (found->second.rgb != rgb) {
            // Reached only when the values differ, so "#FF0000" isn't rewritten as "#ff0000". The
            // offset counts from `text`, not `body`, so it includes a byte order mark, which
            // `updated` keeps.
            changes.emplace_back(static_cast<std::size_t>(found->second.colour.data() - text.data()), shown);
        }
    }
    std::string updated(text);
    // Each replacement is as long as what it overwrites, so the remaining offsets stay valid in
    // any order.
    for (const auto& [offset, colour] : changes) updated.replace(offset, colour.size(), colour);
    if (!added.empty() && !updated.empty() && updated.back() != '\n' && updated.back() != '\r')
        updated += crlf ? "\r\n" : "\n";
    return updated + added;
}

// `rgb` is left untouched when no colour is set, so it may be read only after a true result.
bool settingsColour(const uint32_t settings[2], uint32_t& rgb) {
    if ((settings[1] & ColourSet) == 0) return false;
    rgb = settings[0] & 0xFFFFFFu;
    return true;
}

}  // namespace hue::host
