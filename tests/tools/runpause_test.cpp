// runpause as a process on Linux, where system() runs /bin/sh: the joined
// command line, the prompt, and how much of standard input it takes.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "test_support.h"

namespace hue::test {
namespace {

const std::string prompt = "Press the Enter key to close this window...";

// What stands on runpause's standard input.
enum class Input {
    Eof,     // an empty pipe whose writer is gone
    Closed,  // descriptor 0 not open at all
    Typed,   // a pipe the test writes a line into once the prompt is out
};

struct Outcome {
    bool finished = false;  // ended by itself before the deadline
    int status = -1;        // exit status, -1 if killed or signalled
    std::string out;        // standard output and error, in order
    std::string rest;       // what was left unread of the typed line
};

// Runs `program` (beside the test) with `args`. For Input::Typed the line is
// written only after the prompt has arrived, so a prompt that is not flushed
// before the wait shows as a time-out.
Outcome runProgram(const std::string& program, const std::vector<std::string>& args, Input input,
                   const std::string& typed = "") {
    Outcome run;
    int out[2];
    int in[2] = {-1, -1};
    if (pipe(out) != 0 || (input != Input::Closed && pipe(in) != 0)) {
        ADD_FAILURE() << "pipe";
        return run;
    }
    std::vector<std::string> argv = {host::programDirectory() + program};
    argv.insert(argv.end(), args.begin(), args.end());
    const pid_t pid = fork();
    if (pid == 0) {
        if (input == Input::Closed) {
            close(0);
        } else {
            dup2(in[0], 0);
            close(in[0]);
            close(in[1]);
        }
        dup2(out[1], 1);
        dup2(out[1], 2);
        close(out[0]);
        close(out[1]);
        std::vector<char*> raw;
        for (std::string& a : argv) raw.push_back(a.data());
        raw.push_back(nullptr);
        execv(raw[0], raw.data());
        _exit(127);
    }
    close(out[1]);
    if (input == Input::Eof) close(in[1]);

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    bool typedSent = false;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              deadline - std::chrono::steady_clock::now())
                              .count();
        if (left <= 0) break;
        pollfd p = {out[0], POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left)) <= 0) continue;
        char buffer[4096];
        const ssize_t n = read(out[0], buffer, sizeof buffer);
        if (n <= 0) {
            run.finished = true;  // every writer is gone: runpause has ended
            break;
        }
        run.out.append(buffer, static_cast<std::size_t>(n));
        if (input == Input::Typed && !typedSent && run.out.ends_with(prompt)) {
            typedSent = write(in[1], typed.data(), typed.size()) == static_cast<ssize_t>(typed.size());
        }
    }
    if (!run.finished) kill(pid, SIGKILL);
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    if (WIFEXITED(wstatus)) run.status = WEXITSTATUS(wstatus);
    close(out[0]);
    if (input != Input::Closed) {
        if (in[1] >= 0 && input != Input::Eof) close(in[1]);
        char buffer[256];
        ssize_t n;
        while ((n = read(in[0], buffer, sizeof buffer)) > 0) run.rest.append(buffer, static_cast<std::size_t>(n));
        close(in[0]);
    }
    return run;
}

Outcome runpause(const std::vector<std::string>& args, Input input = Input::Eof, const std::string& typed = "") {
    return runProgram("runpause", args, input, typed);
}

struct CommandCase {
    const char* name;
    std::vector<std::string> args;
    std::string commandOutput;  // what the command prints before the prompt
};
void PrintTo(const CommandCase& c, std::ostream* os) { *os << c.name; }

class RunpauseCommand : public ::testing::TestWithParam<CommandCase> {};

// The joined text is handed to sh -c. A final word ending in a backslash
// escapes the blank after it, which makes the trailing blank visible.
TEST_P(RunpauseCommand, RunsTheJoinedLineThenPrompts) {
    const CommandCase& c = GetParam();
    const Outcome run = runpause(c.args);
    ASSERT_TRUE(run.finished) << run.out;
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, c.commandOutput + prompt);
}

INSTANTIATE_TEST_SUITE_P(
    Table, RunpauseCommand,
    ::testing::Values(
        CommandCase{"TrailingBlankAfterTheLastWord", {"printf", ":%s:", "x\\"}, ":x :"},
        // A word holding blanks is not quoted again: the shell splits it.
        CommandCase{"WordsJoinedByOneBlankNothingQuoted", {"printf", ":%s:", "a  b", "c\\"}, ":a::b::c :"},
        CommandCase{"NoArgumentsStillPrompts", {}, ""},
        CommandCase{"FailingCommand", {"echo", "ran;", "exit", "3"}, "ran\n"}),
    [](const ::testing::TestParamInfo<CommandCase>& info) { return std::string(info.param.name); });

TEST(Runpause, UnknownCommandStillPromptsAndExitsZero) {
    const Outcome run = runpause({"hue-no-such-command"});
    ASSERT_TRUE(run.finished) << run.out;
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("hue-no-such-command"), std::string::npos) << "the shell's complaint";
    EXPECT_TRUE(run.out.ends_with(prompt)) << run.out;
}

TEST(Runpause, InputAtEndOrClosedReturnsAtOnce) {
    for (const Input input : {Input::Eof, Input::Closed}) {
        const Outcome run = runpause({"echo", "done"}, input);
        ASSERT_TRUE(run.finished) << "input " << static_cast<int>(input);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out, "done\n" + prompt);
    }
}

// The prompt must be out before the wait (the line is typed only once it is
// seen), and only the first byte of the line is taken.
TEST(Runpause, TakesOneByteOfATypedLine) {
    const Outcome run = runpause({"echo", "go"}, Input::Typed, "xyz\n");
    ASSERT_TRUE(run.finished) << "no prompt before the wait, or it waited for more: " << run.out;
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "go\n" + prompt);
    EXPECT_EQ(run.rest, "yz\n");
}

// A copy of runpause whose malloc always fails: no command, prompt still shown.
TEST(Runpause, AllocationFailureSkipsTheCommandButPrompts) {
    const Outcome run = runProgram("runpause_nomem", {"echo", "ran"}, Input::Eof);
    ASSERT_TRUE(run.finished) << run.out;
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, prompt);
}

}  // namespace
}  // namespace hue::test
