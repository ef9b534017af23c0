// Scanning speed of each plug-in over a few MB of generated but realistic
// source, driven the way the editor drives it: one context, every line
// scanned token by token, state carried from line to line.
#include <benchmark/benchmark.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "corpus.h"
#include "line_driver.h"

namespace {

using namespace hue;

constexpr std::size_t textBytes = 4 << 20;

void scanText(benchmark::State& state, const std::string& pluginName, const std::string& text) {
    std::string error;
    std::unique_ptr<host::Plugin> plugin = host::Plugin::load(pluginName, error);
    if (!plugin) {
        state.SkipWithError(error.c_str());
        return;
    }
    const std::vector<std::string_view> lines = host::splitLines(text);
    std::size_t tokens = 0;
    for (auto _ : state) {
        host::Context context(*plugin, {});
        if (context.construct() != 0) {
            state.SkipWithError("construction failed");
            return;
        }
        if (plugin->initParser != nullptr) plugin->initParser(context.raw());
        host::LineDriver driver(context, host::DriveOptions{});
        std::vector<host::Token> out;
        out.reserve(64);
        for (std::string_view line : lines) {
            out.clear();
            if (!driver.scanLine(line, out, error)) {
                state.SkipWithError(error.c_str());
                return;
            }
            tokens += out.size();
        }
        benchmark::DoNotOptimize(tokens);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
    state.counters["tokens/s"] = benchmark::Counter(static_cast<double>(tokens), benchmark::Counter::kIsRate);
    state.counters["MB"] = static_cast<double>(text.size()) / 1e6;
}

}  // namespace

// --write-corpus=DIR writes the generated texts (DIR/<plug-in>.<extension>)
// instead of benchmarking, so that the token dumps of two builds can be
// compared over exactly the text that is measured.
bool writeCorpus(const char* dir) {
    for (const test::LanguageSample& sample : test::languageSamples()) {
        const std::string example = test::exampleText(HUE_SOURCE_DIR, sample.extension);
        if (example.empty()) continue;
        std::ofstream out(std::string(dir) + "/" + sample.plugin + sample.extension, std::ios::binary);
        out << test::generatedText(example, textBytes);
        if (!out) return false;
    }
    return true;
}

int main(int argc, char** argv) {
    const char* option = "--write-corpus=";
    if (argc == 2 && std::strncmp(argv[1], option, std::strlen(option)) == 0)
        return writeCorpus(argv[1] + std::strlen(option)) ? 0 : 1;
    benchmark::Initialize(&argc, argv);
    for (const test::LanguageSample& sample : test::languageSamples()) {
        const std::string example = test::exampleText(HUE_SOURCE_DIR, sample.extension);
        if (example.empty()) continue;
        auto text = std::make_shared<std::string>(test::generatedText(example, textBytes));
        benchmark::RegisterBenchmark(("scan/" + sample.plugin).c_str(), [plugin = sample.plugin,
                                                                         text](benchmark::State& state) {
            scanText(state, plugin, *text);
        })->Unit(benchmark::kMillisecond);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
