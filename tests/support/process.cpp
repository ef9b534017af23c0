/*
 * Runs huecat as a child process in several ways and collects what it wrote and how it ended. Each
 * way forks, wires up the child's standard streams and ends in execRun, which sets environment,
 * folder, user and memory limit before the exec. The parent then gathers the output through files,
 * pipes or a pseudo-terminal and reaps the child. Files made on the way lie in one scratch folder
 * per test process, under fixed names, so huecat runs of one test process must follow one another.
 * The last functions judge the text that came back.
 */
#include "process.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>

#include "line_driver.h"
#include "test_support.h"

namespace hue::test {

// A folder of this test process's own, so that runs side by side (other
// checkouts, other builds) never share a file.
const std::string& scratch() {
    // Made at the first call and removed by the destructor when the test process exits normally.
    // Forked children must therefore leave by exec or _exit, since a plain exit would run this
    // destructor and delete the parent's folder.
    static const struct Folder {
        std::string path = ::testing::TempDir() + "huecat_test." + std::to_string(getpid()) + "/";
        Folder() {
            std::filesystem::create_directories(path);
            // The mode given at creation is cut by the umask, so it is set again explicitly.
            chmod(path.c_str(), 0777);  // the unprivileged runs write here too
        }
        ~Folder() {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    } folder;
    return folder.path;
}

std::string slurp(const std::string& path) {
    std::string content;
    readFile(path, content);
    return content;
}

std::map<std::string, std::string> filesUnder(const std::string& folder) {
    namespace fs = std::filesystem;
    std::map<std::string, std::string> files;
    if (!fs::exists(folder)) return files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        // is_regular_file follows links, so links need a test of their own to be left out.
        if (entry.is_symlink() || !entry.is_regular_file()) continue;
        files[fs::relative(entry.path(), folder).string()] = slurp(entry.path().string());
    }
    return files;
}

std::string writeTemp(const std::string& name, const std::string& content) {
    const std::string path = scratch() + name;
    // The temporary stream is destroyed at the end of this statement, so the file is written out
    // and closed before its path is returned.
    std::ofstream(path, std::ios::binary) << content;
    return path;
}

std::string huecatPath() { return host::programDirectory() + "huecat"; }

namespace {

// Whether the ordinary user of the unprivileged runs can reach and start
// `program`: every folder on its way searchable by others, the file
// executable by them.
bool othersCanRun(const std::string& program) {
    struct stat info;
    if (stat(program.c_str(), &info) != 0 || (info.st_mode & S_IXOTH) == 0) return false;
    // For /a/b/huecat this checks /a/b, then /a, then /. The root is its own parent, so reaching
    // it has to end the loop.
    for (std::filesystem::path folder = std::filesystem::path(program).parent_path();; folder = folder.parent_path()) {
        if (stat(folder.c_str(), &info) != 0 || (info.st_mode & S_IXOTH) == 0) return false;
        if (folder == folder.root_path() || folder.empty()) return true;
    }
}

// A program the unprivileged runs can start: `program` itself, or, when it
// lies in a folder others cannot enter (a checkout in root's home), a copy
// with the plug-ins beside it in the scratch folder, made once.
std::string reachable(const std::string& program) {
    if (othersCanRun(program)) return program;
    const std::filesystem::path from = std::filesystem::path(program).parent_path();
    const std::filesystem::path to = std::filesystem::path(scratch()) / "reachable-bin";
    const std::filesystem::path copy = to / std::filesystem::path(program).filename();
    // The copy's existence marks the work as done. As a forked child makes it on disk, later
    // children find it too.
    if (!std::filesystem::exists(copy)) {
        std::error_code ignored;
        std::filesystem::create_directories(to, ignored);
        // Others need search permission on this folder whatever the umask left.
        chmod(to.c_str(), 0755);
        for (const auto& entry : std::filesystem::directory_iterator(from, ignored)) {
            const std::string name = entry.path().filename().string();
            // && binds tighter than ||: the program itself is taken, or any name ending in .so
            // with something before the suffix.
            if (entry.path() == std::filesystem::path(program) || name.size() > 3 && name.ends_with(".so"))
                std::filesystem::copy_file(entry.path(), to / name, std::filesystem::copy_options::overwrite_existing,
                                           ignored);
        }
    }
    return copy.string();
}

}  // namespace

// In the child: the run's environment and folder (NO_COLOR is left out
// unless the run sets it), then huecat. Does not return.
[[noreturn]] void execRun(const Launch& run) {
    unsetenv("NO_COLOR");
    // The machine's own configuration file and pager stay out of the tests,
    // unless a run sets them.
    setenv("HUECAT_CONFIG_PATH", "/nonexistent/huecat-test-config", 1);
    setenv("HUECAT_PAGER", "", 1);
    // Applied after the defaults above, so a run can override them. A null value removes the
    // variable, which differs from setting it to an empty string.
    for (const auto& [name, value] : run.env) {
        if (value != nullptr) {
            setenv(name.c_str(), value, 1);
        } else {
            unsetenv(name.c_str());
        }
    }
    // Status 126 means that the preparation failed and 127 that the exec did, as in a shell. The
    // folder is changed first, so a relative program path is resolved from run.cwd.
    if (!run.cwd.empty() && chdir(run.cwd.c_str()) != 0) _exit(126);
    // Must come before the change of user: a copy may have to be read from a folder that only root
    // can enter.
    const std::string program = run.unprivileged && getuid() == 0 ? reachable(run.program) : run.program;
    // The group goes first, because after setuid the process no longer has the right to change it.
    if (run.unprivileged && getuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(126);
    if (run.addressSpace > 0) {
        // The limit survives the exec, so it holds for huecat itself. With the hard limit equally
        // low, an unprivileged program cannot raise it again.
        const struct rlimit limit = {static_cast<rlim_t>(run.addressSpace), static_cast<rlim_t>(run.addressSpace)};
        if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(126);
    }
    std::vector<std::string> argv = {program};
    argv.insert(argv.end(), run.args.begin(), run.args.end());
    // These pointers lead into the strings of argv, so argv must be complete before they are
    // gathered; adding to it later could move the strings. execv needs the null pointer at the
    // end.
    std::vector<char*> raw;
    for (std::string& a : argv) raw.push_back(a.data());
    raw.push_back(nullptr);
    execv(raw[0], raw.data());
    _exit(127);
}

Streamed::Streamed(const Launch& run) {
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) ADD_FAILURE() << "pipe: " << std::strerror(errno);
    pid_ = fork();
    if (pid_ == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        // Once duplicated, the originals must go. A child that kept in[1] would hold its own input
        // open and never see its end.
        for (int fd : {in[0], in[1], out[0], out[1]}) close(fd);
        execRun(run);
    }
    // The parent drops the child's ends. While it held out[1], reading the output would never
    // report the end, even after the child had exited.
    close(in[0]);
    close(out[1]);
    in_ = in[1];
    out_ = out[0];
}
Streamed::~Streamed() {
    if (in_ >= 0) close(in_);
    if (out_ >= 0) close(out_);
    // finish() sets pid_ to -1 after reaping, so a child already waited for is not signalled here.
    // Otherwise it is killed and then reaped, leaving no zombie.
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
}
void Streamed::write(const std::string& text) {
    // A single write call: a partial write counts as a failure and is not continued.
    if (::write(in_, text.data(), text.size()) != static_cast<ssize_t>(text.size())) ADD_FAILURE() << "write";
}
bool Streamed::awaitOutput(const std::string& want) {
    // Gives up after about ten seconds of silence, 100 polls of 100 ms each. Output that arrives
    // restarts the count, so a slow but steady program is not cut off. Text from earlier calls
    // stays in `got` and can satisfy the search at once.
    for (int waited = 0; got.find(want) == std::string::npos; ++waited) {
        struct pollfd ready = {out_, POLLIN, 0};
        if (waited == 100 || poll(&ready, 1, 100) < 0) return false;
        if (ready.revents == 0) continue;
        char buffer[4096];
        const ssize_t n = read(out_, buffer, sizeof buffer);
        if (n <= 0) return got.find(want) != std::string::npos;
        got.append(buffer, static_cast<std::size_t>(n));
        waited = 0;
    }
    return true;
}
int Streamed::finish() {
    // Closing the input tells the child that no more will come. Its output is then drained before
    // the wait, since a child blocked on a full pipe would never exit.
    close(in_);
    in_ = -1;
    char buffer[4096];
    for (ssize_t n; (n = read(out_, buffer, sizeof buffer)) > 0;) got.append(buffer, static_cast<std::size_t>(n));
    // Qualified because the member function of the same name hides the free one.
    const ProcessResult ended = hue::test::finish(pid_);
    pid_ = -1;
    return ended.status;
}

ProcessResult finish(pid_t pid) {
    // Just one of the two fields is filled in, depending on whether the child exited or was killed
    // by a signal; the other keeps its default.
    ProcessResult result;
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    if (WIFEXITED(wstatus)) result.status = WEXITSTATUS(wstatus);
    if (WIFSIGNALED(wstatus)) result.signal = WTERMSIG(wstatus);
    return result;
}

ProcessResult huecat(const Launch& run) {
    const std::string dir = scratch();
    const std::string outPath = run.out.empty() ? dir + "huecat.out" : run.out;
    const std::string errPath = dir + "huecat.err";
    // An input file wins over input text, and with neither the child reads an empty stream. Output
    // goes to files, so the parent can simply wait without draining anything.
    const std::string inPath = !run.inputFile.empty() ? run.inputFile
                               : run.input.empty()    ? "/dev/null"
                                                      : writeTemp("huecat.in", run.input);
    const pid_t pid = fork();
    if (pid == 0) {
        if (!freopen(inPath.c_str(), "rb", stdin) || !freopen(outPath.c_str(), run.appendOut ? "ab" : "wb", stdout) ||
            !freopen(errPath.c_str(), "wb", stderr))
            _exit(127);
        execRun(run);
    }
    ProcessResult result = finish(pid);
    // When the caller named the output file, result.out stays empty and the text is left in that
    // file.
    if (run.out.empty()) result.out = slurp(outPath);
    result.err = slurp(errPath);
    return result;
}

ProcessResult huecat(const std::vector<std::string>& args) { return huecat(Launch(args)); }

// huecat with a pseudo-terminal as its standard output (and input).
ProcessResult huecatOnTerminal(const Launch& run) {
    int master = -1;
    // forkpty makes the terminal the child's standard error as well, so messages land in
    // result.out among the output and result.err stays empty.
    const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
    if (pid == 0) execRun(run);
    ProcessResult result;
    if (pid < 0) {
        ADD_FAILURE() << "forkpty: " << std::strerror(errno);
        return result;
    }
    char buffer[4096];
    // On Linux, reading the master side fails with an error once the child has closed the
    // terminal, so an error ends the loop just as an end of file does.
    for (ssize_t n; (n = read(master, buffer, sizeof buffer)) > 0;) result.out.append(buffer, n);
    close(master);
    const ProcessResult ended = finish(pid);
    result.status = ended.status;
    result.signal = ended.signal;
    return result;
}

// With `piped`, standard input is a pipe that another process fills with
// the contents of that file.
PeakResult huecatPeak(const std::vector<std::string>& args, const std::string& piped) {
    const std::string errPath = scratch() + "peak.err";
    int feed[2] = {-1, -1};
    pid_t feeder = -1;
    if (!piped.empty()) {
        if (pipe(feed) != 0) ADD_FAILURE() << "pipe";
        feeder = fork();
        if (feeder == 0) {
            close(feed[0]);
            const int in = open(piped.c_str(), O_RDONLY);
            char buffer[1 << 16];
            for (ssize_t n; (n = read(in, buffer, sizeof buffer)) > 0;)
                if (write(feed[1], buffer, static_cast<std::size_t>(n)) != n) _exit(1);
            // _exit skips the destructors of statics, among them the one that removes the scratch
            // folder.
            _exit(0);
        }
        // Closed before the next fork, so that neither the parent nor huecat holds a write end.
        // Otherwise huecat would wait for more input after the feeder had finished.
        close(feed[1]);
    }
    const pid_t pid = fork();
    if (pid == 0) {
        if (feed[0] >= 0) {
            dup2(feed[0], 0);
            close(feed[0]);
        } else if (!freopen("/dev/null", "rb", stdin)) {
            _exit(127);
        }
        if (!freopen("/dev/null", "wb", stdout) || !freopen(errPath.c_str(), "wb", stderr)) _exit(127);
        // From here the parent traces this process, and a successful exec stops it with SIGTRAP
        // until the parent lets it go on.
        ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
        // The leak check at exit attaches to the process, which a traced
        // process does not allow.
        const char* asan = std::getenv("ASAN_OPTIONS");
        // Nor is memory the sanitizer holds back from reuse part of huecat's own.
        const std::string options = std::string(asan != nullptr ? asan : "") + ":detect_leaks=0:quarantine_size_mb=0";
        Launch launch(args);
        // Only a pointer is stored, so `options` has to live until execRun has set the variable.
        launch.env.emplace_back("ASAN_OPTIONS", options.c_str());
        execRun(launch);
    }
    PeakResult result;
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);  // stopped at the exec
    // Set while the child is stopped, before huecat runs. TRACEEXIT stops it once more on its way
    // out, when its memory figures can still be read; EXITKILL ends it should the test process
    // die.
    ptrace(PTRACE_SETOPTIONS, pid, nullptr, reinterpret_cast<void*>(PTRACE_O_TRACEEXIT | PTRACE_O_EXITKILL));
    ptrace(PTRACE_CONT, pid, nullptr, nullptr);
    for (;;) {
        waitpid(pid, &wstatus, 0);
        if (WIFEXITED(wstatus) || WIFSIGNALED(wstatus)) break;
        // For a ptrace event the status holds SIGTRAP with the event number in the bits above it,
        // which tells this stop from an ordinary SIGTRAP.
        if ((wstatus >> 8) == (SIGTRAP | (PTRACE_EVENT_EXIT << 8))) {
            std::ifstream status("/proc/" + std::to_string(pid) + "/status");
            // VmHWM is the peak resident size in kB. "VmHWM:  5120 kB" gives 5120, as stol skips
            // the blanks and stops at the unit, and 5120 * 1024 is 5242880 bytes.
            for (std::string line; std::getline(status, line);)
                if (line.rfind("VmHWM:", 0) == 0) result.peakBytes = std::stol(line.substr(6)) * 1024;
            ptrace(PTRACE_CONT, pid, nullptr, nullptr);
        } else {
            // Any other stop is treated as a signal on its way to the child. It is passed on,
            // since continuing with 0 would swallow it.
            ptrace(PTRACE_CONT, pid, nullptr, reinterpret_cast<void*>(static_cast<long>(WSTOPSIG(wstatus))));
        }
    }
    result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    result.err = slurp(errPath);
    if (feeder > 0) {
        // The parent's read end must be closed before the wait. If huecat stopped reading early,
        // the feeder may be blocked on a full pipe, and only the loss of the last reader makes its
        // write fail.
        close(feed[0]);
        waitpid(feeder, nullptr, 0);
    }
    return result;
}

bool validUtf8(const std::string& text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        // The top bits of the first byte give the sequence length: 0xC3 >> 5 is 6, so 2 bytes;
        // 0xE2 >> 4 is 14, so 3. A continuation byte such as 0x80 fits no case and gives 0.
        const std::size_t n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2
                                         : (b >> 4) == 14  ? 3
                                         : (b >> 3) == 30  ? 4
                                                           : 0;
        // A sequence cut off by the end of the text is refused here, before the loop below could
        // read past it.
        if (n == 0 || i + n > text.size()) return false;
        for (std::size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
        i += n;
    }
    return true;
}

// What is wrong with a page, "" when nothing: one doctype; elements closed
// in order; attributes quoted; '&' only in the four entities huecat writes;
// no '<' or '>' in text; no control byte but line feed and tab; UTF-8 text
// when the page says so.
std::string htmlProblems(const std::string& page) {
    const std::string doctype = "<!DOCTYPE html>\n";
    if (page.rfind(doctype, 0) != 0) return "no doctype first";
    // The search starts at 1 to pass over the doctype just found at 0.
    if (page.find("<!DOCTYPE", 1) != std::string::npos) return "a second doctype";
    for (char c : page)
        if ((static_cast<unsigned char>(c) < 0x20 && c != '\n' && c != '\t') || c == 0x7F)
            return "control byte " + std::to_string(static_cast<unsigned char>(c));
    if (page.find("charset=\"utf-8\"") != std::string::npos && !validUtf8(page)) return "not UTF-8";
    // Strict on purpose of the check: names in lower case, one space before each attribute, values
    // in double quotes and without angle brackets. Whatever deviates is reported as a bad tag.
    static const std::regex tag(R"(<(/?)([a-z][a-z0-9]*)((?: [a-z-]+="[^"<>]*")*)>)");
    static const std::regex entity(R"(&(amp|lt|gt|quot);)");
    std::vector<std::string> open;
    std::size_t at = doctype.size();
    while (at < page.size()) {
        const char c = page[at];
        if (c == '>') return "'>' in text at " + std::to_string(at);
        if (c == '&') {
            std::smatch m;
            // match_continuous ties the match to this position; without it the search would accept
            // an entity further on.
            if (!std::regex_search(page.cbegin() + static_cast<long>(at), page.cend(), m, entity,
                                   std::regex_constants::match_continuous))
                return "bare '&' at " + std::to_string(at);
            at += m.length(0);
            continue;
        }
        if (c != '<') {
            ++at;
            continue;
        }
        std::smatch m;
        if (!std::regex_search(page.cbegin() + static_cast<long>(at), page.cend(), m, tag,
                               std::regex_constants::match_continuous))
            return "bad tag at " + std::to_string(at) + ": " + page.substr(at, 40);
        const std::string name = m[2];
        if (m[1].length() == 0) {
            // meta has no end tag, so it is never put on the stack of open elements.
            if (name != "meta") open.push_back(name);
        } else {
            if (open.empty() || open.back() != name) return "</" + name + "> closes nothing open at " + std::to_string(at);
            open.pop_back();
        }
        at += m.length(0);
        if (m[1].length() == 0 && name == "style") {  // CSS up to its end tag
            // CSS may contain '>' or '&', which the text rules would reject, so it is skipped.
            // `at` stops on the end tag itself, and the next round takes "style" off the stack.
            const std::size_t close = page.find("</style>", at);
            if (close == std::string::npos) return "style not closed";
            at = close;
        }
    }
    if (!open.empty()) return "<" + open.back() + "> not closed";
    return "";
}

std::size_t count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    // Moving on by one character counts overlapping finds too: "aa" occurs twice in "aaa".
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

}  // namespace hue::test
