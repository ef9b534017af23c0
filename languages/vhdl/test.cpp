// gatehue, the VHDL scanner, through the loaded library.
#include <string>
#include <vector>

#include "keyword_table.h"
#include "plugin.h"
#include "rules_table.h"
#include "test_support.h"

namespace hue::test {
namespace {

// The class numbers are written out here instead of being taken from the scanner's classes.h, so
// these tests also pin the numbering: renumbering a class there makes the expectations below fail
// until both sides agree.
constexpr int32_t Braces = 10;
constexpr int32_t Parens = 11;
constexpr int32_t Punct = 12;
constexpr int32_t Flag = 13;
constexpr int32_t Type = 14;
// Two shapes get this class under the editor's rules: a tick with a known attribute name
// ("'event"), and a word that has taken the tick after it ("unsigned'"). Under today's rules a
// lone tick is Punct instead.
constexpr int32_t Attr = 15;
constexpr int32_t Directive = 16;
// This is a token class. The keyword table's value for a custom word happens to be 17 as well, but
// that is a separate number space, which the scanner maps to a class through classOf.
constexpr int32_t Custom = 17;

TEST(Vhdl, CommentsAndToolDirectives) {
    Session s("gatehue");
    // A failed ASSERT_TRUE leaves the test function at once, so no line is driven through a
    // session that did not start.
    ASSERT_TRUE(s.ok());
    // The texts of a row's tokens joined together give the whole line, blanks included. Under
    // these rules a word or number takes the blanks after it, and a token also takes those still
    // standing before it: in "a - b" the first blank goes with "a", the second with "b", because
    // the lone hyphen takes none.
    expectLines(s, {
                       {"-- a plain comment", {{"-- a plain comment", Comment}}},
                       {"  -- indented", {{"  -- indented", Comment}}},
                       {"--synopsys translate_off", {{"--synopsys translate_off", Directive}}},
                       {"--  \tpragma synthesis_on", {{"--  \tpragma synthesis_on", Directive}}},
                       {"-- synopsysfoo", {{"-- synopsysfoo", Directive}}},
                       {"-- pragmatic", {{"-- pragmatic", Directive}}},
                       {"-- Synopsys translate_off", {{"-- Synopsys translate_off", Comment}}},
                       {"-- PRAGMA x", {{"-- PRAGMA x", Comment}}},
                       {"-- note: synopsys", {{"-- note: synopsys", Comment}}},
                       {"x := 1; -- count \"up", {{"x ", Plain}, {":", Punct}, {"=", Punct}, {" 1", Number}, {";", Punct}, {" -- count \"up", Comment}}},
                       {"a - b", {{"a ", Plain}, {"-", Punct}, {" b", Plain}}},
                       {"--", {{"--", Comment}}},
                       {"a -- #if x", {{"a ", Plain}, {"-- #if x", Comment}}},
                   });
}

// The test for a directive compares bytes exactly. "#Define" matches no entry, so the "#" goes out
// alone as punctuation and "Define" is then read as an ordinary word. A match takes the rest of
// the line, which is why "-- done" after "#endif" gets no token of its own.
TEST(Vhdl, DirectiveLines) {
    Session s("gatehue");
    ASSERT_TRUE(s.ok());
    expectLines(s, {
                       {"#include \"defs.vh\"", {{"#include \"defs.vh\"", Preprocessor}}},
                       {"#define WIDTH 8", {{"#define WIDTH 8", Preprocessor}}},
                       {"#undef WIDTH", {{"#undef WIDTH", Preprocessor}}},
                       {"#ifdef SIM", {{"#ifdef SIM", Preprocessor}}},
                       {"#else", {{"#else", Preprocessor}}},
                       {"#elif X", {{"#elif X", Preprocessor}}},
                       {"#endif -- done", {{"#endif -- done", Preprocessor}}},
                       {"  #if", {{"  #if", Preprocessor}}},
                       // Another case after the "#" is no directive.
                       {"#Define X", {{"#", Punct}, {"Define ", Plain}, {"X", Plain}}},
                       {"#pragma once", {{"#", Punct}, {"pragma ", Plain}, {"once", Plain}}},
                       // A directive text after a word runs to the end of the line.
                       {"wait #endif x", {{"wait ", Keyword}, {"#endif x", Preprocessor}}},
                   });
}

TEST(Vhdl, PunctuationBracketsAndBlanks) {
    Session s("gatehue");
    ASSERT_TRUE(s.ok());
    // The value after the tokens is the lineState expected once the line is done, and the one
    // after that is the state the line starts from. In "(a)" the parentheses keep LineContinued,
    // but the word between them sets LineNormal, and the closing parenthesis then keeps that. "(
    // )" has no such token, so its starting state survives.
    expectLines(s, {
                       // Blanks before a class-12 character go one per call.
                       {"  ;", {{" ", Punct}, {" ", Punct}, {";", Punct}}},
                       {"a ;; b", {{"a ", Plain}, {";", Punct}, {";", Punct}, {" b", Plain}}},
                       {"x<=y;", {{"x", Plain}, {"<", Punct}, {"=", Punct}, {"y", Plain}, {";", Punct}}},
                       {". a", {{".", Punct}, {" a", Plain}}},
                       {"_x", {{"_x", Plain}}},
                       // Brackets take the blanks after them and leave lineState alone.
                       {"( )", {{"( ", Parens}, {")", Parens}}, LineContinued, LineContinued},
                       {" {}", {{" {", Braces}, {"}", Braces}}, LineInComment, LineInComment},
                       {"(a)", {{"(", Parens}, {"a", Plain}, {")", Parens}}, LineNormal, LineContinued},
                   });
}

TEST(Vhdl, CharactersOfNoClass) {
    Session s("gatehue");
    ASSERT_TRUE(s.ok());
    // The first text is written as two literals because a hex escape takes every hex digit that
    // follows: "\x01a" in one piece would be the single character 0x1A. Bytes that are neither
    // word characters nor punctuation go out one at a time, so "t\xe9t" gives three Plain tokens,
    // not one word.
    expectLines(s, {
                       {"\x01"
                        "a",
                        {{"\x01", Plain}, {"a", Plain}}},
                       {"t\xe9t\xe9 x", {{"t", Plain}, {"\xe9", Plain}, {"t", Plain}, {"\xe9 ", Plain}, {"x", Plain}}},
                       {"\t\x7f", {{"\t\x7f", Plain}}},
                       // A line of blanks alone: one token, the cursor stops at the NUL.
                       {"   ", {{"   ", Plain}}, LineNormal, LineContinued},
                       {"\t", {{"\t", Plain}}},
                   });
}

TEST(Vhdl, BuiltInWordsAndTheirClasses) {
    Session s("gatehue");
    ASSERT_TRUE(s.ok());
    // The words of a group are separated by blanks and share one expected class when they stand
    // alone on a line.
    struct Group {
        const char* words;
        int32_t cls;
    };
    // A word's value may hold several bits, and classOf tests flag, then type, then reserved.
    // "range" has the reserved and attribute bits, 8 + 4 = 12, so alone it is a Keyword and after
    // a tick an attribute. "event" has only the attribute bit, 4, which classOf never tests, so
    // alone it falls through to Plain.
    const Group groups[] = {
        {"abs access after all and architecture array attribute begin body buffer bus case component constant "
         "downto else elsif end entity exit for function generate generic guarded if in inout is label library "
         "linkage loop map mod nand new next nor not null of on open or others out package port procedure "
         "process record register rem report return select severity signal subtype then to transport type "
         "units until use variable wait when while with xnor xor range",
         Keyword},
        {"alias assert block file configuration", Flag},
        {"bit boolean character integer real signed std_logic std_logic_vector std_ulogic std_ulogic_vector "
         "unsigned",
         Type},
        // Attribute names alone are no keywords.
        {"delayed disconnect event high last_active last_event last_value left length low quiet reverse_range "
         "right stable",
         Plain},
    };
    // Counts the words over all the groups, to be checked against a fixed total after the loop.
    std::size_t count = 0;
    for (const Group& group : groups) {
        for (const std::string& word : words(group.words)) {
            ++count;
            EXPECT_EQ(s.line(word), (Toks{{word, group.cls}}));
            // The built-in words are matched without regard to letter case, so the upper-case
            // spelling must get the same class, with the token text as it was written.
            EXPECT_EQ(s.line(upper(word)), (Toks{{upper(word), group.cls}}));
        }
    }
    // 76 keywords, 5 flags, 11 types and 14 attribute names make 106. The lists are built from
    // adjacent string literals, so a blank lost at a seam would join two words. Among the Plain
    // words that would go unnoticed, since the joined word is Plain too; the count catches it.
    // Adding or removing a word means changing this number.
    EXPECT_EQ(count, 106u);
    // Only whole words match: a listed word with letters added, such as "std_logic_vectors", is a
    // plain name.
    for (const std::string& word : words("entities std_logic_vectors bits a x_1 e"))
        EXPECT_EQ(s.line(word), (Toks{{word, Plain}}));
}

TEST(Vhdl, TickAfterAWordAndAtATokenStart) {
    // The custom word has the value 17, in which the reserved bit (8) and the attribute bit (4)
    // are both clear. So "mysig" may take a tick after it, as in "mysig'(b)", yet does not count
    // as an attribute name, and "'mysig'" stays a character literal.
    Session s("gatehue", {"mysig"});
    ASSERT_TRUE(s.ok());
    // Before a word takes a tick, the name behind the tick is looked up. In "clk'event" it is a
    // known attribute, so the word ends at "clk"; in "a'foo" it is not, so the token is "a'".
    // "signal" is reserved and never takes the tick, which then opens a literal running to the
    // line's end. In "'ab\" the last backslash has nothing to escape, so the scan steps by one and
    // stops at the NUL instead of passing it.
    expectLines(s, {
                       // A known attribute: the word stops at the tick, the next call takes
                       // the tick with the name.
                       {"clk'event", {{"clk", Plain}, {"'event", Attr}}},
                       {"s'last_event and", {{"s", Plain}, {"'last_event ", Attr}, {"and", Keyword}}},
                       {"clk 'EVENT", {{"clk ", Plain}, {"'EVENT", Attr}}},
                       {"arr'range", {{"arr", Plain}, {"'range", Attr}}},
                       {"data'length-1", {{"data", Plain}, {"'length", Attr}, {"-", Punct}, {"1", Number}}},
                       {"mysig'stable", {{"mysig", Custom}, {"'stable", Attr}}},
                       {"x'file", {{"x", Plain}, {"'file", Attr}}},
                       {"x'configuration", {{"x", Plain}, {"'configuration", Attr}}},
                       // Qualified expressions: a type (or any non-reserved word) takes the tick.
                       {"unsigned'(x)", {{"unsigned'", Attr}, {"(", Parens}, {"x", Plain}, {")", Parens}}},
                       {"std_logic'('1')", {{"std_logic'", Attr}, {"(", Parens}, {"'1'", Character}, {")", Parens}}},
                       {"my_rec' (a)", {{"my_rec' ", Attr}, {"(", Parens}, {"a", Plain}, {")", Parens}}},
                       {"a'foo", {{"a'", Attr}, {"foo", Plain}}},
                       {"x'a1", {{"x'", Attr}, {"a1", Plain}}},
                       {"mysig'(b)", {{"mysig'", Attr}, {"(", Parens}, {"b", Plain}, {")", Parens}}},
                       {"event'x", {{"event'", Attr}, {"x", Plain}}},
                       // A reserved word that is no type never takes the tick.
                       {"when 'a'", {{"when ", Keyword}, {"'a'", Character}}},
                       {"signal'x", {{"signal", Keyword}, {"'x", Character}}},
                       {"alias'x'", {{"alias", Flag}, {"'x'", Character}}},
                       // Character literals.
                       {"'a' ;", {{"'a' ", Character}, {";", Punct}}},
                       {"' '", {{"' '", Character}}},
                       {"'\\'' x", {{"'\\'' ", Character}, {"x", Plain}}},
                       {"'abc", {{"'abc", Character}}},
                       {"'", {{"'", Character}}},
                       {"'ab\\", {{"'ab\\", Character}}},
                       {"'mysig'", {{"'mysig'", Character}}},
                   });
}

TEST(Vhdl, Numbers) {
    Session s("gatehue");
    ASSERT_TRUE(s.ok());
    // A malformed number goes back to the word rule from its first digit. "1.2.3" meets a second
    // point, so "1" is a word; ".2.3" fails the same way and gives ".2" as a word with its point;
    // ".3" is then valid. In "1..2" the second token starts at a point with no digit behind it, so
    // that point is punctuation. "1.0e" passes because "e" counts as a hex digit.
    expectLines(s, {
                       {"16#FF#", {{"16#FF#", Number}}},
                       {"2#1010_0101# ;", {{"2#1010_0101# ", Number}, {";", Punct}}},
                       {"16#fe#", {{"16#fe#", Number}}},
                       {"1_000", {{"1_000", Number}}},
                       {"1.5", {{"1.5", Number}}},
                       {"1e6", {{"1e6", Number}}},
                       {"1.", {{"1.", Number}}},
                       {".5", {{".5", Number}}},
                       {"x := .25;", {{"x ", Plain}, {":", Punct}, {"=", Punct}, {" .25", Number}, {";", Punct}}},
                       // Malformed: read as a word.
                       {"10ns", {{"10ns", Plain}}},
                       {"10 ns", {{"10 ", Number}, {"ns", Plain}}},
                       {"1.2.3", {{"1", Plain}, {".2", Plain}, {".3", Number}}},
                       {"1..2", {{"1", Plain}, {".", Punct}, {".2", Number}}},
                       {".5x", {{".5x", Plain}}},
                       {"3.x", {{"3", Plain}, {".", Punct}, {"x", Plain}}},
                       {"4_to", {{"4_to", Plain}}},
                       // No signed exponent: the sign and what follows are tokens of their own.
                       {"1.0e-3", {{"1.0e", Number}, {"-", Punct}, {"3", Number}}},
                   });
}

TEST(Vhdl, Strings) {
    Session s("gatehue");
    ASSERT_TRUE(s.ok());
    // Each character read inside the quotes sets LineNormal, which is why the unclosed "abc" moves
    // the state on from LineContinued while an empty string keeps what it found. Backslash pairs
    // are stepped over together: in the third row the second backslash is used up by the first, so
    // the quote after them closes the string and "x" is a word.
    expectLines(s, {
                       {"\"abc\" x", {{"\"abc\" ", String}, {"x", Plain}}},
                       {"\"a\\\"b\" x", {{"\"a\\\"b\" ", String}, {"x", Plain}}},
                       {"\"a\\\\\"x", {{"\"a\\\\\"", String}, {"x", Plain}}},
                       {"\"-- not a comment\"", {{"\"-- not a comment\"", String}}},
                       // Unclosed: to the end of the line, LineNormal.
                       {"\"abc", {{"\"abc", String}}, LineNormal, LineContinued},
                       // A backslash last on the line continues it.
                       {"report \"abc\\", {{"report ", Keyword}, {"\"abc\\", String}}, LineContinued},
                       {"\"\\", {{"\"\\", String}}, LineContinued},
                       // An empty string, or a quote alone at the end, leaves lineState alone.
                       {"\"\"", {{"\"\"", String}}, LineContinued, LineContinued},
                       {"\"\" ", {{"\"\" ", String}}, LineInComment, LineInComment},
                       {"\"", {{"\"", String}}, LineInComment, LineInComment},
                   });
}

TEST(Vhdl, NothingCarriedIntoTheNextLine) {
    Session s("gatehue");
    ASSERT_TRUE(s.ok());
    // The backslash last on the line makes the string report LineContinued, the state in which the
    // next line is then scanned.
    EXPECT_EQ(s.line("x <= \"abc\\"), (Toks{{"x ", Plain}, {"<", Punct}, {"=", Punct}, {" \"abc\\", String}}));
    EXPECT_EQ(s.lineState(), LineContinued);
    // If the string were carried over, "def" would belong to it. Instead the line starts afresh:
    // "def" is a word, and the quote opens a new string that runs unclosed to the end and leaves
    // LineNormal.
    EXPECT_EQ(s.line("def\" y"), (Toks{{"def", Plain}, {"\" y", String}}));
    EXPECT_EQ(s.lineState(), LineNormal);
    // Nor does it matter whether the host asks to resume.
    Session noResume("gatehue", {}, host::DriveOptions{false, false});
    ASSERT_TRUE(noResume.ok());
    noResume.line("x <= \"abc\\");
    EXPECT_EQ(noResume.line("def\" y"), (Toks{{"def", Plain}, {"\" y", String}}));
}

TEST(Vhdl, CustomKeywords) {
    Session s("gatehue", {"clk_en", "MyType", "", "x"});
    ASSERT_TRUE(s.ok());
    // Custom words match in any letter case and only as a whole, so "clk_enable" does not match
    // "clk_en". Adding them leaves the built-in words as they were, as "entity" shows.
    expectLines(s, {
                       {"clk_en", {{"clk_en", Custom}}},
                       {"CLK_EN", {{"CLK_EN", Custom}}},
                       {"mytype", {{"mytype", Custom}}},
                       {"x+clk_en", {{"x", Custom}, {"+", Punct}, {"clk_en", Custom}}},
                       {"clk_enable", {{"clk_enable", Plain}}},
                       {"entity", {{"entity", Keyword}}},
                   });
}

// A custom keyword equal to a listed word (letter case aside) stands in the
// table twice, with another value: the word gets what the sorted table's
// binary search finds, in whatever case it is written.
TEST(Vhdl, WordListedTwiceGetsTheValueTheTableSearchFinds) {
    // The words come from different groups of the built-in table: reserved words, a type, a flag
    // word and an attribute name. Which of the two entries is found therefore shows in the class
    // of the token.
    const std::vector<std::string> doubles = {"SIGNAL", "Range", "event", "std_logic", "file", "abs", "xor", "then"};
    Session s("gatehue", doubles);
    ASSERT_TRUE(s.ok());
    // The cast relies on the KeywordBlock being the first member of the scanner's Block. Moving
    // another member before it would make this read the wrong memory.
    const KeywordTable& table = static_cast<const KeywordBlock*>(s.context().block())->table;
    // Repeats the scanner's mapping from value to class and has to change along with it. The test
    // for 17 must come first: 17 is 16 + 1, so its lowest bit is set and a custom word would
    // otherwise be taken for a Flag.
    auto classOf = [](int32_t value) -> int32_t {
        if (value == 17) return Custom;
        if (value & 1) return Flag;
        if (value & 2) return Type;
        return (value & 8) ? Keyword : Plain;
    };
    for (const std::string& word : doubles) {
        for (const std::string& text : {word, upper(word), alternatingUpper(word)}) {
            // The expected value comes from the table search itself, while the scanner goes
            // through its own index. The test holds the two to the same choice between the doubled
            // entries without fixing which one that is.
            const int32_t value = keywordLookup(table, text.c_str(), KeywordCompare::CaseInsensitive);
            // Zero would mean that the word was not found, and the comparison below would then
            // accept a Plain token for it.
            ASSERT_NE(value, 0) << text;
            EXPECT_EQ(s.line(text), (Toks{{text, classOf(value)}}));
            // After a plain word a tick takes a known attribute name with it.
            const Toks afterTick = (value & 4) ? Toks{{"x", Plain}, {"'" + text, Attr}}
                                               : Toks{{"x'", Attr}, {text, classOf(value)}};
            // The entry found also decides who gets the tick. If "event" is found as the
            // attribute, value 4, the tokens are "x" and "'event"; if as the custom word, value 17
            // with that bit clear, they are "x'" and "event".
            EXPECT_EQ(s.line("x'" + text), afterTick);
        }
    }
}

// Builds a word of the given length by running through the alphabet over and over. A shorter
// result is therefore always the beginning of a longer one.
std::string letters(std::size_t count) {
    std::string word;
    for (std::size_t i = 0; i < count; ++i) word += static_cast<char>('a' + i % 26);
    return word;
}

TEST(Vhdl, WordsOf64CharactersAreNotLookedUp) {
    const std::string w63 = letters(63);
    const std::string w64 = letters(64);
    // Both words are given as custom keywords, so the Plain result for the longer one comes from
    // the length limit and not from its absence. The 63-letter word is also the start of the
    // 64-letter one: a lookup that cut the long word to fit its buffer would find the short one
    // and wrongly report Custom.
    Session s("gatehue", {w63, w64});
    ASSERT_TRUE(s.ok());
    EXPECT_EQ(s.line(w63), (Toks{{w63, Custom}}));
    EXPECT_EQ(s.line(upper(w63)), (Toks{{upper(w63), Custom}}));
    EXPECT_EQ(s.line(w64), (Toks{{w64, Plain}}));
    EXPECT_EQ(s.line(w64 + " x"), (Toks{{w64 + " ", Plain}, {"x", Plain}}));
    // A long word still takes a tick after it.
    EXPECT_EQ(s.line(w64 + "'(1)"), (Toks{{w64 + "'", Attr}, {"(", Parens}, {"1", Number}, {")", Parens}}));
}

TEST(Vhdl, KeywordTableHolds918CustomKeywords) {
    std::vector<std::string> keywords;
    // 919 words are offered, kw0 to kw918, one more than the table takes. kw917 is the 918th and
    // still found; kw918 is left out and comes back Plain, while the built-in "entity" keeps its
    // class.
    for (int i = 0; i < 919; ++i) keywords.push_back("kw" + std::to_string(i));
    Session s("gatehue", keywords);
    ASSERT_TRUE(s.ok());
    EXPECT_EQ(s.line("kw0 kw917 kw918 entity"),
              (Toks{{"kw0 ", Custom}, {"kw917 ", Custom}, {"kw918 ", Plain}, {"entity", Keyword}}));
}

// Today's rules against the editor's, construct by construct: the classic
// column is the editor's plug-in, token for token.
TEST(Vhdl, TodaysRulesAndTheEditors) {
    // Each row holds the source, the tokens expected under today's rules, and those under the
    // editor's. "|" separates tokens, "@" introduces the class, a token without one is Plain, and
    // "¶" marks a line break; parentheses show as operator like other punctuation. Today's column
    // has blanks as tokens of their own. For "'''" today's rules see a second tick two places on
    // and make one literal, while the editor's close at the second tick, giving "''" and leaving
    // the third to open another literal.
    expectRules("gatehue", {
        // Comments: "/* */" over lines beside "--"; tool directives as before.
        {"a /* b */ c",
         "a| |/* b */@comment| |c",
         "a |/@operator|*@operator| b |*@operator|/@operator| c"},
        {"/* open\n  -- still\n\t \nshut */ x",
         "/* open@comment ¶   -- still@comment ¶ \t @comment ¶ shut */@comment| |x",
         "/@operator|*@operator| open@keyword ¶   -- still@comment ¶ \t  ¶ shut |*@operator|/@operator| x"},
        {"/**/x/*/ y */",
         "/**/@comment|x|/*/ y */@comment",
         "/@operator|*@operator|*@operator|/@operator|x|/@operator|*@operator|/@operator| y |*@operator|/@operator"},
        {"x -- a /* b\ny",
         "x| |-- a /* b@comment ¶ y",
         "x |-- a /* b@comment ¶ y"},
        {"\"/* no\" /* \"no */ z",
         "\"/* no\"@string| |/* \"no */@comment| |z",
         "\"/* no\" @string|/@operator|*@operator| \"no */ z@string"},
        {"a / b;",
         "a| |/@operator| |b|;@operator",
         "a |/@operator| b|;@operator"},
        {"-- synopsys translate_off",
         "-- synopsys translate_off@comment",
         "-- synopsys translate_off@preprocessor"},
        // Every reserved word of the language a keyword; the standard types as types.
        {"context force release parameter protected sequence property vunit default fairness",
         "context@keyword| |force@keyword| |release@keyword| |parameter@keyword| |protected@keyword| |"
         "sequence@keyword| |property@keyword| |vunit@keyword| |default@keyword| |fairness@keyword",
         "context |force |release |parameter |protected |sequence |property |vunit |default |fairness"},
        {"private view group impure inertial postponed pure reject shared unaffected sll ror",
         "private@keyword| |view@keyword| |group@keyword| |impure@keyword| |inertial@keyword| |postponed@keyword| |"
         "pure@keyword| |reject@keyword| |shared@keyword| |unaffected@keyword| |sll@keyword| |ror@keyword",
         "private |view |group |impure |inertial |postponed |pure |reject |shared |unaffected |sll |ror"},
        {"assert alias block file configuration disconnect report",
         "assert@keyword| |alias@keyword| |block@keyword| |file@keyword| |configuration@keyword| |"
         "disconnect@keyword| |report@keyword",
         "assert @constant|alias @constant|block @constant|file @constant|configuration @constant|disconnect |"
         "report@keyword"},
        {"natural positive time string bit_vector line text severity_level delay_length",
         "natural@type| |positive@type| |time@type| |string@type| |bit_vector@type| |line@type| |text@type| |"
         "severity_level@type| |delay_length@type",
         "natural |positive |time |string |bit_vector |line |text |severity_level |delay_length"},
        {"file_open_kind boolean_vector integer_vector real_vector time_vector UFixed FLOAT32",
         "file_open_kind@type| |boolean_vector@type| |integer_vector@type| |real_vector@type| |time_vector@type| |"
         "UFixed@type| |FLOAT32@type",
         "file_open_kind |boolean_vector |integer_vector |real_vector |time_vector |UFixed |FLOAT32"},
        {"naturals unresolved_unsigned event",
         "naturals| |unresolved_unsigned| |event",
         "naturals |unresolved_unsigned |event"},
        // Literals: based, with signed exponents, bit strings; strings with doubled quotes.
        {"16#FF# 2#1010_1010# 16#f.f#E+2 8#17#e1",
         "16#FF#@number| |2#1010_1010#@number| |16#f.f#E+2@number| |8#17#e1@number",
         "16#FF# @number|2#1010_1010# @number|16#f.f#E@number|+@operator|2 @number|8#17#e1@number"},
        {"1.0e-3 1E+6 1_000 2.5E-12 .5",
         "1.0e-3@number| |1E+6@number| |1_000@number| |2.5E-12@number| |.5@number",
         "1.0e@number|-@operator|3 @number|1E@number|+@operator|6 @number|1_000 @number|2.5E@number|-@operator|"
         "12 @number|.5@number"},
        {"x := 1e; y := 10ns; z := 16#FF; w := 3.x;",
         "x| |:@operator|=@operator| |1@number|e|;@operator| |y| |:@operator|=@operator| |10@number|ns|;@operator|"
         " |z| |:@operator|=@operator| |16#FF@number|;@operator| |w| |:@operator|=@operator| |3@number|.@operator|"
         "x|;@operator",
         "x |:@operator|=@operator| 1e@number|;@operator| y |:@operator|=@operator| 10ns|;@operator| z |:@operator|"
         "=@operator| 16#FF@number|;@operator| w |:@operator|=@operator| 3|.@operator|x|;@operator"},
        {"X\"FF\" B\"1010\" o\"17\" 12UX\"F\" D\"15\" SB\"101\" sx\"F_0\"",
         "X\"FF\"@number| |B\"1010\"@number| |o\"17\"@number| |12UX\"F\"@number| |D\"15\"@number| |"
         "SB\"101\"@number| |sx\"F_0\"@number",
         "X|\"FF\" @string|B|\"1010\" @string|o|\"17\" @string|12UX|\"F\" @string|D|\"15\" @string|SB|"
         "\"101\" @string|sx|\"F_0\"@string"},
        {"x \"FF\" & ab\"01\" & X\"F",
         "x| |\"FF\"@string| |&@operator| |ab|\"01\"@string| |&@operator| |X\"F@number",
         "x |\"FF\" @string|&@operator| ab|\"01\" @string|&@operator| X|\"F@string"},
        {"\"a\"\"b\" & \"c\\\" & \"",
         "\"a\"\"b\"@string| |&@operator| |\"c\\\"@string| |&@operator| |\"@string",
         "\"a\"@string|\"b\" @string|&@operator| \"c\\\" & \"@string"},
        // A tick after a name is an attribute's or a qualification's; else a character literal.
        {"if clk'event and clk = '1' then",
         "if@keyword| |clk|'event@attribute| |and@keyword| |clk| |=@operator| |'1'@character| |then@keyword",
         "if @keyword|clk|'event @attribute|and @keyword|clk |=@operator| '1' @character|then@keyword"},
        {"y <= std_logic'('1'); c := ''';",
         "y| |<@operator|=@operator| |std_logic@type|'@operator|(@operator|'1'@character|)@operator|;@operator| |c|"
         " |:@operator|=@operator| |'''@character|;@operator",
         "y |<@operator|=@operator| std_logic'@attribute|(@operator|'1'@character|)@operator|;@operator| c |"
         ":@operator|=@operator| ''@character|';@character"},
        {"n := f(x)'high + s 'length + a'my_attr + v'range'length;",
         "n| |:@operator|=@operator| |f|(@operator|x|)@operator|'high@attribute| |+@operator| |s| |"
         "'length@attribute| |+@operator| |a|'my_attr@attribute| |+@operator| |v|'range@attribute|"
         "'length@attribute|;@operator",
         "n |:@operator|=@operator| f|(@operator|x|)@operator|'high @attribute|+@operator| s |'length @attribute|"
         "+@operator| a'@attribute|my_attr |+@operator| v|'range@attribute|'length@attribute|;@operator"},
        {"when 'a' | ' ' => q <= ('0', '''); r <= rec'(a => '1');",
         "when@keyword| |'a'@character| ||@operator| |' '@character| |=@operator|>@operator| |q| |<@operator|"
         "=@operator| |(@operator|'0'@character|,@operator| |'''@character|)@operator|;@operator| |r| |<@operator|"
         "=@operator| |rec|'@operator|(@operator|a| |=@operator|>@operator| |'1'@character|)@operator|;@operator",
         "when @keyword|'a' @character||@operator| ' ' @character|=@operator|>@operator| q |<@operator|=@operator|"
         " (@operator|'0'@character|,@operator| ''@character|'); r <= rec'@character|(@operator|a |=@operator|"
         ">@operator| '1'@character|)@operator|;@operator"},
        // Extended identifiers, and the tool directives of conditional analysis.
        {"\\bus 1\\ <= \\a\\\\b\\; n := \\bus 1\\'length;",
         "\\bus 1\\| |<@operator|=@operator| |\\a\\\\b\\|;@operator| |n| |:@operator|=@operator| |\\bus 1\\|"
         "'length@attribute|;@operator",
         "\\@operator|bus @keyword|1@number|\\@operator| @operator|<@operator|=@operator| @operator|\\@operator|a|"
         "\\@operator|\\@operator|b|\\@operator|;@operator| n |:@operator|=@operator| @operator|\\@operator|"
         "bus @keyword|1@number|\\@operator|'length@attribute|;@operator"},
        {"a \\ b",
         "a| |\\@operator| |b",
         "a |\\@operator| b"},
        {"`if SIM = \"yes\" then",
         "`if SIM = \"yes\" then@preprocessor",
         "`@operator|if @keyword|SIM |=@operator| \"yes\" @string|then@keyword"},
        {"a ` b",
         "a| |`@operator| |b",
         "a |`@operator| b"},
    });
}

// A "/* */" comment left open at a line's end says so in lineState, and only
// a host that resumes the line goes on inside it.
TEST(Vhdl, BlockCommentOverLines) {
    Session s("gatehue", {}, {}, Rules::Current);
    ASSERT_TRUE(s.ok());
    expectLines(s, {
                       {"x /* a", {{"x", Plain}, {" ", Plain}, {"/* a", Comment}}, LineInComment},
                       {"  ", {{"  ", Comment}}, LineInComment, LineInComment},
                       {"b */ y", {{"b */", Comment}, {" ", Plain}, {"y", Plain}}, LineNormal, LineInComment},
                       {"/* c */ /* d", {{"/* c */", Comment}, {" ", Plain}, {"/* d", Comment}}, LineInComment},
                       // Inside the comment "--" hides nothing: the closer still closes.
                       {"-- e */", {{"-- e */", Comment}}, LineNormal, LineInComment},
                   });
    Session noResume("gatehue", {}, host::DriveOptions{false, false}, Rules::Current);
    ASSERT_TRUE(noResume.ok());
    EXPECT_EQ(noResume.line("/* a"), (Toks{{"/* a", Comment}}));
    // Without resuming, the open state from the line before is ignored and the text is read as
    // code. The "*" and "/" are then lone punctuation, since a slash opens a comment only when a
    // "*" follows it.
    EXPECT_EQ(noResume.line("b */"), (Toks{{"b", Plain}, {" ", Plain}, {"*", Punct}, {"/", Punct}}));
}

// Custom keywords keep their class under today's rules, and a tick after one
// is an attribute's or a qualification's.
TEST(Vhdl, CustomKeywordsUnderTodaysRules) {
    Session s("gatehue", {"mysig", "clk_en"}, {}, Rules::Current);
    ASSERT_TRUE(s.ok());
    // In "mysig'('1')" the first tick has another tick two places on, so by its shape "'('" would
    // pass for a character literal. The word before it has recorded the tick's position in
    // tickAfterName, which rules the literal out, and the tick goes out alone. The custom value 17
    // lacks the reserved bit, so the word does make that record. The tick before "1" follows a
    // parenthesis that records nothing, so "'1'" is a literal.
    expectLines(s, {
                       {"MySig'stable", {{"MySig", Custom}, {"'stable", Attr}}},
                       {"mysig'('1')",
                        {{"mysig", Custom}, {"'", Punct}, {"(", Parens}, {"'1'", Character}, {")", Parens}}},
                       {"signal clk_en", {{"signal", Keyword}, {" ", Plain}, {"clk_en", Custom}}},
                       {"clk_enable", {{"clk_enable", Plain}}},
                   });
}

TEST(Vhdl, Backscan) {
    Session s("gatehue");
    ASSERT_TRUE(s.ok());
    // The first number of a row is the flag before the call, the second the one expected after it.
    // The flag becomes 1 unless the line ends in a backslash. A doubled backslash at the end still
    // counts as a continuation, a backslash further inside does not, and neither does one that is
    // the whole line.
    expectBackscan(s, {
                          {"", 0, 1},
                          {"\\", 0, 1},
                          {"a", 0, 1},
                          {"abc", 0, 1},
                          {"\"abc\\\" x", 0, 1},
                          {"ab\\", 0, 0},
                          {"\\\\", 0, 0},
                          {"\"abc\\", 0, 0},
                          // Never cleared.
                          {"ab\\", 1, 1},
                          {"abc", 1, 1},
                      });
}

}  // namespace
}  // namespace hue::test
