// The languages huecat knows: which plug-in colours a file, by its extension.
#pragma once

#include <string>

namespace hue::host {

// The plug-in for a file's extension (compared without regard to ASCII case),
// or "" when no plug-in takes it.
std::string pluginForFile(const std::string& path);

}  // namespace hue::host
