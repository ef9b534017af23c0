// The classes of a plug-in and the colours they are shown in.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "context.h"

namespace hue::host {

// The classes of one plug-in and the colours a theme gave them.
struct ClassStyle {
    std::vector<std::string> classNames;  // the plug-in's classes, from FirstPluginClass on
    std::map<int32_t, uint32_t> colours;  // themed classes: 0xRRGGBB
    // One past the highest class number the plug-in has.
    int32_t classLimit() const { return FirstPluginClass + static_cast<int32_t>(classNames.size()); }
};

// The host class number of a host class name ("Keyword" -> 5), or -1.
int32_t hostClassNumber(std::string_view name);

// Display name of a class number: the host's names below FirstPluginClass,
// the plug-in's from there on.
std::string className(int32_t tokenClass, const std::vector<std::string>& pluginClasses);

// The built-in colour of a class, for a class no theme colours.
struct Colour {
    uint32_t rgb;
    int ansi;  // 256-colour terminal index; -1 leaves the terminal's colour
};
Colour builtinColour(int32_t tokenClass);

// The colour a class is shown in: the theme's, else the built-in one.
uint32_t classColour(const ClassStyle& style, int32_t tokenClass);

}  // namespace hue::host
