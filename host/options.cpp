/*
 * Turns argv into a CommandLine. parseCommandLine first looks for a help or version request;
 * failing that, parseArguments splits each argument into name and value, finds its row in
 * optionSpecs through findOption and lets the row's function store the value in Options. Rules
 * that involve several options are checked after the last argument, so their order on the line
 * does not matter. The first error ends the parse with a message for the caller, as nothing is
 * printed here.
 */
#include "options.h"

#include <cstring>

namespace hue::host {

// Kept by hand beside optionSpecs: a new option, accepted word or range there needs a change here
// too. The extern declaration in options.h makes this constant visible to other files; a const at
// namespace scope would otherwise be local to this one.
const char* const usage =
    "usage: huecat [OPTION...] FILE...            colour files (FILE '-': standard input)\n"
    "       huecat -d OUT [OPTION...] PATH...     colour whole trees into the folder OUT\n"
    "       huecat --info (-l NAME | --plugin NAME|PATH)\n"
    "       huecat --list-languages | --help | --version\n"
    "\n"
    "  -l, --language NAME    the language: vhdl, pascal, php, sqr, csharp, an extension\n"
    "                         (pp, cs) or a plug-in name; else the extension or first line\n"
    "      --plugin NAME|PATH the plug-in by its name or its library file\n"
    "  -f, --format FORMAT    ansi (the default), html or tokens (JSON Lines)\n"
    "  -o, --output FILE      write to FILE instead of standard output\n"
    "  -n, --number           number the lines (ansi, html)\n"
    "      --plain            no file headers and no line numbers\n"
    "      --tabs N           show tabs as spaces to every Nth column (ansi, html)\n"
    "      --theme THEME      dark (the terminal's default), light (the page's default)\n"
    "                         or a theme file of 'class name = #rrggbb' lines\n"
    "      --save-theme FILE  update FILE with the plug-in's class colours\n"
    "      --color WHEN       auto (a terminal, without NO_COLOR or TERM=dumb), always, never\n"
    "      --color-depth D    256 (the default) or 24 (also when COLORTERM is truecolor)\n"
    "      --fragment         html: only the coloured blocks, with inline styles\n"
    "      --keywords FILE    custom keywords, one per line\n"
    "      --no-resume        scan each line afresh, not resuming what the last one left open\n"
    "  -d, --output-dir OUT   colour every file under each PATH into OUT, with OUT/index.html\n"
    "  -j, --jobs N           files coloured at once with -d (default: one per core)\n"
    "      --info             the plug-in's engine, layout and classes\n"
    "      --list-languages   the languages, their plug-ins and extensions\n"
    "\n"
    "Text is written as UTF-8: a byte that is not part of a UTF-8 sequence is read\n"
    "as Windows-1252. Binary input (a NUL byte) is refused.\n"
    "\n"
    "Examples:\n"
    "  huecat -n src/counter.vhd                 numbered, coloured in the terminal\n"
    "  huecat -f html -o page.html *.pas         one page for several files\n"
    "  huecat -d site -j 4 src/                  a page per file and site/index.html\n"
    "\n"
    "Exit status: 0 done, 1 the output could not be written, 2 bad input,\n"
    "3 a plug-in failed.\n";

namespace {

template <class Value>
struct Choice {
    const char* word;
    Value value;
};
// A word added here is accepted at once, but the error texts in optionSpecs list the words by
// hand.
constexpr Choice<Format> formats[] = {{"ansi", Format::Ansi}, {"html", Format::Html}, {"tokens", Format::Tokens}};
constexpr Choice<ColourMode> colourModes[] = {{"auto", ColourMode::Auto},
                                              {"always", ColourMode::Always},
                                              {"never", ColourMode::Never}};

// The value of the choice named `word`; false when none is.
template <class Value, std::size_t N>
bool choose(const std::string& word, const Choice<Value> (&choices)[N], Value& into) {
    for (const Choice<Value>& choice : choices) {
        // The match is exact, including case. Without one, into keeps its default.
        if (word != choice.word) continue;
        into = choice.value;
        return true;
    }
    return false;
}

// A whole number from `low` to `high`.
bool number(const std::string& text, int low, int high, int& into) {
    // Six digits at most keep std::stoi within the range of a 32-bit int. Signs, blanks and an
    // empty text are refused as well, while leading zeros pass: 008 gives 8.
    if (text.empty() || text.size() > 6 || text.find_first_not_of("0123456789") != std::string::npos) return false;
    // Stored before the range check: 65 for --tabs is left in into although the result is false,
    // so callers must not use it after a failure.
    into = std::stoi(text);
    return into >= low && into <= high;
}

// One option: its long name, its short letter (0: none), and what it does
// with its value (empty for an option without one); false with `error` set.
struct OptionSpec {
    const char* name;
    char letter;
    bool takesValue;
    // A plain function pointer, so the lambdas in the table cannot capture anything and get all
    // they need as arguments.
    bool (*apply)(Options& options, const std::string& value, std::string& error);
};

// Most rows use the value of an assignment or a comma expression to store and return true in one
// statement; --no-resume negates its assignment for the same result. An option given twice simply
// stores again, so the last value stands.
const OptionSpec optionSpecs[] = {
    {"language", 'l', true, [](Options& o, const std::string& v, std::string&) { return o.language = v, true; }},
    {"plugin", 0, true, [](Options& o, const std::string& v, std::string&) { return o.plugin = v, true; }},
    {"format", 'f', true,
     [](Options& o, const std::string& v, std::string& e) {
         // Stores the flag and reports success in one go. The flag lets an explicit -f ansi hold
         // against the HTML default of -d.
         if (choose(v, formats, o.format)) return o.formatGiven = true;
         e = "unknown format '" + v + "' (ansi, html or tokens)";
         return false;
     }},
    {"output", 'o', true, [](Options& o, const std::string& v, std::string&) { return o.output = v, true; }},
    {"number", 'n', false, [](Options& o, const std::string&, std::string&) { return o.number = true; }},
    {"plain", 0, false, [](Options& o, const std::string&, std::string&) { return o.plain = true; }},
    {"tabs", 0, true,
     [](Options& o, const std::string& v, std::string& e) {
         // The lower limit of 1 keeps 0 free to mean that no width was given.
         if (number(v, 1, 64, o.tabs)) return true;
         e = "--tabs takes a width from 1 to 64, not '" + v + "'";
         return false;
     }},
    {"theme", 0, true,
     [](Options& o, const std::string& v, std::string&) {
         // A built-in theme by its name; anything else is a theme file.
         (builtinTheme(v) != nullptr ? o.themeName : o.themeFile) = v;
         // One use fills one of the two fields. Giving the option twice, once with a name and once
         // with a file, leaves both set.
         return true;
     }},
    {"save-theme", 0, true, [](Options& o, const std::string& v, std::string&) { return o.saveThemeFile = v, true; }},
    {"color", 0, true,
     [](Options& o, const std::string& v, std::string& e) {
         if (choose(v, colourModes, o.colour)) return true;
         e = "unknown --color value '" + v + "' (auto, always or never)";
         return false;
     }},
    {"color-depth", 0, true,
     [](Options& o, const std::string& v, std::string& e) {
         o.depthGiven = true;
         if (parseColourDepth(v, o.depth)) return true;
         e = "unknown --color-depth '" + v + "' (256 or 24)";
         return false;
     }},
    {"fragment", 0, false, [](Options& o, const std::string&, std::string&) { return o.fragment = true; }},
    {"keywords", 0, true, [](Options& o, const std::string& v, std::string&) { return o.keywordsFile = v, true; }},
    {"no-resume", 0, false, [](Options& o, const std::string&, std::string&) { return !(o.resume = false); }},
    {"output-dir", 'd', true, [](Options& o, const std::string& v, std::string&) { return o.outputDir = v, true; }},
    {"jobs", 'j', true,
     [](Options& o, const std::string& v, std::string& e) {
         // 0 cannot be given, as it stands for the default of one job per core.
         if (number(v, 1, 256, o.jobs)) return true;
         e = "--jobs takes a number from 1 to 256, not '" + v + "'";
         return false;
     }},
    {"info", 0, false, [](Options& o, const std::string&, std::string&) { return o.info = true; }},
    {"list-languages", 0, false, [](Options& o, const std::string&, std::string&) { return o.listLanguages = true; }},
};

const OptionSpec* findOption(std::string_view name, char letter) {
    // The British spellings are aliases for the table's names. Error texts still show what was
    // typed, because parseArguments builds them from the argument.
    if (name == "colour") name = "color";
    if (name == "colour-depth") name = "color-depth";
    for (const OptionSpec& spec : optionSpecs)
        if (letter != 0 ? spec.letter == letter : name == spec.name) return &spec;
    return nullptr;
}

bool parseArguments(int argc, char** argv, Options& options, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--") {
            for (++i; i < argc; ++i) options.files.emplace_back(argv[i]);
            break;
        }
        // A lone "-" counts as a file, which the usage text defines as standard input.
        if (arg.size() < 2 || arg[0] != '-') {
            options.files.push_back(arg);
            continue;
        }
        // --name, --name=value, --name value; -x, -xVALUE, -x VALUE.
        const bool longForm = arg[1] == '-';
        std::string name, value;
        bool attached = false;
        if (longForm) {
            // Splits at the first equals sign: --tabs=4 gives tabs and 4, and --output=a=b gives
            // output and a=b.
            const std::size_t equals = arg.find('=');
            name = arg.substr(2, equals == std::string::npos ? std::string::npos : equals - 2);
            attached = equals != std::string::npos;
            if (attached) value = arg.substr(equals + 1);
        } else {
            // Everything after the letter is its value: -j4 gives j and 4. Short flags therefore
            // cannot be bundled, and -np is refused because -n takes no value.
            name = arg.substr(1, 1);
            attached = arg.size() > 2;
            if (attached) value = arg.substr(2);
        }
        // The 0 makes findOption compare names; a short option is looked up by its letter alone.
        const OptionSpec* spec = findOption(name, longForm ? 0 : arg[1]);
        const std::string shown = longForm ? "--" + name : arg.substr(0, 2);
        if (spec == nullptr) {
            error = "unknown option '" + shown + "'";
            return false;
        }
        if (!spec->takesValue && attached) {
            error = "option '" + shown + "' takes no value";
            return false;
        }
        if (spec->takesValue && !attached) {
            if (i + 1 >= argc) {
                error = shown + " needs a value";
                return false;
            }
            // The next argument is taken whatever it looks like, and advancing i keeps the loop
            // from reading it again.
            value = argv[++i];
        }
        // An empty value is a mistake, not a default.
        if (spec->takesValue && value.empty()) {
            // Reached both by --output= and by an empty argument after the option.
            error = shown + " needs a value, not an empty one";
            return false;
        }
        if (!spec->apply(options, value, error)) return false;
    }
    // Has to wait until the loop is done, as -f may follow -d, and has to come before the
    // --fragment check: -d site --fragment src passes because the format is HTML by then.
    if (!options.outputDir.empty() && !options.formatGiven) options.format = Format::Html;
    // Needs neither files nor a plug-in, so it returns before those checks.
    if (options.listLanguages) return true;
    if (options.info) {
        if (options.plugin.empty() && options.language.empty()) {
            error = "--info needs -l or --plugin";
            return false;
        }
        // Returns here because --info needs no input file.
        return true;
    }
    if (options.files.empty()) {
        error = options.outputDir.empty() ? "no input file" : "-d needs a file or folder to colour";
        return false;
    }
    if (!options.outputDir.empty() && !options.output.empty()) {
        error = "-o and -d do not go together: -d writes a file for each input";
        return false;
    }
    if (options.fragment && options.format != Format::Html) {
        error = "--fragment is for --format html";
        return false;
    }
    if (!options.plugin.empty() && !options.language.empty()) {
        error = "-l and --plugin both choose the plug-in: give one";
        return false;
    }
    return true;
}

}  // namespace

CommandLine parseCommandLine(int argc, char** argv) {
    CommandLine line;
    // --help and --version win wherever they stand (before a "--").
    for (int i = 1; i < argc; ++i) {
        // Runs before the real parse, so --help works even next to an unknown option. After "--"
        // the same words are file names.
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
    // request stays Run on success, also for --info and --list-languages, which the caller finds
    // as flags in options. After an error, options may be partly filled.
    if (!parseArguments(argc, argv, line.options, line.error)) line.request = CommandLine::Request::Error;
    return line;
}

}  // namespace hue::host
