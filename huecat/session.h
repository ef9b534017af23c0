// What every way of running huecat shares: the options, the custom keywords
// and the theme, the plug-ins found and read once, and colouring one input
// through a writer.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "host.h"
#include "input.h"
#include "options.h"
#include "output.h"
#include "style.h"
#include "theme.h"
#include "writer.h"

namespace hue::host {

// How a run ended; the worst outcome of any file decides.
enum class Status {
    Done = 0,
    WriteFailed = 1,   // the output (or a saved theme) could not be written
    BadInput = 2,      // an input, option or plug-in name was refused
    PluginFailed = 3,  // a plug-in could not construct its context or stopped advancing
};

Status worse(Status a, Status b);

// "huecat: SUBJECT: MESSAGE" on standard error; a name's control bytes are
// shown, not sent.
void report(const std::string& subject, const std::string& message);

// What became of one input.
struct Outcome {
    Status status = Status::Done;
    std::string message;  // why, for any status but Done
    long lines = 0;       // the lines coloured
    long long bytes = 0;  // the bytes read
};

// A plug-in the run uses, loaded once, with the classes and colours its
// files are shown in.
struct UsedPlugin {
    std::unique_ptr<Plugin> plugin;
    std::string error;  // why it could not be loaded or constructed
    Status failure = Status::Done;
    std::size_t style = 0;  // its entry in styles()
    Rules rules = Rules::Classic;  // what its contexts follow
};

class Session {
public:
    explicit Session(Options options) : options_(std::move(options)) {}
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Reads --keywords and --theme; false (reported) when either is bad.
    bool begin();
    // Warns of theme names no class has, and writes --save-theme.
    Status end(Status status);

    const Options& options() const { return options_; }
    // The built-in theme the run shows classes in (below a theme file).
    const BuiltinTheme& theme() const { return *theme_; }

    // The plug-in for an input: -l or --plugin, else its extension, else
    // (a regular file or standard input) its first line. "" with `why` set
    // when nothing names one. --map-syntax globs match `relative` (the path
    // under a tree's PATH, as a user writes it) when given, and `path`.
    std::string pluginFor(const std::string& path, std::string& why, const std::string& relative = "") const;
    // Loads a plug-in once and reads its classes from one context. Not for
    // two threads at once.
    const UsedPlugin& plugin(const std::string& name);
    const std::vector<const ClassStyle*>& styles() const { return styleViews_; }

    // How text is presented: colour when `colour`, and the options' numbers,
    // tabs and depth; headers when `headers` and not --plain.
    Presentation presentation(bool colour, bool headers) const;

    // Colours the input at `path` (refused as a whole before anything is
    // written when it cannot be read or is binary) with `used` through
    // `writer`, as `name`, in the writer's style number `style`. Safe for several threads at once, each with its
    // own writer.
    Outcome colour(const std::string& path, const std::string& name, const UsedPlugin& used, std::size_t style,
                   Writer& writer, const std::function<void()>& beforeWait) const;

private:
    bool loadKeywords();
    bool loadTheme();
    Status saveTheme();
    void warnUnknownClasses();
    void warnUnusedKeywords(const Plugin& plugin, Rules rules);
    ClassStyle classStyle(Context& context) const;
    bool construct(Context& context, std::string& error) const;

    Options options_;
    const BuiltinTheme* theme_ = nullptr;
    std::vector<std::string> keywords_;
    SettingsStore themeFile_;
    SettingsStore saved_;
    std::vector<ThemeName> themeNames_;
    std::set<std::string> knownClasses_;
    std::map<std::string, UsedPlugin> plugins_;
    std::vector<std::unique_ptr<ClassStyle>> styles_;
    std::vector<const ClassStyle*> styleViews_;
    mutable std::unique_ptr<Input> standardInput_;  // read ahead to see its first line
};

}  // namespace hue::host
