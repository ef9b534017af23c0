/*
 * Gives the name and colour of a class from its number, and finds a host class by its name.
 * Numbers below FirstPluginClass index the host tables; higher ones index the plug-in's own names
 * and a repeating palette. classColour asks the theme's map first and the built-in colours second,
 * so a number in neither table still gets a colour.
 */
#include "style.h"

namespace hue::host {

namespace {

// The built-in theme: one colour per host class, and a palette of distinct
// colours for a plug-in's own classes (its class i takes entry i).
const Colour hostColours[FirstPluginClass] = {
    {0x1f1f1f, -1}, {0x8e24aa, 134}, {0, -1},        {0x2e7d32, 71}, {0x689f38, 107},
    {0x1565c0, 33}, {0x78797a, 244}, {0x00838f, 37}, {0, -1},        {0, -1},
};
const Colour pluginColours[] = {
    {0xe65100, 166}, {0xad1457, 162}, {0xb58900, 178}, {0x0277bd, 32}, {0x558b2f, 70},
    {0xc62828, 160}, {0x6a1b9a, 91},  {0x00897b, 36},  {0x5d4037, 94}, {0x283593, 25},
};
constexpr int32_t pluginColourCount = static_cast<int32_t>(sizeof pluginColours / sizeof pluginColours[0]);

}  // namespace

int32_t hostClassNumber(std::string_view name) {
    for (int32_t c = 0; c < FirstPluginClass; ++c)
        if (hostClassUsed(c) && name == HostClassNames[c]) return c;
    return -1;
}

std::string className(int32_t tokenClass, const std::vector<std::string>& pluginClasses) {
    if (tokenClass >= 0 && tokenClass < FirstPluginClass) return HostClassNames[tokenClass];
    const int32_t index = tokenClass - FirstPluginClass;
    if (index >= 0 && index < static_cast<int32_t>(pluginClasses.size())) return pluginClasses[index];
    return "Class " + std::to_string(tokenClass);
}

Colour builtinColour(int32_t tokenClass) {
    if (tokenClass >= 0 && tokenClass < FirstPluginClass) return hostColours[tokenClass];
    // The palette has ten entries, so a plug-in's eleventh class shares the colour of its first.
    if (tokenClass >= FirstPluginClass) return pluginColours[(tokenClass - FirstPluginClass) % pluginColourCount];
    return {0, -1};
}

uint32_t classColour(const ClassStyle& style, int32_t tokenClass) {
    const auto themed = style.colours.find(tokenClass);
    return themed != style.colours.end() ? themed->second : builtinColour(tokenClass).rgb;
}

}  // namespace hue::host
