#include "tree.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <map>
#include <set>
#include <thread>

#include "input.h"
#include "languages.h"
#include "line_driver.h"
#include "system.h"
#include "text.h"

namespace hue::host {

namespace {

// One file of the trees and what became of it.
struct Job {
    std::string source;    // the file
    std::string relative;  // its path under the command line's path, '/' between folders
    std::string plugin;
    Outcome outcome;
    bool written = false;  // its page exists
};

const char* pageSuffix(Format format) {
    switch (format) {
    case Format::Html: return ".html";
    case Format::Tokens: return ".jsonl";
    case Format::Ansi: break;
    }
    return ".ansi";
}

// A path as a link in a page: every byte but letters, digits, "-._~/"
// percent-encoded.
std::string linkTo(const std::string& path) {
    std::string link;
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') ||
            std::string_view("-._~/").find(c) != std::string_view::npos) {
            link += c;
        } else {
            char hex[3] = {'%'};
            formatHexByte(hex + 1, byte);
            link += std::string_view(hex, 3);
        }
    }
    return link;
}

std::string megabytes(long long bytes) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / 1e6);
    return text;
}

// Names as people sort them: a run of digits by its number, so that
// "10_" comes before "100_" and "file2" before "file10".
bool naturalLess(std::string_view a, std::string_view b) {
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (digit(a[i]) && digit(b[j])) {
            std::size_t endA = i, endB = j;
            while (endA < a.size() && digit(a[endA])) ++endA;
            while (endB < b.size() && digit(b[endB])) ++endB;
            std::string_view numberA = a.substr(i, endA - i), numberB = b.substr(j, endB - j);
            while (numberA.size() > 1 && numberA[0] == '0') numberA.remove_prefix(1);
            while (numberB.size() > 1 && numberB[0] == '0') numberB.remove_prefix(1);
            if (numberA.size() != numberB.size()) return numberA.size() < numberB.size();
            if (numberA != numberB) return numberA < numberB;
            i = endA;
            j = endB;
            continue;
        }
        if (a[i] != b[j]) return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[j]);
        ++i;
        ++j;
    }
    return a.size() - i < b.size() - j;
}

struct NaturalOrder {
    bool operator()(const std::string& a, const std::string& b) const { return naturalLess(a, b); }
};

// "1 file", "2 files".
std::string counted(std::size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// The list of what the last run in OUT wrote, one path under OUT a line
// (percent-encoded as in a link), so that the next run knows which files
// are its own to replace or remove.
constexpr const char* manifestName = ".huecat-manifest";
constexpr std::string_view manifestHead = "# huecat: the pages of the last run in this folder\n";

std::string unescapeLink(std::string_view link) {
    std::string path;
    for (std::size_t i = 0; i < link.size(); ++i) {
        const auto hex = [](char c) { return c >= 'a' ? c - 'a' + 10 : c >= 'A' ? c - 'A' + 10 : c - '0'; };
        if (link[i] == '%' && i + 2 < link.size()) {
            path += static_cast<char>(hex(link[i + 1]) * 16 + hex(link[i + 2]));
            i += 2;
        } else {
            path += link[i];
        }
    }
    return path;
}

// An absolute path with links resolved, also for a path whose end does not
// exist yet (an OUT to be made): its nearest existing folder is resolved.
std::string resolvedPath(std::string path) {
    if (path.empty()) return "";
    if (path[0] != '/') path = "./" + path;
    std::string tail;
    for (;;) {
        if (const std::string real = sys::realPath(path); !real.empty()) return real + tail;
        while (path.size() > 1 && path.back() == '/') path.pop_back();
        const std::size_t slash = path.rfind('/');
        if (slash == std::string::npos) return "";
        tail = path.substr(slash) + tail;
        path = slash == 0 ? "/" : path.substr(0, slash);
    }
}

// Whether an open file starts like a page huecat wrote.
bool carriesMark(int fd) {
    char head[1024];
    int code = 0;
    const long n = sys::readSome(fd, head, sizeof head, code);
    return n > 0 && std::string_view(head, static_cast<std::size_t>(n)).find(generatorMark) != std::string_view::npos;
}

// The same for the file `page` under `out` (a link on the way is not
// followed).
bool carriesMark(const std::string& out, const std::string& page) {
    int code = 0;
    const int fd = sys::openUnder(out, page, code);
    if (fd < 0) return false;
    const bool marked = carriesMark(fd);
    sys::closeFile(fd);
    return marked;
}

bool endsWith(std::string_view text, std::string_view end) {
    return text.size() > end.size() && text.substr(text.size() - end.size()) == end;
}

// Why a line of the manifest cannot be a page of an earlier run: "" when
// it can. The manifest is a file anyone with OUT may have written: only a
// path plainly inside OUT that ends as huecat's pages end is taken.
std::string manifestProblem(const std::string& page) {
    if (page.empty() || page[0] == '/' || page.find('\\') != std::string::npos || page.find('\0') != std::string::npos)
        return "not a path inside OUT";
    for (std::size_t start = 0;;) {
        const std::size_t slash = page.find('/', start);
        const std::string_view part = std::string_view(page).substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (part.empty() || part == "." || part == "..") return "not a path inside OUT";
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    if (!endsWith(page, ".html") && !endsWith(page, ".ansi") && !endsWith(page, ".jsonl"))
        return "not a page huecat writes";
    return "";
}

// Whether a file name is that of a page's temporary: the prefix and six
// letters or digits.
bool isPageTemporary(std::string_view name) {
    const std::string_view prefix = sys::pageTemporaryPrefix;
    if (name.size() != prefix.size() + 6 || name.substr(0, prefix.size()) != prefix) return false;
    for (const char c : name.substr(prefix.size()))
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
    return true;
}

class Tree {
public:
    explicit Tree(Session& session) : session_(session), options_(session.options()) {}
    ~Tree() { sys::unlockFolder(lock_); }
    Tree(const Tree&) = delete;
    Tree& operator=(const Tree&) = delete;

    Status run() {
        const auto start = std::chrono::steady_clock::now();
        if (!outsideTheTrees()) return Status::BadInput;
        if (!prepareOutput()) return Status::WriteFailed;
        // One run at a time writes in OUT; holding it, the temporaries found
        // there are those of a run that was killed, and go.
        lock_ = sys::lockFolder(out_);
        if (lock_ >= 0) removeStaleTemporaries("");
        readManifest();
        // A file in OUT's index place that huecat did not write stops the run
        // before anything is written.
        if (!mayReplace("index.html")) {
            report(out_ + "index.html", "a file huecat did not write is there: not replaced (choose another OUT)");
            return Status::BadInput;
        }
        for (const std::string& path : options_.files) walk(path);
        checkPages();
        // The list covers every page this run may write before it writes
        // any: a run that is stopped leaves no page it could not claim.
        if (!writeManifest(true)) return Status::WriteFailed;
        colourAll();
        Status written = writeIndex();
        const std::size_t removed = removeOldPages();
        if (!writeManifest(false)) written = worse(written, Status::WriteFailed);
        for (const Job& job : jobs_) {
            if (job.outcome.status == Status::Done) continue;
            report(job.source, job.outcome.message);
            status_ = worse(status_, job.outcome.status);
        }
        if (options_.verbose)
            for (const auto& [path, why] : skipped_) report(path, "skipped: " + why);
        summarise(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), removed);
        return worse(status_, written);
    }

private:
    // OUT may be neither a PATH nor inside one: the run would colour its
    // own pages and write where the user's files are.
    bool outsideTheTrees() {
        const std::string out = resolvedPath(options_.outputDir);
        for (const std::string& path : options_.files) {
            if (path == "-" || sys::kindOfTarget(path) != sys::FileKind::Directory) continue;
            const std::string tree = sys::realPath(path);
            if (out.empty() || tree.empty()) continue;
            if (out == tree || (out.compare(0, tree.size(), tree) == 0 &&
                                (tree == "/" || (out.size() > tree.size() && out[tree.size()] == '/')))) {
                report(options_.outputDir, out == tree ? "is the folder " + path + " to colour: choose an OUT outside it"
                                                       : "lies inside " + path + ", which is coloured: choose an OUT outside it");
                return false;
            }
        }
        return true;
    }

    // OUT and the folders above it, made where missing.
    bool prepareOutput() {
        out_ = options_.outputDir;
        if (out_.back() != '/') out_ += '/';
        int code = 0;
        for (std::size_t slash = out_.find('/', 1); slash != std::string::npos; slash = out_.find('/', slash + 1)) {
            const std::string folder = out_.substr(0, slash);
            if (sys::kindOfTarget(folder) == sys::FileKind::Directory) continue;
            if (!sys::makeFolder(folder, code)) {
                report(options_.outputDir, "cannot make the folder: " + sys::errorText(code));
                return false;
            }
        }
        outIdentity_ = sys::identity(out_);
        return true;
    }

    void readManifest() {
        std::string text, error;
        const std::string path = out_ + manifestName;
        const sys::FileKind kind = sys::kindOfPath(path);
        if (kind == sys::FileKind::Missing) return;
        if (kind != sys::FileKind::Regular || !readWhole(path, manifestFile, text, error)) {
            report(path, "warning: not read (" + (error.empty() ? "not a regular file" : error) +
                             "): no page of an earlier run is removed");
            return;
        }
        if (text.compare(0, manifestHead.size(), manifestHead) != 0) return;
        std::size_t ignored = 0;
        for (std::string_view line : splitLines(std::string_view(text).substr(manifestHead.size()))) {
            if (line.empty()) continue;
            const std::string page = unescapeLink(line);
            if (const std::string problem = manifestProblem(page); !problem.empty()) {
                if (++ignored <= 20) report(path, "warning: ignored '" + shownText(page) + "': " + problem);
                continue;
            }
            previous_.insert(page);
        }
        if (ignored > 20) report(path, "warning: " + std::to_string(ignored - 20) + " more lines ignored");
    }

    // The temporaries of pages that a killed run left in `folder` (under
    // OUT) and the folders in it, links not followed.
    void removeStaleTemporaries(const std::string& folder) {
        std::vector<sys::FolderEntry> entries;
        int code = 0;
        if (!sys::listFolder(out_ + folder, entries, code)) return;
        for (const sys::FolderEntry& entry : entries) {
            if (entry.kind == sys::FileKind::Directory) {
                removeStaleTemporaries(folder + entry.name + "/");
            } else if (entry.kind == sys::FileKind::Regular && isPageTemporary(entry.name)) {
                sys::removeUnder(out_, folder + entry.name, code);
            }
        }
    }

    // The pages of this run (and, before it, of the last one too).
    bool writeManifest(bool withPrevious) {
        std::string text(manifestHead);
        std::set<std::string> pages = current_;
        if (withPrevious) pages.insert(previous_.begin(), previous_.end());
        for (const std::string& page : pages) text += linkTo(page) + "\n";
        int code = 0;
        if (!sys::replaceFile(out_ + manifestName, text, code, sys::ReplaceAs::Page)) {
            report(out_ + manifestName, "cannot write: " + sys::errorText(code));
            return false;
        }
        return true;
    }

    // Whether the run may write its page `page` (a path under OUT): nothing
    // is there, or a page huecat wrote: a page that carries its mark, or
    // (.ansi and .jsonl pages, which cannot carry one) that the last run
    // listed. A link or a folder is never replaced.
    bool mayReplace(const std::string& page) const {
        switch (sys::kindOfPath(out_ + page)) {
        case sys::FileKind::Missing: return true;
        case sys::FileKind::Regular: return isHtml(page) ? carriesMark(out_, page) : previous_.count(page) != 0;
        default: return false;
        }
    }

    static bool isHtml(const std::string& page) { return endsWith(page, ".html"); }

    void walk(const std::string& path) {
        if (path == "-") {
            fail(path, "-d colours files and folders, not standard input", Status::BadInput);
            return;
        }
        std::string trimmed = path;
        while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
        // A path of the command line is taken as it names; inside it, links
        // are not followed.
        switch (sys::kindOfTarget(trimmed)) {
        case sys::FileKind::Regular: {
            const std::size_t slash = trimmed.rfind('/');
            add(trimmed, slash == std::string::npos ? trimmed : trimmed.substr(slash + 1));
            break;
        }
        case sys::FileKind::Directory: walkFolder(trimmed, ""); break;
        case sys::FileKind::Missing: {
            int code = 0;
            const int fd = sys::openRead(trimmed, code);
            if (fd >= 0) sys::closeFile(fd);
            fail(path, sys::errorText(code != 0 ? code : ENOENT), Status::BadInput);
            break;
        }
        case sys::FileKind::Other: skip(path, "not a file or folder"); break;
        }
    }

    void walkFolder(const std::string& folder, const std::string& relative) {
        // The output folder, when it lies inside a tree, is not part of it.
        if (sys::identity(folder) == outIdentity_) return;
        std::vector<sys::FolderEntry> entries;
        int code = 0;
        if (!sys::listFolder(folder, entries, code)) {
            fail(folder, sys::errorText(code), Status::BadInput);
            return;
        }
        std::sort(entries.begin(), entries.end(),
                  [](const sys::FolderEntry& a, const sys::FolderEntry& b) { return naturalLess(a.name, b.name); });
        for (const sys::FolderEntry& entry : entries) {
            const std::string path = folder + "/" + entry.name;
            switch (entry.kind) {
            case sys::FileKind::Directory: walkFolder(path, relative + entry.name + "/"); break;
            case sys::FileKind::Regular: add(path, relative + entry.name); break;
            case sys::FileKind::Missing: fail(path, sys::errorText(entry.error), Status::BadInput); break;
            case sys::FileKind::Other: skip(path, "a link, a device or a pipe"); break;
            }
        }
    }

    void add(const std::string& source, const std::string& relative) {
        std::string why;
        const std::string plugin = session_.pluginFor(source, why, relative);
        if (plugin.empty()) {
            skip(source, why);
            return;
        }
        Job job;
        job.source = source;
        job.relative = relative;
        job.plugin = plugin;
        // Every plug-in is loaded here, before the files are coloured at once.
        const UsedPlugin& used = session_.plugin(plugin);
        if (used.failure != Status::Done) job.outcome = {used.failure, used.error};
        jobs_.push_back(job);
    }

    void skip(const std::string& path, const std::string& why) { skipped_.emplace_back(path, why); }

    // What failed before it could be coloured (a folder that cannot be read,
    // a name too long for the system) counts as a failed file.
    void fail(const std::string& path, const std::string& why, Status status) {
        Job job;
        job.source = path;
        job.outcome = {status, why};
        jobs_.push_back(job);
    }

    // Two files of the trees cannot share a page, nor take the index's place,
    // nor replace a file huecat did not write.
    void checkPages() {
        std::map<std::string, const Job*> pages;
        pages["index.html"] = nullptr;
        pages[manifestName] = nullptr;
        for (Job& job : jobs_) {
            if (job.outcome.status != Status::Done) continue;
            const std::string page = job.relative + pageSuffix(options_.format);
            const auto [at, added] = pages.try_emplace(page, &job);
            if (!added) {
                job.outcome = {Status::BadInput, "its page " + page + " would be " +
                                                     (at->second != nullptr ? "that of " + at->second->source
                                                                            : "huecat's own " + page)};
            } else if (!mayReplace(page)) {
                job.outcome = {Status::BadInput,
                               "its page " + out_ + page + " is a file huecat did not write: not replaced"};
            } else {
                current_.insert(page);
            }
        }
        current_.insert("index.html");
    }

    void colourAll() {
        std::size_t workers = options_.jobs > 0 ? static_cast<std::size_t>(options_.jobs)
                                                : std::max(1u, std::thread::hardware_concurrency());
        workers = std::max<std::size_t>(1, std::min(workers, jobs_.size()));
        std::vector<std::thread> threads;
        for (std::size_t i = 0; i < workers; ++i)
            threads.emplace_back([this] {
                for (std::size_t k; (k = next_++) < jobs_.size();) {
                    current_job_ = k;
                    colourOne(jobs_[k]);
                    bytes_ += jobs_[k].outcome.bytes;
                    ++done_;
                }
            });
        if (sys::isTerminal(2)) showProgress();
        for (std::thread& thread : threads) thread.join();
        if (sys::isTerminal(2)) std::fputs("\r\x1b[K", stderr);
    }

    // On a terminal, one line that says how far the run is, redrawn.
    void showProgress() {
        const auto start = std::chrono::steady_clock::now();
        while (done_ < jobs_.size()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            const long long bytes = bytes_;
            const std::string name = shownText(jobs_[current_job_].relative);
            std::fprintf(stderr, "\r\x1b[K%zu/%zu files, %s, %.1f MB/s, %.60s", static_cast<std::size_t>(done_),
                         jobs_.size(), megabytes(bytes).c_str(), static_cast<double>(bytes) / 1e6 / seconds,
                         name.c_str());
        }
    }

    // The way from a page back to the index: "../../index.html".
    static std::string indexLinkFrom(const std::string& relative) {
        std::string link;
        for (const char c : relative)
            if (c == '/') link += "../";
        return link + "index.html";
    }

    void colourOne(Job& job) {
        if (job.outcome.status != Status::Done) return;
        const UsedPlugin& used = session_.plugin(job.plugin);
        const std::string page = out_ + job.relative + pageSuffix(options_.format);
        int code = 0;
        // The folders of the page, each made here: none may be a link.
        for (std::size_t slash = job.relative.find('/'); slash != std::string::npos;
             slash = job.relative.find('/', slash + 1)) {
            if (!sys::makeFolder(out_ + job.relative.substr(0, slash), code)) {
                job.outcome = {Status::WriteFailed,
                               "cannot make " + out_ + job.relative.substr(0, slash) + ": " + sys::errorText(code)};
                return;
            }
        }
        // Written beside its place and renamed into it: a run that fails or
        // is stopped leaves no page cut short.
        sys::Replacement replacement;
        if (!sys::beginReplacement(page, replacement, code, sys::ReplaceAs::Page)) {
            job.outcome = {Status::WriteFailed, "cannot write " + page + ": " + sys::errorText(code)};
            return;
        }
        Output out(replacement.fd);
        Presentation presentation =
            session_.presentation(options_.colour != ColourMode::Never, options_.format == Format::Html);
        presentation.indexLink = indexLinkFrom(job.relative);
        const std::unique_ptr<Writer> writer = makeWriter(options_.format, out, presentation);
        writer->beginRun(job.relative, {session_.styles()[used.style]});
        job.outcome = session_.colour(job.source, job.relative, used, 0, *writer, {});
        writer->endRun();
        const bool flushed = out.flush();
        // Refused as a whole: no page.
        const bool keep = !(job.outcome.status == Status::BadInput && job.outcome.lines == 0);
        if (!flushed) {
            sys::finishReplacement(replacement, false, code);
            job.outcome = {Status::WriteFailed, "cannot write " + page + ": " + sys::errorText(out.error())};
        } else if (!sys::finishReplacement(replacement, keep, code) && keep) {
            job.outcome = {Status::WriteFailed, "cannot write " + page + ": " + sys::errorText(code)};
        } else {
            job.written = keep;
        }
    }

    // The pages the last run listed that this one did not write (their
    // source is gone, or they were made in another format): removed, as
    // long as each is still a file under OUT, reached without a link, that
    // huecat wrote (a page with its mark; .ansi and .jsonl pages cannot
    // carry one), with the folders this leaves empty. Anything else is left
    // with a warning.
    std::size_t removeOldPages() {
        std::size_t removed = 0;
        const std::string manifest = out_ + manifestName;
        for (const std::string& page : previous_) {
            if (current_.count(page) != 0 || page == "index.html") continue;
            int code = 0;
            const int fd = sys::openUnder(out_, page, code);
            if (fd < 0) {
                if (code != ENOENT)
                    report(manifest, "warning: ignored '" + shownText(page) + "': " +
                                         (code == ELOOP ? std::string("a link is on the way") : sys::errorText(code)));
                continue;
            }
            const bool huecats = !isHtml(page) || carriesMark(fd);
            sys::closeFile(fd);
            if (!huecats) {
                report(manifest, "warning: ignored '" + shownText(page) + "': not a page huecat wrote");
                continue;
            }
            if (sys::removeUnder(out_, page, code)) {
                ++removed;
            } else {
                report(out_ + page, "cannot remove: " + sys::errorText(code));
            }
        }
        return removed;
    }

    // OUT/index.html: every page, by folder, with its language, lines and
    // size; the paths coloured, the totals per language, and the files
    // skipped or failed.
    Status writeIndex() {
        std::map<std::string, std::string> titles;
        for (const Language& language : languages()) titles[language.plugin] = language.title;
        const auto titleOf = [&titles](const std::string& plugin) {
            const auto title = titles.find(plugin);
            return title != titles.end() ? title->second : plugin;
        };
        std::map<std::string, std::vector<const Job*>, NaturalOrder> folders;
        struct Total {
            std::size_t files = 0;
            long long lines = 0, bytes = 0;
        };
        std::map<std::string, Total> totals;
        std::vector<const Job*> failed;
        for (const Job& job : jobs_) {
            if (!job.written) {
                if (job.outcome.status != Status::Done) failed.push_back(&job);
                continue;
            }
            const std::size_t slash = job.relative.rfind('/');
            folders[slash == std::string::npos ? "" : job.relative.substr(0, slash + 1)].push_back(&job);
            Total& total = totals[titleOf(job.plugin)];
            ++total.files;
            total.lines += job.outcome.lines;
            total.bytes += job.outcome.bytes;
        }
        const std::string path = out_ + "index.html";
        int code = 0;
        sys::Replacement replacement;
        if (!sys::beginReplacement(path, replacement, code, sys::ReplaceAs::Page)) {
            report(path, "cannot write: " + sys::errorText(code));
            return Status::WriteFailed;
        }
        Output out(replacement.fd);
        const BuiltinTheme& theme = session_.theme();
        char background[8], foreground[8], links[8], quiet[8];
        const std::string_view back(background, formatColour(background, theme.background));
        const std::string_view fore(foreground, formatColour(foreground, hostClassColour(theme, Plain).rgb));
        const std::string_view link(links, formatColour(links, hostClassColour(theme, Keyword).rgb));
        const std::string_view muted(quiet, formatColour(quiet, hostClassColour(theme, Comment).rgb));
        out.put("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">\n"
                "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n");
        out.put(generatorMark);
        out.put("\n<title>Coloured sources</title>\n<style>\n");
        out.put("body{background:" + std::string(back) + ";color:" + std::string(fore) +
                ";font-family:sans-serif;margin:1.5em}\na{color:" + std::string(link) +
                "}\ntable{border-collapse:collapse;margin-bottom:1.5em}\n"
                "td,th{padding:.15em 1.2em .15em 0;text-align:left;vertical-align:top}\n"
                "td.n{text-align:right;font-variant-numeric:tabular-nums}\n"
                "h2{font-size:1.1em;font-family:monospace;overflow-wrap:anywhere}\n"
                "td:first-child{overflow-wrap:anywhere}\nh2.list{font-family:sans-serif}\n.about{color:" + std::string(muted) + "}\n");
        out.put("</style></head><body>\n<h1>Coloured sources</h1>\n<p class=\"about\">");
        for (std::size_t i = 0; i < options_.files.size(); ++i) {
            out.put(i == 0 ? "From " : ", ");
            out.put("<code>");
            writeText(out, TextForm::Html, options_.files[i]);
            out.put("</code>");
        }
        out.put(", " + sys::localTime() + ": ");
        std::size_t pages = 0;
        for (const auto& entry : folders) pages += entry.second.size();
        out.put(counted(pages, "page", "pages"));
        if (!skipped_.empty()) out.put(", " + std::to_string(skipped_.size()) + " skipped");
        if (!failed.empty()) out.put(", " + std::to_string(failed.size()) + " failed");
        out.put(".</p>\n");
        if (!totals.empty()) {
            out.put("<table>\n<tr><th>language</th><th>files</th><th>lines</th><th>bytes</th></tr>\n");
            for (const auto& [title, total] : totals) {
                out.put("<tr><td>");
                writeText(out, TextForm::Html, title);
                out.put("</td><td class=\"n\">");
                out.putNumber(static_cast<int64_t>(total.files));
                out.put("</td><td class=\"n\">");
                out.putNumber(total.lines);
                out.put("</td><td class=\"n\">");
                out.putNumber(total.bytes);
                out.put("</td></tr>\n");
            }
            out.put("</table>\n");
        }
        for (const auto& [folder, jobs] : folders) {
            out.put("<h2>");
            writeText(out, TextForm::Html, folder.empty() ? "./" : folder);
            out.put("</h2>\n<table>\n<tr><th>file</th><th>language</th><th>lines</th><th>bytes</th></tr>\n");
            for (const Job* job : jobs) {
                out.put("<tr><td><a href=\"");
                writeText(out, TextForm::Html, linkTo(job->relative + pageSuffix(options_.format)));
                out.put("\">");
                writeText(out, TextForm::Html, std::string_view(job->relative).substr(folder.size()));
                out.put("</a></td><td>");
                writeText(out, TextForm::Html, titleOf(job->plugin));
                if (job->outcome.status != Status::Done) out.put(" (cut short)");
                out.put("</td><td class=\"n\">");
                out.putNumber(job->outcome.lines);
                out.put("</td><td class=\"n\">");
                out.putNumber(job->outcome.bytes);
                out.put("</td></tr>\n");
            }
            out.put("</table>\n");
        }
        const auto listed = [&out](const char* heading, const auto& rows) {
            if (rows.empty()) return;
            out.put("<h2 class=\"list\">");
            out.put(heading);
            out.put("</h2>\n<table>\n<tr><th>file</th><th>why</th></tr>\n");
            for (const auto& [path, why] : rows) {
                out.put("<tr><td>");
                writeText(out, TextForm::Html, path);
                out.put("</td><td>");
                writeText(out, TextForm::Html, why);
                out.put("</td></tr>\n");
            }
            out.put("</table>\n");
        };
        std::vector<std::pair<std::string, std::string>> failures;
        for (const Job* job : failed) failures.emplace_back(job->source, job->outcome.message);
        listed("Failed", failures);
        listed("Skipped", skipped_);
        out.put("</body></html>\n");
        const bool flushed = out.flush();
        if (flushed && sys::finishReplacement(replacement, true, code)) return Status::Done;
        if (!flushed) sys::finishReplacement(replacement, false, code);
        report(path, "cannot write: " + sys::errorText(flushed ? code : out.error()));
        return Status::WriteFailed;
    }

    void summarise(double seconds, std::size_t removed) {
        std::size_t coloured = 0, failed = 0;
        long long bytes = 0;
        for (const Job& job : jobs_) {
            if (job.outcome.status == Status::Done) {
                ++coloured;
                bytes += job.outcome.bytes;
            } else {
                ++failed;
            }
        }
        std::string line = counted(coloured, "file", "files") + " coloured (" + megabytes(bytes) + "), " +
                           std::to_string(skipped_.size()) + " skipped, " + std::to_string(failed) + " failed";
        if (removed > 0) line += ", " + counted(removed, "old page", "old pages") + " removed";
        std::fprintf(stderr, "huecat: %s, in %.2f s\n", line.c_str(), seconds);
    }

    Session& session_;
    const Options& options_;
    std::string out_;  // the output folder, with a '/'
    std::string outIdentity_;
    std::vector<Job> jobs_;
    std::vector<std::pair<std::string, std::string>> skipped_;  // (path, why)
    std::set<std::string> previous_;  // the pages the last run listed, under OUT
    std::set<std::string> current_;   // the pages this run writes
    Status status_ = Status::Done;
    int lock_ = -1;
    std::atomic<std::size_t> next_{0};
    std::atomic<std::size_t> done_{0};
    std::atomic<std::size_t> current_job_{0};
    std::atomic<long long> bytes_{0};
};

}  // namespace

Status colourTrees(Session& session) { return Tree(session).run(); }

}  // namespace hue::host
