// The reference host's driving, through the test plug-in's probe words.
#include <string>
#include <vector>

#include "test_support.h"

namespace hue::test {
namespace {

TEST(Host, SplitLines) {
    struct Case {
        const char* text;
        std::vector<std::string> lines;
    };
    // CR followed by LF is one line end. In "a\r\r\n" the first CR ends "a" and the pair then ends
    // an empty line. A line end at the very end of the text opens no further line, and an empty
    // text has none.
    const Case cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\n", {"a"}},
        {"a\nb", {"a", "b"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"\n\n", {"", ""}},
        // A lone CR ends a line too.
        {"a\r\r\n", {"a", ""}},
        {"x\ry\n", {"x", "y"}},
        {"x\r\ry\r", {"x", "", "y"}},
        {"\r\n\r", {"", ""}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> got;
        for (std::string_view line : host::splitLines(c.text)) got.emplace_back(line);
        EXPECT_EQ(got, c.lines) << '"' << c.text << '"';
    }
}

TEST(Host, SkipBlanksPassesSpacesAndTabsOnly) {
    char text[] = " \t \v x";
    // The vertical tab at index 3 stops the skip; a general white-space test would run on to the x
    // at 5.
    EXPECT_EQ(host::skipBlanks(text), text + 3);
    char empty[] = "";
    EXPECT_EQ(host::skipBlanks(empty), empty);
}

TEST(Host, FieldsHandedInPerCall) {
    Session session("testhue");
    ASSERT_TRUE(session.ok());
    // tokenIndex counts calls within a line; resumeIndex 0 and resumeLimit 1.
    const auto tokens = session.rawLine("probe probe probe");
    ASSERT_EQ(tokens.size(), 3u);
    // The probe word reports its inputs as a class: 1000, plus 100 for each earlier call on the
    // line, plus 1 when the resume fields are handed in.
    EXPECT_EQ(tokens[0].tokenClass, 1001);
    EXPECT_EQ(tokens[1].tokenClass, 1101);
    EXPECT_EQ(tokens[2].tokenClass, 1201);
    EXPECT_EQ(tokens[0].start, 0);
    // The blank after the five letters belongs to the token.
    EXPECT_EQ(tokens[0].end, 6);
    // A file starts with LineNormal and class 0.
    EXPECT_EQ(tokens[0].result, 200);

    Session noResume("testhue", {}, host::DriveOptions{false, false});
    ASSERT_TRUE(noResume.ok());
    EXPECT_EQ(noResume.rawLine("probe")[0].tokenClass, 1000);
}

TEST(Host, StateCarriesAcrossLinesAndOverEmptyLines) {
    Session session("testhue");
    ASSERT_TRUE(session.ok());
    session.line("x alpha state1");  // ends with lineState 1 and class 0
    // The probe's result is 100 times the line state plus the class carried in from the line
    // before.
    EXPECT_EQ(session.rawLine("probe")[0].result, 100 + 0);
    session.line("state0 alpha");  // ends with lineState 2, class 10
    // An empty line gives no tokens and must leave the carried state and class as they were.
    EXPECT_TRUE(session.rawLine("").empty());
    EXPECT_EQ(session.rawLine("probe")[0].result, 200 + 10);
    session.line("beta state0");  // class 0, state 0
    session.line("");
    session.line("");
    EXPECT_EQ(session.rawLine("probe")[0].result, 0);
}

TEST(Host, TokensCoverTheLineExactly) {
    Session session("testhue");
    ASSERT_TRUE(session.ok());
    // Blanks at both ends, doubled punctuation and a tab, the places where a gap could open
    // between tokens.
    const std::string line = "  alpha ,, beta\t;x ";
    const auto tokens = session.rawLine(line);
    ASSERT_FALSE(tokens.empty());
    EXPECT_EQ(tokens.front().start, 0);
    for (std::size_t i = 1; i < tokens.size(); ++i) EXPECT_EQ(tokens[i].start, tokens[i - 1].end);
    EXPECT_EQ(tokens.back().end, static_cast<int>(line.size()));
}

TEST(Host, MisbehavingPluginStopsTheFileWithAnError) {
    struct Case {
        const char* line;
        const char* message;
    };
    // Columns count from one: "alpha" and its two blanks take offsets 0 to 6, so "stall" is at
    // offset 7, column 8.
    const Case cases[] = {
        {"alpha  stall", "plug-in testhue did not advance at line 1, column 8"},
        {"overrun", "plug-in testhue moved past the end of the line at line 1, column 1"},
    };
    for (const Case& c : cases) {
        auto plugin = loadPlugin("testhue");
        ASSERT_TRUE(plugin);
        host::Context context(*plugin, {});
        ASSERT_EQ(context.construct(), 0);
        host::LineDriver driver(context, {});
        std::vector<host::Token> tokens;
        std::string error;
        EXPECT_FALSE(driver.scanLine(c.line, tokens, error));
        EXPECT_EQ(error, c.message);
    }
}

TEST(Host, TokenJsonEscaping) {
    const std::string line = "a\"b\\c\x01\x1f\x7f\x80\xff/\xc3\xa9";
    const host::Token token{3, 0, static_cast<int>(line.size()), 6, 2, -1};
    // Each byte from 0x7F up is escaped by itself, not decoded as UTF-8, so the pair C3 A9 becomes
    // two escapes. The end, 13, counts bytes of the line, not characters of the output.
    EXPECT_EQ(host::tokenJson(token, line),
              "{\"line\":3,\"start\":0,\"end\":13,\"class\":6,\"state\":2,\"result\":-1,"
              "\"text\":\"a\\\"b\\\\c\\u0001\\u001f\\u007f\\u0080\\u00ff/\\u00c3\\u00a9\"}");
}

TEST(Host, LoadFailuresAreReported) {
    std::string error;
    // A failed load gives null and puts the reason, with the plug-in's name, in the error text.
    EXPECT_EQ(host::Plugin::load("no_such_plugin", error), nullptr);
    EXPECT_NE(error.find("no_such_plugin"), std::string::npos) << error;
}

}  // namespace
}  // namespace hue::test
