// One language shared by many threads, each with a scanner of its own,
// whole texts and line by line with states (run under ThreadSanitizer in
// the threads stage): every thread gets the tokens one thread alone gets.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "corpus.h"
#include "hue/hue.h"

namespace hue::test {
namespace {

// Any failure comes back as an empty list, so callers must not take empty for a valid scan. The
// buffer has one slot more than the text has bytes, so it is not empty even for an empty text.
std::vector<hue_token> scanWhole(hue_scanner* scanner, const std::string& text) {
    std::vector<hue_token> tokens(text.size() + 1);
    size_t count = 0;
    if (hue_scan_text(scanner, text.data(), text.size(), tokens.data(), tokens.size(), &count) != HUE_OK) return {};
    tokens.resize(count);
    return tokens;
}

// The tokens, line by line from kept states, as offsets into the text.
std::vector<hue_token> scanByLines(hue_scanner* scanner, const std::string& text) {
    std::vector<hue_token> all, line(4096);
    hue_state state, after;
    hue_state_initial(&state);
    std::size_t start = 0;
    while (start < text.size()) {
        // Only '\n' ends a line here, and a last line without one runs to the end of the text. For
        // "ab\ncd" the lines are 0 to 2 and 3 to 5; start then becomes 6 and the loop ends.
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        size_t count = 0;
        if (hue_scan_line(scanner, &state, text.data() + start, end - start, line.data(), line.size(), &count, &after) !=
            HUE_OK)
            return {};
        // Offsets arrive relative to the line: a token at 1 in a line that starts at 3 is stored
        // at 4, which makes it comparable with a whole-text scan.
        for (size_t i = 0; i < count; ++i) all.push_back({start + line[i].offset, line[i].length, line[i].token_class});
        // The next line must begin in the state this one ended in, or a construct spanning lines
        // would be scanned differently from the whole text.
        state = after;
        start = end + 1;
    }
    return all;
}

bool same(const std::vector<hue_token>& a, const std::vector<hue_token>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].offset != b[i].offset || a[i].length != b[i].length || a[i].token_class != b[i].token_class)
            return false;
    return true;
}

TEST(CApiThreads, OneLanguageManyScanners) {
    for (const LanguageSample& sample : languageSamples()) {
        SCOPED_TRACE(sample.plugin);
        const std::string text = exampleText(HUE_SOURCE_DIR, sample.extension);
        size_t index = 0;
        ASSERT_EQ(hue_find_language(HUE_FIND_NAME, sample.plugin.c_str(), sample.plugin.size(), &index), HUE_OK);
        hue_language* language = nullptr;
        ASSERT_EQ(hue_language_open(index, nullptr, &language), HUE_OK) << hue_last_message();
        hue_scanner* alone = nullptr;
        ASSERT_EQ(hue_scanner_open(language, &alone), HUE_OK);
        const std::vector<hue_token> expected = scanWhole(alone, text);
        hue_scanner_close(alone);
        // Without this check, a scan that failed everywhere would compare equal, empty against
        // empty, and the test would pass.
        ASSERT_FALSE(expected.empty());

        constexpr int threads = 4;
        // Sized before any thread starts, and each thread writes only its own element, so the
        // counters need no lock.
        std::vector<int> good(threads, 0);
        std::vector<std::thread> running;
        for (int t = 0; t < threads; ++t) {
            // The loop variable is captured by value because it changes while earlier threads are
            // still running.
            running.emplace_back([&, t] {
                hue_scanner* scanner = nullptr;
                if (hue_scanner_open(language, &scanner) != HUE_OK) return;
                for (int round = 0; round < 5; ++round) {
                    const bool whole = (round + t) % 2 == 0;
                    if (same(whole ? scanWhole(scanner, text) : scanByLines(scanner, text), expected)) ++good[t];
                }
                hue_scanner_close(scanner);
            });
        }
        // Joining comes first: the counters are read and the shared language is closed only when
        // no thread can still use them.
        for (std::thread& thread : running) thread.join();
        for (int t = 0; t < threads; ++t) EXPECT_EQ(good[t], 5) << "thread " << t;
        hue_language_close(language);
    }
}

}  // namespace
}  // namespace hue::test
