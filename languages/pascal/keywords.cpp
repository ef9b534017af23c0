// beginhue's class names and built-in keywords, as construction copies
// them into each context.
#include <array>
#include <iterator>

#include "scanner.h"

namespace hue::pascal {
namespace {

// Copied first, in this order, then the host's custom keywords; the table is
// sorted once after both.
constexpr KeywordEntry builtins[] = {
    {"and", Keyword},
    {"array", Keyword},
    {"asm", Keyword},
    {"case", Keyword},
    {"const", Keyword},
    {"constructor", Keyword},
    {"destructor", Keyword},
    {"div", Keyword},
    {"do", Keyword},
    {"downto", Keyword},
    {"else", Keyword},
    {"exports", Keyword},
    {"for", Keyword},
    {"goto", Keyword},
    {"if", Keyword},
    {"implementation", Keyword},
    {"in", Keyword},
    {"inherited", Keyword},
    {"inline", Keyword},
    {"interface", Keyword},
    {"label", Keyword},
    {"library", Keyword},
    {"mod", Keyword},
    {"nil", Keyword},
    {"not", Keyword},
    {"of", Keyword},
    {"or", Keyword},
    {"program", Keyword},
    {"packed", Keyword},
    {"record", Keyword},
    {"set", Keyword},
    {"shl", Keyword},
    {"shr", Keyword},
    {"then", Keyword},
    {"to", Keyword},
    {"type", Keyword},
    {"unit", Keyword},
    {"uses", Keyword},
    {"var", Keyword},
    {"while", Keyword},
    {"with", Keyword},
    {"xor", Keyword},
    {"absolute", Keyword},
    {"assembler", Keyword},
    {"export", Keyword},
    {"external", Keyword},
    {"far", Keyword},
    {"forward", Keyword},
    {"index", Keyword},
    {"interrupt", Keyword},
    {"near", Keyword},
    {"private", Keyword},
    {"public", Keyword},
    {"resident", Keyword},
    {"virtual", Keyword},
    {"begin", ClassBlockDelimiters},
    {"end", ClassBlockDelimiters},
    {"repeat", ClassBlockDelimiters},
    {"until", ClassBlockDelimiters},
    {"procedure", ClassProcedureDefinitions},
    {"function", ClassProcedureDefinitions},
    {"boolean", ClassSimpleTypes},
    {"char", ClassSimpleTypes},
    {"file", ClassSimpleTypes},
    {"integer", ClassSimpleTypes},
    {"longint", ClassSimpleTypes},
    {"object", ClassSimpleTypes},
    {"real", ClassSimpleTypes},
    {"string", ClassSimpleTypes},
};
// Holds the editor's list at its count: `spec` hands out this same array, so a word added here
// would change the editor's rules along with today's. Words meant for today's rules alone go into
// `newerWords` or `contextual`.
static_assert(std::size(builtins) == 69);

// Today's rules: the words above, then those Free Pascal (in its Turbo,
// Object Pascal and Delphi modes) and Delphi reserve, the directives that
// are never ordinary names, the names of the language's own values and
// jumps, and the simple types both compilers predefine.
constexpr KeywordEntry newerWords[] = {
    // Reserved words.
    {"as", Keyword},
    {"bitpacked", Keyword},
    {"class", Keyword},
    {"constref", Keyword},
    {"dispinterface", Keyword},
    {"except", Keyword},
    {"finalization", Keyword},
    {"finally", Keyword},
    {"generic", Keyword},
    {"initialization", Keyword},
    {"is", Keyword},
    {"on", Keyword},
    {"out", Keyword},
    {"raise", Keyword},
    {"reintroduce", Keyword},
    {"resourcestring", Keyword},
    {"self", Keyword},
    {"specialize", Keyword},
    {"threadvar", Keyword},
    {"try", Keyword},
    {"operator", ClassProcedureDefinitions},
    // Directives of classes, routines and properties.
    {"abstract", Keyword},
    {"automated", Keyword},
    {"default", Keyword},
    {"deprecated", Keyword},
    {"dispid", Keyword},
    {"dynamic", Keyword},
    {"enumerator", Keyword},
    {"experimental", Keyword},
    {"implements", Keyword},
    {"nodefault", Keyword},
    {"noreturn", Keyword},
    {"nostackframe", Keyword},
    {"overload", Keyword},
    {"override", Keyword},
    {"protected", Keyword},
    {"published", Keyword},
    {"sealed", Keyword},
    {"strict", Keyword},
    {"unimplemented", Keyword},
    {"varargs", Keyword},
    {"delayed", Keyword},
    // Calling conventions.
    {"cdecl", Keyword},
    {"cppdecl", Keyword},
    {"cvar", Keyword},
    {"far16", Keyword},
    {"iocheck", Keyword},
    {"mwpascal", Keyword},
    {"oldfpccall", Keyword},
    {"pascal", Keyword},
    {"safecall", Keyword},
    {"saveregisters", Keyword},
    {"softfloat", Keyword},
    {"stdcall", Keyword},
    {"winapi", Keyword},
    // The language's own values and jumps.
    {"false", Keyword},
    {"true", Keyword},
    {"result", Keyword},
    {"exit", Keyword},
    {"break", Keyword},
    {"continue", Keyword},
    // Predefined simple types.
    {"ansichar", ClassSimpleTypes},
    {"ansistring", ClassSimpleTypes},
    {"bytebool", ClassSimpleTypes},
    {"byte", ClassSimpleTypes},
    {"cardinal", ClassSimpleTypes},
    {"comp", ClassSimpleTypes},
    {"currency", ClassSimpleTypes},
    {"double", ClassSimpleTypes},
    {"dword", ClassSimpleTypes},
    {"extended", ClassSimpleTypes},
    {"int16", ClassSimpleTypes},
    {"int32", ClassSimpleTypes},
    {"int64", ClassSimpleTypes},
    {"int8", ClassSimpleTypes},
    {"longbool", ClassSimpleTypes},
    {"longword", ClassSimpleTypes},
    {"nativeint", ClassSimpleTypes},
    {"nativeuint", ClassSimpleTypes},
    {"olevariant", ClassSimpleTypes},
    {"pansichar", ClassSimpleTypes},
    {"pchar", ClassSimpleTypes},
    {"pointer", ClassSimpleTypes},
    {"ptrint", ClassSimpleTypes},
    {"ptruint", ClassSimpleTypes},
    {"pwidechar", ClassSimpleTypes},
    {"qword", ClassSimpleTypes},
    {"qwordbool", ClassSimpleTypes},
    {"rawbytestring", ClassSimpleTypes},
    {"shortint", ClassSimpleTypes},
    {"shortstring", ClassSimpleTypes},
    {"single", ClassSimpleTypes},
    {"sizeint", ClassSimpleTypes},
    {"sizeuint", ClassSimpleTypes},
    {"smallint", ClassSimpleTypes},
    {"uint16", ClassSimpleTypes},
    {"uint32", ClassSimpleTypes},
    {"uint64", ClassSimpleTypes},
    {"uint8", ClassSimpleTypes},
    {"unicodechar", ClassSimpleTypes},
    {"unicodestring", ClassSimpleTypes},
    {"utf8string", ClassSimpleTypes},
    {"variant", ClassSimpleTypes},
    {"widechar", ClassSimpleTypes},
    {"widestring", ClassSimpleTypes},
    {"wordbool", ClassSimpleTypes},
    {"word", ClassSimpleTypes},
};

// Words that are keywords only where they stand as directives; elsewhere
// they are names ("Read(F, X)", "Message := ...", "for Index := ..."). The
// editor's "index" and "export" are among them.
constexpr KeywordEntry contextual[] = {
    {"property", PropertyWord},     {"read", PropertyDirective},     {"write", PropertyDirective},
    {"stored", PropertyDirective},  {"readonly", PropertyDirective}, {"writeonly", PropertyDirective},
    {"alias", RoutineDirective},    {"contains", RoutineDirective},  {"final", RoutineDirective},
    {"local", RoutineDirective},    {"message", RoutineDirective},   {"otherwise", RoutineDirective},
    {"package", RoutineDirective},  {"platform", RoutineDirective},  {"register", RoutineDirective},
    {"requires", RoutineDirective}, {"static", RoutineDirective},    {"export", RoutineDirective},
    {"name", NameDirective},        {"index", IndexDirective},       {"helper", HelperWord},
    {"reference", ReferenceWord},
};
// The scanner marks entry i with `uint32_t{1} << i`, so "property" has bit 0 and "export", the
// eighteenth entry, bit 17. A thirty-third entry would shift by the full width of the mask, which
// is undefined.
static_assert(std::size(contextual) <= 32, "one bit each in customContextWords");

// A comparison that can run during constant evaluation, where `std::strcmp` can't be relied on. It
// is exact about case, which is enough here because both tables are written in lower case; a
// capital in either would make a shared word go unnoticed.
constexpr bool sameText(const char* a, const char* b) {
    while (*a != '\0' && *a == *b) ++a, ++b;
    // The loop stops at the first difference or at the end of `a`, so equality here means both
    // ended together. For "in" against "index" it stops with '\0' against 'd' and gives false; if
    // `b` is the shorter, its '\0' differs from the letter left in `a`.
    return *a == *b;
}

// The editor's words that today's rules list among the contextual ones.
constexpr bool contextualNow(const KeywordEntry& entry) {
    // Only the spelling is compared, since the class differs by design: "index" is Keyword in
    // `builtins` and IndexDirective in `contextual`.
    for (const KeywordEntry& word : contextual)
        if (sameText(entry.word, word.word)) return true;
    return false;
}

// Gives `joined` its array size, which has to be a constant before any entry is copied. Of the 69
// words, "index" and "export" drop out, which leaves 67.
constexpr std::size_t editorsWordsKept() {
    std::size_t n = 0;
    // This has to be the same test as the one in `joined`. Counting too few would make the copy
    // write past the array, which stops the build; counting too many would leave entries with a
    // null word at the end.
    for (const KeywordEntry& entry : builtins) n += contextualNow(entry) ? 0 : 1;
    return n;
}

// Builds today's table: 67 of the editor's words, 107 newer ones and 22 contextual ones, 196 in
// all. A word in both `builtins` and `contextual` goes in only with its contextual value; as a
// plain Keyword it would pass `wordCurrent` without reaching `contextClass`, and "index" would be
// a keyword even as a variable's name.
constexpr auto joined() {
    std::array<KeywordEntry, editorsWordsKept() + std::size(newerWords) + std::size(contextual)> all{};
    std::size_t n = 0;
    for (const KeywordEntry& e : builtins)
        if (!contextualNow(e)) all[n++] = e;
    // Copied without a test, so a word added to `newerWords` must not stand in either of the other
    // two lists, or the table holds it twice.
    for (const KeywordEntry& e : newerWords) all[n++] = e;
    // These keep their special values, which `wordCurrent` recognises as FirstContextWord or above
    // and has `contextClass` turn into a real class before a token is made.
    for (const KeywordEntry& e : contextual) all[n++] = e;
    return all;
}

// Kept at namespace scope because `currentSpec` stores a pointer into it, which must stay valid as
// long as the spec is used.
constexpr auto currentBuiltins = joined();
// The host's custom keywords share the table with these.
static_assert(currentBuiltins.size() < MaxKeywords / 4);

}  // namespace

// The editor's rules, which `construct` picks for anything but Rules::Current. `word` returns the
// table's value as the token's class with no further step, so no contextual value may appear in
// `builtins`.
const PluginSpec spec = keywordPluginSpec<Block>(classNames, builtins, ClassCustom, Compare, WordBuffer);

// Differs from `spec` in its word list; block type, custom class, comparison and word buffer are
// the same, so both sets of rules work on one kind of Block.
const PluginSpec currentSpec = {classNames,
                                static_cast<int32_t>(std::size(classNames)),
                                currentBuiltins.data(),
                                static_cast<int32_t>(currentBuiltins.size()),
                                ClassCustom,
                                Compare,
                                sizeof(Block),
                                WordBuffer};

// Refers to `contextual` itself, in its written order and apart from the sorted keyword table.
// `noteCustomContextWords` sets bits by that order and `listedAsCustom` reads them back by it, so
// both must go through this one list.
const ContextWords contextWords = {contextual, static_cast<int32_t>(std::size(contextual))};

}  // namespace hue::pascal
