// The languages huecat knows, from the registry: which plug-in colours a
// file, by its extension, its first line or a name the user gives, and what
// each plug-in's keyword table takes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "hue/hue.h"
#include "rules.h"

namespace hue::host {

// The plug-in for a file's extension (compared without regard to ASCII case),
// or "" when no plug-in takes it.
std::string pluginForFile(const std::string& path);

// The plug-in whose language a first line shows ("<?php", "#!/usr/bin/env
// php"), or "".
std::string pluginForFirstLine(std::string_view line);

// The plug-in that `name` names: a language ("pascal", "csharp"), one of its
// extensions ("pp", ".cs"), its title ("C#") or the plug-in itself
// ("gatehue"), without regard to ASCII case. "" when none.
std::string pluginForLanguage(const std::string& name);

// The words of one of the registry's lists ("<?php <?= <?").
std::vector<std::string_view> words(std::string_view list);

// Every language this build colours, in the registry's order.
struct Language {
    std::string name;   // vhdl
    std::string title;  // VHDL
    std::string plugin;
    std::vector<std::string> extensions;
    std::vector<std::string> aliases;  // other names -l takes (delphi)
};
std::vector<Language> languages();

// How many custom keywords a plug-in's table takes under `rules` and the
// longest one it can match; false for a plug-in the registry does not know.
struct KeywordLimits {
    int capacity;
    int longest;
};
bool keywordLimits(const std::string& pluginName, Rules rules, KeywordLimits& limits);

// What a plug-in makes of a list of custom keywords: how many its table
// keeps (the first ones) and drops, and how many are longer than any word it
// can match (`firstTooLong` the index of the first, or the list's size).
// A plug-in that takes none drops them all; one the registry does not know
// is taken to keep them all.
struct KeywordReport {
    std::size_t kept = 0;
    std::size_t dropped = 0;
    std::size_t tooLong = 0;
    std::size_t firstTooLong = 0;
    int longest = 0;  // the longest word it can match; 0 when not known
};
KeywordReport keywordReport(const std::string& pluginName, Rules rules, bool takesKeywords,
                            const std::vector<std::string>& words);

// The kinds the registry declares for the classes of a plug-in whose own
// classes are named `classNames` (index 0 is class FirstPluginClass): those
// of the entry of plug-in `pluginName`, or, when it is empty, of the entry
// whose classes have exactly these names. Empty when there is no such entry
// (a plug-in file the registry does not know) or its names differ from
// `classNames`: the classes then have no known kind.
std::vector<hue_kind> declaredKinds(std::string_view pluginName, std::span<const std::string> classNames);

// The kind of host class number `tokenClass`; HUE_KIND_PLAIN for a number no
// class uses and for any number outside 0..9.
hue_kind hostClassKind(int32_t tokenClass);

// A kind's name ("custom-keyword"); null for a number that is no kind.
const char* kindName(hue_kind kind);

// Why a custom keyword can never match (a scanner's words hold no blank or
// line break, and none is empty): "is empty", "holds a blank"; null when
// it can.
const char* keywordProblem(std::string_view word);

}  // namespace hue::host
