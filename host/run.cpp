// huecat: colours source files through a scanner plug-in, exactly as the
// editor drives it, in the terminal, as HTML, or as a JSON Lines token dump.
// Each input is read in chunks and coloured line by line as its lines
// arrive; the plug-in is chosen and the first block checked before anything
// is written for it.
#include "run.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "input.h"
#include "languages.h"
#include "line_driver.h"
#include "options.h"
#include "system.h"
#include "text.h"
#include "theme.h"
#include "writer.h"

#ifndef HUE_VERSION
#define HUE_VERSION "unknown"
#endif

namespace hue::host {

namespace {

// What became of one file.
struct Outcome {
    Status status = Status::Done;
    std::string message;  // why, for any status but Done
};

Status worse(Status a, Status b) { return static_cast<int>(a) >= static_cast<int>(b) ? a : b; }

// "huecat: SUBJECT: MESSAGE" on standard error; a name's control bytes are
// shown, not sent.
void report(const std::string& subject, const std::string& message) {
    std::fprintf(stderr, "huecat: %s: %s\n", shownText(subject).c_str(), message.c_str());
}

std::string displayName(const std::string& file) { return file == "-" ? "standard input" : file; }

// A plug-in the run uses, loaded once, with the classes and colours its
// files are shown in.
struct UsedPlugin {
    std::unique_ptr<Plugin> plugin;
    std::string error;  // why it could not be loaded or constructed
    Status failure = Status::Done;
    std::size_t style = 0;  // its entry in the run's styles
};

class Run {
public:
    explicit Run(Options options) : options_(std::move(options)) {}

    Status run() {
        if (!options_.keywordsFile.empty() && !loadKeywords()) return Status::BadInput;
        if (!options_.themeFile.empty() && !loadTheme()) return Status::BadInput;
        setActiveSettings(&theme_);
        Status status = options_.info ? info() : colourFiles();
        setActiveSettings(nullptr);
        warnUnknownClasses();
        if (status == Status::Done && !options_.saveThemeFile.empty()) status = saveTheme();
        return status;
    }

private:
    bool useColour() const {
        if (options_.colour != ColourMode::Auto) return options_.colour == ColourMode::Always;
        const char* noColour = sys::environment("NO_COLOR");
        if (noColour != nullptr && noColour[0] != '\0') return false;
        const char* term = sys::environment("TERM");
        if (term != nullptr && std::strcmp(term, "dumb") == 0) return false;
        return sys::isTerminal(1);
    }

    bool loadKeywords() {
        std::string text, error;
        if (!readWhole(options_.keywordsFile, text, error)) {
            report(options_.keywordsFile, error);
            return false;
        }
        if (text.find('\0') != std::string::npos) {
            report(options_.keywordsFile, "contains a NUL byte (not text)");
            return false;
        }
        for (std::string_view line : splitLines(text))
            if (const std::string_view word = trim(line); !word.empty()) keywords_.emplace_back(word);
        return true;
    }

    bool loadTheme() {
        std::string text, error;
        if (readWhole(options_.themeFile, text, error) && !parseTheme(text, theme_, error, &themeNames_))
            error = "bad theme, " + error;
        if (error.empty()) return true;
        report(options_.themeFile, error);
        return false;
    }

    // The theme file named by --save-theme, updated with the colours the
    // plug-ins handed back: their lines take the new colours, every other
    // line stays as it is.
    Status saveTheme() {
        const std::string& path = options_.saveThemeFile;
        std::string text, error;
        int code = 0;
        const sys::FileKind kind = sys::kindOfTarget(path);
        // Only a file is read back: a device or a pipe is written to, never read.
        if ((kind == sys::FileKind::Regular || kind == sys::FileKind::Directory) &&
            !readWhole(path, text, error, false)) {
            report(path, error);
            return kind == sys::FileKind::Directory ? Status::BadInput : Status::WriteFailed;
        }
        if (!sys::replaceFile(path, updateTheme(text, saved_), code)) {
            report(path, "cannot write the theme: " + sys::errorText(code));
            return Status::WriteFailed;
        }
        return Status::Done;
    }

    // A theme line that names no class of the plug-ins used is most likely a
    // typing error: say so rather than ignore it.
    void warnUnknownClasses() {
        if (knownClasses_.empty()) return;
        for (const ThemeName& entry : themeNames_) {
            if (hostClassNumber(entry.name) >= 0 || knownClasses_.count(entry.name) != 0) continue;
            report(options_.themeFile,
                   "line " + std::to_string(entry.line) + ": warning: no class is named '" + entry.name + "'");
        }
    }

    // The custom keywords a plug-in cannot take, said once in one warning.
    void warnUnusedKeywords(const Plugin& plugin) {
        if (keywords_.empty()) return;
        const std::string subject = plugin.name();
        if (plugin.customKeywordsSupported() != 1) {
            report(subject, "warning: takes no custom keywords; the " + std::to_string(keywords_.size()) +
                                " words of " + shownText(options_.keywordsFile) + " are not used");
            return;
        }
        KeywordLimits limits;
        if (!keywordLimits(plugin.name(), limits)) return;
        std::string warning;
        const auto capacity = static_cast<std::size_t>(limits.capacity);
        if (keywords_.size() > capacity) {
            warning = "keeps " + std::to_string(capacity) + " custom keywords and drops " +
                      std::to_string(keywords_.size() - capacity) + ", from '" + shownText(keywords_[capacity]) +
                      "' on";
        }
        std::size_t tooLong = 0;
        const std::string* first = nullptr;
        for (const std::string& word : keywords_) {
            if (word.size() <= static_cast<std::size_t>(limits.longest)) continue;
            if (tooLong++ == 0) first = &word;
        }
        if (tooLong > 0) {
            if (!warning.empty()) warning += "; ";
            warning += std::to_string(tooLong) + (tooLong == 1 ? " word is" : " words are") + " longer than the " +
                       std::to_string(limits.longest) + " characters it can match, the first '" +
                       shownText(first->substr(0, 40)) + (first->size() > 40 ? "...'" : "'");
        }
        if (!warning.empty()) report(subject, "warning: " + warning);
    }

    // The plug-in's classes, with colours from the class entries, as
    // loadClass filled them, and from the theme for the host's own classes.
    ClassStyle classStyle(Context& context) {
        ClassStyle style;
        style.classNames = context.classNames();
        for (int32_t i = 0; i < context.classCount(); ++i) {
            uint32_t rgb;
            if (settingsColour(context.classTable()[i].settings, rgb)) style.colours[FirstPluginClass + i] = rgb;
        }
        for (const ClassSettings& c : theme_.classes) {
            uint32_t rgb;
            const int32_t number = hostClassNumber(c.name);
            if (number >= 0 && settingsColour(c.settings, rgb)) style.colours[number] = rgb;
        }
        return style;
    }

    // Loads a plug-in once and reads its classes from one context: the
    // colours its files are shown in, the classes a theme may name, and
    // what it hands back to saveClass.
    UsedPlugin& plugin(const std::string& name) {
        auto [found, added] = plugins_.try_emplace(name);
        UsedPlugin& used = found->second;
        if (!added) return used;
        used.plugin = Plugin::load(name, used.error);
        if (!used.plugin) {
            used.error = "unknown plug-in '" + name + "': " + used.error;
            used.failure = Status::BadInput;
            return used;
        }
        Context context(*used.plugin, keywords_);
        if (context.construct() != 0) {
            used.error = "plug-in " + used.plugin->name() + " failed to construct its context";
            used.failure = Status::PluginFailed;
            return used;
        }
        const std::vector<std::string> names = context.classNames();
        knownClasses_.insert(names.begin(), names.end());
        used.style = styles_.size();
        styles_.push_back(std::make_unique<ClassStyle>(classStyle(context)));
        if (!options_.saveThemeFile.empty() && used.plugin->saveCustomTokens != nullptr) {
            setActiveSettings(&saved_);
            used.plugin->saveCustomTokens(context.raw());
            setActiveSettings(&theme_);
        }
        warnUnusedKeywords(*used.plugin);
        return used;
    }

    std::string pluginName(const std::string& file) const {
        if (!options_.plugin.empty() || file == "-") return options_.plugin;
        return pluginForFile(file);
    }

    // A closed pipe ends huecat without a word: the reader has what it wanted.
    Status writeFailed() const {
        if (out_.error() != EPIPE)
            std::fprintf(stderr, "huecat: cannot write output: %s\n", sys::errorText(out_.error()).c_str());
        return Status::WriteFailed;
    }

    Status colourFiles() {
        // Every plug-in is found and read before the first file, so that a
        // page's head can hold the colours of all of them.
        std::string title;
        for (const std::string& file : options_.files) {
            if (const std::string name = pluginName(file); !name.empty()) plugin(name);
            title += (title.empty() ? "" : ", ") + displayName(file);
        }
        std::vector<const ClassStyle*> styles;
        for (const auto& style : styles_) styles.push_back(style.get());
        writer_ = makeWriter(options_.format, out_, useColour());
        writer_->beginRun(title, styles);
        Status status = Status::Done;
        for (const std::string& file : options_.files) {
            const Outcome outcome = colourFile(file);
            if (out_.failed() || !out_.flush()) return writeFailed();
            if (outcome.status != Status::Done) {
                report(displayName(file), outcome.message);
                status = worse(status, outcome.status);
            }
        }
        writer_->endRun();
        if (!out_.flush()) return writeFailed();
        return status;
    }

    Outcome colourFile(const std::string& path) {
        const std::string name = pluginName(path);
        if (name.empty()) {
            if (path == "-") return {Status::BadInput, "needs --plugin (there is no extension to choose one by)"};
            if (sys::kindOfTarget(path) == sys::FileKind::Directory) return {Status::BadInput, sys::errorText(EISDIR)};
            return {Status::BadInput, "no plug-in for this file's extension (use --plugin)"};
        }
        const UsedPlugin& used = plugin(name);
        if (used.failure != Status::Done) return {used.failure, used.error};

        Input input;
        std::string error;
        if (!input.open(path, error) || !input.readFirstBlock(error)) return {Status::BadInput, error};
        Context context(*used.plugin, keywords_);
        if (context.construct() != 0)
            return {Status::PluginFailed, "plug-in " + used.plugin->name() + " failed to construct its context"};
        if (used.plugin->initParser != nullptr) used.plugin->initParser(context.raw());
        // Lines that come from a pipe or a terminal reach the reader before
        // huecat waits for more.
        input.beforeWait = [this] { out_.flush(); };
        LineDriver driver(context, DriveOptions{options_.resume, false, LineCopy::Terminated});
        writer_->beginFile(displayName(path), used.style);
        const Coloured coloured = writer_->colour(input, driver);
        writer_->endFile();
        switch (coloured.end) {
        case Coloured::End::Done: break;
        case Coloured::End::InputFailed: return {Status::BadInput, coloured.error};
        case Coloured::End::PluginFailed: return {Status::PluginFailed, coloured.error};
        case Coloured::End::OutputFailed: return {Status::WriteFailed, ""};
        }
        return {};
    }

    Status info() {
        UsedPlugin& used = plugin(options_.plugin);
        if (used.failure != Status::Done) {
            std::fprintf(stderr, "huecat: %s\n", used.error.c_str());
            return used.failure;
        }
        const Plugin& loaded = *used.plugin;
        const ClassStyle& style = *styles_[used.style];
        const char* version = loaded.engineVersion();
        std::string text = "plug-in:         " + loaded.path() + "\n";
        text += "engine name:     " + std::string(loaded.engineName()) + "\n";
        text += "engine version:  " + std::string(version != nullptr ? version : "(not exported)") + "\n";
        if (loaded.layout() == Layout::Version201) {
            text += "layout:          header version " + std::to_string(loaded.headerVersion()) + "\n";
        } else {
            text += "layout:          older layout (no ParseHeaderVersion)\n";
        }
        text += std::string("custom keywords: ") +
                (loaded.customKeywordsSupported() == 1 ? "supported" : "not supported") + "\n";
        text += "classes:         " + std::to_string(style.classNames.size()) + "\n";
        for (std::size_t i = 0; i < style.classNames.size(); ++i) {
            char number[8];
            std::snprintf(number, sizeof number, "  %2zu  ", i + FirstPluginClass);
            text += number + style.classNames[i] + "\n";
        }
        out_.put(text);
        return out_.flush() ? Status::Done : writeFailed();
    }

    Options options_;
    std::vector<std::string> keywords_;
    SettingsStore theme_;
    SettingsStore saved_;
    std::vector<ThemeName> themeNames_;
    std::set<std::string> knownClasses_;
    std::map<std::string, UsedPlugin> plugins_;
    std::vector<std::unique_ptr<ClassStyle>> styles_;
    Output out_{1};
    std::unique_ptr<Writer> writer_;
};

}  // namespace

Status runCommandLine(int argc, char** argv) {
    sys::prepareStandardStreams();
    const CommandLine line = parseCommandLine(argc, argv);
    switch (line.request) {
    case CommandLine::Request::Help: std::fputs(usage, stdout); break;
    case CommandLine::Request::Version: std::puts("huecat " HUE_VERSION); break;
    case CommandLine::Request::Error:
        std::fprintf(stderr, "huecat: %s\n%s", line.error.c_str(), usage);
        return Status::BadInput;
    case CommandLine::Request::Run: return Run(line.options).run();
    }
    // What went through stdio is checked like the rest.
    errno = 0;
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        if (errno != EPIPE)
            std::fprintf(stderr, "huecat: cannot write output: %s\n", sys::errorText(errno != 0 ? errno : EIO).c_str());
        return Status::WriteFailed;
    }
    return Status::Done;
}

}  // namespace hue::host
