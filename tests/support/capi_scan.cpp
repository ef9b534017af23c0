/*
 * Opens a language through the C interface, scans lines with it and checks that a line can be
 * scanned again on its own. scanFromTop hands each line the state that the line before it left,
 * starting from the initial state, and keeps every state beside the tokens. restartMatches takes
 * one of those kept states, scans its line once more and compares both results.
 */
#include "capi_scan.h"

#include <algorithm>

namespace hue::test {

Opened::Opened(const std::string& plugin, hue_rules rules) {
    // The EXPECT macros record a failure and carry on, so after a failed open the members may
    // still be null.
    size_t index = 0;
    EXPECT_EQ(hue_find_language(HUE_FIND_NAME, plugin.c_str(), plugin.size(), &index), HUE_OK) << plugin;
    EXPECT_EQ(hue_language_open(index, nullptr, &language), HUE_OK) << hue_last_message();
    if (language != nullptr) EXPECT_EQ(hue_scanner_open_rules(language, rules, &scanner), HUE_OK) << hue_last_message();
}

Opened::~Opened() {
    // The scanner was opened from the language, so it is closed first.
    hue_scanner_close(scanner);
    hue_language_close(language);
}

LineTokens scanLine(hue_scanner* scanner, const hue_state* before, std::string_view line) {
    LineTokens out;
    // One slot more than the line has bytes, so that even an empty line passes a buffer with room
    // for one token. The vector is cut to the reported count afterwards.
    out.tokens.resize(line.size() + 1);
    size_t count = 0;
    const hue_status status =
        hue_scan_line(scanner, before, line.data(), line.size(), out.tokens.data(), out.tokens.size(), &count, &out.after);
    EXPECT_EQ(status, HUE_OK) << hue_scanner_message(scanner);
    out.tokens.resize(count);
    return out;
}

std::vector<LineTokens> scanFromTop(hue_scanner* scanner, const std::vector<std::string_view>& lines) {
    std::vector<LineTokens> all;
    hue_state state;
    hue_state_initial(&state);
    for (std::string_view line : lines) {
        all.push_back(scanLine(scanner, &state, line));
        state = all.back().after;
    }
    return all;
}

std::vector<std::string_view> views(const std::vector<std::string>& lines) {
    // The views point into the strings of `lines`, which must outlive the result unchanged.
    return std::vector<std::string_view>(lines.begin(), lines.end());
}

bool sameTokens(const std::vector<hue_token>& a, const std::vector<hue_token>& b) {
    // Sizes are compared first because std::equal reads as many elements of b as a has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](const hue_token& x, const hue_token& y) {
               return x.offset == y.offset && x.length == y.length && x.token_class == y.token_class;
           });
}

testing::AssertionResult restartMatches(hue_scanner* scanner, const std::vector<std::string_view>& lines,
                                        const std::vector<LineTokens>& fromTop, std::size_t i) {
    hue_state before;
    if (i == 0) {
        hue_state_initial(&before);
    } else {
        before = fromTop[i - 1].after;
    }
    const LineTokens again = scanLine(scanner, &before, lines[i]);
    if (!sameTokens(again.tokens, fromTop[i].tokens))
        return testing::AssertionFailure() << "line " << i + 1 << ": other tokens: " << lines[i];
    if (!hue_state_equal(&again.after, &fromTop[i].after))
        return testing::AssertionFailure() << "line " << i + 1 << ": another state after: " << lines[i];
    return testing::AssertionSuccess();
}

}  // namespace hue::test
