// The framework contract, through the two builds of the test plug-in:
// testhue (version-201 layout, case-sensitive) and testhue_old (older layout,
// case-insensitive).
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "keyword_index.h"
#include "keyword_range.h"
#include "keyword_table.h"
#include "number_scan.h"
#include "plugin.h"
#include "test_support.h"

namespace hue::test {
namespace {

using host::Context;

// The order matters: it is the order in which the class table is filled and in which load and save
// walk it.
const std::vector<std::string> testClassNames = {"Test Alpha", "Test Beta", "Test Custom"};
constexpr int32_t builtinCount = 6;

// Records what the host callbacks saw, for the context under test.
struct CallbackLog {
    // Must be set before construct(), since the load callback reads the private block through it.
    Context* context = nullptr;
    std::vector<std::string> names;
    // Load stores both settings words ORed together, so one zero proves both clear; save stores
    // only the first word.
    std::vector<uint32_t> settingsOnEntry;
    std::vector<bool> scannerSet;
};
// The callbacks receive nothing but the entry, so the log has to be reached through a global. It
// must point at a live log whenever a recording callback can run.
CallbackLog* callbackLog = nullptr;

// The name is logged before the settings are written, so the numbering starts at one: the first
// entry gets 0xC0DE0001, the third 0xC0DE0003. Clearing the names restarts it.
int32_t HUE_CDECL recordingLoadClass(TokenClassEntry* entry) {
    callbackLog->names.emplace_back(entry->name);
    callbackLog->settingsOnEntry.push_back(entry->settings[0] | entry->settings[1]);
    callbackLog->scannerSet.push_back(callbackLog->context->block() != nullptr);
    entry->settings[0] = 0xC0DE0000u + static_cast<uint32_t>(callbackLog->names.size());
    entry->settings[1] = 0xBEEF;
    return 0;
}

int32_t HUE_CDECL recordingSaveClass(TokenClassEntry* entry) {
    callbackLog->names.emplace_back(entry->name);
    callbackLog->settingsOnEntry.push_back(entry->settings[0]);
    return 0;
}

// Valid only while the context is constructed, because the destructor sets the block to null.
const KeywordTable& tableOf(Context& context) {
    return static_cast<const KeywordBlock*>(context.block())->table;
}

class BothLayouts : public ::testing::TestWithParam<const char*> {};
INSTANTIATE_TEST_SUITE_P(Framework, BothLayouts, ::testing::Values("testhue", "testhue_old"));

TEST_P(BothLayouts, QueriesAndLayoutSelection) {
    auto plugin = loadPlugin(GetParam());
    ASSERT_TRUE(plugin);
    const char* first = plugin->engineName();
    EXPECT_STREQ(first, "Test Parser");
    // Both sides are plain char pointers, so this compares addresses, not text.
    EXPECT_EQ(plugin->engineName(), first) << "the name must be one stable buffer";
    EXPECT_EQ(plugin->customKeywordsSupported(), 1);
    const bool old = std::string(GetParam()) == "testhue_old";
    EXPECT_EQ(plugin->layout(), old ? host::Layout::Older : host::Layout::Version201);
    // The older build does not export ParseHeaderVersion, and the host then reports -1.
    EXPECT_EQ(plugin->headerVersion(), old ? -1 : 201);
    std::vector<std::string> exports = {"ParseEngineName", "ParseEngineVersion",
                                        "ParseConstructor", "ParseDestructor",
                                        "ParseToken", "ParseBackscan",
                                        "ParseInitParser", "ParseInitRedraw",
                                        "ParseScanPreprocessor", "ParseCustomKeywordsSupported",
                                        "ParseLoadCustomTokens", "ParseSaveCustomTokens",
                                        "ParseProperties", "ParsePropertiesAvailable"};
    if (!old) exports.push_back("ParseHeaderVersion");
    expectExportSet(*plugin, exports);
}

TEST_P(BothLayouts, ConstructionFillsClassTableThroughLoadClassBeforeThePrivateBlock) {
    auto plugin = loadPlugin(GetParam());
    ASSERT_TRUE(plugin);
    Context context(*plugin, {});
    CallbackLog log;
    log.context = &context;
    callbackLog = &log;
    context.loadClass() = &recordingLoadClass;
    context.saveClass() = &recordingSaveClass;
    // A pointer that cannot be followed: construction has to overwrite it without reading or
    // freeing what it points at.
    context.classTable() = reinterpret_cast<TokenClassEntry*>(0x1);  // whatever the host left there
    ASSERT_EQ(context.construct(), 0);

    ASSERT_EQ(context.classCount(), 3);
    EXPECT_EQ(log.names, testClassNames);
    EXPECT_EQ(log.settingsOnEntry, (std::vector<uint32_t>{0, 0, 0})) << "settings must be clear for loadClass";
    // The block is still null during all three calls, which fixes the order: class table first,
    // private block after.
    EXPECT_EQ(log.scannerSet, (std::vector<bool>{false, false, false}));
    ASSERT_NE(context.block(), nullptr);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(context.classTable()[i].name, testClassNames[i]);
        EXPECT_EQ(context.classTable()[i].settings[0], 0xC0DE0001u + i) << "settings written by loadClass kept";
    }
    EXPECT_EQ(tableOf(context).count, builtinCount);
    EXPECT_EQ(static_cast<const KeywordBlock*>(context.block())->dotSeen, 0);

    // Save and load walk the entries again, in order, and return 0.
    log.names.clear();
    log.settingsOnEntry.clear();
    auto save = reinterpret_cast<host::ContextFn>(plugin->symbol("ParseSaveCustomTokens"));
    EXPECT_EQ(save(context.raw()), 0);
    EXPECT_EQ(log.names, testClassNames);
    // Save sees what the load callback wrote during construction, so the settings survived in the
    // table in between.
    EXPECT_EQ(log.settingsOnEntry, (std::vector<uint32_t>{0xC0DE0001u, 0xC0DE0002u, 0xC0DE0003u}));
    // Clearing the names also restarts the numbers the load callback writes, so this second load
    // stores the same settings values again.
    log.names.clear();
    auto load = reinterpret_cast<host::ContextFn>(plugin->symbol("ParseLoadCustomTokens"));
    EXPECT_EQ(load(context.raw()), 0);
    EXPECT_EQ(log.names, testClassNames);

    EXPECT_EQ(context.destruct(), 0);
    // The log is a local of this test; a pointer left behind would dangle once the test returns.
    callbackLog = nullptr;
}

// How the host's keyword list reaches the table.
struct CustomCase {
    const char* what;
    std::vector<std::string> words;
    // Replaces the list pointer with null after the context has been built from the words.
    bool nullList;
    // Set apart from the number of words, so that the two can disagree.
    int32_t count;  // customKeywordCount handed in
    int32_t expectedEntries;
};

TEST_P(BothLayouts, CustomKeywordList) {
    std::vector<std::string> many;
    for (int i = 0; i < 1100; ++i) many.push_back("word" + std::to_string(i));
    // The count decides, not the length of the list: zero, a negative count or a null list adds
    // nothing, and a count of 1 takes one of two words. Duplicates are not merged, so three words
    // give 6 + 3 = 9 entries. Beyond capacity the table stops at MaxKeywords and construction
    // still succeeds.
    const std::vector<CustomCase> cases = {
        {"none", {}, true, 0, builtinCount},
        {"null list with a positive count", {}, true, 5, builtinCount},
        {"count 0", {"one", "two"}, false, 0, builtinCount},
        {"negative count", {"one", "two"}, false, -3, builtinCount},
        {"count below the list", {"one", "two"}, false, 1, builtinCount + 1},
        {"duplicates and a built-in word kept", {"alpha", "alpha", "x"}, false, 3, builtinCount + 3},
        {"over capacity", many, false, 1100, MaxKeywords},
    };
    auto plugin = loadPlugin(GetParam());
    ASSERT_TRUE(plugin);
    for (const CustomCase& c : cases) {
        // The overrides below must come between creating the context and construct(), which is
        // what reads the list and its count.
        Context context(*plugin, c.words);
        if (c.nullList) context.customKeywords() = nullptr;
        context.customKeywordCount() = c.count;
        ASSERT_EQ(context.construct(), 0) << c.what;
        EXPECT_EQ(tableOf(context).count, c.expectedEntries) << c.what;
    }
}

TEST_P(BothLayouts, CustomKeywordsAreFoundAndExtraOnesDropped) {
    std::vector<std::string> words;
    // The multiplier scatters the words so that they do not arrive sorted: kw0, kw7919, and at i =
    // 13 kw2944, since 102947 wraps past 100003. The modulus is prime, so all 1100 words differ.
    for (int i = 0; i < 1100; ++i) words.push_back("kw" + std::to_string(i * 7919 % 100003));
    Session session(GetParam(), words);
    ASSERT_TRUE(session.ok());
    // The built-in words take their places in the table too, so this many custom words fit,
    // counted in the order supplied.
    const int32_t kept = MaxKeywords - builtinCount;
    for (int i = 0; i < 1100; ++i) {
        const Toks tokens = session.line(words[static_cast<std::size_t>(i)]);
        ASSERT_EQ(tokens.size(), 1u);
        // Class 12 is a custom keyword. A dropped word still gives one token, with the class 0 of
        // an unknown word.
        EXPECT_EQ(tokens[0].cls, i < kept ? 12 : 0) << words[static_cast<std::size_t>(i)];
    }
}

TEST_P(BothLayouts, LookupLengthLimit) {
    const bool old = std::string(GetParam()) == "testhue_old";
    // The limit itself is excluded: the older build finds 31 letters but not 32, the other one 63
    // but not 64. Both words are supplied as keywords, so only their length can make the lookup
    // fail.
    const std::size_t limit = old ? 32 : 64;  // words this long are not looked up
    const std::string justBelow(limit - 1, 'k');
    const std::string atLimit(limit, 'k');
    Session session(GetParam(), {justBelow, atLimit});
    ASSERT_TRUE(session.ok());
    EXPECT_EQ(session.line(justBelow), (Toks{{justBelow, 12}}));
    EXPECT_EQ(session.line(atLimit), (Toks{{atLimit, 0}}));
}

TEST(Framework, CompareDecidesLookupAndOrder) {
    struct Case {
        const char* word;
        int32_t sensitive;    // class in testhue
        int32_t insensitive;  // class in testhue_old
    };
    // A word must match as a whole: "alphab" lies between "alpha" and "alphabet" and matches
    // neither. The variants in another case are found only by the build that folds case.
    const Case cases[] = {
        {"alpha", 10, 10},
        {"ALPHA", 0, 10},
        {"Alpha", 0, 10},
        {"Zed", 5, 5},
        {"zed", 0, 5},
        {"ZED", 0, 5},
        {"_under", 5, 5},
        {"_UNDER", 0, 5},
        {"alphabet", 11, 11},
        {"alphab", 0, 0},
        {"MyWord", 12, 12},
        {"myword", 0, 12},
    };
    Session sensitive("testhue", {"MyWord"});
    Session insensitive("testhue_old", {"MyWord"});
    ASSERT_TRUE(sensitive.ok() && insensitive.ok());
    for (const Case& c : cases) {
        EXPECT_EQ(sensitive.line(c.word), (Toks{{c.word, c.sensitive}})) << "testhue " << c.word;
        EXPECT_EQ(insensitive.line(c.word), (Toks{{c.word, c.insensitive}})) << "testhue_old " << c.word;
    }
    // The table is sorted by the plug-in's compare: "_" (0x5F) sorts before
    // the letters when case is folded to lower, after upper case otherwise.
    auto order = [](Session& s) {
        std::vector<std::string> words;
        const KeywordTable& table = tableOf(s.context());
        for (int32_t i = 0; i < table.count; ++i) words.emplace_back(table.entries[i].word);
        return words;
    };
    // By byte value M (0x4D) and Z (0x5A) come before _ (0x5F), and that before a (0x61).
    EXPECT_EQ(order(sensitive), (std::vector<std::string>{"MyWord", "Zed", "_under", "alpha", "alphabet", "begin", "beta"}));
    // Folded to lower case, M and Z become m and z and move behind "beta", while _ stays in front
    // of a.
    EXPECT_EQ(order(insensitive), (std::vector<std::string>{"_under", "alpha", "alphabet", "begin", "beta", "MyWord", "Zed"}));
}

TEST(Framework, EmptyCustomKeywordIsStoredAndFoundOnlyWhenSupplied) {
    for (const char* name : {"testhue", "testhue_old"}) {
        Session without(name);
        Session with(name, {""});
        ASSERT_TRUE(without.ok() && with.ok());
        // Must be the compare the table was sorted with, since the search relies on that order.
        const auto compare = std::string(name) == "testhue" ? KeywordCompare::CaseSensitive
                                                            : KeywordCompare::CaseInsensitive;
        // The table is asked directly because an empty word cannot appear as a token on a line.
        EXPECT_EQ(keywordLookup(tableOf(without.context()), "", compare), 0) << name;
        EXPECT_EQ(keywordLookup(tableOf(with.context()), "", compare), 12) << name;
    }
}

TEST(Framework, BackscanOnlyEverStoresOne) {
    Session session("testhue");
    ASSERT_TRUE(session.ok());
    // The last argument is the value present before the call. A result of 1 from 0 was therefore
    // stored by the plug-in, while 0 means it wrote nothing.
    EXPECT_EQ(backscan(session, "", 0), 1);
    EXPECT_EQ(backscan(session, "\\", 0), 1);
    EXPECT_EQ(backscan(session, "ab\\", 0), 0);
    EXPECT_EQ(backscan(session, "ab\\", 1), 1) << "a 1 left from before stays";
}

TEST(Framework, DestructorReleasesAndClearsTheContext) {
    auto plugin = loadPlugin("testhue");
    ASSERT_TRUE(plugin);
    Context context(*plugin, {"a", "b"});
    ASSERT_EQ(context.construct(), 0);
    ASSERT_EQ(context.destruct(), 0);
    // Cleared fields are what make the second call below harmless, as it finds nothing left to
    // free.
    EXPECT_EQ(context.classTable(), nullptr);
    EXPECT_EQ(context.classCount(), 0);
    EXPECT_EQ(context.block(), nullptr);
    // A second destruction of the same context frees nothing twice.
    EXPECT_EQ(plugin->destructor(context.raw()), 0);
}

// The one number rule, with and without suffix letters: where a number ends,
// and where a malformed one's run ends and its word would start.
TEST(Framework, NumberScanAndSuffixPolicy) {
    // The first set applies to whole numbers, the second to numbers with a decimal point, so 10u
    // and 1.5f pass while 10f and 1.5u fail. Capitals count as well, as in 10L.
    constexpr NumberSuffixes cSuffixes{"lu", "lf"};
    struct Case {
        const char* text;
        bool suffixes;
        bool valid;
        // For a rejected number this is where the malformed run stops: 2 for "019", before the 9,
        // but 4 for "1.2.3", after the second point.
        int end;     // from the start of the text
        // One past a leading point, otherwise the start of the number, so ".5." has 1 here.
        int digits;  // where a rejected number is read as a word
    };
    // A point may follow an exponent: "1e3.5" is valid up to 5, but "1.5e3.x" is rejected at 6
    // because no digit follows the point.
    const Case cases[] = {
        {"123 ", false, true, 3, 0},
        {".5+", false, true, 2, 1},
        {"0x1F;", false, true, 4, 0},
        {"0x", false, false, 2, 0},
        {"0xG", false, false, 2, 0},
        {"0x1g", false, false, 4, 0},
        {"017 ", false, true, 3, 0},
        {"019", false, false, 2, 0},
        {"1.2.3", false, false, 4, 0},
        {"1e5e", false, false, 4, 0},
        {"1e+", false, false, 3, 0},
        {"1e+x", false, false, 4, 0},
        {"1.5e3.x", false, false, 6, 0},
        {"1e3.5 ", false, true, 5, 0},
        {".5.", false, false, 3, 1},
        {"10L ", false, false, 3, 0},
        {"10L ", true, true, 3, 0},
        {"10u;", true, true, 3, 0},
        {"10f", true, false, 3, 0},
        {"1.5f;", true, true, 4, 0},
        {"1.5u", true, false, 4, 0},
        {"10Lx", true, false, 3, 0},
        {"0x1Fu ", true, true, 5, 0},
        {"017L", true, true, 4, 0},
        {"0.5", true, true, 3, 0},
        {"1e5", true, true, 3, 0},
        {".0x1", true, false, 3, 1},
    };
    for (const Case& c : cases) {
        // The scanner takes a pointer to writable characters, so each literal is copied first.
        std::string text = c.text;
        char* p = text.data();
        // The suffix sets are a template argument, so the two policies are separate instantiations
        // and the flag picks between them.
        const NumberScan scan = c.suffixes ? scanNumber<cSuffixes>(p) : scanNumber(p);
        EXPECT_EQ(scan.valid, c.valid) << c.text;
        EXPECT_EQ(scan.end - p, c.end) << c.text;
        EXPECT_EQ(scan.digits - p, c.digits) << c.text;
    }
}

// A fixed list indexed at compile time answers every word and nothing else;
// a case-folding index finds a word whatever the case of its letters.
constexpr KeywordEntry fixedWords[] = {{"as", 1}, {"do", 2}, {"int", 3}, {"if", 4}, {"stackalloc", 5}, {"i", 6}};
constexpr auto fixedIndex = KeywordIndex<WordCase::Exact, 64>::fromList(fixedWords);
// Evaluated by the compiler, so an index that fails this check stops the build before any test
// runs.
static_assert(fixedIndex.holdsEveryWordOnce(fixedWords));

// Words as long as wordBuffer or longer are not found, so the default 11 just admits "stackalloc"
// with its ten letters. A longer word added to the list needs a larger default.
int32_t findFixed(const std::string& word, std::size_t wordBuffer = 11) {
    return fixedIndex.find(fixedWords, word.data(), word.data() + word.size(), wordBuffer);
}

TEST(Framework, CompileTimeIndex) {
    for (const KeywordEntry& entry : fixedWords) EXPECT_EQ(findFixed(entry.word), entry.value) << entry.word;
    // Near misses: one letter short, one letter over, or another case. "stackallocs" has 11
    // letters and so also reaches the length limit.
    for (const char* miss : {"", "a", "ass", "As", "in", "stackallo", "stackallocs", "iff", "t"})
        EXPECT_EQ(findFixed(miss), 0) << miss;
    EXPECT_EQ(findFixed("stackalloc", 10), 0) << "at the length limit";
}

// The per-context index answers as the sorted table's binary search does,
// for a table full of look-alike words (the same first byte and length, the
// same ends), an empty word, and a folded lookup.
TEST(Framework, RuntimeIndexAgreesWithTheTable) {
    // The index type stays Folded for both compares, so it has to agree with the case-sensitive
    // table as well.
    for (const KeywordCompare compare : {KeywordCompare::CaseSensitive, KeywordCompare::CaseInsensitive}) {
        auto table = std::make_unique<KeywordTable>();
        std::vector<std::string> words = {"", "Begin", "begin", "end", "x", "X_1", "k-0", "kab", "kbb"};
        // The loop runs until the list holds 1100 words: nine fixed ones and k0z to k1090z. The
        // probe k1099z is therefore a miss despite its look.
        for (int i = 0; words.size() < 1100; ++i) words.push_back("k" + std::to_string(i) + "z");
        // The length handed over includes the terminating zero, so the empty word has length 1.
        for (const std::string& word : words) keywordAppend(*table, word.c_str(), static_cast<int32_t>(word.size()) + 1);
        // Sorting comes before any lookup, because the binary search the index is compared with
        // needs the order of this same compare.
        keywordSort(*table, compare);
        auto index = std::make_unique<KeywordIndex<WordCase::Folded>>();
        index->build(*table, compare, 64);
        std::vector<std::string> probes = {"", "BEGIN", "bEgin", "End", "x", "x_1", "K-0", "kcb", "k5", "k1099z",
                                           "k99999z"};
        // Reads the table rather than the word list, so exactly the entries that were kept are
        // probed.
        for (int32_t i = 0; i < table->count; ++i) probes.emplace_back(table->entries[i].word);
        for (const std::string& probe : probes) {
            const char* begin = probe.data();
            const char* end = begin + probe.size();
            // No expected class is written down: the two lookups must agree on hits and misses
            // alike, also where "Begin" and "begin" are equal under folding.
            EXPECT_EQ(index->find(*table, begin, end, 64), keywordLookupRange(*table, begin, end, 64, compare, true))
                << "\"" << probe << "\"";
        }
    }
}

}  // namespace
}  // namespace hue::test
