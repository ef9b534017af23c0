// The classes of a plug-in and how each is shown: its colour and style from
// the built-in theme, or from a theme file where it gives one.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "context.h"
#include "themes.h"

namespace hue::host {

struct ClassLook {
    uint32_t rgb;   // 0xRRGGBB
    uint8_t style;  // StyleBold | StyleItalic
};

// The classes of one plug-in and how the run shows them.
struct ClassStyle {
    std::vector<std::string> classNames;  // the plug-in's classes, from FirstPluginClass on
    std::vector<ClassLook> looks;         // by class number, for every class below classLimit()
    const BuiltinTheme* theme = nullptr;  // for numbers the plug-in did not declare

    // One past the highest class number the plug-in has.
    int32_t classLimit() const { return FirstPluginClass + static_cast<int32_t>(classNames.size()); }
    ClassLook look(int32_t tokenClass) const;
    // The colour of text and the background, as the theme's Plain class has them.
    uint32_t foreground() const { return look(Plain).rgb; }
    uint32_t background() const { return theme->background; }
};

// The host class number of a host class name ("Keyword" -> 5), or -1.
int32_t hostClassNumber(std::string_view name);

// Display name of a class number: the host's names below FirstPluginClass,
// the plug-in's from there on.
std::string className(int32_t tokenClass, const std::vector<std::string>& pluginClasses);

// Whether a class is shown as plain text: Plain, and the host numbers no
// class uses.
inline bool plainClass(int32_t tokenClass) {
    return tokenClass == Plain || (tokenClass > Plain && tokenClass < FirstPluginClass && !hostClassUsed(tokenClass));
}

}  // namespace hue::host
