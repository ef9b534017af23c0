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

}  // namespace hue::csharp
