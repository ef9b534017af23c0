// The languages huecat knows, from the registry: which plug-in colours a
// file, and what each plug-in's keyword table takes.
#pragma once

#include <string>

namespace hue::host {

// The plug-in for a file's extension (compared without regard to ASCII case),
// or "" when no plug-in takes it.
std::string pluginForFile(const std::string& path);

// How many custom keywords a plug-in's table takes and the longest one it
// can match; false for a plug-in the registry does not know.
struct KeywordLimits {
    int capacity;
    int longest;
};
bool keywordLimits(const std::string& pluginName, KeywordLimits& limits);

}  // namespace hue::host
