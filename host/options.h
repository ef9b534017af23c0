// huecat's command line: what it may say and what it asks for.
#pragma once

#include <string>
#include <vector>

#include "writer.h"

namespace hue::host {

enum class ColourMode { Auto, Always, Never };

struct Options {
    std::string plugin;  // --plugin: a name or a path; empty: by extension
    Format format = Format::Ansi;
    ColourMode colour = ColourMode::Auto;
    std::string keywordsFile;
    std::string themeFile;
    std::string saveThemeFile;
    bool resume = true;
    bool info = false;
    std::vector<std::string> files;
};

// What a command line asks for.
struct CommandLine {
    enum class Request { Run, Help, Version, Error } request = Request::Run;
    Options options;
    std::string error;  // with Request::Error
};
CommandLine parseCommandLine(int argc, char** argv);

// The text of --help.
extern const char* const usage;

}  // namespace hue::host
