#include "languages.h"

#include <cstddef>

namespace hue::host {

namespace {

struct ExtensionEntry {
    const char* extension;  // lower case, with its point
    const char* plugin;
};

const ExtensionEntry byExtension[] = {
    {".vhd", "gatehue"},  {".vhdl", "gatehue"},   {".pas", "beginhue"},  {".pp", "beginhue"},
    {".dpr", "beginhue"}, {".lpr", "beginhue"},   {".php", "webhue"},    {".php3", "webhue"},
    {".php4", "webhue"},  {".php5", "webhue"},    {".phtml", "webhue"},  {".sqr", "reporthue"},
    {".sqc", "reporthue"}, {".sqh", "reporthue"}, {".cs", "curlyhue"},
};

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
    for (const ExtensionEntry& entry : byExtension)
        if (extension == entry.extension) return entry.plugin;
    return "";
}

}  // namespace hue::host
