// hue_lexers_bench [BUILTIN]: the lexer library against an editor's built-in
// lexers (BUILTIN: a Lexilla-protocol library, by default the one Debian's
// scite package installs), both loaded through the same protocol and driven
// over the same buffer document, in the same run. For each language:
//   whole     CPU time to style the benchmark text (several MB generated
//             from the language's example), best of 7, the two lexers
//             taking turns;
//   keystroke CPU time per keystroke in a 100,000-line text: a character
//             typed in the middle of the middle line, then styled one line
//             at a time from that line until a line ends in the state it had
//             before (as an editor stops), mean of 400 (typed and deleted in
//             turn, over different lines).
#include "buffer_document.h"
#include "corpus.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

using hue::lexers::BufferDocument;
using Scintilla::ILexer5;
using Position = Scintilla::Sci_Position;

namespace {

double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

using CreateLexerFn = ILexer5* (*)(const char*);

CreateLexerFn load(const char* path) {
    void* handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        std::fprintf(stderr, "hue_lexers_bench: %s\n", dlerror());
        return nullptr;
    }
    return reinterpret_cast<CreateLexerFn>(dlsym(handle, "CreateLexer"));
}

// CPU seconds to style the whole text once with a new lexer.
double styleOnce(CreateLexerFn create, const char* name, const std::string& text) {
    ILexer5* lexer = create(name);
    if (lexer == nullptr)
        return 0;
    BufferDocument doc(text);
    const double start = cpuSeconds();
    lexer->Lex(0, doc.Length(), 0, &doc);
    const double used = cpuSeconds() - start;
    lexer->Release();
    return used;
}

// Best of `runs` whole-text stylings for each lexer, the two taking turns,
// so that a slow phase of a shared machine hits both alike. `theirs` null:
// ours alone (the second figure 0).
std::pair<double, double> whole(CreateLexerFn ours, const char* ourName, CreateLexerFn theirs, const char* theirName,
                                const std::string& text, int runs = 7) {
    double best[2] = {1e9, 1e9};
    for (int run = 0; run < runs; ++run) {
        // Alternating which goes first, too.
        for (int turn = 0; turn < 2; ++turn) {
            const int which = (run + turn) % 2;
            if (which == 1 && theirs == nullptr)
                continue;
            const double used = which == 0 ? styleOnce(ours, ourName, text) : styleOnce(theirs, theirName, text);
            best[which] = std::min(best[which], used);
        }
    }
    return {best[0], theirs != nullptr ? best[1] : 0};
}

// Mean CPU seconds per keystroke, and the mean number of lines restyled.
std::pair<double, double> keystrokes(CreateLexerFn create, const char* name, const std::string& text) {
    ILexer5* lexer = create(name);
    if (lexer == nullptr)
        return {0, 0};
    BufferDocument doc(text);
    lexer->Lex(0, doc.Length(), 0, &doc);
    const int count = 400;
    double cpu = 0;
    long lines = 0;
    for (int k = 0; k < count; ++k) {
        const Position line = doc.lines() / 2 + (k / 2) * 37 % 2000;
        const Position at = doc.LineStart(line) + (doc.LineEnd(line) - doc.LineStart(line)) / 2;
        std::vector<int> before;
        for (Position l = line; l < std::min(doc.lines(), line + 5000); ++l)
            before.push_back(doc.GetLineState(l));
        if (k % 2 == 0)
            doc.insert(at, "x");
        else
            doc.erase(at, 1);
        const double start = cpuSeconds();
        for (Position l = line; l < doc.lines(); ++l) {
            const Position from = doc.LineStart(l);
            lexer->Lex(static_cast<Scintilla::Sci_PositionU>(from), doc.LineStart(l + 1) - from, 0, &doc);
            ++lines;
            if (size_t(l - line) < before.size() && doc.GetLineState(l) == before[size_t(l - line)])
                break;
        }
        cpu += cpuSeconds() - start;
    }
    lexer->Release();
    return {cpu / count, double(lines) / count};
}

} // namespace

int main(int argc, char** argv) {
    const char* builtinPath = argc > 1 ? argv[1] : "/usr/lib/scite/liblexilla.so";
    CreateLexerFn ours = load("./libhuelexers.so");
    CreateLexerFn builtin = load(builtinPath);
    if (ours == nullptr)
        return 1;
    struct Language {
        const char* ours;
        const char* builtin;
        const char* extension;
    };
    const Language languages[] = {{"hue.vhdl", "vhdl", ".vhd"},
                                  {"hue.pascal", "pascal", ".pas"},
                                  {"hue.php", "hypertext", ".php"},
                                  {"hue.sqr", "sql", ".sqr"},
                                  {"hue.csharp", "cpp", ".cs"}};
    std::printf("%-11s %8s | %-10s %10s %10s %7s | %12s %12s %11s\n", "language", "MB", "built-in", "hue ms",
                "built-in ms", "ratio", "hue key us", "built-in us", "lines/key");
    for (const Language& language : languages) {
        const std::string example = hue::test::exampleText(HUE_SOURCE_DIR, language.extension);
        const std::string text = hue::test::generatedText(example, 4 << 20);
        std::string big = hue::test::generatedText(example, 1 << 20);
        while (std::count(big.begin(), big.end(), '\n') < 100000)
            big += big;
        size_t cut = 0;
        for (int n = 0; n < 100000; ++n)
            cut = big.find('\n', cut) + 1;
        big.resize(cut);
        const auto [hueWhole, builtinWhole] = whole(ours, language.ours, builtin, language.builtin, text);
        const auto hueKey = keystrokes(ours, language.ours, big);
        std::pair<double, double> builtinKey{0, 0};
        if (builtin != nullptr)
            builtinKey = keystrokes(builtin, language.builtin, big);
        std::printf("%-11s %8.2f | %-10s %10.1f %10.1f %6.2fx | %12.2f %12.2f %5.1f/%-5.1f\n", language.ours,
                    double(text.size()) / 1e6, language.builtin, hueWhole * 1e3, builtinWhole * 1e3,
                    hueWhole > 0 ? builtinWhole / hueWhole : 0, hueKey.first * 1e6, builtinKey.first * 1e6,
                    hueKey.second, builtinKey.second);
    }
    return 0;
}
