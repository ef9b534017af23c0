// curlyhue's fixed keyword table, each word tagged with the languages it
// belongs to, and its index, built at compile time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>

#include "keyword_index.h"
#include "scanner.h"

namespace hue::csharp {

constexpr int32_t C = LanguageC;
constexpr int32_t Cpp = LanguageCpp;
constexpr int32_t CSharp = LanguageCSharp;

// The fixed keyword table, each word tagged with the languages it belongs to
// (by length, then in ascending byte order). C and C++ words that C# lacks
// stay in the table, tagged so that the language mask leaves them out.
constexpr KeywordEntry keywords[] = {
    {"as", CSharp},
    {"do", C | Cpp | CSharp},
    {"if", C | Cpp | CSharp},
    {"in", CSharp},
    {"is", CSharp},
    {"asm", Cpp},
    {"for", C | Cpp | CSharp},
    {"int", C | Cpp | CSharp},
    {"new", Cpp | CSharp},
    {"out", CSharp},
    {"ref", CSharp},
    {"try", Cpp | CSharp},
    {"auto", C | Cpp},
    {"base", CSharp},
    {"bool", Cpp | CSharp},
    {"byte", CSharp},
    {"case", C | Cpp | CSharp},
    {"char", C | Cpp | CSharp},
    {"else", C | Cpp | CSharp},
    {"enum", C | Cpp | CSharp},
    {"goto", C | Cpp | CSharp},
    {"lock", CSharp},
    {"long", C | Cpp | CSharp},
    {"null", CSharp},
    {"this", Cpp | CSharp},
    {"true", CSharp},
    {"uint", CSharp},
    {"void", C | Cpp | CSharp},
    {"break", C | Cpp | CSharp},
    {"catch", Cpp | CSharp},
    {"class", Cpp | CSharp},
    {"const", C | Cpp | CSharp},
    {"event", CSharp},
    {"false", CSharp},
    {"fixed", CSharp},
    {"float", C | Cpp | CSharp},
    {"sbyte", CSharp},
    {"short", C | Cpp | CSharp},
    {"throw", Cpp | CSharp},
    {"ulong", CSharp},
    {"union", C | Cpp},
    {"using", CSharp},
    {"while", C | Cpp | CSharp},
    {"delete", Cpp},
    {"double", C | Cpp | CSharp},
    {"extern", C | Cpp | CSharp},
    {"friend", Cpp},
    {"inline", Cpp},
    {"object", CSharp},
    {"params", CSharp},
    {"public", Cpp | CSharp},
    {"return", C | Cpp | CSharp},
    {"sealed", CSharp},
    {"signed", C | Cpp},
    {"sizeof", C | Cpp | CSharp},
    {"static", C | Cpp | CSharp},
    {"string", CSharp},
    {"struct", C | Cpp | CSharp},
    {"switch", C | Cpp | CSharp},
    {"typeof", CSharp},
    {"unsafe", CSharp},
    {"ushort", CSharp},
    {"checked", CSharp},
    {"decimal", CSharp},
    {"default", C | Cpp | CSharp},
    {"finally", CSharp},
    {"foreach", CSharp},
    {"private", Cpp | CSharp},
    {"typedef", C | Cpp},
    {"virtual", Cpp | CSharp},
    {"abstract", CSharp},
    {"continue", C | Cpp | CSharp},
    {"delegate", CSharp},
    {"explicit", CSharp},
    {"implicit", CSharp},
    {"internal", CSharp},
    {"operator", Cpp | CSharp},
    {"override", CSharp},
    {"readonly", CSharp},
    {"register", C | Cpp},
    {"template", Cpp},
    {"unsigned", C | Cpp},
    {"volatile", C | Cpp},
    {"interface", CSharp},
    {"namespace", CSharp},
    {"protected", Cpp | CSharp},
    {"unchecked", CSharp},
    {"stackalloc", CSharp},
};
static_assert(std::size(keywords) == 88);

// Words longer than 10 characters are never looked up.
constexpr std::size_t WordBuffer = 11;

// The table hashed at build time with the framework's keyword index, so a
// word's test is one probe, as in the other scanners.
using Index = KeywordIndex<WordCase::Exact, 256>;
constexpr Index keywordIndex = Index::fromList(keywords);
static_assert(keywordIndex.holdsEveryWordOnce(keywords));

// Today's rules: what makes a contextual keyword a keyword where it stands
// (scanner.cpp), in the bits above the language tags.
enum Contextual : int32_t {
    TypeWord = 1 << 8,     // var, dynamic, nint...: a name only before ".", ";", "=" (or "(", but var)
    ClauseWord = 2 << 8,   // modifiers, query and pattern words, async, await...: a name before what ends an operand
    Getter = 3 << 8,       // get: before ";", "{", "=>" or the line's end
    Setter = 4 << 8,       // set, init, add, remove: the same, and it opens a body with a "value"
    ValueWord = 5 << 8,    // value: inside such a body
    YieldWord = 6 << 8,    // yield: before "return" or "break"
    NameofWord = 7 << 8,   // nameof: before "("
    GlobalWord = 8 << 8,   // global: before "::" or "using"
    ContextualMask = 0xF << 8,
    // A type of the language's own: "int?", "string?" are its nullable
    // forms, the "?" part of the type's word.
    BuiltInType = 1 << 12,
};

// Today's table: C#'s reserved words (the C# words above and "volatile"),
// tagged CSharp, and its contextual keywords, tagged by their test.
constexpr KeywordEntry currentKeywords[] = {
    {"abstract", CSharp},   {"as", CSharp},         {"base", CSharp},      {"bool", CSharp | BuiltInType},
    {"break", CSharp},      {"byte", CSharp | BuiltInType},       {"case", CSharp},      {"catch", CSharp},
    {"char", CSharp | BuiltInType},       {"checked", CSharp},    {"class", CSharp},     {"const", CSharp},
    {"continue", CSharp},   {"decimal", CSharp | BuiltInType},    {"default", CSharp},   {"delegate", CSharp},
    {"do", CSharp},         {"double", CSharp | BuiltInType},     {"else", CSharp},      {"enum", CSharp},
    {"event", CSharp},      {"explicit", CSharp},   {"extern", CSharp},    {"false", CSharp},
    {"finally", CSharp},    {"fixed", CSharp},      {"float", CSharp | BuiltInType},     {"for", CSharp},
    {"foreach", CSharp},    {"goto", CSharp},       {"if", CSharp},        {"implicit", CSharp},
    {"in", CSharp},         {"int", CSharp | BuiltInType},        {"interface", CSharp}, {"internal", CSharp},
    {"is", CSharp},         {"lock", CSharp},       {"long", CSharp | BuiltInType},      {"namespace", CSharp},
    {"new", CSharp},        {"null", CSharp},       {"object", CSharp | BuiltInType},    {"operator", CSharp},
    {"out", CSharp},        {"override", CSharp},   {"params", CSharp},    {"private", CSharp},
    {"protected", CSharp},  {"public", CSharp},     {"readonly", CSharp},  {"ref", CSharp},
    {"return", CSharp},     {"sbyte", CSharp | BuiltInType},      {"sealed", CSharp},    {"short", CSharp | BuiltInType},
    {"sizeof", CSharp},     {"stackalloc", CSharp}, {"static", CSharp},    {"string", CSharp | BuiltInType},
    {"struct", CSharp},     {"switch", CSharp},     {"this", CSharp},      {"throw", CSharp},
    {"true", CSharp},       {"try", CSharp},        {"typeof", CSharp},    {"uint", CSharp | BuiltInType},
    {"ulong", CSharp | BuiltInType},      {"unchecked", CSharp},  {"unsafe", CSharp},    {"ushort", CSharp | BuiltInType},
    {"using", CSharp},      {"virtual", CSharp},    {"void", CSharp},      {"volatile", CSharp},
    {"while", CSharp},

    {"var", TypeWord | BuiltInType},        {"dynamic", TypeWord | BuiltInType},      {"nint", TypeWord | BuiltInType},       {"nuint", TypeWord | BuiltInType},
    {"notnull", TypeWord},    {"unmanaged", TypeWord},    {"managed", TypeWord},

    {"alias", ClauseWord},    {"and", ClauseWord},        {"ascending", ClauseWord}, {"async", ClauseWord},
    {"await", ClauseWord},    {"by", ClauseWord},         {"descending", ClauseWord}, {"equals", ClauseWord},
    {"file", ClauseWord},     {"from", ClauseWord},       {"group", ClauseWord},    {"into", ClauseWord},
    {"join", ClauseWord},     {"let", ClauseWord},        {"not", ClauseWord},      {"on", ClauseWord},
    {"or", ClauseWord},       {"orderby", ClauseWord},    {"partial", ClauseWord},  {"record", ClauseWord},
    {"required", ClauseWord}, {"scoped", ClauseWord},     {"select", ClauseWord},   {"when", ClauseWord},
    {"where", ClauseWord},    {"with", ClauseWord},

    {"get", Getter},          {"set", Setter},            {"init", Setter},         {"add", Setter},
    {"remove", Setter},       {"value", ValueWord},       {"yield", YieldWord},     {"nameof", NameofWord},
    {"global", GlobalWord},
};
static_assert(std::size(currentKeywords) == 77 + 7 + 26 + 9);

constexpr Index currentKeywordIndex = Index::fromList(currentKeywords);
static_assert(currentKeywordIndex.holdsEveryWordOnce(currentKeywords));

}  // namespace hue::csharp
