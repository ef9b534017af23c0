// huecat: colours source files through a scanner plug-in, exactly as the
// editor drives it, in the terminal, as HTML, or as a JSON Lines token dump;
// file by file to one output, or whole trees into a folder (tree.cpp).
#include "run.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "languages.h"
#include "session.h"
#include "system.h"
#include "text.h"
#include "tree.h"

#ifndef HUE_VERSION
#define HUE_VERSION "unknown"
#endif

namespace hue::host {

namespace {

std::string displayName(const std::string& file) { return file == "-" ? "standard input" : file; }

// Where the output goes: standard output, or the file -o names, written
// beside itself and put in its place only when the run has something to
// show for it.
class Destination {
public:
    bool open(const std::string& path) {
        if (path.empty()) return true;
        int code = 0;
        if (!sys::beginReplacement(path, replacement_, code)) {
            report(path, "cannot write: " + sys::errorText(code));
            return false;
        }
        fd_ = replacement_.fd;
        return true;
    }
    // Puts the written file in its place (`keep`) or leaves the old one.
    Status finish(bool keep, const std::string& path) {
        if (fd_ == 1) return Status::Done;
        fd_ = 1;
        int code = 0;
        if (sys::finishReplacement(replacement_, keep, code) || !keep) return Status::Done;
        report(path, "cannot write: " + sys::errorText(code));
        return Status::WriteFailed;
    }
    ~Destination() {
        int code = 0;
        if (fd_ != 1) sys::finishReplacement(replacement_, false, code);
    }
    int fd() const { return fd_; }

private:
    sys::Replacement replacement_;
    int fd_ = 1;
};

// The identity of an input: standard input's for "-".
std::string inputIdentity(const std::string& input) {
    return input == "-" ? sys::identityOf(0) : sys::identity(input);
}

// Whether `target`, a file the run writes (-o, --save-theme), is one of the
// files it reads, by identity (links and other spellings count): writing
// there would destroy them. Each such input is reported.
bool writesAnInput(const std::string& option, const std::string& target, const std::vector<std::string>& inputs) {
    if (target.empty()) return false;
    const std::string written = sys::identity(target);
    if (written.empty()) return false;
    bool same = false;
    for (const std::string& input : inputs) {
        if (inputIdentity(input) != written) continue;
        report(target, "is also an input (" + displayName(input) + "): not written over by " + option);
        same = true;
    }
    return same;
}

// The files the run writes, checked against those it reads before
// anything is opened.
bool writesNoInput(const Options& options) {
    std::vector<std::string> inputs = options.files;
    if (!options.keywordsFile.empty()) inputs.push_back(options.keywordsFile);
    // --theme and --save-theme may name one file: it is read first, then updated.
    std::vector<std::string> withTheme = inputs;
    if (!options.themeFile.empty()) withTheme.push_back(options.themeFile);
    if (!options.saveThemeFile.empty()) withTheme.push_back(options.saveThemeFile);
    if (!options.output.empty()) inputs.push_back(options.output);
    const bool output = writesAnInput("-o", options.output, withTheme);
    const bool theme = writesAnInput("--save-theme", options.saveThemeFile, inputs);
    return !output && !theme;
}

// The identity of standard output when it is a regular file: an input that
// is that same file would be read while it grows (`huecat f >> f`).
std::string standardOutputFile() {
    return sys::kindOf(1) == sys::FileKind::Regular ? sys::identityOf(1) : std::string();
}

// Set in the pager's environment: a huecat started by it (or as it) writes
// straight to its output.
constexpr const char* pagedMark = "HUECAT_PAGED";

// The pager the output goes through: $HUECAT_PAGER, else $PAGER, else
// less, which quits at once when the text fits the screen (not with
// --paging always). An empty variable means none, and so does huecat
// itself: it would page again, without end.
std::vector<std::string> pagerWords(Paging paging) {
    const char* chosen = sys::environment("HUECAT_PAGER");
    if (chosen == nullptr) chosen = sys::environment("PAGER");
    std::vector<std::string> words;
    std::string_view rest = chosen != nullptr ? chosen : "less";
    while (!(rest = trim(rest)).empty()) {
        const std::size_t blank = rest.find_first_of(" \t");
        words.emplace_back(rest.substr(0, blank));
        rest = blank == std::string_view::npos ? std::string_view() : rest.substr(blank);
    }
    if (words.empty()) return words;
    const std::size_t slash = words[0].rfind('/');
    const std::string program = words[0].substr(slash == std::string::npos ? 0 : slash + 1);
    if (program == "huecat" || program == "huecat.exe" || sys::isOwnProgram(words[0])) return {};
    // less shows colour escapes only when told to.
    if (words.size() == 1 && program == "less") {
        words.emplace_back("-R");
        if (paging != Paging::Always) words.emplace_back("-F");
        words.emplace_back("-X");
    }
    return words;
}

// A terminal that shows neither colour nor a pager: an editor's shell buffer.
bool dumbTerminal() {
    const char* term = sys::environment("TERM");
    return term != nullptr && std::strcmp(term, "dumb") == 0;
}

// A pager for a terminal that can show one: not a dumb one, and not from
// inside another huecat's pager.
bool usePager(const Options& options) {
    if (options.paging == Paging::Never || !options.output.empty() || options.info) return false;
    if (const char* paged = sys::environment(pagedMark); paged != nullptr && paged[0] != '\0') return false;
    if (options.paging == Paging::Always) return true;
    return !dumbTerminal() && sys::isTerminal(1);
}

// A closed pipe ends huecat without a word: the reader has what it wanted
// (and a pager the user quit is no failure at all).
bool outputPaged = false;
Status writeFailed(const Output& out) {
    if (out.error() != EPIPE)
        std::fprintf(stderr, "huecat: cannot write output: %s\n", sys::errorText(out.error()).c_str());
    return out.error() == EPIPE && outputPaged ? Status::Done : Status::WriteFailed;
}

bool useColour(const Options& options, int fd) {
    if (options.colour != ColourMode::Auto) return options.colour == ColourMode::Always;
    const char* noColour = sys::environment("NO_COLOR");
    if (noColour != nullptr && noColour[0] != '\0') return false;
    if (dumbTerminal()) return false;
    return sys::isTerminal(fd);
}

// The files of the command line, one after another, to one output;
// `coloured` tells whether any of them was (in part) written.
Status colourFiles(Session& session, Output& out, bool colour, bool& coloured) {
    const Options& options = session.options();
    // Every plug-in is found and read before the first file, so that a
    // page's head can hold the colours of all of them.
    struct File {
        std::string path;
        const UsedPlugin* plugin;  // null when none is found
        std::string why;           // then, why
    };
    std::vector<File> files;
    std::string title;
    const std::string output = options.output.empty() ? standardOutputFile() : std::string();
    for (const std::string& path : options.files) {
        File file{path, nullptr, ""};
        if (!output.empty() && inputIdentity(path) == output) {
            // Read while it is written, it would grow without end.
            file.why = "input file is output file";
        } else if (const std::string name = session.pluginFor(path, file.why); !name.empty()) {
            file.plugin = &session.plugin(name);
        }
        files.push_back(file);
        title += (title.empty() ? "" : ", ") + displayName(path);
    }
    const bool headers = options.format == Format::Html || files.size() > 1;
    const std::unique_ptr<Writer> writer =
        makeWriter(options.format, out, session.presentation(colour, headers));
    writer->beginRun(title, session.styles());
    Status status = Status::Done;
    for (const File& file : files) {
        Outcome outcome{Status::BadInput, file.why};
        if (const UsedPlugin* used = file.plugin) {
            outcome = used->failure != Status::Done ? Outcome{used->failure, used->error}
                                                    : session.colour(file.path, displayName(file.path), *used,
                                                                     used->style, *writer, [&out] { out.flush(); });
        }
        if (out.failed() || !out.flush()) return writeFailed(out);
        coloured |= outcome.status == Status::Done || outcome.lines > 0;
        if (outcome.status != Status::Done) {
            report(displayName(file.path), outcome.message);
            status = worse(status, outcome.status);
        }
    }
    writer->endRun();
    if (!out.flush()) return writeFailed(out);
    return status;
}

Status info(Session& session, Output& out) {
    const Options& options = session.options();
    const UsedPlugin& used =
        session.plugin(options.plugin.empty() ? pluginForLanguage(options.language) : options.plugin);
    if (used.failure != Status::Done) {
        std::fprintf(stderr, "huecat: %s\n", used.error.c_str());
        return used.failure;
    }
    const Plugin& loaded = *used.plugin;
    const ClassStyle& style = *session.styles()[used.style];
    const char* version = loaded.engineVersion();
    std::string text = "plug-in:         " +
                       (loaded.isLinked() ? loaded.name() + " (compiled into huecat)" : loaded.path()) + "\n";
    text += "engine name:     " + std::string(loaded.engineName()) + "\n";
    text += "engine version:  " + std::string(version != nullptr ? version : "(not exported)") + "\n";
    if (loaded.layout() == Layout::Version201) {
        text += "layout:          header version " + std::to_string(loaded.headerVersion()) + "\n";
    } else {
        text += "layout:          older layout (no ParseHeaderVersion)\n";
    }
    text += std::string("rules:           ") +
            (used.rules == Rules::Current ? "current (today's language)" : "classic (the editor's plug-in rules)") +
            "\n";
    text += std::string("custom keywords: ") + (loaded.customKeywordsSupported() == 1 ? "supported" : "not supported") +
            "\n";
    text += "classes:         " + std::to_string(style.classNames.size()) + "\n";
    for (std::size_t i = 0; i < style.classNames.size(); ++i) {
        char number[8];
        std::snprintf(number, sizeof number, "  %2zu  ", i + FirstPluginClass);
        text += number + style.classNames[i] + "\n";
    }
    out.put(text);
    return out.flush() ? Status::Done : writeFailed(out);
}

Status listLanguages(Output& out) {
    std::string text = "language  plug-in    extensions\n";
    for (const Language& language : languages()) {
        std::string row = language.name;
        row.resize(10, ' ');
        row += language.plugin;
        row.resize(21, ' ');
        for (std::size_t i = 0; i < language.extensions.size(); ++i) row += (i ? " " : "") + language.extensions[i];
        row += "  (" + language.title;
        for (std::size_t i = 0; i < language.aliases.size(); ++i) row += (i ? ", " : "; also ") + language.aliases[i];
        text += row + ")\n";
    }
    out.put(text);
    return out.flush() ? Status::Done : writeFailed(out);
}

Status run(const Options& options) {
    if (options.listLanguages) {
        Output out(1);
        return listLanguages(out);
    }
    if (options.showConfigFile) {
        Output out(1);
        out.put(configFilePath() + "\n");
        return out.flush() ? Status::Done : writeFailed(out);
    }
    if (!writesNoInput(options)) return Status::BadInput;
    Session session(options);
    if (!session.begin()) return Status::BadInput;
    if (!options.outputDir.empty()) return session.end(colourTrees(session));
    Destination destination;
    if (!destination.open(options.output)) return Status::WriteFailed;
    // Colour or not is decided by where the output goes, before a pager
    // takes its place.
    const bool colour = useColour(options, destination.fd());
    std::vector<std::string> pager = usePager(options) ? pagerWords(options.paging) : std::vector<std::string>();
    outputPaged = !pager.empty() && sys::pipeThrough(pager, 1, pagedMark);
    Output out(destination.fd());
    bool coloured = options.info;
    Status status = options.info ? info(session, out) : colourFiles(session, out, colour, coloured);
    if (outputPaged) sys::awaitPipe(1);
    // The file -o names is replaced only by a run that wrote something
    // whole: a write that failed or inputs that were all refused leave it.
    status = worse(status, destination.finish(coloured && status != Status::WriteFailed, options.output));
    return session.end(status);
}

}  // namespace

Status runCommandLine(int argc, char** argv) {
    sys::prepareStandardStreams();
    const CommandLine line = parseCommandLine(argc, argv, sys::isTerminal(0));
    switch (line.request) {
    case CommandLine::Request::Help: std::fputs(usage().c_str(), stdout); break;
    case CommandLine::Request::Version: std::puts("huecat " HUE_VERSION); break;
    case CommandLine::Request::Error:
        std::fprintf(stderr, "huecat: %s\n", line.error.c_str());
        if (line.usageError) std::fputs("Try 'huecat --help' for more information.\n", stderr);
        return Status::BadInput;
    case CommandLine::Request::Run: return run(line.options);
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
