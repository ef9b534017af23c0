// beginhue, the Pascal scanner, through the loaded library.
#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <tuple>
#include <string>
#include <vector>

#include "capi_scan.h"
#include "hue/hue.h"
#include "keyword_table.h"
#include "plugin.h"
#include "rules_table.h"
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

// Today's rules beside the editor's, construct by construct.
TEST(Pascal, TodaysRulesBesideTheEditors) {
    expectRules(
        "beginhue",
        {
            // "//" comments: nothing inside them is a word, string or opener.
            {"// Function Prototypes", "// Function Prototypes@comment", "/|/| Function @definition|Prototypes"},
            {"// don't change", "// don't change@comment", "/|/| don|'t change@string"},
            {"x; // a { b\ny", "x|;| |// a { b@comment ¶ y", "x|;| |/|/| a |{ b@comment ¶ y@comment"},
            {"a / b", "a| |/| |b", "a |/| b"},
            // Compiler directives, in either bracket, over lines too.
            {"{$IFDEF DEBUG}x", "{$IFDEF DEBUG}@preprocessor|x", "{$IFDEF DEBUG}@comment|x"},
            {"(*$R+*) (* c *)", "(*$R+*)@preprocessor| |(* c *)@comment", "(*$R+*) @comment|(* c *)@comment"},
            {"{$IF Defined(A)\n  or Defined(B)} x", "{$IF Defined(A)@preprocessor ¶   or Defined(B)}@preprocessor| |x",
             "{$IF Defined(A)@comment ¶   or Defined(B)} @comment|x"},
            {"(*$I a.inc\n} *) y", "(*$I a.inc@preprocessor ¶ } *)@preprocessor| |y",
             "(*$I a.inc@comment ¶ } *) @comment|y"},
            {"{ $FF } x", "{ $FF }@comment| |x", "{ $FF } @comment|x"},
            // Comments as before; the kind opened last picks the closer.
            {"{ a\n *) b } c", "{ a@comment ¶  *) b }@comment| |c", "{ a@comment ¶  *) b } @comment|c"},
            {"(* a\n } *) c", "(* a@comment ¶  } *)@comment| |c", "(* a@comment ¶  } *) @comment|c"},
            // Numbers of every base, digit separators, exponents; a point
            // takes a digit after it or is punctuation.
            {"x:=$FF;", "x|:|=|$FF@number|;", "x|:|=|$|FF|;"},
            {"%1010 &17 $ab_CD", "%1010@number| |&17@number| |$ab_CD@number", "%|1010 @number|&|17 @number|$|ab_CD"},
            {"1_000 1.5E-3 2e+8", "1_000@number| |1.5E-3@number| |2e+8@number",
             "1@number|_000 |1.5E-3 @number|2e+8@number"},
            {"$G %2 &8 3_ 4e", "$|G| |%|2@number| |&|8@number| |3@number|_| |4@number|e",
             "$|G |%|2 @number|&|8 @number|3@number|_ |4e"},
            {"a[1..10]", "a|[|1@number|.|.|10@number|]", "a|[|1|.|.10@number|]"},
            {"2.Foo 0x1F 018", "2@number|.|Foo| |0@number|x1F| |018@number", "2|.|Foo |0x1F @number|018"},
            // Character codes are pieces of strings.
            {"#13#$0D #%101 #&7 #", "#13@character|#$0D@character| |#%101@character| |#&7@character| |#",
             "#|13@number|#|$|0D |#|%|101 @number|#|&|7 @number|#"},
            {"'a'#13#10'b'", "'a'@string|#13@character|#10@character|'b'@string",
             "'a'@string|#|13@number|#|10@number|'b'@string"},
            // A doubled quote stays in its string; an unclosed one ends with the line.
            {"'It''s' x", "'It''s'@string| |x", "'It'@string|'s' @string|x"},
            {"'''a' ''''", "'''a'@string| |''''@string", "''@string|'a' @string|''@string|''@string"},
            {"'open\nx", "'open@string ¶ x", "'open@string ¶ x"},
            // Delphi's multi-line strings: an odd run of three or more quotes
            // ending a line opens one, the same run first on a line closes it.
            {"s := '''\n  a 'q' { b\n  ''';", "s| |:|=| |'''@string ¶   a 'q' { b@string ¶   '''@string|;",
             "s |:|=| ''@string|'@string ¶   a |'q' @string|{ b@comment ¶   ''';@comment"},
            {"'''''  \n'''\n'''''x", "'''''  @string ¶ '''@string ¶ '''''@string|x",
             "''@string|''@string|'  @string ¶ ''@string|'@string ¶ ''@string|''@string|'x@string"},
            // "&" makes a reserved word a name.
            {"&begin := &17;", "&begin| |:|=| |&17@number|;", "&|begin @control|:|=| |&|17@number|;"},
        });
}

TEST(Pascal, TodaysReservedWordsAndDirectives) {
    expectRules(
        "beginhue",
        {
            {"TFoo = class(TObject) strict private",
             "TFoo| |=| |class@keyword|(|TObject|)| |strict@keyword| |private@keyword",
             "TFoo |=| class|(|TObject|)| strict |private@keyword"},
            {"try X; except on E: Exception do raise; finally end;",
             "try@keyword| |X|;| |except@keyword| |on@keyword| |E|:| |Exception| |do@keyword| |raise@keyword|;| "
             "|finally@keyword| |end@control|;",
             "try |X|;| except |on |E|:| Exception |do @keyword|raise|;| finally |end@control|;"},
            {"procedure Paint; override; final; inline;",
             "procedure@definition| |Paint|;| |override@keyword|;| |final@keyword|;| |inline@keyword|;",
             "procedure @definition|Paint|;| override|;| final|;| inline@keyword|;"},
            {"class operator Add(const A: TV; out B: Int64): Boolean; static;",
             "class@keyword| |operator@definition| |Add|(|const@keyword| |A|:| |TV|;| |out@keyword| |B|:| "
             "|Int64@type|)|:| |Boolean@type|;| |static@keyword|;",
             "class |operator |Add|(|const @keyword|A|:| TV|;| out |B|:| Int64|)|:| Boolean@type|;| static|;"},
            {"generic TList<T> = class; TInts = specialize TList<Byte>;",
             "generic@keyword| |TList|<|T|>| |=| |class@keyword|;| |TInts| |=| |specialize@keyword| "
             "|TList|<|Byte@type|>|;",
             "generic |TList|<|T|>| |=| class|;| TInts |=| specialize |TList|<|Byte|>|;"},
            {"threadvar T: Word; resourcestring S = 'x';",
             "threadvar@keyword| |T|:| |Word@type|;| |resourcestring@keyword| |S| |=| |'x'@string|;",
             "threadvar |T|:| Word|;| resourcestring |S |=| 'x'@string|;"},
            {"if Result and True then Exit(Self) else Break;",
             "if@keyword| |Result@keyword| |and@keyword| |True@keyword| |then@keyword| |Exit@keyword|(|Self@keyword|)| "
             "|else@keyword| |Break@keyword|;",
             "if @keyword|Result |and @keyword|True |then @keyword|Exit|(|Self|)| else @keyword|Break|;"},
            // Property directives stand inside a property declaration, outside
            // its brackets; "default" and "index" are keywords everywhere.
            {"property Items[I: Integer; Read: Byte]: string read GetItem write SetItem; default;",
             "property@keyword| |Items|[|I|:| |Integer@type|;| |Read|:| |Byte@type|]|:| |string@type| |read@keyword| "
             "|GetItem| |write@keyword| |SetItem|;| |default@keyword|;",
             "property |Items|[|I|:| Integer@type|;| Read|:| Byte|]|:| string @type|read |GetItem |write |SetItem|;| "
             "default|;"},
            {"property Tag: Integer\n  read FTag stored False;\nRead(F, X); Write(S);",
             "property@keyword| |Tag|:| |Integer@type ¶   |read@keyword| |FTag| |stored@keyword| |False@keyword|; ¶ "
             "Read|(|F|,| |X|)|;| |Write|(|S|)|;",
             "property |Tag|:| Integer@type ¶   read |FTag |stored |False|; ¶ Read|(|F|,| X|)|;| Write|(|S|)|;"},
            {"property ReadOnly: Boolean read FReadOnly;\nproperty Index;",
             "property@keyword| |ReadOnly|:| |Boolean@type| |read@keyword| |FReadOnly|; ¶ property@keyword| |Index|;",
             "property |ReadOnly|:| Boolean @type|read |FReadOnly|; ¶ property |Index@keyword|;"},
            // Routine directives stand first on a line or after its ";", and
            // are followed by no part of an expression.
            {"procedure WM(var M: TM); message WM_PAINT;",
             "procedure@definition| |WM|(|var@keyword| |M|:| |TM|)|;| |message@keyword| |WM_PAINT|;",
             "procedure @definition|WM|(|var @keyword|M|:| TM|)|;| message |WM_PAINT|;"},
            {"message := 1; case Msg.message of x; register: TReg;",
             "message| |:|=| |1@number|;| |case@keyword| |Msg|.|message| |of@keyword| |x|;| |register|:| |TReg|;",
             "message |:|=| 1@number|;| case @keyword|Msg|.|message |of @keyword|x|;| register|:| TReg|;"},
            {"function F: Integer; cdecl; external 'c' name 'f';\nname := 'n';",
             "function@definition| |F|:| |Integer@type|;| |cdecl@keyword|;| |external@keyword| |'c'@string| "
             "|name@keyword| "
             "|'f'@string|; ¶ name| |:|=| |'n'@string|;",
             "function @definition|F|:| Integer@type|;| cdecl|;| external @keyword|'c' @string|name |'f'@string|; ¶ "
             "name |:|=| 'n'@string|;"},
            {"THelper = record helper for TFoo; TProc = reference to procedure;\nhelper := reference;",
             "THelper| |=| |record@keyword| |helper@keyword| |for@keyword| |TFoo|;| |TProc| |=| |reference@keyword| "
             "|to@keyword| |procedure@definition|; ¶ helper| |:|=| |reference|;",
             "THelper |=| record @keyword|helper |for @keyword|TFoo|;| TProc |=| reference |to "
             "@keyword|procedure@definition|; ¶ "
             "helper |:|=| reference|;"},
            // The editor's "index" and "export" are directives in their place only.
            {"property X: Byte index 3 read GetX;\nfor Index := 0 to 9 do F(Index);\nfunction G: Byte; external 'k' "
             "index $0C;",
             "property@keyword| |X|:| |Byte@type| |index@keyword| |3@number| |read@keyword| |GetX|; ¶ for@keyword| "
             "|Index| |:|=| "
             "|0@number| |to@keyword| |9@number| |do@keyword| |F|(|Index|)|; ¶ function@definition| |G|:| "
             "|Byte@type|;| "
             "|external@keyword| |'k'@string| |index@keyword| |$0C@number|;",
             "property |X|:| Byte |index @keyword|3 @number|read |GetX|; ¶ for @keyword|Index @keyword|:|=| 0 "
             "@number|to @keyword|"
             "9 @number|do @keyword|F|(|Index@keyword|)|; ¶ function @definition|G|:| Byte|;| external @keyword|'k' "
             "@string|"
             "index @keyword|$|0C|;"},
            {"unit export;\nuses a, export;\nprocedure P; export;",
             "unit@keyword| |export|; ¶ uses@keyword| |a|,| |export|; ¶ procedure@definition| |P|;| |export@keyword|;",
             "unit @keyword|export@keyword|; ¶ uses @keyword|a|,| export@keyword|; ¶ procedure @definition|P|;| "
             "export@keyword|;"},
            {"package P;\nrequires\n  rtl;\nplatform; alias: 'x';",
             "package@keyword| |P|; ¶ requires@keyword ¶   |rtl|; ¶ platform@keyword|;| |alias@keyword|:| "
             "|'x'@string|;",
             "package |P|; ¶ requires ¶   rtl|; ¶ platform|;| alias|:| 'x'@string|;"},
        });
}

// Every new word of today's table is a keyword under today's rules only;
// the editor's words keep their classes.
TEST(Pascal, TodaysWordsAreKeywordsOnlyUnderTodaysRules) {
    const char* newer =
        "as bitpacked class constref dispinterface except finalization finally generic initialization is on out "
        "raise reintroduce resourcestring self specialize threadvar try operator abstract automated default "
        "deprecated dispid dynamic enumerator experimental implements nodefault noreturn nostackframe overload "
        "override protected published sealed strict unimplemented varargs delayed cdecl cppdecl cvar far16 iocheck "
        "mwpascal oldfpccall pascal safecall saveregisters softfloat stdcall winapi false true result exit break "
        "continue ansichar ansistring bytebool byte cardinal comp currency double dword extended int16 int32 int64 "
        "int8 longbool longword nativeint nativeuint olevariant pansichar pchar pointer ptrint ptruint pwidechar "
        "qword qwordbool rawbytestring shortint shortstring single sizeint sizeuint smallint uint16 uint32 uint64 "
        "uint8 unicodechar unicodestring utf8string variant widechar widestring wordbool word";
    Session classic("beginhue");
    Session current("beginhue", {}, {}, Rules::Current);
    ASSERT_TRUE(classic.ok() && current.ok());
    for (const std::string& word : words(newer)) {
        EXPECT_EQ(classic.line(word), (Toks{{word, Plain}})) << word;
        const Toks now = current.line(upper(word));
        ASSERT_EQ(now.size(), 1u) << word;
        EXPECT_TRUE(now[0].cls == Keyword || now[0].cls == Procedure || now[0].cls == Type) << word;
    }
    for (const char* word : {"begin", "procedure", "integer", "virtual", "private", "absolute"})
        EXPECT_EQ(current.line(word), classic.line(word)) << word;
}

// A custom keyword is found under today's rules too, also when it is one of
// the words that are keywords only in their place.
TEST(Pascal, CustomKeywordsUnderTodaysRules) {
    Session s("beginhue", {"Widget", "read", "MESSAGE", "helper"}, {}, Rules::Current);
    ASSERT_TRUE(s.ok());
    expectLines(s, {
                       {"widget x", {{"widget", Custom}, {" ", Plain}, {"x", Plain}}},
                       {"Read(F)", {{"Read", Custom}, {"(", Plain}, {"F", Plain}, {")", Plain}}},
                       {"message := 1",
                        {{"message", Custom}, {" ", Plain}, {":", Plain}, {"=", Plain}, {" ", Plain}, {"1", Number}}},
                       {"helper", {{"helper", Custom}}},
                       {"write", {{"write", Plain}}},
                   });
    const Toks inProperty = s.line("property X: T read F;");
    ASSERT_GE(inProperty.size(), 8u);
    EXPECT_EQ(inProperty[7].text, "read");
    EXPECT_TRUE(inProperty[7].cls == Keyword || inProperty[7].cls == Custom) << inProperty[7].cls;
}

// What today's rules keep open over a line end (a comment or directive of
// either bracket, a multi-line string, a property declaration and the depth
// of its brackets): a line scanned from the state kept after the line before
// gives the tokens of the scan from the top, whatever was scanned last.
TEST(Pascal, TodaysRulesRestartAtEveryLine) {
    const std::vector<std::string> lines = {
        "property Items[A: Integer;",
        "  B: array [0..1] of Byte;",
        "  C: Integer]: string",
        "  read GetItem { open",
        "  } write SetItem;",
        "read := 1; {$IF Defined(X)",
        "  and (Y > 2)}",
        "s := '''",
        "  read { (* 'x'",
        "  ''';",
        "(*$I a.inc",
        "*) property P: T",
        "// read write",
        "  read F; (* open",
        "still } *) write",
        "x := '''''",
        "'''",
        "  '''''; property Q[I: Integer]",
        "",
        "  : Byte read G;",
        "write",
    };
    Opened opened("beginhue", HUE_RULES_CURRENT);
    ASSERT_NE(opened.scanner, nullptr);
    hue_scanner* const scanner = opened.scanner;
    using Tokens = std::vector<std::tuple<size_t, size_t, int>>;
    auto scan = [scanner](const hue_state* before, const std::string& line, hue_state* after) {
        std::vector<hue_token> tokens(line.size() + 2);
        size_t count = 0;
        EXPECT_EQ(hue_scan_line(scanner, before, line.data(), line.size(), tokens.data(), tokens.size(), &count, after),
                  HUE_OK);
        Tokens out;
        for (size_t i = 0; i < count; ++i) out.emplace_back(tokens[i].offset, tokens[i].length, tokens[i].token_class);
        return out;
    };
    std::vector<Tokens> fromTop;
    std::vector<hue_state> after(lines.size());
    for (size_t i = 0; i < lines.size(); ++i)
        fromTop.push_back(scan(i == 0 ? nullptr : &after[i - 1], lines[i], &after[i]));
    // The last property's directive, its declaration begun two lines up, is
    // one; the word after the declaration is a name.
    ASSERT_EQ(fromTop[19].size(), 9u);
    EXPECT_EQ(std::get<2>(fromTop[19][5]), Keyword);
    EXPECT_EQ(fromTop[20], (Tokens{{0, 5, Plain}}));

    std::vector<size_t> order(lines.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::mt19937 random(7);
    for (int round = 0; round < 4; ++round) {
        std::shuffle(order.begin(), order.end(), random);
        for (size_t i : order) {
            hue_state state;
            EXPECT_EQ(scan(i == 0 ? nullptr : &after[i - 1], lines[i], &state), fromTop[i]) << "line " << i + 1;
            EXPECT_EQ(hue_state_equal(&state, &after[i]), 1) << "line " << i + 1;
        }
    }
}

}  // namespace
}  // namespace hue::test
