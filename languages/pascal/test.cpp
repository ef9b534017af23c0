// beginhue, the Pascal scanner, through the loaded library.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "keyword_table.h"
#include "plugin.h"
#include "test_support.h"

namespace hue::test {
namespace {

constexpr int32_t Delimiter = 10;  // "Block Delimiters"
constexpr int32_t Procedure = 11;  // "Procedure Definitions"
constexpr int32_t Type = 12;       // "Simple Types"
constexpr int32_t Custom = 13;     // "Custom Keywords"

// Lines in a row, each carrying the state the one before left.
void expectSequence(Session& session, const std::vector<LineCase>& cases) {
    for (const LineCase& c : cases) {
        EXPECT_EQ(session.line(c.line), c.tokens) << "line: " << c.line;
        EXPECT_EQ(session.lineState(), c.lineState) << "line: " << c.line;
    }
}

// One ParseToken call at the start of `line` with the carried fields given,
// outside the line driver; returns the token and leaves the fields in place.
Tok firstToken(Session& session, const std::string& line, int32_t lineState, int32_t resumeIndex,
               int32_t resumeLimit) {
    std::unique_ptr<char[]> text(new char[line.size() + 1]);
    std::memcpy(text.get(), line.c_str(), line.size() + 1);
    host::Context& context = session.context();
    context.cursor() = text.get();
    context.lineState() = lineState;
    context.tokenIndex() = 0;
    context.resumeIndex() = resumeIndex;
    context.resumeLimit() = resumeLimit;
    EXPECT_EQ(session.plugin().token(context.raw()), 0);
    return Tok{std::string(text.get(), context.cursor()), context.tokenClass()};
}

// Every built-in word with its class, in any letter case.
TEST(Pascal, BuiltInWords) {
    struct Group {
        int32_t cls;
        const char* words;
    };
    const Group groups[] = {
        {Keyword,
         "and array asm case const constructor destructor div do downto else exports for goto if "
         "implementation in inherited inline interface label library mod nil not of or program packed "
         "record set shl shr then to type unit uses var while with xor absolute assembler export "
         "external far forward index interrupt near private public resident virtual"},
        {Delimiter, "begin end repeat until"},
        {Procedure, "procedure function"},
        {Type, "boolean char file integer longint object real string"},
        {Plain, "begins ends procedures inte x _ _begin begin_ record1 writeln"},
    };
    Session s("beginhue");
    ASSERT_TRUE(s.ok());
    std::size_t builtIns = 0;
    for (const Group& group : groups) {
        for (const std::string& word : words(group.words)) {
            if (group.cls != Plain) ++builtIns;
            EXPECT_EQ(s.line(word), (Toks{{word, group.cls}}));
            EXPECT_EQ(s.line(upper(word)), (Toks{{upper(word), group.cls}}));
        }
    }
    EXPECT_EQ(builtIns, 69u);
    EXPECT_EQ(s.line("Integer BEGIN ProCedure"), (Toks{{"Integer ", Type}, {"BEGIN ", Delimiter}, {"ProCedure", Procedure}}));
}

TEST(Pascal, CustomKeywordsCaseInsensitiveUpTo31Characters) {
    const std::string long31(31, 'q');
    Session s("beginhue", {"MyWord", "widget_2", long31, long31 + "r", "Begin"});
    ASSERT_TRUE(s.ok());
    expectLines(s, {
                       {"myword MYWORD MyWord", {{"myword ", Custom}, {"MYWORD ", Custom}, {"MyWord", Custom}}},
                       {"Widget_2 widget", {{"Widget_2 ", Custom}, {"widget", Plain}}},
                       {long31, {{long31, Custom}}},
                       // 32 characters are never looked up, even though the host listed the word.
                       {long31 + "r", {{long31 + "r", Plain}}},
                       {upper(long31) + "Q x", {{upper(long31) + "Q ", Plain}, {"x", Plain}}},
                   });
    // A custom word equal to a built-in one is a second entry: either class may win.
    const Toks begin = s.line("begin");
    ASSERT_EQ(begin.size(), 1u);
    EXPECT_TRUE(begin[0].cls == Delimiter || begin[0].cls == Custom) << begin[0].cls;

    // The 31/32 limit holds for built-in lookups too: the word is copied whole or not at all.
    Session plain("beginhue");
    ASSERT_TRUE(plain.ok());
    EXPECT_EQ(plain.line(long31), (Toks{{long31, Plain}}));
}

// Of the two equal entries, the word gets the one the sorted table's binary
// search finds, in whatever case it is written.
TEST(Pascal, WordListedTwiceGetsTheValueTheTableSearchFinds) {
    const std::vector<std::string> doubles = {"Begin", "END", "integer", "procedure", "and", "xor", "String"};
    Session s("beginhue", doubles);
    ASSERT_TRUE(s.ok());
    const KeywordTable& table = static_cast<const KeywordBlock*>(s.context().block())->table;
    for (const std::string& word : doubles) {
        for (const std::string& text : {word, upper(word), alternatingUpper(word)}) {
            const int32_t value = keywordLookup(table, text.c_str(), KeywordCompare::CaseInsensitive);
            ASSERT_NE(value, 0) << text;
            EXPECT_EQ(s.line("x " + text), (Toks{{"x ", Plain}, {text, value}}));
        }
    }
}

TEST(Pascal, Comments) {
    Session s("beginhue");
    ASSERT_TRUE(s.ok());
    expectLines(s, {
                       {"(* a *) x", {{"(* a *) ", Comment}, {"x", Plain}}},
                       {"{ a } x", {{"{ a } ", Comment}, {"x", Plain}}},
                       {"x{a}y", {{"x", Plain}, {"{a}", Comment}, {"y", Plain}}},
                       {"{}", {{"{}", Comment}}},
                       {"(**)", {{"(**)", Comment}}},
                       // The opener's "*" is no part of a closer.
                       {"(*)", {{"(*)", Comment}}, LineInComment},
                       {"(*) x *) y", {{"(*) x *) ", Comment}, {"y", Plain}}},
                       {"{ open", {{"{ open", Comment}}, LineInComment},
                       {"(* open } still", {{"(* open } still", Comment}}, LineInComment},
                       {"{ (* } x", {{"{ (* } ", Comment}, {"x", Plain}}},
                       {"a ( * b", {{"a ", Plain}, {"(", Plain}, {" ", Plain}, {"*", Plain}, {" b", Plain}}},
                       {"  { c }  ", {{"  { c }  ", Comment}}},
                   });
}

TEST(Pascal, Strings) {
    Session s("beginhue");
    ASSERT_TRUE(s.ok());
    expectLines(s, {
                       {"'abc' x", {{"'abc' ", String}, {"x", Plain}}},
                       // A doubled quote closes one string and opens the next.
                       {"'it''s'", {{"'it'", String}, {"'s'", String}}},
                       {"''''", {{"''", String}, {"''", String}}},
                       // An open string stops at the end of the line and does not go on.
                       {"'abc", {{"'abc", String}}},
                       {"x := '{ (* no comment';", {{"x ", Plain}, {":", Plain}, {"=", Plain}, {" '{ (* no comment'", String}, {";", Plain}}},
                       {"'", {{"'", String}}},
                       {"  'a'", {{"  'a'", String}}},
                   });
    // An open string leaves no state for the next line.
    expectLines(s, {{"'open", {{"'open", String}}}, {"x", {{"x", Plain}}}});
}

TEST(Pascal, Numbers) {
    Session s("beginhue");
    ASSERT_TRUE(s.ok());
    expectLines(s, {
                       {"0x1F", {{"0x1F", Number}}},
                       {"0xff;", {{"0xff", Number}, {";", Plain}}},
                       {"0X1F", {{"0X1F", Plain}}},
                       {"0x", {{"0x", Plain}}},
                       {"0x1G", {{"0x1G", Plain}}},
                       {"0xg", {{"0xg", Plain}}},
                       {"017", {{"017", Number}}},
                       {"018", {{"018", Plain}}},
                       {"08", {{"08", Plain}}},
                       {"07a", {{"07a", Plain}}},
                       {"0", {{"0", Number}}},
                       {"0.5", {{"0.5", Number}}},
                       {"42 x", {{"42 ", Number}, {"x", Plain}}},
                       {"1e10", {{"1e10", Number}}},
                       {"1E+5", {{"1E+5", Number}}},
                       {"2.5e-3", {{"2.5e-3", Number}}},
                       {"1.", {{"1.", Number}}},
                       {".5", {{".5", Number}}},
                       {"1e5.3", {{"1e5.3", Number}}},
                       {"3_", {{"3", Number}, {"_", Plain}}},
                       {"1e", {{"1e", Plain}}},
                       {"1e+", {{"1e", Plain}, {"+", Plain}}},
                       {"1e5e3", {{"1e5e3", Plain}}},
                       {"12abc", {{"12abc", Plain}}},
                       // ".2" is a number with its point seen, rejected at the second point.
                       {"1.2.3", {{"1", Plain}, {".2", Plain}, {".3", Number}}},
                       {"1..10", {{"1", Plain}, {".", Plain}, {".10", Number}}},
                       // A rejected number after a leading point: the point stays with the word.
                       {".5x", {{".5x", Plain}}},
                       {".0x1", {{".0x1", Plain}}},
                       {"x.y", {{"x", Plain}, {".", Plain}, {"y", Plain}}},
                       {"a1", {{"a1", Plain}}},
                   });
}

TEST(Pascal, PunctuationAndOddBytes) {
    Session s("beginhue");
    ASSERT_TRUE(s.ok());
    expectLines(s, {
                       // Blanks before punctuation go one per call.
                       {"  ;", {{" ", Plain}, {" ", Plain}, {";", Plain}}},
                       {"\t ;x", {{"\t", Plain}, {" ", Plain}, {";", Plain}, {"x", Plain}}},
                       {"a := b;", {{"a ", Plain}, {":", Plain}, {"=", Plain}, {" b", Plain}, {";", Plain}}},
                       {"a;  ", {{"a", Plain}, {";", Plain}, {"  ", Plain}}},
                       {"   ", {{"   ", Plain}}},
                       {"_x", {{"_x", Plain}}},
                       {"\x01"
                        "a",
                        {{"\x01", Plain}, {"a", Plain}}},
                       {"\x80\xff end", {{"\x80", Plain}, {"\xff ", Plain}, {"end", Delimiter}}},
                       {"caf\xe9", {{"caf", Plain}, {"\xe9", Plain}}},
                   });
}

TEST(Pascal, ResumedComment) {
    Session s("beginhue");
    ASSERT_TRUE(s.ok());
    expectSequence(s, {
                          {"{ open", {{"{ open", Comment}}, LineInComment},
                          {"still", {{"still", Comment}}, LineInComment},
                          {"", {}, LineInComment},
                          {"   ", {{"   ", Comment}}, LineInComment},
                          {"  still } y", {{"  still } ", Comment}, {"y", Plain}}},
                      });
    // The last opener was "(*": the resumed line waits for "*)", not "}".
    expectSequence(s, {
                          {"(* open", {{"(* open", Comment}}, LineInComment},
                          {"still } y", {{"still } y", Comment}}, LineInComment},
                          {"*) (* again", {{"*) ", Comment}, {"(* again", Comment}}, LineInComment},
                          {"z*)", {{"z*)", Comment}}},
                      });
    // The kind is set by every opener, also by one closed on its line.
    expectSequence(s, {
                          {"{ a } (* open", {{"{ a } ", Comment}, {"(* open", Comment}}, LineInComment},
                          {"} *) x", {{"} *) ", Comment}, {"x", Plain}}},
                          {"(* a *) { open", {{"(* a *) ", Comment}, {"{ open", Comment}}, LineInComment},
                          {"*) } x", {{"*) } ", Comment}, {"x", Plain}}},
                      });
    // Resumed only when lineState says a comment is open; the carried class
    // plays no part.
    s.context().tokenClass() = Comment;
    expectLines(s, {
                       {"still } y", {{"still ", Plain}, {"}", Plain}, {" y", Plain}}, LineNormal, LineContinued},
                   });
    s.context().tokenClass() = Plain;
    expectLines(s, {
                       {"still } y", {{"still } ", Comment}, {"y", Plain}}, LineNormal, LineInComment},
                   });
}

TEST(Pascal, ResumeNeedsResumeIndexBelowLimit) {
    Session s("beginhue", {}, host::DriveOptions{false, false});
    ASSERT_TRUE(s.ok());
    expectLines(s, {
                       {"{ open", {{"{ open", Comment}}, LineInComment},
                       {"still } y", {{"still ", Plain}, {"}", Plain}, {" y", Plain}}},
                   });

    Session d("beginhue");
    ASSERT_TRUE(d.ok());
    const struct {
        int32_t resumeIndex, resumeLimit;
        bool resumes;
    } cases[] = {
        {0, 1, true},
        {-1, 0, true},
        {-5, -4, true},
        {2, 1000, true},
        {0, 0, false},
        {1, 0, false},
        {3, 3, false},
        {0, -1, false},
    };
    for (const auto& c : cases) {
        const Tok got = firstToken(d, "still } y", LineInComment, c.resumeIndex, c.resumeLimit);
        EXPECT_EQ(got, c.resumes ? (Tok{"still } ", Comment}) : (Tok{"still ", Plain}))
            << c.resumeIndex << " < " << c.resumeLimit;
        EXPECT_EQ(d.lineState(), LineNormal);
    }
}

// Each context waits for the closer of the comment it opened itself, however
// the host interleaves the lines of two windows.
TEST(Pascal, OpenCommentKindIsKeptPerContext) {
    Session a("beginhue");
    Session b("beginhue");
    ASSERT_TRUE(a.ok());
    ASSERT_TRUE(b.ok());
    EXPECT_EQ(a.line("{ a"), (Toks{{"{ a", Comment}}));
    EXPECT_EQ(b.line("(* b"), (Toks{{"(* b", Comment}}));
    EXPECT_EQ(a.line("a *) still"), (Toks{{"a *) still", Comment}}));
    EXPECT_EQ(a.lineState(), LineInComment);
    EXPECT_EQ(b.line("b } still"), (Toks{{"b } still", Comment}}));
    EXPECT_EQ(b.lineState(), LineInComment);
    EXPECT_EQ(a.line("} x"), (Toks{{"} ", Comment}, {"x", Plain}}));
    EXPECT_EQ(b.line("*) y"), (Toks{{"*) ", Comment}, {"y", Plain}}));
    EXPECT_EQ(a.lineState(), LineNormal);
    EXPECT_EQ(b.lineState(), LineNormal);

    // The other way round, and an opener in a third context in between.
    Session c("beginhue");
    ASSERT_TRUE(c.ok());
    EXPECT_EQ(a.line("(* a"), (Toks{{"(* a", Comment}}));
    EXPECT_EQ(b.line("{ b"), (Toks{{"{ b", Comment}}));
    EXPECT_EQ(c.line("{ c } x"), (Toks{{"{ c } ", Comment}, {"x", Plain}}));
    EXPECT_EQ(a.line("} *) x"), (Toks{{"} *) ", Comment}, {"x", Plain}}));
    EXPECT_EQ(b.line("*) } y"), (Toks{{"*) } ", Comment}, {"y", Plain}}));
}

TEST(Pascal, Backscan) {
    Session s("beginhue");
    ASSERT_TRUE(s.ok());
    const struct {
        const char* line;
        int16_t preset, expected;
    } cases[] = {
        {"x := 1; (* a *)", 0, 1},
        {"(*", 0, 1},
        {"{ a", 0, 1},
        {"a {", 0, 1},
        {"{ a }", 0, 0},
        {"} {", 0, 0},
        {"{ a } (* b *)", 0, 1},
        {"*)", 0, 0},
        {"( *", 0, 0},
        {"f(x) (* c", 0, 1},
        {"f(x) {", 0, 1},
        {"{ f(x) }", 0, 0},
        {"f(", 0, 0},
        {"}", 0, 0},
        {"", 0, 0},
        {"plain text", 0, 0},
        // Never stores 0: a 1 from before stays.
        {"plain text", 1, 1},
        {"{ a }", 1, 1},
    };
    for (const auto& c : cases) EXPECT_EQ(backscan(s, c.line, c.preset), c.expected) << c.line;
}

}  // namespace
}  // namespace hue::test
