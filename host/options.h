// huecat's command line: what it may say and what it asks for.
#pragma once

#include <string>
#include <vector>

#include "themes.h"
#include "writer.h"

namespace hue::host {

enum class ColourMode { Auto, Always, Never };

struct Options {
    std::string language;          // -l: a language, extension or plug-in name
    std::string plugin;            // --plugin: a name or a library path
    Format format = Format::Ansi;  // with -d, HTML unless -f says otherwise
    bool formatGiven = false;
    ColourMode colour = ColourMode::Auto;
    ColourDepth depth = ColourDepth::Indexed256;
    bool depthGiven = false;  // --color-depth, else COLORTERM decides
    std::string themeName;    // --theme dark|light
    std::string themeFile;    // --theme FILE
    std::string saveThemeFile;
    std::string keywordsFile;
    std::string output;     // -o FILE, else standard output
    std::string outputDir;  // -d: colour whole trees into this folder
    int jobs = 0;           // -j: files coloured at once in -d (0: one per core)
    int tabs = 0;           // --tabs: tab stops every N columns (0: tabs as they are)
    bool number = false;    // -n
    bool plain = false;     // --plain: no headers, no line numbers
    bool fragment = false;  // --fragment: HTML without its page
    bool resume = true;
    bool info = false;
    bool listLanguages = false;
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
