// The built-in themes, "dark" (for a black terminal, the default) and
// "light" (for a white page), as tables: a colour and style for each kind of
// class (hue_kind), which every class of a known kind takes, and a palette
// for the classes of a plug-in the registry does not know. Every colour lies
// on the xterm cube or grey ramp, so 256-colour and 24-bit output show the
// same thing. Also the ANSI escapes of a colour at either colour depth.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "hue/hue.h"

namespace hue::host {

// Style bits of a theme entry.
enum : uint8_t { StylePlain = 0, StyleBold = 1, StyleItalic = 2 };

struct ThemeColour {
    const char* kind;  // the kind's name ("keyword"); null in a fallback palette
    uint32_t rgb;      // 0xRRGGBB
    uint8_t style;     // StyleBold | StyleItalic
};

struct BuiltinTheme {
    const char* name;
    uint32_t background;
    std::span<const ThemeColour> kinds;     // by hue_kind, every kind
    std::span<const ThemeColour> fallback;  // a plug-in's class i of no known kind takes entry i % size
};

std::span<const BuiltinTheme> builtinThemes();
// The theme called exactly `name` ("dark", "light"); null for any other.
const BuiltinTheme* builtinTheme(std::string_view name);

// A kind's entry; a number that is no kind takes plain's.
ThemeColour kindColour(const BuiltinTheme& theme, hue_kind kind);
// Host class number 0..9, by its kind. The numbers no plug-in uses (2, 8,
// 9), like any number outside 0..9, take plain's.
ThemeColour hostClassColour(const BuiltinTheme& theme, int32_t tokenClass);
// Any class number a plug-in reports, given its class names (index 0 is
// class 10): a class the registry declares takes its kind's entry; one of a
// plug-in the registry does not know (or whose names differ from its
// entry's), like a number past the names, the fallback palette's entry by
// its index. A negative number takes plain's.
ThemeColour classColour(const BuiltinTheme& theme, int32_t tokenClass, std::span<const std::string> pluginClassNames);
// The same, given the kinds the registry declares for the plug-in's classes
// (declaredKinds; empty when none are known): for a caller that colours
// every class of one plug-in and looks its kinds up once.
ThemeColour classColour(const BuiltinTheme& theme, int32_t tokenClass, std::span<const hue_kind> pluginKinds);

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
