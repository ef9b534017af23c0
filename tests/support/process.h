// huecat run as a process by the tests: its arguments, environment,
// input and output, and what it leaves behind.
#pragma once

#include <sys/types.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace hue::test {

// A folder of this test process's own, so that runs side by side (other
// checkouts, other builds) never share a file.
const std::string& scratch();
std::string slurp(const std::string& path);
// Every regular file under `folder` (links left out), by its path there,
// with its bytes; empty when the folder is missing.
std::map<std::string, std::string> filesUnder(const std::string& folder);
// Writes `content` to scratch() + name; returns that path.
std::string writeTemp(const std::string& name, const std::string& content);
std::string huecatPath();

struct ProcessResult {
    int status = -1;  // exit status; -1 when ended by a signal
    int signal = 0;   // the signal that ended it
    std::string out;
    std::string err;
};

// How one run of huecat is set up.
struct Launch {
    explicit Launch(std::vector<std::string> arguments, std::string standardInput = "")
        : args(std::move(arguments)), input(std::move(standardInput)) {}
    std::vector<std::string> args;
    std::string input;                                     // standard input (else /dev/null)
    std::string inputFile;                                 // standard input read from this file instead
    std::vector<std::pair<std::string, const char*>> env;  // null value: removed
    std::string out;                                       // standard output path (else captured)
    bool appendOut = false;                                // `out` opened to append, as by '>>'
    std::string cwd;
    std::string program = huecatPath();
    bool unprivileged = false;  // run as an ordinary user, so that file modes apply
    long addressSpace = 0;      // a limit on the process's address space, in bytes
};

// In the child: the run's environment, folder and user (NO_COLOR is left
// out, and no configuration file or pager is used, unless the run sets
// them), then huecat. Does not return.
[[noreturn]] void execRun(const Launch& run);
ProcessResult finish(pid_t pid);
ProcessResult huecat(const Launch& run);
ProcessResult huecat(const std::vector<std::string>& args);
// huecat with a pseudo-terminal as its standard output (and input).
ProcessResult huecatOnTerminal(const Launch& run);

// huecat reading standard input from a pipe that the test writes to piece
// by piece, its standard output read as it comes.
class Streamed {
public:
    explicit Streamed(const Launch& run);
    ~Streamed();
    Streamed(const Streamed&) = delete;
    Streamed& operator=(const Streamed&) = delete;
    void write(const std::string& text);
    // Reads what huecat writes until `want` has arrived; false when it has
    // not after ten seconds, a bound that only a huecat waiting for more
    // input before writing can reach.
    bool awaitOutput(const std::string& want);
    // Ends the input and returns huecat's exit status, with the rest of its output.
    int finish();
    std::string got;

private:
    pid_t pid_ = -1;
    int in_ = -1;
    int out_ = -1;
};

// The peak resident memory of huecat's own image (VmHWM, read when it
// exits), whatever the test process held before starting it.
struct PeakResult {
    int status = -1;
    long peakBytes = -1;
    std::string err;
};
// With `piped`, standard input is a pipe that another process fills with
// the contents of that file.
PeakResult huecatPeak(const std::vector<std::string>& args, const std::string& piped = "");

// Whether a text is well-formed UTF-8.
bool validUtf8(const std::string& text);
// What is wrong with a page, "" when nothing: one doctype; elements closed
// in order; attributes quoted; '&' only in the four entities huecat writes;
// no '<' or '>' in text; no control byte but line feed and tab; UTF-8 text
// when the page says so.
std::string htmlProblems(const std::string& page);
// How often `what` occurs in `text`.
std::size_t count(const std::string& text, const std::string& what);

}  // namespace hue::test
