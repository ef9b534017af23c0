#include "test_support.h"

#include "corpus.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>

namespace hue::test {

void PrintTo(const Tok& tok, std::ostream* os) { *os << "{\"" << tok.text << "\", " << tok.cls << "}"; }

std::unique_ptr<host::Plugin> loadPlugin(const std::string& name) {
    std::string error;
    std::unique_ptr<host::Plugin> plugin = host::Plugin::load(name, error);
    if (!plugin) ADD_FAILURE() << "cannot load " << name << ": " << error;
    return plugin;
}

Session::Session(const std::string& pluginName, std::vector<std::string> keywords, host::DriveOptions options) {
    plugin_ = loadPlugin(pluginName);
    if (!plugin_) return;
    context_ = std::make_unique<host::Context>(*plugin_, keywords);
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

Toks Session::line(std::string_view text) {
    Toks result;
    for (const host::Token& token : rawLine(text))
        result.push_back(Tok{std::string(text.substr(token.start, token.end - token.start)), token.tokenClass});
    return result;
}

void expectLines(Session& session, const std::vector<LineCase>& cases) {
    for (const LineCase& c : cases) {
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

std::string upper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

std::string tokenDump(Session& session, std::string_view text) {
    std::string dump;
    for (std::string_view line : host::splitLines(text))
        for (const host::Token& token : session.rawLine(line)) dump += host::tokenJson(token, line) + "\n";
    return dump;
}

std::string tokenDump(const std::string& pluginName, std::string_view text) {
    Session session(pluginName);
    if (!session.ok()) return "";
    if (session.plugin().initParser != nullptr) session.plugin().initParser(session.context().raw());
    return tokenDump(session, text);
}

std::vector<Example> builtExamples() {
    std::vector<Example> found;
    for (const LanguageSample& sample : languageSamples()) {
        std::string error;
        if (!host::Plugin::load(sample.plugin, error)) continue;  // not in this build
        found.push_back({sample.plugin, exampleText(HUE_SOURCE_DIR, sample.extension)});
        EXPECT_FALSE(found.back().text.empty()) << "no example for " << sample.plugin;
    }
    return found;
}

std::string sourcePath(const std::string& relative) { return std::string(HUE_SOURCE_DIR) + "/" + relative; }

bool readFile(const std::string& path, std::string& content) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    content = buffer.str();
    return true;
}

void expectGolden(const std::string& pluginName, const std::string& example, const std::string& golden) {
    std::string text;
    std::string expected;
    ASSERT_TRUE(readFile(sourcePath("examples/" + example), text)) << example;
    ASSERT_TRUE(readFile(sourcePath("tests/golden/" + golden), expected)) << golden;
    const std::string actual = tokenDump(pluginName, text);
    if (actual != expected) {
        const std::string out = host::programDirectory() + golden + ".actual";
        std::ofstream(out, std::ios::binary) << actual;
        ADD_FAILURE() << "token dump of " << example << " differs from tests/golden/" << golden
                      << "; the actual dump is in " << out;
    }
}

const std::vector<std::string>& allParseExports() {
    static const std::vector<std::string> names = {
        "ParseEngineName",       "ParseEngineVersion",    "ParseHeaderVersion",
        "ParseConstructor",      "ParseDestructor",       "ParseToken",
        "ParseBackscan",         "ParseInitParser",       "ParseInitRedraw",
        "ParseScanPreprocessor", "ParseCustomKeywordsSupported", "ParseLoadCustomTokens",
        "ParseSaveCustomTokens", "ParseProperties",       "ParsePropertiesAvailable",
        "ParsePropertySheet",    "ParsePropertySheetAvailable",
    };
    return names;
}

void expectExportSet(const host::Plugin& plugin, const std::vector<std::string>& expected) {
    for (const std::string& name : allParseExports()) {
        const bool wanted = std::find(expected.begin(), expected.end(), name) != expected.end();
        EXPECT_EQ(plugin.symbol(name.c_str()) != nullptr, wanted) << plugin.name() << " export " << name;
    }
    // Internal names stay internal.
    for (const char* name : {"keywordLookup", "heapAlloc", "construct"})
        EXPECT_EQ(plugin.symbol(name), nullptr) << plugin.name() << " exports " << name;
}

int16_t backscan(Session& session, std::string_view line, int16_t preset) {
    std::unique_ptr<char[]> text(new char[line.size() + 1]);
    std::memcpy(text.get(), line.data(), line.size());
    text[line.size()] = '\0';
    host::Context& context = session.context();
    context.cursor() = text.get();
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
