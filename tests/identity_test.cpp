// What each plug-in says about itself, one row per plug-in, through the
// loaded library: engine name and version, context layout, custom keyword
// support, the fixed results of the exports that only answer, and its class
// table with the settings calls made for it; and that it exports exactly the
// Parse functions its sources define (the registry's list, which the .def
// file and the version script are written from).
#include <algorithm>
#include <filesystem>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "hue_registry.h"
#include "test_support.h"

namespace hue::test {
namespace {

struct Identity {
    std::string plugin;
    const char* engineName;
    const char* engineVersion;                             // null: not exported
    int headerVersion;                                     // -1: not exported, so the older layout
    int customKeywords;                                    // ParseCustomKeywordsSupported
    std::vector<std::pair<std::string, int16_t>> answers;  // exports that only return a value
    std::vector<std::string> classes;                      // the class table, in order
};
void PrintTo(const Identity& row, std::ostream* os) { *os << row.plugin; }

const std::vector<Identity>& identities() {
    static const std::vector<Identity> rows = {
        {"gatehue", "VHDL Parser", nullptr, 201, 1, {{"ParseProperties", -1}, {"ParsePropertiesAvailable", 0}, {"ParseInitParser", 0}, {"ParseInitRedraw", 0}, {"ParseScanPreprocessor", 0}},
         // "Puntuation" as the editor has always stored its settings under it.
         {"VHDL Braces {}", "VHDL Parentheses ()", "VHDL Puntuation", "VHDL Flag", "VHDL Type", "VHDL Attribute", "VHDL Synopsys Directive", "Custom Keyword"}},
        {"beginhue", "Pascal Parser", "2.0", -1, 1, {{"ParsePropertySheet", -1}, {"ParsePropertySheetAvailable", 0}, {"ParseInitParser", 0}, {"ParseInitRedraw", 0}, {"ParseScanPreprocessor", 0}}, {"Block Delimiters", "Procedure Definitions", "Simple Types", "Custom Keywords"}},
        {"webhue", "PHP Parser", nullptr, 201, 1, {{"ParseProperties", 0}, {"ParsePropertiesAvailable", 0}, {"ParseInitParser", 0}, {"ParseInitRedraw", 0}, {"ParseScanPreprocessor", 0}}, {"Braces {}", "PHP Keyword", "Variables", "Brackets", "Loop/Conditionals", "PHP Globals", "Custom Keyword"}},
        {"reporthue", "SQR Parser", "2.0", 201, 1, {{"ParsePropertySheet", -1}, {"ParsePropertySheetAvailable", 0}, {"ParseInitParser", 0}, {"ParseInitRedraw", 0}, {"ParseScanPreprocessor", 0}}, {"Begin sql/select", "Attributes for commands", "SQR Commands", "SQR Sections", "Custom Keyword", "SQR Declarations", "Placement/Function ()"}},
        {"curlyhue", "C# Parser", nullptr, 201, 0, {{"ParseProperties", 0}, {"ParsePropertiesAvailable", 0}, {"ParseInitParser", 0}, {"ParseInitRedraw", 0}}, {}},
    };
    return rows;
}

const registry::Plugin* declared(const std::string& name) {
    for (const registry::Plugin& plugin : registry::plugins)
        if (name == plugin.name) return &plugin;
    return nullptr;
}

// The registry's export list of a plug-in, as names.
std::vector<std::string> exportsOf(const registry::Plugin& plugin) {
    std::vector<std::string> names;
    for (std::string_view list = plugin.exports; !list.empty();) {
        const std::size_t space = list.find(' ');
        names.emplace_back(list.substr(0, space));
        list = space == std::string_view::npos ? std::string_view() : list.substr(space + 1);
    }
    return names;
}

// The names handed to loadClass / saveClass, in order.
std::vector<std::string> classCalls;
int32_t HUE_CDECL recordClass(TokenClassEntry* entry) {
    classCalls.emplace_back(entry->name);
    return 0;
}

class Identifies : public ::testing::TestWithParam<Identity> {};

TEST_P(Identifies, Itself) {
    const Identity& row = GetParam();
    const registry::Plugin* entry = declared(row.plugin);
    ASSERT_NE(entry, nullptr) << row.plugin << " is declared by no languages/*/CMakeLists.txt";
    if (!entry->built) GTEST_SKIP() << row.plugin << " is left out of this build";

    std::unique_ptr<host::Plugin> plugin = loadPlugin(row.plugin);
    ASSERT_TRUE(plugin);
    expectExportSet(*plugin, exportsOf(*entry));
    const char* name = plugin->engineName();
    EXPECT_STREQ(name, row.engineName);
    EXPECT_EQ(plugin->engineName(), name) << "the name is one buffer of the library";
    if (row.engineVersion == nullptr)
        EXPECT_EQ(plugin->engineVersion(), nullptr);
    else
        EXPECT_STREQ(plugin->engineVersion(), row.engineVersion);
    EXPECT_EQ(plugin->headerVersion(), row.headerVersion);
    EXPECT_EQ(plugin->layout(), row.headerVersion == 201 ? host::Layout::Version201 : host::Layout::Older);
    EXPECT_EQ(plugin->customKeywordsSupported(), row.customKeywords);

    // Construction asks loadClass for each class once, in table order.
    host::Context context(*plugin, {});
    context.loadClass() = &recordClass;
    context.saveClass() = &recordClass;
    classCalls.clear();
    ASSERT_EQ(context.construct(), 0);
    EXPECT_EQ(classCalls, row.classes) << "loadClass during construction";
    ASSERT_EQ(context.classCount(), static_cast<int32_t>(row.classes.size()));
    for (std::size_t i = 0; i < row.classes.size(); ++i)
        EXPECT_STREQ(context.classTable()[i].name, row.classes[i].c_str()) << "class " << i;

    for (const auto& [exportName, result] : row.answers) {
        auto answer = reinterpret_cast<host::ContextFn>(plugin->symbol(exportName.c_str()));
        ASSERT_NE(answer, nullptr) << exportName;
        EXPECT_EQ(answer(context.raw()), result) << exportName;
    }

    classCalls.clear();
    EXPECT_EQ(plugin->saveCustomTokens(context.raw()), 0);
    EXPECT_EQ(classCalls, row.classes) << "ParseSaveCustomTokens";
    classCalls.clear();
    EXPECT_EQ(plugin->loadCustomTokens(context.raw()), 0);
    EXPECT_EQ(classCalls, row.classes) << "ParseLoadCustomTokens";
    EXPECT_EQ(context.destruct(), 0);
    EXPECT_EQ(context.block(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Plugins, Identifies, ::testing::ValuesIn(identities()),
                         [](const ::testing::TestParamInfo<Identity>& info) { return info.param.plugin; });

// A plug-in added to the registry needs its row here.
TEST(Identity, EveryBuiltPluginHasARow) {
    for (const registry::Plugin& plugin : registry::plugins) {
        if (!plugin.built) continue;
        bool found = false;
        for (const Identity& row : identities()) found = found || row.plugin == plugin.name;
        EXPECT_TRUE(found) << plugin.name << " has no row in tests/identity_test.cpp";
    }
}

bool isAlnum(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// `word` stands in `line` on its own, so ".php" is not found in ".php3".
bool hasWord(std::string_view line, std::string_view word) {
    for (std::size_t at = line.find(word); at != std::string_view::npos; at = line.find(word, at + 1)) {
        const std::size_t end = at + word.size();
        if ((at == 0 || !isAlnum(line[at - 1])) && (end == line.size() || !isAlnum(line[end]))) return true;
    }
    return false;
}

// The registry cannot write the users' documents; this keeps their list of
// plug-ins and the files each colours from falling behind it.
TEST(Identity, DocumentsNameEveryPluginWithItsExtensions) {
    for (const char* document : {"README.md", "docs/INSTALL.txt"}) {
        std::string text;
        ASSERT_TRUE(readFile(sourcePath(document), text)) << document;
        const std::vector<std::string_view> lines = host::splitLines(text);
        for (const registry::Plugin& plugin : registry::plugins) {
            const std::string dll = std::string(plugin.name) + ".dll";
            const auto line = std::find_if(lines.begin(), lines.end(),
                                           [&](std::string_view l) { return hasWord(l, dll); });
            if (line == lines.end()) {
                ADD_FAILURE() << document << " does not name " << dll;
                continue;
            }
            for (const registry::Extension& extension : registry::extensions)
                if (std::string_view(extension.plugin) == plugin.name)
                    EXPECT_TRUE(hasWord(*line, extension.extension))
                        << document << " lists " << dll << " without " << extension.extension;
        }
    }
}

// The README section headed `heading`, up to the next "## " heading.
std::string section(const std::string& text, std::string_view heading) {
    const std::size_t at = text.find("\n## " + std::string(heading) + "\n");
    if (at == std::string::npos) return "";
    const std::size_t end = text.find("\n## ", at + 1);
    return text.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

// "Adding a language" says what each part of a registry entry means: every
// argument hue_add_plugin takes is named there. "Layout" names every folder
// of the tree.
TEST(Identity, ReadmeDescribesTheRegistryEntryAndTheLayout) {
    std::string readme, cmake;
    ASSERT_TRUE(readFile(sourcePath("README.md"), readme));
    ASSERT_TRUE(readFile(sourcePath("cmake/HuePlugin.cmake"), cmake));
    const std::string adding = section(readme, "Adding a language");
    ASSERT_FALSE(adding.empty());
    const std::size_t call = cmake.find("cmake_parse_arguments(P ");
    ASSERT_NE(call, std::string::npos);
    const std::string arguments = cmake.substr(call, cmake.find("${ARGN}", call) - call);
    std::vector<std::string> names;
    for (std::size_t quote = arguments.find('"'); quote != std::string::npos;) {
        const std::size_t close = arguments.find('"', quote + 1);
        std::string_view list(arguments.data() + quote + 1, close - quote - 1);
        while (!list.empty()) {
            const std::size_t semicolon = list.find(';');
            names.emplace_back(list.substr(0, semicolon));
            list = semicolon == std::string_view::npos ? std::string_view() : list.substr(semicolon + 1);
        }
        quote = arguments.find('"', close + 1);
    }
    EXPECT_GE(names.size(), 12u) << arguments;
    for (const std::string& name : names)
        EXPECT_NE(adding.find('`' + name + '`'), std::string::npos) << name;

    const std::string layout = section(readme, "Layout");
    ASSERT_FALSE(layout.empty());
    for (const auto& entry : std::filesystem::directory_iterator(sourcePath(""))) {
        const std::string name = entry.path().filename().string();
        if (!entry.is_directory() || name.starts_with('.') || name == "build" || name == "dist") continue;
        EXPECT_NE(layout.find('`' + name + "/`"), std::string::npos) << "Layout does not name " << name << "/";
    }
}

// The passage of `text` that begins on the line holding `start` (with
// `following`, the one after that passage's blank line): up to a blank line
// or a manual page's next request line.
std::string passage(const std::string& text, std::string_view start, bool following) {
    std::size_t at = text.find(start);
    if (at == std::string::npos) return "";
    if (following) {
        at = text.find("\n\n", at);
        if (at == std::string::npos) return "";
        at += 2;
    }
    std::size_t from = text.rfind('\n', at);
    from = from == std::string::npos ? 0 : from + 1;
    std::size_t end = text.find('\n', at);
    while (end != std::string::npos && end + 1 < text.size() && text[end + 1] != '\n' && text[end + 1] != '.')
        end = text.find('\n', end + 1);
    return text.substr(from, end == std::string::npos ? std::string::npos : end - from);
}

// Where the documents name the languages in prose, each passage names every
// one the registry declares: by title, by the name -l takes, by engine name,
// or as a plug-in with its custom keyword capacity.
TEST(Identity, DocumentsNameEveryLanguage) {
    enum class Names { Title, Language, ManualLanguage, EngineName, KeywordCapacity };
    const struct Passage {
        const char* document;
        const char* start;
        Names names;
        bool following = false;  // the passage after the one holding `start`
    } passages[] = {
        {"README.md", "`huecat` colours ", Names::Title},
        {"README.md", "`--language NAME`", Names::Language},
        {"docs/huecat.1", "huecat \\- colour ", Names::Title},
        {"docs/huecat.1", "The language: ", Names::ManualLanguage},
        {"docs/INSTALL.txt", "under its engine name", Names::EngineName},
        {"docs/INSTALL.txt", "keeps at most this many custom words", Names::KeywordCapacity, true},
    };
    for (const Passage& p : passages) {
        std::string text;
        ASSERT_TRUE(readFile(sourcePath(p.document), text)) << p.document;
        const std::string found = passage(text, p.start, p.following);
        if (found.empty()) {
            ADD_FAILURE() << p.document << " has no passage starting \"" << p.start << '"';
            continue;
        }
        for (const registry::Plugin& plugin : registry::plugins) {
            const std::string dll = std::string(plugin.name) + ".dll";
            bool named = false;
            std::string expected;
            switch (p.names) {
            case Names::Title: named = hasWord(found, expected = plugin.title); break;
            case Names::Language: named = hasWord(found, expected = plugin.language); break;
            case Names::ManualLanguage:
                named = found.find(expected = "\\fB" + std::string(plugin.language) + "\\fR") != std::string::npos;
                break;
            case Names::EngineName: {
                const auto row = std::find_if(identities().begin(), identities().end(),
                                              [&](const Identity& r) { return r.plugin == plugin.name; });
                if (row == identities().end()) continue;  // EveryBuiltPluginHasARow says so
                named = found.find(expected = '"' + std::string(row->engineName) + '"') != std::string::npos;
                break;
            }
            case Names::KeywordCapacity: {
                expected = dll + " " + (plugin.keywordCapacity > 0 ? std::to_string(plugin.keywordCapacity) : "none");
                for (std::string_view line : host::splitLines(found)) {
                    std::string words;  // the line with its runs of blanks made one
                    for (const char c : line)
                        if (c != ' ' || (!words.empty() && words.back() != ' ')) words += c;
                    named = named || words.rfind(expected, 0) == 0;
                }
                break;
            }
            }
            EXPECT_TRUE(named) << p.document << ": the passage starting \"" << p.start << "\" does not name "
                               << expected << ":\n" << found;
        }
    }
}

}  // namespace
}  // namespace hue::test
