/*
 * Colours the files that the command line's paths lead to, each into its own page under the output
 * folder, and lists the pages in index.html. Tree::run works in phases: make the output folder,
 * walk the paths to collect jobs, refuse jobs whose pages clash, colour on several threads, then
 * write the index and report. The job list grows only during the walk, so later phases can hold
 * pointers and indexes into it. Each thread draws job numbers from an atomic counter and alone
 * changes the jobs it draws. Failures stay in a job's outcome until the threads have ended.
 */
#include "tree.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <thread>

#include "languages.h"
#include "system.h"
#include "text.h"

namespace hue::host {

namespace {

// One file of the trees and what became of it.
struct Job {
    std::string source;    // the file
    std::string relative;  // its path under the command line's path, '/' between folders
    std::string plugin;
    // Done means no failure so far. colourOne passes over a job that has lost it, so an earlier
    // phase can refuse a file by setting this.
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
    // "a b#.html" becomes "a%20b%23.html". Left as it is, the '#' would end the path and begin a
    // fragment.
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
    // A megabyte is 1,000,000 bytes here: 2,560,000 bytes print as "2.6 MB".
    std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / 1e6);
    return text;
}

class Tree {
public:
    explicit Tree(Session& session) : session_(session), options_(session.options()) {}

    Status run() {
        const auto start = std::chrono::steady_clock::now();
        if (!prepareOutput()) return Status::WriteFailed;
        for (const std::string& path : options_.files) walk(path);
        // Runs between the walk and the colouring: it needs the full job list, and a clashing job
        // must be refused before a thread can write over the other file's page.
        checkPages();
        colourAll();
        const Status written = writeIndex();
        // Reported here, in the order of the walk, and not from the threads, whose finishing order
        // varies.
        for (const Job& job : jobs_) {
            if (job.outcome.status == Status::Done) continue;
            report(job.source, job.outcome.message);
            status_ = worse(status_, job.outcome.status);
        }
        summarise(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        return worse(status_, written);
    }

private:
    // OUT and the folders above it, made where missing.
    bool prepareOutput() {
        out_ = options_.outputDir;
        // outputDir must not be empty, as back() needs a character. The added '/' lets the loop
        // below reach the last folder: "out/html" becomes "out/html/" and gives "out", then
        // "out/html".
        if (out_.back() != '/') out_ += '/';
        int code = 0;
        // Starts at 1, so that the leading '/' of an absolute path does not give an empty folder
        // name.
        for (std::size_t slash = out_.find('/', 1); slash != std::string::npos; slash = out_.find('/', slash + 1)) {
            const std::string folder = out_.substr(0, slash);
            // Follows links, so the output path itself may lead through one. The folders that
            // colourOne makes below it may not.
            if (sys::kindOfTarget(folder) == sys::FileKind::Directory) continue;
            if (!sys::makeFolder(folder, code)) {
                report(options_.outputDir, "cannot make the folder: " + sys::errorText(code));
                return false;
            }
        }
        outIdentity_ = sys::identity(out_);
        return true;
    }

    void walk(const std::string& path) {
        if (path == "-") {
            report(path, "-d colours files and folders, not standard input");
            status_ = worse(status_, Status::BadInput);
            return;
        }
        // With a '/' left at the end, the file name taken after the last '/' would be empty, and
        // walkFolder would double the separator. A lone "/" is kept.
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
            // kindOfTarget gives no reason, so an open is tried for its error code. If that open
            // succeeds, code stays 0 and ENOENT is reported.
            const int fd = sys::openRead(trimmed, code);
            if (fd >= 0) sys::closeFile(fd);
            report(path, sys::errorText(code != 0 ? code : ENOENT));
            status_ = worse(status_, Status::BadInput);
            break;
        }
        case sys::FileKind::Other: ++skipped_; break;
        }
    }

    void walkFolder(const std::string& folder, const std::string& relative) {
        // The output folder, when it lies inside a tree, is not part of it.
        if (sys::identity(folder) == outIdentity_) return;
        std::vector<sys::FolderEntry> entries;
        int code = 0;
        if (!sys::listFolder(folder, entries, code)) {
            report(folder, sys::errorText(code));
            status_ = worse(status_, Status::BadInput);
            return;
        }
        // Sorted by name, so that the jobs, the choice between clashing pages and the reports do
        // not depend on the order in which the system lists a folder.
        std::sort(entries.begin(), entries.end(),
                  [](const sys::FolderEntry& a, const sys::FolderEntry& b) { return a.name < b.name; });
        for (const sys::FolderEntry& entry : entries) {
            const std::string path = folder + "/" + entry.name;
            if (entry.kind == sys::FileKind::Directory) {
                walkFolder(path, relative + entry.name + "/");
            } else if (entry.kind == sys::FileKind::Regular) {
                add(path, relative + entry.name);
            } else {
                ++skipped_;  // a link, a device, a pipe
            }
        }
    }

    void add(const std::string& source, const std::string& relative) {
        std::string why;
        const std::string plugin = session_.pluginFor(source, why);
        // An empty name means that no plug-in was found for the file. It counts as skipped, not
        // failed, and the reason in why is not shown.
        if (plugin.empty()) {
            ++skipped_;
            return;
        }
        Job job;
        job.source = source;
        job.relative = relative;
        job.plugin = plugin;
        // Every plug-in is loaded here, before the files are coloured at once.
        const UsedPlugin& used = session_.plugin(plugin);
        // A plug-in that failed to load still gives a job, so that its file is reported as failed
        // and not silently passed over.
        if (used.failure != Status::Done) job.outcome = {used.failure, used.error};
        jobs_.push_back(job);
    }

    // Two files of the trees cannot share a page, nor take the index's place.
    void checkPages() {
        std::map<std::string, const Job*> pages;
        // The index claims its name first, and null marks it, as it has no job. With the Html
        // suffix, a file whose relative path is "index" would clash with it.
        pages["index.html"] = nullptr;
        for (Job& job : jobs_) {
            const std::string page = job.relative + pageSuffix(options_.format);
            // try_emplace keeps the first owner. If the command line names "a/x.c" and "b/x.c",
            // both have the relative path "x.c", and the second is refused. A job that has already
            // failed keeps its own error.
            const auto [at, added] = pages.try_emplace(page, &job);
            if (added || job.outcome.status != Status::Done) continue;
            job.outcome = {Status::BadInput,
                           "its page " + page + " would be " +
                               (at->second != nullptr ? "that of " + at->second->source : "the index")};
        }
    }

    void colourAll() {
        std::size_t workers = options_.jobs > 0 ? static_cast<std::size_t>(options_.jobs)
                                                : std::max(1u, std::thread::hardware_concurrency());
        // No more threads than jobs, and at least one even when there are no jobs: 8 workers and 3
        // jobs give 3 threads. The 1u above covers hardware_concurrency, which may answer 0.
        workers = std::max<std::size_t>(1, std::min(workers, jobs_.size()));
        std::vector<std::thread> threads;
        for (std::size_t i = 0; i < workers; ++i)
            threads.emplace_back([this] {
                // The atomic increment hands each index to exactly one thread, so a job needs no
                // lock. A thread stops at the first index past the end.
                for (std::size_t k; (k = next_++) < jobs_.size();) {
                    current_ = k;
                    colourOne(jobs_[k]);
                    bytes_ += jobs_[k].outcome.bytes;
                    ++done_;
                }
            });
        if (sys::isTerminal(2)) showProgress();
        // After the joins the results in jobs_ are complete for writeIndex. A thread destroyed
        // without a join would end the program.
        for (std::thread& thread : threads) thread.join();
        if (sys::isTerminal(2)) std::fputs("\r\x1b[K", stderr);
    }

    // On a terminal, one line that says how far the run is, redrawn.
    void showProgress() {
        const auto start = std::chrono::steady_clock::now();
        // With no jobs the loop does not run, so jobs_[current_] below is not read from an empty
        // list.
        while (done_ < jobs_.size()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            const long long bytes = bytes_;
            // relative is set before the threads start and they do not change it, so it can be
            // read while they run.
            const std::string name = shownText(jobs_[current_].relative);
            std::fprintf(stderr, "\r\x1b[K%zu/%zu files, %s, %.1f MB/s, %.60s", static_cast<std::size_t>(done_),
                         jobs_.size(), megabytes(bytes).c_str(), static_cast<double>(bytes) / 1e6 / seconds,
                         name.c_str());
        }
    }

    void colourOne(Job& job) {
        if (job.outcome.status != Status::Done) return;
        const UsedPlugin& used = session_.plugin(job.plugin);
        const std::string page = out_ + job.relative + pageSuffix(options_.format);
        int code = 0;
        // The folders of the page, each made here: none may be a link.
        for (std::size_t slash = job.relative.find('/'); slash != std::string::npos;
             slash = job.relative.find('/', slash + 1)) {
            // makeFolder accepts a folder that is already there, so two threads may ask for the
            // same one at once.
            if (!sys::makeFolder(out_ + job.relative.substr(0, slash), code)) {
                job.outcome = {Status::WriteFailed,
                               "cannot make " + out_ + job.relative.substr(0, slash) + ": " + sys::errorText(code)};
                return;
            }
        }
        const int fd = sys::openWrite(page, code, true);
        if (fd < 0) {
            job.outcome = {Status::WriteFailed, "cannot write " + page + ": " + sys::errorText(code)};
            return;
        }
        Output out(fd);
        const std::unique_ptr<Writer> writer =
            makeWriter(options_.format, out,
                       session_.presentation(options_.colour != ColourMode::Never, options_.format == Format::Html));
        writer->beginRun(job.relative, {session_.styles()[used.style]});
        job.outcome = session_.colour(job.source, job.relative, used, 0, *writer, {});
        writer->endRun();
        // Flushed before the close, as bytes still in the buffer need the open descriptor.
        const bool flushed = out.flush();
        sys::closeFile(fd);
        job.written = true;
        // A file that fails after some lines keeps its page, which the index marks as cut short.
        // This case is tested before the flush result, so the reason for the refusal is not
        // replaced by a write error of a page that is removed anyway.
        if (job.outcome.status == Status::BadInput && job.outcome.lines == 0) {
            // Refused as a whole: no page.
            sys::removeFile(page);
            job.written = false;
        } else if (!flushed) {
            job.outcome = {Status::WriteFailed, "cannot write " + page + ": " + sys::errorText(out.error())};
        }
    }

    // OUT/index.html: every page, by folder, with its language, lines and size.
    Status writeIndex() {
        std::map<std::string, std::string> titles;
        for (const Language& language : languages()) titles[language.plugin] = language.title;
        std::map<std::string, std::vector<const Job*>> folders;
        for (const Job& job : jobs_) {
            if (!job.written) continue;
            const std::size_t slash = job.relative.rfind('/');
            // The key keeps its '/': "a/b.c" goes under "a/", while a file at the top goes under
            // an empty key, shown as "./". The map also sorts the folders.
            folders[slash == std::string::npos ? "" : job.relative.substr(0, slash + 1)].push_back(&job);
        }
        const std::string path = out_ + "index.html";
        int code = 0;
        const int fd = sys::openWrite(path, code, true);
        if (fd < 0) {
            report(path, "cannot write: " + sys::errorText(code));
            return Status::WriteFailed;
        }
        Output out(fd);
        const BuiltinTheme& theme = session_.theme();
        char background[8], foreground[8], links[8];
        const std::string_view back(background, formatColour(background, theme.background));
        const std::string_view fore(foreground, formatColour(foreground, hostClassColour(theme, Plain).rgb));
        const std::string_view link(links, formatColour(links, hostClassColour(theme, Keyword).rgb));
        out.put("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">\n<title>Coloured sources</title>\n<style>\n");
        out.put(
            "body{background:" + std::string(back) + ";color:" + std::string(fore) +
            ";font-family:sans-serif;margin:1.5em}\na{color:" + std::string(link) +
            "}\ntable{border-collapse:collapse;margin-bottom:1.5em}\n"
            "td,th{padding:.15em 1.2em .15em 0;text-align:left}\n"
            "td.n{text-align:right;font-variant-numeric:tabular-nums}\nh2{font-size:1.1em;font-family:monospace}\n");
        out.put("</style></head><body>\n<h1>Coloured sources</h1>\n<p>");
        std::size_t pages = 0;
        for (const auto& entry : folders) pages += entry.second.size();
        out.putNumber(static_cast<int64_t>(pages));
        out.put(pages == 1 ? " page" : " pages");
        out.put("</p>\n");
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
                const auto title = titles.find(job->plugin);
                writeText(out, TextForm::Html, title != titles.end() ? title->second : job->plugin);
                if (job->outcome.status != Status::Done) out.put(" (cut short)");
                out.put("</td><td class=\"n\">");
                out.putNumber(job->outcome.lines);
                out.put("</td><td class=\"n\">");
                out.putNumber(job->outcome.bytes);
                out.put("</td></tr>\n");
            }
            out.put("</table>\n");
        }
        out.put("</body></html>\n");
        const bool flushed = out.flush();
        sys::closeFile(fd);
        if (flushed) return Status::Done;
        report(path, "cannot write: " + sys::errorText(out.error()));
        return Status::WriteFailed;
    }

    void summarise(double seconds) {
        std::size_t coloured = 0, failed = 0;
        long long bytes = 0;
        for (const Job& job : jobs_) {
            // A page that was cut short counts as failed here, although the index lists it, and
            // its bytes are left out of the total.
            if (job.outcome.status == Status::Done) {
                ++coloured;
                bytes += job.outcome.bytes;
            } else {
                ++failed;
            }
        }
        std::fprintf(stderr, "huecat: %zu files coloured (%s), %ld skipped, %zu failed, in %.2f s\n", coloured,
                     megabytes(bytes).c_str(), skipped_, failed, seconds);
    }

    Session& session_;
    const Options& options_;
    std::string out_;  // the output folder, with a '/'
    std::string outIdentity_;
    std::vector<Job> jobs_;
    long skipped_ = 0;
    Status status_ = Status::Done;
    // Ends above the number of jobs, as each thread draws one index too many before it stops.
    std::atomic<std::size_t> next_{0};
    std::atomic<std::size_t> done_{0};
    // The job started last by any thread, kept for the progress line alone.
    std::atomic<std::size_t> current_{0};
    std::atomic<long long> bytes_{0};
};

}  // namespace

Status colourTrees(Session& session) { return Tree(session).run(); }

}  // namespace hue::host
