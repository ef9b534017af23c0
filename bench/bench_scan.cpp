// Scanning speed of each plug-in over a few MB of generated but realistic
// source, driven the way the editor drives it: one context, every line
// scanned token by token, state carried from line to line.
//
// Beside each plug-in's row stands its floor: the same token stream,
// recorded once from the plug-in and replayed by replayhue (bench/replay/)
// through the very same path (host driver, exports, the skipBlanks calls the
// contract requires, `emit`) with no scanning logic. A scanner cannot cost
// less than its floor; the table at the end sets the two side by side.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "corpus.h"
#include "hue/hue.h"
#include "line_driver.h"
#include "replay/replay.h"

namespace {

using namespace hue;

constexpr std::size_t textBytes = 4 << 20;

// Scans every line of `lines` through one new context of `plugin`, handing
// each line and its tokens to `visit`; false with `error` set when the
// plug-in failed.
template <class Visit>
bool scanAll(host::Plugin& plugin, const std::vector<std::string_view>& lines, Visit&& visit, std::string& error) {
    host::Context context(plugin, {});
    if (context.construct() != 0) {
        error = "construction failed";
        return false;
    }
    if (plugin.initParser != nullptr) plugin.initParser(context.raw());
    host::LineDriver driver(context, host::DriveOptions{});
    std::vector<host::Token> out;
    out.reserve(64);
    for (std::string_view line : lines) {
        out.clear();
        if (!driver.scanLine(line, out, error)) return false;
        visit(line, out);
    }
    return true;
}

void scanText(benchmark::State& state, host::Plugin& plugin, const std::string& text) {
    const std::vector<std::string_view> lines = host::splitLines(text);
    std::string error;
    std::size_t tokens = 0;
    for (auto _ : state) {
        const auto count = [&tokens](std::string_view, const std::vector<host::Token>& out) { tokens += out.size(); };
        if (!scanAll(plugin, lines, count, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        benchmark::DoNotOptimize(tokens);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
    state.counters["tokens/s"] = benchmark::Counter(static_cast<double>(tokens), benchmark::Counter::kIsRate);
    state.counters["MB"] = static_cast<double>(text.size()) / 1e6;
}

std::unique_ptr<host::Plugin> load(benchmark::State& state, const std::string& name) {
    std::string error;
    std::unique_ptr<host::Plugin> plugin = host::Plugin::load(name, error);
    if (!plugin) state.SkipWithError(error.c_str());
    return plugin;
}

void scanRow(benchmark::State& state, const std::string& pluginName, const std::string& text) {
    if (std::unique_ptr<host::Plugin> plugin = load(state, pluginName)) scanText(state, *plugin, text);
}

// The plug-in's token stream over `lines`, as replay records.
bool record(host::Plugin& plugin, const std::vector<std::string_view>& lines, std::vector<replay::Record>& records,
            std::string& error) {
    records.clear();
    return scanAll(
        plugin, lines,
        [&records](std::string_view line, const std::vector<host::Token>& out) {
            for (const host::Token& token : out) {
                const auto end = static_cast<std::size_t>(token.end);
                const bool blanks = end < line.size() && line[end] != ' ' && line[end] != '\t';
                records.push_back(replay::Record{token.end - token.start, static_cast<uint8_t>(token.tokenClass),
                                                 static_cast<uint8_t>(token.lineState), static_cast<uint8_t>(blanks),
                                                 static_cast<int8_t>(token.result)});
            }
        },
        error);
}

void floorRow(benchmark::State& state, const std::string& pluginName, const std::string& text) {
    std::unique_ptr<host::Plugin> plugin = load(state, pluginName);
    if (!plugin) return;
    // The replay plug-in of the same context layout.
    std::unique_ptr<host::Plugin> replay =
        load(state, plugin->layout() == host::Layout::Older ? "replayhue_old" : "replayhue");
    if (!replay) return;
    const std::vector<std::string_view> lines = host::splitLines(text);
    std::vector<replay::Record> records;
    std::string error;
    if (!record(*plugin, lines, records, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    auto hand = reinterpret_cast<replay::SetRecordsFn>(replay->symbol("ReplaySetRecords"));
    if (hand == nullptr) {
        state.SkipWithError("replayhue has no ReplaySetRecords");
        return;
    }
    hand(records.data(), static_cast<int64_t>(records.size()));
    // The replay must give back the stream it was handed, token for token.
    std::vector<replay::Record> replayed;
    if (!record(*replay, lines, replayed, error) || replayed.size() != records.size() ||
        std::memcmp(replayed.data(), records.data(), records.size() * sizeof(replay::Record)) != 0) {
        state.SkipWithError(("the replay differs from " + pluginName + "'s tokens " + error).c_str());
        return;
    }
    scanText(state, *replay, text);
}

// The same text through libhue's C interface: whole into an array of
// tokens, or line by line with each line's state kept (as an editor keeps
// them), into a small array per line.
void capiRow(benchmark::State& state, const std::string& pluginName, const std::string& text, bool byLines) {
    size_t index = 0;
    hue_language* language = nullptr;
    hue_scanner* scanner = nullptr;
    if (hue_find_language(HUE_FIND_NAME, pluginName.c_str(), pluginName.size(), &index) != HUE_OK ||
        hue_language_open(index, nullptr, &language) != HUE_OK || hue_scanner_open(language, &scanner) != HUE_OK) {
        state.SkipWithError(hue_last_message());
        hue_language_close(language);
        return;
    }
    const std::vector<std::string_view> lines = host::splitLines(text);
    std::vector<hue_token> tokens(byLines ? 4096 : text.size() / 2 + 16);
    std::vector<hue_state> states(lines.size());
    std::size_t total = 0;
    for (auto _ : state) {
        size_t count = 0;
        if (!byLines) {
            if (hue_scan_text(scanner, text.data(), text.size(), tokens.data(), tokens.size(), &count) != HUE_OK) {
                state.SkipWithError(hue_scanner_message(scanner));
                break;
            }
            total += count;
            continue;
        }
        hue_state start;
        hue_state_initial(&start);
        const hue_state* before = &start;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (hue_scan_line(scanner, before, lines[i].data(), lines[i].size(), tokens.data(), tokens.size(), &count,
                              &states[i]) != HUE_OK) {
                state.SkipWithError(hue_scanner_message(scanner));
                break;
            }
            total += count;
            before = &states[i];
        }
        benchmark::DoNotOptimize(states.data());
    }
    hue_scanner_close(scanner);
    hue_language_close(language);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
    state.counters["tokens/s"] = benchmark::Counter(static_cast<double>(total), benchmark::Counter::kIsRate);
    state.counters["MB"] = static_cast<double>(text.size()) / 1e6;
}

// The console output, then one line per plug-in: its scanner and its floor
// (the median when repeated), and floor speed / scanner speed.
class SideBySide : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred || (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median")) continue;
            const std::string name = run.run_name.function_name;
            const auto slash = name.find('/');
            const auto rate = run.counters.find("bytes_per_second");
            if (slash == std::string::npos || rate == run.counters.end()) continue;
            speeds_[name.substr(slash + 1)][name.substr(0, slash)] = rate->second.value / (1024.0 * 1024.0);
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\n%-12s %14s %14s %13s\n", "plug-in", "scan MiB/s", "floor MiB/s", "floor/scan");
        for (const auto& [plugin, rows] : speeds_) {
            const auto scan = rows.find("scan");
            const auto floor = rows.find("floor");
            if (scan == rows.end() || floor == rows.end()) continue;
            std::printf("%-12s %14.1f %14.1f %13.2f\n", plugin.c_str(), scan->second, floor->second,
                        floor->second / scan->second);
        }
        std::printf("\n%-12s %14s %14s %10s %16s %10s\n", "plug-in", "scan MiB/s", "C text MiB/s", "of scan",
                    "C lines MiB/s", "of scan");
        for (const auto& [plugin, rows] : speeds_) {
            const auto scan = rows.find("scan");
            const auto text = rows.find("capi");
            const auto lines = rows.find("capi-lines");
            if (scan == rows.end() || text == rows.end() || lines == rows.end()) continue;
            std::printf("%-12s %14.1f %14.1f %9.0f%% %16.1f %9.0f%%\n", plugin.c_str(), scan->second, text->second,
                        100 * text->second / scan->second, lines->second, 100 * lines->second / scan->second);
        }
    }

private:
    std::map<std::string, std::map<std::string, double>> speeds_;
};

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
    // The side-by-side table goes with the console format only.
    bool console = true;
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--benchmark_format=", 19) == 0) console = std::strcmp(argv[i] + 19, "console") == 0;
    benchmark::Initialize(&argc, argv);
    for (const test::LanguageSample& sample : test::languageSamples()) {
        const std::string example = test::exampleText(HUE_SOURCE_DIR, sample.extension);
        if (example.empty()) continue;
        auto text = std::make_shared<std::string>(test::generatedText(example, textBytes));
        benchmark::RegisterBenchmark(("scan/" + sample.plugin).c_str(), [plugin = sample.plugin,
                                                                         text](benchmark::State& state) {
            scanRow(state, plugin, *text);
        })->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("floor/" + sample.plugin).c_str(), [plugin = sample.plugin,
                                                                          text](benchmark::State& state) {
            floorRow(state, plugin, *text);
        })->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("capi/" + sample.plugin).c_str(), [plugin = sample.plugin,
                                                                         text](benchmark::State& state) {
            capiRow(state, plugin, *text, false);
        })->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("capi-lines/" + sample.plugin).c_str(), [plugin = sample.plugin,
                                                                               text](benchmark::State& state) {
            capiRow(state, plugin, *text, true);
        })->Unit(benchmark::kMillisecond);
    }
    if (console) {
        SideBySide reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
    } else {
        benchmark::RunSpecifiedBenchmarks();
    }
    benchmark::Shutdown();
    return 0;
}
