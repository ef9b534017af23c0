/*
 * Turns class numbers into looks and names, and host names back into numbers. A look comes from
 * the run's table where the number has an entry, else from the built-in theme, so the theme must
 * be set for numbers outside it.
 */
#include "style.h"

namespace hue::host {

ClassLook ClassStyle::look(int32_t tokenClass) const {
    if (tokenClass >= 0 && static_cast<std::size_t>(tokenClass) < looks.size()) return looks[tokenClass];
    const ThemeColour colour = classColour(*theme, tokenClass, classNames);
    return {colour.rgb, colour.style};
}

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

}  // namespace hue::host
