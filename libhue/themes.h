// The built-in themes, "dark" (for a black terminal, the default) and
// "light" (for a white page), as tables: a colour and style for each host
// class and for each class of the plug-ins we ship, by class name, and a
// palette for the classes of a plug-in that no entry names. Every colour lies
// on the xterm cube or grey ramp, so 256-colour and 24-bit output show the
// same thing. Also the ANSI escapes of a colour at either colour depth.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace hue::host {

// Style bits of a theme entry.
enum : uint8_t { StylePlain = 0, StyleBold = 1, StyleItalic = 2 };

struct ThemeColour {
    const char* className;  // null in a fallback palette
    uint32_t rgb;           // 0xRRGGBB
    uint8_t style;          // StyleBold | StyleItalic
};

struct BuiltinTheme {
    const char* name;
    uint32_t background;
    std::span<const ThemeColour> hostClasses;    // "Plain", "Keyword", ...
    std::span<const ThemeColour> pluginClasses;  // the shipped plug-ins' classes
    std::span<const ThemeColour> fallback;       // a plug-in's class i takes entry i % size
};

std::span<const BuiltinTheme> builtinThemes();
// The theme called exactly `name` ("dark", "light"); null for any other.
const BuiltinTheme* builtinTheme(std::string_view name);

// The host class entry named `className` ("Plain", "Keyword", ...), or null.
const ThemeColour* hostThemeColour(const BuiltinTheme& theme, std::string_view className);
// Host class number 0..9. The numbers no plug-in uses (2, 8, 9), like any
// number outside 0..9, take Plain.
ThemeColour hostClassColour(const BuiltinTheme& theme, int32_t tokenClass);
// The plug-in's class number FirstPluginClass + `index`, called `className`: its entry
// when the theme names it, else the fallback palette's entry `index`.
ThemeColour pluginClassColour(const BuiltinTheme& theme, std::string_view className, int32_t index);
// Any class number a plug-in reports, given its class names (index 0 is
// class 10). A number past the names takes the fallback palette, a negative
// one Plain.
ThemeColour classColour(const BuiltinTheme& theme, int32_t tokenClass, std::span<const std::string> pluginClassNames);

enum class ColourDepth { Indexed256, Direct24 };
// 24-bit colour when COLORTERM (null when unset) is "truecolor" or "24bit";
// 256 colours otherwise.
ColourDepth colourDepthFromEnvironment(const char* colorterm);
// A depth as an option gives it: "256" or "24". False for anything else.
bool parseColourDepth(std::string_view text, ColourDepth& depth);
// The SGR escape that selects `rgb` with `style` after a reset of what was
// on: "\x1b[0;1;38;5;75m" at 256 colours (the nearest cube or grey-ramp
// colour), "\x1b[0;1;38;2;95;175;255m" at 24 bits. Bold is 1, italic 3.
std::string ansiEscape(uint32_t rgb, uint8_t style, ColourDepth depth);

}  // namespace hue::host
