// Drives one lexer object of the lexer library as an editor does, over our
// buffer document: random text, then random edits (inserts and deletions of
// random bytes, line breaks among them), each followed by styling from the
// styled end to a random point, as far as an editor shows. Whenever the whole
// text is styled, every style must equal a styling of the same text from the
// top by a fresh lexer object, and (without custom keywords) the classes
// libhue gives the text, line breaks as 0. Each styling is followed by
// folding the same range, and every line's fold level must equal the fresh
// lexer's.
//
// The library's source is built into this target (with coverage) and loads
// the fuzz build's instrumented plug-ins from bin/fuzz.
//
// Input, read with FuzzedDataProvider: the language, whether to set custom
// keywords (then the list, as WordListSet takes it), the first text, then
// edits until the input runs out.
#include "buffer_document.h"

#include <hue/hue.h>

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

extern "C" {
int HUE_LEXILLA_CALL GetLexerCount();
void HUE_LEXILLA_CALL GetLexerName(unsigned int index, char* name, int buflength);
Scintilla::ILexer5* HUE_LEXILLA_CALL CreateLexer(const char* name);
void HUE_LEXILLA_CALL SetLibraryProperty(const char* key, const char* value);
}

namespace {

using hue::lexers::BufferDocument;
using Position = Scintilla::Sci_Position;

struct Release {
    void operator()(Scintilla::ILexer5* lexer) const { lexer->Release(); }
};
using Lexer = std::unique_ptr<Scintilla::ILexer5, Release>;

std::string folder;
std::vector<std::string> names; // "hue.vhdl", ...
std::vector<hue_language*> languages; // the same languages from the same plug-ins, for libhue's classes
std::vector<hue_scanner*> scanners;

void closeScanners() {
    for (hue_scanner* scanner : scanners)
        hue_scanner_close(scanner);
    for (hue_language* language : languages)
        hue_language_close(language);
}

[[noreturn]] void fail(const std::string& what, const std::string& text, Position at) {
    const size_t from = at > 30 ? static_cast<size_t>(at) - 30 : 0;
    std::fprintf(stderr, "%s at byte %lld near \"%s\"\n", what.c_str(), static_cast<long long>(at),
                 text.substr(from, 60).c_str());
    std::abort();
}

// The classes libhue gives the whole text, line breaks (no token) as 0.
std::string classes(size_t language, const std::string& text) {
    hue_scanner* scanner = scanners[language];
    size_t count = 0;
    hue_scan_text(scanner, text.data(), text.size(), nullptr, 0, &count);
    std::vector<hue_token> tokens(count);
    if (hue_scan_text(scanner, text.data(), text.size(), tokens.data(), tokens.size(), &count) != HUE_OK)
        fail("hue_scan_text failed", text, 0);
    std::string styles(text.size(), '\0');
    for (size_t i = 0; i < count; ++i)
        std::memset(&styles[tokens[i].offset], tokens[i].token_class, tokens[i].length);
    return styles;
}

void compare(const std::string& what, const BufferDocument& doc, const std::string& want) {
    const std::string& got = doc.styles();
    for (size_t i = 0; i < got.size(); ++i) {
        if (got[i] != want[i])
            fail(what + ": style " + std::to_string(int(got[i])) + ", expected " + std::to_string(int(want[i])),
                 doc.text(), static_cast<Position>(i));
    }
}

// What an editor does to show the text from `from` to `to`: style it, then
// fold the same range.
void colourise(Scintilla::ILexer5& lexer, BufferDocument& doc, Position from, Position to) {
    if (to <= from)
        return;
    lexer.Lex(static_cast<Scintilla::Sci_PositionU>(from), to - from, 0, &doc);
    lexer.Fold(static_cast<Scintilla::Sci_PositionU>(from), to - from, 0, &doc);
}

void checkWhole(size_t language, const std::string& keywords, bool withKeywords, const BufferDocument& doc) {
    Lexer fresh(CreateLexer(names[language].c_str()));
    if (withKeywords)
        fresh->WordListSet(0, keywords.c_str());
    BufferDocument whole(doc.text());
    colourise(*fresh, whole, 0, whole.Length());
    compare("edited and restyled", doc, whole.styles());
    // The empty line after a final line break holds no byte: when an edit
    // empties it, the text is still styled to its end, no lexer is called
    // and its level stays what it was, in any editor. (It is folded along
    // with the line before it whenever that line is; the tests check that.)
    const Position lines = whole.LineStart(whole.lines() - 1) == whole.Length() ? whole.lines() - 1 : whole.lines();
    for (Position line = 0; line < lines; ++line) {
        if (doc.GetLevel(line) != whole.GetLevel(line))
            fail("edited and refolded: line " + std::to_string(line) + " level " + std::to_string(doc.GetLevel(line)) +
                     ", expected " + std::to_string(whole.GetLevel(line)),
                 doc.text(), doc.LineStart(line));
    }
    if (!withKeywords)
        compare("the lexer", whole, classes(language, doc.text()));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    char path[PATH_MAX] = {};
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    std::string self = n > 0 ? std::string(path, static_cast<size_t>(n)) : std::string();
    folder = self.substr(0, self.rfind('/') + 1) + "fuzz";
    if (const char* set = std::getenv("HUE_FUZZ_PLUGINS"))
        folder = set;
    SetLibraryProperty("hue.plugins", folder.c_str());
    for (int i = 0; i < GetLexerCount(); ++i) {
        char name[64] = {};
        GetLexerName(static_cast<unsigned>(i), name, sizeof name);
        Lexer probe(CreateLexer(name));
        hue_language* language = nullptr;
        hue_scanner* scanner = nullptr;
        if (!probe || hue_language_open(static_cast<size_t>(i), folder.c_str(), &language) != HUE_OK ||
            hue_scanner_open(language, &scanner) != HUE_OK) {
            std::fprintf(stderr, "%s: no plug-in in %s\n", name, folder.c_str());
            std::exit(2);
        }
        names.push_back(name);
        languages.push_back(language);
        scanners.push_back(scanner);
    }
    std::atexit(closeScanners);
    if (names.empty()) {
        std::fprintf(stderr, "no lexers\n");
        std::exit(2);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    const size_t language = input.ConsumeIntegralInRange<size_t>(0, names.size() - 1);
    const bool withKeywords = input.ConsumeBool();
    const std::string keywords = withKeywords ? input.ConsumeRandomLengthString(200) : std::string();
    Lexer lexer(CreateLexer(names[language].c_str()));
    if (withKeywords)
        lexer->WordListSet(0, keywords.c_str());
    BufferDocument doc(input.ConsumeRandomLengthString(4000));
    colourise(*lexer, doc, doc.endStyled(), input.ConsumeIntegralInRange<Position>(0, doc.Length()));
    for (int edits = 0; edits < 64 && input.remaining_bytes() > 0; ++edits) {
        const Position at = input.ConsumeIntegralInRange<Position>(0, doc.Length());
        if (input.ConsumeBool())
            doc.erase(at, input.ConsumeIntegralInRange<Position>(0, 40));
        else
            doc.insert(at, input.ConsumeRandomLengthString(40));
        // As far as the editor shows, sometimes short of the end; an editor
        // may start at the edit itself, in the middle of the line (the lexer
        // goes back to the line's start).
        const Position to = input.ConsumeIntegralInRange<Position>(0, doc.Length());
        const Position styled = doc.endStyled();
        // An edit inside a CR LF pair leaves the styled end between the two,
        // past the line's end.
        const Position lineEnd = std::max(styled, doc.LineEnd(doc.LineFromPosition(styled)));
        const Position from = input.ConsumeBool() ? input.ConsumeIntegralInRange<Position>(styled, lineEnd) : styled;
        colourise(*lexer, doc, from, to);
    }
    colourise(*lexer, doc, doc.endStyled(), doc.Length());
    checkWhole(language, keywords, withKeywords, doc);
    return 0;
}
