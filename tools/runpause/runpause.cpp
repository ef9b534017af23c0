// runpause: runs its arguments as one command line through the command
// interpreter, then waits for Enter so that a console opened for the command
// stays on screen until its output has been read.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#if defined(_WIN32)
#include <io.h>
// Arguments reach the command exactly as the start-up code split them: no
// wildcard expansion, whatever the toolchain's default.
int _dowildcard = 0;
#define readByte(fd, buffer) _read((fd), (buffer), 1)
#else
#include <unistd.h>
#define readByte(fd, buffer) read((fd), (buffer), 1)
#endif

namespace {

const char prompt[] = "Press the Enter key to close this window...";

// Every argument followed by one blank, the last one too, in a heap block of
// exactly the joined length plus its NUL. Null if the heap refuses.
char* joinArguments(int count, char** arguments) {
    std::size_t size = 1;
    for (int i = 0; i < count; ++i) size += std::strlen(arguments[i]) + 1;
    char* text = static_cast<char*>(std::malloc(size));
    if (text == nullptr) return nullptr;
    char* end = text;
    for (int i = 0; i < count; ++i) {
        const std::size_t length = std::strlen(arguments[i]);
        std::memcpy(end, arguments[i], length);
        end += length;
        *end++ = ' ';
    }
    *end = '\0';
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    // With no arguments the interpreter still runs, with an empty command.
    if (char* command = joinArguments(argc > 0 ? argc - 1 : 0, argv + 1)) {
        (void)std::system(command);
        std::free(command);
    }
    std::fputs(prompt, stdout);
    std::fflush(stdout);
    // One byte only: the rest of a typed line stays with whoever reads next.
    char byte;
    (void)readByte(0, &byte);
    return 0;
}
