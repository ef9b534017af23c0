// huelexers: the five hue scanners as lexers for Scintilla-based editors.
//
// The library exports the lexer library protocol's C functions and makes one
// lexer object per document. A lexer object styles through libhue's C
// interface one line at a time: each line's style is its token classes (one
// style number per class; line breaks take style 0), and the state a line
// ends in is kept for the next line. The document keeps one int per line;
// a hue_state is 64 bytes, so the lexer object keeps every distinct state it
// has met in a table and the document's int is the state's index + 1 (0, the
// document's value for a line never styled, means "no state").
#include <hue/hue.h>
#include "scan_styles.h"

#include "hue_registry.h"
#include "lexer_interface.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#if defined(_WIN32)
#define HUELEXERS_EXPORT extern "C" __declspec(dllexport)
#else
#define HUELEXERS_EXPORT extern "C" __attribute__((visibility("default")))
#endif

using Scintilla::IDocument;
using Scintilla::Sci_Position;
using Scintilla::Sci_PositionU;

namespace {

constexpr const char* NameSpace = "hue";
// The identifier editors get for a lexer that has no number of its own.
constexpr int AutomaticLexer = 1000;

// ---- Languages, opened once and shared by every lexer object ----------

struct Languages {
    std::mutex lock;
    std::string folder; // SetLibraryProperty("hue.plugins", ...); empty: beside the library
    std::vector<hue_language*> open;
};

Languages& languages() {
    static Languages* all = new Languages; // lives as long as the process: lexers may outlive static destruction
    return *all;
}

hue_language* openLanguage(size_t index) {
    Languages& all = languages();
    std::lock_guard<std::mutex> guard(all.lock);
    if (all.open.size() < hue_language_count())
        all.open.resize(hue_language_count(), nullptr);
    if (index >= all.open.size())
        return nullptr;
    if (all.open[index] == nullptr) {
        hue_language* language = nullptr;
        if (hue_language_open(index, all.folder.empty() ? nullptr : all.folder.c_str(), &language) == HUE_OK)
            all.open[index] = language;
    }
    return all.open[index];
}

std::string lexerName(size_t index) {
    hue_language_info info{};
    if (hue_language_at(index, &info) != HUE_OK)
        return {};
    return std::string(NameSpace) + "." + info.name;
}

// The registry index of a lexer name: "hue.vhdl", or "vhdl" (editors strip
// the name space before asking the library that declared it).
bool findLexer(const char* name, size_t* index) {
    if (name == nullptr)
        return false;
    std::string_view wanted(name);
    const std::string prefix = std::string(NameSpace) + ".";
    if (wanted.substr(0, prefix.size()) == prefix)
        wanted.remove_prefix(prefix.size());
    for (size_t i = 0; i < hue_language_count(); ++i) {
        hue_language_info info{};
        if (hue_language_at(i, &info) == HUE_OK && wanted == info.name) {
            *index = i;
            return true;
        }
    }
    return false;
}

// ---- Folding ----------------------------------------------------------

// What opens and closes a fold in one language, from its registry line:
// words of one class, or punctuation bytes of one class.
struct FoldRules {
    std::vector<hue::registry::Fold> rules;
    bool starts[256] = {}; // the bytes, in either case, a rule's text starts with
};

FoldRules foldRules(std::string_view language) {
    FoldRules folds;
    for (const hue::registry::Plugin& plugin : hue::registry::plugins) {
        if (language != plugin.language)
            continue;
        folds.rules.assign(plugin.folds.begin(), plugin.folds.end());
        for (const hue::registry::Fold& fold : folds.rules) {
            const auto first = static_cast<unsigned char>(fold.text[0]);
            folds.starts[first] = true;
            if (first >= 'a' && first <= 'z')
                folds.starts[first - 'a' + 'A'] = true;
            if (first >= 'A' && first <= 'Z')
                folds.starts[first - 'A' + 'a'] = true;
        }
    }
    return folds;
}

// Letters, digits, "_" and "-" (SQR's section words), in ASCII: the fold
// words are ASCII, and the editor's locale has no say.
constexpr bool isWordByte(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

constexpr char lowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Whether `text` starts with `start`, without regard to ASCII case.
bool startsWithFolded(std::string_view text, std::string_view start) {
    return text.size() >= start.size() && std::equal(start.begin(), start.end(), text.begin(), [](char a, char b) {
               return lowerAscii(a) == lowerAscii(b);
           });
}

// Whether a line's text may hold what opens or closes a fold: one of the
// rules' texts, anywhere. Only such a line has its styles read, which costs
// the editor a call per byte.
bool mayFold(const FoldRules& folds, std::string_view text) {
    for (size_t i = 0; i < text.size(); ++i) {
        if (!folds.starts[static_cast<unsigned char>(text[i])])
            continue;
        for (const hue::registry::Fold& fold : folds.rules)
            if (startsWithFolded(text.substr(i), fold.text))
                return true;
    }
    return false;
}

// Opened minus closed folds on one line, and whether the line opens any,
// from its text and its styles.
struct FoldCount {
    int opened = 0;
    int closed = 0;
};

// The rule a word (a run of word bytes of one style) or a punctuation byte
// of `style` matches, or null; a word matches at most one.
const hue::registry::Fold* matching(const FoldRules& folds, std::string_view piece, int style, bool word) {
    for (const hue::registry::Fold& fold : folds.rules) {
        if (fold.tokenClass != style || isWordByte(fold.text[0]) != word)
            continue;
        const std::string_view text(fold.text);
        if (fold.prefix ? startsWithFolded(piece, text) : piece.size() == text.size() && startsWithFolded(piece, text))
            return &fold;
    }
    return nullptr;
}

FoldCount countFolds(const FoldRules& folds, const std::string& text, const std::string& styles) {
    FoldCount count;
    bool first = true;         // only blanks so far
    bool afterCloser = false;  // the piece before (blanks aside) closed a fold
    for (size_t i = 0; i < text.size();) {
        const int style = static_cast<unsigned char>(styles[i]);
        size_t end = i + 1;
        if (text[i] == ' ' || text[i] == '\t') {
            i = end;
            continue;
        }
        const bool word = isWordByte(text[i]);
        if (word) {
            while (end < text.size() && isWordByte(text[end]) && styles[end] == styles[i])
                ++end;
        }
        const hue::registry::Fold* fold = matching(folds, std::string_view(text.data() + i, end - i), style, word);
        if (afterCloser && word) {
            // The name of what the closer closes: it opens nothing, and a
            // cancelling word takes the close back.
            if (fold != nullptr && fold->cancels)
                --count.closed;
            fold = nullptr;
        }
        afterCloser = false;
        if (fold != nullptr && !fold->cancels && !(fold->first && !first)) {
            (fold->opens ? count.opened : count.closed)++;
            afterCloser = !fold->opens;
        }
        first = false;
        i = end;
    }
    return count;
}

// ---- Style tags ---------------------------------------------------------

// The tags of a style, by its class's kind, in the words the lexer
// protocol's tags use.
const char* kindTags(hue_kind kind) {
    switch (kind) {
    case HUE_KIND_PLAIN: return "default";
    case HUE_KIND_COMMENT: return "comment";
    case HUE_KIND_DOC_COMMENT: return "comment documentation";
    case HUE_KIND_PREPROCESSOR: return "preprocessor";
    case HUE_KIND_STRING: return "literal string";
    case HUE_KIND_STRING_ESCAPE: return "literal string escapesequence";
    case HUE_KIND_CHARACTER: return "literal string character";
    case HUE_KIND_NUMBER: return "literal numeric";
    case HUE_KIND_KEYWORD: return "keyword";
    case HUE_KIND_TYPE: return "keyword type";
    case HUE_KIND_OPERATOR: return "operator";
    case HUE_KIND_VARIABLE: return "identifier variable";
    case HUE_KIND_IDENTIFIER: return "identifier";
    case HUE_KIND_CUSTOM_KEYWORD: return "identifier custom";
    case HUE_KIND_CONTROL: return "keyword control";
    case HUE_KIND_DEFINITION: return "keyword definition";
    case HUE_KIND_DECLARATION: return "keyword declaration";
    case HUE_KIND_ATTRIBUTE: return "identifier attribute";
    case HUE_KIND_CONSTANT: return "identifier constant";
    case HUE_KIND_BUILTIN: return "identifier predefined";
    case HUE_KIND_COMMAND: return "keyword command";
    default: return "";
    }
}

// ---- Lexer objects ----------------------------------------------------

struct StateHash {
    size_t operator()(const hue_state& s) const noexcept {
        uint64_t h = 1469598103934665603ull;
        for (uint64_t word : s.opaque)
            h = (h ^ word) * 1099511628211ull;
        return static_cast<size_t>(h ^ (h >> 32));
    }
};
// States are equal when their bytes are (hue.h): compared here inline,
// once a line, without a call into the library.
inline bool sameState(const hue_state& a, const hue_state& b) noexcept {
    return std::memcmp(&a, &b, sizeof a) == 0;
}
struct StateEqual {
    bool operator()(const hue_state& a, const hue_state& b) const noexcept { return sameState(a, b); }
};

class HueLexer final : public Scintilla::ILexer5 {
public:
    static HueLexer* create(size_t index) {
        hue_language* language = openLanguage(index);
        if (language == nullptr)
            return nullptr;
        hue_scanner* scanner = nullptr;
        if (hue_scanner_open(language, &scanner) != HUE_OK)
            return nullptr;
        HueLexer* lexer = new (std::nothrow) HueLexer(index, language, scanner);
        if (lexer == nullptr)
            hue_scanner_close(scanner);
        return lexer;
    }

    // ILexer4
    int HUE_SCI_METHOD Version() const override { return Scintilla::lvRelease5; }
    void HUE_SCI_METHOD Release() override { delete this; }
    const char* HUE_SCI_METHOD PropertyNames() override { return "fold\nlexer.hue.rules"; }
    int HUE_SCI_METHOD PropertyType(const char* name) override {
        return name != nullptr && std::strcmp(name, RulesProperty) == 0 ? 2 /* string */ : 0 /* boolean */;
    }
    const char* HUE_SCI_METHOD DescribeProperty(const char* name) override {
        if (name != nullptr && std::strcmp(name, RulesProperty) == 0)
            return "The rules the language is coloured by: current (today's language, the default) or classic "
                   "(the editor's plug-in rules, token for token).";
        return name != nullptr && std::strcmp(name, "fold") == 0 ? "Set fold points (1, the default) or none (0)."
                                                                  : "";
    }
    Sci_Position HUE_SCI_METHOD PropertySet(const char* key, const char* val) override {
        if (key != nullptr && std::strcmp(key, RulesProperty) == 0)
            return setRules(val != nullptr && std::strcmp(val, "classic") == 0 ? HUE_RULES_CLASSIC : HUE_RULES_DEFAULT);
        if (key == nullptr || std::strcmp(key, "fold") != 0)
            return -1;
        const bool on = val != nullptr && std::atoi(val) != 0;
        if (on == fold_)
            return -1;
        fold_ = on;
        return 0;
    }
    const char* HUE_SCI_METHOD DescribeWordListSets() override {
        return "Custom keywords (coloured as the language's custom keyword class)\n"
               "Further lists are accepted and ignored";
    }
    Sci_Position HUE_SCI_METHOD WordListSet(int n, const char* wl) override {
        if (n != 0)
            return -1;
        std::vector<std::string> words;
        for (const char* p = wl != nullptr ? wl : ""; *p != '\0';) {
            while (*p != '\0' && std::isspace(static_cast<unsigned char>(*p)))
                ++p;
            const char* start = p;
            while (*p != '\0' && !std::isspace(static_cast<unsigned char>(*p)))
                ++p;
            if (p > start)
                words.emplace_back(start, p);
        }
        if (words == keywords_)
            return -1;
        // Restyling is needed unless the plug-in kept no words before or
        // after (a language without custom keywords takes none).
        const bool had = kept_ > 0;
        kept_ = giveKeywords(scanner_, words);
        keywords_ = std::move(words);
        return had || kept_ > 0 ? 0 : -1;
    }
    void HUE_SCI_METHOD Lex(Sci_PositionU startPos, Sci_Position lengthDoc, int, IDocument* doc) override;
    void HUE_SCI_METHOD Fold(Sci_PositionU startPos, Sci_Position lengthDoc, int, IDocument* doc) override;
    void* HUE_SCI_METHOD PrivateCall(int, void*) override { return nullptr; }
    int HUE_SCI_METHOD LineEndTypesSupported() override { return 0; /* LF, CR, CRLF */ }
    int HUE_SCI_METHOD AllocateSubStyles(int, int) override { return -1; }
    int HUE_SCI_METHOD SubStylesStart(int) override { return -1; }
    int HUE_SCI_METHOD SubStylesLength(int) override { return 0; }
    int HUE_SCI_METHOD StyleFromSubStyle(int subStyle) override { return subStyle; }
    int HUE_SCI_METHOD PrimaryStyleFromStyle(int style) override { return style; }
    void HUE_SCI_METHOD FreeSubStyles() override {}
    void HUE_SCI_METHOD SetIdentifiers(int, const char*) override {}
    int HUE_SCI_METHOD DistanceToSecondaryStyles() override { return 0; }
    const char* HUE_SCI_METHOD GetSubStyleBases() override { return ""; }
    int HUE_SCI_METHOD NamedStyles() override { return classCount_; }
    const char* HUE_SCI_METHOD NameOfStyle(int style) override { return className(style); }
    const char* HUE_SCI_METHOD TagsOfStyle(int style) override {
        return style >= 0 && static_cast<size_t>(style) < kinds_.size() ? kindTags(kinds_[static_cast<size_t>(style)])
                                                                        : "";
    }
    const char* HUE_SCI_METHOD DescriptionOfStyle(int style) override { return className(style); }

    // ILexer5
    const char* HUE_SCI_METHOD GetName() override { return name_.c_str(); }
    int HUE_SCI_METHOD GetIdentifier() override { return AutomaticLexer; }
    const char* HUE_SCI_METHOD PropertyGet(const char* key) override {
        if (key != nullptr && std::strcmp(key, RulesProperty) == 0) {
            hue_rules rules = HUE_RULES_CURRENT;
            hue_scanner_rules(scanner_, &rules);
            return rules == HUE_RULES_CLASSIC ? "classic" : "current";
        }
        return key != nullptr && std::strcmp(key, "fold") == 0 ? (fold_ ? "1" : "0") : "";
    }

private:
    static constexpr const char* RulesProperty = "lexer.hue.rules";

    // Gives `scanner` the custom keywords `words`; the number its table
    // kept. When the plug-in cannot build its table with them, the scanner
    // goes on without custom keywords.
    static size_t giveKeywords(hue_scanner* scanner, const std::vector<std::string>& words) {
        std::vector<const char*> pointers;
        pointers.reserve(words.size());
        for (const std::string& word : words)
            pointers.push_back(word.c_str());
        hue_keyword_report report{};
        if (hue_scanner_set_keywords(scanner, pointers.data(), pointers.size(), &report) != HUE_OK) {
            hue_scanner_set_keywords(scanner, nullptr, 0, nullptr);
            return 0;
        }
        return report.kept;
    }

    // A scanner under `rules` in place of the one there, with the same
    // custom keywords: 0 (restyle all) when the rules changed, -1 when they
    // did not or cannot (a plug-in file has the editor's rules only). The
    // states of the old scanner stay in the table: refused by the new one,
    // they are never confused with its own.
    Sci_Position setRules(hue_rules rules) {
        hue_rules now = HUE_RULES_CURRENT;
        hue_scanner_rules(scanner_, &now);
        hue_scanner* scanner = nullptr;
        if (hue_scanner_open_rules(language_, rules, &scanner) != HUE_OK)
            return -1;
        hue_rules got = HUE_RULES_CURRENT;
        hue_scanner_rules(scanner, &got);
        if (got == now) {
            hue_scanner_close(scanner);
            return -1;
        }
        if (!keywords_.empty())
            giveKeywords(scanner, keywords_);
        hue_scanner_close(scanner_);
        scanner_ = scanner;
        lastRef_ = 0;
        return 0;
    }
    HueLexer(size_t index, hue_language* language, hue_scanner* scanner)
        : language_(language), scanner_(scanner), name_(lexerName(index)) {
        hue_language_info info{};
        hue_language_at(index, &info);
        folds_ = foldRules(info.name);
        hue_language_class_count(language_, &classCount_);
        for (int style = 0; style < classCount_; ++style) {
            hue_kind kind = HUE_KIND_PLAIN;
            hue_class_kind(language_, style, &kind);
            kinds_.push_back(kind);
#if defined(HUELEXERS_MUTANT)
            if (kind == HUE_KIND_NUMBER && numberStyle_ < 0)
                numberStyle_ = style;
#endif
        }
        hue_state_initial(&initial_);
    }
    ~HueLexer() { hue_scanner_close(scanner_); }

    const char* className(int style) const {
        const char* name = "";
        if (hue_language_class_name(language_, style, &name) != HUE_OK)
            return "";
        return name;
    }

    // The document's int for a state: its index in the table + 1.
    int reference(const hue_state& state) {
        // Most lines end in the state the line before ended in.
        if (lastRef_ != 0 && sameState(state, states_[lastRef_ - 1]))
            return lastRef_;
        lastRef_ = lookUp(state);
        return lastRef_;
    }
    int lookUp(const hue_state& state) {
        auto found = index_.find(state);
        if (found != index_.end())
            return found->second;
        states_.push_back(state);
        const int ref = static_cast<int>(states_.size());
        index_.emplace(state, ref);
        return ref;
    }
    const hue_state* stateOf(int ref) const {
        return ref >= 1 && static_cast<size_t>(ref) <= states_.size() ? &states_[ref - 1] : nullptr;
    }

    hue_language* language_;
    hue_scanner* scanner_;
    std::string name_;
    FoldRules folds_;
    int classCount_ = 0;
    std::vector<hue_kind> kinds_; // by style
#if defined(HUELEXERS_MUTANT)
    int numberStyle_ = -1;
#endif
    bool fold_ = true;
    hue_state initial_{};
    std::vector<std::string> keywords_;
    size_t kept_ = 0; // words of keywords_ the plug-in's table holds
    std::vector<hue_state> states_;
    int lastRef_ = 0;
    std::unordered_map<hue_state, int, StateHash, StateEqual> index_;
    // Buffers kept between calls.
    std::string text_;
    std::string styles_;
    std::vector<hue_state> rangeStates_;
    std::vector<char> rangeStyles_;
};

void HUE_SCI_METHOD HueLexer::Lex(Sci_PositionU startPos, Sci_Position lengthDoc, int, IDocument* doc) {
    if (doc == nullptr)
        return;
    const Sci_Position docLength = doc->Length();
    const Sci_Position start = std::min<Sci_Position>(static_cast<Sci_Position>(std::min<Sci_PositionU>(
                                                           startPos, static_cast<Sci_PositionU>(docLength))),
                                                       docLength);
    const Sci_Position end = lengthDoc > 0 ? std::min(docLength, start + std::min(lengthDoc, docLength)) : start;
    Sci_Position line = doc->LineFromPosition(start);
    const Sci_Position lastLine = doc->LineFromPosition(end > start ? end - 1 : start);
    // Back to a line whose previous line has a state of this lexer.
    while (line > 0 && stateOf(doc->GetLineState(line - 1)) == nullptr)
        --line;
    hue_state before = line > 0 ? *stateOf(doc->GetLineState(line - 1)) : initial_;
    Sci_Position lineStart = doc->LineStart(line);
    doc->StartStyling(lineStart);
    // Whole lines, about RangeBytes at a time, each range in one call that
    // gives every line's state; small enough that the range's text, tokens,
    // states and styles stay in the processor's nearest cache.
    constexpr Sci_Position RangeBytes = 1 << 11;
    while (line <= lastLine) {
        const Sci_Position last =
            std::max(line, std::min(lastLine, doc->LineFromPosition(std::min(docLength, lineStart + RangeBytes))));
        const Sci_Position rangeEnd = doc->LineStart(last + 1);
        const auto length = static_cast<size_t>(rangeEnd - lineStart);
        const auto wanted = static_cast<size_t>(last - line + 1);
        text_.resize(length);
        if (length > 0)
            doc->GetCharRange(text_.data(), lineStart, static_cast<Sci_Position>(length));
        rangeStates_.resize(wanted);
        // Room for the whole words the scan writes past a token's end.
        if (rangeStyles_.size() < length + sizeof(uint64_t))
            rangeStyles_.resize(length + sizeof(uint64_t));
        char* const out = rangeStyles_.data();
        size_t scanned = 0;
        if (hue::capi::scanStyles(scanner_, &before, text_.data(), length, out, rangeStates_.data(), wanted,
                                  &scanned) == HUE_OK) {
#if defined(HUELEXERS_MUTANT)
            // The editor test's mutant: numbers styled as plain text.
            std::replace(out, out + length, static_cast<char>(numberStyle_), '\0');
#endif
        } else {
            // Unreachable with a working plug-in; the lines stay plain and the
            // next range starts afresh.
            std::memset(out, 0, length);
            scanned = 0;
            before = initial_;
        }
        // A line the range holds no byte of (the empty line after a final
        // line break) leaves the state as the line before it.
        for (size_t i = scanned; i < wanted; ++i)
            rangeStates_[i] = i > 0 ? rangeStates_[i - 1] : before;
        if (length > 0)
            doc->SetStyles(static_cast<Sci_Position>(length), out);
        for (size_t i = 0; i < wanted; ++i)
            doc->SetLineState(line + static_cast<Sci_Position>(i), reference(rangeStates_[i]));
        before = rangeStates_[wanted - 1];
        line = last + 1;
        lineStart = rangeEnd;
    }
}

void HUE_SCI_METHOD HueLexer::Fold(Sci_PositionU startPos, Sci_Position lengthDoc, int, IDocument* doc) {
    if (doc == nullptr || !fold_ || folds_.rules.empty())
        return;
    const Sci_Position docLength = doc->Length();
    const Sci_Position start = static_cast<Sci_Position>(std::min<Sci_PositionU>(startPos, static_cast<Sci_PositionU>(docLength)));
    const Sci_Position end = lengthDoc > 0 ? std::min(docLength, start + std::min(lengthDoc, docLength)) : start;
    Sci_Position line = doc->LineFromPosition(start);
    Sci_Position lastLine = doc->LineFromPosition(end > start ? end - 1 : start);
    // The empty line after a final line break holds no byte, so no range
    // the editor asks for reaches it; it is folded with the line before it,
    // else its level would stay what an earlier text left there.
    if (lastLine + 1 == doc->LineFromPosition(docLength) && doc->LineStart(lastLine + 1) == docLength)
        ++lastLine;
    auto lineFolds = [&](Sci_Position l) {
        const Sci_Position from = doc->LineStart(l);
        const Sci_Position to = doc->LineEnd(l);
        text_.resize(static_cast<size_t>(to - from));
        styles_.resize(text_.size());
        if (to > from)
            doc->GetCharRange(text_.data(), from, to - from);
        if (!mayFold(folds_, text_))
            return FoldCount{};
        for (Sci_Position p = from; p < to; ++p)
            styles_[static_cast<size_t>(p - from)] = doc->StyleAt(p);
        return countFolds(folds_, text_, styles_);
    };
    // A line's level is the depth at its start; the line before says where
    // this one starts.
    int level = Scintilla::FoldLevelBase;
    if (line > 0) {
        const FoldCount previous = lineFolds(line - 1);
        level = (doc->GetLevel(line - 1) & Scintilla::FoldLevelNumberMask) + previous.opened - previous.closed;
        level = std::max<int>(level, Scintilla::FoldLevelBase);
    }
    for (; line <= lastLine; ++line) {
        const FoldCount here = lineFolds(line);
        const int next = std::max<int>(Scintilla::FoldLevelBase, level + here.opened - here.closed);
        int flags = 0;
        if (next > level)
            flags |= Scintilla::FoldLevelHeaderFlag;
        if (std::all_of(text_.begin(), text_.end(), [](char c) { return c == ' ' || c == '\t'; }))
            flags |= Scintilla::FoldLevelWhiteFlag;
        doc->SetLevel(line, std::min(level, int(Scintilla::FoldLevelNumberMask)) | flags);
        level = next;
    }
}

template <size_t I>
Scintilla::ILexer5* factory() {
    return HueLexer::create(I);
}

template <size_t... I>
constexpr LexerFactoryFunction factoryAt(size_t index, std::index_sequence<I...>) {
    constexpr LexerFactoryFunction all[] = {&factory<I>...};
    return index < sizeof...(I) ? all[index] : nullptr;
}

} // namespace

// ---- The protocol's C functions -----------------------------------------

HUELEXERS_EXPORT int HUE_LEXILLA_CALL GetLexerCount() {
    return static_cast<int>(hue_language_count());
}

HUELEXERS_EXPORT void HUE_LEXILLA_CALL GetLexerName(unsigned int index, char* name, int buflength) {
    if (name == nullptr || buflength <= 0)
        return;
    const std::string full = lexerName(index);
    const size_t n = std::min(full.size(), static_cast<size_t>(buflength - 1));
    std::memcpy(name, full.data(), n);
    name[n] = '\0';
}

HUELEXERS_EXPORT LexerFactoryFunction HUE_LEXILLA_CALL GetLexerFactory(unsigned int index) {
    return index < hue_language_count() ? factoryAt(index, std::make_index_sequence<16>{}) : nullptr;
}

HUELEXERS_EXPORT Scintilla::ILexer5* HUE_LEXILLA_CALL CreateLexer(const char* name) {
    size_t index = 0;
    return findLexer(name, &index) ? HueLexer::create(index) : nullptr;
}

HUELEXERS_EXPORT const char* HUE_LEXILLA_CALL GetNameSpace() {
    return NameSpace;
}

HUELEXERS_EXPORT const char* HUE_LEXILLA_CALL GetLibraryPropertyNames() {
    return "hue.plugins\n";
}

// "hue.plugins": the folder the plug-ins are loaded from by lexers created
// afterwards (languages already open stay as they are); empty: beside the
// library, then ../lib/hue/ from there.
HUELEXERS_EXPORT void HUE_LEXILLA_CALL SetLibraryProperty(const char* key, const char* value) {
    if (key == nullptr || std::strcmp(key, "hue.plugins") != 0)
        return;
    Languages& all = languages();
    std::lock_guard<std::mutex> guard(all.lock);
    all.folder = value != nullptr ? value : "";
}
