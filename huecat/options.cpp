/*
 * Turns the command line and the configuration file into one checked Options value, or into a
 * request for help, for the version or with an error. parseCommandLine drives it: the
 * configuration file is applied first through parseConfig, the arguments go over it through
 * parseArguments, and checkOptions then judges the merged result. Both sources share one option
 * table, because parseConfig hands each line to parseArguments as a tiny command line. The origins
 * kept in Options remember which configuration line gave a value, and an override removes them.
 * The help text and the glob matching of paths stand here too.
 */
#include "options.h"

#include <cstring>
#include <limits>

#include "input.h"
#include "languages.h"
#include "line_driver.h"
#include "system.h"
#include "text.h"

namespace hue::host {

namespace {

// The help text; @LANGUAGES@ stands for the lines that name the languages.
const char* const usageTemplate =
    "usage: huecat [OPTION...] [FILE...]          colour files (none, or '-': standard input)\n"
    "       huecat -d OUT [OPTION...] PATH...     colour whole trees into the folder OUT\n"
    "       huecat --info (-l NAME | --plugin NAME|PATH)\n"
    "       huecat --list-languages | --help | --version\n"
    "\n"
    "@LANGUAGES@"
    "      --plugin NAME|PATH the plug-in by its name or its library file\n"
    "  -f, --format FORMAT    ansi (the default), html or tokens (JSON Lines)\n"
    "  -o, --output FILE      write to FILE instead of standard output\n"
    "  -n, --number           number the lines (ansi, html)\n"
    "  -r, --line-range A:B   write only lines A to B (also A:, :B or A; may be repeated)\n"
    "      --plain            no file headers and no line numbers\n"
    "      --tabs N           show tabs as spaces to every Nth column (ansi, html)\n"
    "      --theme THEME      dark (the terminal's default), light (the page's default)\n"
    "                         or a theme file of 'class name = #rrggbb' lines\n"
    "      --save-theme FILE  update FILE with the plug-in's class colours\n"
    "      --color WHEN       auto (a terminal, without NO_COLOR or TERM=dumb), always, never\n"
    "      --color-depth D    256 (the default) or 24 (also when COLORTERM is truecolor)\n"
    "      --fragment         html: only the coloured blocks, with inline styles\n"
    "      --no-legend        html: no legend of the plug-in's classes\n"
    "      --paging WHEN      auto (a pager when the output is a terminal), always, never\n"
    "      --map-syntax GLOB:LANGUAGE  files whose name matches GLOB are in LANGUAGE\n"
    "      --keywords FILE    custom keywords, one per line\n"
    "      --no-resume        scan each line afresh, not resuming what the last one left open\n"
    "      --rules RULES      current: today's language (the default); classic: the rules\n"
    "                         of the editor's plug-ins, token for token (with --plugin)\n"
    "  -d, --output-dir OUT   colour every file under each PATH into OUT, with OUT/index.html\n"
    "  -j, --jobs N           files coloured at once with -d, 1 to 256 (default: one per core)\n"
    "      --verbose          with -d, name the files left out\n"
    "      --info             the plug-in's engine, layout and classes\n"
    "      --list-languages   the languages, their plug-ins and extensions\n"
    "      --config-file      where the configuration file is looked for\n"
    "      --no-config        do not read the configuration file\n"
    "\n"
    "Text is written as UTF-8: a byte that is not part of a UTF-8 sequence is read\n"
    "as Windows-1252. Binary input (a NUL byte) is refused.\n"
    "\n"
    "Examples:\n"
    "  huecat -n src/counter.vhd                 numbered, coloured in the terminal\n"
    "  huecat -f html -o page.html *.pas         one page for several files\n"
    "  huecat -d site -j 4 src/                  a page per file and site/index.html\n"
    "  cat app.php | huecat -l php -r 10:20      lines 10 to 20 of standard input\n"
    "\n"
    "Exit status: 0 done, 1 the output could not be written, 2 bad input,\n"
    "3 a plug-in failed.\n";

}  // namespace

// Builds the language paragraph word by word and puts it in place of the template's marker, so a
// language added to the registry shows up in the help without an edit here.
std::string usage() {
    // The registry's language names, wrapped at 80 columns under the
    // option's description.
    const std::string indent(25, ' ');
    // This opening must keep its description at column 25, the width of `indent`, or the wrapped
    // lines no longer stand under it.
    std::string text = "  -l, --language NAME    the language:";
    // Starts at 38, the length of the opening, so the first line has room for 42 more columns, the
    // separating blank included.
    std::size_t column = text.size();
    std::vector<std::string> words;
    // The comma belongs to the word, so a line never begins with one. The last language has it
    // too, because the sentence goes on with "an extension".
    for (const Language& language : languages()) words.push_back(language.name + ",");
    for (const char* word : {"an", "extension", "(pp,", "cs)", "or", "a", "plug-in", "name;", "else", "the",
                             "extension", "or", "first", "line"})
        words.emplace_back(word);
    for (const std::string& word : words) {
        // The 1 is the blank before the word. At column 38 a word of 41 characters still fits (38
        // + 1 + 41 = 80) and one of 42 starts a new line. A word too long for any line is not
        // split.
        if (column + 1 + word.size() > 80) {
            text += "\n" + indent + word;
            column = indent.size() + word.size();
        } else {
            text += " " + word;
            column += 1 + word.size();
        }
    }
    // The marker has no line break of its own in the template: without this one the --plugin line
    // would be joined to the paragraph.
    text += "\n";
    std::string help = usageTemplate;
    // The marker has to be in the template: if find() came back with npos, replace() would throw
    // std::out_of_range.
    help.replace(help.find("@LANGUAGES@"), std::strlen("@LANGUAGES@"), text);
    return help;
}

namespace {

// One accepted word of an option and the value it stands for. choose() looks through an array of
// these, so a new word needs an entry here and a mention in the option's error message and in the
// help.
template <class Value>
struct Choice {
    const char* word;
    Value value;
};
constexpr Choice<Format> formats[] = {{"ansi", Format::Ansi}, {"html", Format::Html}, {"tokens", Format::Tokens}};
constexpr Choice<ColourMode> colourModes[] = {{"auto", ColourMode::Auto},
                                              {"always", ColourMode::Always},
                                              {"never", ColourMode::Never}};
constexpr Choice<Paging> pagings[] = {{"auto", Paging::Auto}, {"always", Paging::Always}, {"never", Paging::Never}};

// The value of the choice named `word`; false when none is.
template <class Value, std::size_t N>
bool choose(const std::string& word, const Choice<Value> (&choices)[N], Value& into) {
    // The comparison is exact, case included. `into` is written only on a match, so a refused word
    // leaves the earlier setting as it was.
    for (const Choice<Value>& choice : choices) {
        if (word != choice.word) continue;
        into = choice.value;
        return true;
    }
    return false;
}

// A whole number from `low` to `high`.
bool number(const std::string& text, int low, int high, int& into) {
    // Digits only, so a sign, a blank or a decimal point is refused. At most six of them keeps
    // std::stoi from overflowing: the largest is 999999.
    if (text.empty() || text.size() > 6 || text.find_first_not_of("0123456789") != std::string::npos) return false;
    // Stored before the range is checked: after false, `into` may hold a number outside the range,
    // and the caller has to give up rather than use it.
    into = std::stoi(text);
    return into >= low && into <= high;
}

// A line number from 1 on; false for anything else.
bool lineNumber(std::string_view text, long& into) {
    // The length counts leading zeros too, and a colon is no digit: that is how parseRange refuses
    // "1:2:3", whose second half is "2:3".
    if (text.empty() || text.size() > 12 || text.find_first_not_of("0123456789") != std::string_view::npos)
        return false;
    into = std::stol(std::string(text));
    return into >= 1;
}

// "A:B", "A:", ":B" or "A".
bool parseRange(std::string_view text, LineRange& range) {
    const std::size_t colon = text.find(':');
    // A single number is a range of one line: "7" gives 7 to 7. The comma expression copies the
    // start to the end and then yields true.
    if (colon == std::string_view::npos) return lineNumber(text, range.first) && ((range.last = range.first), true);
    const std::string_view first = text.substr(0, colon), last = text.substr(colon + 1);
    // A lone ":" names no line at all and is refused, though either side may be empty by itself.
    if (first.empty() && last.empty()) return false;
    // The defaults for an empty side, set before the given sides overwrite them: ":20" becomes 1
    // to 20, and "10:" becomes 10 to the largest long.
    range.first = 1;
    range.last = std::numeric_limits<long>::max();
    if (!first.empty() && !lineNumber(first, range.first)) return false;
    if (!last.empty() && !lineNumber(last, range.last)) return false;
    // Both ends belong to the range, so "5:5" is one line, while "20:10" is refused.
    return range.first <= range.last;
}

// One option: its long name, its short letter (0: none), and what it does
// with its value (empty for an option without one); false with `error` set.
struct OptionSpec {
    // Also the key in Options::origins and the value of lastOption, whichever spelling or letter
    // the user typed.
    const char* name;
    char letter;
    // Decides how parseArguments reads what follows: with true, the rest of a short cluster or the
    // next argument is the value; with false, "--name=value" is an error.
    bool takesValue;
    // A plain function pointer, so the table's lambdas cannot capture anything: all they work on
    // comes in as arguments.
    bool (*apply)(Options& options, const std::string& value, std::string& error);
};

// Each entry returns whether its value was accepted, in a compact form: "o.x = v, true" assigns
// and then yields true, "o.x = true" yields the value assigned, and a flag that switches something
// off negates its assignment, as a bare "o.x = false" would read as a failure.
const OptionSpec optionSpecs[] = {
    // -l and --plugin both choose the plug-in: the one given last counts
    // (the command line's over the configuration file's).
    {"language", 'l', true,
     [](Options& o, const std::string& v, std::string&) {
         o.plugin.clear();
         return o.language = v, true;
     }},
    {"plugin", 0, true,
     [](Options& o, const std::string& v, std::string&) {
         o.language.clear();
         return o.plugin = v, true;
     }},
    {"format", 'f', true,
     [](Options& o, const std::string& v, std::string& e) {
         // formatGiven lets checkOptions tell a chosen ansi from the default one: only without a
         // choice does -d switch the format to html.
         if (choose(v, formats, o.format)) return o.formatGiven = true;
         e = "unknown format '" + v + "' (ansi, html or tokens)";
         return false;
     }},
    {"output", 'o', true, [](Options& o, const std::string& v, std::string&) { return o.output = v, true; }},
    {"number", 'n', false, [](Options& o, const std::string&, std::string&) { return o.number = true; }},
    {"line-range", 'r', true,
     [](Options& o, const std::string& v, std::string& e) {
         LineRange range;
         // Added to the ranges given before, not put in their place, which is what lets the option
         // be repeated.
         if (parseRange(v, range)) return o.ranges.push_back(range), true;
         e = "--line-range takes A:B, A:, :B or A (lines from 1, A not after B), not '" + v + "'";
         return false;
     }},
    {"map-syntax", 0, true,
     [](Options& o, const std::string& v, std::string& e) {
         // The last colon divides the two, so a glob may hold colons itself: "a:b:php" is the glob
         // "a:b" and the language "php".
         const std::size_t colon = v.rfind(':');
         if (colon == std::string::npos || colon == 0 || colon + 1 == v.size()) {
             e = "--map-syntax takes GLOB:LANGUAGE ('*.inc:sqr'), not '" + v + "'";
             return false;
         }
         // The newest mapping goes to the front, so those of the command line stand before those
         // of the configuration file. parseConfig counts on this too: it finds the mapping just
         // added at maps.front().
         o.maps.insert(o.maps.begin(), SyntaxMap{v.substr(0, colon), v.substr(colon + 1), ""});
         return true;
     }},
    {"paging", 0, true,
     [](Options& o, const std::string& v, std::string& e) {
         if (choose(v, pagings, o.paging)) return true;
         e = "unknown --paging value '" + v + "' (auto, always or never)";
         return false;
     }},
    {"no-legend", 0, false, [](Options& o, const std::string&, std::string&) { return !(o.legend = false); }},
    {"verbose", 0, false, [](Options& o, const std::string&, std::string&) { return o.verbose = true; }},
    {"config-file", 0, false, [](Options& o, const std::string&, std::string&) { return o.showConfigFile = true; }},
    {"no-config", 0, false, [](Options&, const std::string&, std::string&) { return true; }},
    {"plain", 0, false, [](Options& o, const std::string&, std::string&) { return o.plain = true; }},
    {"tabs", 0, true,
     [](Options& o, const std::string& v, std::string& e) {
         if (number(v, 1, 64, o.tabs)) return true;
         e = "--tabs takes a width from 1 to 64, not '" + v + "'";
         return false;
     }},
    {"theme", 0, true,
     [](Options& o, const std::string& v, std::string&) {
         // A built-in theme by its name (in place of any theme file given
         // before); anything else is a theme file, shown over the built-in one.
         if (builtinTheme(v) == nullptr) return o.themeFile = v, true;
         o.themeFile.clear();
         return o.themeName = v, true;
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
    {"rules", 0, true,
     [](Options& o, const std::string& v, std::string& e) {
         if (v != "current" && v != "classic") {
             e = "unknown --rules value '" + v + "' (current or classic)";
             return false;
         }
         // Remembers that the rules were asked for: checkOptions refuses a plug-in file with an
         // explicit "current", but quietly changes the default to classic.
         o.rulesGiven = true;
         return o.rules = v == "current" ? Rules::Current : Rules::Classic, true;
     }},
    {"output-dir", 'd', true, [](Options& o, const std::string& v, std::string&) { return o.outputDir = v, true; }},
    {"jobs", 'j', true,
     [](Options& o, const std::string& v, std::string& e) {
         // Zero is not accepted, so checkOptions can take jobs > 0 as the sign that a number was
         // given.
         if (number(v, 1, 256, o.jobs)) return true;
         e = "--jobs takes a number from 1 to 256, not '" + v + "'";
         return false;
     }},
    {"info", 0, false, [](Options& o, const std::string&, std::string&) { return o.info = true; }},
    {"list-languages", 0, false, [](Options& o, const std::string&, std::string&) { return o.listLanguages = true; }},
};

// Looks by letter when there is one and by name otherwise; the name is ignored in the first case.
// Entries without a letter hold 0 and so cannot be found by one. The pointer is into the static
// table and stays valid for the whole run.
const OptionSpec* findOption(std::string_view name, char letter) {
    // The British spellings lead to the same entries, so lastOption and origins know just "color"
    // and "color-depth".
    if (name == "colour") name = "color";
    if (name == "colour-depth") name = "color-depth";
    for (const OptionSpec& spec : optionSpecs)
        if (letter != 0 ? spec.letter == letter : name == spec.name) return &spec;
    return nullptr;
}

// Applies one option: `shown` as the user wrote it, `spec` its entry, and
// its value when it takes one.
bool apply(const OptionSpec& spec, const std::string& shown, const std::string& value, Options& options,
           std::string& error) {
    // An empty value is a mistake, not a default.
    if (spec.takesValue && value.empty()) {
        // This also catches "--tabs=" and an empty argument after an option, so the entries that
        // take a value need not check for an empty one.
        error = shown + " needs a value, not an empty one";
        return false;
    }
    // parseConfig reads this after parsing a line, to know which option the line's origin belongs
    // to.
    options.lastOption = spec.name;
    // A value given here replaces the one the configuration file gave.
    options.origins.erase(spec.name);
    // Choosing by language clears the plug-in and the other way round, so the origin of the
    // cleared one has to go as well: otherwise a configuration line would be named for a value
    // that no longer counts.
    if (spec.name == std::string_view("language")) options.origins.erase("plugin");
    if (spec.name == std::string_view("plugin")) options.origins.erase("language");
    return spec.apply(options, value, error);
}

// The options and files of a command line, onto `options`.
bool parseArguments(int argc, char** argv, Options& options, std::string& error) {
    // These record what this one call has seen, not what `options` already held: a language from
    // the configuration file with --plugin on the command line is an override, while both in the
    // same command line are an error.
    bool language = false, plugin = false;
    // Starts at 1 because argv[0] is not an argument. parseConfig puts a null pointer there, so it
    // must not be read.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--") {
            // Everything after "--" is a file, even with a dash in front. The inner loop uses up
            // the outer one's counter.
            for (++i; i < argc; ++i) options.files.emplace_back(argv[i]);
            break;
        }
        // A lone "-" is too short to be an option and goes to the files, where it means standard
        // input.
        if (arg.size() < 2 || arg[0] != '-') {
            options.files.push_back(arg);
            continue;
        }
        if (arg[1] != '-') {
            // -x, -xVALUE, -x VALUE, and flags together: -nl php.
            for (std::size_t at = 1; at < arg.size(); ++at) {
                const std::string shown = "-" + arg.substr(at, 1);
                const OptionSpec* spec = findOption("", arg[at]);
                if (spec == nullptr) {
                    error = "unknown option '" + shown + "'";
                    return false;
                }
                // The long form is noted further down by its name; --plugin has no letter, so only
                // 'l' matters here.
                language |= arg[at] == 'l';
                std::string value;
                if (spec->takesValue) {
                    // In "-nlphp" the letter n is applied as a flag, then l takes "php" from the
                    // same argument. In "-nl php" nothing is left after l, so the next argument is
                    // taken and `i` moves past it.
                    if (at + 1 < arg.size()) {
                        value = arg.substr(at + 1);
                    } else if (i + 1 < argc) {
                        value = argv[++i];
                    } else {
                        error = shown + " needs a value";
                        return false;
                    }
                    // The rest of the argument was the value: this ends the loop, or its
                    // characters would be read as further options.
                    at = arg.size();
                }
                if (!apply(*spec, shown, value, options, error)) return false;
            }
            continue;
        }
        // --name, --name=value, --name value.
        const std::size_t equals = arg.find('=');
        // For "--tabs=4" the '=' is at 6, so the name is the 4 characters from 2 on: "tabs". Only
        // the first '=' divides, so a value may contain more of them.
        const std::string name = arg.substr(2, equals == std::string::npos ? std::string::npos : equals - 2);
        const bool attached = equals != std::string::npos;
        std::string value = attached ? arg.substr(equals + 1) : "";
        const OptionSpec* spec = findOption(name, 0);
        const std::string shown = "--" + name;
        if (spec == nullptr) {
            error = "unknown option '" + shown + "'";
            return false;
        }
        // A value on a flag, as in "--number=1", is refused rather than dropped, so nobody
        // believes it had an effect.
        if (!spec->takesValue && attached) {
            error = "option '" + shown + "' takes no value";
            return false;
        }
        if (spec->takesValue && !attached) {
            if (i + 1 >= argc) {
                error = shown + " needs a value";
                return false;
            }
            // Taken as it stands, even with a dash in front. Moving `i` on keeps the value from
            // being read again as a file or an option.
            value = argv[++i];
        }
        language |= name == "language";
        plugin |= name == "plugin";
        if (!apply(*spec, shown, value, options, error)) return false;
    }
    // Tested after the loop, so the order of the two does not matter. By then each has already
    // cleared the other in `options`, which is why the two local flags are needed.
    if (language && plugin) {
        error = "-l and --plugin both choose the plug-in: give one";
        return false;
    }
    return true;
}

// What the options ask for, checked together.
bool checkOptions(Options& options, bool standardInputIsTerminal, std::string& error) {
    // Has to come before the --fragment check below: with "-d OUT --fragment" and no format, that
    // check must already see html.
    if (!options.outputDir.empty() && !options.formatGiven) options.format = Format::Html;
    if (!options.plugin.empty()) {
        if (options.rulesGiven && options.rules == Rules::Current) {
            error = "--rules current: a plug-in file (--plugin) has the editor's rules only; give --rules classic or "
                    "leave --plugin out";
            return false;
        }
        // Set for the requests that return early below as well, so --info with a plug-in file also
        // has the classic rules.
        options.rules = Rules::Classic;
    }
    // These need no input, so they leave before the checks on files and before standard input
    // would be added.
    if (options.listLanguages || options.showConfigFile) return true;
    if (options.info) {
        if (options.plugin.empty() && options.language.empty()) {
            error = "--info needs -l or --plugin";
            return false;
        }
        return true;
    }
    if (options.jobs > 0 && options.outputDir.empty()) {
        error = "-j is for -d: it sets how many files of a tree are coloured at once";
        return false;
    }
    // From here on the run colours something. Past this block `files` has at least one entry.
    if (options.files.empty()) {
        if (!options.outputDir.empty()) {
            error = "-d needs a file or folder to colour";
            return false;
        }
        // No file: standard input, as long as something other than a
        // person at a terminal is there to write it.
        if (standardInputIsTerminal) {
            error = "no input file (give a FILE, or pipe text in: cat app.php | huecat -l php)";
            return false;
        }
        // Named as a user would name it, so standard input takes the same path as a file given by
        // hand.
        options.files.emplace_back("-");
    }
    if (!options.outputDir.empty() && !options.output.empty()) {
        error = "-o and -d do not go together: -d writes a file for each input";
        return false;
    }
    if (options.fragment && options.format != Format::Html) {
        error = "--fragment is for --format html";
        return false;
    }
    if (!options.ranges.empty() && !options.outputDir.empty()) {
        error = "--line-range is for files, not for -d";
        return false;
    }
    return true;
}

// Compares whole arguments before any option is parsed, for the words that decide whether the
// configuration file is read at all. It stops at "--", since what follows are file names.
bool hasWord(int argc, char** argv, const char* word) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0) break;
        if (std::strcmp(argv[i], word) == 0) return true;
    }
    return false;
}

}  // namespace

// The first variable that is set and not empty wins. HUECAT_CONFIG_PATH names the file itself,
// XDG_CONFIG_HOME and HOME a folder that the rest of the path is added to. Whether the file exists
// is for the caller to find out.
std::string configFilePath() {
    if (const char* path = sys::environment("HUECAT_CONFIG_PATH"); path != nullptr && path[0] != '\0') return path;
    if (const char* home = sys::environment("XDG_CONFIG_HOME"); home != nullptr && home[0] != '\0')
        return std::string(home) + "/huecat/config";
    const char* home = sys::environment("HOME");
    // A null pointer must not reach std::string, so an unset HOME counts as empty.
    return std::string(home != nullptr ? home : "") + "/.config/huecat/config";
}

std::string Options::subject(const std::string& name, const std::string& value) const {
    const auto origin = origins.find(name);
    return origin == origins.end() ? value : origin->second + ": --" + name + " " + value;
}

// Applies the lines in order, so a later one overrides an earlier one. It stops at the first bad
// line, with the lines before it already in `options`. How the options fit together is not checked
// here, because the command line may still change them.
bool parseConfig(std::string_view text, Options& options, std::string& error, const std::string& source) {
    if (startsWithByteOrderMark(text)) text.remove_prefix(3);
    // Blank lines and comments are counted too, so the number in a message is the one an editor
    // shows.
    int number = 0;
    for (std::string_view line : splitLines(text)) {
        ++number;
        line = trim(line);
        if (line.empty() || line[0] == '#') continue;
        // "--name value", "--name=value", "-x value" or a flag; the value is
        // the rest of the line, blanks and all.
        const std::size_t blank = line.find_first_of(" \t");
        std::vector<std::string> words{std::string(line.substr(0, blank))};
        // Since the line is already trimmed, a blank inside it has text after it. All of that is
        // one word: "--theme my colours.txt" gives the value "my colours.txt", without quotes.
        if (blank != std::string_view::npos) words.emplace_back(trim(line.substr(blank)));
        const std::string at = "line " + std::to_string(number) + ": ";
        if (words[0].size() < 2 || words[0][0] != '-') {
            error = at + "expected an option ('--theme light'), not '" + shownText(words[0]) + "'";
            return false;
        }
        // The pointers go into the strings of `words`, which must not change or move while argv is
        // in use.
        std::vector<char*> argv{nullptr};
        for (std::string& word : words) argv.push_back(word.data());
        // Works on a copy, so a line that fails leaves nothing half applied.
        Options parsed = options;
        if (!parseArguments(static_cast<int>(argv.size()), argv.data(), parsed, error)) {
            error = at + error;
            return false;
        }
        // Text after a flag, as in "--number 5", ends up as a file. Comparing with the list from
        // before the line catches it.
        if (parsed.files != options.files) {
            error = at + "one option a line, and no files";
            return false;
        }
        const std::string origin = shownText(source) + ": line " + std::to_string(number);
        // --map-syntax may be repeated, and one entry per option name could not hold several
        // places: each mapping therefore keeps its own origin.
        if (parsed.lastOption == "map-syntax") {
            parsed.maps.front().origin = origin;
        } else {
            parsed.origins[parsed.lastOption] = origin;
        }
        options = std::move(parsed);
    }
    return true;
}

namespace {

// Whether the glob element at `g` (a character, '?' or a '[...]' set)
// takes the character `c`; `next` is where the element after it starts.
bool elementTakes(std::string_view glob, std::size_t g, char c, std::size_t& next) {
    // Right for a single character and for '?'; a complete set moves it on below.
    next = g + 1;
    // A '/' in the path is taken only by a '/' in the glob, not by '?' or a set, even a negated
    // one.
    if (c == '/') return glob[g] == '/';
    if (glob[g] == '?') return true;
    // The search starts two places on, so a ']' right after the '[' is a member: "[]a]" is the set
    // of ']' and 'a'. It also means a set is not empty, which the look at set[0] below needs.
    const std::size_t close = glob[g] == '[' ? glob.find(']', g + 2) : std::string_view::npos;
    // An ordinary character, or a '[' that is never closed and so stands for itself.
    if (close == std::string_view::npos) return glob[g] == c;
    std::string_view set = glob.substr(g + 1, close - g - 1);
    next = close + 1;
    const bool negated = set[0] == '!' || set[0] == '^';
    if (negated) set.remove_prefix(1);
    bool found = false;
    for (std::size_t k = 0; k < set.size(); ++k) {
        // A range needs a character on both sides of the dash: "a-z" is one, while the dash in
        // "a-" or "-a" is a plain member. The loop's own step makes up the third place.
        if (k + 2 < set.size() && set[k + 1] == '-') {
            found |= c >= set[k] && c <= set[k + 2];
            k += 2;
        } else {
            found |= c == set[k];
        }
    }
    // Differs exactly when the set takes the character: found in a plain set, or not found in a
    // negated one.
    return found != negated;
}

}  // namespace

// A glob without '/' is held against the file's name alone, so "*.inc" matches "src/old/a.inc";
// with a '/' it has to match the whole path.
bool globMatches(std::string_view glob, std::string_view path) {
    if (glob.find('/') == std::string_view::npos) {
        const std::size_t slash = path.find_last_of("/\\");
        if (slash != std::string_view::npos) path.remove_prefix(slash + 1);
    }
    // On a mismatch the last '*' takes one more character ('/' too, so that
    // "*/legacy/*.inc" finds a legacy folder at any depth): time at most the
    // product of the two lengths.
    std::size_t g = 0, p = 0, star = std::string_view::npos, starAt = 0;
    while (p < path.size()) {
        std::size_t next = 0;
        if (g < glob.size() && glob[g] == '*') {
            // A '*' takes nothing at first. Its place and the path's are kept for a retry, and a
            // later '*' replaces them, so there is no need to go back further than the last one.
            star = g++;
            starAt = p;
        } else if (g < glob.size() && elementTakes(glob, g, path[p], next)) {
            g = next;
            ++p;
        } else if (star != std::string_view::npos) {
            // For "*ab" on "aab", 'a' matches first and 'b' then fails on the second 'a'. The '*'
            // takes one character, matching starts again at place 1, and "ab" fits. starAt grows
            // with each retry, so the loop ends.
            g = star + 1;
            p = ++starAt;
        } else {
            return false;
        }
    }
    while (g < glob.size() && glob[g] == '*') ++g;
    // The path is used up. Stars left over may stand for nothing, but any other element still
    // wants a character.
    return g == glob.size();
}

// The order matters: help and version come first, so that a broken configuration file cannot keep
// them from being shown; then the file, then the arguments over it.
CommandLine parseCommandLine(int argc, char** argv, bool standardInputIsTerminal) {
    CommandLine line;
    // --help and --version win wherever they stand (before a "--").
    if (hasWord(argc, argv, "--help") || hasWord(argc, argv, "-h")) {
        line.request = CommandLine::Request::Help;
        return line;
    }
    if (hasWord(argc, argv, "--version")) {
        line.request = CommandLine::Request::Version;
        return line;
    }
    // Both words must be known before the file is opened, which is why they are looked for here.
    // Their table entries are still needed, so that parseArguments accepts them.
    if (!hasWord(argc, argv, "--no-config") && !hasWord(argc, argv, "--config-file")) {
        const std::string path = configFilePath();
        std::string text, error;
        // A missing file is no configuration; one that is there must be read.
        if (sys::kindOfTarget(path) != sys::FileKind::Missing) {
            // Reading and parsing write to the same options the command line is applied to next.
            if (!readWhole(path, configurationFile, text, error) || !parseConfig(text, line.options, error, path)) {
                line.request = CommandLine::Request::Error;
                line.error = shownText(path) + ": " + error;
                // The fault lies in the file and not in how the command was typed, and the caller
                // can tell the two apart by this.
                line.usageError = false;
                return line;
            }
        }
    }
    // checkOptions runs only when the arguments could be parsed, so the first error is the one
    // kept. On success the request stays as CommandLine set it up.
    if (!parseArguments(argc, argv, line.options, line.error) ||
        !checkOptions(line.options, standardInputIsTerminal, line.error))
        line.request = CommandLine::Request::Error;
    return line;
}

}  // namespace hue::host
