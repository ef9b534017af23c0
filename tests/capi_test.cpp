// libhue's C interface, through the shared library as a program links it:
// restarts from kept states, re-scans after edits, bad arguments, the
// registry and the classes. The tokens are checked against huecat's own
// driving of the same plug-ins (test_support.h).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "capi_scan.h"
#include "corpus.h"
#include "hue/hue.h"
#include "hue_registry.h"
#include "host.h"
#include "test_support.h"

namespace hue::test {
namespace {

constexpr std::size_t benchBytes = 4 << 20;  // the benchmark's text size

std::string readText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The lines [first, last) through hue_scan_lines as one range of `text`
// (offsets of each line's start in `starts`), from `before`: each line's
// tokens and state equal those of the scan from the top. With `rest`, the
// range is the whole rest of the text and max_lines stops the scan.
testing::AssertionResult rangeMatches(hue_scanner* scanner, const std::string& text,
                                      const std::vector<std::size_t>& starts, const std::vector<LineTokens>& fromTop,
                                      std::size_t first, std::size_t last, const hue_state* before, bool rest) {
    const std::size_t from = starts[first];
    const std::size_t end = last == starts.size() ? text.size() : starts[last];
    const std::size_t to = rest ? text.size() : end;
    static std::vector<hue_token> tokens;  // kept from range to range
    static std::vector<hue_state> states;
    tokens.resize(end - from + 1);  // room for the range's lines only
    states.resize(last - first);
    size_t count = 0, lines = 0, used = 0;
    const hue_status status = hue_scan_lines(scanner, before, text.data() + from, to - from, tokens.data(),
                                             tokens.size(), &count, states.data(), states.size(), &lines, &used);
    if (status != HUE_OK) return testing::AssertionFailure() << "status " << status << ": " << hue_scanner_message(scanner);
    if (lines != last - first || used != end - from)
        return testing::AssertionFailure() << "lines " << first + 1 << " to " << last << ": " << lines
                                           << " lines scanned, " << used << " bytes used of " << end - from;
    std::vector<hue_token> expected;
    for (std::size_t i = first; i < last; ++i) {
        for (hue_token t : fromTop[i].tokens) expected.push_back({starts[i] - from + t.offset, t.length, t.token_class});
        if (!hue_state_equal(&states[i - first], &fromTop[i].after))
            return testing::AssertionFailure() << "line " << i + 1 << ": another state after, in a range from line "
                                               << first + 1;
    }
    tokens.resize(count);
    if (!sameTokens(tokens, expected))
        return testing::AssertionFailure() << "lines " << first + 1 << " to " << last << ": other tokens";
    return testing::AssertionSuccess();
}

// The texts every plug-in is checked on: its example, its goldens and the
// benchmark's text made from the example.
struct Text {
    std::string plugin, name, text;
};
std::vector<Text> allTexts() {
    std::vector<Text> texts;
    for (const LanguageSample& sample : languageSamples()) {
        const std::string example = exampleText(HUE_SOURCE_DIR, sample.extension);
        texts.push_back({sample.plugin, "example", example});
        texts.push_back({sample.plugin, "benchmark text", generatedText(example, benchBytes)});
        const std::filesystem::path goldens = std::filesystem::path(HUE_SOURCE_DIR) / sample.folder / "golden";
        for (const std::filesystem::path& folder : {goldens, goldens / "current"}) {
            if (!std::filesystem::is_directory(folder)) continue;
            for (const auto& entry : std::filesystem::directory_iterator(folder)) {
                const std::string ext = entry.path().extension().string();
                if (!entry.is_regular_file() || ext == ".jsonl" || ext == ".keywords" || ext == ".new") continue;
                texts.push_back({sample.plugin, entry.path().filename().string(), readText(entry.path())});
            }
        }
    }
    return texts;
}

// Scanning line N from the state kept after line N-1 gives the tokens of the
// scan from the top, for every line of every text, with the lines taken in
// a shuffled order on one scanner (so that each starts from some other
// line's state), and those equal what huecat's driving gives.
// Under both rule sets; under the editor's, the tokens are also those of
// the plug-in file.
TEST(CApi, RestartAtEveryLineEqualsTheScanFromTheTop) {
    std::mt19937 random(23);
    for (const hue_rules rules : {HUE_RULES_CLASSIC, HUE_RULES_CURRENT})
    for (const Text& text : allTexts()) {
        SCOPED_TRACE(text.plugin + " " + text.name + (rules == HUE_RULES_CURRENT ? " (current)" : " (classic)"));
        const std::vector<std::string_view> lines = host::splitLines(text.text);
        Opened opened(text.plugin, rules);
        ASSERT_NE(opened.scanner, nullptr);
        const std::vector<LineTokens> fromTop = scanFromTop(opened.scanner, lines);

        // huecat's way: one context, line after line.
        Session reference(text.plugin);
        ASSERT_TRUE(reference.ok());
        for (std::size_t i = 0; i < lines.size() && rules == HUE_RULES_CLASSIC; ++i) {
            const std::vector<host::Token> raw = reference.rawLine(lines[i]);
            std::vector<hue_token> expected;
            for (const host::Token& t : raw)
                expected.push_back({static_cast<size_t>(t.start), static_cast<size_t>(t.end - t.start), t.tokenClass});
            ASSERT_TRUE(sameTokens(fromTop[i].tokens, expected)) << "line " << i + 1;
        }

        std::vector<std::size_t> order(lines.size());
        for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
        std::shuffle(order.begin(), order.end(), random);
        for (std::size_t i : order) ASSERT_TRUE(restartMatches(opened.scanner, lines, fromTop, i));

        // The whole text at once: the same tokens, offsets from the text's start.
        size_t count = 0;
        std::vector<hue_token> whole(text.text.size() + 1);
        ASSERT_EQ(hue_scan_text(opened.scanner, text.text.data(), text.text.size(), whole.data(), whole.size(), &count),
                  HUE_OK);
        whole.resize(count);
        std::vector<hue_token> joined;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const auto lineStart = static_cast<size_t>(lines[i].data() - text.text.data());
            for (hue_token t : fromTop[i].tokens) joined.push_back({lineStart + t.offset, t.length, t.token_class});
        }
        EXPECT_TRUE(sameTokens(whole, joined));

        // Ranges of lines in one call each. In order, each going on from the
        // state the last one gave and stopped by max_lines; then in a
        // shuffled order, each from the state kept before its first line.
        std::vector<std::size_t> starts;
        for (std::string_view line : lines) starts.push_back(static_cast<std::size_t>(line.data() - text.text.data()));
        std::vector<std::pair<std::size_t, std::size_t>> ranges;
        for (std::size_t first = 0; first < lines.size();) {
            const std::size_t last = std::min(lines.size(), first + 1 + random() % 300);
            ranges.emplace_back(first, last);
            first = last;
        }
        hue_state initial;
        hue_state_initial(&initial);
        for (const auto& [first, last] : ranges)
            ASSERT_TRUE(rangeMatches(opened.scanner, text.text, starts, fromTop, first, last,
                                     first == 0 ? &initial : &fromTop[first - 1].after, true));
        std::shuffle(ranges.begin(), ranges.end(), random);
        for (const auto& [first, last] : ranges)
            ASSERT_TRUE(rangeMatches(opened.scanner, text.text, starts, fromTop, first, last,
                                     first == 0 ? nullptr : &fromTop[first - 1].after, false));
    }
}

// Random lines made of the pieces that open and close what spans lines
// (strings, variables, here-documents, comments of every kind): restarts
// at every line still equal the scan from the top.
TEST(CApi, RestartOnRandomTextEqualsTheScanFromTheTop) {
    const std::vector<std::string> pieces = {"\"", "'", "$a", "$", " ", "\\", "<<<", "EOT", "X", "{", "}", "(*",
                                             "*)", "/*", "*/", "//", "#", "a", "1", ";", "\t", "\xc3"};
    std::mt19937 random(2323);
    for (const hue_rules rules : {HUE_RULES_CLASSIC, HUE_RULES_CURRENT})
    for (const char* plugin : {"webhue", "beginhue", "curlyhue", "gatehue", "reporthue"}) {
        SCOPED_TRACE(std::string(plugin) + (rules == HUE_RULES_CURRENT ? " (current)" : " (classic)"));
        Opened opened(plugin, rules);
        ASSERT_NE(opened.scanner, nullptr);
        for (int round = 0; round < 300; ++round) {
            std::vector<std::string> lines(12);
            for (std::string& line : lines) {
                const int n = static_cast<int>(random() % 6);
                for (int i = 0; i < n; ++i) line += pieces[random() % pieces.size()];
            }
            const std::vector<std::string_view> lineViews = views(lines);
            const std::vector<LineTokens> fromTop = scanFromTop(opened.scanner, lineViews);
            for (std::size_t i = lines.size(); i-- > 0;)
                ASSERT_TRUE(restartMatches(opened.scanner, lineViews, fromTop, i));
        }
    }
}

// An edit, as an editor makes one: lines replaced, inserted or deleted.
struct Edit {
    const char* what;
    const char* plugin;
    std::vector<std::string> before;
    std::size_t at;              // the first line changed
    std::size_t removed;         // lines taken out there
    std::vector<std::string> added;  // lines put in their place
};

const std::vector<std::string> phpText = {
    "<?php",
    "$a = 1;",
    "$s = <<<EOT",
    "Hello $name and",
    "more text",
    "EOT;",
    "$b = \"x $y\";",
    "/* a comment */",
    "echo $b;",
};
const std::vector<std::string> pascalText = {
    "program P;",
    "{ a comment",
    "  over lines }",
    "begin",
    "  (* another",
    "     one *)",
    "  x := 'str';",
    "end.",
};
const std::vector<std::string> csharpText = {
    "#define DEBUG",
    "#if DEBUG",
    "class A {",
    "  /* comment */",
    "  string s = \"abc\";",
    "  // line",
    "}",
    "#endif",
};
const std::vector<std::string> vhdlText = {
    "entity e is",
    "  constant s : string := \"abc\";",
    "  -- a comment",
    "end e;",
};
const std::vector<std::string> sqrText = {
    "begin-report",
    "  let $s = 'abc'",
    "  ! a comment",
    "end-report",
};

const std::vector<Edit> edits = {
    {"insert a quote", "curlyhue", csharpText, 4, 1, {"  string s = \"ab\"c\";"}},
    {"delete a quote", "curlyhue", csharpText, 4, 1, {"  string s = \"abc;"}},
    {"open a comment", "curlyhue", csharpText, 3, 1, {"  /* comment"}},
    {"close a comment", "curlyhue", csharpText, 3, 0, {"/*"}},
    {"continue a directive with a backslash", "curlyhue", csharpText, 0, 1, {"#define DEBUG \\"}},
    {"insert a quote", "gatehue", vhdlText, 1, 1, {"  constant s : string := \"ab\"c\";"}},
    {"insert a quote", "reporthue", sqrText, 1, 1, {"  let $s = 'ab'c'"}},
    {"open a brace comment", "beginhue", pascalText, 3, 0, {"{ opened"}},
    {"open a paren-star comment", "beginhue", pascalText, 3, 0, {"(* opened"}},
    {"close a comment early", "beginhue", pascalText, 1, 1, {"{ a comment }"}},
    {"delete a comment's end", "beginhue", pascalText, 2, 1, {}},
    {"insert a quote", "beginhue", pascalText, 6, 1, {"  x := 'st'r';"}},
    {"start a here-document", "webhue", phpText, 1, 0, {"$t = <<<END"}},
    {"end a here-document", "webhue", phpText, 5, 1, {}},
    {"rename a here-document", "webhue", phpText, 2, 1, {"$s = <<<EOX"}},
    {"rename its end", "webhue", phpText, 5, 1, {"EOX;"}},
    {"open a comment", "webhue", phpText, 1, 0, {"/* open"}},
    {"insert a quote", "webhue", phpText, 6, 1, {"$b = \"x\" $y\";"}},
};

// Re-scanning from the edited line, until the state after a line is the one
// the unedited text had there, gives what a scan of the edited text from
// the top gives.
TEST(CApi, RescanAfterAnEditUntilTheStateConvergesEqualsAFullScan) {
    for (const Edit& edit : edits) {
        SCOPED_TRACE(std::string(edit.plugin) + ": " + edit.what);
        Opened opened(edit.plugin);
        ASSERT_NE(opened.scanner, nullptr);
        const std::vector<LineTokens> old = scanFromTop(opened.scanner, views(edit.before));

        std::vector<std::string> after = edit.before;
        after.erase(after.begin() + static_cast<long>(edit.at), after.begin() + static_cast<long>(edit.at + edit.removed));
        after.insert(after.begin() + static_cast<long>(edit.at), edit.added.begin(), edit.added.end());
        const long shift = static_cast<long>(edit.added.size()) - static_cast<long>(edit.removed);

        // The editor's way: old lines and states kept, re-scanned from the edit.
        std::vector<LineTokens> kept(old.begin(), old.begin() + static_cast<long>(edit.at));
        hue_state state;
        if (edit.at == 0) {
            hue_state_initial(&state);
        } else {
            state = old[edit.at - 1].after;
        }
        std::size_t line = edit.at;
        for (; line < after.size(); ++line) {
            kept.push_back(scanLine(opened.scanner, &state, after[line]));
            state = kept.back().after;
            const long oldLine = static_cast<long>(line) - shift;
            if (line + 1 >= edit.at + edit.added.size() && oldLine >= 0 && oldLine < static_cast<long>(old.size()) &&
                hue_state_equal(&state, &old[static_cast<std::size_t>(oldLine)].after))
                break;
        }
        for (std::size_t rest = line + 1; rest < after.size(); ++rest)
            kept.push_back(old[static_cast<std::size_t>(static_cast<long>(rest) - shift)]);

        // A new scanner, the edited text from the top.
        Opened fresh(edit.plugin);
        const std::vector<LineTokens> full = scanFromTop(fresh.scanner, views(after));
        ASSERT_EQ(kept.size(), full.size());
        for (std::size_t i = 0; i < full.size(); ++i) {
            EXPECT_TRUE(sameTokens(kept[i].tokens, full[i].tokens)) << "line " << i + 1 << ": " << after[i];
            EXPECT_TRUE(hue_state_equal(&kept[i].after, &full[i].after)) << "line " << i + 1 << ": " << after[i];
        }
    }
}

// A here-document whose terminator is too long to keep inside a state.
TEST(CApi, LongHereDocumentTerminatorsRestart) {
    const std::string label(100, 'L');
    const std::vector<std::string> text = {"<?php", "$a = <<<" + label, "body $x", label + ";", "$b = 1;"};
    Opened opened("webhue");
    const std::vector<LineTokens> fromTop = scanFromTop(opened.scanner, views(text));
    for (std::size_t i = text.size(); i-- > 1;) {
        const LineTokens again = scanLine(opened.scanner, &fromTop[i - 1].after, text[i]);
        EXPECT_TRUE(sameTokens(again.tokens, fromTop[i].tokens)) << text[i];
        EXPECT_TRUE(hue_state_equal(&again.after, &fromTop[i].after)) << text[i];
    }
}

// A state says whose it is and checks its own bytes: another language's
// plainest state is refused, and so is every one-bit change of a state with
// a carry and of the start state; the states themselves are taken.
TEST(CApi, StatesOfAnotherLanguageOrChangedAreRefused) {
    Opened php("webhue");
    Opened vhdl("gatehue");
    Opened php2("webhue");
    hue_token tokens[16];
    size_t count = 0;
    hue_state vhdlPlain, phpPlain, phpHereDoc, start, after;
    ASSERT_EQ(hue_scan_line(vhdl.scanner, nullptr, "x", 1, tokens, 16, &count, &vhdlPlain), HUE_OK);
    ASSERT_EQ(hue_scan_line(php.scanner, nullptr, "x", 1, tokens, 16, &count, &phpPlain), HUE_OK);
    static const char opener[] = "<?php $a = <<<EOT";
    ASSERT_EQ(hue_scan_line(php.scanner, nullptr, opener, sizeof opener - 1, tokens, 16, &count, &phpHereDoc), HUE_OK);
    ASSERT_EQ(hue_state_initial(&start), HUE_OK);
    EXPECT_EQ(hue_scan_line(php.scanner, &vhdlPlain, "x", 1, tokens, 16, &count, &after), HUE_ERROR_STATE);
    EXPECT_EQ(hue_scan_line(vhdl.scanner, &phpPlain, "x", 1, tokens, 16, &count, &after), HUE_ERROR_STATE);
    // The same language opened twice shares its states.
    EXPECT_EQ(hue_scan_line(php2.scanner, &phpHereDoc, "x", 1, tokens, 16, &count, &after), HUE_OK)
        << hue_scanner_message(php2.scanner);
    const struct {
        const char* what;
        const hue_state* state;
        hue_scanner* scanner;
    } states[] = {{"heredoc", &phpHereDoc, php.scanner}, {"plain", &phpPlain, php.scanner}, {"start", &start, vhdl.scanner}};
    for (const auto& c : states) {
        EXPECT_EQ(hue_scan_line(c.scanner, c.state, "x", 1, tokens, 16, &count, &after), HUE_OK) << c.what;
        int accepted = 0;
        for (size_t bit = 0; bit < sizeof(hue_state) * 8; ++bit) {
            hue_state changed = *c.state;
            reinterpret_cast<unsigned char*>(&changed)[bit / 8] ^= static_cast<unsigned char>(1u << (bit % 8));
            if (hue_scan_line(c.scanner, &changed, "x", 1, tokens, 16, &count, &after) != HUE_ERROR_STATE) ++accepted;
        }
        EXPECT_EQ(accepted, 0) << c.what << ": one-bit changes taken";
    }
}

// A compiled-in language follows today's rules unless asked for the
// editor's; a plug-in file has the editor's only. A state belongs to the
// rules that made it.
TEST(CApi, RulesOfAScanner) {
    size_t index = 0;
    ASSERT_EQ(hue_find_language(HUE_FIND_NAME, "webhue", 6, &index), HUE_OK);
    hue_language* linked = nullptr;
    hue_language* file = nullptr;
    ASSERT_EQ(hue_language_open(index, nullptr, &linked), HUE_OK) << hue_last_message();
    ASSERT_EQ(hue_language_open(index, host::programDirectory().c_str(), &file), HUE_OK) << hue_last_message();
    const struct {
        hue_language* language;
        hue_rules asked;
        hue_status status;
        hue_rules follows;
    } cases[] = {
        {linked, HUE_RULES_DEFAULT, HUE_OK, HUE_RULES_CURRENT},  {linked, HUE_RULES_CURRENT, HUE_OK, HUE_RULES_CURRENT},
        {linked, HUE_RULES_CLASSIC, HUE_OK, HUE_RULES_CLASSIC},  {file, HUE_RULES_DEFAULT, HUE_OK, HUE_RULES_CLASSIC},
        {file, HUE_RULES_CLASSIC, HUE_OK, HUE_RULES_CLASSIC},    {file, HUE_RULES_CURRENT, HUE_ERROR_ARGUMENT, {}},
        {linked, static_cast<hue_rules>(3), HUE_ERROR_ARGUMENT, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.language == linked ? "linked" : "file") + " asked " + std::to_string(c.asked));
        hue_scanner* scanner = nullptr;
        ASSERT_EQ(hue_scanner_open_rules(c.language, c.asked, &scanner), c.status) << hue_last_message();
        if (c.status != HUE_OK) {
            EXPECT_NE(std::string(hue_last_message()), "");
            continue;
        }
        hue_rules follows{};
        EXPECT_EQ(hue_scanner_rules(scanner, &follows), HUE_OK);
        EXPECT_EQ(follows, c.follows);
        hue_scanner_close(scanner);
    }
    hue_scanner* plain = nullptr;
    ASSERT_EQ(hue_scanner_open(linked, &plain), HUE_OK);
    hue_rules follows{};
    EXPECT_EQ(hue_scanner_rules(plain, &follows), HUE_OK);
    EXPECT_EQ(follows, HUE_RULES_CURRENT);
    EXPECT_EQ(hue_scanner_rules(nullptr, &follows), HUE_ERROR_ARGUMENT);
    EXPECT_EQ(hue_scanner_rules(plain, nullptr), HUE_ERROR_ARGUMENT);

    // A state of one rule set is refused by the other, also at a plain line's end.
    Opened classic("webhue", HUE_RULES_CLASSIC);
    hue_token tokens[16];
    size_t count = 0;
    hue_state currentState, classicState, after;
    ASSERT_EQ(hue_scan_line(plain, nullptr, "x", 1, tokens, 16, &count, &currentState), HUE_OK);
    ASSERT_EQ(hue_scan_line(classic.scanner, nullptr, "x", 1, tokens, 16, &count, &classicState), HUE_OK);
    EXPECT_EQ(hue_scan_line(classic.scanner, &currentState, "x", 1, tokens, 16, &count, &after), HUE_ERROR_STATE);
    EXPECT_EQ(hue_scan_line(plain, &classicState, "x", 1, tokens, 16, &count, &after), HUE_ERROR_STATE);
    EXPECT_EQ(hue_scan_line(plain, &currentState, "x", 1, tokens, 16, &count, &after), HUE_OK);
    hue_scanner_close(plain);
    hue_language_close(file);
    hue_language_close(linked);
}

int countTokens(void* counter, const hue_token*) { return ++*static_cast<int*>(counter) >= 3; }

// Each bad argument gives its documented status, never a crash (this test
// runs under AddressSanitizer and UndefinedBehaviorSanitizer).
TEST(CApi, BadArgumentsGiveTheirStatus) {
    Opened php("webhue");
    Opened vhdl("gatehue");
    ASSERT_NE(php.scanner, nullptr);
    hue_token tokens[8];
    size_t count = 0;
    size_t index = 0;
    hue_state state, after, states[4];
    size_t lines = 0, used = 0;
    hue_state_initial(&state);
    hue_language* language = nullptr;
    hue_scanner* scanner = nullptr;
    hue_language_info info;
    const char* name = nullptr;
    int number = 0;
    hue_style style;
    const char* words[] = {"one", nullptr};
    const char* unmatchable[] = {"one", "", "two words", "tab\tbed"};
    int calls = 0;

    // A here-document's state, which the VHDL plug-in cannot take.
    hue_state inHereDoc;
    const char opener[] = "$a = <<<EOT";
    ASSERT_EQ(hue_scan_line(php.scanner, &state, opener, sizeof opener - 1, tokens, 8, &count, &inHereDoc), HUE_OK);
    hue_state garbage;
    std::memset(&garbage, 0x5A, sizeof garbage);

    struct Case {
        const char* what;
        hue_status status;
        hue_status expected;
    };
    const Case cases[] = {
        {"language_at: NULL info", hue_language_at(0, nullptr), HUE_ERROR_ARGUMENT},
        {"language_at: index past the end", hue_language_at(hue_language_count(), &info), HUE_ERROR_ARGUMENT},
        {"find: NULL text", hue_find_language(HUE_FIND_NAME, nullptr, 3, &index), HUE_ERROR_ARGUMENT},
        {"find: NULL index", hue_find_language(HUE_FIND_NAME, "php", 3, nullptr), HUE_ERROR_ARGUMENT},
        {"find: unknown way", hue_find_language(static_cast<hue_find_by>(9), "php", 3, &index), HUE_ERROR_ARGUMENT},
        {"find: no such language", hue_find_language(HUE_FIND_NAME, "cobol", 5, &index), HUE_ERROR_NOT_FOUND},
        {"find: empty name", hue_find_language(HUE_FIND_NAME, "", 0, &index), HUE_ERROR_NOT_FOUND},
        {"find: a length no text has", hue_find_language(HUE_FIND_NAME, "php", static_cast<size_t>(-2), &index),
         HUE_ERROR_ARGUMENT},
        {"open: index past the end", hue_language_open(hue_language_count(), nullptr, &language), HUE_ERROR_ARGUMENT},
        {"open: NULL out", hue_language_open(0, nullptr, nullptr), HUE_ERROR_ARGUMENT},
        {"open: a folder without it", hue_language_open(0, "/nonexistent/hue", &language), HUE_ERROR_LOAD},
        {"open_file: NULL path", hue_language_open_file(nullptr, &language), HUE_ERROR_ARGUMENT},
        {"open_file: not a library", hue_language_open_file(HUE_SOURCE_DIR "/README.md", &language), HUE_ERROR_LOAD},
        {"plugin: NULL language", hue_language_plugin(nullptr, &name, &name), HUE_ERROR_ARGUMENT},
        {"class_count: NULL language", hue_language_class_count(nullptr, &number), HUE_ERROR_ARGUMENT},
        {"class_name: class -1", hue_language_class_name(php.language, -1, &name), HUE_ERROR_ARGUMENT},
        {"class_name: past the classes", hue_language_class_name(php.language, 1000, &name), HUE_ERROR_ARGUMENT},
        {"class_style: unknown theme", hue_language_class_style(php.language, static_cast<hue_theme>(7), 0, &style),
         HUE_ERROR_ARGUMENT},
        {"class_style: NULL style", hue_language_class_style(php.language, HUE_THEME_DARK, 0, nullptr),
         HUE_ERROR_ARGUMENT},
        {"scanner_open: NULL language", hue_scanner_open(nullptr, &scanner), HUE_ERROR_ARGUMENT},
        {"set_keywords: NULL scanner", hue_scanner_set_keywords(nullptr, words, 1, nullptr), HUE_ERROR_ARGUMENT},
        {"set_keywords: NULL words", hue_scanner_set_keywords(php.scanner, nullptr, 2, nullptr), HUE_ERROR_ARGUMENT},
        {"set_keywords: a NULL word", hue_scanner_set_keywords(php.scanner, words, 2, nullptr), HUE_ERROR_ARGUMENT},
        {"set_keywords: an empty word", hue_scanner_set_keywords(php.scanner, unmatchable, 2, nullptr),
         HUE_ERROR_ARGUMENT},
        {"set_keywords: a word with a blank", hue_scanner_set_keywords(php.scanner, unmatchable + 2, 1, nullptr),
         HUE_ERROR_ARGUMENT},
        {"set_keywords: a word with a tab", hue_scanner_set_keywords(php.scanner, unmatchable + 3, 1, nullptr),
         HUE_ERROR_ARGUMENT},
        {"scan_text: NULL scanner", hue_scan_text(nullptr, "x", 1, tokens, 8, &count), HUE_ERROR_ARGUMENT},
        {"scan_text: NULL count", hue_scan_text(php.scanner, "x", 1, tokens, 8, nullptr), HUE_ERROR_ARGUMENT},
        {"scan_text: NULL text with a length", hue_scan_text(php.scanner, nullptr, 4, tokens, 8, &count),
         HUE_ERROR_ARGUMENT},
        {"scan_text: NULL tokens with a capacity", hue_scan_text(php.scanner, "x", 1, nullptr, 8, &count),
         HUE_ERROR_ARGUMENT},
        {"scan_text: a length no text has", hue_scan_text(php.scanner, "x", static_cast<size_t>(-2), tokens, 8, &count),
         HUE_ERROR_ARGUMENT},
        {"scan_text: too small an array", hue_scan_text(php.scanner, "a b c d", 7, tokens, 2, &count),
         HUE_ERROR_SPACE},
        {"scan_text_cb: NULL callback", hue_scan_text_cb(php.scanner, "x", 1, nullptr, nullptr), HUE_ERROR_ARGUMENT},
        {"scan_text_cb: stopped", hue_scan_text_cb(php.scanner, "a b c d e f", 11, countTokens, &calls),
         HUE_ERROR_STOPPED},
        {"state_initial: NULL", hue_state_initial(nullptr), HUE_ERROR_ARGUMENT},
        {"scan_line: NULL after", hue_scan_line(php.scanner, &state, "x", 1, tokens, 8, &count, nullptr),
         HUE_ERROR_ARGUMENT},
        {"scan_line: LF in the line", hue_scan_line(php.scanner, &state, "a\nb", 3, tokens, 8, &count, &after),
         HUE_ERROR_ARGUMENT},
        {"scan_line: CR in the line", hue_scan_line(php.scanner, &state, "a\rb", 3, tokens, 8, &count, &after),
         HUE_ERROR_ARGUMENT},
        {"scan_line: another language's state",
         hue_scan_line(vhdl.scanner, &inHereDoc, "x", 1, tokens, 8, &count, &after), HUE_ERROR_STATE},
        {"scan_line: not a state", hue_scan_line(php.scanner, &garbage, "x", 1, tokens, 8, &count, &after),
         HUE_ERROR_STATE},
        {"scan_lines: NULL scanner", hue_scan_lines(nullptr, &state, "x", 1, tokens, 8, &count, states, 4, &lines, &used),
         HUE_ERROR_ARGUMENT},
        {"scan_lines: NULL lines", hue_scan_lines(php.scanner, &state, "x", 1, tokens, 8, &count, states, 4, nullptr, &used),
         HUE_ERROR_ARGUMENT},
        {"scan_lines: NULL count", hue_scan_lines(php.scanner, &state, "x", 1, tokens, 8, nullptr, states, 4, &lines, &used),
         HUE_ERROR_ARGUMENT},
        {"scan_lines: NULL states with lines",
         hue_scan_lines(php.scanner, &state, "x", 1, tokens, 8, &count, nullptr, 4, &lines, &used), HUE_ERROR_ARGUMENT},
        {"scan_lines: NULL tokens with a capacity",
         hue_scan_lines(php.scanner, &state, "x", 1, nullptr, 8, &count, states, 4, &lines, &used), HUE_ERROR_ARGUMENT},
        {"scan_lines: NULL text with a length",
         hue_scan_lines(php.scanner, &state, nullptr, 3, tokens, 8, &count, states, 4, &lines, &used),
         HUE_ERROR_ARGUMENT},
        {"scan_lines: not a state", hue_scan_lines(php.scanner, &garbage, "x", 1, tokens, 8, &count, states, 4, &lines, &used),
         HUE_ERROR_STATE},
        {"scan_lines: another language's state",
         hue_scan_lines(vhdl.scanner, &inHereDoc, "x", 1, tokens, 8, &count, states, 4, &lines, &used), HUE_ERROR_STATE},
        {"scan_lines: too small an array",
         hue_scan_lines(php.scanner, &state, "a b\nc d e\nf", 11, tokens, 3, &count, states, 4, &lines, &used),
         HUE_ERROR_SPACE},
    };
    for (const Case& c : cases) EXPECT_EQ(c.status, c.expected) << c.what;
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(hue_state_equal(nullptr, &state), 0);
    hue_language_close(nullptr);
    hue_scanner_close(nullptr);

    // The failed open says where it looked.
    EXPECT_EQ(hue_language_open(0, "/nonexistent/hue", &language), HUE_ERROR_LOAD);
    EXPECT_NE(std::string(hue_last_message()).find("/nonexistent/hue"), std::string::npos) << hue_last_message();
    // Too small an array: the count needed, and the first tokens written.
    EXPECT_EQ(hue_scan_text(php.scanner, "a b c d", 7, tokens, 2, &count), HUE_ERROR_SPACE);
    EXPECT_EQ(count, 4u);
    EXPECT_NE(std::string(hue_scanner_message(php.scanner)), "");
    // ... and from a range: every line's state is still written.
    const char range[] = "a b\nc d e\n$x = <<<EOT";
    hue_token all[32];
    size_t needed = 0;
    ASSERT_EQ(hue_scan_text(php.scanner, range, sizeof range - 1, all, 32, &needed), HUE_OK);
    hue_state_initial(&states[2]);
    EXPECT_EQ(hue_scan_lines(php.scanner, nullptr, range, sizeof range - 1, tokens, 3, &count, states, 4, &lines, &used),
              HUE_ERROR_SPACE);
    EXPECT_EQ(count, needed);
    EXPECT_EQ(lines, 3u);
    EXPECT_EQ(used, sizeof range - 1);
    EXPECT_TRUE(hue_state_equal(&states[2], &inHereDoc)) << "the state after a here-document's opener";
    // No line: nothing scanned, nothing used.
    lines = used = 9;
    EXPECT_EQ(hue_scan_lines(php.scanner, &state, "", 0, nullptr, 0, &count, states, 4, &lines, &used), HUE_OK);
    EXPECT_EQ(lines, 0u);
    EXPECT_EQ(used, 0u);
    EXPECT_EQ(hue_scan_lines(php.scanner, &state, "a\nb", 3, tokens, 8, &count, nullptr, 0, &lines, nullptr), HUE_OK);
    EXPECT_EQ(lines, 0u);
    EXPECT_EQ(count, 0u);
}

// A UTF-8 byte-order mark that starts a text is a Plain token of its own:
// the scanner sees line 1 from after it (a C# directive there is one), and
// the offsets of the tokens after it are those in the text. On any later
// line the same bytes are text. Every way of scanning agrees.
TEST(CApi, ByteOrderMarkStartsATextOnly) {
    Opened opened("curlyhue");
    const std::string bom = "\xEF\xBB\xBF";
    const std::string text = bom + "#region Fields\nint x;\n";
    hue_token tokens[32];
    size_t count = 0;
    ASSERT_EQ(hue_scan_text(opened.scanner, text.data(), text.size(), tokens, 32, &count), HUE_OK);
    ASSERT_GE(count, 2u);
    EXPECT_EQ(tokens[0].offset, 0u);
    EXPECT_EQ(tokens[0].length, 3u);
    EXPECT_EQ(tokens[0].token_class, 0);
    EXPECT_EQ(tokens[1].offset, 3u);
    EXPECT_EQ(tokens[1].token_class, 1) << "#region after the mark is a directive";
    const std::vector<hue_token> whole(tokens, tokens + count);
    // From the start state, by lines and by one line.
    hue_state start, states[4];
    hue_state_initial(&start);
    size_t lines = 0;
    for (const hue_state* from : {static_cast<const hue_state*>(nullptr), static_cast<const hue_state*>(&start)}) {
        ASSERT_EQ(hue_scan_lines(opened.scanner, from, text.data(), text.size(), tokens, 32, &count, states, 4, &lines,
                                 nullptr),
                  HUE_OK);
        ASSERT_EQ(count, whole.size());
        for (size_t i = 0; i < count; ++i)
            EXPECT_EQ(std::make_pair(tokens[i].offset, tokens[i].token_class),
                      std::make_pair(whole[i].offset, whole[i].token_class));
        ASSERT_EQ(hue_scan_line(opened.scanner, from, text.data(), 3 + 14, tokens, 32, &count, &states[0]), HUE_OK);
        ASSERT_GE(count, 2u);
        EXPECT_EQ(tokens[0].length, 3u);
        EXPECT_EQ(tokens[1].token_class, 1);
    }
    // Later in a text, even from a state equal in everything but its place.
    const std::string later = "int y;\n" + text;
    ASSERT_EQ(hue_scan_text(opened.scanner, later.data(), later.size(), tokens, 32, &count), HUE_OK);
    for (size_t i = 0; i < count; ++i) EXPECT_NE(tokens[i].token_class, 1) << "token " << i;
    ASSERT_EQ(hue_scan_line(opened.scanner, &start, "int y;", 6, tokens, 32, &count, &states[1]), HUE_OK);
    ASSERT_EQ(hue_scan_line(opened.scanner, &states[1], text.data(), 3 + 14, tokens, 32, &count, &states[2]), HUE_OK);
    for (size_t i = 0; i < count; ++i) EXPECT_NE(tokens[i].token_class, 1) << "token " << i;
}

// A callback that calls back into the scanner handing it tokens is refused
// (HUE_ERROR_BUSY), and the scan it is part of goes on unharmed; another
// scanner may be used from it. Closing the scanner from its callback ends
// the scan, and the scanner goes once the scan has returned.
TEST(CApi, CallbackCannotReenterItsOwnScanner) {
    Opened opened("webhue");
    Opened other("webhue");
    const std::string text = "<?php\n/* open\nstill */ $a = \"x\";\n$b = <<<EOT\nbody\nEOT;\n";
    std::vector<hue_token> plain(64);
    size_t count = 0;
    ASSERT_EQ(hue_scan_text(opened.scanner, text.data(), text.size(), plain.data(), plain.size(), &count), HUE_OK);
    plain.resize(count);
    struct Seen {
        hue_scanner* self;
        hue_scanner* other;
        std::vector<hue_token> tokens;
        std::vector<hue_status> inner;
        bool otherFree = true;
    } seen{opened.scanner, other.scanner, {}, {}};
    const auto callback = [](void* context, const hue_token* token) {
        Seen& s = *static_cast<Seen*>(context);
        s.tokens.push_back(*token);
        hue_token tokens[8];
        size_t n = 0;
        hue_state start, after, states[2];
        size_t lines = 0;
        hue_state_initial(&start);
        const char* words[] = {"zzz"};
        s.inner.push_back(hue_scan_text(s.self, "$x = 1;", 7, tokens, 8, &n));
        s.inner.push_back(hue_scan_line(s.self, &start, "$x", 2, tokens, 8, &n, &after));
        s.inner.push_back(hue_scan_lines(s.self, &start, "$x", 2, tokens, 8, &n, states, 2, &lines, nullptr));
        s.inner.push_back(hue_scanner_set_keywords(s.self, words, 1, nullptr));
        s.inner.push_back(hue_scan_text_cb(s.self, "$x", 2, [](void*, const hue_token*) { return 0; }, nullptr));
        s.otherFree &= hue_scan_text(s.other, "$x = 1;", 7, tokens, 8, &n) == HUE_OK;
        return 0;
    };
    ASSERT_EQ(hue_scan_text_cb(opened.scanner, text.data(), text.size(), callback, &seen), HUE_OK)
        << hue_scanner_message(opened.scanner);
    ASSERT_EQ(seen.tokens.size(), plain.size());
    for (size_t i = 0; i < plain.size(); ++i)
        EXPECT_EQ(std::make_tuple(seen.tokens[i].offset, seen.tokens[i].length, seen.tokens[i].token_class),
                  std::make_tuple(plain[i].offset, plain[i].length, plain[i].token_class))
            << "token " << i;
    ASSERT_EQ(seen.inner.size(), 5 * plain.size());
    for (const hue_status status : seen.inner) EXPECT_EQ(status, HUE_ERROR_BUSY);
    EXPECT_TRUE(seen.otherFree);
    EXPECT_NE(std::string(hue_scanner_message(opened.scanner)).find("busy"), std::string::npos);
    // Not busy once the scan has returned.
    EXPECT_EQ(hue_scan_text(opened.scanner, text.data(), text.size(), plain.data(), plain.size(), &count), HUE_OK);

    // Closed from its own callback: the scan ends there, and the scanner is
    // freed after it (the address sanitizer sees a use after free or a leak).
    hue_scanner* doomed = nullptr;
    ASSERT_EQ(hue_scanner_open(opened.language, &doomed), HUE_OK);
    int calls = 0;
    struct Closing {
        hue_scanner* scanner;
        int* calls;
    } closing{doomed, &calls};
    EXPECT_EQ(hue_scan_text_cb(doomed, text.data(), text.size(),
                               [](void* context, const hue_token*) {
                                   auto& c = *static_cast<Closing*>(context);
                                   ++*c.calls;
                                   hue_scanner_close(c.scanner);
                                   return 0;
                               },
                               &closing),
              HUE_ERROR_STOPPED);
    EXPECT_EQ(calls, 1);
}

// A length past HUE_TEXT_MAX is refused as too long, by every scan, and
// the message gives the length; no byte of the text is read.
TEST(CApi, TextLongerThanTheLimitIsSaidToBe) {
    Opened opened("webhue");
    hue_token tokens[4];
    size_t count = 0, lines = 0;
    hue_state after, states[2];
    const size_t length = static_cast<size_t>(HUE_TEXT_MAX) + 1;
    const char text[] = "x";
    const struct {
        const char* name;
        hue_status status;
    } calls[] = {
        {"hue_scan_text", hue_scan_text(opened.scanner, text, length, tokens, 4, &count)},
        {"hue_scan_text_cb", hue_scan_text_cb(opened.scanner, text, length, [](void*, const hue_token*) { return 0; },
                                              nullptr)},
        {"hue_scan_line", hue_scan_line(opened.scanner, nullptr, text, length, tokens, 4, &count, &after)},
        {"hue_scan_lines",
         hue_scan_lines(opened.scanner, nullptr, text, length, tokens, 4, &count, states, 2, &lines, nullptr)},
    };
    for (const auto& call : calls) EXPECT_EQ(call.status, HUE_ERROR_ARGUMENT) << call.name;
    // The scanner keeps the last call's message.
    EXPECT_EQ(std::string(hue_scanner_message(opened.scanner)),
              "hue_scan_lines: a text of 2147483648 bytes, longer than HUE_TEXT_MAX (2147483647)");
    EXPECT_EQ(hue_scan_text(opened.scanner, text, length, tokens, 4, &count), HUE_ERROR_ARGUMENT);
    EXPECT_EQ(std::string(hue_scanner_message(opened.scanner)),
              "hue_scan_text: a text of 2147483648 bytes, longer than HUE_TEXT_MAX (2147483647)");
}

// What the edges of text give: defined tokens, never a failure.
TEST(CApi, EdgesOfTextHaveDefinedTokens) {
    Opened opened("curlyhue");
    hue_token tokens[16];
    size_t count = 99;
    hue_state start, after;
    hue_state_initial(&start);
    // Empty: no tokens; an empty line leaves the state as it was.
    EXPECT_EQ(hue_scan_text(opened.scanner, "", 0, tokens, 16, &count), HUE_OK);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(hue_scan_text(opened.scanner, nullptr, 0, nullptr, 0, &count), HUE_OK);
    EXPECT_EQ(count, 0u);
    hue_state middle;
    ASSERT_EQ(hue_scan_line(opened.scanner, &start, "x", 1, tokens, 16, &count, &middle), HUE_OK);
    EXPECT_EQ(hue_scan_line(opened.scanner, &middle, "", 0, tokens, 16, &count, &after), HUE_OK);
    EXPECT_EQ(count, 0u);
    EXPECT_TRUE(hue_state_equal(&middle, &after));
    // ... but after an empty first line the text has begun: the state is
    // no longer the start's (where a byte-order mark is passed).
    EXPECT_EQ(hue_scan_line(opened.scanner, &start, "", 0, tokens, 16, &count, &after), HUE_OK);
    EXPECT_FALSE(hue_state_equal(&start, &after));
    EXPECT_TRUE(hue_state_equal(&middle, &after));
    // A NUL inside a line is scanned as a blank: the tokens still cover it.
    const char withNul[] = "int\0x = 1;";
    EXPECT_EQ(hue_scan_line(opened.scanner, &start, withNul, sizeof withNul - 1, tokens, 16, &count, &after), HUE_OK);
    size_t covered = 0;
    for (size_t i = 0; i < count; ++i) {
        EXPECT_EQ(tokens[i].offset, covered);
        covered += tokens[i].length;
    }
    EXPECT_EQ(covered, sizeof withNul - 1);
    const char withBlank[] = "int x = 1;";
    hue_token blankTokens[16];
    size_t blankCount = 0;
    EXPECT_EQ(hue_scan_line(opened.scanner, &start, withBlank, sizeof withBlank - 1, blankTokens, 16, &blankCount,
                            &after),
              HUE_OK);
    EXPECT_EQ(count, blankCount);
    // Invalid UTF-8: bytes like any other, offsets in bytes.
    const char invalid[] = "\xff\xfe \"\xc3\x28\" \xe2\x82";
    EXPECT_EQ(hue_scan_text(opened.scanner, invalid, sizeof invalid - 1, tokens, 16, &count), HUE_OK);
    covered = 0;
    for (size_t i = 0; i < count; ++i) covered += tokens[i].length;
    EXPECT_EQ(covered, sizeof invalid - 1);
    // (size_t)-1: up to the NUL.
    EXPECT_EQ(hue_scan_text(opened.scanner, "a b", static_cast<size_t>(-1), tokens, 16, &count), HUE_OK);
    EXPECT_EQ(tokens[count - 1].offset + tokens[count - 1].length, 3u);
    // Line breaks of every kind split lines and belong to no token.
    EXPECT_EQ(hue_scan_text(opened.scanner, "a\r\nb\rc\n", 7, tokens, 16, &count), HUE_OK);
    ASSERT_EQ(count, 3u);
    EXPECT_EQ(tokens[1].offset, 3u);
    EXPECT_EQ(tokens[2].offset, 5u);
}

// The registry as huecat -l knows it, and finding by every way.
TEST(CApi, RegistryAndFinding) {
    ASSERT_EQ(hue_language_count(), std::count_if(std::begin(registry::plugins), std::end(registry::plugins),
                                                  [](const registry::Plugin& p) { return p.built; }));
    struct Find {
        hue_find_by by;
        const char* text;
        const char* plugin;  // null: none
    };
    const Find finds[] = {
        {HUE_FIND_NAME, "PHP", "webhue"},          {HUE_FIND_NAME, "C#", "curlyhue"},
        {HUE_FIND_NAME, "delphi", "beginhue"},     {HUE_FIND_NAME, "gatehue", "gatehue"},
        {HUE_FIND_NAME, ".SQC", "reporthue"},      {HUE_FIND_EXTENSION, "vhdl", "gatehue"},
        {HUE_FIND_EXTENSION, ".Pas", "beginhue"},  {HUE_FIND_EXTENSION, "txt", nullptr},
        {HUE_FIND_FILE_NAME, "src/a.b/Cart.PHP", "webhue"}, {HUE_FIND_FILE_NAME, "a.php/README", nullptr},
        {HUE_FIND_FIRST_LINE, "<?php\necho 1;", "webhue"},
        {HUE_FIND_FIRST_LINE, "#!/usr/bin/env php8.2\n", "webhue"},
        {HUE_FIND_FIRST_LINE, "<?xml version", nullptr},
    };
    for (const Find& f : finds) {
        size_t index = 99;
        const hue_status status = hue_find_language(f.by, f.text, static_cast<size_t>(-1), &index);
        if (f.plugin == nullptr) {
            EXPECT_EQ(status, HUE_ERROR_NOT_FOUND) << f.text;
            continue;
        }
        ASSERT_EQ(status, HUE_OK) << f.text;
        hue_language_info info;
        ASSERT_EQ(hue_language_at(index, &info), HUE_OK);
        EXPECT_STREQ(info.plugin, f.plugin) << f.text;
    }
}

// Classes: the names the plug-in gives, and how the built-in themes show them.
TEST(CApi, ClassesAndTheirStyles) {
    for (const LanguageSample& sample : languageSamples()) {
        SCOPED_TRACE(sample.plugin);
        Opened opened(sample.plugin);
        Session reference(sample.plugin);
        const std::vector<std::string> names = reference.context().classNames();
        int count = 0;
        ASSERT_EQ(hue_language_class_count(opened.language, &count), HUE_OK);
        ASSERT_EQ(count, FirstPluginClass + static_cast<int>(names.size()));
        const char* name = nullptr;
        ASSERT_EQ(hue_language_class_name(opened.language, Keyword, &name), HUE_OK);
        EXPECT_STREQ(name, "Keyword");
        for (std::size_t i = 0; i < names.size(); ++i) {
            ASSERT_EQ(hue_language_class_name(opened.language, FirstPluginClass + static_cast<int>(i), &name), HUE_OK);
            EXPECT_EQ(name, names[i]);
        }
        hue_style dark, light;
        ASSERT_EQ(hue_language_class_style(opened.language, HUE_THEME_DARK, Comment, &dark), HUE_OK);
        ASSERT_EQ(hue_language_class_style(opened.language, HUE_THEME_LIGHT, Comment, &light), HUE_OK);
        EXPECT_NE(dark.background, light.background);
        EXPECT_NE(dark.foreground, light.foreground);
    }
}

#if defined(_WIN32)
constexpr const char* pluginSuffix = ".dll";
#else
constexpr const char* pluginSuffix = ".so";
#endif

// Kinds: their names, fixed as their numbers are; the host classes' kinds
// by number; every plug-in class's kind as its registry line declares it,
// whether the language is opened from the registry or from its plug-in
// file; the custom keyword class, found by its kind, is the class custom
// keywords are coloured as; a plug-in file the registry does not know has
// no kinds of its own.
TEST(CApi, ClassKinds) {
    struct Name {
        hue_kind kind;
        const char* name;  // null: no kind
    };
    const Name names[] = {
        {HUE_KIND_PLAIN, "plain"},
        {HUE_KIND_COMMENT, "comment"},
        {HUE_KIND_DOC_COMMENT, "doc-comment"},
        {HUE_KIND_PREPROCESSOR, "preprocessor"},
        {HUE_KIND_STRING, "string"},
        {HUE_KIND_STRING_ESCAPE, "string-escape"},
        {HUE_KIND_CHARACTER, "character"},
        {HUE_KIND_NUMBER, "number"},
        {HUE_KIND_KEYWORD, "keyword"},
        {HUE_KIND_TYPE, "type"},
        {HUE_KIND_OPERATOR, "operator"},
        {HUE_KIND_VARIABLE, "variable"},
        {HUE_KIND_IDENTIFIER, "identifier"},
        {HUE_KIND_CUSTOM_KEYWORD, "custom-keyword"},
        {HUE_KIND_CONTROL, "control"},
        {HUE_KIND_DEFINITION, "definition"},
        {HUE_KIND_DECLARATION, "declaration"},
        {HUE_KIND_ATTRIBUTE, "attribute"},
        {HUE_KIND_CONSTANT, "constant"},
        {HUE_KIND_BUILTIN, "builtin"},
        {HUE_KIND_COMMAND, "command"},
        {HUE_KIND_COUNT, nullptr},
        {static_cast<hue_kind>(1000), nullptr},
    };
    for (const Name& n : names) {
        const char* name = hue_kind_name(n.kind);
        if (n.name == nullptr) {
            EXPECT_EQ(name, nullptr) << static_cast<int>(n.kind);
        } else {
            EXPECT_STREQ(name, n.name) << static_cast<int>(n.kind);
        }
    }
    EXPECT_EQ(HUE_KIND_COUNT, 21);

    // The host classes, the same in every language.
    const hue_kind host[FirstPluginClass] = {HUE_KIND_PLAIN,     HUE_KIND_PREPROCESSOR, HUE_KIND_PLAIN,
                                             HUE_KIND_STRING,    HUE_KIND_CHARACTER,    HUE_KIND_KEYWORD,
                                             HUE_KIND_COMMENT,   HUE_KIND_NUMBER,       HUE_KIND_PLAIN,
                                             HUE_KIND_PLAIN};
    std::size_t languages = 0;
    for (const registry::Plugin& plugin : registry::plugins) {
        if (!plugin.built) continue;
        ++languages;
        SCOPED_TRACE(plugin.name);
        Opened opened(plugin.name);
        ASSERT_NE(opened.language, nullptr);
        hue_language* file = nullptr;
        const std::string path = host::programDirectory() + plugin.name + pluginSuffix;
        ASSERT_EQ(hue_language_open_file(path.c_str(), &file), HUE_OK) << hue_last_message();
        for (hue_language* language : {opened.language, file}) {
            int count = 0;
            ASSERT_EQ(hue_language_class_count(language, &count), HUE_OK);
            ASSERT_EQ(count, FirstPluginClass + static_cast<int>(plugin.classes.size()));
            for (int c = 0; c < count; ++c) {
                hue_kind kind = HUE_KIND_COUNT;
                ASSERT_EQ(hue_class_kind(language, c, &kind), HUE_OK) << c;
                if (c < FirstPluginClass) {
                    EXPECT_EQ(kind, host[c]) << c;
                    continue;
                }
                const registry::Class& declared = plugin.classes[static_cast<std::size_t>(c - FirstPluginClass)];
                const char* name = nullptr;
                ASSERT_EQ(hue_language_class_name(language, c, &name), HUE_OK);
                EXPECT_STREQ(name, declared.name) << c;
                EXPECT_EQ(kind, declared.kind) << c << ' ' << name;
                EXPECT_NE(kind, HUE_KIND_PLAIN) << c << ' ' << name;
            }
        }
        hue_language_close(file);

        // The custom class: a word given as a custom keyword is scanned as it.
        int custom = -1;
        const hue_status found = hue_language_custom_class(opened.language, &custom);
        if (plugin.keywordCapacity == 0) {
            EXPECT_EQ(found, HUE_ERROR_NOT_FOUND);
            EXPECT_EQ(custom, -1);
            continue;
        }
        ASSERT_EQ(found, HUE_OK) << hue_last_message();
        hue_kind kind = HUE_KIND_COUNT;
        ASSERT_EQ(hue_class_kind(opened.language, custom, &kind), HUE_OK);
        EXPECT_EQ(kind, HUE_KIND_CUSTOM_KEYWORD);
        const char* word[] = {"zword0"};
        ASSERT_EQ(hue_scanner_set_keywords(opened.scanner, word, 1, nullptr), HUE_OK);
        hue_token tokens[4];
        size_t count = 0;
        ASSERT_EQ(hue_scan_text(opened.scanner, "zword0", 6, tokens, 4, &count), HUE_OK);
        ASSERT_EQ(count, 1u);
        EXPECT_EQ(tokens[0].token_class, custom);
    }
    EXPECT_EQ(languages, hue_language_count());

    // A plug-in file the registry does not know: its own classes have no
    // kind, and it has no custom class to find.
    hue_language* unknown = nullptr;
    ASSERT_EQ(hue_language_open_file((host::programDirectory() + "testhue" + pluginSuffix).c_str(), &unknown), HUE_OK)
        << hue_last_message();
    int count = 0;
    ASSERT_EQ(hue_language_class_count(unknown, &count), HUE_OK);
    ASSERT_GT(count, FirstPluginClass);
    for (int c = 0; c < count; ++c) {
        hue_kind kind = HUE_KIND_COUNT;
        ASSERT_EQ(hue_class_kind(unknown, c, &kind), HUE_OK);
        EXPECT_EQ(kind, c < FirstPluginClass ? host[c] : HUE_KIND_PLAIN) << c;
    }
    int custom = -1;
    EXPECT_EQ(hue_language_custom_class(unknown, &custom), HUE_ERROR_NOT_FOUND);

    // Bad arguments, which change nothing.
    hue_kind kind = HUE_KIND_COUNT;
    struct Bad {
        const char* what;
        hue_status status;
    };
    const Bad bad[] = {
        {"kind: NULL language", hue_class_kind(nullptr, 0, &kind)},
        {"kind: NULL kind", hue_class_kind(unknown, 0, nullptr)},
        {"kind: class -1", hue_class_kind(unknown, -1, &kind)},
        {"kind: class count", hue_class_kind(unknown, count, &kind)},
        {"custom: NULL language", hue_language_custom_class(nullptr, &custom)},
        {"custom: NULL class", hue_language_custom_class(unknown, nullptr)},
    };
    for (const Bad& b : bad) EXPECT_EQ(b.status, HUE_ERROR_ARGUMENT) << b.what;
    EXPECT_EQ(kind, HUE_KIND_COUNT);
    EXPECT_EQ(custom, -1);
    hue_language_close(unknown);
}

// Custom keywords: what is kept and dropped, and the words coloured as custom.
TEST(CApi, CustomKeywordsAndTheirReport) {
    for (const registry::Plugin& plugin : registry::plugins) {
        if (!plugin.built) continue;
        SCOPED_TRACE(plugin.name);
        Opened opened(plugin.name);
        std::vector<std::string> list;
        for (int i = 0; i < plugin.keywordCapacity + 2; ++i) list.push_back("zword" + std::to_string(i));
        list.push_back(std::string(static_cast<std::size_t>(plugin.longestKeyword) + 1, 'q'));
        std::vector<const char*> words;
        for (const std::string& w : list) words.push_back(w.c_str());
        hue_keyword_report report;
        ASSERT_EQ(hue_scanner_set_keywords(opened.scanner, words.data(), words.size(), &report), HUE_OK);
        if (plugin.keywordCapacity == 0) {
            EXPECT_EQ(report.kept, 0u);
            EXPECT_EQ(report.dropped, words.size());
            continue;
        }
        EXPECT_EQ(report.kept, static_cast<size_t>(plugin.keywordCapacity));
        EXPECT_EQ(report.dropped, 3u);
        EXPECT_EQ(report.too_long, 1u);
        // The first word is now the plug-in's custom class, not plain.
        hue_token tokens[4];
        size_t count = 0;
        ASSERT_EQ(hue_scan_text(opened.scanner, "zword0", 6, tokens, 4, &count), HUE_OK);
        ASSERT_EQ(count, 1u);
        EXPECT_GE(tokens[0].token_class, FirstPluginClass);
        // A word that can never match is refused, by its place and text,
        // and the words kept before stay.
        const char* bad[] = {"zword0", "two words"};
        EXPECT_EQ(hue_scanner_set_keywords(opened.scanner, bad, 2, nullptr), HUE_ERROR_ARGUMENT);
        EXPECT_NE(std::string(hue_scanner_message(opened.scanner)).find("word 1 ('two words') holds a blank"),
                  std::string::npos)
            << hue_scanner_message(opened.scanner);
        ASSERT_EQ(hue_scan_text(opened.scanner, "zword0", 6, tokens, 4, &count), HUE_OK);
        EXPECT_GE(tokens[0].token_class, FirstPluginClass);
    }
}

// Under today's rules a language's own words take more room in the keyword
// table, or less: the report says how many custom keywords the scanner
// really keeps, and the last kept is custom, the next not.
TEST(CApi, CustomKeywordsUnderTodaysRules) {
    for (const registry::Plugin& plugin : registry::plugins) {
        if (!plugin.built || plugin.keywordCapacity == 0) continue;
        SCOPED_TRACE(plugin.name);
        Opened opened(plugin.name, HUE_RULES_CURRENT);
        const auto capacity = static_cast<size_t>(plugin.currentKeywordCapacity);
        std::vector<std::string> list;
        for (size_t i = 0; i < capacity + 5; ++i) list.push_back("zword" + std::to_string(i));
        std::vector<const char*> words;
        for (const std::string& w : list) words.push_back(w.c_str());
        hue_keyword_report report;
        ASSERT_EQ(hue_scanner_set_keywords(opened.scanner, words.data(), words.size(), &report), HUE_OK);
        EXPECT_EQ(report.kept, capacity);
        EXPECT_EQ(report.dropped, 5u);
        int custom = 0;
        ASSERT_EQ(hue_language_custom_class(opened.language, &custom), HUE_OK);
        // PHP's words are code only after its opening tag.
        const std::string before = std::string(plugin.name) == "webhue" ? "<?php " : "";
        const auto lastClass = [&](const std::string& word) {
            const std::string text = before + word;
            hue_token tokens[8];
            size_t count = 0;
            EXPECT_EQ(hue_scan_text(opened.scanner, text.data(), text.size(), tokens, 8, &count), HUE_OK);
            return count == 0 ? -1 : tokens[count - 1].token_class;
        };
        EXPECT_EQ(lastClass(list[capacity - 1]), custom) << "the last one kept";
        EXPECT_NE(lastClass(list[capacity]), custom) << "the first one dropped";
    }
}

TEST(CApi, Version) {
    EXPECT_EQ(hue_api_version(), HUE_API_VERSION);
    EXPECT_STRNE(hue_version(), "");
    EXPECT_STREQ(hue_status_text(HUE_OK), "ok");
    EXPECT_STREQ(hue_status_text(static_cast<hue_status>(77)), "unknown status");
}

}  // namespace
}  // namespace hue::test
