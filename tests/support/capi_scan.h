// Scanning through the C interface in tests: a language opened with one
// scanner, lines scanned from a given state, and the check that a line
// scanned again from the state kept before it gives what the scan from the
// top gave.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "hue/hue.h"

namespace hue::test {

// A language opened by its plug-in's name (the compiled-in scanner), with
// one scanner under `rules`; closed at the end.
struct Opened {
    hue_language* language = nullptr;
    hue_scanner* scanner = nullptr;
    explicit Opened(const std::string& plugin, hue_rules rules = HUE_RULES_CLASSIC);
    ~Opened();
    Opened(const Opened&) = delete;
    Opened& operator=(const Opened&) = delete;
};

// One line's tokens (offsets within the line) and the state after it.
struct LineTokens {
    std::vector<hue_token> tokens;
    hue_state after;
};

LineTokens scanLine(hue_scanner* scanner, const hue_state* before, std::string_view line);

// Every line from the top, each from the state the one before ended in.
std::vector<LineTokens> scanFromTop(hue_scanner* scanner, const std::vector<std::string_view>& lines);

std::vector<std::string_view> views(const std::vector<std::string>& lines);

bool sameTokens(const std::vector<hue_token>& a, const std::vector<hue_token>& b);

// Line i scanned again from the state the scan from the top kept after the
// line before it: the same tokens and the same state after.
testing::AssertionResult restartMatches(hue_scanner* scanner, const std::vector<std::string_view>& lines,
                                        const std::vector<LineTokens>& fromTop, std::size_t i);

}  // namespace hue::test
