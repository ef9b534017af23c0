#include "rules_table.h"

#include <gtest/gtest.h>

namespace hue::test {

std::string rendered(const std::string& language, const std::string& text, hue_rules rules) {
    size_t index = 0;
    if (hue_find_language(HUE_FIND_NAME, language.c_str(), language.size(), &index) != HUE_OK) {
        ADD_FAILURE() << "no language " << language;
        return {};
    }
    hue_language* lang = nullptr;
    if (hue_language_open(index, nullptr, &lang) != HUE_OK) {
        ADD_FAILURE() << language << ": " << hue_last_message();
        return {};
    }
    hue_scanner* scanner = nullptr;
    std::string out;
    if (hue_scanner_open_rules(lang, rules, &scanner) != HUE_OK) {
        ADD_FAILURE() << language << ": " << hue_last_message();
    } else {
        std::vector<hue_token> tokens(text.size() + 1);
        size_t count = 0;
        if (hue_scan_text(scanner, text.data(), text.size(), tokens.data(), tokens.size(), &count) != HUE_OK) {
            ADD_FAILURE() << language << ": " << hue_scanner_message(scanner);
            count = 0;
        }
        size_t lineEnd = 0;  // where the text's line break after the previous token's line is
        for (size_t i = 0; i < count; ++i) {
            const hue_token& t = tokens[i];
            if (i > 0) {
                const bool newLine = text.find_first_of("\r\n", lineEnd) < t.offset;
                out += newLine ? " ¶ " : "|";
            }
            lineEnd = t.offset + t.length;
            out.append(text, t.offset, t.length);
            hue_kind kind = HUE_KIND_PLAIN;
            hue_class_kind(lang, t.token_class, &kind);
            if (kind != HUE_KIND_PLAIN) out += std::string("@") + hue_kind_name(kind);
        }
        hue_scanner_close(scanner);
    }
    hue_language_close(lang);
    return out;
}

void expectRules(const std::string& language, const std::vector<RulesCase>& cases) {
    for (const RulesCase& c : cases) {
        EXPECT_EQ(rendered(language, c.text, HUE_RULES_CURRENT), c.current) << "today's rules: " << c.text;
        EXPECT_EQ(rendered(language, c.text, HUE_RULES_CLASSIC), c.classic) << "the editor's rules: " << c.text;
    }
}

}  // namespace hue::test
