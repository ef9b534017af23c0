// webhue, the PHP scanner, driven through the loaded library; a few checks of
// the here-document terminator's memory use the static copy of the scanner.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "capi_scan.h"
#include "heap.h"
#include "hue/hue.h"
#include "keyword_range.h"
#include "rules_table.h"
#include "scanner.h"
#include "test_support.h"

namespace hue::test {
namespace {

constexpr int32_t P = 0;    // Plain
constexpr int32_t S = 3;    // String
constexpr int32_t C = 6;    // Comment
constexpr int32_t N = 7;    // Number
constexpr int32_t Br = 10;  // Braces {}
constexpr int32_t Kw = 11;  // PHP Keyword
constexpr int32_t V = 12;   // Variables
constexpr int32_t Bk = 13;  // Brackets
constexpr int32_t Lc = 14;  // Loop/Conditionals
constexpr int32_t G = 15;   // PHP Globals
constexpr int32_t Cu = 16;  // Custom Keyword

struct FreshCase {
    const char* text;
    Toks tokens;
    int32_t lineState;  // after the line
};

// Each case on a fresh context.
void expectFresh(const std::vector<FreshCase>& cases, const std::vector<std::string>& keywords = {}) {
    for (const FreshCase& c : cases) {
        Session s("webhue", keywords);
        ASSERT_TRUE(s.ok());
        EXPECT_EQ(s.line(c.text), c.tokens) << c.text;
        EXPECT_EQ(s.lineState(), c.lineState) << c.text;
    }
}

// The scanned words and their classes, one word per token.
Toks classesOf(Session& s, const std::vector<std::string>& words) {
    Toks result;
    for (const std::string& w : words) {
        Toks t = s.line(w);
        result.push_back(t.size() == 1 ? t[0] : Tok{"<" + w + " split>", -1});
    }
    return result;
}

TEST(Webhue, EveryBuiltInWordHasItsClass) {
    Session s("webhue");
    ASSERT_TRUE(s.ok());
    const std::vector<std::string> keywords = {
        "class", "define", "double", "echo", "float", "func_num_args", "func_get_arg", "func_get_args", "function",
        "gettype", "global", "include", "include_once", "int", "integer", "is_array", "is_double", "is_long",
        "is_object", "is_string", "new", "object", "old_function", "real", "require", "require_once", "return",
        "static", "string", "unset", "var"};
    const std::vector<std::string> loops = {"break", "case", "continue", "default", "do", "else",
                                            "elseif", "endfor", "endforeach", "endif", "endswitch", "endwhile",
                                            "for", "foreach", "if", "switch", "while"};
    const std::vector<std::string> globals = {"$argc", "$argv", "$GLOBALS",
                                              "$HTTP_COOKIE_VARS", "$HTTP_ENV_VARS", "$HTTP_GET_VARS",
                                              "$HTTP_POST_FILES", "$HTTP_POST_VARS", "$HTTP_SERVER_VARS",
                                              "$PHP_SELF", "$this"};
    EXPECT_EQ(keywords.size() + loops.size() + globals.size(), 59u);
    for (const auto& [words, cls] : {std::pair{keywords, Kw}, {loops, Lc}, {globals, G}}) {
        Toks expected;
        for (const std::string& w : words) expected.push_back({w, cls});
        EXPECT_EQ(classesOf(s, words), expected);
    }
    // Case-sensitive; a global is found only with its "$", and only as a variable.
    EXPECT_EQ(classesOf(s, {"Echo", "FOREACH", "$This", "this", "GLOBALS", "$echo", "functions"}),
              (Toks{{"Echo", P}, {"FOREACH", P}, {"$This", V}, {"this", P}, {"GLOBALS", P}, {"$echo", V}, {"functions", P}}));
}

TEST(Webhue, CustomKeywordsAndTheLookupLimit) {
    const std::string w63(63, 'k');
    const std::string v63 = "$" + std::string(62, 'v');
    Session s("webhue", {"mine", "$mine", w63, v63, "echo"});
    ASSERT_TRUE(s.ok());
    EXPECT_EQ(classesOf(s, {"mine", "$mine", "Mine", w63, w63 + "k", v63, v63 + "v", "$" + std::string(70, 'x')}),
              (Toks{{"mine", Cu},
                    {"$mine", Cu},
                    {"Mine", P},
                    {w63, Cu},
                    {w63 + "k", P},
                    {v63, Cu},
                    {v63 + "v", V},
                    {"$" + std::string(70, 'x'), V}}));
    // A custom keyword equal to a built-in word is a second entry; either may be found.
    const int32_t echo = s.line("echo")[0].cls;
    EXPECT_TRUE(echo == Kw || echo == Cu) << echo;
}

TEST(Webhue, Comments) {
    expectFresh({
        {"# all of it $x \"", {{"# all of it $x \"", C}}, 2},
        {"x // rest", {{"x ", P}, {"// rest", C}}, 2},
        {"  #x", {{"  #x", C}}, 2},
        {"/* one */ x", {{"/* one */ ", C}, {"x", P}}, 2},
        {"/**/x", {{"/**/", C}, {"x", P}}, 2},
        {"/*/ still */ x", {{"/*/ still */ ", C}, {"x", P}}, 2},
        {"a /* open", {{"a ", P}, {"/* open", C}}, 0},
        {"/*", {{"/*", C}}, 0},
        {"/ 2", {{"/", P}, {" 2", N}}, 2},
    });
}

TEST(Webhue, BlockCommentOverLines) {
    Session s("webhue");
    ASSERT_TRUE(s.ok());
    EXPECT_EQ(s.line("x /* begins *"), (Toks{{"x ", P}, {"/* begins *", C}}));
    EXPECT_EQ(s.lineState(), 0);
    // A "*" ending one line and a "/" starting the next do not close it.
    EXPECT_EQ(s.line("/ more"), (Toks{{"/ more", C}}));
    EXPECT_EQ(s.line("   "), (Toks{{"   ", C}}));
    EXPECT_EQ(s.lineState(), 0);
    EXPECT_EQ(s.line("  */ echo"), (Toks{{"  */ ", C}, {"echo", Kw}}));
    EXPECT_EQ(s.lineState(), 2);

    // Without the resume fields the next line is scanned afresh.
    Session fresh("webhue", {}, host::DriveOptions{false, false});
    ASSERT_TRUE(fresh.ok());
    EXPECT_EQ(fresh.line("/* open"), (Toks{{"/* open", C}}));
    EXPECT_EQ(fresh.line("*/ x"), (Toks{{"*", P}, {"/", P}, {" x", P}}));
}

TEST(Webhue, Numbers) {
    expectFresh({
        {"0x1F;", {{"0x1F", N}, {";", P}}, 2},
        {"0X1F", {{"0X1F", P}}, 2},
        {"0x", {{"0x", P}}, 2},
        {"0xg", {{"0xg", P}}, 2},
        {"0x1fz", {{"0x1fz", P}}, 2},
        {"0755 1", {{"0755 ", N}, {"1", N}}, 2},
        {"0789", {{"0789", P}}, 2},
        {"08.5", {{"08", P}, {".5", N}}, 2},
        {"0", {{"0", N}}, 2},
        {"0.25", {{"0.25", N}}, 2},
        {"12.5e-3", {{"12.5e-3", N}}, 2},
        {"2E+4", {{"2E+4", N}}, 2},
        {"1e10", {{"1e10", N}}, 2},
        {"1e5.5", {{"1e5.5", N}}, 2},
        {"7.", {{"7.", N}}, 2},
        {".5 x", {{".5 ", N}, {"x", P}}, 2},
        {"1e", {{"1e", P}}, 2},
        {"1e+", {{"1e", P}, {"+", P}}, 2},
        {"1e5e3", {{"1e5e3", P}}, 2},
        {"12abc", {{"12abc", P}}, 2},
        {"1.2.3", {{"1", P}, {".2", P}, {".3", N}}, 2},
        {".0x1", {{".0x1", P}}, 2},
        {".x", {{".", P}, {"x", P}}, 2},
        {"3_000", {{"3", N}, {"_000", P}}, 2},
    });
}

TEST(Webhue, WordsAndPunctuation) {
    expectFresh({
        {"if ($a) { $b[1]; }",
         {{"if ", Lc}, {"(", P}, {"$a", V}, {")", P}, {" { ", Br}, {"$b", V}, {"[", Bk}, {"1", N}, {"]", Bk}, {";", P}, {" }", Br}},
         2},
        // Blanks before punctuation go one call at a time.
        {"  ;", {{" ", P}, {" ", P}, {";", P}}, 2},
        {"a.b", {{"a", P}, {".", P}, {"b", P}}, 2},
        {"_x1 __", {{"_x1 ", P}, {"__", P}}, 2},
        {"\x80\xff x", {{"\x80", P}, {"\xff ", P}, {"x", P}}, 2},
        {"a\x01\rb", {{"a", P}, {"\x01", P}, {"\r", P}, {"b", P}}, 2},
        {"a<b <= c", {{"a", P}, {"<", P}, {"b ", P}, {"<", P}, {"=", P}, {" c", P}}, 2},
    });
    const std::string w64(64, 'w');
    expectFresh({{(w64 + " x").c_str(), {{w64 + " ", P}, {"x", P}}, 2}}, {w64});
}

TEST(Webhue, BracesAndBracketsLeaveTheLineStateAlone) {
    for (int32_t carried : {0, 1}) {
        Session s("webhue", {}, host::DriveOptions{false, false});
        ASSERT_TRUE(s.ok());
        s.context().lineState() = carried;
        s.context().tokenClass() = C;
        std::vector<host::Token> raw = s.rawLine("{ [ ] }");
        ASSERT_EQ(raw.size(), 4u);
        for (const host::Token& t : raw) EXPECT_EQ(t.lineState, carried);
        EXPECT_EQ(s.line("x"), (Toks{{"x", P}}));
        EXPECT_EQ(s.lineState(), 2);
    }
}

TEST(Webhue, StringSplitAroundTwoVariables) {
    Session s("webhue");
    ASSERT_TRUE(s.ok());
    std::vector<host::Token> raw = s.rawLine("echo \"Hi $name $this ok\";");
    Toks toks;
    const std::string line = "echo \"Hi $name $this ok\";";
    for (const host::Token& t : raw) {
        toks.push_back({line.substr(t.start, t.end - t.start), t.tokenClass});
        EXPECT_EQ(t.lineState, 2) << t.start;
    }
    EXPECT_EQ(toks, (Toks{{"echo ", Kw},
                          {"\"Hi ", S},
                          {"$name", V},
                          {" ", S},
                          {"$this", G},
                          {" ok\"", S},
                          {";", P}}));
    // The string is closed: the next line is code.
    EXPECT_EQ(s.line("ok"), (Toks{{"ok", P}}));
}

TEST(Webhue, Strings) {
    expectFresh({
        {"\"no vars\" x", {{"\"no vars\"", S}, {" x", P}}, 2},
        {"\"$x\"", {{"\"", S}, {"$x", V}, {"\"", S}}, 2},
        {"\"$a$b\"", {{"\"", S}, {"$a", V}, {"$b\"", S}}, 2},
        {"\"a\\$b\"", {{"\"a\\$b\"", S}}, 2},
        {"\"a\\\"b\" x", {{"\"a\\\"b\"", S}, {" x", P}}, 2},
        {"\"a\\\\\"b\"", {{"\"a\\\\\"b\"", S}}, 2},
        {"\"a\"$b c\" d", {{"\"a\"", S}, {"$b", V}, {" c\" ", S}, {"d", P}}, 2},
        {"'a $b'", {{"'a ", S}, {"$b", V}, {"'", S}}, 2},
        {"'it \"is\"' x", {{"'it \"is\"'", S}, {" x", P}}, 2},
        {"\"a $ b\"", {{"\"a ", S}, {"$", S}, {" b\"", S}}, 2},
        {"\"$$v\"", {{"\"", S}, {"$$v", V}, {"\"", S}}, 2},
        {"\"$GLOBALS[1]\"", {{"\"", S}, {"$GLOBALS", G}, {"[1]\"", S}}, 2},
        {"\"open", {{"\"open", S}}, 2},
        {"\"", {{"\"", S}}, 2},
        // After a backslash or "$" a quote opens nothing.
        {"\\\"x", {{"\\", P}, {"\"", P}, {"x", P}}, 2},
        {"\\'x", {{"\\", P}, {"'", P}, {"x", P}}, 2},
        {"echo $'", {{"echo ", Kw}, {"$", Kw}, {"'", P}}, 2},
    });
}

TEST(Webhue, VariablesInCode) {
    expectFresh({
        {"$a = $$b;", {{"$a ", V}, {"=", P}, {" $$b", V}, {";", P}}, 2},
        {"$_x9 $this->y", {{"$_x9 ", V}, {"$this", G}, {"-", P}, {">", P}, {"y", P}}, 2},
        {"echo $ 1", {{"echo ", Kw}, {"$ ", Kw}, {"1", N}}, 2},
        {"$$1", {{"$", P}, {"$", P}, {"1", N}}, 2},
        {"$", {{"$", P}}, 2},
    });
}

TEST(Webhue, StringContinuesOnlyAfterAVariableAtTheLineEnd) {
    for (bool initEachLine : {false, true}) {
        // Ends right after the variable: the next line resumes the string.
        Session s("webhue", {}, host::DriveOptions{true, initEachLine});
        ASSERT_TRUE(s.ok());
        EXPECT_EQ(s.line("x = \"a $b"), (Toks{{"x ", P}, {"=", P}, {" \"a ", S}, {"$b", V}}));
        EXPECT_EQ(s.lineState(), 2);
        EXPECT_EQ(s.line("c\" d"), (Toks{{"c\" ", S}, {"d", P}}));
        EXPECT_EQ(s.line("e"), (Toks{{"e", P}}));

        // The resumed line starts with a variable: not split off, it is the
        // start of the part; one after a blank is.
        EXPECT_EQ(s.line("'$b"), (Toks{{"'", S}, {"$b", V}}));
        EXPECT_EQ(s.line("$c $d'"), (Toks{{"$c ", S}, {"$d", V}, {"'", S}}));

        // A blank after the variable: the string closes at the line end.
        EXPECT_EQ(s.line("\"a $b "), (Toks{{"\"a ", S}, {"$b", V}, {" ", S}}));
        EXPECT_EQ(s.lineState(), 2);
        EXPECT_EQ(s.line("c\" d"), (Toks{{"c", P}, {"\" d", S}}));
    }
}

TEST(Webhue, HereDocumentLifeCycle) {
    Session s("webhue");
    ASSERT_TRUE(s.ok());
    EXPECT_EQ(s.line("$text = <<<EOT"), (Toks{{"$text ", V}, {"=", P}, {" <<<EOT", S}}));
    EXPECT_EQ(s.lineState(), 1);
    EXPECT_EQ(s.line("Dear $name, \"hi\" // no comment"),
              (Toks{{"Dear ", S}, {"$name", V}, {", \"hi\" // no comment", S}}));
    EXPECT_EQ(s.lineState(), 1);
    // A leading variable stays in the text, and so does one that follows a
    // split-off variable after nothing but blanks.
    EXPECT_EQ(s.line("  $first x"), (Toks{{"  $first x", S}}));
    EXPECT_EQ(s.line("a $b $c"), (Toks{{"a ", S}, {"$b", V}, {" $c", S}}));
    // Ending right after a split-off variable leaves LineNormal, yet the
    // document stays open.
    EXPECT_EQ(s.line("sum: $total"), (Toks{{"sum: ", S}, {"$total", V}}));
    EXPECT_EQ(s.lineState(), 2);
    EXPECT_EQ(s.line("a\\$b x$this"), (Toks{{"a\\$b x", S}, {"$this", G}}));
    // The terminator counts only as the first text of a line.
    EXPECT_EQ(s.line("x $a EOT"), (Toks{{"x ", S}, {"$a", V}, {" EOT", S}}));
    EXPECT_EQ(s.line(""), Toks{});
    EXPECT_EQ(s.line("  EOT; echo"), (Toks{{"  EOT", S}, {";", P}, {" echo", Kw}}));
    EXPECT_EQ(s.lineState(), 2);
    EXPECT_EQ(s.line("EOT"), (Toks{{"EOT", P}}));

    // The terminator is a prefix: further identifier characters are code.
    EXPECT_EQ(s.line("<<< _E1 x"), (Toks{{"<<< _E1", S}, {" x", S}}));
    EXPECT_EQ(s.line("_E1X;"), (Toks{{"_E1", S}, {"X", P}, {";", P}}));
    // A one-letter identifier ends at any line starting with that letter.
    EXPECT_EQ(s.line("<<<A"), (Toks{{"<<<A", S}}));
    EXPECT_EQ(s.line("And so"), (Toks{{"A", S}, {"nd ", P}, {"so", P}}));
}

TEST(Webhue, HereDocumentOpenersThatOpenNothing) {
    expectFresh({
        {"<<<1", {{"<<<", P}, {"1", N}}, 2},
        {"<<<\"X\"", {{"<<<", P}, {"\"X\"", S}}, 2},
        {"x <<< ", {{"x ", P}, {"<<< ", P}}, 2},
        {"<<", {{"<", P}, {"<", P}}, 2},
    });
}

TEST(Webhue, ParseInitParserDiscardsTheHereDocument) {
    {
        // The host starts afresh after it: the old terminator is plain code.
        Session s("webhue");
        ASSERT_TRUE(s.ok());
        EXPECT_EQ(s.line("<<<EOT"), (Toks{{"<<<EOT", S}}));
        EXPECT_EQ(s.plugin().initParser(s.context().raw()), 0);
        s.context().lineState() = 2;
        EXPECT_EQ(s.line("EOT; $x"), (Toks{{"EOT", P}, {";", P}, {" $x", V}}));
        // Twice is harmless.
        EXPECT_EQ(s.plugin().initParser(s.context().raw()), 0);
    }
    {
        // With LineContinued and String carried, the line is a string part
        // quoted by its first character.
        Session s("webhue");
        ASSERT_TRUE(s.ok());
        EXPECT_EQ(s.line("<<<EOT"), (Toks{{"<<<EOT", S}}));
        EXPECT_EQ(s.line("$a and"), (Toks{{"$a and", S}}));
        s.plugin().initParser(s.context().raw());
        EXPECT_EQ(s.line("'a' . $b;"), (Toks{{"'a' ", S}, {".", P}, {" $b", V}, {";", P}}));
    }
    {
        // Called before every line, it ends each here-document at its opener's line.
        Session s("webhue", {}, host::DriveOptions{true, true});
        ASSERT_TRUE(s.ok());
        EXPECT_EQ(s.line("<<<EOT"), (Toks{{"<<<EOT", S}}));
        EXPECT_EQ(s.line("EOT x"), (Toks{{"EOT x", S}}));
        EXPECT_EQ(s.line("x"), (Toks{{"x", P}}));
    }
    {
        // A variable split off before it stays as it was: the string goes on.
        Session s("webhue", {}, host::DriveOptions{true, true});
        ASSERT_TRUE(s.ok());
        EXPECT_EQ(s.line("\"$a"), (Toks{{"\"", S}, {"$a", V}}));
        EXPECT_EQ(s.line("b\" c"), (Toks{{"b\" ", S}, {"c", P}}));
    }
}

TEST(Webhue, DestroyingWithAnOpenHereDocument) {
    // The library under LeakSanitizer (native build) reports the terminator
    // if the destructor forgets it; here the context is destroyed with one open,
    // and once with a replaced one.
    {
        Session s("webhue");
        ASSERT_TRUE(s.ok());
        EXPECT_EQ(s.line("<<<FIRST"), (Toks{{"<<<FIRST", S}}));
    }
    {
        Session s("webhue", {}, host::DriveOptions{false, false});
        ASSERT_TRUE(s.ok());
        EXPECT_EQ(s.line("<<<FIRST"), (Toks{{"<<<FIRST", S}}));
        s.plugin().initParser(s.context().raw());
        EXPECT_EQ(s.line("<<<SECOND"), (Toks{{"<<<SECOND", S}}));
    }
}

TEST(Webhue, Backscan) {
    Session s("webhue");
    ASSERT_TRUE(s.ok());
    expectBackscan(s, {
                          {"/* open", 0, 1},
                          {"done */", 0, 1},
                          {"a */ b /* c", 0, 1},
                          {"x = \"/*\";", 0, 0},
                          {"/* \" */", 0, 0},
                          {"a = 1;", 0, 0},
                          {"", 0, 0},
                          {"/ * * /", 0, 0},
                          {"ends in \\", 0, 0},
                          {"/* \\", 0, 1},
                          {"a = 1;", 1, 1},
                          {"\"", 1, 1},
                      });
    // A null cursor is left alone.
    s.context().cursor() = nullptr;
    s.context().backscanStop() = 0;
    EXPECT_EQ(s.plugin().backscan(s.context().raw()), 0);
    EXPECT_EQ(s.context().backscanStop(), 0);
}

// Carried states no single well-behaved file produces, handed in the way a
// host may: each line must still advance and stay inside its text.
TEST(Webhue, CarriedStatesStillAdvance) {
    {
        // A string left open after a variable; the next line comes in as a
        // comment continuation. After the comment, a "$" behind a blank that
        // the comment's token took must not step back into that token.
        Session s("webhue");
        ASSERT_TRUE(s.ok());
        EXPECT_EQ(s.line("\"a$b"), (Toks{{"\"a", S}, {"$b", V}}));
        s.context().lineState() = 0;
        s.context().tokenClass() = C;
        EXPECT_EQ(s.line("*/ $c\" d"), (Toks{{"*/ ", C}, {"$c\" ", S}, {"d", P}}));
    }
    {
        // The same after a here-document terminator.
        Session s("webhue");
        ASSERT_TRUE(s.ok());
        EXPECT_EQ(s.line("'a$b"), (Toks{{"'a", S}, {"$b", V}}));
        s.context().lineState() = 1;
        s.context().tokenClass() = P;
        EXPECT_EQ(s.line("<<<EOT"), (Toks{{"<<<EOT", S}}));
        EXPECT_EQ(s.line("EOT $c' d"), (Toks{{"EOT ", S}, {"$c' ", S}, {"d", P}}));
    }
    // Every pair of lines, the second handed in with every lineState and
    // tokenClass, with and without the resume fields, whatever the first
    // left open.
    const char* lines[] = {"  ", " $", "$ ", "\\", "' $a", "\"$a", "\" $", "*/ $b", "\t$x $", "<<<E", "E $y", "/* x"};
    for (int32_t state : {0, 1, 2}) {
        for (int32_t cls : {P, S, C, N, Br, V, G}) {
            for (bool resume : {false, true}) {
                Session s("webhue", {}, host::DriveOptions{resume, false});
                ASSERT_TRUE(s.ok());
                for (const char* first : lines) {
                    for (const char* second : lines) {
                        s.rawLine(first);
                        s.context().lineState() = state;
                        s.context().tokenClass() = cls;
                        s.rawLine(second);  // the driver fails the test on no progress
                    }
                }
            }
        }
    }
}

// ---- Today's rules -------------------------------------------------------------

// Today's rules against the editor's, construct by construct: the classic
// column is the editor's plug-in, token for token.
TEST(Webhue, TodaysRulesAndTheEditors) {
    expectRules("webhue", {
        // Reserved words, whatever their case; the literals among them.
        {"<?php public private protected namespace use abstract interface implements extends const static",
         "<?php@preprocessor| |public@keyword| |private@keyword| |protected@keyword| |namespace@keyword| |use@keyword| "
         "|abstract@keyword| |interface@keyword| |implements@keyword| |extends@keyword| |const@keyword| |static@keyword",
         "<|?|php |public |private |protected |namespace |use |abstract |interface |implements |extends |const "
         "|static@keyword"},
        {"<?php try { throw $e; } catch (E $e) {} finally {}",
         "<?php@preprocessor| |try@control| |{@operator| |throw@control| |$e@variable|;| |}@operator| |catch@control| "
         "|(|E| |$e@variable|)| |{@operator|}@operator| |finally@control| |{@operator|}@operator",
         "<|?|php |try |{ @operator|throw |$e@variable|;| } @operator|catch |(|E |$e@variable|)| {@operator|} "
         "@operator|finally |{@operator|}@operator"},
        {"<?php null NULL True false ECHO ElseIf __DIR__",
         "<?php@preprocessor| |null@keyword| |NULL@keyword| |True@keyword| |false@keyword| |ECHO@keyword| "
         "|ElseIf@control| |__DIR__@keyword",
         "<|?|php |null |NULL |True |false |ECHO |ElseIf |__DIR__"},
        {"<?php enum readonly fn match self int never mixed instanceof define",
         "<?php@preprocessor| |enum@keyword| |readonly@keyword| |fn@keyword| |match@control| |self@keyword| "
         "|int@keyword| |never@keyword| |mixed@keyword| |instanceof@keyword| |define",
         "<|?|php |enum |readonly |fn |match |self |int @keyword|never |mixed |instanceof |define@keyword"},
        // "from" only after "yield".
        {"<?php yield  from $g; from",
         "<?php@preprocessor| |yield@keyword|  |from@keyword| |$g@variable|;| |from",
         "<|?|php |yield  |from |$g@variable|;| from"},
        // Member names, qualified names and a method's name are no keywords;
        // "::class" is.
        {"<?php $a->list(); $b?->default; Foo::PUBLIC; Foo::class; function print() {}",
         "<?php@preprocessor| |$a@variable|->|list|(|)|;| |$b@variable|?->|default|;| |Foo|::|PUBLIC|;| "
         "|Foo|::|class@keyword|;| |function@keyword| |print|(|)| |{@operator|}@operator",
         "<|?|php |$a@variable|-|>|list|(|)|;| $b@variable|?|-|>|default@control|;| Foo|:|:|PUBLIC|;| "
         "Foo|:|:|class@keyword|;| function @keyword|print|(|)| {@operator|}@operator"},
        {"<?php use App\\Enum\\List;",
         "<?php@preprocessor| |use@keyword| |App|\\|Enum|\\|List|;",
         "<|?|php |use |App|\\|Enum|\\|List|;"},
        // Single-quoted strings: no variables, only two escapes; a string
        // runs over a line end.
        {"<?php 'The \"%s::$mode\" value' . 'it\\'s \\\\' . '\\n$x'",
         "<?php@preprocessor| |'The \"%s::$mode\" value'@string| |.| |'it\\'s \\\\'@string| |.| |'\\n$x'@string",
         "<|?|php |'The \"%s::@string|$mode@variable|\" value' @string|.| 'it\\'s \\\\' . '@string|\\|n|"
         "$x@variable|'@string"},
        {"<?php $s = 'one\ntwo';",
         "<?php@preprocessor| |$s@variable| |=| |'one@string ¶ two'@string|;",
         "<|?|php |$s @variable|=| 'one@string ¶ two|';@string"},
        // Double-quoted strings and their interpolations.
        {"<?php \"a $b $c->d $e?->f $g[1] $h[k] $i[$j] $k[-2] {$l->m['}']} ${n} \\$o $ p $q[\"",
         "<?php@preprocessor| |\"a @string|$b@variable| @string|$c->d@variable| @string|$e?->f@variable| "
         "@string|$g[1]@variable| @string|$h[k]@variable| @string|$i[$j]@variable| @string|$k[-2]@variable| "
         "@string|{$l->m['}']}@variable| @string|${n}@variable| \\$o $ p @string|$q@variable|[\"@string",
         "<|?|php |\"a @string|$b@variable| @string|$c@variable|->d @string|$e@variable|?->f @string|"
         "$g@variable|[1] @string|$h@variable|[k] @string|$i@variable|[@string|$j@variable|] @string|"
         "$k@variable|[-2] {@string|$l@variable|->m['}']} @string|$@string|{n} \\$o @string|$@string| p @string|"
         "$q@variable|[\"@string"},
        {"<?php \"$this->x $_GET[id] $GLOBALS\"",
         "<?php@preprocessor| |\"@string|$this->x@builtin| @string|$_GET[id]@builtin| @string|$GLOBALS@builtin|\"@string",
         "<|?|php |\"@string|$this@builtin|->x @string|$_GET@variable|[id] @string|$GLOBALS@builtin|\"@string"},
        {"<?php \"a $b\n$c d\" . `ls $e`",
         "<?php@preprocessor| |\"a @string|$b@variable ¶ $c@variable| d\"@string| |.| |`ls @string|$e@variable|`@string",
         "<|?|php |\"a @string|$b@variable ¶ $c d\" @string|.| |`|ls |$e@variable|`"},
        // Here-documents: the closing marker may be indented and followed by
        // code; a longer word is no marker; a nowdoc has no variables.
        {"<?php $x = <<<EOT\n  Hi $name, {$a['b']} /* no\n  EOTX\n  EOT;\n$y;",
         "<?php@preprocessor| |$x@variable| |=| |<<<EOT@string ¶   Hi @string|$name@variable|, @string|"
         "{$a['b']}@variable| /* no@string ¶   EOTX@string ¶   EOT@string|; ¶ $y@variable|;",
         "<|?|php |$x @variable|=| <<<EOT@string ¶   Hi @string|$name@variable|, {@string|$a@variable|['b']} /* "
         "no@string ¶   EOT@string|X ¶   EOT|; ¶ $y@variable|;"},
        {"<?php f(<<<\"A\"\nx $y\nA, <<<'B'\nraw $z {$w}\nB);",
         "<?php@preprocessor| |f|(|<<<\"A\"@string ¶ x @string|$y@variable ¶ A@string|,| |<<<'B'@string ¶ "
         "raw $z {$w}@string ¶ B@string|)|;",
         "<|?|php |f|(|<<<|\"A\"@string ¶ x |$y@variable ¶ A|,| <<<|'B'@string ¶ raw |$z @variable|{@operator|"
         "$w@variable|}@operator ¶ B|)|;"},
        // "<<<" with more after the name on its line opens nothing.
        {"<?php $a<<<B 1",
         "<?php@preprocessor| |$a@variable|<|<|<|B| |1@number",
         "<|?|php |$a@variable|<<<B@string| 1@string"},
        // Attributes are no comments; "#" and "//" comments end at "?>".
        {"<?php #[Route(\"/x\")] # note",
         "<?php@preprocessor| |#[@operator|Route|(|\"/x\"@string|)|]@operator| |# note@comment",
         "<|?|php |#[Route(\"/x\")] # note@comment"},
        {"<?php // c ?> <b>it's</b>\n<?php /* a ?>\nb */ $c",
         "<?php@preprocessor| |// c @comment|?>@preprocessor| <b>it's</b> ¶ <?php@preprocessor| |/* a ?>@comment ¶ "
         "b */@comment| |$c@variable",
         "<|?|php |// c ?> <b>it's</b>@comment ¶ <|?|php |/* a ?>@comment ¶ b */ @comment|$c@variable"},
        // Numbers.
        {"<?php 0b101 0o17 0X1F 1_000 1.5e-3 .5 7. 1E5 0755 1__0 0x 9z",
         "<?php@preprocessor| |0b101@number| |0o17@number| |0X1F@number| |1_000@number| |1.5e-3@number| |.5@number| "
         "|7.@number| |1E5@number| |0755@number| |1@number|__0| |0@number|x| |9@number|z",
         "<|?|php |0b101 |0o17 |0X1F |1@number|_000 |1.5e-3 @number|.5 @number|7. @number|1E5 @number|"
         "0755 @number|1@number|__0 |0x |9z"},
        // Names with UTF-8 letters.
        {"<?php $näme = größe();",
         "<?php@preprocessor| |$näme@variable| |=| |größe|(|)|;",
         "<|?|php |$n@variable|\xc3|\xa4|me |=| gr|\xc3|\xb6|\xc3|\x9f|e|(|)|;"},
        // Outside PHP: markup, plain and unfolded; the tags.
        {"<span class=\"x\">it's {x}</span>\nclass Foo {\n  // not\n}",
         "<span class=\"x\">it's {x}</span> ¶ class Foo { ¶   // not ¶ }",
         "<|span |class@keyword|=|\"x\"@string|>|it|'s {x}</span>@string ¶ class @keyword|Foo |{@operator ¶ "
         "  // not@comment ¶ }@operator"},
        {"a <?= $b ?> c <?PHP\nif <?xml ?>",
         "a |<?=@preprocessor| |$b@variable| |?>@preprocessor| c |<?PHP@preprocessor ¶ if@control| |<|?|xml| "
         "|?>@preprocessor",
         "a |<|?|=| $b @variable|?|>| c |<|?|PHP ¶ if @control|<|?|xml |?|>"},
        {"<?xml version=\"1.0\"?>\n<? echo 1 ?>",
         "<?xml version=\"1.0\"?> ¶ <?@preprocessor| |echo@keyword| |1@number| |?>@preprocessor",
         "<|?|xml |version|=|\"1.0\"@string|?|> ¶ <|?| echo @keyword|1 @number|?|>"},
    });
}

// Custom keywords under today's rules: as listed, before any reserved word
// and wherever they stand, a variable with its "$"; the table holds as many
// as the editor's does.
TEST(Webhue, CustomKeywordsUnderTodaysRules) {
    Opened opened("webhue", HUE_RULES_CURRENT);
    ASSERT_NE(opened.scanner, nullptr);
    hue_scanner* const scanner = opened.scanner;
    std::vector<std::string> words = {"mine", "$mine", "echo", "Mixed"};
    for (int i = 0; words.size() < 965; ++i) words.push_back("k" + std::to_string(i));
    std::vector<const char*> pointers;
    for (const std::string& w : words) pointers.push_back(w.c_str());
    hue_keyword_report report{};
    ASSERT_EQ(hue_scanner_set_keywords(scanner, pointers.data(), pointers.size(), &report), HUE_OK);
    EXPECT_EQ(report.dropped, 0u);

    const std::string text = "<?php mine Mine $mine echo Mixed mixed $a->mine k960 \"$mine\"";
    std::vector<hue_token> tokens(text.size());
    size_t count = 0;
    ASSERT_EQ(hue_scan_text(scanner, text.data(), text.size(), tokens.data(), tokens.size(), &count), HUE_OK);
    int custom = 0;
    ASSERT_EQ(hue_language_custom_class(opened.language, &custom), HUE_OK);
    Toks got;
    for (size_t i = 0; i < count; ++i) {
        const std::string t = text.substr(tokens[i].offset, tokens[i].length);
        if (t != " ") got.push_back({t, tokens[i].token_class});
    }
    EXPECT_EQ(got, (Toks{{"<?php", 1}, {"mine", custom}, {"Mine", P}, {"$mine", custom}, {"echo", custom},
                         {"Mixed", custom}, {"mixed", Kw}, {"$a", V}, {"->", P}, {"mine", custom}, {"k960", custom},
                         {"\"", S}, {"$mine", custom}, {"\"", S}}));
}

// Random PHP, restarted at every line from the state the scan from the top
// kept before it: the same tokens and the same state after. The pieces open
// and close PHP, strings of each kind, comments, here-documents and
// interpolations, so that lines end inside each.
TEST(Webhue, TodaysRulesRestartAtEveryLine) {
    const std::vector<std::string> pieces = {
        "<?php ", "<?= ", "?>", "\"", "'", "`", "\\", "$a", "{$a[", "${", "}", "{", "]", "->b", "<<<E", "<<<'E'",
        "<<<\"E\"", "E", "  E;", "E2", "/*", "*/", "//", "#", "#[", " ", "\t", "yield", "from", "::", "class", "x",
        "1_0", ".5", "\xc3\xa4", ";"};
    Opened opened("webhue", HUE_RULES_CURRENT);
    ASSERT_NE(opened.scanner, nullptr);
    hue_state start;
    hue_state_initial(&start);
    const hue_state outside = scanLine(opened.scanner, &start, "x").after;
    const hue_state inPhp = scanLine(opened.scanner, &start, "<?php").after;
    std::mt19937 random(5);
    std::size_t open = 0;  // lines that end inside a construct, as the state says
    for (int round = 0; round < 400; ++round) {
        std::vector<std::string> text(10);
        for (std::string& line : text)
            for (int n = static_cast<int>(random() % 7); n > 0; --n) line += pieces[random() % pieces.size()];
        text[0].insert(0, "<?php ");
        const std::vector<std::string_view> lines = views(text);
        const std::vector<LineTokens> fromTop = scanFromTop(opened.scanner, lines);
        for (std::size_t i = text.size(); i-- > 1;) {
            ASSERT_TRUE(restartMatches(opened.scanner, lines, fromTop, i)) << text[i - 1] << " ¶ " << text[i];
            if (!hue_state_equal(&fromTop[i].after, &inPhp) && !hue_state_equal(&fromTop[i].after, &outside)) ++open;
        }
    }
    EXPECT_GT(open, 1000u) << "most lines should end inside something";
}

// White-box: the static copy of the scanner, whose heap counts its blocks and
// can be made to fail.
class WebhueStatic : public ::testing::Test {
protected:
    static char* HUE_CDECL skip(char* p) {
        while (*p == ' ' || *p == '\t') ++p;
        return p;
    }
    static int32_t HUE_CDECL noop(TokenClassEntry*) { return 0; }

    void SetUp() override {
        heapFaultsReset(-1);
        baseline = heapLiveBlocks();
        ctx.loadClass = &noop;
        ctx.saveClass = &noop;
        ctx.skipBlanks = &skip;
        ctx.lineState = LineNormal;
        ASSERT_EQ(php::construct(&ctx), 0);
    }
    void TearDown() override {
        php::destruct(&ctx);
        EXPECT_EQ(heapLiveBlocks(), baseline) << "blocks left after ParseDestructor";
        heapFaultsReset(-1);
    }
    php::Block& state() { return php::blockOf(&ctx); }

    // Scans a line held in an exact-size block; the classes of its tokens.
    std::vector<int32_t> scan(const std::string& text) {
        std::unique_ptr<char[]> line(new char[text.size() + 1]);
        std::memcpy(line.get(), text.c_str(), text.size() + 1);
        std::vector<int32_t> classes;
        ctx.cursor = line.get();
        ctx.resumeIndex = 0;
        ctx.resumeLimit = 1;
        for (int32_t i = 0; *ctx.cursor != '\0'; ++i) {
            char* before = ctx.cursor;
            ctx.tokenIndex = i;
            php::parseToken(&ctx);
            if (ctx.cursor <= before || ctx.cursor > line.get() + text.size()) {
                ADD_FAILURE() << "cursor did not advance within \"" << text << "\"";
                break;
            }
            classes.push_back(ctx.tokenClass);
        }
        return classes;
    }

    ParseContext ctx{};
    int baseline = 0;
};

TEST_F(WebhueStatic, TerminatorIsOneBlockFreedByEveryWayOut) {
    const int built = heapLiveBlocks();
    scan("<<<EOT");
    EXPECT_EQ(heapLiveBlocks(), built + 1);
    ASSERT_NE(state().hereDocTerminator, nullptr);
    EXPECT_STREQ(state().hereDocTerminator, "EOT");
    scan("EOT;");
    EXPECT_EQ(heapLiveBlocks(), built) << "terminator line";
    EXPECT_EQ(state().hereDocTerminator, nullptr);
    EXPECT_EQ(state().hereDocOpen, 0);

    scan("<<<ONE");
    php::initParser(&ctx);
    EXPECT_EQ(heapLiveBlocks(), built) << "ParseInitParser";
    EXPECT_EQ(state().hereDocOpen, 0);

    // An opener while one is held replaces it.
    scan("<<<ONE");
    ctx.lineState = LineNormal;
    state().hereDocOpen = 0;  // as if the host had scanned other text meanwhile
    scan("<<<TWO");
    EXPECT_EQ(heapLiveBlocks(), built + 1);
    EXPECT_STREQ(state().hereDocTerminator, "TWO");
    // TearDown destroys the context with TWO still open.
}

// The hashed lookup answers as the binary search over the whole sorted table
// does: for every word of a table filled to capacity, with user keywords
// equal to built-in words and to each other (where the search alone decides
// which entry counts), and for words it does not hold.
TEST_F(WebhueStatic, LookupAgreesWithTheWholeTable) {
    std::vector<std::string> words = {"echo", "while", "$this", "$this", "dup", "dup", "", "class", "$GLOBALS",
                                      std::string(63, 'w'), std::string(64, 'w')};
    for (int i = 0; words.size() < 1100; ++i) words.push_back("k" + std::to_string(i));
    std::vector<CustomKeyword> list;
    for (std::string& word : words) list.push_back(CustomKeyword{0, word.data()});
    php::destruct(&ctx);
    ctx.customKeywords = list.data();
    ctx.customKeywordCount = static_cast<int32_t>(list.size());
    ASSERT_EQ(php::construct(&ctx), 0);

    const KeywordTable& table = state().base.table;
    ASSERT_EQ(table.count, MaxKeywords);
    std::vector<std::string> probes = {"Echo", "$thi", "$thisx", "dupe", "k", "k1099", std::string(62, 'w')};
    for (int32_t i = 0; i < table.count; ++i) probes.emplace_back(table.entries[i].word);
    for (const std::string& probe : probes) {
        const char* begin = probe.data();
        const char* end = begin + probe.size();
        EXPECT_EQ(lookupWord<php::WordBuffer>(state(), begin, end),
                  keywordLookupRange(table, begin, end, php::WordBuffer, KeywordCompare::CaseSensitive))
            << "\"" << probe << "\"";
    }
}

TEST_F(WebhueStatic, NoMemoryForTheTerminatorOpensNothing) {
    heapFaultsReset(0);  // the next allocation fails
    EXPECT_EQ(scan("<<<EOT x"), (std::vector<int32_t>{P, P}));
    heapFaultsReset(-1);
    EXPECT_EQ(state().hereDocOpen, 0);
    EXPECT_EQ(state().hereDocTerminator, nullptr);
    EXPECT_EQ(ctx.lineState, LineNormal);
    EXPECT_EQ(scan("EOT"), (std::vector<int32_t>{P}));
}

// States that the exported calls never leave behind between lines, set by
// hand: the scans still stay inside the line.
TEST_F(WebhueStatic, LeftoverStatesStayInsideTheLine) {
    state().pendingVariable = 1;
    EXPECT_EQ(scan("   ").size(), 1u);
    EXPECT_EQ(state().pendingVariable, 0);

    state().inString = 1;
    state().quoteChar = '\0';
    EXPECT_EQ(scan("a\\"), (std::vector<int32_t>{S}));
    EXPECT_EQ(state().inString, 0);

    state().hereDocOpen = 1;  // with no terminator held
    EXPECT_EQ(scan("x $y"), (std::vector<int32_t>{S, V}));
}

}  // namespace
}  // namespace hue::test
