#include "options.h"

#include <cstring>

namespace hue::host {

const char* const usage =
    "usage: huecat [--plugin NAME|PATH] [--format ansi|html|tokens] [--color auto|always|never]\n"
    "              [--keywords FILE] [--no-resume] [--theme FILE] [--save-theme FILE] FILE...\n"
    "       huecat --info --plugin NAME|PATH [--theme FILE] [--save-theme FILE]\n"
    "       huecat --help | --version\n"
    "\n"
    "FILE '-' reads standard input (with --plugin). --color auto colours only a\n"
    "terminal, and not when NO_COLOR is set or TERM is dumb. Text is written as\n"
    "UTF-8: a byte that is not part of a UTF-8 sequence is read as Windows-1252.\n"
    "Binary input (a NUL byte) is refused.\n"
    "\n"
    "Exit status: 0 done, 1 the output could not be written, 2 bad input,\n"
    "3 a plug-in failed.\n";

namespace {

template <class Value>
struct Choice {
    const char* word;
    Value value;
};
constexpr Choice<Format> formats[] = {{"ansi", Format::Ansi}, {"html", Format::Html}, {"tokens", Format::Tokens}};
constexpr Choice<ColourMode> colourModes[] = {{"auto", ColourMode::Auto},
                                              {"always", ColourMode::Always},
                                              {"never", ColourMode::Never}};

// The value of the choice named `word`; false when none is.
template <class Value, std::size_t N>
bool choose(const std::string& word, const Choice<Value> (&choices)[N], Value& into) {
    for (const Choice<Value>& choice : choices) {
        if (word != choice.word) continue;
        into = choice.value;
        return true;
    }
    return false;
}

bool parseArguments(int argc, char** argv, Options& options, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // --name=value is --name value.
        std::string inlineValue;
        bool hasInline = false;
        if (arg.size() > 2 && arg.compare(0, 2, "--") == 0) {
            if (const std::size_t equals = arg.find('='); equals != std::string::npos) {
                inlineValue = arg.substr(equals + 1);
                arg.resize(equals);
                hasInline = true;
            }
        }
        // The option's value; an empty one is a mistake, not a default.
        auto value = [&](std::string& into) {
            if (hasInline) {
                into = inlineValue;
            } else if (i + 1 < argc) {
                into = argv[++i];
            } else {
                error = arg + " needs a value";
                return false;
            }
            if (into.empty()) error = arg + " needs a value, not an empty one";
            return !into.empty();
        };
        if (arg == "--plugin") {
            if (!value(options.plugin)) return false;
        } else if (arg == "--format") {
            std::string format;
            if (!value(format)) return false;
            if (!choose(format, formats, options.format)) {
                error = "unknown format '" + format + "' (ansi, html or tokens)";
                return false;
            }
        } else if (arg == "--color" || arg == "--colour") {
            std::string when;
            if (!value(when)) return false;
            if (!choose(when, colourModes, options.colour)) {
                error = "unknown --color value '" + when + "' (auto, always or never)";
                return false;
            }
        } else if (arg == "--keywords") {
            if (!value(options.keywordsFile)) return false;
        } else if (arg == "--theme") {
            if (!value(options.themeFile)) return false;
        } else if (arg == "--save-theme") {
            if (!value(options.saveThemeFile)) return false;
        } else if (hasInline) {
            error = "option '" + arg + "' takes no value";
            return false;
        } else if (arg == "--no-resume") {
            options.resume = false;
        } else if (arg == "--info") {
            options.info = true;
        } else if (arg == "--") {
            for (++i; i < argc; ++i) options.files.emplace_back(argv[i]);
        } else if (arg.size() > 1 && arg[0] == '-') {
            error = "unknown option '" + arg + "'";
            return false;
        } else {
            options.files.push_back(arg);
        }
    }
    if (options.info && options.plugin.empty()) {
        error = "--info needs --plugin";
        return false;
    }
    if (!options.info && options.files.empty()) {
        error = "no input file";
        return false;
    }
    return true;
}

}  // namespace

CommandLine parseCommandLine(int argc, char** argv) {
    CommandLine line;
    // --help and --version win wherever they stand (before a "--").
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0) break;
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            line.request = CommandLine::Request::Help;
            return line;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            line.request = CommandLine::Request::Version;
            return line;
        }
    }
    if (!parseArguments(argc, argv, line.options, line.error)) line.request = CommandLine::Request::Error;
    return line;
}

}  // namespace hue::host
