// huecat's command line: what it may say and what it asks for.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "rules.h"
#include "themes.h"
#include "writer.h"

namespace hue::host {

enum class ColourMode { Auto, Always, Never };
enum class Paging { Auto, Always, Never };

// --map-syntax: files whose name matches `glob` are in `language`.
struct SyntaxMap {
    std::string glob;
    std::string language;
    std::string origin;  // "FILE: line N" when the configuration file gave it
};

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
    // --rules: today's (the default), or the editor's, which a plug-in file
    // (--plugin) has only and so is the default with it.
    Rules rules = Rules::Current;
    bool rulesGiven = false;
    bool legend = true;      // --no-legend: pages without the legend of classes
    bool verbose = false;    // --verbose: name the files a tree leaves out
    Paging paging = Paging::Auto;
    std::vector<LineRange> ranges;   // -r: only these lines are written (all are scanned)
    std::vector<SyntaxMap> maps;     // --map-syntax, later ones first
    bool info = false;
    bool listLanguages = false;
    bool showConfigFile = false;     // --config-file
    std::vector<std::string> files;
    // Where the values the configuration file gave came from ("FILE: line
    // N"), by option name, so that a bad one is reported there; the command
    // line's own are not listed.
    std::map<std::string, std::string> origins;
    std::string lastOption;  // the name of the option applied last (while parsing)

    // "FILE: line N: --NAME VALUE" for a value of the configuration file,
    // else `value`: the subject of a message about it.
    std::string subject(const std::string& name, const std::string& value) const;
};

// What a command line asks for.
struct CommandLine {
    enum class Request { Run, Help, Version, Error } request = Request::Run;
    Options options;
    std::string error;  // with Request::Error
    bool usageError = true;  // the error is in how huecat was called (else in its configuration file)
};
// The command line, after the options of the configuration file (unless
// --no-config); `standardInputIsTerminal` decides what no FILE means.
CommandLine parseCommandLine(int argc, char** argv, bool standardInputIsTerminal);

// Where the configuration file is looked for: $HUECAT_CONFIG_PATH, else
// $XDG_CONFIG_HOME/huecat/config, else ~/.config/huecat/config.
std::string configFilePath();
// The options of a configuration file's text, one a line ('#' starts a
// comment line), onto `options`; false with `error` naming the line.
// `source` names the file in the origins it records.
bool parseConfig(std::string_view text, Options& options, std::string& error, const std::string& source = "");

// Whether a path matches a glob of '*', '?' and '[...]': a glob without a
// '/' is matched against the file's name alone, one with a '/' against the
// whole path (where '*' does not cross a '/').
bool globMatches(std::string_view glob, std::string_view path);

// The text of --help, naming the languages of the registry.
std::string usage();

}  // namespace hue::host
