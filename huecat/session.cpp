#include "session.h"

#include <cerrno>
#include <cstdio>

#include "input.h"
#include "languages.h"
#include "line_driver.h"
#include "system.h"
#include "text.h"

namespace hue::host {

namespace {

// The first line of a file that is not read through an Input, as far as
// the first 4 KB hold it.
std::string firstLineOf(const std::string& path) {
    int code = 0;
    const int fd = sys::openRead(path, code);
    if (fd < 0) return "";
    char block[4096];
    const long n = sys::readSome(fd, block, sizeof block, code);
    sys::closeFile(fd);
    const std::string_view text(block, n > 0 ? static_cast<std::size_t>(n) : 0);
    return std::string(text.substr(0, text.find_first_of("\r\n")));
}

}  // namespace

Status worse(Status a, Status b) { return static_cast<int>(a) >= static_cast<int>(b) ? a : b; }

void report(const std::string& subject, const std::string& message) {
    std::fprintf(stderr, "huecat: %s: %s\n", shownText(subject).c_str(), message.c_str());
}

bool Session::begin() {
    const std::string themeName = !options_.themeName.empty()       ? options_.themeName
                                  : options_.format == Format::Html ? "light"
                                                                    : "dark";
    theme_ = builtinTheme(themeName);
    if (!options_.language.empty() && pluginForLanguage(options_.language).empty()) {
        std::string known;
        for (const Language& language : languages()) known += (known.empty() ? "" : ", ") + language.name;
        const auto origin = options_.origins.find("language");
        std::fprintf(stderr, "huecat: %sunknown language '%s' (%s; see --list-languages)\n",
                     origin == options_.origins.end() ? "" : (origin->second + ": -l: ").c_str(),
                     shownText(options_.language).c_str(), known.c_str());
        return false;
    }
    for (const SyntaxMap& map : options_.maps) {
        if (!pluginForLanguage(map.language).empty()) continue;
        std::fprintf(stderr, "huecat: %s--map-syntax %s: unknown language '%s' (see --list-languages)\n",
                     map.origin.empty() ? "" : (map.origin + ": ").c_str(), shownText(map.glob).c_str(),
                     shownText(map.language).c_str());
        return false;
    }
    // Without --theme, the file --save-theme updates is the theme read: its
    // colours are the user's, kept rather than reset to the built-in ones.
    if (options_.themeFile.empty() && !options_.saveThemeFile.empty() &&
        sys::kindOfTarget(options_.saveThemeFile) == sys::FileKind::Regular) {
        options_.themeFile = options_.saveThemeFile;
        if (const auto origin = options_.origins.find("save-theme"); origin != options_.origins.end())
            options_.origins["theme"] = origin->second;
    }
    if (!options_.keywordsFile.empty() && !loadKeywords()) return false;
    if (!options_.themeFile.empty() && !loadTheme()) return false;
    return true;
}

Status Session::end(Status status) {
    warnUnknownClasses();
    if (status == Status::Done && !options_.saveThemeFile.empty()) status = saveTheme();
    return status;
}

bool Session::loadKeywords() {
    std::string text, error;
    const std::string subject = options_.subject("keywords", options_.keywordsFile);
    if (!readWhole(options_.keywordsFile, keywordsFile, text, error)) {
        report(subject, error);
        return false;
    }
    if (text.find('\0') != std::string::npos) {
        report(subject, "contains a NUL byte (not text)");
        return false;
    }
    for (std::string_view line : splitLines(text))
        if (const std::string_view word = trim(line); !word.empty()) keywords_.emplace_back(word);
    return true;
}

bool Session::loadTheme() {
    std::string text, error;
    if (readWhole(options_.themeFile, themeFile, text, error) && !parseTheme(text, themeFile_, error, &themeNames_))
        error = "bad theme, " + error;
    if (error.empty()) return true;
    report(options_.subject("theme", options_.themeFile), error);
    return false;
}

// The theme file named by --save-theme, updated with the colours the
// plug-ins handed back: their lines take the new colours, every other line
// stays as it is.
Status Session::saveTheme() {
    const std::string& path = options_.saveThemeFile;
    std::string text, error;
    int code = 0;
    const sys::FileKind kind = sys::kindOfTarget(path);
    // Only a file is read back: a device or a pipe is written to, never read.
    if ((kind == sys::FileKind::Regular || kind == sys::FileKind::Directory) &&
        !readWhole(path, themeFile, text, error, false)) {
        report(options_.subject("save-theme", path), error);
        return kind == sys::FileKind::Directory ? Status::BadInput : Status::WriteFailed;
    }
    if (!sys::replaceFile(path, updateTheme(text, saved_), code)) {
        report(options_.subject("save-theme", path), "cannot write the theme: " + sys::errorText(code));
        return Status::WriteFailed;
    }
    return Status::Done;
}

// A theme line that names no class of the plug-ins used is most likely a
// typing error: say so rather than ignore it. A file full of them gets the
// first few and a count, each name cut short.
void Session::warnUnknownClasses() {
    if (knownClasses_.empty()) return;
    constexpr std::size_t shown = 20;
    std::size_t unknown = 0;
    for (const ThemeName& entry : themeNames_) {
        if (hostClassNumber(entry.name) >= 0 || knownClasses_.count(entry.name) != 0) continue;
        if (++unknown > shown) continue;
        report(options_.themeFile, "line " + std::to_string(entry.line) + ": warning: no class is named '" +
                                       shownText(entry.name.substr(0, 40)) + (entry.name.size() > 40 ? "...'" : "'"));
    }
    if (unknown > shown)
        report(options_.themeFile, "warning: " + std::to_string(unknown - shown) + " more lines name no class");
}

// The custom keywords a plug-in cannot take, said once in one warning.
void Session::warnUnusedKeywords(const Plugin& plugin, Rules rules) {
    if (keywords_.empty()) return;
    const std::string subject = plugin.name();
    if (plugin.customKeywordsSupported() != 1) {
        report(subject, "warning: takes no custom keywords; the " + std::to_string(keywords_.size()) + " words of " +
                            shownText(options_.keywordsFile) + " are not used");
        return;
    }
    const KeywordReport facts = keywordReport(plugin.name(), rules, true, keywords_);
    std::string warning;
    if (facts.dropped > 0) {
        warning = "keeps " + std::to_string(facts.kept) + " custom keywords and drops " +
                  std::to_string(facts.dropped) + ", from '" + shownText(keywords_[facts.kept]) + "' on";
    }
    const std::size_t tooLong = facts.tooLong;
    const std::string* first = tooLong > 0 ? &keywords_[facts.firstTooLong] : nullptr;
    if (tooLong > 0) {
        if (!warning.empty()) warning += "; ";
        warning += std::to_string(tooLong) + (tooLong == 1 ? " word is" : " words are") + " longer than the " +
                   std::to_string(facts.longest) + " characters it can match, the first '" +
                   shownText(first->substr(0, 40)) + (first->size() > 40 ? "...'" : "'");
    }
    std::size_t blank = 0;
    const std::string* firstBlank = nullptr;
    for (const std::string& word : keywords_) {
        if (keywordProblem(word) == nullptr) continue;
        if (blank++ == 0) firstBlank = &word;
    }
    if (blank > 0) {
        if (!warning.empty()) warning += "; ";
        warning += std::to_string(blank) + (blank == 1 ? " word holds" : " words hold") +
                   " a blank and can never match, the first '" + shownText(firstBlank->substr(0, 40)) + "'";
    }
    if (!warning.empty()) report(subject, "warning: " + warning);
}

// The plug-in's classes as the built-in theme shows them, with the colours a
// theme file gives: the plug-in's own through its class entries, as loadClass
// filled them, the host's classes directly.
ClassStyle Session::classStyle(Context& context) const {
    ClassStyle style;
    style.theme = theme_;
    style.classNames = context.classNames();
    const std::vector<hue_kind> kinds = declaredKinds({}, style.classNames);
    for (int32_t c = 0; c < style.classLimit(); ++c) {
        const ThemeColour builtin = classColour(*theme_, c, std::span<const hue_kind>(kinds));
        style.looks.push_back({builtin.rgb, builtin.style});
    }
    for (int32_t i = 0; i < context.classCount(); ++i) {
        uint32_t rgb;
        if (settingsColour(context.classTable()[i].settings, rgb)) style.looks[FirstPluginClass + i].rgb = rgb;
    }
    for (const ClassSettings& c : themeFile_.classes) {
        uint32_t rgb;
        const int32_t number = hostClassNumber(c.name);
        if (number >= 0 && settingsColour(c.settings, rgb)) style.looks[number].rgb = rgb;
    }
    return style;
}

std::string Session::pluginFor(const std::string& path, std::string& why, const std::string& relative) const {
    if (!options_.plugin.empty()) return options_.plugin;
    if (!options_.language.empty()) return pluginForLanguage(options_.language);
    for (const SyntaxMap& map : options_.maps)
        if (path != "-" && ((!relative.empty() && globMatches(map.glob, relative)) || globMatches(map.glob, path)))
            return pluginForLanguage(map.language);
    if (path != "-") {
        if (std::string name = pluginForFile(path); !name.empty()) return name;
        const sys::FileKind kind = sys::kindOfTarget(path);
        if (kind == sys::FileKind::Directory) {
            why = sys::errorText(EISDIR);
            return "";
        }
        // Only a file is opened to look at its first line: a pipe or a
        // device would be read by that, or wait.
        if (kind == sys::FileKind::Regular) {
            if (std::string name = pluginForFirstLine(firstLineOf(path)); !name.empty()) return name;
        }
        why = "no plug-in for this file's extension or first line (use -l)";
        return "";
    }
    // Standard input is read once: what its first line shows is looked at
    // here, and the same Input is coloured later.
    if (!standardInput_) {
        standardInput_ = std::make_unique<Input>();
        if (!standardInput_->open(path, why) || !standardInput_->readFirstBlock(why)) return "";
    }
    if (std::string name = pluginForFirstLine(standardInput_->firstLine()); !name.empty()) return name;
    why = "needs -l or --plugin (there is no extension to choose one by, and its first line names no language)";
    return "";
}

const UsedPlugin& Session::plugin(const std::string& name) {
    auto [found, added] = plugins_.try_emplace(name);
    UsedPlugin& used = found->second;
    if (!added) return used;
    // --plugin names a plug-in file; a language chosen any other way is the
    // one linked into huecat.
    const bool file = !options_.plugin.empty();
    used.plugin = file ? Plugin::load(name, used.error) : Plugin::linked(name, used.error);
    if (!used.plugin) {
        const auto origin = options_.origins.find("plugin");
        used.error = (name == options_.plugin && origin != options_.origins.end() ? origin->second + ": --plugin: " : "") +
                     "unknown plug-in '" + name + "': " + used.error;
        used.failure = Status::BadInput;
        return used;
    }
    // Today's rules where the language has them; one that has the editor's
    // only is scanned by those, unless today's were asked for by name.
    used.rules = used.plugin->follows(options_.rules) ? options_.rules : Rules::Classic;
    if (used.rules != options_.rules && options_.rulesGiven) {
        used.error = "--rules current: " + name + " has the editor's rules only";
        used.failure = Status::BadInput;
        return used;
    }
    Context context(*used.plugin, keywords_, used.rules);
    if (!construct(context, used.error)) {
        used.failure = Status::PluginFailed;
        return used;
    }
    const std::vector<std::string> names = context.classNames();
    knownClasses_.insert(names.begin(), names.end());
    used.style = styles_.size();
    styles_.push_back(std::make_unique<ClassStyle>(classStyle(context)));
    styleViews_.push_back(styles_.back().get());
    if (!options_.saveThemeFile.empty() && used.plugin->saveCustomTokens != nullptr) {
        setClassSettings(nullptr, &saved_);
        used.plugin->saveCustomTokens(context.raw());
        // A class the plug-in left without a colour (none of the theme file's
        // lines names it) is saved in the colour it is shown in, so that the
        // file gains every class, starting from what is on the screen.
        const ClassStyle& style = *styles_.back();
        for (std::size_t i = 0; i < names.size(); ++i) {
            const ClassSettings* saved = saved_.find(names[i]);
            uint32_t rgb;
            if (saved == nullptr || settingsColour(saved->settings, rgb)) continue;
            const uint32_t shown[2] = {style.look(static_cast<int32_t>(FirstPluginClass + i)).rgb, ColourSet};
            saved_.put(names[i], shown);
        }
    }
    setClassSettings(nullptr, nullptr);
    warnUnusedKeywords(*used.plugin, used.rules);
    return used;
}

// ParseConstructor, with loadClass reading the theme file's classes (on this
// thread); false with `error` set when it fails.
bool Session::construct(Context& context, std::string& error) const {
    setClassSettings(&themeFile_, nullptr);
    const int16_t result = context.construct();
    setClassSettings(nullptr, nullptr);
    if (result != 0) error = "plug-in " + context.plugin().name() + " failed to construct its context";
    return result == 0;
}

Presentation Session::presentation(bool colour, bool headers) const {
    Presentation presentation;
    presentation.colour = colour;
    presentation.depth =
        options_.depthGiven ? options_.depth : colourDepthFromEnvironment(sys::environment("COLORTERM"));
    presentation.numbers = options_.number && !options_.plain;
    presentation.headers = headers && !options_.plain;
    presentation.legend = options_.legend;
    presentation.tabs = options_.tabs;
    presentation.fragment = options_.fragment;
    presentation.ranges = options_.ranges;
    return presentation;
}

Outcome Session::colour(const std::string& path, const std::string& name, const UsedPlugin& used, std::size_t style,
                        Writer& writer, const std::function<void()>& beforeWait) const {
    std::unique_ptr<Input> opened = path == "-" && standardInput_ ? std::move(standardInput_) : nullptr;
    std::string error;
    if (!opened) {
        opened = std::make_unique<Input>();
        if (!opened->open(path, error) || !opened->readFirstBlock(error)) return {Status::BadInput, error};
    }
    Input& input = *opened;
    Context context(*used.plugin, keywords_, used.rules);
    if (!construct(context, error)) return {Status::PluginFailed, error};
    if (used.plugin->initParser != nullptr) used.plugin->initParser(context.raw());
    // Lines that come from a pipe or a terminal reach the reader before
    // huecat waits for more.
    input.beforeWait = beforeWait;
    LineDriver driver(context, DriveOptions{options_.resume, false, LineCopy::Terminated});
    writer.beginFile(name, style);
    const Coloured coloured = writer.colour(input, driver);
    writer.endFile();
    Outcome outcome;
    outcome.lines = input.lineNumber();
    outcome.bytes = input.bytesRead();
    switch (coloured.end) {
    case Coloured::End::Done: break;
    case Coloured::End::InputFailed: outcome.status = Status::BadInput; break;
    case Coloured::End::PluginFailed: outcome.status = Status::PluginFailed; break;
    case Coloured::End::OutputFailed: outcome.status = Status::WriteFailed; break;
    }
    outcome.message = coloured.error;
    return outcome;
}

}  // namespace hue::host
