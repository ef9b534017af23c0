// reporthue, the SQR scanner, through the loaded library.
#include <string>
#include <vector>

#include "keyword_table.h"
#include "plugin.h"
#include "test_support.h"

namespace hue::test {
namespace {

// Class numbers expected in the tokens below, restated as plain values so that a class renumbered
// in the scanner shows up as failing expectations. Plain, Comment, String, Number and Preprocessor
// are not defined here.
constexpr int32_t BeginSelect = 10;
constexpr int32_t Attribute = 11;
constexpr int32_t Command = 12;
constexpr int32_t Section = 13;
// The value a keyword handed to the Session gets, whatever the word is, unless the table also
// lists it as a built-in.
constexpr int32_t Custom = 14;
constexpr int32_t Declaration = 15;
// Comes straight from the scanner's dispatch on "(" and ")", not from the keyword table.
constexpr int32_t Parens = 16;

// dispatch sends a "!" to toLineEnd wherever a token may start, so nothing after it is scanned:
// the quote and the final "-" in the second row neither open a string nor continue the line. In
// the last row the first "!" is hidden because string() has already consumed it.
TEST(Sqr, Comments) {
    Session s("reporthue");
    ASSERT_TRUE(s.ok());
    // Each row holds the line, its expected tokens, the lineState expected afterwards and the
    // lineState beforehand; the last two are LineNormal when left out. A row that starts from
    // LineContinued and expects LineNormal therefore proves that the scanner wrote the state,
    // rather than merely leaving it alone.
    expectLines(s, {
                       {"! note", {{"! note", Comment}}},
                       {"  !indented 'x -", {{"  !indented 'x -", Comment}}, LineNormal, LineContinued},
                       // On any call for a line.
                       {"print 'x' (1,1) ! trailing",
                        {{"print ", Command}, {"'x' ", String}, {"(", Parens}, {"1", Number}, {",", Plain}, {"1", Number}, {") ", Parens}, {"! trailing", Comment}}},
                       {"x ! y", {{"x ", Plain}, {"! y", Comment}}},
                       {"'!' !", {{"'!' ", String}, {"!", Comment}}},
                   });
}

TEST(Sqr, DirectivesOnTheFirstCall) {
    Session s("reporthue");
    ASSERT_TRUE(s.ok());
    expectLines(s, {
                       {"#include 'setenv.sqc'", {{"#include 'setenv.sqc'", Preprocessor}}, LineNormal, LineContinued},
                       {"  #define A", {{"  #define A", Preprocessor}}},
                       {"#", {{"#", Preprocessor}}, LineNormal, LineContinued},
                       {"# a/b ! c", {{"# a/b ! c", Preprocessor}}},
                       // "//" and "/*" end it before them; the directive keeps the blanks.
                       {"#define X 1 // c", {{"#define X 1 ", Preprocessor}, {"/", Plain}, {"/", Plain}, {" c", Plain}}},
                       {"#ifdef x /* y */",
                        {{"#ifdef x ", Preprocessor}, {"/", Plain}, {"*", Plain}, {" y ", Plain}, {"*", Plain}, {"/", Plain}}},
                       {"#if//", {{"#if", Preprocessor}, {"/", Plain}, {"/", Plain}}},
                       // A final "-" continues it.
                       {"#if a -", {{"#if a -", Preprocessor}}, LineContinued},
                       {"#define A-", {{"#define A-", Preprocessor}}, LineContinued},
                       {"#-", {{"#-", Preprocessor}}, LineContinued},
                       {"#x - y", {{"#x - y", Preprocessor}}},
                       {"#a -/", {{"#a -/", Preprocessor}}},
                       // On later calls "#" is one Plain character.
                       {"let #count = 1", {{"let ", Command}, {"#", Plain}, {"count ", Plain}, {"=", Plain}, {" 1", Number}}},
                       {"x # y", {{"x ", Plain}, {"#", Plain}, {" y", Plain}}},
                   });
}

// A lone punctuation token is one character counted from the cursor, not from the first non-blank:
// "  &x" takes three calls to get past "&". Words and numbers instead take the blanks before them,
// as " b" shows. A "-" belongs to a word only after its first character, so "-x" splits. In the
// "(a)" row the word "a" resets the state to LineNormal, and the closing parenthesis then keeps
// that.
TEST(Sqr, PunctuationParenthesesAndBlanks) {
    Session s("reporthue");
    ASSERT_TRUE(s.ok());
    expectLines(s, {
                       {"$name", {{"$", Plain}, {"name", Attribute}}},
                       // Blanks before a lone punctuation character go one per call.
                       {"  &x", {{" ", Plain}, {" ", Plain}, {"&", Plain}, {"x", Plain}}},
                       {"a - b", {{"a ", Plain}, {"-", Plain}, {" b", Plain}}},
                       {"-x", {{"-", Plain}, {"x", Plain}}},
                       {". a", {{".", Plain}, {" a", Plain}}},
                       {"_x", {{"_x", Plain}}},
                       // Parentheses take the blanks after them and leave lineState alone.
                       {"( )", {{"( ", Parens}, {")", Parens}}, LineInComment, LineInComment},
                       {" ()", {{" (", Parens}, {")", Parens}}, LineContinued, LineContinued},
                       {"(a)", {{"(", Parens}, {"a", Plain}, {")", Parens}}, LineNormal, LineContinued},
                   });
}

// Bytes that are neither digit, word character nor listed punctuation each become a Plain token,
// along with the blanks after them, so "\xe9 " is two characters long. The first literal is
// written in two pieces because a hex escape takes every hex digit that follows: "\x01a" would be
// the single character 0x1A.
TEST(Sqr, CharactersOfNoClass) {
    Session s("reporthue");
    ASSERT_TRUE(s.ok());
    expectLines(s, {
                       {"\x01"
                        "a",
                        {{"\x01", Plain}, {"a", Plain}}},
                       {"t\xe9t\xe9 x", {{"t", Plain}, {"\xe9", Plain}, {"t", Plain}, {"\xe9 ", Plain}, {"x", Plain}}},
                       {"\x7f!", {{"\x7f", Plain}, {"!", Comment}}},
                       // A line of blanks alone: one token, the cursor stops at the NUL.
                       {"   ", {{"   ", Plain}}, LineNormal, LineContinued},
                   });
}

// A number that runs into something it can't contain is rejected and read again by word(), which
// accepts hyphens: "1e-x" has no exponent digits and becomes one Plain word, while ".5-x" ends
// properly at the "-" and gives three tokens. A leading zero restricts the digits: "018" is
// rejected, and "07.5" stops before the point, although "0.25" is one number. Only a lower-case
// "0x" starts a hex number.
TEST(Sqr, Numbers) {
    Session s("reporthue");
    ASSERT_TRUE(s.ok());
    expectLines(s, {
                       {"5-3", {{"5", Number}, {"-", Plain}, {"3", Number}}},
                       {"1.5e+3 x", {{"1.5e+3 ", Number}, {"x", Plain}}},
                       {"2E-4", {{"2E-4", Number}}},
                       {"1.e5", {{"1.e5", Number}}},
                       {"10.", {{"10.", Number}}},
                       {".5", {{".5", Number}}},
                       {"0 0.25", {{"0 ", Number}, {"0.25", Number}}},
                       {"0x1F-", {{"0x1F", Number}, {"-", Plain}}},
                       {"017", {{"017", Number}}},
                       {"07.5", {{"07", Number}, {".5", Number}}},
                       {"1_000", {{"1", Number}, {"_000", Plain}}},
                       // Rejected: read as a word, hyphens included.
                       {"12abc", {{"12abc", Plain}}},
                       {"1e-x", {{"1e-x", Plain}}},
                       {"1e", {{"1e", Plain}}},
                       {"1e5e3", {{"1e5e3", Plain}}},
                       {"3.14.15", {{"3", Plain}, {".14", Plain}, {".15", Number}}},
                       {"0x", {{"0x", Plain}}},
                       {"0xG1", {{"0xG1", Plain}}},
                       {"0x1g", {{"0x1g", Plain}}},
                       {"0X1F", {{"0X1F", Plain}}},
                       {"018", {{"018", Plain}}},
                       {"07a", {{"07a", Plain}}},
                       {".0x1", {{".0x1", Plain}}},
                       {".5-x", {{".5", Number}, {"-", Plain}, {"x", Plain}}},
                   });
}

// The hyphen is part of the text looked up, so "print-" misses "print" and "x-1" is one word, not
// a subtraction. "=" is no word byte, which is why "on-error=stop" yields two keywords around it.
TEST(Sqr, WordsWithHyphens) {
    Session s("reporthue");
    ASSERT_TRUE(s.ok());
    expectLines(s, {
                       {"begin-select", {{"begin-select", BeginSelect}}},
                       {"BEGIN-SELECT", {{"BEGIN-SELECT", BeginSelect}}},
                       {"declare-variable", {{"declare-variable", Declaration}}},
                       {"End-Procedure", {{"End-Procedure", Section}}},
                       {"print date", {{"print ", Command}, {"date", Attribute}}},
                       {"x-1", {{"x-1", Plain}}},
                       {"print-", {{"print-", Plain}}},
                       {"x--y", {{"x--y", Plain}}},
                       {"on-error=stop", {{"on-error", Attribute}, {"=", Plain}, {"stop", Command}}},
                       {"name_1", {{"name_1", Plain}}},
                   });
}

// Runs every listed word through the scanner as a line of its own, in lower and upper case, and
// checks its class. A keyword moved to another class has to move between these groups too.
TEST(Sqr, BuiltInWordsAndTheirClasses) {
    Session s("reporthue");
    ASSERT_TRUE(s.ok());
    struct Group {
        const char* words;
        int32_t cls;
    };
    const Group groups[] = {
        {"begin-select begin-sql end-select end-sql begin-execute end-execute", BeginSelect},
        {"to by system point-size font-type symbol-set font pitch into quiet edit bold box center code-printer "
         "date fill match money nop number on-break skiplines procedure after before save level set shade "
         "underline wrap keep-top strip line-height times from for-reports local on-error loops using name with "
         "size field type image-size source paper-size formfeed orientation left-margin need round horz-line "
         "vert-line top-margin right-margin line-width max-columns bottom-margin page-depth max-lines "
         "char-width before-report after-report before-page after-page layout printer-type default-numeric "
         "decimal float integer noline when when-other",
         Attribute},
        {"declare-chart declare-image declare-layout declare-printer declare-procedure declare-report "
         "declare-variable declare-color-map declare-connection declare-toc end-declare begin-document "
         "end-document",
         Declaration},
        {"add alter-color-map alter-connection alter-locale alter-printer array-add array-divide array-multiply "
         "array-subtract ask break call clear-array close columns commit concat connect create-array "
         "create-color-palette display divide do else encode end-evaluate end-if end-while evaluate execute "
         "exit-select extract find get get-color goto graphic if input last-page let load-lookup lookup "
         "lowercase mbtosbs move multiply new-page new-report next-column next-listing open page-number "
         "position print print-bar-code print-chart print-direct print-image put read rollback sbtombs "
         "security set-color set-generations set-levels set-members show stop string subtract toc-entry "
         "unstring uppercase use use-column use-printer-type use-procedure use-report while write date-time "
         "dollar-symbol money-symbol no-formfeed page-size printer-deinit printer-init",
         Command},
        {"begin-footing begin-heading begin-procedure begin-program begin-report begin-setup end-footing "
         "end-heading end-procedure end-program end-report end-setup",
         Section},
    };
    // Counts the words tried, so that dropping one from a group by accident fails the test instead
    // of quietly shrinking it.
    std::size_t count = 0;
    for (const Group& group : groups) {
        for (const std::string& word : words(group.words)) {
            ++count;
            // A single expected token also proves that hyphenated words are not split: "end-sql"
            // has to come back whole.
            EXPECT_EQ(s.line(word), (Toks{{word, group.cls}}));
            // The token keeps the text as written; only the copy used for the lookup is lowered.
            EXPECT_EQ(s.line(upper(word)), (Toks{{upper(word), group.cls}}));
        }
    }
    EXPECT_EQ(count, 198u);  // distinct words; the table stores 205 entries
    // Near misses: pieces of hyphenated keywords such as "begin" and "sql", and keywords with
    // something added, such as "selects" and "end-select-". Only a match of the whole word counts.
    for (const std::string& word : words("begin selects end-select- sql and where"))
        EXPECT_EQ(s.line(word), (Toks{{word, Plain}}));
}

// The backslashes are doubled for C++: the third row scans as 'a\\' x, where the first backslash
// escapes the second and the quote after them closes the string. In 'a\- the escape consumes the
// "-" together with the backslash, so the loop meets the NUL and the line is not continued. The
// "-" in 'a-b' stops the fast skip, but is passed over because "b" follows it.
TEST(Sqr, Strings) {
    Session s("reporthue");
    ASSERT_TRUE(s.ok());
    expectLines(s, {
                       {"'abc' x", {{"'abc' ", String}, {"x", Plain}}},
                       {"'it\\'s'", {{"'it\\'s'", String}}},
                       {"'a\\\\' x", {{"'a\\\\' ", String}, {"x", Plain}}},
                       {"'a-b' c", {{"'a-b' ", String}, {"c", Plain}}},
                       {"'a' 'b'", {{"'a' ", String}, {"'b'", String}}},
                       // Unclosed: to the end of the line; a final "-" continues it.
                       {"'abc", {{"'abc", String}}, LineNormal, LineContinued},
                       {"'abc -", {{"'abc -", String}}, LineContinued},
                       {"'-", {{"'-", String}}, LineContinued},
                       // An escaped "-" continues nothing; a final backslash ends at the NUL.
                       {"'a\\-", {{"'a\\-", String}}},
                       {"'abc\\", {{"'abc\\", String}}, LineNormal, LineContinued},
                       {"'\\", {{"'\\", String}}},
                       // An empty string, or a quote last on the line, leaves lineState alone.
                       {"''", {{"''", String}}, LineContinued, LineContinued},
                       {"'' ", {{"'' ", String}}, LineInComment, LineInComment},
                       {"'", {{"'", String}}, LineContinued, LineContinued},
                       // Outside a string a final "-" is punctuation.
                       {"'x' -", {{"'x' ", String}, {"-", Plain}}},
                   });
}

// Both lines go through one Session, in order. The second is scanned from scratch although the
// first ended inside a string, so its words are Plain and its quote opens a new string. That quote
// is last on the line and leaves lineState alone; the LineNormal checked at the end was set by the
// words before it.
TEST(Sqr, NothingResumedOnTheNextLine) {
    Session s("reporthue");
    ASSERT_TRUE(s.ok());
    EXPECT_EQ(s.line("let $t = 'first part -"),
              (Toks{{"let ", Command}, {"$", Plain}, {"t ", Plain}, {"=", Plain}, {" 'first part -", String}}));
    // Has to be read before the next line is scanned, which overwrites it.
    EXPECT_EQ(s.lineState(), LineContinued);
    EXPECT_EQ(s.line("second part'"), (Toks{{"second ", Plain}, {"part", Plain}, {"'", String}}));
    EXPECT_EQ(s.lineState(), LineNormal);
}

// The scanner lowers the word in the text but not the stored keyword, and then compares
// case-sensitively. "VENDOR-ID" therefore finds "vendor-id", whereas the stored "Amount" can't be
// reached by any spelling.
TEST(Sqr, CustomKeywordsAreFoundOnlyInLowerCase) {
    Session s("reporthue", {"vendor-id", "Amount", "", "print"});
    ASSERT_TRUE(s.ok());
    expectLines(s, {
                       {"vendor-id", {{"vendor-id", Custom}}},
                       {"VENDOR-ID", {{"VENDOR-ID", Custom}}},
                       {"Amount", {{"Amount", Plain}}},
                       {"amount", {{"amount", Plain}}},
                       {"vendor-idx", {{"vendor-idx", Plain}}},
                       {"begin-program", {{"begin-program", Section}}},
                   });
}

// A custom keyword equal to a listed word stands in the table twice, with
// another value: the word, lowered, gets what the sorted table's binary
// search finds, in whatever case it is written.
TEST(Sqr, WordListedTwiceGetsTheValueTheTableSearchFinds) {
    // Built-in words from several classes, each given again as a custom keyword, so two entries
    // with equal text carry different values.
    const std::vector<std::string> doubles = {"print", "date", "begin-select", "to", "end-procedure", "let"};
    Session s("reporthue", doubles);
    ASSERT_TRUE(s.ok());
    // The cast relies on KeywordBlock being the first member of the scanner's Block. The reference
    // points into the session's block, so it must not outlive s.
    const KeywordTable& table = static_cast<const KeywordBlock*>(s.context().block())->table;
    for (const std::string& word : doubles) {
        // Computed rather than written down, because which of two equal entries a binary search
        // meets depends on where they fall in the sorted table.
        const int32_t value = keywordLookup(table, word.c_str(), KeywordCompare::CaseSensitive);
        // Zero means not found; stopping here keeps a failed lookup from being taken for an
        // expected class.
        ASSERT_NE(value, 0) << word;
        for (const std::string& text : {word, upper(word), alternatingUpper(word)})
            EXPECT_EQ(s.line("x " + text), (Toks{{"x ", Plain}, {text, value}}));
    }
}

// Builds a lower-case word of exactly count characters with a "-" at every tenth position:
// letters(12) is "abcdefghi-kl". It starts with a letter, since a leading "-" would be scanned as
// punctuation, and it has no capitals, since a stored keyword with capitals is never matched.
std::string letters(std::size_t count) {
    std::string word;
    for (std::size_t i = 0; i < count; ++i) word += i % 10 == 9 ? '-' : static_cast<char>('a' + i % 26);
    return word;
}

TEST(Sqr, WordsOf64CharactersAreNotLookedUp) {
    const std::string w63 = letters(63);
    const std::string w64 = letters(64);
    // Both words are registered, so only the length can explain why the longer one comes out
    // Plain.
    Session s("reporthue", {w63, w64});
    ASSERT_TRUE(s.ok());
    EXPECT_EQ(s.line(w63), (Toks{{w63, Custom}}));
    EXPECT_EQ(s.line(upper(w63)), (Toks{{upper(w63), Custom}}));
    EXPECT_EQ(s.line(w64), (Toks{{w64, Plain}}));
    // The blank joins the token after the word's end is found. The long word still comes out as
    // one token; it just isn't looked up.
    EXPECT_EQ(s.line(w64 + " x"), (Toks{{w64 + " ", Plain}, {"x", Plain}}));
}

// Offers 820 keywords, kw0 to kw819, one more than fit: the 205 built-in entries and 819 custom
// ones make 1024. The last is dropped without failing construction, and "print" shows that the
// built-ins survive a full table.
TEST(Sqr, KeywordTableHolds819CustomKeywords) {
    std::vector<std::string> keywords;
    for (int i = 0; i < 820; ++i) keywords.push_back("kw" + std::to_string(i));
    Session s("reporthue", keywords);
    ASSERT_TRUE(s.ok());
    EXPECT_EQ(s.line("kw0 kw818 kw819 print"),
              (Toks{{"kw0 ", Custom}, {"kw818 ", Custom}, {"kw819 ", Plain}, {"print", Command}}));
}

// Each row gives the text, the flag going in and the flag expected back. The flag becomes 1 unless
// the text ends in a backslash with something before it, so a lone backslash still sets it while
// two leave it at 0. A final "-" does not hold it back.
TEST(Sqr, Backscan) {
    Session s("reporthue");
    ASSERT_TRUE(s.ok());
    expectBackscan(s, {
                          {"", 0, 1},
                          {"\\", 0, 1},
                          {"abc", 0, 1},
                          {"'a\\' -", 0, 1},
                          {"abc\\", 0, 0},
                          {"\\\\", 0, 0},
                          {"'abc\\", 0, 0},
                          // Never cleared.
                          {"abc\\", 1, 1},
                          {"x", 1, 1},
                      });
}

}  // namespace
}  // namespace hue::test
