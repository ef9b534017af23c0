// curlyhue, the C# scanner, through the loaded library.
#include <cstdint>
#include <cstring>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "capi_scan.h"
#include "heap.h"
#include "hue/hue.h"
#include "rules_table.h"
#include "scanner.h"
#include "test_support.h"

namespace hue::test {
namespace {

// A token with the result its ParseToken call returned.
struct Res {
    // The token's own bytes cut from the line, including blanks that the scanner took in with it,
    // as in "42 " before x.
    std::string text;
    int32_t cls;
    // Zero by default, so a row gives a result only where the call failed, as in {"0x", Plain,
    // -1}.
    int16_t result = 0;
    // All three fields count: a token split at the right place with the wrong class, or with a
    // result of -1 where 0 was due, still makes the rows differ.
    bool operator==(const Res& other) const {
        return text == other.text && cls == other.cls && result == other.result;
    }
};
// GoogleTest finds this by argument-dependent lookup, so it has to stand in the same namespace as
// Res. Without it a failed comparison would print the struct as raw bytes.
void PrintTo(const Res& r, std::ostream* os) { *os << "{\"" << r.text << "\", " << r.cls << ", " << r.result << "}"; }
using Results = std::vector<Res>;

// Runs a whole line through the session and turns each token into its text, class and result. What
// the line leaves open stays in the session, so a second call carries on from the first unless the
// caller resets the state in between.
Results scan(Session& session, const std::string& line) {
    Results got;
    // Offsets count from the start of the line and the end is exclusive: start 2 and end 4 cut two
    // characters.
    for (const host::Token& token : session.rawLine(line))
        got.push_back(Res{line.substr(token.start, token.end - token.start), token.tokenClass, token.result});
    return got;
}

// One line with its expected tokens and the state it leaves behind. Both drivers below take these
// rows; they differ only in whether the state is reset before each row or once before the first.
struct ResultCase {
    std::string line;
    Results tokens;
    // The default means "nothing left open", so only rows that end inside a comment or on a
    // continuation have to name a state.
    int32_t lineState = LineNormal;  // after the line
};

// Each line on its own, starting from a fresh LineNormal.
void expectResults(Session& session, const std::vector<ResultCase>& cases) {
    for (const ResultCase& c : cases) {
        session.context().lineState() = LineNormal;
        // The carried class chooses what is resumed, so it is reset along with the state;
        // otherwise the String or Comment of the last row's final token would still be there.
        session.context().tokenClass() = Plain;
        // The rows share one source line in a failure report, so the text of the line is what
        // tells them apart.
        EXPECT_EQ(scan(session, c.line), c.tokens) << "line: " << c.line;
        // Read after the scan, so this is the state left by the line's last token. An empty line
        // has no tokens and shows the state it was given.
        EXPECT_EQ(session.lineState(), c.lineState) << "line: " << c.line;
    }
}

// Lines in a row, each carrying what the one before left open.
void expectSequence(Session& session, const std::vector<ResultCase>& cases) {
    // Reset once, before the loop: each call of this function is a sequence of its own, while its
    // rows hand their state on. Moving the reset into the loop would turn every continuation row
    // into a fresh line.
    session.context().lineState() = LineNormal;
    session.context().tokenClass() = Plain;
    for (const ResultCase& c : cases) {
        EXPECT_EQ(scan(session, c.line), c.tokens) << "line: " << c.line;
        EXPECT_EQ(session.lineState(), c.lineState) << "line: " << c.line;
    }
}

// One ParseToken call at the start of `line` with the carried fields given,
// outside the line driver.
Res firstToken(Session& session, const std::string& line, int32_t lineState, int32_t tokenClass,
               int32_t resumeIndex, int32_t resumeLimit) {
    // A writable copy, because the cursor is a pointer to mutable characters. The extra byte holds
    // the terminating NUL, which c_str() supplies and the copy takes along.
    std::unique_ptr<char[]> text(new char[line.size() + 1]);
    std::memcpy(text.get(), line.c_str(), line.size() + 1);
    host::Context& context = session.context();
    // The cursor goes both in and out: it starts at the first byte, and after the call it stands
    // behind the token, which is how the token's text is found below.
    context.cursor() = text.get();
    context.lineState() = lineState;
    context.tokenClass() = tokenClass;
    // Index 0 makes this the first call of a line, the one on which a "#" may open a directive.
    context.tokenIndex() = 0;
    // These two are compared with each other by the scanner: something open is resumed when the
    // index is below the limit, so 0 and 1 allow it while 0 and 0 do not.
    context.resumeIndex() = resumeIndex;
    context.resumeLimit() = resumeLimit;
    // Calls the plugin's entry directly. The line driver would set the carried fields itself, and
    // the combinations the caller asks for could not be tried.
    const int16_t result = session.plugin().token(context.raw());
    // Copies the bytes between the start of the buffer and the moved cursor. The string is built
    // before the buffer is released at the end of the function.
    return Res{std::string(text.get(), context.cursor()), context.tokenClass(), result};
}

// A global, since the callback is a bare function pointer and its one argument gives no way back
// to the test. A test that uses it sets it to zero first.
int classCalls = 0;
// Stands in for both the load and the save callback, so one counter shows whether either of them
// was called.
int32_t HUE_CDECL countClass(TokenClassEntry*) {
    ++classCalls;
    return 0;
}

// Construction builds the private block and nothing else: no class table, no
// callback, no look at the custom keyword fields (which here point nowhere).
TEST(CSharp, ConstructionTouchesOnlyItsBlock) {
    // Declared before the context and the driver, so it is destroyed after them; the context is
    // built on this plugin and the driver on that context.
    std::unique_ptr<host::Plugin> plugin = loadPlugin("curlyhue");
    ASSERT_TRUE(plugin);
    host::Context context(*plugin, {});
    // A marker address that is compared but not meant to be read: a constructor that looked into
    // the table would fault here instead of passing unnoticed.
    auto* const staleTable = reinterpret_cast<TokenClassEntry*>(static_cast<uintptr_t>(0x10));
    context.classTable() = staleTable;
    // Any value other than 0 would do. It makes the reset visible: the count goes from 7 to 0
    // during construction.
    context.classCount() = 7;
    // Together with the count of 3 this claims three custom keywords at an unreadable address, so
    // a look at them would not go unseen.
    context.customKeywords() = reinterpret_cast<CustomKeyword*>(static_cast<uintptr_t>(0x20));
    context.customKeywordCount() = 3;
    context.loadClass() = &countClass;
    context.saveClass() = &countClass;
    // Cleared before construction, so the counts checked below cover construction, both custom
    // token calls and the scan.
    classCalls = 0;
    ASSERT_EQ(context.construct(), 0);
    EXPECT_NE(context.block(), nullptr);
    // The count drops to 0 while the table pointer keeps the host's value. The count, not the
    // pointer, is what says that there are no classes.
    EXPECT_EQ(context.classCount(), 0);
    EXPECT_EQ(context.classTable(), staleTable);
    // Both custom token entries report success without going through the callbacks; the counter
    // checked after them proves it.
    EXPECT_EQ(plugin->loadCustomTokens(context.raw()), 0);
    EXPECT_EQ(plugin->saveCustomTokens(context.raw()), 0);
    EXPECT_EQ(classCalls, 0);

    // The block just built must be enough for scanning, so the same context is now driven over a
    // real line while the bad pointers are still in place.
    host::LineDriver driver(context, {});
    std::vector<host::Token> tokens;
    std::string error;
    ASSERT_TRUE(driver.scanLine("class C", tokens, error)) << error;
    // The tokens are "class " with its blank and "C". This is an assertion that stops the test
    // because the next line indexes the vector.
    ASSERT_EQ(tokens.size(), 2u);
    EXPECT_EQ(tokens[0].tokenClass, Keyword);
    EXPECT_EQ(classCalls, 0);

    // Destruction clears the block pointer, so the context no longer refers to released memory.
    // The table pointer is left alone, as it belongs to the host.
    EXPECT_EQ(context.destruct(), 0);
    EXPECT_EQ(context.block(), nullptr);
    EXPECT_EQ(context.classTable(), staleTable);
}

// All 88 words of the table, by their language tags: C# words (alone or
// shared) are keywords; C and C++ words that C# lacks are plain words.
TEST(CSharp, KeywordTags) {
    // A class and the words expected to get it, separated by blanks; the loop below splits them.
    struct Row {
        int32_t cls;
        const char* words;
    };
    const Row rows[] = {
        {Keyword,  // C, C++ and C#
         "break case char const continue default do double else enum extern float for goto if int long "
         "return short sizeof static struct switch void while"},
        {Keyword, "bool catch class new operator private protected public this throw try virtual"},  // C++, C#
        {Keyword,                                                                                    // C# only
         "abstract as base byte checked decimal delegate event explicit false finally fixed foreach implicit "
         "in interface internal is lock namespace null object out override params readonly ref sbyte sealed "
         "stackalloc string true typeof uint ulong unchecked unsafe ushort using"},
        {Plain, "auto register signed typedef union unsigned volatile"},  // C and C++
        {Plain, "asm delete friend inline template"},                     // C++ only
    };
    Session s("curlyhue");
    ASSERT_TRUE(s.ok());
    std::size_t total = 0;
    std::size_t keywords = 0;
    for (const Row& row : rows) {
        for (const std::string& word : words(row.words)) {
            ++total;
            // The comparison adds 1 for a keyword row and 0 for a plain one.
            keywords += row.cls == Keyword;
            // The following "x" shows where the word ends: the blank goes into the word's own
            // token, and the class of the word does not spread to the next one.
            EXPECT_EQ(scan(s, word + " x"), (Results{{word + " ", row.cls}, {"x", Plain}}));
        }
    }
    // The rows hold 25, 12, 39, 7 and 5 words. The sum guards the test's own lists: a word dropped
    // from a row would otherwise simply go untested.
    EXPECT_EQ(total, 88u);
    // The three keyword rows give 25 + 12 + 39 = 76; the other 12 words are in the table but carry
    // no C# tag.
    EXPECT_EQ(keywords, 76u);

    // Case matters; near misses, one-letter words and words too long for the
    // 11-byte buffer are plain.
    for (const char* word : {"Foreach", "FOREACH", "String", "NULL", "If", "var", "get", "value", "i",
                             "stackalloc1", "stackallocs", "namespaces", "interfaces_", "foreach_",
                             "abcdefghijklmnopqrstuvwxyz0123456789"}) {
        // The word is the whole line here, so the single token also shows that a word longer than
        // the buffer is not cut into pieces.
        EXPECT_EQ(scan(s, word), (Results{{word, Plain}})) << word;
    }
    // A dot in front does not turn a keyword into a name under these rules: "this" is looked up
    // like any other word.
    EXPECT_EQ(scan(s, "x.this"), (Results{{"x", Plain}, {".", Plain}, {"this", Keyword}}));
}

TEST(CSharp, Directives) {
    Session s("curlyhue");
    ASSERT_TRUE(s.ok());
    expectResults(s, {
                         {"#region Usings", {{"#region Usings", Preprocessor}}},
                         {"  #if DEBUG", {{"  #if DEBUG", Preprocessor}}},
                         {"#", {{"#", Preprocessor}}},
                         // Only the first token of a line can open a directive.
                         {"x = 1; #if",
                          {{"x ", Plain}, {"=", Plain}, {" 1", Number}, {";", Plain}, {" ", Plain}, {"#", Plain}, {"if", Keyword}}},
                         {"#define A // note", {{"#define A ", Preprocessor}, {"// note", Comment}}},
                         {"#define A /* c */ x", {{"#define A ", Preprocessor}, {"/* c */ ", Comment}, {"x", Plain}}},
                         {"#if A /* open", {{"#if A ", Preprocessor}, {"/* open", Comment}}, LineInComment},
                         {"#pragma a\\b", {{"#pragma a\\b", Preprocessor}}},
                         {"#if A && \\", {{"#if A && \\", Preprocessor}}, LineContinued},
                         {"#error \"unclosed", {{"#error \"unclosed", Preprocessor}}},
                     });
}

TEST(CSharp, ResumedDirective) {
    Session s("curlyhue");
    ASSERT_TRUE(s.ok());
    // The directive is handed on twice, each time by a final backslash. The third line ends it at
    // the comment, so the fourth starts as code.
    expectSequence(s, {
                          {"#define A \\", {{"#define A \\", Preprocessor}}, LineContinued},
                          {"  B \\", {{"  B \\", Preprocessor}}, LineContinued},
                          {"  C // c", {{"  C ", Preprocessor}, {"// c", Comment}}},
                          {"x", {{"x", Plain}}},
                      });
    // The second line has no final backslash, so the directive ends with it even though the quote
    // in it is unclosed.
    expectSequence(s, {
                          {"#if A \\", {{"#if A \\", Preprocessor}}, LineContinued},
                          // A "#" on a continuation line is part of the directive.
                          {"#x \"y", {{"#x \"y", Preprocessor}}},
                      });

    // Not resumed: the continuation line is scanned as code.
    Session fresh("curlyhue", {}, host::DriveOptions{false, false});
    ASSERT_TRUE(fresh.ok());
    // With both drive options off the first line still reports LineContinued, but nothing acts on
    // it: "B" and "1" come out as a word and a number.
    expectSequence(fresh, {
                              {"#define A \\", {{"#define A \\", Preprocessor}}, LineContinued},
                              {"B 1", {{"B ", Plain}, {"1", Number}}},
                          });
}

// A directive continued onto a line that starts with a comment opener ends
// there, and the comment is scanned as a comment; the call must move.
TEST(CSharp, ResumedDirectiveEndsAtALeadingComment) {
    Session s("curlyhue");
    ASSERT_TRUE(s.ok());
    // At the comment opener the directive has no characters left to take. An empty directive token
    // would leave the cursor where it was, so the call returns the comment itself as its token.
    expectSequence(s, {
                          {"#define A \\", {{"#define A \\", Preprocessor}}, LineContinued},
                          {"// x", {{"// x", Comment}}},
                          {"y", {{"y", Plain}}},
                      });
    // Here two blanks come before the opener, so there is something to take: they form a directive
    // token of their own, and the comment is the next one.
    expectSequence(s, {
                          {"#define A \\", {{"#define A \\", Preprocessor}}, LineContinued},
                          {"  // x", {{"  ", Preprocessor}, {"// x", Comment}}},
                      });
    // After the comment closes, "y" is plain. The comment has ended the directive for good, and
    // the rest of the line does not return to it.
    expectSequence(s, {
                          {"#define A \\", {{"#define A \\", Preprocessor}}, LineContinued},
                          {"/* c */ y", {{"/* c */ ", Comment}, {"y", Plain}}},
                      });
    // The carried state changes kind on the second line, from a continued directive to an open
    // comment. The third line is therefore resumed as a comment and ends it at the closer.
    expectSequence(s, {
                          {"#define A \\", {{"#define A \\", Preprocessor}}, LineContinued},
                          {"\t/* open", {{"\t", Preprocessor}, {"/* open", Comment}}, LineInComment},
                          {"*/ z", {{"*/ ", Comment}, {"z", Plain}}},
                      });
    // The blanks are a directive token that leaves the directive open; the
    // comment after them closes it.
    expectSequence(s, {{"#define A \\", {{"#define A \\", Preprocessor}}, LineContinued}});
    // Takes the raw tokens because Res does not keep the state that each single token left behind.
    const auto tokens = s.rawLine("  // x");
    ASSERT_EQ(tokens.size(), 2u);
    EXPECT_EQ(tokens[0].lineState, LineContinued);
    EXPECT_EQ(tokens[1].lineState, LineNormal);
}

TEST(CSharp, Strings) {
    Session s("curlyhue");
    ASSERT_TRUE(s.ok());
    // What matters at the line's end is whether the last backslash is itself escaped. A quote and
    // one backslash leave the string open, while a quote and two backslashes form an escaped pair
    // and the string ends with the line. In the same way an escaped backslash before a quote lets
    // that quote close the string. Comment openers and single quotes inside are plain text.
    expectResults(s, {
                         {"\"abc\" x", {{"\"abc\" ", String}, {"x", Plain}}},
                         {"\"a\\\"b\" x", {{"\"a\\\"b\" ", String}, {"x", Plain}}},
                         {"\"a\\\\\" x", {{"\"a\\\\\" ", String}, {"x", Plain}}},
                         {"\"\"", {{"\"\"", String}}},
                         {"\"// /* '\" x", {{"\"// /* '\" ", String}, {"x", Plain}}},
                         // Unclosed without a final backslash: ends with the line.
                         {"\"abc", {{"\"abc", String}}},
                         {"\"abc\\", {{"\"abc\\", String}}, LineContinued},
                         {"\"\\", {{"\"\\", String}}, LineContinued},
                         {"\"\\\\", {{"\"\\\\", String}}},
                         {"x = \"a\\", {{"x ", Plain}, {"=", Plain}, {" \"a\\", String}}, LineContinued},
                     });
}

TEST(CSharp, ResumedString) {
    Session s("curlyhue");
    ASSERT_TRUE(s.ok());
    // Blanks at the start of a continuation line belong to the string. The empty line produces no
    // token and so changes nothing: the state is still LineContinued after it, and "ghi" on the
    // next line is still string text up to the quote.
    expectSequence(s, {
                          {"s = \"abc\\", {{"s ", Plain}, {"=", Plain}, {" \"abc\\", String}}, LineContinued},
                          {"  def\\", {{"  def\\", String}}, LineContinued},
                          {"", {}, LineContinued},
                          {"ghi\" + x", {{"ghi\" ", String}, {"+", Plain}, {" x", Plain}}},
                      });
    // A continuation line that starts with the closing quote ends the string
    // there; what follows is code.
    expectSequence(s, {
                          {"\"abc\\", {{"\"abc\\", String}}, LineContinued},
                          {"\"; y", {{"\"", String}, {";", Plain}, {" y", Plain}}},
                      });
    // The first quote on the second line closes the carried string, so the later pair around z
    // opens and closes a new one. Counting them the other way round would make "y" the string.
    expectSequence(s, {
                          {"\"abc\\", {{"\"abc\\", String}}, LineContinued},
                          {"  \" y \"z\"", {{"  \" ", String}, {"y ", Plain}, {"\"z\"", String}}},
                      });

    Session fresh("curlyhue", {}, host::DriveOptions{false, false});
    ASSERT_TRUE(fresh.ok());
    // Without resuming, the roles of the quotes turn round: "def" is a word, and the quote meant
    // as the closer opens a string that swallows " x" and ends with the line.
    expectSequence(fresh, {
                              {"\"abc\\", {{"\"abc\\", String}}, LineContinued},
                              {"def\" x", {{"def", Plain}, {"\" x", String}}},
                          });
}

TEST(CSharp, CharacterLiterals) {
    Session s("curlyhue");
    ASSERT_TRUE(s.ok());
    // An escaped quote does not close the literal, so quote, backslash, quote, quote is one token
    // of four characters. Unlike a string, a literal ending in a backslash leaves the state at
    // LineNormal. An empty pair of quotes is accepted as a literal too.
    expectResults(s, {
                         {"'\\''", {{"'\\''", Character}}},
                         {"'a' b", {{"'a' ", Character}, {"b", Plain}}},
                         {"'\\n';", {{"'\\n'", Character}, {";", Plain}}},
                         {"'\"' x", {{"'\"' ", Character}, {"x", Plain}}},
                         {"''", {{"''", Character}}},
                         // Unterminated: to the end of the line, nothing carried on.
                         {"'abc", {{"'abc", Character}}},
                         {"'\\", {{"'\\", Character}}},
                         {"'", {{"'", Character}}},
                     });
}

TEST(CSharp, Comments) {
    Session s("curlyhue");
    ASSERT_TRUE(s.ok());
    expectResults(s, {
                         {"/* a */ b", {{"/* a */ ", Comment}, {"b", Plain}}},
                         {"/**/ x", {{"/**/ ", Comment}, {"x", Plain}}},
                         {"/***/", {{"/***/", Comment}}},
                         {"/* a", {{"/* a", Comment}}, LineInComment},
                         // The opener's "*" does not close.
                         {"/*/ x", {{"/*/ x", Comment}}, LineInComment},
                         {"/* / * / */", {{"/* / * / */", Comment}}},
                         {"// x /* y", {{"// x /* y", Comment}}},
                         {"x // c", {{"x ", Plain}, {"// c", Comment}}},
                         {"x;  // c", {{"x", Plain}, {";", Plain}, {"  // c", Comment}}},
                         {"a / b", {{"a ", Plain}, {"/", Plain}, {" b", Plain}}},
                         {"/", {{"/", Plain}}},
                     });
    // A "/" alone on a line does not close the comment, as its star would have to stand directly
    // before it. Blank-led lines stay wholly inside the comment, blanks included.
    expectSequence(s, {
                          {"x /* a", {{"x ", Plain}, {"/* a", Comment}}, LineInComment},
                          {"/", {{"/", Comment}}, LineInComment},
                          {"  still", {{"  still", Comment}}, LineInComment},
                          {"  */ c", {{"  */ ", Comment}, {"c", Plain}}},
                      });
    // Closing a carried comment puts the scanner back into code on the same line, where a second
    // comment may open and close. The line then ends with nothing open.
    expectSequence(s, {
                          {"/* a", {{"/* a", Comment}}, LineInComment},
                          {"b */ c /* d */ e", {{"b */ ", Comment}, {"c ", Plain}, {"/* d */ ", Comment}, {"e", Plain}}},
                      });

    Session fresh("curlyhue", {}, host::DriveOptions{false, false});
    ASSERT_TRUE(fresh.ok());
    // Not resumed, the closer falls apart into two punctuation tokens, "*" and "/", and the words
    // around it are plain.
    expectSequence(fresh, {
                              {"/* a", {{"/* a", Comment}}, LineInComment},
                              {"b */ c", {{"b ", Plain}, {"*", Plain}, {"/", Plain}, {" c", Plain}}},
                          });
}

// Each case with its class and ParseToken result; a malformed number is one
// Plain token with result -1 and scanning goes on after it.
TEST(CSharp, Numbers) {
    Session s("curlyhue");
    ASSERT_TRUE(s.ok());
    // Where a malformed token stops depends on what went wrong. "0x1G" takes in the G, but "019"
    // stops before the 9, which then makes a valid number by itself. One suffix letter is the
    // limit: "5u" is a number, and "5ul" fails as "5u" with "l" left over. "1.2.3" fails at the
    // second dot, giving "1.2." and then 3. The letters f and F count only on a number with a dot
    // or exponent, so "5f" fails while "5.0F" passes.
    expectResults(s, {
                         {"0x1F", {{"0x1F", Number}}},
                         {"0x1fu", {{"0x1fu", Number}}},
                         {"0x1FL;", {{"0x1FL", Number}, {";", Plain}}},
                         {"0x1fUL", {{"0x1fU", Plain, -1}, {"L", Plain}}},
                         {"0x", {{"0x", Plain, -1}}},
                         {"0xg", {{"0x", Plain, -1}, {"g", Plain}}},
                         {"0x1G", {{"0x1G", Plain, -1}}},
                         {"0X1F", {{"0X", Plain, -1}, {"1F", Plain, -1}}},
                         {"017", {{"017", Number}}},
                         {"017u x", {{"017u ", Number}, {"x", Plain}}},
                         {"019", {{"01", Plain, -1}, {"9", Number}}},
                         {"08", {{"0", Plain, -1}, {"8", Number}}},
                         {"07x", {{"07", Plain, -1}, {"x", Plain}}},
                         {"0", {{"0", Number}}},
                         {"42 x", {{"42 ", Number}, {"x", Plain}}},
                         {"5u", {{"5u", Number}}},
                         {"5L", {{"5L", Number}}},
                         {"5ul", {{"5u", Plain, -1}, {"l", Plain}}},
                         {"5f", {{"5f", Plain, -1}}},
                         {"1.5e+3f", {{"1.5e+3f", Number}}},
                         {"5.0F", {{"5.0F", Number}}},
                         {"1e3L", {{"1e3L", Number}}},
                         {"5.0u", {{"5.0u", Plain, -1}}},
                         {"2.50m;", {{"2.50m", Plain, -1}, {";", Plain}}},
                         {"1.", {{"1.", Number}}},
                         {"1.2.3", {{"1.2.", Plain, -1}, {"3", Number}}},
                         {"1e", {{"1e", Plain, -1}}},
                         {"1e+", {{"1e+", Plain, -1}}},
                         {"1ex y", {{"1ex ", Plain, -1}, {"y", Plain}}},
                         {"1e 2", {{"1e ", Plain, -1}, {"2", Number}}},
                         {"1e5e3", {{"1e5e", Plain, -1}, {"3", Number}}},
                         {"3_", {{"3", Number}, {"_", Plain}}},
                         {".5", {{".5", Number}}},
                         {"  .5f", {{"  .5f", Number}}},
                         {".0x1", {{".0x", Plain, -1}, {"1", Number}}},
                         {".5.5", {{".5.", Plain, -1}, {"5", Number}}},
                         {".", {{".", Plain}}},
                         {"x.y", {{"x", Plain}, {".", Plain}, {"y", Plain}}},
                     });
}

TEST(CSharp, PunctuationAndOddBytes) {
    Session s("curlyhue");
    ASSERT_TRUE(s.ok());
    // Blanks before a word join that word, as in " b", and a line of nothing but blanks is one
    // token; before punctuation they come out singly. Control bytes and bytes from 0x80 up are
    // one-byte plain tokens and do not join the word beside them. The \x01 literal is closed
    // before the "a" because a hex escape would otherwise read both as 0x1a.
    expectResults(s, {
                         // Blanks before punctuation go one per call.
                         {"  ;", {{" ", Plain}, {" ", Plain}, {";", Plain}}},
                         {"\t{", {{"\t", Plain}, {"{", Plain}}},
                         {"a += b;", {{"a ", Plain}, {"+", Plain}, {"=", Plain}, {" b", Plain}, {";", Plain}}},
                         {"   ", {{"   ", Plain}}},
                         {"_x", {{"_x", Plain}}},
                         {"\x01"
                          "a",
                          {{"\x01", Plain}, {"a", Plain}}},
                         {"\x80\xff int", {{"\x80", Plain}, {"\xff ", Plain}, {"int", Keyword}}},
                     });
}

// What is resumed is chosen by the carried class, and only when lineState
// says something is open and resumeIndex is below resumeLimit (signed).
TEST(CSharp, ResumeRules) {
    Session s("curlyhue");
    ASSERT_TRUE(s.ok());
    const std::string line = "a */ \"b\" c";
    const struct {
        // The order matches the parameters of firstToken, so a row reads as the fields handed to
        // that one call.
        int32_t lineState, tokenClass, resumeIndex, resumeLimit;
        Res expected;
    } cases[] = {
        {LineInComment, Comment, 0, 1, {"a */ ", Comment}},
        {LineContinued, Comment, 0, 1, {"a */ ", Comment}},
        {LineContinued, String, 0, 1, {"a */ \"", String}},
        {LineInComment, Preprocessor, 0, 1, {"a */ \"b\" c", Preprocessor}},
        {LineContinued, Keyword, 0, 1, {"a ", Plain}},
        {LineContinued, Plain, 0, 1, {"a ", Plain}},
        {LineNormal, Comment, 0, 1, {"a ", Plain}},
        {LineInComment, Comment, -1, 0, {"a */ ", Comment}},
        {LineInComment, Comment, 7, 100, {"a */ ", Comment}},
        {LineInComment, Comment, 0, 0, {"a ", Plain}},
        {LineInComment, Comment, 1, 0, {"a ", Plain}},
        {LineInComment, Comment, 0, -1, {"a ", Plain}},
    };
    // The rows share one context. That works because firstToken writes each of the carried fields
    // anew, so no row depends on the one before it.
    for (const auto& c : cases) {
        // The pair -1 and 0 resumes, and 0 and -1 does not. Compared as unsigned values both would
        // come out the other way round, since -1 would become the largest number. LineContinued
        // with class Comment resumes a comment just as LineInComment does: the state says that
        // something is open, the class says what.
        EXPECT_EQ(firstToken(s, line, c.lineState, c.tokenClass, c.resumeIndex, c.resumeLimit), c.expected)
            << "lineState " << c.lineState << ", class " << c.tokenClass << ", " << c.resumeIndex << " < "
            << c.resumeLimit;
    }
    // A "#" opens a directive only on the first call of a line.
    EXPECT_EQ(firstToken(s, "#if X", LineNormal, Plain, 0, 1), (Res{"#if X", Preprocessor}));
}

// The settings pointer shared by all contexts is set by every call, so any
// interleaving works, also after another context is gone.
TEST(CSharp, ContextsInterleaved) {
    Session a("curlyhue");
    // Held by pointer so that it can be destroyed in the middle of the test while the other
    // session lives on.
    auto b = std::make_unique<Session>("curlyhue");
    ASSERT_TRUE(a.ok());
    ASSERT_TRUE(b->ok());
    // The first session now waits inside a comment and the next line leaves the second one inside
    // a string. Each then gets the closer of its own construct; if they shared what is open, one
    // of the two would resume the wrong thing.
    EXPECT_EQ(a.line("/* open"), (Toks{{"/* open", Comment}}));
    EXPECT_EQ(b->line("s = \"a\\"), (Toks{{"s ", Plain}, {"=", Plain}, {" \"a\\", String}}));
    EXPECT_EQ(a.line("x */ int"), (Toks{{"x */ ", Comment}, {"int", Keyword}}));
    EXPECT_EQ(b->line("x\" int"), (Toks{{"x\" ", String}, {"int", Keyword}}));
    b.reset();  // the context scanned last is destroyed
    // This line needs both settings of the surviving context: the language mask for "foreach" and
    // the line comment switch for "//".
    EXPECT_EQ(a.line("foreach // c"), (Toks{{"foreach ", Keyword}, {"// c", Comment}}));
}

TEST(CSharp, Backscan) {
    Session s("curlyhue");
    ASSERT_TRUE(s.ok());
    // The preset is what the result holds before the call and the last field what it holds
    // afterwards, which is how a call that stores nothing is told from one that stores 0.
    const struct {
        const char* line;
        int16_t preset, expected;
    } cases[] = {
        {"x = 1; /* note", 0, 1},
        {"*/", 0, 1},
        {"/* a */ b", 0, 1},
        {"s = \"/*\";", 0, 0},
        {"/* \" */", 0, 0},
        {"/* a \\", 0, 0},
        {"*/\\", 0, 0},
        {"\\", 0, 0},
        {"/*", 0, 1},
        {"/ *", 0, 0},
        {"// x", 0, 0},
        {"", 0, 0},
        {"int x;", 0, 0},
        // Never stores 0: a 1 from before stays.
        {"int x;", 1, 1},
        {"/* a \\", 1, 1},
    };
    // An opener or a closer gives 1, wherever it stands, but its two characters must touch: "/ *"
    // gives 0. Rows with a quote give 0 even with a comment in them, and so do rows ending in a
    // backslash. The last two rows start from 1 and keep it, which shows that the call leaves the
    // result untouched when it finds nothing.
    for (const auto& c : cases) EXPECT_EQ(backscan(s, c.line, c.preset), c.expected) << c.line;
}

// Construction takes one block; when the heap refuses it, the call fails
// with nothing else written, and the host may still destroy the context.
TEST(CSharp, ConstructionWithoutMemory) {
    // Zeroed first, so the fields not set below hold known values; the three markers that follow
    // show which fields construction writes.
    ParseContext ctx{};
    ctx.classCount = 99;
    ctx.classTable = reinterpret_cast<TokenClassEntry*>(0x40);
    // A block pointer left over from earlier. If the failed call did not clear it, the destruct
    // further down would take 0x80 for a block to release.
    ctx.block = reinterpret_cast<void*>(0x80);
    // Makes the next request for memory fail; the call with -1 below lifts this again, and the
    // later construct gets its block.
    heapFaultsReset(0);
    EXPECT_EQ(csharp::construct(&ctx), -1);
    heapFaultsReset(-1);
    EXPECT_EQ(ctx.block, nullptr);
    // Still 99 after the failure but 0 after the success further down, so the count may be reset
    // only once the block has been obtained.
    EXPECT_EQ(ctx.classCount, 99) << "nothing but scanner is written";
    EXPECT_EQ(ctx.classTable, reinterpret_cast<TokenClassEntry*>(0x40));
    EXPECT_EQ(heapLiveBlocks(), 0);
    // With a null block there is nothing to release, and the call still reports success.
    EXPECT_EQ(csharp::destruct(&ctx), 0);

    // The same context is used again after the failure, which must not have left anything that
    // stands in the way of a second attempt.
    ASSERT_EQ(csharp::construct(&ctx), 0);
    EXPECT_EQ(ctx.classCount, 0);
    EXPECT_EQ(ctx.classTable, reinterpret_cast<TokenClassEntry*>(0x40)) << "the class table is the host's";
    // Exactly one block is live while the context exists; the count returning to 0 after destruct
    // shows that it was given back.
    EXPECT_EQ(heapLiveBlocks(), 1);
    EXPECT_EQ(csharp::destruct(&ctx), 0);
    EXPECT_EQ(ctx.block, nullptr);
    EXPECT_EQ(heapLiveBlocks(), 0);
}

// The blank-skipping callback for contexts made by hand. It stops at the first character that is
// not a space, and so at the terminating NUL too; a tab is not skipped.
char* HUE_CDECL skipSpaces(char* p) {
    while (*p == ' ') ++p;
    return p;
}

// The classes of one line's tokens, scanned through the static copy.
std::vector<int32_t> staticClasses(ParseContext& ctx, std::string line) {
    // The line comes in by value because the cursor needs characters it may point to as mutable;
    // the copy lives until the function returns, which is as long as the loop reads it.
    std::vector<int32_t> classes;
    ctx.cursor = line.data();
    // Each call starts with nothing open, so the order in which lines and contexts are tried
    // cannot show through carried state.
    ctx.lineState = LineNormal;
    ctx.tokenClass = Plain;
    // Ends at the string's NUL, which data() guarantees. It relies on every call moving the
    // cursor: one that returned without doing so would loop for ever.
    for (int32_t i = 0; *ctx.cursor != '\0'; ++i) {
        // The host's part, done by hand: the index tells the scanner which call is the first of
        // the line.
        ctx.tokenIndex = i;
        csharp::parseToken(&ctx);
        classes.push_back(ctx.tokenClass);
    }
    return classes;
}

// Each context's settings reach its own comment and keyword tests: two
// blocks with different settings, scanned in turn, do not influence each
// other.
TEST(CSharp, SettingsArePerContext) {
    ParseContext usual{};
    ParseContext other{};
    for (ParseContext* ctx : {&usual, &other}) {
        // There is no host behind these contexts to fill in the callback, so it is set before
        // anything is scanned.
        ctx->skipBlanks = &skipSpaces;
        ASSERT_EQ(csharp::construct(ctx), 0);
    }
    // The settings are fixed once construction is done and no call changes them, so the test
    // writes into the block itself.
    auto& settings = *static_cast<csharp::Block*>(other.block);
    // With the switch at 0, "// x" is no comment but three plain tokens: "/", "/" and " x".
    settings.lineComments = 0;
    // Now only words tagged for C++ are keywords. That swaps the two test words: "template" has
    // that tag and "foreach" has just the C# one.
    settings.languageMask = csharp::LanguageCpp;
    // The second round matters for the first context: only then is it scanned right after the
    // other one, whose settings would show if they were shared.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(staticClasses(usual, "// x"), (std::vector<int32_t>{Comment}));
        EXPECT_EQ(staticClasses(other, "// x"), (std::vector<int32_t>{Plain, Plain, Plain}));
        EXPECT_EQ(staticClasses(usual, "template foreach"), (std::vector<int32_t>{Plain, Keyword}));
        EXPECT_EQ(staticClasses(other, "template foreach"), (std::vector<int32_t>{Keyword, Plain}));
    }
    EXPECT_EQ(csharp::destruct(&usual), 0);
    EXPECT_EQ(csharp::destruct(&other), 0);
}

// Today's rules beside the editor's, construct by construct.
TEST(CSharp, StringsUnderBothRules) {
    // Each row holds the source, its tokens under today's rules and then those under the editor's.
    // A bar separates tokens, "@" and a name give the class, no name means plain, and the pilcrow
    // marks a line end. Today's rules make blanks tokens of their own; the editor's join them to a
    // neighbour. In the first interpolated row the string runs up to and including the hole's
    // brace, "b" is plain, and the string goes on from the closing brace, while the doubled braces
    // around "d" stay text.
    expectRules("curlyhue",
                {
                    // Verbatim: a backslash is text, "" a quote, over lines.
                    {R"(@"C:\dir\" + x)", R"(@"C:\dir\"@string| |+| |x)", R"(@|"C:\dir\" + x@string)"},
                    {"a = @\"{ \"\"Name\"\": 1,\n  \"\"Age\"\": 3 }\";",
                     R"(a| |=| |@"{ ""Name"": 1,@string ¶   ""Age"": 3 }"@string|;)",
                     R"(a |=| |@|"{ "@string|"Name"@string|": 1,@string ¶   ""@string|Age|""@string|:| 3 @number|}|";@string)"},
                    // A regular string ends with its line, final backslash or not.
                    {"s = \"abc\\\ndef\"", R"(s| |=| |"abc\@string ¶ def|"@string)",
                     R"(s |=| "abc\@string ¶ def"@string)"},
                    {R"("a\"b" x)", R"("a\"b"@string| |x)", R"("a\"b" @string|x)"},
                    // Interpolation: holes are code, "{{" and "}}" text.
                    {R"($"a{b}c{{d}}" + x)", R"($"a{@string|b|}c{{d}}"@string| |+| |x)",
                     R"($|"a{b}c{{d}}" @string|+| x)"},
                    {R"(@$"{a}" $@"{b}")", R"(@$"{@string|a|}"@string| |$@"{@string|b|}"@string)",
                     R"(@|$|"{a}" @string|$|@|"{b}"@string)"},
                    {R"($"out {$"in {y}"} {{z}}")", R"($"out {@string|$"in {@string|y|}"@string|} {{z}}"@string)",
                     R"($|"out {$"@string|in @keyword|{|y|}|"} {{z}}"@string)"},
                    // A hole's own braces, alignment and format; ":" inside
                    // brackets or in "::" is code.
                    {R"($"{new { A = 1 }.A,5:N2}!")",
                     R"($"{@string|new@keyword| |{| |A| |=| |1@number| |}|.|A|,|5@number|:N2}!"@string)",
                     R"($|"{new { A = 1 }.A,5:N2}!"@string)"},
                    {R"($"{(a ? b : c)}{global::X}")",
                     R"($"{@string|(|a| |?| |b| |:| |c|)|}{@string|global@keyword|:|:|X|}"@string)",
                     R"($|"{(a ? b : c)}{global::X}"@string)"},
                    // A verbatim hole over lines, and its text after it.
                    {"s = $@\"a {x +\n  y} b\n c\";", R"(s| |=| |$@"a {@string|x| |+ ¶   |y|} b@string ¶  c"@string|;)",
                     R"(s |=| |$|@|"a {x +@string ¶   y|}| b ¶  c|";@string)"},
                    // A regular string's hole may go on over lines; its text may not.
                    {"$\"a{b\nc}d\" + 1", R"($"a{@string|b ¶ c|}d"@string| |+| |1@number)",
                     R"($|"a{b@string ¶ c|}|d|" + 1@string)"},
                    {"$\"abc\nx", R"($"abc@string ¶ x)", R"($|"abc@string ¶ x)"},
                    // A block comment inside a hole, over lines.
                    {"$@\"{a /* c\n */ b}\"", R"($@"{@string|a| |/* c@comment ¶  */@comment| |b|}"@string)",
                     R"($|@|"{a /* c@string ¶  |*|/| b|}|"@string)"},
                    // Raw strings: as many quotes close them as opened them.
                    {"var r = \"\"\"\n    raw \"quoted\" \"\" text\n    \"\"\";",
                     R"(var@keyword| |r| |=| |"""@string ¶     raw "quoted" "" text@string ¶     """@string|;)",
                     R"(var |r |=| ""@string|"@string ¶     raw |"quoted" @string|"" @string|text ¶     ""@string|";@string)"},
                    {R"(""""a """ b"""" x)", R"(""""a """ b""""@string| |x)",
                     R"(""@string|""@string|a |""@string|" b"@string|""@string|" x@string)"},
                    {R"($$"""{"a": {{x}}}""")", R"($$"""{"a": {{@string|x|}}}"""@string)",
                     R"($|$|""@string|"{"@string|a|": {{x}}}"@string|""@string)"},
                    {R"($"""{x}""")", R"($"""{@string|x|}"""@string)", R"($|""@string|"{x}"@string|""@string)"},
                    // The UTF-8 suffix belongs to the string; empty strings.
                    {R"("abc"u8 + "y"u8x + "" + $"")", R"("abc"u8@string| |+| |"y"@string|u8x| |+| |""@string| |+| |$""@string)",
                     R"("abc"@string|u8 |+| "y"@string|u8x |+| "" @string|+| |$|""@string)"},
                    {R"('a' '\'' '\u0041' '"')", R"('a'@character| |'\''@character| |'\u0041'@character| |'"'@character)",
                     R"('a' @character|'\'' @character|'\u0041' @character|'"'@character)"},
                });
}

TEST(CSharp, NumbersDirectivesAndCommentsUnderBothRules) {
    // The columns are as in the test above. "1.ToString()" shows the difference: today's rules see
    // that a member follows and give the number 1 and a dot, while the editor's read on as a
    // fraction and fail at "1.T", which leaves "oString" as a word. Likewise "12ab" is one plain
    // word today but "12a" and "b" before, and "10UL" is a whole number today where the editor's
    // rules stop after "10U".
    expectRules("curlyhue",
                {
                    {"0b1010 0x_FF 1_000 10UL 1.5f 2m 3d 1e-3 .5 08",
                     "0b1010@number| |0x_FF@number| |1_000@number| |10UL@number| |1.5f@number| |2m@number| "
                     "|3d@number| |1e-3@number| |.5@number| |08@number",
                     R"(0b|1010 @number|0x|_FF |1@number|_000 |10U|L |1.5f @number|2m |3d |1e-3 @number|.5 @number|0|8@number)"},
                    // Malformed: one plain word. "1." is no number: a member follows.
                    {"0x 1.5UL 12ab 1..2 1.ToString()",
                     "0x| |1.5UL| |12ab| |1@number|.|.|2@number| |1@number|.|ToString|(|)",
                     R"(0x |1.5U|L |12a|b |1..|2 @number|1.T|oString|(|))"},
                    // Directives after blanks; a message runs to the line's end.
                    {"  #region Name // kept", "  |#region Name // kept@preprocessor", R"(  #region Name @preprocessor|// kept@comment)"},
                    {"#pragma warning disable CS0618 // why",
                     "#pragma warning disable CS0618@preprocessor| |// why@comment",
                     "#pragma warning disable CS0618 @preprocessor|// why@comment"},
                    {"#nullable enable\n\t#if DEBUG && !TRACE", "#nullable enable@preprocessor ¶ \t|#if DEBUG && !TRACE@preprocessor",
                     "#nullable enable@preprocessor ¶ \t#if DEBUG && !TRACE@preprocessor"},
                    // No continuation over a final backslash; no directive mid-line.
                    {"#define A \\\nB", R"(#define A \@preprocessor ¶ B)", R"(#define A \@preprocessor ¶ B@preprocessor)"},
                    {"x; #if", "x|;| |#|if@keyword", "x|;| |#|if@keyword"},
                    {"/// <summary>x</summary>", "/// <summary>x</summary>@comment", "/// <summary>x</summary>@comment"},
                    {"@class = @this.x", "@class| |=| |@this|.|x", R"(@|class @keyword|=| |@|this@keyword|.|x)"},
                    {"volatile int x;", "volatile@keyword| |int@keyword| |x|;", "volatile |int @keyword|x|;"},
                });
}

// Contextual keywords where they act as keywords, names elsewhere.
TEST(CSharp, ContextualKeywordsUnderBothRules) {
    // The third column shows these words plain under the editor's rules, as they are not in its
    // table. Under today's the place decides: in "add { h += value; }" the word is a keyword, and
    // in the parameter list that follows, with the accessor's braces closed, the same word is a
    // name. After a dot a contextual word is a name too, as in "x.var". The row with "set" on a
    // line of its own needs the accessor state to be carried over four line ends and one nested
    // pair of braces.
    expectRules("curlyhue",
                {
                    {"var x = await F(); async Task G()",
                     "var@keyword| |x| |=| |await@keyword| |F|(|)|;| |async@keyword| |Task| |G|(|)",
                     R"(var |x |=| await |F|(|)|;| async |Task |G|(|))"},
                    {"foreach (var file in files) yield return file;",
                     "foreach@keyword| |(|var@keyword| |file| |in@keyword| |files|)| |yield@keyword| |return@keyword| |file|;",
                     R"(foreach @keyword|(|var |file |in @keyword|files|)| yield |return @keyword|file|;)"},
                    {"int X { get; private set; } int Y { get => y; init => y = value; }",
                     "int@keyword| |X| |{| |get@keyword|;| |private@keyword| |set@keyword|;| |}| |int@keyword| |Y| |{| "
                     "|get@keyword| |=|>| |y|;| |init@keyword| |=|>| |y| |=| |value@keyword|;| |}",
                     R"(int @keyword|X |{| get|;| private @keyword|set|;| |}| int @keyword|Y |{| get |=|>| y|;| init |=|>| y |=| value|;| |})"},
                    // "value" is a keyword in a setter's body only, however many lines it takes.
                    {"set\n{\n  if (x) { y = value; }\n}\nF(value);",
                     "set@keyword ¶ { ¶   |if@keyword| |(|x|)| |{| |y| |=| |value@keyword|;| |} ¶ } ¶ F|(|value|)|;",
                     R"(set ¶ { ¶   if @keyword|(|x|)| |{| y |=| value|;| |} ¶ } ¶ F|(|value|)|;)"},
                    {"add { h += value; } void F(int value, string file) { group.Key = from; }",
                     "add@keyword| |{| |h| |+|=| |value@keyword|;| |}| |void@keyword| |F|(|int@keyword| |value|,| "
                     "|string@keyword| |file|)| |{| |group|.|Key| |=| |from|;| |}",
                     R"(add |{| h |+|=| value|;| |}| void @keyword|F|(|int @keyword|value|,| string @keyword|file|)| |{| group|.|Key |=| from|;| |})"},
                    {"from c in list where !c.Done orderby c.B descending select c",
                     "from@keyword| |c| |in@keyword| |list| |where@keyword| |!|c|.|Done| |orderby@keyword| |c|.|B| "
                     "|descending@keyword| |select@keyword| |c",
                     "from |c |in @keyword|list |where |!|c|.|Done |orderby |c|.|B |descending |select |c"},
                    {"o is not null and > 2 or var z", "o| |is@keyword| |not@keyword| |null@keyword| |and@keyword| |>| "
                     "|2@number| |or@keyword| |var@keyword| |z",
                     R"(o |is @keyword|not |null @keyword|and |>| 2 @number|or |var |z)"},
                    {"partial record R; required int A; file class F;",
                     "partial@keyword| |record@keyword| |R|;| |required@keyword| |int@keyword| |A|;| |file@keyword| "
                     "|class@keyword| |F|;",
                     R"(partial |record |R|;| required |int @keyword|A|;| file |class @keyword|F|;)"},
                    {"nameof(x) + global::X + x.var + p with { }",
                     "nameof@keyword|(|x|)| |+| |global@keyword|:|:|X| |+| |x|.|var| |+| |p| |with@keyword| |{| |}",
                     R"(nameof|(|x|)| |+| global|:|:|X |+| x|.|var |+| p |with |{| |})"},
                    {"dynamic d = (dynamic)x; List<nint> n; var (a, b) = t;",
                     "dynamic@keyword| |d| |=| |(|dynamic@keyword|)|x|;| |List|<|nint@keyword|>| |n|;| |var@keyword| "
                     "|(|a|,| |b|)| |=| |t|;",
                     R"(dynamic |d |=| |(|dynamic|)|x|;| List|<|nint|>| n|;| var |(|a|,| b|)| |=| t|;)"},
                    // A nullable type keyword takes its "?"; "??", "?." and "?=" stay operators.
                    {"string? s = t as string ?? u; int?[] a; var? v; x = y is int?.5:z;",
                     "string?@keyword| |s| |=| |t| |as@keyword| |string@keyword| |?|?| |u|;| |int?@keyword|[|]| |a|;| "
                     "|var?@keyword| |v|;| |x| |=| |y| |is@keyword| |int@keyword|?|.5@number|:|z|;",
                     R"(string@keyword|?| s |=| t |as @keyword|string @keyword|?|?| u|;| int@keyword|?|[|]| a|;| var|?| v|;| x |=| y |is @keyword|int@keyword|?|.5@number|:|z|;)"},
                    {"catch (E e) when (e is IOException)",
                     "catch@keyword| |(|E| |e|)| |when@keyword| |(|e| |is@keyword| |IOException|)",
                     R"(catch @keyword|(|E |e|)| when |(|e |is @keyword|IOException|))"},
                });
}

// Under today's rules a line carries its open strings, holes and setter
// bodies to the next: scanning any line again from the state kept for the
// line before it gives the same tokens and state as the scan from the top,
// on random text made of C#'s string and accessor pieces.
TEST(CSharp, TodaysCarryRestartsAnywhere) {
    // Pieces are joined with nothing between them, so neighbours form new ones: "$" before three
    // quotes opens an interpolated raw string that is not itself in the list. Some are words or
    // numbers cut short, such as "ret" and "1e", which the next piece may complete or spoil.
    const std::vector<std::string> pieces = {"\"", "\"\"\"", "$", "$$", "@", "{", "}", "{{", "}}", "(", ")", ":",
                                             "::", ";", "=>", "set", "value", " ", "x", "\\", "/*", "*/", "//",
                                             "'", "#", "u8", "$\"{", "$@\"{", "@\"", "$$\"\"\"{{", "[", "]",
                                             "yield", "ret", "var", "glo", "1e", "0x", "."};
    Opened opened("curlyhue", HUE_RULES_CURRENT);
    ASSERT_NE(opened.scanner, nullptr);
    hue_state plain;
    hue_state_initial(&plain);
    // The state after a line that leaves nothing open. The lines below are compared with this to
    // count how many did leave something.
    const hue_state reference = scanLine(opened.scanner, &plain, "x").after;
    // A fixed seed, and below it plain remainders of the generator's output: the sequence of this
    // generator is fixed by the C++ standard while that of the library's distributions is not, so
    // the same text comes up with each library.
    std::mt19937 random(12);
    int carried = 0;  // lines that ended with something open
    for (int round = 0; round < 1500; ++round) {
        std::vector<std::string> text(10);
        for (std::string& line : text) {
            // Between 0 and 7 pieces, so about one line in eight is empty and has to pass the open
            // state through unchanged.
            const int n = static_cast<int>(random() % 8);
            for (int i = 0; i < n; ++i) line += pieces[random() % pieces.size()];
        }
        // These point into the strings of this round, which must not change while the views are in
        // use.
        const std::vector<std::string_view> lines = views(text);
        const std::vector<LineTokens> fromTop = scanFromTop(opened.scanner, lines);
        for (std::size_t i = text.size(); i-- > 1;) {
            // Looks at the line before i, the one whose state the restart begins from. It adds 1
            // if that state differs from the reference.
            carried += !hue_state_equal(&fromTop[i - 1].after, &reference);
            // Stops at the first mismatch. As the seed is fixed, the round number is enough to get
            // the same text again.
            ASSERT_TRUE(restartMatches(opened.scanner, lines, fromTop, i)) << "round " << round;
        }
    }
    // Keeps the test from passing on empty work. 1500 rounds with 9 restarts each make 13500, and
    // more than 1500 of them must have begun with something open.
    EXPECT_GT(carried, 1500) << "the pieces seldom leave anything open";
}

}  // namespace
}  // namespace hue::test
