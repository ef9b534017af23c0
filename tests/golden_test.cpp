// The goldens, found on disk: every input file in languages/<language>/golden/
// is scanned by that plug-in under the editor's rules, and every one in
// golden/current/ by the language under today's rules (with <file>.keywords
// as its custom keywords when present), and its token dump compared with
// <file>.jsonl beside it.
// Adding a case is adding a file; a mismatch leaves <file>.jsonl.new for
// review, and HUE_UPDATE_GOLDEN=1 rewrites the expected dumps.
#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "hue_registry.h"
#include "test_support.h"

namespace hue::test {
namespace {

namespace fs = std::filesystem;

bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Files in a golden folder that belong to an input rather than being one.
const char* const companionEndings[] = {".jsonl", ".jsonl.new", ".keywords"};

bool isInput(const std::string& fileName) {
    return std::none_of(std::begin(companionEndings), std::end(companionEndings),
                        [&](const char* end) { return endsWith(fileName, end); });
}

const registry::Plugin* declared(const std::string& name) {
    for (const registry::Plugin& plugin : registry::plugins)
        if (name == plugin.name) return &plugin;
    return nullptr;
}

// A language's goldens: golden/ in its folder, and golden/current/ for
// today's rules.
constexpr const char* CurrentFolder = "current";
std::string goldenFolder(const registry::Plugin& plugin, Rules rules = Rules::Classic) {
    return sourcePath(std::string(plugin.folder) + "/golden" +
                      (rules == Rules::Current ? std::string("/") + CurrentFolder : std::string()));
}
constexpr Rules bothRules[] = {Rules::Classic, Rules::Current};

// The names in a folder, sorted, folders or regular files only.
std::vector<std::string> names(const std::string& dir, bool folders) {
    std::vector<std::string> found;
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir, ec))
        if (folders ? entry.is_directory() : entry.is_regular_file())
            found.push_back(entry.path().filename().string());
    std::sort(found.begin(), found.end());
    return found;
}

struct GoldenCase {
    std::string plugin;
    std::string file;
    Rules rules;
};
void PrintTo(const GoldenCase& c, std::ostream* os) {
    *os << c.plugin << "/" << (c.rules == Rules::Current ? "current/" : "") << c.file;
}

std::vector<GoldenCase> goldenCases() {
    std::vector<GoldenCase> cases;
    for (const registry::Plugin& plugin : registry::plugins) {
        if (!plugin.built) continue;
        for (const Rules rules : bothRules)
            for (const std::string& file : names(goldenFolder(plugin, rules), false))
                if (isInput(file)) cases.push_back({plugin.name, file, rules});
    }
    return cases;
}

class Golden : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(Golden, TokenDumpMatches) {
    const GoldenCase& c = GetParam();
    expectGolden(c.plugin, goldenFolder(*declared(c.plugin), c.rules) + "/" + c.file, c.rules);
}

INSTANTIATE_TEST_SUITE_P(Files, Golden, ::testing::ValuesIn(goldenCases()),
                         [](const ::testing::TestParamInfo<GoldenCase>& info) {
                             std::string name = info.param.plugin + (info.param.rules == Rules::Current ? "_current_" : "_") +
                                                info.param.file;
                             for (char& c : name)
                                 if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
                                     c = '_';
                             return name;
                         });

// What the search above would pass over without a word: a folder inside a
// language's golden/ other than current/, or inside that.
TEST(GoldenLayout, GoldenFoldersHoldFilesOnly) {
    for (const registry::Plugin& plugin : registry::plugins)
        for (const Rules rules : bothRules)
            for (const std::string& folder : names(goldenFolder(plugin, rules), true))
                if (rules == Rules::Current || folder != CurrentFolder)
                    ADD_FAILURE() << goldenFolder(plugin, rules) << "/" << folder << " is a folder; goldens are files";
}

TEST(GoldenLayout, EveryBuiltPluginHasAnInput) {
    for (const registry::Plugin& plugin : registry::plugins) {
        if (!plugin.built) continue;
        const std::string folder = goldenFolder(plugin);
        const std::vector<std::string> files = names(folder, false);
        EXPECT_TRUE(std::any_of(files.begin(), files.end(), isInput)) << "no golden input in " << folder;
    }
}

TEST(GoldenLayout, EveryExpectedDumpAndKeywordFileHasItsInput) {
    for (const registry::Plugin& plugin : registry::plugins)
    for (const Rules rules : bothRules) {
        const std::vector<std::string> files = names(goldenFolder(plugin, rules), false);
        for (const std::string& file : files) {
            for (const char* end : {".jsonl", ".keywords"}) {
                if (!endsWith(file, end)) continue;
                const std::string input = file.substr(0, file.size() - std::string(end).size());
                EXPECT_TRUE(std::binary_search(files.begin(), files.end(), input))
                    << goldenFolder(plugin, rules) << "/" << file << " has no input " << input;
            }
        }
    }
}

}  // namespace
}  // namespace hue::test
