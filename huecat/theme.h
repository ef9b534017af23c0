// Colour themes: "class name = #rrggbb" lines. A theme reaches a plug-in's
// class entries through the host's loadClass and comes back through saveClass,
// the way the editor keeps its class settings.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host.h"

namespace hue::host {

// settings[0] holds the colour as 0xRRGGBB, settings[1] marks it as set.
constexpr uint32_t ColourSet = 1;

// Where a theme names a class, for warning about names nothing knows.
struct ThemeName {
    std::string name;
    int line;
};

// Fills `store` from theme text; false with `error` ("line N: ...") on a bad
// line. A UTF-8 byte-order mark is skipped; ';' starts a comment. The names,
// with their lines, go to `names` when given.
bool parseTheme(std::string_view text, SettingsStore& store, std::string& error,
                std::vector<ThemeName>* names = nullptr);

// Theme text `text` with the colours of `saved` written in: the line that
// gives a class its colour (the last one naming it) takes the saved colour
// when it differs, classes the text does not name are added at its end, and
// every other byte — comments, blank lines, other classes — stays as it is.
std::string updateTheme(std::string_view text, const SettingsStore& saved);

// The colour of a class entry's settings, if one is set.
bool settingsColour(const uint32_t settings[2], uint32_t& rgb);

}  // namespace hue::host
