// Properties every scanner keeps, checked on each bundled example through
// the loaded plug-in: CRLF line ends change nothing, and a file's tokens do
// not depend on what was scanned before it or beside it in the process.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "corpus.h"
#include "hue_registry.h"
#include "line_scanner.h"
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

// Every span of a text and the state after each of its lines, as a host
// scanner on `plugin` gives them.
std::string linesDump(const host::Plugin& plugin, std::string_view text) {
    host::Scanner scanner(plugin, {});
    std::string error;
    if (!scanner.open(error)) return "cannot open: " + error;
    std::string dump;
    const bool ok = scanner.scanLines(
        text, nullptr,
        [&](const host::Span& s) {
            dump += std::to_string(s.offset) + " " + std::to_string(s.length) + " " + std::to_string(s.tokenClass) + "\n";
        },
        [&](const host::ScanState& after, std::size_t next) {
            dump += "line " + std::to_string(next) + ": " + std::to_string(after.lineState) + " " +
                    std::to_string(after.tokenClass) + " " + std::to_string(after.carry.kind) + " " +
                    std::to_string(after.carry.quote) + " " + after.carry.text + "\n";
            return true;
        },
        error, true);
    return ok ? dump : dump + "failed: " + error;
}

// The scanner linked into the host and the plug-in file built from the same
// sources give the same tokens and line states, carry included: on the
// example, a generated text and every golden input of each language.
TEST(AllPlugins, LinkedScannerAndPluginFileAgree) {
    for (const LanguageSample& sample : languageSamples()) {
        std::string error;
        const std::unique_ptr<host::Plugin> linked = host::Plugin::linked(sample.plugin, error);
        ASSERT_NE(linked, nullptr) << error;
        EXPECT_TRUE(linked->isLinked());
        EXPECT_TRUE(linked->path().empty());
        const std::unique_ptr<host::Plugin> file = loadPlugin(sample.plugin);
        ASSERT_NE(file, nullptr);
        EXPECT_FALSE(file->isLinked());
        EXPECT_EQ(linked->carry(), file->carry()) << sample.plugin;
        std::vector<std::string> texts;
        const std::string example = exampleText(HUE_SOURCE_DIR, sample.extension);
        texts.push_back(example);
        texts.push_back(generatedText(example, 256 * 1024));
        const std::filesystem::path goldens = std::filesystem::path(HUE_SOURCE_DIR) / sample.folder / "golden";
        if (std::filesystem::is_directory(goldens)) {
            for (const auto& entry : std::filesystem::directory_iterator(goldens)) {
                const std::string path = entry.path().string();
                if (path.ends_with(".jsonl") || path.ends_with(".keywords") || path.ends_with(".new")) continue;
                std::string text;
                if (readFile(path, text)) texts.push_back(text);
            }
        }
        for (std::size_t i = 0; i < texts.size(); ++i) {
            const std::string fromLinked = linesDump(*linked, texts[i]);
            EXPECT_TRUE(fromLinked == linesDump(*file, texts[i])) << sample.plugin << ", text " << i;
            EXPECT_EQ(fromLinked.find("failed"), std::string::npos) << sample.plugin << ", text " << i;
        }
    }
    std::string error;
    EXPECT_EQ(host::Plugin::linked("no_such_plugin", error), nullptr);
    EXPECT_NE(error.find("no_such_plugin"), std::string::npos) << error;
}

}  // namespace
}  // namespace hue::test
