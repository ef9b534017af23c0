// The lexer library as an editor uses it: loaded from its file
// (libhuelexers.so, huelexers.dll), its C functions looked up by name, its
// lexer objects driven over our buffer document. Every style must be the
// class libhue gives the same text (what huecat prints), however the text
// was reached: whole, restarted from any line or the middle of one, or edited
// and restyled from the edit.
#include "buffer_document.h"
#include "corpus.h"
#include "hue_registry.h"

#include <hue/hue.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

using hue::lexers::BufferDocument;
using Scintilla::ILexer5;
using Position = Scintilla::Sci_Position;

namespace {

struct Library {
    int(HUE_LEXILLA_CALL* count)() = nullptr;
    void(HUE_LEXILLA_CALL* name)(unsigned, char*, int) = nullptr;
    LexerFactoryFunction(HUE_LEXILLA_CALL* factory)(unsigned) = nullptr;
    ILexer5*(HUE_LEXILLA_CALL* create)(const char*) = nullptr;
    const char*(HUE_LEXILLA_CALL* nameSpace)() = nullptr;
    const char*(HUE_LEXILLA_CALL* propertyNames)() = nullptr;
    void(HUE_LEXILLA_CALL* setProperty)(const char*, const char*) = nullptr;
};

template <typename F>
void find(void* handle, const char* symbol, F& function) {
#if defined(_WIN32)
    function = reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle), symbol)));
#else
    function = reinterpret_cast<F>(dlsym(handle, symbol));
#endif
    ASSERT_NE(reinterpret_cast<void*>(function), nullptr) << symbol;
}

const Library& library() {
    static Library lib = [] {
        Library l;
#if defined(_WIN32)
        void* handle = LoadLibraryA("huelexers.dll");
#else
        void* handle = dlopen("./libhuelexers.so", RTLD_NOW | RTLD_LOCAL);
#endif
        EXPECT_NE(handle, nullptr);
        if (handle == nullptr)
            return l;
        find(handle, "GetLexerCount", l.count);
        find(handle, "GetLexerName", l.name);
        find(handle, "GetLexerFactory", l.factory);
        find(handle, "CreateLexer", l.create);
        find(handle, "GetNameSpace", l.nameSpace);
        find(handle, "GetLibraryPropertyNames", l.propertyNames);
        find(handle, "SetLibraryProperty", l.setProperty);
        return l;
    }();
    return lib;
}

struct LexerDeleter {
    void operator()(ILexer5* lexer) const { lexer->Release(); }
};
using Lexer = std::unique_ptr<ILexer5, LexerDeleter>;

Lexer makeLexer(const std::string& name) {
    return Lexer(library().create(name.c_str()));
}

// What libhue gives: one class per byte, 0 on line breaks.
std::string expectedStyles(const std::string& language, const std::string& text,
                           const std::vector<std::string>& keywords = {}, hue_rules rules = HUE_RULES_DEFAULT) {
    size_t index = 0;
    hue_language* lang = nullptr;
    hue_scanner* scanner = nullptr;
    EXPECT_EQ(hue_find_language(HUE_FIND_NAME, language.c_str(), language.size(), &index), HUE_OK);
    EXPECT_EQ(hue_language_open(index, nullptr, &lang), HUE_OK);
    EXPECT_EQ(hue_scanner_open_rules(lang, rules, &scanner), HUE_OK);
    std::vector<const char*> words;
    for (const std::string& w : keywords)
        words.push_back(w.c_str());
    if (!words.empty())
        hue_scanner_set_keywords(scanner, words.data(), words.size(), nullptr);
    size_t count = 0;
    hue_scan_text(scanner, text.data(), text.size(), nullptr, 0, &count);
    std::vector<hue_token> tokens(count);
    EXPECT_EQ(hue_scan_text(scanner, text.data(), text.size(), tokens.data(), tokens.size(), &count), HUE_OK);
    std::string styles(text.size(), '\0');
    for (const hue_token& t : tokens)
        std::memset(&styles[t.offset], t.token_class, t.length);
    hue_scanner_close(scanner);
    hue_language_close(lang);
    return styles;
}

// The first byte where two stylings differ, for a readable failure.
std::string firstDifference(const std::string& text, const std::string& got, const std::string& want) {
    if (got.size() != want.size())
        return "sizes " + std::to_string(got.size()) + " and " + std::to_string(want.size());
    for (size_t i = 0; i < got.size(); ++i) {
        if (got[i] != want[i]) {
            const size_t from = i > 20 ? i - 20 : 0;
            return "byte " + std::to_string(i) + ": style " + std::to_string(int(got[i])) + ", expected " +
                   std::to_string(int(want[i])) + " near \"" + text.substr(from, 40) + "\"";
        }
    }
    return "";
}

#define EXPECT_STYLED(doc, language) \
    EXPECT_EQ(firstDifference((doc).text(), (doc).styles(), expectedStyles(language, (doc).text())), "")

struct Sample {
    const char* language;
    const char* extension;
};

// Every language this build makes, from the registry.
std::vector<Sample> samples() {
    std::vector<Sample> all;
    for (const hue::registry::Plugin& plugin : hue::registry::plugins)
        if (plugin.built)
            all.push_back({plugin.language, plugin.extension});
    return all;
}

const hue::registry::Plugin& entryOf(const std::string& language) {
    return *std::find_if(std::begin(hue::registry::plugins), std::end(hue::registry::plugins),
                         [&](const hue::registry::Plugin& p) { return language == p.language; });
}

std::string example(const Sample& sample) {
    return hue::test::exampleText(HUE_SOURCE_DIR, sample.extension);
}

class EachLanguage : public testing::TestWithParam<Sample> {};

// The language a lexer styles, opened through the C interface beside it;
// null when it cannot be.
struct OpenLanguage {
    hue_language* language = nullptr;
    explicit OpenLanguage(const char* name) {
        size_t index = 0;
        if (hue_find_language(HUE_FIND_NAME, name, (size_t)-1, &index) != HUE_OK ||
            hue_language_open(index, nullptr, &language) != HUE_OK)
            language = nullptr;
    }
    ~OpenLanguage() { hue_language_close(language); }
    OpenLanguage(const OpenLanguage&) = delete;
    OpenLanguage& operator=(const OpenLanguage&) = delete;
};

std::string sampleName(const testing::TestParamInfo<Sample>& info) {
    return info.param.language;
}

// ---- The protocol's functions --------------------------------------------

TEST(Protocol, NamesFactoriesAndNameSpace) {
    const Library& lib = library();
    ASSERT_NE(lib.count, nullptr);
    std::vector<std::string> registered;
    for (const Sample& sample : samples())
        registered.push_back(std::string("hue.") + sample.language);
    std::sort(registered.begin(), registered.end());
    ASSERT_EQ(lib.count(), static_cast<int>(registered.size()));
    EXPECT_STREQ(lib.nameSpace(), "hue");
    EXPECT_STREQ(lib.propertyNames(), "hue.plugins\n");
    std::vector<std::string> names;
    for (int i = 0; i < lib.count(); ++i) {
        char name[64] = "unwritten";
        lib.name(static_cast<unsigned>(i), name, sizeof name);
        names.push_back(name);
        Lexer fromFactory(lib.factory(static_cast<unsigned>(i))());
        ASSERT_TRUE(fromFactory);
        EXPECT_STREQ(fromFactory->GetName(), name);
        EXPECT_EQ(fromFactory->Version(), Scintilla::lvRelease5);
        // Editors strip the name space before asking the library that declared it.
        Lexer plain = makeLexer(std::string(name).substr(4));
        ASSERT_TRUE(plain) << name;
        EXPECT_STREQ(plain->GetName(), name);
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, registered);
    EXPECT_EQ(lib.factory(static_cast<unsigned>(registered.size())), nullptr);
    EXPECT_EQ(lib.factory(~0u), nullptr);
    EXPECT_EQ(lib.create("hue.cobol"), nullptr);
    EXPECT_EQ(lib.create("vhdl.hue"), nullptr);
    EXPECT_EQ(lib.create(""), nullptr);
    EXPECT_EQ(lib.create(nullptr), nullptr);
    // A short buffer takes what fits, terminated; none is left alone.
    char shortName[5] = "xxxx";
    lib.name(0, shortName, sizeof shortName);
    EXPECT_EQ(std::strlen(shortName), 4u);
    lib.name(0, nullptr, 10);
    char untouched[4] = "abc";
    lib.name(0, untouched, 0);
    EXPECT_STREQ(untouched, "abc");
    lib.name(99, shortName, sizeof shortName);
    EXPECT_STREQ(shortName, "");
    lib.setProperty(nullptr, nullptr);
    lib.setProperty("no.such.property", "1");
}

TEST_P(EachLanguage, StylesAreTheClasses) {
    const Sample& sample = GetParam();
    Lexer lexer = makeLexer(std::string("hue.") + sample.language);
    ASSERT_TRUE(lexer);
    const OpenLanguage opened(sample.language);
    hue_language* const language = opened.language;
    ASSERT_NE(language, nullptr);
    int count = 0;
    hue_language_class_count(language, &count);
    EXPECT_EQ(lexer->NamedStyles(), count);
    for (int style = 0; style < count; ++style) {
        const char* name = nullptr;
        hue_language_class_name(language, style, &name);
        EXPECT_STREQ(lexer->NameOfStyle(style), name);
        EXPECT_STREQ(lexer->DescriptionOfStyle(style), name);
        EXPECT_EQ(lexer->PrimaryStyleFromStyle(style), style);
    }
    EXPECT_STREQ(lexer->NameOfStyle(count), "");
    EXPECT_STREQ(lexer->NameOfStyle(-1), "");
    // No sub-styles, no properties beyond fold, no private calls.
    EXPECT_EQ(lexer->AllocateSubStyles(0, 4), -1);
    EXPECT_STREQ(lexer->GetSubStyleBases(), "");
    EXPECT_EQ(lexer->PrivateCall(0, nullptr), nullptr);
    EXPECT_EQ(lexer->PropertySet("no.such.property", "1"), -1);
    EXPECT_EQ(lexer->PropertySet("fold", "1"), -1); // on already
    EXPECT_EQ(lexer->PropertySet("fold", "0"), 0);
    EXPECT_STREQ(lexer->PropertyGet("fold"), "0");
    EXPECT_NE(std::string(lexer->DescribeWordListSets()).find("ignored"), std::string::npos);
}

// A style's tags follow its class's kind: the host's classes keep the
// protocol's usual tags, every class has some, and two classes have the
// same tags exactly when they are of one kind.
TEST_P(EachLanguage, StyleTagsFollowTheKinds) {
    const Sample& sample = GetParam();
    Lexer lexer = makeLexer(std::string("hue.") + sample.language);
    ASSERT_TRUE(lexer);
    const OpenLanguage opened(sample.language);
    hue_language* const language = opened.language;
    ASSERT_NE(language, nullptr);
    int count = 0;
    hue_language_class_count(language, &count);
    const struct {
        int style;
        const char* tags;
    } host[] = {{0, "default"}, {1, "preprocessor"}, {3, "literal string"}, {4, "literal string character"},
                {5, "keyword"}, {6, "comment"}, {7, "literal numeric"}};
    for (const auto& h : host)
        EXPECT_STREQ(lexer->TagsOfStyle(h.style), h.tags) << h.style;
    for (int first = 0; first < count; ++first) {
        hue_kind firstKind = HUE_KIND_COUNT;
        ASSERT_EQ(hue_class_kind(language, first, &firstKind), HUE_OK);
        EXPECT_STRNE(lexer->TagsOfStyle(first), "") << first;
        for (int second = 0; second < count; ++second) {
            hue_kind secondKind = HUE_KIND_COUNT;
            ASSERT_EQ(hue_class_kind(language, second, &secondKind), HUE_OK);
            EXPECT_EQ(std::string(lexer->TagsOfStyle(first)) == lexer->TagsOfStyle(second), firstKind == secondKind)
                << first << " and " << second;
        }
    }
    EXPECT_STREQ(lexer->TagsOfStyle(count), "");
    EXPECT_STREQ(lexer->TagsOfStyle(-1), "");
}

// ---- Styling ---------------------------------------------------------------

TEST_P(EachLanguage, WholeTextsEqualTheScanner) {
    const Sample& sample = GetParam();
    const std::string text = example(sample);
    ASSERT_FALSE(text.empty());
    for (const std::string& t : {text, hue::test::generatedText(text, 200000)}) {
        Lexer lexer = makeLexer(std::string("hue.") + sample.language);
        BufferDocument doc(t);
        lexer->Lex(0, doc.Length(), 0, &doc);
        EXPECT_STYLED(doc, sample.language);
    }
}

// A restart from any line, or from the middle of one, with the text after it
// still unstyled, continues as a styling from the top.
TEST_P(EachLanguage, RestartsFromEveryLineAndTheMiddleOfLines) {
    const Sample& sample = GetParam();
    const std::string text = example(sample);
    Lexer lexer = makeLexer(std::string("hue.") + sample.language);
    BufferDocument doc(text);
    lexer->Lex(0, doc.Length(), 0, &doc);
    const std::string whole = doc.styles();
    for (Position line = 0; line < doc.lines(); ++line) {
        for (int middle = 0; middle < 2; ++middle) {
            const Position start = doc.LineStart(line) + (middle ? (doc.LineEnd(line) - doc.LineStart(line)) / 2 : 0);
            doc.StartStyling(doc.LineStart(line));
            doc.SetStyleFor(doc.Length() - doc.LineStart(line), 99);
            lexer->Lex(static_cast<Scintilla::Sci_PositionU>(start), doc.Length() - start, 99, &doc);
            ASSERT_EQ(firstDifference(text, doc.styles(), whole), "") << "restart at line " << line + 1
                                                                       << (middle ? " (middle)" : "");
        }
    }
    // A short range styles at least to its end, whole lines.
    BufferDocument part(text);
    lexer->Lex(0, 1, 0, &part);
    EXPECT_GE(part.endStyled(), part.LineEnd(0));
}

// Every line's fold level after a fresh lexer styles and folds the whole text.
std::vector<int> wholeLevels(const std::string& language, const std::string& text) {
    Lexer lexer = makeLexer("hue." + language);
    BufferDocument doc(text);
    lexer->Lex(0, doc.Length(), 0, &doc);
    lexer->Fold(0, doc.Length(), 0, &doc);
    std::vector<int> levels;
    for (Position line = 0; line < doc.lines(); ++line)
        levels.push_back(doc.GetLevel(line));
    return levels;
}

// Random edits, each restyled and refolded as an editor does it (from the
// start of the edited line as far as it shows, here to the end): the styles
// and every line's fold level (the empty line after a final line break too)
// always equal a styling and folding of the edited text from the top.
TEST_P(EachLanguage, RandomEditsRestyleAsWhole) {
    const Sample& sample = GetParam();
    const std::vector<std::string> pieces = {"\"", "'", "/*", "*/", "{", "}", "(*", "*)", "--", "!", "\n", "\r\n",
                                             "<<<EOT\n", "\nEOT;\n", "<<<'X'\n", "\nX\n", "<?php ", "?>", "#",
                                             "begin ", "end;", "begin-procedure x\n", "end-procedure\n", "@\"",
                                             "$a", "0x1F", "1e5", std::string("\0", 1), "\xE9\xFF",
                                             // today's rules: holes, raw and multi-line strings, // comments,
                                             // directives, attributes, inline markup
                                             "$\"{", "\"\"\"", "//", "{$", "'''", "#[", "<p class=x>"};
    for (unsigned seed : {1u, 2u, 3u}) {
        std::mt19937 random(seed);
        Lexer lexer = makeLexer(std::string("hue.") + sample.language);
        BufferDocument doc(example(sample));
        doc.styleTo(*lexer, doc.Length());
        lexer->Fold(0, doc.Length(), 0, &doc);
        for (int step = 0; step < 60; ++step) {
            const Position at = static_cast<Position>(random() % static_cast<unsigned>(doc.Length() + 1));
            if (random() % 3 == 0 && doc.Length() > 0)
                doc.erase(at, 1 + random() % 12);
            else
                doc.insert(at, pieces[random() % pieces.size()]);
            // Shown to the end, as an editor asks for the whole of its last
            // visible line: no range reaches the empty line after a final
            // line break, which the lexer folds with the line before it.
            const Position from = doc.endStyled();
            const Position to = doc.Length();
            if (to > from) {
                lexer->Lex(static_cast<Scintilla::Sci_PositionU>(from), to - from, 0, &doc);
                lexer->Fold(static_cast<Scintilla::Sci_PositionU>(from), to - from, 0, &doc);
            }
            ASSERT_EQ(firstDifference(doc.text(), doc.styles(), expectedStyles(sample.language, doc.text())), "")
                << "seed " << seed << ", step " << step;
            const std::vector<int> levels = wholeLevels(sample.language, doc.text());
            // An edit that only cut the text after the final line break
            // leaves nothing to style, so the editor asks for nothing and
            // the empty last line keeps the level its text had.
            const Position compared = to > from ? doc.lines() : doc.lines() - 1;
            for (Position line = 0; line < compared; ++line)
                ASSERT_EQ(doc.GetLevel(line), levels[static_cast<size_t>(line)])
                    << "seed " << seed << ", step " << step << ", line " << line + 1;
        }
    }
}

// ---- Keyword lists -------------------------------------------------------

// A document that starts with a UTF-8 byte-order mark (an editor that
// keeps it in the text): the mark is default-styled and line 1 is styled
// as the text after it, a C# directive as a directive; restyled from a
// later line, the same.
TEST(Protocol, ByteOrderMarkAtTheStartIsNoText) {
    const std::string text = "\xEF\xBB\xBF#region Fields\nint x;\n#endregion\n";
    Lexer lexer = makeLexer("hue.csharp");
    BufferDocument doc(text);
    lexer->Lex(0, doc.Length(), 0, &doc);
    const std::string styles = doc.styles();
    EXPECT_EQ(styles.substr(0, 3), std::string(3, '\0'));
    EXPECT_EQ(styles.substr(3, 7), std::string(7, '\1')) << "#region after the mark";
    EXPECT_EQ(firstDifference(text, styles, expectedStyles("csharp", text)), "");
    lexer->Lex(0, doc.Length(), 0, &doc);
    EXPECT_EQ(doc.styles(), styles);
}

// lexer.hue.rules: today's rules unless "classic"; a change restyles the
// whole document and keeps the custom keywords.
TEST(Protocol, RulesProperty) {
    const std::string text = "  x := fifo_depth; -- note\n";
    Lexer lexer = makeLexer("hue.vhdl");
    EXPECT_NE(std::string(lexer->PropertyNames()).find("lexer.hue.rules"), std::string::npos);
    EXPECT_EQ(lexer->PropertyType("lexer.hue.rules"), 2);
    EXPECT_STREQ(lexer->PropertyGet("lexer.hue.rules"), "current");
    EXPECT_EQ(lexer->WordListSet(0, "fifo_depth"), 0);
    BufferDocument doc(text);
    const struct {
        const char* value;
        Scintilla::Sci_Position result;  // 0: restyle from the start; -1: nothing changed
        const char* now;
        hue_rules rules;
    } steps[] = {
        {"current", -1, "current", HUE_RULES_CURRENT}, {"classic", 0, "classic", HUE_RULES_CLASSIC},
        {"classic", -1, "classic", HUE_RULES_CLASSIC}, {"", 0, "current", HUE_RULES_CURRENT},
        {"classic", 0, "classic", HUE_RULES_CLASSIC},  {"modern", 0, "current", HUE_RULES_CURRENT},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.value);
        EXPECT_EQ(lexer->PropertySet("lexer.hue.rules", step.value), step.result);
        EXPECT_STREQ(lexer->PropertyGet("lexer.hue.rules"), step.now);
        lexer->Lex(0, doc.Length(), 0, &doc);
        EXPECT_EQ(firstDifference(text, doc.styles(), expectedStyles("vhdl", text, {"fifo_depth"}, step.rules)), "");
    }
    EXPECT_NE(expectedStyles("vhdl", text, {}, HUE_RULES_CLASSIC), expectedStyles("vhdl", text, {}, HUE_RULES_CURRENT));
}

TEST(Keywords, ListZeroIsTheCustomKeywords) {
    const std::string text = "x := fifo_depth + rd_ptr; -- rd_ptr\n";
    Lexer lexer = makeLexer("hue.vhdl");
    EXPECT_EQ(lexer->WordListSet(0, "  rd_ptr\tfifo_depth\n"), 0);
    EXPECT_EQ(lexer->WordListSet(0, "rd_ptr fifo_depth"), -1); // the same words: nothing to redo
    BufferDocument doc(text);
    lexer->Lex(0, doc.Length(), 0, &doc);
    const std::string want = expectedStyles("vhdl", text, {"rd_ptr", "fifo_depth"});
    EXPECT_EQ(firstDifference(text, doc.styles(), want), "");
    EXPECT_NE(doc.styles(), expectedStyles("vhdl", text)); // the words did change styles
    // Other lists are accepted and ignored.
    EXPECT_EQ(lexer->WordListSet(1, "rd_ptr"), -1);
    EXPECT_EQ(lexer->WordListSet(-1, "x"), -1);
    // Emptied: back to no custom keywords.
    EXPECT_EQ(lexer->WordListSet(0, ""), 0);
    lexer->Lex(0, doc.Length(), 0, &doc);
    EXPECT_STYLED(doc, "vhdl");
    EXPECT_EQ(lexer->WordListSet(0, nullptr), -1);
}

TEST(Keywords, HugeListsAndALanguageWithoutKeywords) {
    std::string huge;
    for (int i = 0; i < 200000; ++i)
        huge += "word" + std::to_string(i) + " ";
    huge += std::string(5000, 'k');
    for (const Sample& sample : samples()) {
        const std::string name = std::string("hue.") + sample.language;
        Lexer lexer = makeLexer(name);
        lexer->WordListSet(0, huge.c_str());
        BufferDocument doc("word1 word199999 begin end { } " + std::string(5000, 'k') + "\n");
        lexer->Lex(0, doc.Length(), 0, &doc);
        EXPECT_EQ(doc.endStyled(), doc.Length()) << name;
        // A language that takes no custom keywords (C#): nothing to restyle.
        if (entryOf(sample.language).keywordCapacity == 0) {
            Lexer fresh = makeLexer(name);
            EXPECT_EQ(fresh->WordListSet(0, "Inventory"), -1) << name;
        }
    }
}

// ---- Bad input -------------------------------------------------------------

TEST_P(EachLanguage, BadInputIsStyledOrRefused) {
    const Sample& sample = GetParam();
    Lexer lexer = makeLexer(std::string("hue.") + sample.language);
    const std::string texts[] = {std::string("a\0b \"\0\" /*\0*/\n\0\n", 16), "\xFF\xFE\xC3(\xE2\x82 \x80\x80\r\r\n\xF0",
                                 "", "\n\n\r\n\r", std::string(100000, 'x') + "\n" + std::string(70000, '"')};
    for (const std::string& text : texts) {
        BufferDocument doc(text);
        lexer->Lex(0, doc.Length() + 1000, 0, &doc); // past the end
        EXPECT_STYLED(doc, sample.language);
        lexer->Lex(static_cast<Scintilla::Sci_PositionU>(doc.Length() + 50), 10, 0, &doc); // start past the end
        lexer->Lex(0, -5, 0, &doc);
        lexer->Lex(~Scintilla::Sci_PositionU(0), ~Scintilla::Sci_PositionU(0) >> 1, 0, &doc);
        lexer->Fold(0, doc.Length() + 1000, 0, &doc);
        EXPECT_STYLED(doc, sample.language);
    }
    lexer->Lex(0, 10, 0, nullptr);
    lexer->Fold(0, 10, 0, nullptr);
    // A line state this lexer never gave (another lexer's, or none) is not
    // trusted: styling backs up to a line it can start from.
    BufferDocument doc(example(sample));
    for (Position line = 0; line < doc.lines(); ++line)
        doc.SetLineState(line, line % 3 == 0 ? 0 : 1 << 30);
    lexer->Lex(static_cast<Scintilla::Sci_PositionU>(doc.LineStart(doc.lines() / 2)), doc.Length(), 0, &doc);
    doc.StartStyling(0);
    lexer->Lex(0, doc.Length(), 0, &doc);
    EXPECT_STYLED(doc, sample.language);
}

// ---- Folding -------------------------------------------------------------

struct FoldCase {
    const char* language;
    const char* text;
    std::vector<int> depth; // each line's depth at its start
    std::vector<bool> header;
};

TEST(Fold, ObviousBlocks) {
    const FoldCase cases[] = {
        {"csharp", "class A\n{\n  void f() { }\n  /* { */ string s = \"{\";\n}\nx\n", {0, 0, 1, 1, 1, 0, 0}, {0, 1, 0, 0, 0, 0, 0}},
        {"php", "<?php\nif ($a) {\n  f();\n}\n", {0, 0, 1, 1, 0}, {0, 1, 0, 0, 0}},
        // Still open at the end: the empty last line is inside the block.
        {"php", "<?php\nif ($a) {\n", {0, 0, 1}, {0, 1, 0}},
        {"pascal", "begin\n  repeat\n  until x;\n  { begin }\nend.\n", {0, 1, 2, 1, 1, 0}, {1, 1, 0, 0, 0, 0}},
        {"sqr", "begin-procedure main\n  print 'end-procedure' (1,1)\nend-procedure\n", {0, 1, 1, 0}, {1, 0, 0, 0}},
        {"vhdl",
         "entity e is\nend entity e;\narchitecture a of e is\nbegin\n  p: process (clk)\n  begin\n"
         "    if x then\n      y <= 1;\n    elsif z then\n    else\n    end if;\n"
         "    for i in 0 to 3 loop\n    end loop;\n  end process;\n"
         "  u1: entity work.f port map (a);\n  g: if c generate\n  end generate;\nend;\n"
         "package body k is\n  function f return t is\n  begin\n  end function;\nend package body;\n",
         {0, 1, 0, 1, 1, 2, 2, 3, 3, 3, 3, 2, 3, 2, 1, 1, 2, 1, 0, 1, 1, 1, 1, 0},
         {1, 0, 1, 0, 1, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0}},
    };
    for (const FoldCase& c : cases) {
        Lexer lexer = makeLexer(std::string("hue.") + c.language);
        BufferDocument doc(c.text);
        lexer->Lex(0, doc.Length(), 0, &doc);
        lexer->Fold(0, doc.Length(), 0, &doc);
        // The last line, empty, is folded with the one before it.
        ASSERT_EQ(static_cast<Position>(c.depth.size()), doc.lines()) << c.language;
        for (Position line = 0; line < doc.lines(); ++line) {
            const int level = doc.GetLevel(line);
            EXPECT_EQ((level & Scintilla::FoldLevelNumberMask) - Scintilla::FoldLevelBase, c.depth[line])
                << c.language << " line " << line + 1;
            EXPECT_EQ((level & Scintilla::FoldLevelHeaderFlag) != 0, c.header[line]) << c.language << " line " << line + 1;
        }
        if (entryOf(c.language).folds.empty())
            continue; // no fold points: levels are left as they are
        // Folding from a later line continues from the line before it; the
        // last line with text takes the empty one after it along.
        const Position last = doc.lines() - 2;
        std::vector<int> whole;
        for (Position line = 0; line < doc.lines(); ++line)
            whole.push_back(doc.GetLevel(line));
        for (Position line = 1; line < doc.lines(); ++line)
            doc.SetLevel(line, 0);
        for (Position line = 1; line <= last; ++line)
            lexer->Fold(static_cast<Scintilla::Sci_PositionU>(doc.LineStart(line)), doc.LineEnd(line) - doc.LineStart(line) + 1, 0, &doc);
        for (Position line = 0; line < doc.lines(); ++line)
            EXPECT_EQ(doc.GetLevel(line), whole[line]) << c.language << " line " << line + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, EachLanguage, testing::ValuesIn(samples()), sampleName);

} // namespace
