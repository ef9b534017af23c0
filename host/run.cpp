// huecat: colours source files through a scanner plug-in, exactly as the
// editor drives it, in the terminal, as HTML, or as a JSON Lines token dump.
// It streams: a file is read and checked whole, then scanned and written
// line by line through one fixed buffer.
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <sys/mman.h>
#include <unistd.h>
#endif

#include "host.h"
#include "languages.h"
#include "render.h"
#include "theme.h"

#ifndef HUE_VERSION
#define HUE_VERSION "unknown"
#endif

namespace {

using namespace hue::host;

constexpr int ExitWriteFailed = 1;
constexpr int ExitBadInput = 2;
constexpr int ExitPluginFailed = 3;

const char* const usage =
    "usage: huecat [--plugin NAME|PATH] [--format ansi|html|tokens] [--color auto|always|never]\n"
    "              [--keywords FILE] [--no-resume] [--theme FILE] [--save-theme FILE] FILE...\n"
    "       huecat --info --plugin NAME|PATH [--theme FILE] [--save-theme FILE]\n"
    "       huecat --help | --version\n"
    "\n"
    "FILE '-' reads standard input (with --plugin). --color auto colours only a\n"
    "terminal, and not when NO_COLOR is set. A file that is not UTF-8 is read as\n"
    "Windows-1252.\n"
    "\n"
    "Exit status: 0 done, 1 the output could not be written, 2 bad input,\n"
    "3 a plug-in failed.\n";

enum class ColourMode { Auto, Always, Never };

struct Options {
    std::string plugin;
    std::string format = "ansi";
    ColourMode colour = ColourMode::Auto;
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

int fileNumber(std::FILE* file) {
#if defined(_WIN32)
    return _fileno(file);
#else
    return fileno(file);
#endif
}

bool isDirectory(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool isFile(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

// A whole input in one block, with one byte to spare after it: lines are
// handed to the plug-in in place, each with a NUL written after it.
class Input {
public:
    Input() = default;
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;
    ~Input() { release(); }

    char* data() const { return data_; }
    std::size_t size = 0;
    std::size_t capacity() const { return capacity_; }

    // Room for `capacity` bytes; what is held so far is kept.
    bool reserve(std::size_t capacity) {
        if (capacity <= capacity_) return true;
        if (mapped_ || (data_ == nullptr && capacity >= HugePage)) {
            char* block = allocate(capacity);
            if (block == nullptr) return false;
            if (size > 0) std::memcpy(block, data_, size);
            release();
            data_ = block;
            mapped_ = true;
        } else {
            // Standard input grows by doubling; realloc moves large blocks
            // without copying them.
            char* block = static_cast<char*>(std::realloc(data_, capacity));
            if (block == nullptr) return false;
            data_ = block;
        }
        capacity_ = capacity;
        return true;
    }

private:
    static constexpr std::size_t HugePage = 2u << 20;

    // A large block on huge-page boundaries, asked for huge pages: where
    // every fresh 4 KB page costs a fault, reading a file page by page costs
    // more than scanning it. Elsewhere an ordinary block.
    static char* allocate(std::size_t capacity) {
#if defined(__linux__)
        const std::size_t length = (capacity + HugePage - 1) / HugePage * HugePage;
        void* raw = mmap(nullptr, length + HugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (raw == MAP_FAILED) return nullptr;
        char* const base = static_cast<char*>(raw);
        char* const block = reinterpret_cast<char*>((reinterpret_cast<std::uintptr_t>(base) + HugePage - 1) &
                                                    ~static_cast<std::uintptr_t>(HugePage - 1));
        if (block > base) munmap(base, static_cast<std::size_t>(block - base));
        if (block + length < base + length + HugePage)
            munmap(block + length, static_cast<std::size_t>(base + length + HugePage - (block + length)));
        madvise(block, length, MADV_HUGEPAGE);
        return block;
#else
        return static_cast<char*>(std::malloc(capacity));
#endif
    }

    void release() {
        if (data_ == nullptr) return;
#if defined(__linux__)
        if (mapped_) {
            munmap(data_, (capacity_ + HugePage - 1) / HugePage * HugePage);
        } else {
            std::free(data_);
        }
#else
        std::free(data_);
#endif
        data_ = nullptr;
        capacity_ = 0;
        mapped_ = false;
    }

    char* data_ = nullptr;
    std::size_t capacity_ = 0;
    bool mapped_ = false;
};

// Reads a file, or standard input for "-". False with `error` set for
// anything that cannot be read as a file, a directory among them; `what`
// names the kind of file the error speaks of.
bool readInput(const std::string& path, Input& input, std::string& error, const char* what = "file") {
    const bool standardInput = path == "-";
    std::FILE* file = standardInput ? stdin : std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        error = isDirectory(path) ? std::string("is a directory") : std::string("cannot read ") + what;
        return false;
    }
    struct stat info;
    std::size_t capacity = 64 * 1024;
    if (fstat(fileNumber(file), &info) == 0) {
        if (S_ISDIR(info.st_mode)) {
            if (!standardInput) std::fclose(file);
            error = "is a directory";
            return false;
        }
        if (S_ISREG(info.st_mode)) capacity = static_cast<std::size_t>(info.st_size) + 1;
    }
    bool ok = input.reserve(capacity);
    while (ok) {
        const std::size_t room = input.capacity() - 1 - input.size;
        if (room == 0) {
            // Full as the file's size said: grow only if there is more.
            char more;
            if (std::fread(&more, 1, 1, file) == 0) break;
            ok = input.reserve(input.capacity() * 2);
            if (ok) input.data()[input.size++] = more;
            continue;
        }
        const std::size_t n = std::fread(input.data() + input.size, 1, room, file);
        input.size += n;
        if (n == 0) break;
    }
    if (std::ferror(file)) ok = false;
    if (!standardInput) std::fclose(file);
    if (!ok) error = std::string("cannot read ") + what;
    return ok;
}

std::string_view trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

bool hasLibrarySuffix(const std::string& name) {
    auto endsWith = [&](const char* suffix) {
        const std::size_t n = std::strlen(suffix);
        if (name.size() < n) return false;
        for (std::size_t i = 0; i < n; ++i) {
            char c = name[name.size() - n + i];
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            if (c != suffix[i]) return false;
        }
        return true;
    };
    return endsWith(".so") || endsWith(".dll");
}

// A plug-in named without a folder is looked for beside huecat, then where
// an installed huecat keeps them; a library file name (NAME.so, NAME.dll)
// also in the current folder. Empty, with `error` naming where it looked,
// when it is in none of them.
std::string findPlugin(const std::string& name, std::string& error) {
    if (name.find_first_of("/\\") != std::string::npos) return name;
    const bool fileName = hasLibrarySuffix(name);
    const std::string file = fileName ? name : libraryFileName(name);
    const std::string beside = programDirectory();
    const std::string installed = beside + "../lib/hue/";
    for (const std::string& folder : {beside, installed})
        if (isFile(folder + file)) return folder + file;
    if (fileName && isFile(file)) return "./" + file;
    error = "no " + file + " beside huecat (" + beside + ")" + (fileName ? ", " : " or ") + "in " + installed +
            (fileName ? " or in the current folder" : "");
    return "";
}

class Huecat {
public:
    explicit Huecat(Options options) : options_(std::move(options)) {}

    int run() {
        if (!options_.keywordsFile.empty() && !loadKeywords()) return ExitBadInput;
        if (!options_.themeFile.empty() && !loadTheme()) return ExitBadInput;
        setActiveSettings(&theme_);
        const int status = options_.info ? info() : colourFiles();
        setActiveSettings(nullptr);
        warnUnknownClasses();
        if (status == 0 && !options_.saveThemeFile.empty() && !saveTheme()) return ExitBadInput;
        return status;
    }

private:
    bool useColour() const {
        if (options_.colour != ColourMode::Auto) return options_.colour == ColourMode::Always;
        const char* noColour = std::getenv("NO_COLOR");
        if (noColour != nullptr && noColour[0] != '\0') return false;
#if defined(_WIN32)
        return _isatty(1) != 0;
#else
        return isatty(1) != 0;
#endif
    }

    int colourFiles() {
        Output& out = out_;
        const bool html = options_.format == "html";
        if (html) prepareStyles();
        colour_ = useColour();
        int status = 0;
        for (const std::string& file : options_.files) {
            const Failure failure = colourFile(file, out);
            if (out.failed() || !out.flush()) return writeFailed(out);
            if (failure.status != 0) {
                std::fprintf(stderr, "huecat: %s: %s\n", file.c_str(), failure.message.c_str());
                status = std::max(status, failure.status);
            }
        }
        if (html_.pageBegun()) html_.endPage();
        if (!out.flush()) return writeFailed(out);
        return status;
    }

    // A closed pipe ends huecat without a word: the reader has what it wanted.
    static int writeFailed(const Output& out) {
        if (out.error() != EPIPE) std::fprintf(stderr, "huecat: cannot write output: %s\n", std::strerror(out.error()));
        return ExitWriteFailed;
    }

    bool loadTheme() {
        Input input;
        std::string error;
        if (readInput(options_.themeFile, input, error, "theme file") &&
            !parseTheme(std::string_view(input.data(), input.size), theme_, error, &themeNames_))
            error = "bad theme, " + error;
        if (error.empty()) return true;
        std::fprintf(stderr, "huecat: %s: %s\n", options_.themeFile.c_str(), error.c_str());
        return false;
    }

    bool saveTheme() {
        const std::string text = formatTheme(saved_);
        std::FILE* out = std::fopen(options_.saveThemeFile.c_str(), "wb");
        bool ok = out != nullptr && std::fwrite(text.data(), 1, text.size(), out) == text.size();
        if (out != nullptr && std::fclose(out) != 0) ok = false;
        if (!ok) std::fprintf(stderr, "huecat: %s: cannot write theme file\n", options_.saveThemeFile.c_str());
        return ok;
    }

    // A theme line that names no class of the plug-ins used is most likely a
    // typing error: say so rather than ignore it.
    void warnUnknownClasses() {
        if (knownClasses_.empty()) return;
        for (const ThemeName& entry : themeNames_) {
            if (hostClassNumber(entry.name) >= 0 || knownClasses_.count(entry.name) != 0) continue;
            std::fprintf(stderr, "huecat: %s: line %d: warning: no class is named '%s'\n", options_.themeFile.c_str(),
                         entry.line, entry.name.c_str());
        }
    }

    // The plug-in hands its class settings back through saveClass, into the
    // theme that --save-theme writes.
    void collectSettings(Context& context) {
        if (options_.saveThemeFile.empty() || context.plugin().saveCustomTokens == nullptr) return;
        setActiveSettings(&saved_);
        context.plugin().saveCustomTokens(context.raw());
        setActiveSettings(&theme_);
    }

    // The plug-in's classes, with colours from the class entries, as
    // loadClass filled them, and from the theme for the host's own classes.
    ClassStyle classStyle(Context& context) {
        ClassStyle style;
        style.classNames = classNames(context);
        for (int32_t i = 0; i < context.classCount(); ++i) {
            uint32_t rgb;
            if (settingsColour(context.classTable()[i].settings, rgb)) style.colours[10 + i] = rgb;
        }
        for (const ClassSettings& c : theme_.classes) {
            uint32_t rgb;
            const int32_t number = hostClassNumber(c.name);
            if (number >= 0 && settingsColour(c.settings, rgb)) style.colours[number] = rgb;
        }
        return style;
    }

    bool loadKeywords() {
        Input input;
        std::string error;
        if (!readInput(options_.keywordsFile, input, error, "keyword file")) {
            std::fprintf(stderr, "huecat: %s: %s\n", options_.keywordsFile.c_str(), error.c_str());
            return false;
        }
        if (std::memchr(input.data(), '\0', input.size) != nullptr) {
            std::fprintf(stderr, "huecat: %s: contains a NUL byte (not text)\n", options_.keywordsFile.c_str());
            return false;
        }
        for (std::string_view line : splitLines(std::string_view(input.data(), input.size)))
            if (const std::string_view word = trim(line); !word.empty()) keywords_.emplace_back(word);
        return true;
    }

    Plugin* plugin(const std::string& name, std::string& error) {
        if (const auto found = plugins_.find(name); found != plugins_.end()) return found->second.get();
        const std::string path = findPlugin(name, error);
        if (path.empty()) return nullptr;
        std::unique_ptr<Plugin> loaded = Plugin::load(path, error);
        if (!loaded) return nullptr;
        return (plugins_[name] = std::move(loaded)).get();
    }

    std::string pluginName(const std::string& file) const {
        if (!options_.plugin.empty() || file == "-") return options_.plugin;
        return pluginForFile(file);
    }

    static std::vector<std::string> classNames(Context& context) {
        std::vector<std::string> names;
        for (int32_t i = 0; i < context.classCount(); ++i) {
            const char* name = context.classTable()[i].name;
            names.emplace_back(name != nullptr ? name : "");
        }
        return names;
    }

    // The page's head holds the colours of every plug-in it will show, so
    // each is loaded and its classes read before the first file.
    void prepareStyles() {
        for (const std::string& file : options_.files) {
            std::string error;
            const std::string name = pluginName(file);
            Plugin* loaded = name.empty() ? nullptr : plugin(name, error);
            if (loaded == nullptr || styleIndex_.count(loaded) != 0) continue;
            Context context(*loaded, keywords_);
            if (context.construct() != 0) continue;
            styleIndex_[loaded] = styles_.size();
            styles_.push_back(std::make_unique<ClassStyle>(classStyle(context)));
        }
    }

    std::string pageTitle() const {
        std::string title;
        for (const std::string& file : options_.files) {
            if (!title.empty()) title += ", ";
            title += displayName(file);
        }
        return title;
    }

    static std::string displayName(const std::string& file) { return file == "-" ? "standard input" : file; }

    Failure colourFile(const std::string& path, Output& out) {
        Input input;
        std::string error;
        if (path == "-" && options_.plugin.empty())
            return {ExitBadInput, "standard input needs --plugin (there is no extension to choose one by)"};
        if (!readInput(path, input, error)) return {ExitBadInput, error};
        if (std::memchr(input.data(), '\0', input.size) != nullptr)
            return {ExitBadInput, "contains a NUL byte (not text)"};
        const std::string name = pluginName(path);
        if (name.empty()) return {ExitBadInput, "no plug-in for this file's extension (use --plugin)"};
        Plugin* loaded = plugin(name, error);
        if (loaded == nullptr) return {ExitBadInput, "unknown plug-in '" + name + "': " + error};

        Context context(*loaded, keywords_);
        if (context.construct() != 0)
            return {ExitPluginFailed, "plug-in " + loaded->name() + " failed to construct its context"};
        if (loaded->initParser != nullptr) loaded->initParser(context.raw());
        const std::vector<std::string> names = classNames(context);
        knownClasses_.insert(names.begin(), names.end());
        Failure result{0, ""};
        if (options_.format == "tokens") {
            TokenWriter writer(out);
            result = drive(context, input, writer, out);
        } else {
            const Encoding encoding = isUtf8(input.data(), input.size) ? Encoding::Utf8 : Encoding::Windows1252;
            if (options_.format == "html") {
                const auto index = styleIndex_.find(loaded);
                if (index == styleIndex_.end())
                    return {ExitPluginFailed, "plug-in " + loaded->name() + " failed to construct its context"};
                // One file: the page keeps the file's own encoding. Several:
                // the page is UTF-8 and Windows-1252 files are converted.
                const Encoding charset = options_.files.size() == 1 ? encoding : Encoding::Utf8;
                if (!html_.pageBegun()) {
                    std::vector<const ClassStyle*> styles;
                    for (const auto& style : styles_) styles.push_back(style.get());
                    html_.beginPage(pageTitle(), charset, styles);
                }
                const TextForm form = charset == Encoding::Windows1252 ? TextForm::Html1252
                                      : encoding == Encoding::Utf8     ? TextForm::Html
                                                                       : TextForm::HtmlFrom1252;
                html_.beginFile(displayName(path), index->second, form);
                result = drive(context, input, html_, out);
                html_.endFile();
            } else {
                const ClassStyle style = classStyle(context);
                AnsiWriter writer(out, style, colour_, encoding);
                result = drive(context, input, writer, out);
            }
        }
        collectSettings(context);
        return result;
    }

    // Scans the input line by line, in place: each line's break becomes its
    // NUL. The writer sees every token as the plug-in hands it over.
    template <class Writer>
    Failure drive(Context& context, Input& input, Writer& writer, Output& out) {
        LineDriver driver(context, DriveOptions{options_.resume, false, LineCopy::Terminated});
        char* const text = input.data();
        std::string error;
        for (std::size_t start = 0; start < input.size;) {
            const void* lf = std::memchr(text + start, '\n', input.size - start);
            const std::size_t stop =
                lf != nullptr ? static_cast<std::size_t>(static_cast<const char*>(lf) - text) : input.size;
            std::size_t end = stop;
            if (end > start && text[end - 1] == '\r') --end;
            text[end] = '\0';
            writer.beginLine(text + start, end - start);
            const bool scanned = driver.visitLine(
                std::string_view(text + start, end - start), [&writer](const Token& token) { writer.token(token); },
                error);
            writer.endLine();
            if (!scanned) return {ExitPluginFailed, error};
            if (out.failed()) return {ExitWriteFailed, ""};
            start = stop + 1;
        }
        return {0, ""};
    }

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
        knownClasses_.insert(names.begin(), names.end());
        std::printf("classes:         %zu\n", names.size());
        for (std::size_t i = 0; i < names.size(); ++i) std::printf("  %2zu  %s\n", i + 10, names[i].c_str());
        collectSettings(context);
        return 0;
    }

    Options options_;
    bool colour_ = false;
    std::vector<std::string> keywords_;
    SettingsStore theme_;
    SettingsStore saved_;
    std::vector<ThemeName> themeNames_;
    std::set<std::string> knownClasses_;
    std::map<std::string, std::unique_ptr<Plugin>> plugins_;
    std::vector<std::unique_ptr<ClassStyle>> styles_;
    std::map<const Plugin*, std::size_t> styleIndex_;
    Output out_{1};
    HtmlWriter html_{out_};
};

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
        auto value = [&](std::string& into) {
            if (hasInline) {
                into = inlineValue;
                return true;
            }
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
        } else if (arg == "--color" || arg == "--colour") {
            std::string when;
            if (!value(when)) return false;
            if (when == "auto") {
                options.colour = ColourMode::Auto;
            } else if (when == "always") {
                options.colour = ColourMode::Always;
            } else if (when == "never") {
                options.colour = ColourMode::Never;
            } else {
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

// --help and --version win wherever they stand (before a "--").
int helpOrVersion(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0) break;
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(usage, stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::puts("huecat " HUE_VERSION);
            return 0;
        }
    }
    return -1;
}

#if defined(_WIN32)
// A console shows UTF-8 and reads ANSI colour escapes only when asked to.
void prepareConsole() {
    _setmode(_fileno(stdout), _O_BINARY);  // the token dump is byte-exact
    _setmode(_fileno(stdin), _O_BINARY);
    if (!_isatty(1)) return;
    SetConsoleOutputCP(CP_UTF8);
    HANDLE console = GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD mode = 0;
    if (GetConsoleMode(console, &mode)) SetConsoleMode(console, mode | 0x0004);  // virtual terminal processing
}
#endif

}  // namespace

int main(int argc, char** argv) {
#if defined(_WIN32)
    prepareConsole();
#endif
    int status = helpOrVersion(argc, argv);
    if (status < 0) {
        Options options;
        std::string error;
        if (parseArguments(argc, argv, options, error)) {
            status = Huecat(std::move(options)).run();
        } else {
            std::fprintf(stderr, "huecat: %s\n%s", error.c_str(), usage);
            status = ExitBadInput;
        }
    }
    // What went through stdio (usage, --info) is checked like the rest.
    errno = 0;
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        if (errno != EPIPE)
            std::fprintf(stderr, "huecat: cannot write output: %s\n", std::strerror(errno != 0 ? errno : EIO));
        return ExitWriteFailed;
    }
    return status;
}
