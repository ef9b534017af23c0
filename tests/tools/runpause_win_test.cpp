// runpause.exe as a process under Windows, where system() runs the real
// command interpreter: the joined command line, the prompt, how much of
// standard input it takes, and what the executable imports.
#include <windows.h>

#include <chrono>
#include <mutex>
#include <string>
#include <thread>

#include "pe_image.h"
#include "test_support.h"

namespace hue::test {
namespace {

const std::string prompt = "Press the Enter key to close this window...";

// What stands on runpause's standard input.
enum class Input {
    Eof,     // an empty pipe whose writer is gone
    Closed,  // no standard input handle at all
    Typed,   // a pipe the test writes a line into once the prompt is out
};

struct Outcome {
    bool finished = false;  // ended by itself before the deadline
    DWORD status = 0xffffffff;
    std::string out;   // standard output and error, in order
    std::string rest;  // what was left unread of the typed line
};

// Runs runpause.exe with `arguments` as the rest of its command line. For
// Input::Typed the line is written only after the prompt has arrived, so a
// prompt that is not flushed before the wait shows as a time-out.
Outcome runpause(const std::string& arguments, Input input = Input::Eof, const std::string& typed = "") {
    Outcome run;
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    HANDLE outRead = nullptr, outWrite = nullptr, inRead = nullptr, inWrite = nullptr;
    if (!CreatePipe(&outRead, &outWrite, &inherit, 0) ||
        (input != Input::Closed && !CreatePipe(&inRead, &inWrite, &inherit, 0))) {
        ADD_FAILURE() << "CreatePipe";
        return run;
    }
    SetHandleInformation(outRead, HANDLE_FLAG_INHERIT, 0);
    if (inWrite) SetHandleInformation(inWrite, HANDLE_FLAG_INHERIT, 0);

    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = inRead;  // null: no standard input
    startup.hStdOutput = outWrite;
    startup.hStdError = outWrite;
    std::string commandLine = "\"" + host::programDirectory() + "runpause.exe\"";
    if (!arguments.empty()) commandLine += " " + arguments;
    PROCESS_INFORMATION process = {};
    const BOOL started = CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                                        &startup, &process);
    CloseHandle(outWrite);
    if (input == Input::Eof) {
        CloseHandle(inWrite);
        inWrite = nullptr;
    }
    if (!started) {
        ADD_FAILURE() << "CreateProcess " << commandLine << ": " << GetLastError();
        return run;
    }
    CloseHandle(process.hThread);

    std::mutex lock;
    std::string out;
    std::thread reader([&] {
        char buffer[4096];
        DWORD n = 0;
        while (ReadFile(outRead, buffer, sizeof buffer, &n, nullptr) && n > 0) {
            std::lock_guard<std::mutex> guard(lock);
            out.append(buffer, n);
        }
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    auto msLeft = [&] {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        return static_cast<DWORD>(std::max<long long>(0, left.count()));
    };
    if (input == Input::Typed) {
        for (;;) {
            {
                std::lock_guard<std::mutex> guard(lock);
                if (out.ends_with(prompt)) break;
            }
            if (msLeft() == 0 || WaitForSingleObject(process.hProcess, 20) == WAIT_OBJECT_0) break;
        }
        DWORD written = 0;
        WriteFile(inWrite, typed.data(), static_cast<DWORD>(typed.size()), &written, nullptr);
    }
    run.finished = WaitForSingleObject(process.hProcess, msLeft()) == WAIT_OBJECT_0;
    if (!run.finished) TerminateProcess(process.hProcess, 0xdead);
    WaitForSingleObject(process.hProcess, INFINITE);
    GetExitCodeProcess(process.hProcess, &run.status);
    CloseHandle(process.hProcess);
    reader.join();
    CloseHandle(outRead);
    run.out = out;
    if (inWrite) CloseHandle(inWrite);
    if (inRead) {
        char buffer[256];
        DWORD n = 0;
        while (ReadFile(inRead, buffer, sizeof buffer, &n, nullptr) && n > 0) run.rest.append(buffer, n);
        CloseHandle(inRead);
    }
    return run;
}

struct CommandCase {
    const char* name;
    const char* arguments;      // the command line after the program name
    std::string commandOutput;  // what the command prints before the prompt
};
void PrintTo(const CommandCase& c, std::ostream* os) { *os << c.name; }

class RunpauseCommand : public ::testing::TestWithParam<CommandCase> {};

// echo prints its text to the end, so the trailing blank shows.
TEST_P(RunpauseCommand, RunsTheJoinedLineThenPrompts) {
    const CommandCase& c = GetParam();
    const Outcome run = runpause(c.arguments);
    ASSERT_TRUE(run.finished) << run.out;
    EXPECT_EQ(run.status, 0u);
    EXPECT_EQ(run.out, c.commandOutput + prompt);
}

INSTANTIATE_TEST_SUITE_P(
    Table, RunpauseCommand,
    ::testing::Values(
        CommandCase{"TrailingBlankAfterTheLastWord", "echo dir /w", "dir /w \r\n"},
        // Quotes group at start-up and are gone; none are added back, and a
        // wildcard is a word like any other.
        CommandCase{"QuotesRemovedNoneAddedNoWildcards", "echo \"x  y\" *", "x  y * \r\n"},
        CommandCase{"NoArgumentsStillPrompts", "", ""},
        CommandCase{"FailingCommand", "echo ran& exit 3", "ran\r\n"}),
    [](const ::testing::TestParamInfo<CommandCase>& info) { return std::string(info.param.name); });

TEST(Runpause, UnknownCommandStillPromptsAndExitsZero) {
    const Outcome run = runpause("hue-no-such-command");
    ASSERT_TRUE(run.finished) << run.out;
    EXPECT_EQ(run.status, 0u);
    EXPECT_NE(run.out.find("hue-no-such-command"), std::string::npos) << "the interpreter's complaint";
    EXPECT_TRUE(run.out.ends_with(prompt)) << run.out;
}

// (The other cases already run with input at its end.)
TEST(Runpause, NoInputHandleReturnsAtOnce) {
    const Outcome run = runpause("echo done", Input::Closed);
    ASSERT_TRUE(run.finished) << run.out;
    EXPECT_EQ(run.status, 0u);
    EXPECT_EQ(run.out, "done \r\n" + prompt);
}

// The prompt must be out before the wait (the line is typed only once it is
// seen), and only the first byte of the line is taken.
TEST(Runpause, TakesOneByteOfATypedLine) {
    const Outcome run = runpause("echo go", Input::Typed, "xyz\r\n");
    ASSERT_TRUE(run.finished) << "no prompt before the wait, or it waited for more: " << run.out;
    EXPECT_EQ(run.status, 0u);
    EXPECT_EQ(run.out, "go \r\n" + prompt);
    EXPECT_EQ(run.rest, "yz\r\n");
}

TEST(Runpause, ConsoleProgramImportingOnlyTheSystemAndCRuntime) {
    const PeImage image = readPeImage(host::programDirectory() + "runpause.exe");
    ASSERT_TRUE(image.ok);
    EXPECT_EQ(image.subsystem, IMAGE_SUBSYSTEM_WINDOWS_CUI);
    EXPECT_EQ(importedDlls(image), (std::set<std::string>{"KERNEL32.DLL", "MSVCRT.DLL"}));
}

}  // namespace
}  // namespace hue::test
