// huecat: colours source files through a scanner plug-in, exactly as the
// editor drives it, in the terminal, as HTML, or as a JSON Lines token dump.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#endif

#include "host.h"
#include "languages.h"
#include "render.h"
#include "theme.h"

namespace {

using namespace hue::host;

// Exit statuses rank by size: colourFiles keeps the largest one seen, so a plug-in failure (3)
// outranks bad input (2). A new status must be numbered with that in mind.
constexpr int ExitBadInput = 2;
constexpr int ExitPluginFailed = 3;

const char* const usage =
    "usage: huecat [--plugin NAME|PATH] [--format ansi|html|tokens] [--keywords FILE]\n"
    "              [--no-resume] [--theme FILE] [--save-theme FILE] FILE...\n"
    "       huecat --info --plugin NAME|PATH [--theme FILE] [--save-theme FILE]\n";

struct Options {
    std::string plugin;
    std::string format = "ansi";
    std::string keywordsFile;
    std::string themeFile;
    std::string saveThemeFile;
    bool resume = true;
    bool info = false;
    std::vector<std::string> files;
};

struct Failure {
    int status;
    std::string message;
};

bool readFile(const std::string& path, std::string& content) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    // An empty file sets the fail bit on buffer, not on in, so it passes this check and yields an
    // empty string. content is assigned last and keeps its old value when the read fails.
    if (in.bad()) return false;
    content = buffer.str();
    return true;
}

// One run of the program. theme_ is the active settings store while plug-ins work, saved_ takes
// what they hand back for --save-theme, and plugins_ keeps loaded plug-ins for reuse between
// files.
class Huecat {
public:
    explicit Huecat(Options options) : options_(std::move(options)) {}

    int run() {
        if (!options_.keywordsFile.empty() && !loadKeywords()) return ExitBadInput;
        if (!options_.themeFile.empty() && !loadTheme()) return ExitBadInput;
        // Keywords and theme are loaded by now, since colourFile and info depend on them. The
        // active pointer is set before the first context exists and cleared once the last is
        // destroyed, as contexts are local to those methods.
        setActiveSettings(&theme_);
        const int status = options_.info ? info() : colourFiles();
        setActiveSettings(nullptr);
        // A failure in a single file is enough to leave the theme file unwritten. A failed write
        // turns a status of 0 into 2.
        if (status == 0 && !options_.saveThemeFile.empty() && !saveTheme()) return ExitBadInput;
        return status;
    }

private:
    int colourFiles() {
        int status = 0;
        for (const std::string& file : options_.files) {
            std::string output;
            if (const auto failure = colourFile(file, output); failure.status != 0) {
                std::fprintf(stderr, "huecat: %s: %s\n", file.c_str(), failure.message.c_str());
                // A bad file does not stop the run; the worst status wins. Files ending with 0, 3
                // and 2 give an exit status of 3.
                if (failure.status > status) status = failure.status;
                continue;
            }
            // colourFile fills output as its last step, so a file that fails halfway prints
            // nothing to standard output.
            std::fwrite(output.data(), 1, output.size(), stdout);
        }
        std::fflush(stdout);
        return status;
    }

    bool loadTheme() {
        std::string content;
        std::string error;
        if (!readFile(options_.themeFile, content)) error = "cannot read theme file";
        else if (!parseTheme(content, theme_, error)) error = "bad theme, " + error;
        if (error.empty()) return true;
        std::fprintf(stderr, "huecat: %s: %s\n", options_.themeFile.c_str(), error.c_str());
        return false;
    }

    bool saveTheme() {
        const std::string text = formatTheme(saved_);
        std::FILE* out = std::fopen(options_.saveThemeFile.c_str(), "wb");
        bool ok = out != nullptr && std::fwrite(text.data(), 1, text.size(), out) == text.size();
        // Buffered bytes may be written out only at fclose, so its result counts too. The file is
        // closed even after a short fwrite.
        if (out != nullptr && std::fclose(out) != 0) ok = false;
        if (!ok) std::fprintf(stderr, "huecat: %s: cannot write theme file\n", options_.saveThemeFile.c_str());
        return ok;
    }

    // The plug-in hands its class settings back through saveClass, into the
    // theme that --save-theme writes.
    void collectSettings(Context& context) {
        if (options_.saveThemeFile.empty() || context.plugin().saveCustomTokens == nullptr) return;
        // saved_ is active just for this call, so that what the plug-in saves stays out of theme_,
        // which the next file still uses. saved_ is shared by the whole run.
        setActiveSettings(&saved_);
        context.plugin().saveCustomTokens(context.raw());
        setActiveSettings(&theme_);
    }

    // Colours from the class entries, as loadClass filled them, and from the
    // theme for the host's own classes.
    void themeColours(Context& context, ScannedFile& file) {
        for (int32_t i = 0; i < context.classCount(); ++i) {
            uint32_t rgb;
            // Class i of the plug-in has number 10 + i, the numbering info prints as well: the
            // first class is 10, the third 12. rgb is read only when settingsColour returns true.
            if (settingsColour(context.classTable()[i].settings, rgb)) file.colours[10 + i] = rgb;
        }
        for (const ClassSettings& c : theme_.classes) {
            uint32_t rgb;
            const int32_t number = hostClassNumber(c.name);
            if (number >= 0 && settingsColour(c.settings, rgb)) file.colours[number] = rgb;
        }
    }

    bool loadKeywords() {
        std::string content;
        if (!readFile(options_.keywordsFile, content)) {
            std::fprintf(stderr, "huecat: %s: cannot read keyword file\n", options_.keywordsFile.c_str());
            return false;
        }
        if (content.find('\0') != std::string::npos) {
            std::fprintf(stderr, "huecat: %s: contains a NUL byte (not text)\n", options_.keywordsFile.c_str());
            return false;
        }
        // Each keyword is copied into a string of its own, because content ends with this method.
        // Empty lines are dropped.
        for (std::string_view line : splitLines(content))
            if (!line.empty()) keywords_.emplace_back(line);
        return true;
    }

    Plugin* plugin(const std::string& nameOrPath, std::string& error) {
        // The cache key is the name or path exactly as given. A failed load is not stored, so the
        // next file tries again.
        if (const auto found = plugins_.find(nameOrPath); found != plugins_.end()) return found->second.get();
        std::unique_ptr<Plugin> loaded = Plugin::load(nameOrPath, error);
        if (!loaded) return nullptr;
        // The map keeps ownership. The raw pointer stays valid as long as this object lives,
        // because nothing removes entries and a growing map does not move the Plugin.
        return (plugins_[nameOrPath] = std::move(loaded)).get();
    }

    static std::vector<std::string> classNames(Context& context) {
        std::vector<std::string> names;
        for (int32_t i = 0; i < context.classCount(); ++i) {
            const char* name = context.classTable()[i].name;
            // A null name becomes an empty string instead of being skipped, so that index i still
            // stands for class 10 + i.
            names.emplace_back(name != nullptr ? name : "");
        }
        return names;
    }

    // Reads, scans and renders one file with a context of its own, while the plug-in itself is
    // shared. output is written just on success; each early return carries the status and text
    // that colourFiles reports.
    Failure colourFile(const std::string& path, std::string& output) {
        std::string content;
        if (!readFile(path, content)) return {ExitBadInput, "cannot read file"};
        if (content.find('\0') != std::string::npos) return {ExitBadInput, "contains a NUL byte (not text)"};
        std::string name = options_.plugin.empty() ? pluginForFile(path) : options_.plugin;
        if (name.empty()) return {ExitBadInput, "no plug-in for this file's extension (use --plugin)"};
        std::string error;
        Plugin* loaded = plugin(name, error);
        if (loaded == nullptr) return {ExitBadInput, "unknown plug-in '" + name + "': " + error};

        ScannedFile file;
        file.name = path;
        file.lines = splitLines(content);
        Context context(*loaded, keywords_);
        if (context.construct() != 0)
            return {ExitPluginFailed, "plug-in " + loaded->name() + " failed to construct its context"};
        if (loaded->initParser != nullptr) loaded->initParser(context.raw());
        file.classNames = classNames(context);
        themeColours(context, file);
        // One driver serves the whole file, so what a line leaves open can carry over to the next,
        // unless --no-resume was given.
        LineDriver driver(context, DriveOptions{options_.resume, false});
        for (std::string_view line : file.lines) {
            if (!driver.scanLine(line, file.tokens, error)) return {ExitPluginFailed, error};
        }
        // Placed after the scan, so a file that fails adds nothing to saved_.
        collectSettings(context);
        if (options_.format == "tokens") {
            output = renderTokens(file);
        } else if (options_.format == "html") {
            output = renderHtml(file);
        } else {
            output = renderAnsi(file);
        }
        return {0, ""};
    }

    // parseArguments has made sure that options_.plugin is not empty. No source is scanned, but a
    // context is still needed, because the class table comes from it.
    int info() {
        std::string error;
        Plugin* loaded = plugin(options_.plugin, error);
        if (loaded == nullptr) {
            std::fprintf(stderr, "huecat: unknown plug-in '%s': %s\n", options_.plugin.c_str(), error.c_str());
            return ExitBadInput;
        }
        Context context(*loaded, keywords_);
        if (context.construct() != 0) {
            std::fprintf(stderr, "huecat: plug-in %s failed to construct its context\n", loaded->name().c_str());
            return ExitPluginFailed;
        }
        const char* version = loaded->engineVersion();
        std::printf("plug-in:         %s\n", loaded->path().c_str());
        std::printf("engine name:     %s\n", loaded->engineName());
        std::printf("engine version:  %s\n", version != nullptr ? version : "(not exported)");
        if (loaded->layout() == Layout::Version201) {
            std::printf("layout:          header version %d\n", loaded->headerVersion());
        } else {
            std::printf("layout:          older layout (no ParseHeaderVersion)\n");
        }
        const int custom = loaded->customKeywordsSupported();
        std::printf("custom keywords: %s\n", custom == 1 ? "supported" : "not supported");
        const std::vector<std::string> names = classNames(context);
        std::printf("classes:         %zu\n", names.size());
        for (std::size_t i = 0; i < names.size(); ++i) std::printf("  %2zu  %s\n", i + 10, names[i].c_str());
        collectSettings(context);
        return 0;
    }

    Options options_;
    std::vector<std::string> keywords_;
    SettingsStore theme_;
    SettingsStore saved_;
    std::map<std::string, std::unique_ptr<Plugin>> plugins_;
};

bool parseArguments(int argc, char** argv, Options& options, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Takes the next argument and moves i past it, so the loop does not see it as a file or
        // option. With --format html a.pas, html is consumed here and the loop goes on with a.pas.
        // The value may itself begin with a dash.
        auto value = [&](std::string& into) {
            if (i + 1 >= argc) {
                error = arg + " needs a value";
                return false;
            }
            into = argv[++i];
            return true;
        };
        if (arg == "--plugin") {
            if (!value(options.plugin)) return false;
        } else if (arg == "--format") {
            if (!value(options.format)) return false;
            if (options.format != "ansi" && options.format != "html" && options.format != "tokens") {
                error = "unknown format '" + options.format + "'";
                return false;
            }
        } else if (arg == "--keywords") {
            if (!value(options.keywordsFile)) return false;
        } else if (arg == "--theme") {
            if (!value(options.themeFile)) return false;
        } else if (arg == "--save-theme") {
            if (!value(options.saveThemeFile)) return false;
        } else if (arg == "--no-resume") {
            options.resume = false;
        } else if (arg == "--info") {
            options.info = true;
        } else if (arg == "--") {
            // Uses up i, which ends the outer loop as well, so names after -- may begin with a
            // dash.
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

int main(int argc, char** argv) {
#if defined(_WIN32)
    // In text mode the Windows runtime would write each line feed as two bytes, CR and LF.
    _setmode(_fileno(stdout), _O_BINARY);  // the token dump is byte-exact
#endif
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(usage, stdout);
        return 0;
    }
    Options options;
    std::string error;
    if (!parseArguments(argc, argv, options, error)) {
        std::fprintf(stderr, "huecat: %s\n%s", error.c_str(), usage);
        return ExitBadInput;
    }
    return Huecat(std::move(options)).run();
}
