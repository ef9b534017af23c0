/*
 * Drives a plug-in's parser on lines and whole texts and turns what goes wrong into test failures.
 * A Session sets up plug-in, context and line driver in that order, and rawLine() supplies the
 * tokens for the line tables and the dumps; the backscan helpers call the plug-in directly. The
 * line state lives in the session's context between calls, so the order of lines matters unless a
 * case sets it. Apart from one fatal assertion in expectGolden, failures are recorded and the
 * helper goes on or returns.
 */
#include "test_support.h"

#include "corpus.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace hue::test {

void PrintTo(const Tok& tok, std::ostream* os) { *os << "{\"" << tok.text << "\", " << tok.cls << "}"; }

// The failure recorded here does not end the test, so the caller still gets a null pointer and has
// to check it.
std::unique_ptr<host::Plugin> loadPlugin(const std::string& name) {
    std::string error;
    std::unique_ptr<host::Plugin> plugin = host::Plugin::load(name, error);
    if (!plugin) ADD_FAILURE() << "cannot load " << name << ": " << error;
    return plugin;
}

// Each step needs the one before it, and a failed step returns early with ok_ still false. Callers
// check ok() before using context() or plugin(), which dereference pointers that may not be set.
Session::Session(const std::string& pluginName, std::vector<std::string> keywords, host::DriveOptions options,
                 Rules rules) {
    if (rules == Rules::Classic) {
        plugin_ = loadPlugin(pluginName);
    } else {
        std::string error;
        plugin_ = host::Plugin::linked(pluginName, error);
        if (!plugin_) ADD_FAILURE() << error;
    }
    if (!plugin_) return;
    context_ = std::make_unique<host::Context>(*plugin_, keywords, rules);
    if (context_->construct() != 0) {
        ADD_FAILURE() << pluginName << ": ParseConstructor failed";
        return;
    }
    driver_ = std::make_unique<host::LineDriver>(*context_, options);
    ok_ = true;
}

std::vector<host::Token> Session::rawLine(std::string_view text) {
    std::vector<host::Token> tokens;
    if (!ok_) {
        ADD_FAILURE() << "no constructed context";
        return tokens;
    }
    std::string error;
    if (!driver_->scanLine(text, tokens, error)) ADD_FAILURE() << error << " in line \"" << text << "\"";
    return tokens;
}

// Token offsets count from the start of `text`, so the text is cut out as [start, end): a token
// from 2 to 5 is three bytes long.
Toks Session::line(std::string_view text) {
    Toks result;
    for (const host::Token& token : rawLine(text))
        result.push_back(Tok{std::string(text.substr(token.start, token.end - token.start)), token.tokenClass});
    return result;
}

void expectLines(Session& session, const std::vector<LineCase>& cases) {
    for (const LineCase& c : cases) {
        // Overwrites whatever state the previous case left, so that a case's lineState does not
        // depend on its place in the table. Nothing else in the context is reset here.
        session.context().lineState() = c.before;
        Toks got;
        for (const host::Token& token : session.rawLine(c.line)) {
            got.push_back(Tok{c.line.substr(token.start, token.end - token.start), token.tokenClass});
            EXPECT_EQ(token.result, 0) << c.line;
        }
        EXPECT_EQ(got, c.tokens) << "line: " << c.line;
        EXPECT_EQ(session.lineState(), c.lineState) << "line: " << c.line;
    }
}

std::vector<std::string> words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> result;
    for (std::string word; in >> word;) result.push_back(word);
    return result;
}

// Changes ASCII letters only, whatever the locale; other bytes, such as those of UTF-8 sequences,
// stay as they are.
std::string upper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// Positions count, not letters: "echo" gives "EcHo" and "a_bc" gives "A_Bc", the underscore using
// up a place.
std::string alternatingUpper(std::string text) {
    for (std::size_t i = 0; i < text.size(); i += 2)
        if (text[i] >= 'a' && text[i] <= 'z') text[i] = static_cast<char>(text[i] - 'a' + 'A');
    return text;
}

std::string tokenDump(Session& session, std::string_view text) {
    std::string dump;
    host::Output out(dump);
    for (std::string_view line : host::splitLines(text))
        for (const host::Token& token : session.rawLine(line)) host::writeTokenJson(out, token, line.data());
    // `out` is still alive when the result is returned, so what it holds has to reach `dump`
    // before that.
    out.flush();
    return dump;
}

std::string tokenDump(const std::string& pluginName, std::string_view text,
                      const std::vector<std::string>& keywords, Rules rules) {
    Session session(pluginName, keywords, {}, rules);
    if (!session.ok()) return "";
    // An optional export, hence the null check. It runs once before the first line; the overload
    // taking a session leaves it out, since it may be continuing a text.
    if (session.plugin().initParser != nullptr) session.plugin().initParser(session.context().raw());
    return tokenDump(session, text);
}

std::vector<Example> builtExamples() {
    std::vector<Example> found;
    for (const LanguageSample& sample : languageSamples()) {
        found.push_back({sample.plugin, exampleText(HUE_SOURCE_DIR, sample.extension)});
        // A missing example is recorded as a failure but its entry stays in the list with an empty
        // text, so the other languages are still returned.
        EXPECT_FALSE(found.back().text.empty()) << "no example for " << sample.plugin;
    }
    return found;
}

std::string sourcePath(const std::string& relative) { return std::string(HUE_SOURCE_DIR) + "/" + relative; }

// When the file cannot be opened `content` keeps its old value; an empty file counts as read and
// makes it "".
bool readFile(const std::string& path, std::string& content) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    content = buffer.str();
    return true;
}

bool writeFile(const std::string& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary);
    out << content;
    return static_cast<bool>(out);
}

void expectGolden(const std::string& pluginName, const std::string& inputPath, Rules rules) {
    std::string text;
    ASSERT_TRUE(readFile(inputPath, text)) << "cannot read " << inputPath;
    std::vector<std::string> keywords;
    std::string keywordText;
    // The keywords file is optional, and blank lines in it add no keyword.
    if (readFile(inputPath + ".keywords", keywordText))
        for (std::string_view word : host::splitLines(keywordText))
            if (!word.empty()) keywords.emplace_back(word);
    const std::string actual = tokenDump(pluginName, text, keywords, rules);

    const std::string expectedPath = inputPath + ".jsonl";
    const std::string newPath = expectedPath + ".new";
    // Removing a file that is not there is no error, and a removal that fails must not throw out
    // of the test either.
    std::error_code ignored;
    const char* update = std::getenv("HUE_UPDATE_GOLDEN");
    // Only the exact value "1" replaces the expected dump; when unset, empty or anything else, the
    // comparison runs.
    if (update != nullptr && std::string(update) == "1") {
        EXPECT_TRUE(writeFile(expectedPath, actual)) << "cannot write " << expectedPath;
        std::filesystem::remove(newPath, ignored);
        return;
    }
    std::string expected;
    const bool found = readFile(expectedPath, expected);
    // `found` is tested as well because `expected` stays empty when the file is missing; an input
    // without tokens would otherwise match it and pass.
    if (found && actual == expected) {
        // A dump written by an earlier failing run is stale now.
        std::filesystem::remove(newPath, ignored);
        return;
    }
    EXPECT_TRUE(writeFile(newPath, actual)) << "cannot write " << newPath;
    ADD_FAILURE() << (found ? "token dump differs from " : "no expected dump ") << expectedPath
                  << "\nthe actual dump is in " << newPath
                  << "\n(read it; HUE_UPDATE_GOLDEN=1 makes the actual dumps the expected ones)";
}

const std::vector<std::string>& allParseExports() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<std::string> names = {
        "ParseEngineName",
        "ParseEngineVersion",
        "ParseHeaderVersion",
        "ParseConstructor",
        "ParseDestructor",
        "ParseToken",
        "ParseBackscan",
        "ParseInitParser",
        "ParseInitRedraw",
        "ParseScanPreprocessor",
        "ParseCustomKeywordsSupported",
        "ParseLoadCustomTokens",
        "ParseSaveCustomTokens",
        "ParseProperties",
        "ParsePropertiesAvailable",
        "ParsePropertySheet",
        "ParsePropertySheetAvailable",
    };
    return names;
}

void expectExportSet(const host::Plugin& plugin, const std::vector<std::string>& expected) {
    for (const std::string& name : allParseExports()) {
        // The comparison works both ways: an export that is missing and one that is not expected
        // both fail. Only names from allParseExports() are looked up, so `expected` has to be
        // drawn from that list.
        const bool wanted = std::find(expected.begin(), expected.end(), name) != expected.end();
        EXPECT_EQ(plugin.symbol(name.c_str()) != nullptr, wanted) << plugin.name() << " export " << name;
    }
    // Internal names stay internal.
    for (const char* name : {"keywordLookup", "heapAlloc", "construct"})
        EXPECT_EQ(plugin.symbol(name), nullptr) << plugin.name() << " exports " << name;
}

// Needs a constructed session whose plug-in has ParseBackscan, as neither is checked here.
int16_t backscan(Session& session, std::string_view line, int16_t preset) {
    // A string_view need not end in a NUL, so the line is copied into a buffer one byte longer
    // that does.
    std::unique_ptr<char[]> text(new char[line.size() + 1]);
    std::memcpy(text.get(), line.data(), line.size());
    text[line.size()] = '\0';
    host::Context& context = session.context();
    context.cursor() = text.get();
    // Set before the call, so a plug-in that does not write the field gives the preset back as the
    // result.
    context.backscanStop() = preset;
    session.plugin().backscan(context.raw());
    EXPECT_EQ(context.cursor(), text.get()) << "ParseBackscan moved the cursor";
    return context.backscanStop();
}

void expectBackscan(Session& session, const std::vector<BackscanCase>& cases) {
    for (const BackscanCase& c : cases)
        EXPECT_EQ(backscan(session, c.line, c.preset), c.expected) << "line: " << c.line << ", preset " << c.preset;
}

}  // namespace hue::test
