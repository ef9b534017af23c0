// Properties every scanner keeps, checked on each bundled example through
// the loaded plug-in: CRLF line ends change nothing, and a file's tokens do
// not depend on what was scanned before it or beside it in the process.
#include <map>
#include <string>
#include <vector>

#include "hue_registry.h"
#include "test_support.h"

namespace hue::test {
namespace {

std::string withCrlf(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

TEST(AllPlugins, CrlfLineEndsGiveTheSameTokens) {
    for (const Example& e : builtExamples()) {
        const std::string lf = tokenDump(e.plugin, e.text);
        ASSERT_FALSE(lf.empty()) << e.plugin;
        EXPECT_EQ(tokenDump(e.plugin, withCrlf(e.text)), lf) << e.plugin;
    }
}

TEST(AllPlugins, TokensDoNotDependOnWhatWasScannedBefore) {
    const std::vector<Example> all = builtExamples();
    for (const Example& e : all) {
        const std::string alone = tokenDump(e.plugin, e.text);

        // Leave other contexts of every plug-in in the middle of their files
        // (comments, strings, directives, here-documents open), then scan again.
        std::vector<std::unique_ptr<Session>> others;
        for (const Example& other : all) {
            others.push_back(std::make_unique<Session>(other.plugin));
            const std::vector<std::string_view> lines = host::splitLines(other.text);
            for (std::size_t i = 0; i < lines.size() / 2; ++i) others.back()->rawLine(lines[i]);
            others.back()->rawLine("/* { (* <<<EOT \"open '");
        }
        EXPECT_EQ(tokenDump(e.plugin, e.text), alone) << e.plugin << " after other files";

        // Two contexts of the same plug-in scanned in turn, line by line.
        Session first(e.plugin);
        Session second(e.plugin);
        std::string dumpFirst;
        std::string dumpSecond;
        const std::vector<std::string_view> lines = host::splitLines(e.text);
        // One line, empty ones included (they count, and carry the state).
        auto lineDump = [](Session& session, std::string_view line) {
            std::string dump;
            for (const host::Token& t : session.rawLine(line)) dump += host::tokenJson(t, line) + "\n";
            return dump;
        };
        for (std::size_t i = 0; i < lines.size(); ++i) {
            dumpFirst += lineDump(first, lines[i]);
            // The second context runs one line behind, so that each resumes
            // its own construct right after the other scanned a line.
            if (i > 0) dumpSecond += lineDump(second, lines[i - 1]);
        }
        dumpSecond += lineDump(second, lines.back());
        EXPECT_EQ(dumpFirst, alone) << e.plugin << " interleaved, first context";
        EXPECT_EQ(dumpSecond, alone) << e.plugin << " interleaved, second context";
    }
}

// What the registry says of each plug-in's custom keywords (huecat warns by
// it) is what the plug-in does: it keeps as many as the capacity and matches
// words as long as the longest, and no more.
TEST(AllPlugins, RegistryKnowsWhatCustomKeywordsThePluginTakes) {
    // Where a word is a word of the language: PHP's only inside its tags.
    const std::map<std::string, std::string> before = {{"webhue", "<?php "}};
    int checked = 0;
    for (const registry::Plugin& entry : registry::plugins) {
        if (!entry.built || entry.keywordCapacity == 0) continue;
        ++checked;
        const std::string prefix = before.count(entry.name) ? before.at(entry.name) : "";
        // The class of the last word of a line.
        auto classOf = [&](Session& session, const std::string& word) {
            const Toks tokens = session.line(prefix + word);
            return tokens.empty() ? -1 : tokens.back().cls;
        };
        std::vector<std::string> words;
        for (int i = 0; i <= entry.keywordCapacity; ++i) words.push_back("kw" + std::to_string(i));
        const std::string longest(static_cast<std::size_t>(entry.longestKeyword), 'q');
        words.push_back(longest);
        words.push_back(longest + "q");
        Session full(entry.name, words);
        Session none(entry.name);
        const int32_t notCustom = classOf(none, "kw0");
        const int32_t custom = classOf(full, "kw0");
        EXPECT_NE(custom, notCustom) << entry.name;
        EXPECT_EQ(classOf(full, words[entry.keywordCapacity - 1]), custom) << entry.name << ": the last one kept";
        EXPECT_EQ(classOf(full, words[entry.keywordCapacity]), notCustom) << entry.name << ": the first one dropped";
        Session lengths(entry.name, {longest, longest + "q"});
        EXPECT_EQ(classOf(lengths, longest), custom) << entry.name << ": the longest word";
        EXPECT_EQ(classOf(lengths, longest + "q"), classOf(none, longest + "q")) << entry.name << ": one longer";
    }
    EXPECT_GE(checked, 4);
}

}  // namespace
}  // namespace hue::test
