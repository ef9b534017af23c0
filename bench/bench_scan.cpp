// Scanning speed of each plug-in, driven the way the editor drives it: one
// context, every line scanned token by token, state carried from line to
// line. Two texts per language, each a row of its own:
//
//   real      published source files (`--corpus DIR`, prepared by
//             bench/prepare_corpus.sh): all files of the plug-in's
//             extensions below DIR/<plug-in>/, one after another through one
//             context, as one long text; SQR has none, so no real row
//   repeated  the bundled example repeated with variation to 4 MiB, which a
//             branch predictor learns far better than real code
//
// Beside each scanner row stands its floor: the plug-in's own token stream,
// recorded from it while it scans the same text and replayed by replayhue
// (bench/replay/) through the very same path. The floor includes, per
// token: the host driver's call of ParseToken and its checks, the export,
// every skipBlanks call the scanner made for that token, at the same places
// (so it walks the same blanks), and `emit` storing cursor, class and
// lineState; per line: the line copy, ParseBackscan's call (an empty
// function) and the driver's per-line work. It excludes everything a scanner
// decides: looking at bytes to find where a token ends, keyword lookups,
// dispatch on the first byte, the backscan's look at the line, and the
// scanner's own state. A scanner cannot cost less than its floor.
//
// The floor row is checked before it is timed: the replay, recorded the
// same way, must give back the scanner's records and skipBlanks calls byte
// for byte; a replay that drops or moves a call fails its row.
// `--drop-call` hands the replay a stream with one call removed, to show
// that check failing.
//
// Every row warms up for the same time before it is timed, and unless told
// otherwise the rows run as five repetitions in random interleaved order,
// so that a slow phase of a shared machine hits scanner and floor alike.
// `--before DIR` adds the same rows for another build in DIR, interleaved
// with these, for a before/after comparison in one run: its plug-in files
// for the scan and floor rows, its libhue.so.1 (loaded beside this one) for
// the C interface's rows.
// The C interface's rows scan by the editor's rules, as the plug-in files
// do; the `current` row scans the whole text by today's rules, for their
// cost beside the editor's (the "C text" row) in the same run.
// `--pass ROW` scans one row's text once and prints what it scanned, for a
// profiler: the pass is the function `measuredPass`.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <type_traits>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "corpus.h"
#include "hue/hue.h"
#include "hue_registry.h"
#include "line_driver.h"
#include "replay/replay.h"

namespace {

using namespace hue;

constexpr std::size_t repeatedBytes = 4 << 20;

struct Text {
    std::string kind;  // "real" or "repeated"
    std::string bytes;
    std::vector<std::string_view> lines;
    std::size_t files = 1;
};

// The recorder of skipBlanks calls. While a stream is recorded, the context's
// skipBlanks is `recordingSkipBlanks`: it notes where each call starts, in
// bytes from the cursor the ParseToken call began at (plug-ins store the
// cursor only when the token ends, so the field still holds that start),
// then skips as the host does.
char** recordedCursor = nullptr;
std::vector<int32_t>* recordedCalls = nullptr;

HUE_CALLBACK char* HUE_CDECL recordingSkipBlanks(char* position) {
    recordedCalls->push_back(static_cast<int32_t>(position - *recordedCursor));
    return host::skipBlanks(position);
}

// Scans every line of `lines` through one new context of `plugin`, handing
// each token to `visit` as it is taken; false with `error` set when the
// plug-in failed. With `calls`, the context's skipBlanks calls are recorded
// into it.
template <class Visit>
bool scanAll(host::Plugin& plugin, const std::vector<std::string_view>& lines, Visit&& visit, std::string& error,
             std::vector<int32_t>* calls = nullptr) {
    host::Context context(plugin, {});
    if (context.construct() != 0) {
        error = "construction failed";
        return false;
    }
    if (calls != nullptr) {
        recordedCursor = &context.cursor();
        recordedCalls = calls;
        context.skipBlanksFn() = &recordingSkipBlanks;
    }
    if (plugin.initParser != nullptr) plugin.initParser(context.raw());
    host::LineDriver driver(context, host::DriveOptions{});
    for (std::string_view line : lines)
        if (!driver.visitLine(line, visit, error)) return false;
    return true;
}

// One pass over the text, counting tokens; kept out of line so that a
// profiler can collect exactly this.
[[gnu::noinline]] bool measuredPass(host::Plugin& plugin, const Text& text, std::size_t& tokens, std::string& error) {
    const bool scanned = scanAll(plugin, text.lines, [&tokens](const host::Token&) { ++tokens; }, error);
    benchmark::DoNotOptimize(tokens);  // and no tail call, which a profiler would take for the pass's end
    return scanned;
}

void scanText(benchmark::State& state, host::Plugin& plugin, const Text& text) {
    std::string error;
    std::size_t tokens = 0;
    for (auto _ : state) {
        if (!measuredPass(plugin, text, tokens, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        benchmark::DoNotOptimize(tokens);
    }
    const auto passes = static_cast<double>(state.iterations());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.bytes.size()));
    state.counters["MiB"] = static_cast<double>(text.bytes.size()) / (1024.0 * 1024.0);
    state.counters["files"] = static_cast<double>(text.files);
    state.counters["tokens"] = static_cast<double>(tokens) / passes;
}

// A plug-in's token stream as replay records, and where each of its
// skipBlanks calls started, record after record.
struct Stream {
    std::vector<replay::Record> records;
    std::vector<int32_t> calls;
    bool operator==(const Stream& other) const {
        return records.size() == other.records.size() && calls == other.calls &&
               std::memcmp(records.data(), other.records.data(), records.size() * sizeof(replay::Record)) == 0;
    }
};

// The driver visits each token right after its ParseToken call, so the calls
// noted since the previous token are this token's.
bool record(host::Plugin& plugin, const Text& text, Stream& stream, std::string& error) {
    stream.records.clear();
    stream.calls.clear();
    std::size_t callsBefore = 0;
    bool fits = true;
    const bool scanned = scanAll(
        plugin, text.lines,
        [&](const host::Token& token) {
            const std::size_t count = stream.calls.size() - callsBefore;
            callsBefore = stream.calls.size();
            fits = fits && count <= 255;
            stream.records.push_back(replay::Record{token.end - token.start, static_cast<uint8_t>(token.tokenClass),
                                                    static_cast<uint8_t>(token.lineState),
                                                    static_cast<uint8_t>(count), static_cast<int8_t>(token.result)});
        },
        error, &stream.calls);
    if (!fits) error = "a token made more than 255 skipBlanks calls";
    return scanned && fits;
}

// Options of this run.
struct Options {
    std::string corpus;  // --corpus DIR
    std::string before;  // --before DIR
    std::string pass;    // --pass ROW
    bool dropCall = false;
};
Options options;

// What the name of a row of the --before folder's plug-ins ends in.
constexpr std::string_view beforeSuffix = "@before";

// One build's scanner: the name (this build's linked scanner, as huecat and
// libhue use it) or the path of its plug-in file in the --before folder.
std::string pluginPath(const std::string& plugin, bool before) {
    return before ? options.before + "/" + plugin + ".so" : plugin;
}

// Plug-ins stay loaded for the whole run, each loaded once.
host::Plugin* loaded(const std::string& nameOrPath, std::string& error) {
    static std::map<std::string, std::unique_ptr<host::Plugin>> plugins;
    std::unique_ptr<host::Plugin>& plugin = plugins[nameOrPath];
    if (!plugin)
        plugin = nameOrPath.find('/') == std::string::npos ? host::Plugin::linked(nameOrPath, error)
                                                           : host::Plugin::load(nameOrPath, error);
    return plugin.get();
}

void scanRow(benchmark::State& state, const std::string& plugin, const Text& text) {
    std::string error;
    host::Plugin* scanner = loaded(plugin, error);
    if (scanner == nullptr) return state.SkipWithError(error.c_str());
    scanText(state, *scanner, text);
}

// A floor row's replay and the stream it replays, recorded and checked once.
struct Floor {
    host::Plugin* replay = nullptr;
    Stream stream;
    std::string error;  // empty: checked
};

void handOver(const Floor& floor);

// Records `plugin`'s stream over `text` and checks that the replay gives it
// back, calls included.
Floor prepareFloor(const std::string& plugin, const Text& text) {
    Floor floor;
    std::string& error = floor.error;
    host::Plugin* scanner = loaded(plugin, error);
    if (scanner == nullptr) return floor;
    // The replay plug-in of the same context layout.
    floor.replay = loaded(scanner->layout() == host::Layout::Older ? "replayhue_old" : "replayhue", error);
    if (floor.replay == nullptr) return floor;
    if (floor.replay->symbol("ReplaySetRecords") == nullptr) {
        error = "replayhue has no ReplaySetRecords";
        return floor;
    }
    Stream& recorded = floor.stream;
    if (!record(*scanner, text, recorded, error)) return floor;
    if (options.dropCall) {
        // The last token that made a call makes one fewer.
        for (std::size_t i = recorded.records.size(); i-- > 0;) {
            if (recorded.records[i].calls == 0) continue;
            std::size_t at = 0;
            for (std::size_t j = 0; j < i; ++j) at += recorded.records[j].calls;
            --recorded.records[i].calls;
            recorded.calls.erase(recorded.calls.begin() + static_cast<std::ptrdiff_t>(at));
            break;
        }
    }
    handOver(floor);
    Stream replayed;
    if (!record(*floor.replay, text, replayed, error)) return floor;
    if (options.dropCall) record(*scanner, text, recorded, error);  // compared with what the scanner really did
    if (!(replayed == recorded)) {
        char why[200];
        std::snprintf(why, sizeof why, "the replay differs from %s: %zu/%zu tokens, %zu/%zu skipBlanks calls",
                      plugin.c_str(), replayed.records.size(), recorded.records.size(), replayed.calls.size(),
                      recorded.calls.size());
        error = why;
    }
    return floor;
}

// Every floor row replays its own stream: handed over before each pass.
void handOver(const Floor& floor) {
    reinterpret_cast<replay::SetRecordsFn>(floor.replay->symbol("ReplaySetRecords"))(
        floor.stream.records.data(), static_cast<int64_t>(floor.stream.records.size()), floor.stream.calls.data(),
        static_cast<int64_t>(floor.stream.calls.size()));
}

void floorRow(benchmark::State& state, const std::string& plugin, const Text& text) {
    static std::map<std::pair<std::string, const Text*>, Floor> floors;
    const auto key = std::make_pair(plugin, &text);
    auto found = floors.find(key);
    if (found == floors.end()) found = floors.emplace(key, prepareFloor(plugin, text)).first;
    const Floor& floor = found->second;
    if (!floor.error.empty()) return state.SkipWithError(floor.error.c_str());
    handOver(floor);
    scanText(state, *floor.replay, text);
}

// The same text through libhue's C interface: whole into an array of
// tokens (Whole); line by line with each line's state kept, as an editor
// keeps them, one call a line into a small array (Lines); or the lines and
// their states rangeLines at a time, as an editor styles a range (Range);
// whole by today's rules (Current).
enum class CapiWay { Whole, Lines, Range, Current };
constexpr size_t rangeLines = 64;  // lines per call in the Range way

const char* capiKind(CapiWay way) {
    return way == CapiWay::Whole   ? "capi"
           : way == CapiWay::Lines ? "capi-lines"
           : way == CapiWay::Range ? "capi-range"
                                   : "current";
}

// The C interface's functions the rows call: this build's, or those of the
// libhue.so.1 in the --before folder, loaded on its own (dlopen by path).
struct Api {
    decltype(&hue_find_language) findLanguage = hue_find_language;
    decltype(&hue_language_open) languageOpen = hue_language_open;
    decltype(&hue_language_close) languageClose = hue_language_close;
    decltype(&hue_scanner_open) scannerOpen = hue_scanner_open;
    // null in a library older than the two rule sets (the editor's rules only)
    decltype(&hue_scanner_open_rules) scannerOpenRules = hue_scanner_open_rules;
    decltype(&hue_scanner_close) scannerClose = hue_scanner_close;
    decltype(&hue_scanner_message) scannerMessage = hue_scanner_message;
    decltype(&hue_last_message) lastMessage = hue_last_message;
    decltype(&hue_scan_text) scanText = hue_scan_text;
    decltype(&hue_scan_line) scanLine = hue_scan_line;
    decltype(&hue_scan_lines) scanLines = hue_scan_lines;
    decltype(&hue_state_initial) stateInitial = hue_state_initial;
};
const Api thisBuild;

// The --before build's C interface; null (with `error`) when its library
// cannot be loaded or lacks a function.
const Api* beforeApi(std::string& error) {
    static Api api;
    static std::string why = "not loaded";
    static bool tried = false;
    if (!tried) {
        tried = true;
        const std::string path = options.before + "/libhue.so.1";
        void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr) {
            why = dlerror();
        } else {
            bool all = true;
            auto take = [&](auto& function, const char* name) {
                void* found = dlsym(library, name);
                if (found == nullptr) all = false;
                function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(found);
            };
            take(api.findLanguage, "hue_find_language");
            take(api.languageOpen, "hue_language_open");
            take(api.languageClose, "hue_language_close");
            take(api.scannerOpen, "hue_scanner_open");
            take(api.scannerClose, "hue_scanner_close");
            take(api.scannerMessage, "hue_scanner_message");
            take(api.lastMessage, "hue_last_message");
            take(api.scanText, "hue_scan_text");
            take(api.scanLine, "hue_scan_line");
            take(api.scanLines, "hue_scan_lines");
            take(api.stateInitial, "hue_state_initial");
            api.scannerOpenRules =
                reinterpret_cast<decltype(api.scannerOpenRules)>(dlsym(library, "hue_scanner_open_rules"));
            if (all) why.clear(); else why = path + " lacks a function of the C interface";
        }
    }
    error = why;
    return why.empty() ? &api : nullptr;
}

struct CapiScan {
    const Api& api;
    hue_language* language = nullptr;
    hue_scanner* scanner = nullptr;
    std::vector<hue_token> tokens;
    std::vector<hue_state> states;
    std::string error;  // empty: open

    CapiScan(const Api& functions, const std::string& pluginName, const Text& text, CapiWay way) : api(functions) {
        size_t index = 0;
        if (api.findLanguage(HUE_FIND_NAME, pluginName.c_str(), pluginName.size(), &index) != HUE_OK ||
            api.languageOpen(index, nullptr, &language) != HUE_OK) {
            error = api.lastMessage();
            return;
        }
        const hue_rules rules = way == CapiWay::Current ? HUE_RULES_CURRENT : HUE_RULES_CLASSIC;
        if (api.scannerOpenRules == nullptr && way == CapiWay::Current) {
            error = "this libhue has the editor's rules only";
            return;
        }
        if ((api.scannerOpenRules != nullptr ? api.scannerOpenRules(language, rules, &scanner)
                                             : api.scannerOpen(language, &scanner)) != HUE_OK) {
            error = api.lastMessage();
            return;
        }
        // Today's rules give blanks tokens of their own: up to a token a byte.
        tokens.resize(way == CapiWay::Current ? text.bytes.size() + 16
                      : way == CapiWay::Whole ? text.bytes.size() / 2 + 16 : 4096 * (way == CapiWay::Range ? rangeLines : 1));
        states.resize(text.lines.size());
    }
    ~CapiScan() {
        api.scannerClose(scanner);
        api.languageClose(language);
    }
    CapiScan(const CapiScan&) = delete;
    CapiScan& operator=(const CapiScan&) = delete;
};

// One pass through the C interface, adding the tokens to `total`; kept out
// of line, like measuredPass, for a profiler.
[[gnu::noinline]] bool measuredPassCapi(CapiScan& c, const Text& text, CapiWay way, std::size_t& total) {
    size_t count = 0;
    if (way == CapiWay::Whole || way == CapiWay::Current) {
        if (c.api.scanText(c.scanner, text.bytes.data(), text.bytes.size(), c.tokens.data(), c.tokens.size(), &count) !=
            HUE_OK) {
            c.error = c.api.scannerMessage(c.scanner);
            return false;
        }
        total += count;
        benchmark::DoNotOptimize(c.tokens.data());
        return true;
    }
    if (way == CapiWay::Range) {
        // Ranges of rangeLines lines, each going on from where the last one
        // stopped and from its last state, into a small array.
        const char* p = text.bytes.data();
        size_t left = text.bytes.size(), done = 0;
        const hue_state* before = nullptr;
        while (left > 0) {
            size_t lines = 0, used = 0;
            const size_t most = std::min(rangeLines, c.states.size() - done);
            if (c.api.scanLines(c.scanner, before, p, left, c.tokens.data(), c.tokens.size(), &count, &c.states[done],
                               most, &lines, &used) != HUE_OK ||
                lines == 0) {
                c.error = lines == 0 ? "no line scanned" : c.api.scannerMessage(c.scanner);
                return false;
            }
            total += count;
            done += lines;
            before = &c.states[done - 1];
            p += used;
            left -= used;
        }
        benchmark::DoNotOptimize(c.tokens.data());
        benchmark::DoNotOptimize(c.states.data());
        return true;
    }
    const std::vector<std::string_view>& lines = text.lines;
    hue_state start;
    c.api.stateInitial(&start);
    const hue_state* before = &start;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (c.api.scanLine(c.scanner, before, lines[i].data(), lines[i].size(), c.tokens.data(), c.tokens.size(), &count,
                          &c.states[i]) != HUE_OK) {
            c.error = c.api.scannerMessage(c.scanner);
            return false;
        }
        total += count;
        before = &c.states[i];
    }
    benchmark::DoNotOptimize(c.states.data());
    return true;
}

void capiRow(benchmark::State& state, const std::string& pluginName, const Text& text, CapiWay way, bool before) {
    std::string why;
    const Api* api = before ? beforeApi(why) : &thisBuild;
    if (api == nullptr) return state.SkipWithError(why.c_str());
    CapiScan c(*api, pluginName, text, way);
    if (!c.error.empty()) return state.SkipWithError(c.error.c_str());
    std::size_t total = 0;
    for (auto _ : state) {
        if (!measuredPassCapi(c, text, way, total)) {
            state.SkipWithError(c.error.c_str());
            break;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.bytes.size()));
    state.counters["MiB"] = static_cast<double>(text.bytes.size()) / (1024.0 * 1024.0);
    state.counters["files"] = static_cast<double>(text.files);
    state.counters["tokens"] = static_cast<double>(total) / static_cast<double>(state.iterations());
}

// The console output, then one line per plug-in, text and build: its
// scanner and its floor (the median when repeated), and floor speed /
// scanner speed.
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
            Row& row = rows_[name.substr(slash + 1)];
            const std::string kind = name.substr(0, slash);
            double& speed = kind == "floor"        ? row.floor
                            : kind == "capi"       ? row.capi
                            : kind == "capi-lines" ? row.capiLines
                            : kind == "capi-range" ? row.capiRange
                            : kind == "current"    ? row.current
                                                   : row.scan;
            speed = rate->second.value / (1024.0 * 1024.0);
            if (kind != "scan") continue;
            const auto counter = [&run](const char* key) {
                const auto found = run.counters.find(key);
                return found == run.counters.end() ? 0.0 : found->second.value;
            };
            row.mib = counter("MiB");
            row.files = counter("files");
            row.tokens = counter("tokens");
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\n%-28s %9s %6s %10s %11s %11s %10s\n", "text/plug-in", "MiB", "files", "tokens",
                    "scan MiB/s", "floor MiB/s", "floor/scan");
        for (const auto& [name, row] : rows_) {
            if (row.scan == 0 || row.floor == 0) continue;
            std::printf("%-28s %9.2f %6.0f %10.0f %11.1f %11.1f %10.2f\n", name.c_str(), row.mib, row.files,
                        row.tokens, row.scan, row.floor, row.floor / row.scan);
        }
        // The C interface's rows beside the direct scan: the whole text, one
        // call a line, and rangeLines lines a call (states kept in both).
        std::printf("\n%-22s %9s %13s %14s %14s\n", "text/plug-in", "scan MiB/s", "C text", "C line calls",
                    "C line range");
        const auto cell = [](double rate, double scan) {
            char text[32];
            std::snprintf(text, sizeof text, "%7.1f %4.0f%%", rate, 100 * rate / scan);
            return std::string(text);
        };
        for (const auto& [name, row] : rows_) {
            if (row.scan == 0 || row.capi == 0 || row.capiLines == 0 || row.capiRange == 0) continue;
            std::printf("%-22s %9.1f %13s %14s %14s\n", name.c_str(), row.scan, cell(row.capi, row.scan).c_str(),
                        cell(row.capiLines, row.scan).c_str(), cell(row.capiRange, row.scan).c_str());
        }
        // Today's rules beside the editor's, both the whole text through
        // the C interface.
        std::printf("\n%-22s %13s %20s\n", "text/plug-in", "C text MiB/s", "today's rules MiB/s");
        for (const auto& [name, row] : rows_) {
            if (row.capi == 0 || row.current == 0) continue;
            std::printf("%-22s %13.1f %20s\n", name.c_str(), row.capi, cell(row.current, row.capi).c_str());
        }
    }

private:
    struct Row {
        double scan = 0, floor = 0, capi = 0, capiLines = 0, capiRange = 0, current = 0, mib = 0, files = 0, tokens = 0;
    };
    std::map<std::string, Row> rows_;
};

// The plug-in's real text: every file below DIR/<plug-in>/ with one of its
// extensions, in path order, one after another. A file with a NUL byte is
// left out, as huecat refuses such a file.
bool realText(const std::string& plugin, Text& text) {
    const std::filesystem::path folder = std::filesystem::path(options.corpus) / plugin;
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) return false;
    std::vector<std::filesystem::path> paths;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, ec)) {
        if (!entry.is_regular_file()) continue;
        std::string extension = entry.path().extension().string();
        std::transform(extension.begin(), extension.end(), extension.begin(),
                       [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; });
        for (const registry::Extension& known : registry::extensions)
            if (extension == known.extension && plugin == known.plugin) paths.push_back(entry.path());
    }
    std::sort(paths.begin(), paths.end());
    text.kind = "real";
    text.files = 0;
    for (const auto& path : paths) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        const std::string file = bytes.str();
        if (file.find('\0') != std::string::npos) continue;
        text.bytes += file;
        if (!file.empty() && file.back() != '\n') text.bytes += '\n';
        ++text.files;
    }
    text.lines = host::splitLines(text.bytes);
    return text.files != 0;
}

std::vector<std::unique_ptr<Text>> texts(const test::LanguageSample& sample) {
    std::vector<std::unique_ptr<Text>> found;
    auto real = std::make_unique<Text>();
    if (!options.corpus.empty() && realText(sample.plugin, *real)) found.push_back(std::move(real));
    const std::string example = test::exampleText(HUE_SOURCE_DIR, sample.extension);
    if (!example.empty()) {
        auto repeated = std::make_unique<Text>();
        repeated->kind = "repeated";
        repeated->bytes = test::generatedText(example, repeatedBytes);
        repeated->lines = host::splitLines(repeated->bytes);
        found.push_back(std::move(repeated));
    }
    return found;
}

// --pass ROW: "KIND/TEXT/PLUG-IN" scanned once, KIND one of scan, floor, capi,
// capi-lines, capi-range and current; with --before, rows ending in "@before" take
// the other build's plug-in file or C interface.
int onePass(const std::vector<std::unique_ptr<Text>>& all, const std::vector<std::string>& names) {
    std::string row = options.pass;
    const bool before = !options.before.empty() && row.ends_with(beforeSuffix);
    if (before) row.resize(row.size() - beforeSuffix.size());
    for (std::size_t i = 0; i < all.size(); ++i) {
        const auto kindEnd = row.find('/');
        if (kindEnd == std::string::npos || row.substr(kindEnd + 1) != names[i]) continue;
        const std::string kind = row.substr(0, kindEnd);
        const std::string plugin = names[i].substr(names[i].find('/') + 1);
        const std::string path = pluginPath(plugin, before);
        const Text& text = *all[i];
        std::string error;
        host::Plugin* measured = nullptr;
        static Floor floor;
        if (kind == "floor") {
            floor = prepareFloor(path, text);
            if (!floor.error.empty()) {
                std::fprintf(stderr, "hue_bench: %s\n", floor.error.c_str());
                return 1;
            }
            handOver(floor);
            measured = floor.replay;
        } else if (kind == "scan") {
            measured = loaded(path, error);
        }
        std::size_t tokens = 0;
        bool capi = false;
        CapiWay way = CapiWay::Whole;
        for (const CapiWay each : {CapiWay::Whole, CapiWay::Lines, CapiWay::Range, CapiWay::Current}) {
            if (kind != capiKind(each)) continue;
            capi = true;
            way = each;
        }
        if (capi) {
            const Api* api = before ? beforeApi(error) : &thisBuild;
            if (api == nullptr) {
                std::fprintf(stderr, "hue_bench: %s\n", error.c_str());
                return 1;
            }
            CapiScan c(*api, plugin, text, way);
            if (!c.error.empty() || !measuredPassCapi(c, text, way, tokens)) {
                std::fprintf(stderr, "hue_bench: %s\n", c.error.c_str());
                return 1;
            }
        } else if (measured == nullptr || !measuredPass(*measured, text, tokens, error)) {
            if (error.empty()) break;  // a kind of row there is none of
            std::fprintf(stderr, "hue_bench: %s\n", error.c_str());
            return 1;
        }
        std::printf("%s: %zu bytes, %zu files, %zu tokens\n", options.pass.c_str(), text.bytes.size(), text.files,
                    tokens);
        return 0;
    }
    std::fprintf(stderr, "hue_bench: no row %s\n", options.pass.c_str());
    return 1;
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
        out << test::generatedText(example, repeatedBytes);
        if (!out) return false;
    }
    return true;
}

int main(int argc, char** argv) {
    const char* option = "--write-corpus=";
    if (argc == 2 && std::strncmp(argv[1], option, std::strlen(option)) == 0)
        return writeCorpus(argv[1] + std::strlen(option)) ? 0 : 1;
    // Our own options out, the benchmark library's defaults for this
    // benchmark in, unless given.
    std::vector<char*> args{argv[0]};
    bool console = true, repetitions = false, interleaving = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const auto value = [&](const char* name, std::string& into) {
            if (arg != name || i + 1 >= argc) return false;
            into = argv[++i];
            return true;
        };
        if (value("--corpus", options.corpus) || value("--before", options.before) || value("--pass", options.pass))
            continue;
        if (arg == "--drop-call") {
            options.dropCall = true;
            continue;
        }
        if (arg.rfind("--benchmark_format=", 0) == 0) console = arg == "--benchmark_format=console";
        repetitions = repetitions || arg.rfind("--benchmark_repetitions=", 0) == 0;
        interleaving = interleaving || arg.rfind("--benchmark_enable_random_interleaving", 0) == 0;
        args.push_back(argv[i]);
    }
    std::string fiveRepetitions = "--benchmark_repetitions=5", interleaved = "--benchmark_enable_random_interleaving=true";
    std::string aggregatesOnly = "--benchmark_report_aggregates_only=true";
    if (!repetitions) {
        args.push_back(fiveRepetitions.data());
        args.push_back(aggregatesOnly.data());
    }
    if (!interleaving) args.push_back(interleaved.data());
    int count = static_cast<int>(args.size());
    args.push_back(nullptr);

    std::vector<std::unique_ptr<Text>> all;
    std::vector<std::string> names;  // TEXT/PLUG-IN, beside all
    for (const test::LanguageSample& sample : test::languageSamples()) {
        for (std::unique_ptr<Text>& text : texts(sample)) {
            names.push_back(text->kind + "/" + sample.plugin);
            all.push_back(std::move(text));
        }
    }
    if (!options.pass.empty()) return onePass(all, names);

    benchmark::Initialize(&count, args.data());
    for (std::size_t i = 0; i < all.size(); ++i) {
        const Text* text = all[i].get();
        const std::string plugin = names[i].substr(names[i].find('/') + 1);
        for (const bool before : {false, true}) {
            if (before && options.before.empty()) continue;
            const std::string path = pluginPath(plugin, before);
            const std::string row = names[i] + std::string(before ? beforeSuffix : "");
            benchmark::RegisterBenchmark(("scan/" + row).c_str(),
                                         [path, text](benchmark::State& state) { scanRow(state, path, *text); })
                ->Unit(benchmark::kMillisecond)
                ->MinWarmUpTime(0.2);
            benchmark::RegisterBenchmark(("floor/" + row).c_str(),
                                         [path, text](benchmark::State& state) { floorRow(state, path, *text); })
                ->Unit(benchmark::kMillisecond)
                ->MinWarmUpTime(0.2);
        }
        for (const bool before : {false, true}) {
            if (before && options.before.empty()) continue;
            const std::string row = names[i] + std::string(before ? beforeSuffix : "");
            for (const CapiWay way : {CapiWay::Whole, CapiWay::Lines, CapiWay::Range, CapiWay::Current})
                benchmark::RegisterBenchmark((capiKind(way) + ("/" + row)).c_str(),
                                             [plugin, text, way, before](benchmark::State& state) {
                                                 capiRow(state, plugin, *text, way, before);
                                             })
                    ->Unit(benchmark::kMillisecond)
                    ->MinWarmUpTime(0.2);
        }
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
