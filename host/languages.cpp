#include "languages.h"

#include <cstddef>

#include "hue_registry.h"

namespace hue::host {

namespace {

std::string lowerAscii(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

}  // namespace

std::string pluginForFile(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    const std::size_t dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
    const std::string extension = lowerAscii(path.substr(dot));
    // The table is generated from each language's declaration.
    for (const registry::Extension& entry : registry::extensions)
        if (extension == entry.extension) return entry.plugin;
    return "";
}

bool keywordLimits(const std::string& pluginName, KeywordLimits& limits) {
    for (const registry::Plugin& entry : registry::plugins) {
        if (pluginName != entry.name) continue;
        limits = {entry.keywordCapacity, entry.longestKeyword};
        return true;
    }
    return false;
}

}  // namespace hue::host
