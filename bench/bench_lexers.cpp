// hue_lexers_bench [BUILTIN]: the lexer library against an editor's built-in
// lexers (BUILTIN: a Lexilla-protocol library, by default the one Debian's
// scite package installs), both loaded through the same protocol and driven
// over the same buffer document, in the same run. For each language:
//   whole     CPU time to style the benchmark text (several MB generated
//             from the language's example), best of 7 (HUE_BENCH_RUNS), the lexers taking
//             turns: ours by today's rules (its default), the built-in one,
//             and ours by the editor's rules (lexer.hue.rules=classic), with
//             today's rate as a share of the editor's ("today's");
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
#include <cstdlib>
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

// CPU seconds to style the whole text once with a new lexer (`rules`: its
// lexer.hue.rules, or null to leave it as it is). Never inlined, so that a
// profiler can count it alone.
[[gnu::noinline]] double styleOnce(CreateLexerFn create, const char* name, const char* rules, const std::string& text) {
    ILexer5* lexer = create(name);
    if (lexer == nullptr)
        return 0;
    if (rules != nullptr)
        lexer->PropertySet("lexer.hue.rules", rules);
    BufferDocument doc(text);
    const double start = cpuSeconds();
    lexer->Lex(0, doc.Length(), 0, &doc);
    const double used = cpuSeconds() - start;
    lexer->Release();
    return used;
}

// One lexer of a comparison.
struct Contender {
    CreateLexerFn create;  // null: left out (its figure 0)
    const char* name;
    const char* rules;
};

// Best of `runs` whole-text stylings for each contender, taking turns (the
// order turning too), so that a slow phase of a shared machine hits all
// alike.
std::vector<double> whole(const std::vector<Contender>& contenders, const std::string& text, int runs) {
    std::vector<double> best(contenders.size(), 1e9);
    // HUE_BENCH_CONTENDER: one contender only (0 ours, 1 the built-in lexer,
    // 2 ours by the editor's rules), for a profiler that counts each alone.
    const char* onlySet = std::getenv("HUE_BENCH_CONTENDER");
    const int only = onlySet != nullptr ? std::atoi(onlySet) : -1;
    for (int run = 0; run < runs; ++run) {
        for (size_t turn = 0; turn < contenders.size(); ++turn) {
            const size_t which = (static_cast<size_t>(run) + turn) % contenders.size();
            const Contender& c = contenders[which];
            if (c.create != nullptr && (only < 0 || static_cast<size_t>(only) == which))
                best[which] = std::min(best[which], styleOnce(c.create, c.name, c.rules, text));
        }
    }
    for (size_t i = 0; i < contenders.size(); ++i)
        if (contenders[i].create == nullptr || (only >= 0 && static_cast<size_t>(only) != i))
            best[i] = 0;
    return best;
}

// Mean CPU seconds per keystroke, and the mean number of lines restyled.
std::pair<double, double> keystrokes(CreateLexerFn create, const char* name, const std::string& text) {
    ILexer5* lexer = std::getenv("HUE_BENCH_CONTENDER") == nullptr ? create(name) : nullptr;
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
    // HUE_BENCH_RUNS: stylings of each text (best of them); 1 under a
    // profiler that counts instructions, where a best of several adds nothing
    // (with --toggle-collect='*styleOnce*', the whole-text stylings alone).
    const char* runsSet = std::getenv("HUE_BENCH_RUNS");
    const int runs = runsSet != nullptr && std::atoi(runsSet) > 0 ? std::atoi(runsSet) : 7;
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
    std::printf("%-11s %8s | %-10s %10s %10s %7s | %12s %8s | %12s %12s %11s\n", "language", "MB", "built-in",
                "hue ms", "built-in ms", "ratio", "classic ms", "today's", "hue key us", "built-in us", "lines/key");
    // HUE_BENCH_LANGUAGE: one language only ("pascal"), for a profiler.
    const char* only = std::getenv("HUE_BENCH_LANGUAGE");
    for (const Language& language : languages) {
        if (only != nullptr && std::string("hue.") + only != language.ours)
            continue;
        const std::string example = hue::test::exampleText(HUE_SOURCE_DIR, language.extension);
        const std::string text = hue::test::generatedText(example, 4 << 20);
        std::string big = hue::test::generatedText(example, 1 << 20);
        while (std::count(big.begin(), big.end(), '\n') < 100000)
            big += big;
        size_t cut = 0;
        for (int n = 0; n < 100000; ++n)
            cut = big.find('\n', cut) + 1;
        big.resize(cut);
        // Ours by today's rules (the lexers' default), the built-in lexer,
        // and ours by the editor's rules.
        const std::vector<double> best = whole(
            {{ours, language.ours, nullptr}, {builtin, language.builtin, nullptr}, {ours, language.ours, "classic"}},
            text, runs);
        const double hueWhole = best[0], builtinWhole = best[1], classicWhole = best[2];
        const auto hueKey = keystrokes(ours, language.ours, big);
        std::pair<double, double> builtinKey{0, 0};
        if (builtin != nullptr)
            builtinKey = keystrokes(builtin, language.builtin, big);
        std::printf("%-11s %8.2f | %-10s %10.1f %10.1f %6.2fx | %12.1f %7.0f%% | %12.2f %12.2f %5.1f/%-5.1f\n",
                    language.ours, double(text.size()) / 1e6, language.builtin, hueWhole * 1e3, builtinWhole * 1e3,
                    hueWhole > 0 ? builtinWhole / hueWhole : 0, classicWhole * 1e3,
                    hueWhole > 0 ? 100 * classicWhole / hueWhole : 0, hueKey.first * 1e6, builtinKey.first * 1e6,
                    hueKey.second, builtinKey.second);
    }
    return 0;
}
