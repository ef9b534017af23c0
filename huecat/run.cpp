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

// The inputs of the run that are the very file -o names (by its identity,
// so links and other spellings count): writing there would destroy them.
bool outputIsAnInput(const Options& options) {
    if (options.output.empty()) return false;
    const std::string output = sys::identity(options.output);
    if (output.empty()) return false;
    bool same = false;
    std::vector<std::string> inputs = options.files;
    for (const std::string* other : {&options.keywordsFile, &options.themeFile, &options.saveThemeFile})
        if (!other->empty()) inputs.push_back(*other);
    for (const std::string& input : inputs) {
        const std::string identity = input == "-" ? sys::identityOf(0) : sys::identity(input);
        if (identity != output) continue;
        report(options.output, "is also an input (" + displayName(input) + "): not written over");
        same = true;
    }
    return same;
}

// The pager the output goes through: $HUECAT_PAGER, else $PAGER, else
// less, which quits at once when the text fits the screen. An empty
// variable means none.
std::vector<std::string> pagerWords() {
    const char* chosen = sys::environment("HUECAT_PAGER");
    if (chosen == nullptr) chosen = sys::environment("PAGER");
    std::vector<std::string> words;
    std::string_view rest = chosen != nullptr ? chosen : "less";
    while (!(rest = trim(rest)).empty()) {
        const std::size_t blank = rest.find_first_of(" \t");
        words.emplace_back(rest.substr(0, blank));
        rest = blank == std::string_view::npos ? std::string_view() : rest.substr(blank);
    }
    // less shows colour escapes only when told to.
    if (words.size() == 1) {
        const std::size_t slash = words[0].rfind('/');
        if (words[0].substr(slash == std::string::npos ? 0 : slash + 1) == "less")
            words.insert(words.end(), {"-R", "-F", "-X"});
    }
    return words;
}

bool usePager(const Options& options) {
    if (options.paging == Paging::Never || !options.output.empty() || options.info) return false;
    return options.paging == Paging::Always || sys::isTerminal(1);
}

// A closed pipe ends huecat without a word: the reader has what it wanted.
Status writeFailed(const Output& out) {
    if (out.error() != EPIPE)
        std::fprintf(stderr, "huecat: cannot write output: %s\n", sys::errorText(out.error()).c_str());
    return Status::WriteFailed;
}

bool useColour(const Options& options, int fd) {
    if (options.colour != ColourMode::Auto) return options.colour == ColourMode::Always;
    const char* noColour = sys::environment("NO_COLOR");
    if (noColour != nullptr && noColour[0] != '\0') return false;
    const char* term = sys::environment("TERM");
    if (term != nullptr && std::strcmp(term, "dumb") == 0) return false;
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
    for (const std::string& path : options.files) {
        File file{path, nullptr, ""};
        const std::string name = session.pluginFor(path, file.why);
        if (!name.empty()) file.plugin = &session.plugin(name);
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
    std::string text = "plug-in:         " + loaded.path() + "\n";
    text += "engine name:     " + std::string(loaded.engineName()) + "\n";
    text += "engine version:  " + std::string(version != nullptr ? version : "(not exported)") + "\n";
    if (loaded.layout() == Layout::Version201) {
        text += "layout:          header version " + std::to_string(loaded.headerVersion()) + "\n";
    } else {
        text += "layout:          older layout (no ParseHeaderVersion)\n";
    }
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
    Session session(options);
    if (!session.begin()) return Status::BadInput;
    if (!options.outputDir.empty()) return session.end(colourTrees(session));
    if (outputIsAnInput(options)) return Status::BadInput;
    Destination destination;
    if (!destination.open(options.output)) return Status::WriteFailed;
    // Colour or not is decided by where the output goes, before a pager
    // takes its place.
    const bool colour = useColour(options, destination.fd());
    const bool paged = usePager(options) && sys::pipeThrough(pagerWords(), 1);
    Output out(destination.fd());
    bool coloured = options.info;
    Status status = options.info ? info(session, out) : colourFiles(session, out, colour, coloured);
    if (paged) sys::awaitPipe(1);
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
