/*
 * Scans a text through the C interface and writes its tokens as one line, which expectRules
 * compares with each table case under both rule sets. A failed scan is recorded and gives an empty
 * string, so a case cannot match by accident unless it expects none.
 */
#include "rules_table.h"

#include <gtest/gtest.h>

#include "capi_scan.h"

namespace hue::test {

std::string rendered(const std::string& language, const std::string& text, hue_rules rules) {
    const Opened opened(language, rules);
    if (opened.scanner == nullptr) return {};
    std::vector<hue_token> tokens(text.size() + 1);
    size_t count = 0;
    if (hue_scan_text(opened.scanner, text.data(), text.size(), tokens.data(), tokens.size(), &count) != HUE_OK) {
        ADD_FAILURE() << language << ": " << hue_scanner_message(opened.scanner);
        count = 0;
    }
    std::string out;
    size_t lineEnd = 0;  // where the text's line break after the previous token's line is
    for (size_t i = 0; i < count; ++i) {
        const hue_token& t = tokens[i];
        if (i > 0) {
            // The search starts at the previous token's end, so a break inside a token does not
            // count. In "a\nb" it finds 1, below b's offset 2; without a break, npos is below no
            // offset.
            const bool newLine = text.find_first_of("\r\n", lineEnd) < t.offset;
            out += newLine ? " ¶ " : "|";
        }
        lineEnd = t.offset + t.length;
        out.append(text, t.offset, t.length);
        hue_kind kind = HUE_KIND_PLAIN;
        hue_class_kind(opened.language, t.token_class, &kind);
        if (kind != HUE_KIND_PLAIN) out += std::string("@") + hue_kind_name(kind);
    }
    return out;
}

void expectRules(const std::string& language, const std::vector<RulesCase>& cases) {
    for (const RulesCase& c : cases) {
        EXPECT_EQ(rendered(language, c.text, HUE_RULES_CURRENT), c.current) << "today's rules: " << c.text;
        EXPECT_EQ(rendered(language, c.text, HUE_RULES_CLASSIC), c.classic) << "the editor's rules: " << c.text;
    }
}

}  // namespace hue::test
