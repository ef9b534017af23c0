// Output forms of huecat: JSON Lines tokens, ANSI terminal colours, HTML.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "host.h"

namespace hue::host {

struct ScannedFile {
    std::string name;
    std::vector<std::string_view> lines;
    std::vector<Token> tokens;            // in line order
    std::vector<std::string> classNames;  // plug-in classes, index 0 = class 10
    std::map<int32_t, uint32_t> colours;  // themed classes: 0xRRGGBB
};

// The host class number of a host class name ("Keyword" -> 5), or -1.
int32_t hostClassNumber(std::string_view name);

// Display name of a class number: host names for 0..9, the plug-in's names
// from 10 on.
std::string className(int32_t tokenClass, const std::vector<std::string>& pluginClasses);

std::string renderTokens(const ScannedFile& file);
std::string renderAnsi(const ScannedFile& file);
std::string renderHtml(const ScannedFile& file);

}  // namespace hue::host
