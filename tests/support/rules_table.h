// Tables of constructs scanned through the C interface under both rule sets:
// today's (the default of every door but the editor) and the editor's.
#pragma once

#include <string>
#include <vector>

#include "hue/hue.h"

namespace hue::test {

// A text's tokens as one line of a table: each token's text, followed by
// "@kind" (hue_kind_name) unless its kind is plain; "|" between two tokens
// and " ¶ " between two lines. `$a = 1` under today's PHP rules:
// "$a@variable| |=| |1@number".
std::string rendered(const std::string& language, const std::string& text, hue_rules rules);

struct RulesCase {
    std::string text;     // one or more lines, "\n" between them
    std::string current;  // rendered under HUE_RULES_CURRENT
    std::string classic;  // rendered under HUE_RULES_CLASSIC
};

// Checks every case of `language` (its name, as hue_find_language takes
// it) under both rule sets, naming the case that differs.
void expectRules(const std::string& language, const std::vector<RulesCase>& cases);

}  // namespace hue::test
